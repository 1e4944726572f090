#pragma once
// The three printed documents of a SIM submission: the cover letter (ofício)
// that goes to the court with the media, the labels to stick on the two discs
// and the report of the error log.
//
// Each document is laid out once against a QPagedPaintDevice, so the same code
// draws into a QPdfWriter (files written by the program) and into a QPrinter
// (the print preview, and the printer or PDF the user picks from it). The
// layout reads the device's size, so the page size and orientation are set on
// the device beforehand (pageLayout()). Every page is laid out before the first
// one is painted, which is how "Página N de M" knows M.
#include "core/coverdata.h"
#include "core/decimal.h"
#include "core/errorlog.h"

#include <QDate>
#include <QPageLayout>
#include <QString>
#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace velm::reports {

// The host's client row (the municipality) as the documents show it.
struct ClienteInfo {
    QString nome;      // CLNT1
    QString endereco;  // ENDERE
    QString cnpj;      // CGC
    QString cidade;    // CID
    QString exercicio; // year of the data ("2026")
};

enum class Documento { Oficio, Etiqueta, RelatorioErros };

inline const QString kDocumentacaoMensal = QStringLiteral("DOCUMENTAÇÃO MENSAL");
// Shown instead of the labels when the run left no label row.
inline const QString kSemEtiqueta =
    QStringLiteral("Nenhuma Informação encontrada para Impressão da Etiqueta.");

// A4; portrait for the cover letter and the labels, landscape for the error
// report; margins in millimetres.
QPageLayout pageLayout(Documento documento);

// "12 de dezembro de 2026", whatever the locale of the machine.
QString dataPorExtenso(const QDate& data);
// Amount as the documents print it: "1.234,56", "-1.234,56", "0,00".
QString formataValor(const Decimal& valor);

// Paint the document on the device, one device page per page (the caller has
// set the page layout). They return the number of pages painted, 0 when the
// device refused the painter.
//
// Cover letter: the rows of cover.oficio grouped by TIPO and ARQUIVO in the
// order they first appear, and the entities of cover.entidades.
int paintOficio(QPagedPaintDevice& device, const CoverData& cover, const ClienteInfo& cliente,
                const QDate& hoje, const QString& tipoDocumentacao = kDocumentacaoMensal);
// One A4 page with the two labels, ORIGINAL and BACKUP.
int paintEtiqueta(QPagedPaintDevice& device, const EtiquetaRow& etiqueta);
// The log rows as given (already filtered by the caller), grouped by TIPO and,
// within it, by ID, in the order they first appear.
int paintRelatorioErros(QPagedPaintDevice& device, const std::vector<LogRow>& rows,
                        const ClienteInfo& cliente);

// Write the document as a PDF file at `path`, replacing an existing file only
// once the new one is complete. On failure (folder missing or read-only, disk
// full...) they return false, leave no file behind and put a message for the
// user in *error.
bool writeOficioPdf(const QString& path, const CoverData& cover, const ClienteInfo& cliente,
                    const QDate& hoje, QString* error = nullptr,
                    const QString& tipoDocumentacao = kDocumentacaoMensal);
// No label row: false with kSemEtiqueta in *error, and no file.
bool writeEtiquetaPdf(const QString& path, const std::optional<EtiquetaRow>& etiqueta,
                      QString* error = nullptr);
bool writeRelatorioErrosPdf(const QString& path, const std::vector<LogRow>& rows, const ClienteInfo& cliente,
                            QString* error = nullptr);

} // namespace velm::reports
