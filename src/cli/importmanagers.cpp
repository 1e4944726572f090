// velm-sim import-managers: loads a managers file (GE*.BAS) into TCMCE_GEST,
// with the same checks as "Importar de Arquivo" on the managers screen.
#include "cli/commands.h"
#include "core/hostconfig.h"
#include "db/hostdatabase.h"
#include "registers/gestores.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

namespace velm::cli {

// Runs the steps in a fixed order: options, then reading and checking the whole file, then the
// connection, then the import. It returns kOk after printing the imported rows, kRefused for bad
// options or a refused file, and kFailure when the connection or the import fails.
int importManagers(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Imports a managers file (GE*.BAS) into TCMCE_GEST. The whole file is checked first; a bad line "
        "refuses the file and nothing is written. A file with the UTF-8 byte-order mark, or valid UTF-8 "
        "holding "
        "non-ASCII text, is read as UTF-8, any other as Windows-1252; the output says which. Control "
        "characters (but the tab) refuse the file.\n\n"
        "Exit codes: 0 imported; 1 the file was refused (or bad options); 4 database failure."));
    p.addOption({QStringLiteral("program-dir"),
                 QStringLiteral("Program folder of the host installation (Velm.ini)."),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("database"),
                 QStringLiteral("Database path, or host[/port]:path of a server."), QStringLiteral("PATH")});
    p.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The managers file (GE*.BAS)."));
    p.addHelpOption();
    // fail() returns nothing, so the comma operator prints the message and then yields kRefused as
    // the exit code. The same pattern is used for every early refusal below.
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << p.helpText();
        return kOk;
    }
    const bool hasProgram = p.isSet(QStringLiteral("program-dir"));
    const bool hasDatabase = p.isSet(QStringLiteral("database"));
    // Equal flags mean both options or neither were given. Either case is refused, so exactly one
    // source of connection remains.
    if (hasProgram == hasDatabase)
        return fail(QStringLiteral("give either --program-dir or --database")), kRefused;
    if (p.positionalArguments().size() != 1) return fail(QStringLiteral("give one managers file")), kRefused;
    const QString file = p.positionalArguments().first();

    // The file first: a bad file never reaches the database.
    const registers::LeituraGestores leitura = registers::leArquivoGestores(file);
    // The reading error's message can span several lines. Its newlines become spaces so that the
    // "velm-sim: " line on stderr stays a single line.
    if (leitura.erro)
        return fail(leitura.erro->mensagem().replace(QLatin1Char('\n'), QLatin1Char(' '))), kRefused;

    QString error;
    std::unique_ptr<db::Connection> conn;
    // The program folder is made absolute before HostConfig reads Velm.ini from it. A --database
    // value is handed to connectPath together with the current folder.
    if (hasProgram)
        conn = db::connectHost(
            HostConfig::fromEnvironment(QDir(p.value(QStringLiteral("program-dir"))).absolutePath()), &error);
    else
        conn = db::connectPath(QDir::currentPath(), p.value(QStringLiteral("database")), &error);
    if (!conn) {
        fail(error);
        return kFailure;
    }

    // The table starts with the managers table's layout and is passed by reference into
    // importaGestores. Its rows are what gets printed after a successful import.
    registers::RowSet table(registers::gestorTable());
    const registers::ApplyResult r = registers::importaGestores(*conn, table, leitura.gestores);
    if (!r.ok) {
        // The refusal text is built from both the import result and the managers that were read,
        // so it can point at the offending entry.
        fail(registers::mensagemImportacaoRecusada(r, leitura.gestores));
        return kFailure;
    }
    QTextStream out(stdout);
    out << "O Arquivo foi Importado com Sucesso!" << Qt::endl;
    out << registers::textoCodificacao(leitura) << Qt::endl;
    // Each row is printed as CODIGO, CODLO and NOME separated by tabs, in the table's own row
    // order.
    for (int i = 0; i < table.rowCount(); ++i)
        out << table.value(i, QStringLiteral("CODIGO")).toString() << "\t"
            << table.value(i, QStringLiteral("CODLO")).toString() << "\t"
            << table.value(i, QStringLiteral("NOME")).toString() << Qt::endl;
    return kOk;
}

} // namespace velm::cli
