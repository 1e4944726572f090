// velm-sim import-payroll, compare-payroll and demo-payroll: the payroll
// utilities of the module, through the same code as their screens.
#include "cli/commands.h"
#include "core/encoders.h"
#include "core/hostconfig.h"
#include "core/ini.h"
#include "db/hostdatabase.h"
#include "hostdb/demo_folha.h"
#include "registers/comparafolha.h"
#include "registers/folha.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace velm::cli {

namespace {

using namespace velm::registers;

// What the payroll commands share: where the database is, the year and the month.
struct OpcoesFolha {
    QString programDir; // absolute, or empty with --database
    // Set only with --database, and handed to connectPath as given, not made absolute.
    QString database;
    // Zero after leOpcoes means --program-dir was given without --year. confereProgramDir then
    // fills it from Velm.ini.
    int ano = 0;
    // Always 1..12 once leOpcoes returns no error.
    int mes = 0;
};

// Also adds --help, so each payroll command adds only its own options after calling this.
void opcoesComuns(QCommandLineParser& p) {
    p.addOption({QStringLiteral("program-dir"),
                 QStringLiteral("Program folder of the host installation (Velm.ini). This or --database is "
                                "required."),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("database"),
                 QStringLiteral("Database path, or host[/port]:path of a server."), QStringLiteral("PATH")});
    p.addOption({QStringLiteral("year"),
                 QStringLiteral("Exercise year of the file names, 1990..2100 (default with --program-dir: "
                                "Velm.ini's \"ano\"; required with --database)."),
                 QStringLiteral("YYYY")});
    p.addOption({QStringLiteral("month"), QStringLiteral("(required) Month, 01..12."), QStringLiteral("MM")});
    p.addHelpOption();
}

// Parses the shared options; an error text when they are not right.
QString leOpcoes(const QCommandLineParser& p, OpcoesFolha* o) {
    // A shared option given with an empty or blank value, such as --month "", is refused by name
    // before any other check sees it.
    for (const QString& nome : {QStringLiteral("program-dir"), QStringLiteral("database"),
                                QStringLiteral("year"), QStringLiteral("month")})
        if (p.isSet(nome) && p.value(nome).trimmed().isEmpty())
            return QStringLiteral("empty value for --") + nome;
    // Equal flags mean both or neither, and either case is refused.
    const bool hasProgram = p.isSet(QStringLiteral("program-dir"));
    if (hasProgram == p.isSet(QStringLiteral("database")))
        return QStringLiteral("give either --program-dir or --database");
    if (hasProgram)
        o->programDir = QDir(p.value(QStringLiteral("program-dir"))).absolutePath();
    else
        o->database = p.value(QStringLiteral("database"));
    // One or two digits, so "3" and "03" both pass while "003" and "3a" fail. The numeric range
    // then refuses "00" and "13".
    static const QRegularExpression mes(QStringLiteral("^[0-9]{1,2}$"));
    const QString m = p.value(QStringLiteral("month"));
    // Presence is tested first so a missing month gets its own message instead of "invalid
    // --month:" with an empty value.
    if (!p.isSet(QStringLiteral("month"))) return QStringLiteral("--month MM is required");
    if (!mes.match(m).hasMatch() || m.toInt() < 1 || m.toInt() > 12)
        return QStringLiteral("invalid --month: ") + m + QStringLiteral(" (01..12)");
    o->mes = m.toInt();
    // With --program-dir and no --year, ano stays 0 here for confereProgramDir to fill.
    if (p.isSet(QStringLiteral("year"))) {
        if (!parseYear(p.value(QStringLiteral("year")), &o->ano))
            return QStringLiteral("invalid --year: ") + p.value(QStringLiteral("year")) +
                   QStringLiteral(" (4 digits, 1990..2100)");
    } else if (!hasProgram) {
        // With --database there is no Velm.ini to take the year from, so --year is mandatory.
        return QStringLiteral("--year YYYY is required with --database");
    }
    return {};
}

// The program folder said as it is when it is not one; the year from its
// Velm.ini when not given. Exit code kFailure with the message, or kOk.
int confereProgramDir(OpcoesFolha* o) {
    // With --database there is no folder to check and the year is already set.
    if (o->programDir.isEmpty()) return kOk;
    const QString shown = QDir::toNativeSeparators(o->programDir);
    // The messages show the folder with native separators, and a path that is not a directory
    // fails before Velm.ini is looked for.
    if (!QFileInfo(o->programDir).isDir())
        return fail(QStringLiteral("pasta do programa não encontrada: ") + shown), kFailure;
    const HostConfig cfg = HostConfig::fromEnvironment(o->programDir);
    if (!cfg.hasProgramIni()) return fail(QStringLiteral("Velm.ini não encontrado em ") + shown), kFailure;
    // Velm.ini's "ano" is consulted only when --year was absent. An unusable value returns
    // kRefused rather than kFailure, so callers pass on any code other than kOk unchanged.
    if (o->ano == 0 && !parseYear(cfg.ano(), &o->ano))
        return fail(QStringLiteral("Velm.ini de ") + shown +
                    QStringLiteral(" não tem um \"ano\" válido: \"") + cfg.ano() +
                    QStringLiteral("\"; use --year")),
               kRefused;
    return kOk;
}

// The connection source follows programDir: empty means connectPath with the --database value,
// otherwise connectHost. The error is printed here, so callers just return kFailure on null.
std::unique_ptr<db::Connection> conecta(const OpcoesFolha& o) {
    QString erro;
    std::unique_ptr<db::Connection> conn =
        o.programDir.isEmpty() ? db::connectPath(QDir::currentPath(), o.database, &erro)
                               : db::connectHost(HostConfig::fromEnvironment(o.programDir), &erro);
    if (!conn) fail(erro);
    return conn;
}

// Takes a copy and returns it with every newline turned into a space, for one-line messages on
// stderr.
QString umaLinha(QString s) {
    return s.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

// Runs options, the folder check, reading every file, the connection, the import, and a per-file
// report, in that order. Only the import touches the database.
int importPayroll(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Imports the month's payroll files <prefix><year><month>.CPF (AP, DS, RA, IR, ER, CR, SR, FP, AF) "
        "into SIM951..SIM959. Every file is read and checked whole first (UTF-8 or Windows-1252; items per "
        "record type, quotes, the record code, the month, the widths of the columns); a bad line refuses the "
        "import, naming the file, the line and the item, and no table changes. Then the month is replaced in "
        "one transaction. A missing file is reported and its table left as it is.\n\n"
        "Exit codes: 0 imported; 1 a file was refused (or bad options); 4 any other failure."));
    opcoesComuns(p);
    p.addOption({QStringLiteral("folder"), QStringLiteral("(required) Folder of the payroll files."),
                 QStringLiteral("DIR")});
    p.addOption(
        {QStringLiteral("keep-existing"),
         QStringLiteral("Leave a table that already holds rows of the month as it is (default: replace "
                        "the month's rows).")});
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << commandHelp(p, QStringLiteral("import-payroll"),
                                           QStringLiteral("velm-sim import-payroll --program-dir /opt/velm "
                                                          "--month 03 --folder /srv/folha/03"));
        return kOk;
    }
    OpcoesFolha o;
    const QString erro = leOpcoes(p, &o);
    if (!erro.isEmpty()) return fail(erro), kRefused;
    // --folder is required by this command alone, so it is checked here rather than in leOpcoes.
    if (!p.isSet(QStringLiteral("folder")) || p.value(QStringLiteral("folder")).trimmed().isEmpty())
        return fail(QStringLiteral("--folder DIR is required")), kRefused;
    // Runs after leOpcoes and before reading the files, because leArquivosFolha needs the year,
    // which may come from Velm.ini.
    if (const int r = confereProgramDir(&o); r != kOk) return r;
    const QString pasta = QDir(p.value(QStringLiteral("folder"))).absolutePath();
    // A missing folder is a refusal (kRefused), not a failure. The message is the shared constant
    // followed by the path in parentheses.
    if (!QFileInfo(pasta).isDir())
        return fail(kPastaFolhaInexistente + QStringLiteral(" (") + pasta + u')'), kRefused;

    // The files first: a refused file never reaches the database.
    const LeituraFolha leitura = leArquivosFolha(pasta, o.ano, o.mes);
    if (leitura.erro) return fail(umaLinha(leitura.erro->mensagem())), kRefused;

    const std::unique_ptr<db::Connection> conn = conecta(o);
    if (!conn) return kFailure;
    // --keep-existing becomes a plain flag telling importaFolha whether to leave tables that
    // already hold the month's rows.
    const ImportacaoFolha r = importaFolha(*conn, leitura, p.isSet(QStringLiteral("keep-existing")));
    if (!r.ok) {
        fail(QStringLiteral("Nada foi importado: o banco recusou a gravação. ") + umaLinha(r.erro));
        return kFailure;
    }
    QTextStream out(stdout);
    // Entries of r.situacao and r.registros are read by the same index i as the files of the
    // reading. Each output line is record, file name, table and outcome, separated by tabs.
    for (size_t i = 0; i < leitura.arquivos.size(); ++i) {
        const ArquivoFolhaLido& a = leitura.arquivos[i];
        const QString nome = nomeArquivoFolha(*a.arquivo, o.ano, o.mes);
        out << a.arquivo->registro << '\t' << nome << '\t' << a.arquivo->tabela.table << '\t';
        // A missing file prints "not found", a table left untouched under --keep-existing prints
        // "kept", and an imported file prints its row count and the encoding it was read in.
        switch (r.situacao[i]) {
        case SituacaoFolha::Ausente:
            out << "arquivo não encontrado";
            break;
        case SituacaoFolha::Preservado:
            out << "já importado; mantido";
            break;
        case SituacaoFolha::Importado:
            out << r.registros[i] << " Registros (" << a.codificacao << ")";
            break;
        }
        out << Qt::endl;
    }
    out << kFimImportacaoFolha << Qt::endl;
    return kOk;
}

