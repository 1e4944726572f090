/*
 * Builds the run's check of its written files: each file the run marks written is read back from
 * the output folder, an unreadable one becomes an error row against that file, and the rest are
 * checked together as one submission. Each finding goes into the run's log as a report of its file
 * unless an equal row is already there.
 */
#include "checker/runcheck.h"

#include "checker/checker.h"

#include <QFile>
#include <QSet>

namespace velm::checker {

using namespace Qt::Literals::StringLiterals;

engine::FileCheckFn verificacaoDaGeracao() {
    return [](engine::SimRun& run) {
        run.host().currentFile(u"Verificando os arquivos gerados"_s);
        std::vector<SimFile> files;
        for (const StatusRow& s : run.statusRows()) {
            // Files in any other state are neither read nor checked.
            if (s.estado != FileState::Sucesso && s.estado != FileState::ComErros) continue;
            QFile f(run.ctx().PastaSaida + s.arquivo);
            if (!f.open(QIODevice::ReadOnly)) {
                LogRow row;
                row.status = kErro;
                row.id = s.arquivo;
                row.erro = u"O ARQUIVO NÃO PÔDE SER LIDO PARA A VERIFICAÇÃO."_s;
                row.corrigir = f.errorString();
                row.solucao = u"VERIFIQUE A PASTA DE SAÍDA E GERE O ARQUIVO NOVAMENTE."_s;
                run.reportaArquivo(s.arquivo, row);
                continue;
            }
            files.push_back({s.arquivo, f.readAll()});
        }
        // A problem a writer has already reported (the totals its record
        // reconciles, read back from the files) is not reported twice.
        auto chave = [](const LogRow& x) {
            // Rows are compared on sequence, status, type, ID, error and correction, joined by the
            // unit-separator character; the solution and line are left out of the comparison.
            return QStringList{QString::number(x.seq), x.status, x.tipo, x.id, x.erro, x.corrigir}.join(
                QChar(u'\x1f'));
        };
        QSet<QString> reportados;
        for (const LogRow& row : run.log().rows())
            reportados.insert(chave(row));
        const Report r = checkSubmission(files);
        for (const Finding& f : r.findings)
            if (!reportados.contains(chave(f.row))) run.reportaArquivo(f.file, f.row);
        run.host().currentFile(QString());
    };
}

} // namespace velm::checker
