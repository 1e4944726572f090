#include "checker/runcheck.h"

#include "checker/checker.h"

#include <QFile>

namespace velm::checker {

using namespace Qt::Literals::StringLiterals;

engine::FileCheckFn verificacaoDaGeracao() {
    return [](engine::SimRun& run) {
        run.host().currentFile(u"Verificando os arquivos gerados"_s);
        std::vector<SimFile> files;
        for (const StatusRow& s : run.statusRows()) {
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
        const Report r = checkSubmission(files);
        for (const Finding& f : r.findings)
            run.reportaArquivo(f.file, f.row);
        run.host().currentFile(QString());
    };
}

} // namespace velm::checker
