#pragma once
// The demo municipality's payroll files: what its payroll system would hand
// over for a month, as the nine SIM payroll files (AP, DS, RA, IR, ER, CR, SR,
// FP and AF <yyyy><mm>.CPF), made from the payroll liquidations of the
// month so that the payrolls (FP) add up, unit by unit and payroll type by
// payroll type, to what the liquidations record reports. The agents and
// their items are drawn from fixed seeds: the same agents every month, and
// the same bytes for the same database.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace velm::db {
class Transaction;
}

namespace velm::hostdb::demo {

struct ArquivoFolhaDemo {
    QString nome;                   // "AP201503.CPF"
    QByteArray conteudo;            // Windows-1252, CR LF
    std::vector<QStringList> itens; // the items of each line, as the import stores them
};

// The entities a consolidated submission of the Prefeitura covers in a
// month (all but the Câmara and those not exported).
QList<qint64> entidadesFolhaDemo(db::Transaction& tx);

// The nine files of the month for the payroll liquidations of `entidades`
// (each file, even without lines). Throws db::DbError when the database
// cannot be read.
std::vector<ArquivoFolhaDemo> arquivosFolhaDemo(db::Transaction& tx, int year, int month,
                                                const QList<qint64>& entidades);

// The staging tables SIM951 to SIM959 of every month of `year` filled as
// the import of these files fills them (the consolidated Prefeitura's
// payroll), so that every monthly run of the demo finds its payroll.
void writeDemoPayroll(db::Transaction& tx, int year);

// Writes them into `pasta` (created when missing); false with the reason.
bool gravaArquivosFolhaDemo(const std::vector<ArquivoFolhaDemo>& arquivos, const QString& pasta,
                            QString* erro);

} // namespace velm::hostdb::demo