// Exits with kOk when the totals agree and kRunErrors when they differ. A refused file or bad
// options give kRefused, and database trouble gives kFailure.
int comparePayroll(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Compares the month's liquidations identified as payroll with the total of a payroll file "
        "(FP*.CPF, record 958). The liquidations are those of the submission the file belongs to (the "
        "municipality's bodies, ORGAO_PRESTACAO.CODMUNTCE, and the entities of the party's submission) "
        "whose commitment's category is payroll in the payroll types register with the commitment's "
        "payroll kind; the file's amounts are read with \".\" as the decimal point.\n\n"
        "Exit codes: 0 the totals agree; 2 they differ; 1 the file was refused (or bad options); "
        "4 any other failure."));
    opcoesComuns(p);
    p.addOption(
        {QStringLiteral("municipality"),
         QStringLiteral("Municipality code of the court, 3 digits (057). With --program-dir the "
                        "generation screen's saved parameters give it and the three below by default."),
         QStringLiteral("CODE")});
    p.addOption({QStringLiteral("party"),
                 QStringLiteral("Whose submission the file belongs to: PR (Prefeitura, default), CA (Câmara "
                                "Municipal) or UG (a managing unit, with --entity)."),
                 QStringLiteral("PARTY")});
    p.addOption({QStringLiteral("entity"), QStringLiteral("Host entity code of a UG submission."),
                 QStringLiteral("CODE")});
    p.addOption({QStringLiteral("no-consolidate"),
                 QStringLiteral("PR: the Prefeitura's own entity only (default: every entity of the "
                                "consolidated submission).")});
    p.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The payroll file (FP*.CPF)."));
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << commandHelp(p, QStringLiteral("compare-payroll"),
                                           QStringLiteral("velm-sim compare-payroll --program-dir /opt/velm "
                                                          "--month 03 /srv/folha/03/FP201503.CPF"));
        return kOk;
    }
    OpcoesFolha o;
    const QString erro = leOpcoes(p, &o);
    if (!erro.isEmpty()) return fail(erro), kRefused;
    // This command's own options are refused when blank, the same way leOpcoes refuses the shared
    // ones.
    for (const QString& nome :
         {QStringLiteral("municipality"), QStringLiteral("party"), QStringLiteral("entity")})
        if (p.isSet(nome) && p.value(nome).trimmed().isEmpty())
            return fail(QStringLiteral("empty value for --") + nome), kRefused;
    if (p.positionalArguments().size() != 1) return fail(QStringLiteral("give one payroll file")), kRefused;
    if (const int r = confereProgramDir(&o); r != kOk) return r;

    // The submission the file belongs to: as the generation screen saved it,
    // then what the options say.
    EscopoFolha escopo;
    // With --program-dir, the scope starts from TCMCEPARAM.ini, found by case-insensitive name in
    // the system folder "D". With --database it starts default-constructed.
    if (!o.programDir.isEmpty())
        escopo = escopoDosParametros(
            findFileNoCase(HostConfig::fromEnvironment(o.programDir).pastaSistema(QStringLiteral("D")),
                           QStringLiteral("TCMCEPARAM.ini")));
    // Each option given overrides only its own field of the saved scope.
    if (p.isSet(QStringLiteral("municipality")))
        escopo.municipio = p.value(QStringLiteral("municipality")).trimmed();
    if (p.isSet(QStringLiteral("party"))) {
        // Upper-cased before the check, so "pr", "ca" and "ug" are accepted.
        escopo.responsavel = p.value(QStringLiteral("party")).trimmed().toUpper();
        if (escopo.responsavel != QLatin1String("PR") && escopo.responsavel != QLatin1String("CA") &&
            escopo.responsavel != QLatin1String("UG"))
            return fail(QStringLiteral("invalid --party: ") + p.value(QStringLiteral("party"))), kRefused;
    }
    if (p.isSet(QStringLiteral("entity"))) escopo.empresa = p.value(QStringLiteral("entity")).trimmed();
    // This can only turn consolidation off; nothing here turns it back on once the saved
    // parameters have it off.
    if (p.isSet(QStringLiteral("no-consolidate"))) escopo.consolidar = false;
    // Checked after merging, so either the saved parameters or --municipality may supply it.
    if (escopo.municipio.isEmpty()) return fail(QStringLiteral("--municipality CODE is required")), kRefused;
    if (escopo.responsavel == QLatin1String("UG") && escopo.empresa.isEmpty())
        return fail(QStringLiteral("--party UG needs --entity CODE")), kRefused;
    // confereEscopo makes its own checks on the merged scope. A non-empty text is a refusal.
    if (const QString e = confereEscopo(escopo); !e.isEmpty()) return fail(e), kRefused;

    const QString arquivo = QFileInfo(p.positionalArguments().first()).absoluteFilePath();
    const LeituraComparacao leitura = leArquivoComparacao(arquivo);
    // The file is read and checked before connecting, so a refused file never opens the database.
    if (!leitura.ok)
        return fail(QStringLiteral("Arquivo recusado: ") + umaLinha(leitura.mensagem())), kRefused;

    const std::unique_ptr<db::Connection> conn = conecta(o);
    if (!conn) return kFailure;
    // The result set starts from the liquidations layout and is filled by openSql with the query
    // built just below.
    RowSet liquidacoes(liquidacoesFolhaTable());
    try {
        db::Params params;
        // The SQL and its parameters come from the period of the given year and month and from the
        // merged scope. The parameters are filled through the pointer.
        const QString sql = liquidacoesFolhaSql(periodoComparacao(o.ano, o.mes), escopo, &params);
        liquidacoes.openSql(*conn, sql, params);
    } catch (const db::DbError& e) {
        return fail(umaLinha(e.message())), kFailure;
    }
    const Decimal totalLiq = totalLiquidacoesFolha(liquidacoes);
    // Both totals go through the same mask, and the text is trimmed, so the two printed values
    // line up as plain numbers.
    auto valor = [](const Decimal& v) {
        return sim::FormataMascara(QStringLiteral("###.###.###.##0,00"), v).trimmed();
    };
    QTextStream out(stdout);
    out << descricaoEscopo(escopo) << Qt::endl;
    out << "Liquidações identificadas como folha de pagamento: " << liquidacoes.rowCount() << Qt::endl;
    out << "Total das Liquidação para Folha: " << valor(totalLiq) << Qt::endl;
    out << "Linhas do arquivo da folha: " << leitura.linhas.size() << Qt::endl;
    out << "Total do Arquivo da Folha: " << valor(leitura.total) << Qt::endl;
    // Agreement is decided by valoresConferem, not by comparing the two Decimals directly here.
    const bool conferem = valoresConferem(totalLiq, leitura.total);
    out << (conferem ? kValoresConferem : kValoresNaoConferem) << Qt::endl;
    // Differing totals are reported through the "run counted errors" exit code rather than as a
    // failure.
    return conferem ? kOk : kRunErrors;
}

