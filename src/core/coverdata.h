#pragma once
// Data behind the printed documents of a submission: the cover letter (one
// row per produced file), the entities it covers and the disc label.
#include "core/decimal.h"

#include <QString>
#include <optional>
#include <vector>

namespace velm {

struct OficioRow {
    QString codigo;    // CODIGO (3)
    int ordem = 1;     // ORDEM: 1 summary, 2 summary with remark, >2 detail
    QString tipo;      // TIPO: group (BAS)
    QString arquivo;   // ARQUIVO
    QString descricao; // DESCRICAO
    int linhas = 0;    // LINHAS
    Decimal valor;     // VALOR
    QString obs;       // OBS
};

struct EntidadeRow {
    QString codigo; // CODIGO (6)
    QString nome;   // NOME (80)
    QString lote;   // LOTE (10)
};

struct EtiquetaRow {
    QString lista, municipio, entidade, disco, backup, prefeito;
};

struct CoverData {
    std::vector<OficioRow> oficio;
    std::vector<EntidadeRow> entidades;
    std::optional<EtiquetaRow> etiqueta;

    bool saveOficio(const QString& path, QString* error = nullptr) const;
    bool saveEntidades(const QString& path, QString* error = nullptr) const;
    bool saveEtiqueta(const QString& path, QString* error = nullptr) const;
    bool loadOficio(const QString& path, QString* error = nullptr);
    bool loadEntidades(const QString& path, QString* error = nullptr);
    bool loadEtiqueta(const QString& path, QString* error = nullptr);
};

inline const QString kDocOficio = QStringLiteral("DOC_OFICIO.XML");
inline const QString kDocEntidade = QStringLiteral("DOC_ENTIDADE.XML");
inline const QString kDocEtiqueta = QStringLiteral("DOC_ETIQUETA.XML");
inline const QString kLogErros = QStringLiteral("LOG_ERROS.XML");

} // namespace velm
