#pragma once
// Print preview of the submission's documents: a maximised window at 100 %
// zoom, from which the user prints the document or saves it to a file.
#include "reports/reports.h"

#include <QDate>
#include <optional>
#include <vector>

class QWidget;

namespace velm::reports {

// "Imprimir Oficio": the cover letter of the given data (the caller reloads it
// from DOC_OFICIO.XML and DOC_ENTIDADE.XML).
void previewOficio(QWidget* parent, const CoverData& cover, const ClienteInfo& cliente,
                   const QDate& hoje = QDate::currentDate(),
                   const QString& tipoDocumentacao = kDocumentacaoMensal);
// "Imp. Etiqueta": without a label row only the warning kSemEtiqueta.
void previewEtiqueta(QWidget* parent, const std::optional<EtiquetaRow>& etiqueta);
// "Imprimir Erros": the log rows as the log tab currently filters them.
void previewRelatorioErros(QWidget* parent, const std::vector<LogRow>& rows, const ClienteInfo& cliente);

} // namespace velm::reports