int demoPayroll(const QStringList& args) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Writes a month of payroll files (the nine .CPF files) for the demo municipality, from the "
        "database's payroll liquidations of the month: the payrolls add up to them unit by unit and type by "
        "type. The same database gives the same bytes.\n\n"
        "Exit codes: 0 written; 1 bad options; 4 any other failure."));
    opcoesComuns(p);
    p.addOption({QStringLiteral("folder"), QStringLiteral("(required) Folder to write the files into."),
                 QStringLiteral("DIR")});
    p.addOption({QStringLiteral("entities"),
                 QStringLiteral("Entities whose payroll the files hold (default: those of the Prefeitura's "
                                "consolidated submission)."),
                 QStringLiteral("LIST")});
    if (!p.parse(args)) return fail(p.errorText()), kRefused;
    if (p.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << commandHelp(p, QStringLiteral("demo-payroll"),
                                           QStringLiteral("velm-sim demo-payroll --program-dir build/demo "
                                                          "--month 03 --folder build/demo/folha/03"));
        return kOk;
    }
    OpcoesFolha o;
    const QString erro = leOpcoes(p, &o);
    if (!erro.isEmpty()) return fail(erro), kRefused;
    if (!p.isSet(QStringLiteral("folder")) || p.value(QStringLiteral("folder")).trimmed().isEmpty())
        return fail(QStringLiteral("--folder DIR is required")), kRefused;
    // Stays empty without --entities, which later means the default list is taken from the
    // database.
    QList<qint64> entidades;
    if (p.isSet(QStringLiteral("entities"))) {
        // Split on commas with empty parts dropped, and each part trimmed. For example, "3, 7,,9"
        // gives 3, 7 and 9, while "-1" or "x" is refused.
        for (const QString& e :
             p.value(QStringLiteral("entities")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 n = e.trimmed().toLongLong(&ok);
            if (!ok || n < 0) return fail(QStringLiteral("invalid --entities: ") + e), kRefused;
            entidades << n;
        }
        // A value made only of commas, such as ",,", yields no entity and is refused instead of
        // falling back to the default list.
        if (entidades.isEmpty()) return fail(QStringLiteral("--entities names no entity")), kRefused;
    }
    if (const int r = confereProgramDir(&o); r != kOk) return r;
    const std::unique_ptr<db::Connection> conn = conecta(o);
    if (!conn) return kFailure;
    std::vector<hostdb::demo::ArquivoFolhaDemo> arquivos;
    try {
        // The default entity list and the file contents are read inside one snapshot transaction,
        // so both come from the same state of the database.
        db::Transaction tx = conn->begin(db::TxKind::Snapshot);
        // The database supplies the entities only when --entities was not given.
        if (entidades.isEmpty()) entidades = hostdb::demo::entidadesFolhaDemo(tx);
        arquivos = hostdb::demo::arquivosFolhaDemo(tx, o.ano, o.mes, entidades);
        tx.commit();
    } catch (const db::DbError& e) {
        return fail(umaLinha(e.message())), kFailure;
    }
    // Nothing is written until every file's content has been built. Write errors come back through
    // falha.
    const QString pasta = QDir(p.value(QStringLiteral("folder"))).absolutePath();
    QString falha;
    if (!hostdb::demo::gravaArquivosFolhaDemo(arquivos, pasta, &falha)) return fail(falha), kFailure;
    QTextStream out(stdout);
    for (const auto& a : arquivos)
        out << QDir(pasta).filePath(a.nome) << '\t' << a.conteudo.count('\n') << " linhas" << Qt::endl;
    return kOk;
}

} // namespace velm::cli
