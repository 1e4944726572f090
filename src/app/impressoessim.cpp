/*
 * Fills the shared print hooks of the generation screen with three previews: the cover letter from
 * the letter and entity documents of the data folder, the labels from the label document, and the
 * error report from the saved error rows. The letter and the error report also carry the client
 * data that cliente reads.
 */
#include "app/impressoessim.h"

#include "app/basedados.h"
#include "app/gerararquivotxt.h"
#include "app/printpreview.h"
#include "core/coverdata.h"

#include <QDir>

namespace velm::app {
namespace {

// The year is always set; the other fields come from the first CADCLI row only with a live
// connection. An empty table or a missing column gives an empty field, and a DbError is dropped,
// leaving the fields not yet read empty.
reports::ClienteInfo cliente(const DadosImpressao& d) {
    reports::ClienteInfo c;
    c.exercicio = d.exercicio;
    if (!d.dm || !d.dm->conectado()) return c;
    try {
        db::Transaction tx = d.dm->Conexao().begin(db::TxKind::Snapshot);
        const db::Row r = tx.first(QStringLiteral("SELECT * FROM CADCLI"));
        auto col = [&](const char* n) {
            return r.size() && r.has(QLatin1String(n)) ? r[n].toString().trimmed() : QString();
        };
        c.nome = col("CLNT1");
        c.endereco = col("ENDERE");
        c.cnpj = col("CGC");
        c.cidade = col("CID");
    } catch (const db::DbError&) {
    }
    return c;
}

} // namespace

void InstalaImpressoes() {
    ImpressoesSIM& i = TfrmGeraArquivoTXT::Impressoes();
    i.oficio = [](const DadosImpressao& d) {
        CoverData cover;
        cover.loadOficio(QDir(d.pastaDados).filePath(kDocOficio));
        cover.loadEntidades(QDir(d.pastaDados).filePath(kDocEntidade));
        reports::previewOficio(d.parent, cover, cliente(d));
    };
    i.etiqueta = [](const DadosImpressao& d) {
        CoverData cover;
        cover.loadEtiqueta(QDir(d.pastaDados).filePath(kDocEtiqueta));
        reports::previewEtiqueta(d.parent, cover.etiqueta);
    };
    i.erros = [](const DadosImpressao& d) { reports::previewRelatorioErros(d.parent, d.erros, cliente(d)); };
}

} // namespace velm::app
