// velm-sim court-table: export a court code table to its fixed-width text
// form, or replace it with the rows of such a text file.
#include "cli/commands.h"
#include "core/hostconfig.h"
#include "db/hostdatabase.h"
#include "registers/courttables.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace velm::cli {

namespace {
using namespace velm::registers;

// The host's data folder of the year, where the table files live; a program
// folder without the host's configuration keeps them itself.
QString pastaDados(const QString& programDir) {
    const HostConfig cfg = HostConfig::fromEnvironment(programDir);
    // The host's "D" folder is used only when it is set and is an absolute path. Otherwise the
    // program folder itself holds the tables.
    if (cfg.hasProgramIni()) {
        const QString d = cfg.pastaSistema(QStringLiteral("D"));
        if (!d.isEmpty() && QDir::isAbsolutePath(d)) return d;
    }
    return cfg.programDir();
}
} // namespace

// Validates the action, the FILE, the --table name and the source options. It works out the
// table's path and makes sure the folder and table exist. Then it either imports FILE into the
// table, or exports the table, with host codes for EXTRA_ORC, to FILE. Exit codes: 0 done, 1
// refused, 4 any other failure.
int courtTable(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Exports a court code table to its fixed-width text form (code in characters 1-20, description in "
        "21-270, Windows-1252), or replaces the table with the rows of such a file.\n"
        "The tables live in the host's data folder of the year (TCMCE_EXTRA_ORC.XML, "
        "TCMCE_FONTE_RECURSO.XML); "
        "with --database alone the program folder is the current folder.\n\n"
        "Exit codes: 0 done; 1 refused (bad options, missing or malformed text file); 4 any other failure."));
    p.addPositionalArgument(QStringLiteral("action"), QStringLiteral("export or import"));
    p.addPositionalArgument(QStringLiteral("FILE"),
                            QStringLiteral("Text file to write (export) or read (import)."));
    p.addOption(
        {QStringLiteral("table"), QStringLiteral("EXTRA_ORC or FONTE_RECURSO."), QStringLiteral("NAME")});
    p.addOption({QStringLiteral("program-dir"),
                 QStringLiteral("Program folder of the host installation (Velm.ini)."),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("database"),
                 QStringLiteral("Database path, or host[/port]:path of a server (host codes of the export)."),
                 QStringLiteral("PATH")});
    p.addHelpOption();
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << p.helpText();
        return kOk;
    }
    const QStringList pos = p.positionalArguments();
    // Exactly two positional arguments are accepted: the action and FILE.
    if (pos.size() != 2)
        return fail(QStringLiteral("usage: court-table export|import --table NAME (--program-dir DIR | "
                                   "--database PATH) FILE")),
               kRefused;
    const QString acao = pos[0];
    // FILE is made absolute against the current folder before it is used.
    const QString arquivo = QFileInfo(pos[1]).absoluteFilePath();
    if (acao != QLatin1String("export") && acao != QLatin1String("import"))
        return fail(QStringLiteral("unknown action: ") + acao), kRefused;
    // listaPorNome gives back nothing for a name it does not know, and the command stops there.
    const auto lista = listaPorNome(p.value(QStringLiteral("table")));
    if (!lista) return fail(QStringLiteral("--table must be EXTRA_ORC or FONTE_RECURSO")), kRefused;
    const bool hasProgram = p.isSet(QStringLiteral("program-dir"));
    const bool hasDatabase = p.isSet(QStringLiteral("database"));
    // At least one of --program-dir and --database is needed, and both may be given. --program-dir
    // then chooses the folder, while --database chooses the connection when exporting.
    if (!hasProgram && !hasDatabase)
        return fail(QStringLiteral("give --program-dir or --database")), kRefused;

    const QString programDir =
        hasProgram ? QDir(p.value(QStringLiteral("program-dir"))).absolutePath() : QDir::currentPath();
    const QString pasta = pastaDados(programDir);
    const QString tabelaPath = caminhoTabela(pasta, *lista);

    // As the table screen does when it opens: a missing table starts empty.
    QString erro;
    // The folder is created first, then the table. If garanteTabela reports no message, the error
    // names the folder instead.
    if (!QDir().mkpath(pasta) || !garanteTabela(tabelaPath, nullptr, &erro))
        return fail(erro.isEmpty() ? QStringLiteral("cannot create ") + pasta : erro), kFailure;

    QTextStream out(stdout);
    if (acao == QLatin1String("import")) {
        int linhas = 0;
        // A Recusada import exits kRefused. Any other result that is not Concluida exits kFailure,
        // and erro is reduced to a single line.
        const ResultadoImportacao r = importaTexto(arquivo, tabelaPath, &erro, &linhas);
        if (r != ResultadoImportacao::Concluida) {
            fail(erro.simplified());
            return r == ResultadoImportacao::Recusada ? kRefused : kFailure;
        }
        out << "Importação Concluida! " << linhas << " linhas em " << tabelaPath << Qt::endl;
        return kOk;
    }

    TabelaTCE tabela;
    if (!tabela.carrega(tabelaPath, &erro)) return fail(erro), kFailure;
    std::vector<CodigoTCE> host;
    // Host codes are read only for EXTRA_ORC, inside a read-committed transaction that is
    // committed straight after. Other tables export without them.
    if (*lista == ListaTCE::ExtraOrc) {
        std::unique_ptr<db::Connection> conn;
        if (hasDatabase) {
            // --database takes precedence. Without it, the host configuration of the program
            // folder supplies the connection.
            conn = db::connectPath(programDir, p.value(QStringLiteral("database")), &erro);
        } else {
            conn = db::connectHost(HostConfig::fromEnvironment(programDir), &erro);
        }
        if (!conn) {
            fail(erro);
            return kFailure;
        }
        try {
            db::Transaction tx = conn->begin(db::TxKind::ReadCommitted);
            host = codigosExtraHost(tx);
            tx.commit();
        } catch (const db::DbError& e) {
            return fail(e.message().simplified()), kFailure;
        }
    }
    // linhasExportacao merges the rows found by tabela.pesquisa with the host codes read above.
    const std::vector<CodigoTCE> linhas = linhasExportacao(*lista, tabela, tabela.pesquisa(QString()), host);
    QByteArray bytes;
    // montaTexto builds the text before anything is written. If it fails, the exit is kRefused and
    // FILE is left untouched. A failed write afterwards exits kFailure.
    if (!montaTexto(linhas, &bytes, &erro)) return fail(erro), kRefused;
    if (!gravaTexto(arquivo, linhas, &erro)) return fail(erro), kFailure;
    out << "Arquivo TXT criado com Sucesso! " << linhas.size() << " linhas\nGravado na Pasta: " << arquivo
        << Qt::endl;
    return kOk;
}

} // namespace velm::cli
