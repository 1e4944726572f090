// velm-sim as a program: exit codes, one-line failures, the JSON report.
#include "support/fixture.h"
#include "support/printers.h"
#include "support/velmsim.h"

#include "core/folderlock.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <zip.h>

using namespace velm;

namespace {
using Result = test::SimSaida;

// Runs velm-sim with these arguments and returns its exit code, stdout and stderr as
// test::SimSaida.
Result sim(const QStringList& args) {
    return test::rodaSim(args);
}

// If the report cannot be opened, this gives an empty object. A run that wrote no report then
// reads as an empty outcome and fails the expectation.
QJsonObject readJson(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

// Opens the archive read-only, takes the entry's uncompressed size from zip_stat and reads exactly
// that many bytes. A missing archive or entry, or a short read, gives an empty array, which
// callers treat as failure.
QByteArray zipEntry(const QString& zipPath, const char* name) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(z, name, 0)) {
            out.resize(qsizetype(st.size));
            if (zip_fread(f, out.data(), st.size) != zip_int64_t(st.size)) out.clear();
            zip_fclose(f);
        }
    }
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(z);
    return out;
}

// These are the same rows as the check tests' helper with organ '02'. This helper does not reset
// the connection, so each test resets it itself after any extra edits, such as the print test's
// UPDATE.
void seedMinimal(test::Fixture& fx) {
    fx.exec("INSERT INTO CADCLI (CGC, CLNT1, MEXER, CID, PRE) VALUES (?,?,?,?,?)",
            {QStringLiteral("1"), QStringLiteral("PREFEITURA"), 2015, QStringLiteral("Cidade"),
             QStringLiteral("Prefeito")});
    fx.exec(
        "INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, CGC, ENDERECO, BAIRRO, CEP, PODER) "
        "VALUES (1, 'Prefeitura Municipal', 1, 2, '11111111000111', 'Rua A', 'Centro', '62000-000', '01')");
    fx.exec("INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, EXTRA) VALUES (1, 1, '02', '01', 'N')");
    fx.exec("INSERT INTO CONDIA_TCE (NLANC, EMPRESA, IE, BALCO) VALUES (1, 1, 1, '21')");
}
} // namespace

TEST(Cli, MissingConfigurationIsOneLineAndExitFour) {
    QTemporaryDir empty;
    const QStringList rest = {
        "--municipality",     "057", "--entity", "1", "--reference", "00", "--party", "PR", "--output",
        empty.filePath("out")};
    // A program folder without Velm.ini, and one that is not there: said as
    // such, not as a database path made from them.
    const Result r = sim(QStringList{"generate", "--program-dir", empty.path()} + rest);
    EXPECT_EQ(r.code, 4);
    // After trimming, the message must hold no newline, so it is exactly one line.
    EXPECT_EQ(r.err.trimmed().count('\n'), 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Velm.ini não encontrado em ") + empty.path()))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("VELM.FDB", Qt::CaseInsensitive)) << r.err.toStdString();

    const Result missing = sim(QStringList{"generate", "--program-dir", empty.filePath("nada")} + rest);
    EXPECT_EQ(missing.code, 4);
    EXPECT_EQ(missing.err.trimmed().count('\n'), 0) << missing.err.toStdString();
    EXPECT_TRUE(
        missing.err.contains(QStringLiteral("pasta do programa não encontrada: ") + empty.filePath("nada")))
        << missing.err.toStdString();
}

TEST(Cli, OptionsAndParameterChecksGiveTheirExitCodes) {
    test::Fixture fx;
    seedMinimal(fx);
    fx.conn.reset();
    const QStringList base = {"generate",   "--database",        fx.path, "--output", fx.out(),
                              "--work-dir", fx.dir.filePath("w")};
    // Leaving out both --program-dir and --database is an option error, exit 1.
    EXPECT_EQ(sim({"generate"}).code, 1) << "neither --program-dir nor --database";
    // Both the two-digit municipality and reference 13 are invalid. The option-value test below
    // shows each is refused on its own.
    EXPECT_EQ(
        sim(base + QStringList{"--municipality", "57", "--entity", "1", "--reference", "13", "--party", "PR"})
            .code,
        1);
    // Leaving out --municipality is refused with the program's own Portuguese message, still exit
    // 1.
    const Result refused = sim(base + QStringList{"--entity", "1", "--reference", "00", "--party", "PR"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("É Necessário escolher um Código de Municipio!")));
    const Result help = sim({"generate", "--help"});
    EXPECT_EQ(help.code, 0);
    // The generate help lists the exit codes, including 2 for a run that counted errors.
    EXPECT_TRUE(help.out.contains("2 the run counted errors"));
}

TEST(Cli, BudgetRunWritesFilesAndJsonReport) {
    test::Fixture fx;
    seedMinimal(fx);
    fx.conn.reset();
    const QString json = fx.dir.filePath("run.json");
    ASSERT_TRUE(QDir().mkpath(fx.out())) << fx.out().toStdString();
    ASSERT_TRUE(QFileInfo(fx.out()).isDir());
    // This single run also asks for the JSON report, the SQL as sent and the zip archive, so all
    // three are checked from one generation.
    const Result r = sim({"generate",
                          "--database",
                          fx.path,
                          "--municipality",
                          "057",
                          "--entity",
                          "1",
                          "--reference",
                          "00",
                          "--party",
                          "PR",
                          "--files",
                          "OR.BAS",
                          "--output",
                          fx.out(),
                          "--work-dir",
                          fx.dir.filePath("w"),
                          "--json",
                          json,
                          "--sql",
                          fx.dir.filePath("run.sql"),
                          "--zip"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    // The statement as sent, headed by its record, with the run's entities
    // written in.
    QFile sql(fx.dir.filePath("run.sql"));
    ASSERT_TRUE(sql.open(QIODevice::ReadOnly));
    const QString sent = QString::fromUtf8(sql.readAll());
    EXPECT_TRUE(sent.contains(QStringLiteral("-- ############ 103 - ÓRGÃOS (OR201501.BAS) ############")))
        << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("SELECT"))) << sent.toStdString();
    // The :ListaEntidades placeholder must be replaced by the run's entities in the saved SQL.
    EXPECT_FALSE(sent.contains(QStringLiteral(":ListaEntidades"))) << sent.toStdString();
    // The file runs as it stands: bench-floor times each statement in it
    // (COUNT over it) and names the file it was sent for.
    const Result timed = sim(
        {"bench-floor", "--database", fx.path, "--statements", fx.dir.filePath("run.sql"), "--repeat", "1"});
    ASSERT_EQ(timed.code, 0) << timed.err.toStdString();
    // Anchored at both ends: exactly one statement line giving 1 row and the file's name, then the
    // total line, and nothing else.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^statement +[0-9.]+ s +1 rows  OR201501\\.BAS\n"
                                                  "statements total 1 [0-9.]+ s\n$"))
                    .match(timed.out)
                    .hasMatch())
        << timed.out.toStdString();
    QFile f(json);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject report = QJsonDocument::fromJson(f.readAll()).object();
    EXPECT_EQ(report["outcome"].toString(), "success");
    EXPECT_EQ(report["message"].toString(), QStringLiteral("Arquivos Gerados Com Sucesso!"));
    const QJsonArray files = report["files"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0]["file"].toString(), "OR201501.BAS");
    EXPECT_EQ(files[0]["status"].toInt(), 1);
    EXPECT_EQ(files[0]["lines"].toInt(), 1);
    // The archive path is pinned in full, under the PAAAA subfolder.
    EXPECT_EQ(report["archive"].toString(), fx.out() + "PAAAA/057201501P000001.zip");
    EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/OR201501.BAS")) << "packed, then deleted";
    const QJsonArray stats = report["statistics"].toArray();
    ASSERT_EQ(stats.size(), 1);
    EXPECT_EQ(stats[0]["statements"].toInt(), 1);
    EXPECT_TRUE(report["log"].toArray().isEmpty());

    // Packed and deleted, the file is still described: what it held, taken
    // before packing (the archive's copy), and where it is now.
    const QByteArray packed = zipEntry(fx.out() + "PAAAA/057201501P000001.zip", "OR201501.BAS");
    ASSERT_FALSE(packed.isEmpty());
    EXPECT_EQ(files[0]["bytes"].toInt(), packed.size());
    EXPECT_EQ(files[0]["sha256"].toString(),
              QString::fromLatin1(QCryptographicHash::hash(packed, QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(files[0]["in_archive"].toBool());
    // The path is null because the file no longer exists on disk; in_archive tells where it went.
    EXPECT_TRUE(files[0]["path"].isNull());
    // The tables on stdout have their header rows, and no deleted file is
    // given as a path on disk.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nArquivo\tDescrição\tLinhas\tEstado\tLocal\n")))
        << r.out.toStdString();
    // The Local column names the archive instead of a path on disk, because the file was packed
    // and deleted.
    EXPECT_TRUE(r.out.contains("OR201501.BAS\t103-ÓRGÃOS\t1\tCom Sucesso\tno arquivo compactado " + fx.out() +
                               "PAAAA/057201501P000001.zip\n"))
        << r.out.toStdString();

    // The archive is there: without --replace-zip the run fails and says how
    // to replace it; with it, the archive is replaced.
    const QStringList again = {"generate",
                               "--database",
                               fx.path,
                               "--municipality",
                               "057",
                               "--entity",
                               "1",
                               "--reference",
                               "00",
                               "--party",
                               "PR",
                               "--files",
                               "OR.BAS",
                               "--output",
                               fx.out(),
                               "--work-dir",
                               fx.dir.filePath("w"),
                               "--json",
                               json,
                               "--zip"};
    // The same run again, with the archive already there: exit 4, a message naming --replace-zip
    // and the new file left loose. The report is rewritten as failed with exit_code 4.
    const Result kept = sim(again);
    EXPECT_EQ(kept.code, 4) << kept.err.toStdString();
    EXPECT_TRUE(kept.err.contains("--replace-zip")) << kept.err.toStdString();
    EXPECT_TRUE(QFile::exists(fx.out() + "PAAAA/OR201501.BAS")) << "not packed: left for the user";
    EXPECT_EQ(readJson(json)["outcome"].toString(), "failed");
    EXPECT_EQ(readJson(json)["exit_code"].toInt(), 4);
    // With --replace-zip the same run succeeds, and the loose file is packed and deleted again.
    const Result replaced = sim(again + QStringList{"--replace-zip"});
    EXPECT_EQ(replaced.code, 0) << replaced.err.toStdString();
    EXPECT_FALSE(QFile::exists(fx.out() + "PAAAA/OR201501.BAS"));
}

TEST(Cli, PrintDirWritesTheDocumentsAndAFailedPrintFailsTheRun) {
    test::Fixture fx;
    seedMinimal(fx);
    fx.exec("UPDATE TABEMPRESA SET CEP = NULL"); // one error: the organ has no postal code
    fx.conn.reset();
    QDir().mkpath(fx.out());
    const QString print = fx.dir.filePath("impressos");
    const QStringList args = {"generate",
                              "--database",
                              fx.path,
                              "--municipality",
                              "057",
                              "--entity",
                              "1",
                              "--reference",
                              "00",
                              "--party",
                              "PR",
                              "--files",
                              "OR.BAS",
                              "--output",
                              fx.out(),
                              "--work-dir",
                              fx.dir.filePath("w"),
                              "--quiet"};
    // The run ends with errors (exit 2) because of the missing postal code. The three PDFs must
    // still be written, and the 1000-byte floor only shows each has real content.
    const Result r = sim(args + QStringList{"--print-dir", print});
    EXPECT_EQ(r.code, 2) << r.err.toStdString();
    for (const char* f : {"OFICIO.pdf", "ETIQUETA.pdf", "RELATORIO_ERROS.pdf"})
        EXPECT_TRUE(QFileInfo(QDir(print).filePath(f)).size() > 1000) << f;

    // An ordinary file named "arquivo" is created so that "arquivo/sub" cannot be made as a
    // folder. The print step then fails, and that failure fails the whole run with exit 4.
    QFile blocker(fx.dir.filePath("arquivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Result bad = sim(args + QStringList{"--print-dir", blocker.fileName() + "/sub"});
    EXPECT_EQ(bad.code, 4);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("não foi possível gravar"))) << bad.err.toStdString();
}

TEST(Cli, VersionAndCommandHelp) {
    for (const char* flag : {"--version", "-V"}) {
        const Result v = sim({flag});
        EXPECT_EQ(v.code, 0) << flag;
        // Only the prefix is pinned, so the rest of the version string may change.
        EXPECT_TRUE(v.out.startsWith("velm-sim 8.")) << v.out.toStdString();
    }
    const Result help = sim({"generate", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: velm-sim generate [options]")) << help.out.toStdString();
    // Each required option's help line must be indented and show an upper-case placeholder
    // followed by "(required)".
    for (const char* required : {"--municipality", "--entity", "--reference", "--party", "--output"}) {
        const QRegularExpression line(QStringLiteral("\\n\\s+") + QLatin1String(required) +
                                      QStringLiteral(" <[A-Z]+>\\s+\\(required\\)"));
        EXPECT_TRUE(line.match(help.out).hasMatch()) << required;
    }
    EXPECT_TRUE(help.out.contains(QRegularExpression("\\nExample:\\n  velm-sim generate --program-dir \\S+ "
                                                     "--municipality 057 ")))
        << help.out.toStdString();
    // The database commands have their own help, headed by their own usage line.
    for (const char* command : {"init-db", "init-program-dir"}) {
        const Result h = sim({command, "--help"});
        EXPECT_EQ(h.code, 0) << command;
        EXPECT_TRUE(h.out.startsWith(QStringLiteral("Usage: velm-sim ") + command)) << h.out.toStdString();
    }
}

TEST(Cli, ReadmeSynopsisListsEveryOptionOfEachCommandsHelp) {
    QFile f(QStringLiteral(VELM_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList readme = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The synopsis of a command: its "    velm-sim COMMAND" line and the
    // lines indented under it.
    auto synopsis = [&](const QString& command) {
        // A line starting "    velm-sim " opens the block if it names this command followed by a
        // space, and closes it otherwise. Lines indented eight spaces keep the current state, and
        // any other line ends the block. The trailing space stops a command from matching a longer
        // name that begins with it.
        QString text;
        bool in = false;
        for (const QString& line : readme) {
            if (line.startsWith(QStringLiteral("    velm-sim ")))
                in = line.startsWith("    velm-sim " + command + " ");
            else if (!line.startsWith(QStringLiteral("        ")))
                in = false;
            if (in) text += line + QLatin1Char('\n');
        }
        return text;
    };
    // Multiline, so ^ matches at each help line. It allows an optional "-x, " short form and
    // captures the long option name.
    static const QRegularExpression option(QStringLiteral("^\\s+(?:-\\w, )?(--[a-z][a-z-]*)"),
                                           QRegularExpression::MultilineOption);
    for (const char* command : {"generate", "batch", "init-db", "init-program-dir", "import-managers",
                                "court-table", "bench-annex", "bench-floor", "check"}) {
        const Result h = sim({command, "--help"});
        ASSERT_EQ(h.code, 0) << command;
        const QString text = synopsis(QLatin1String(command));
        ASSERT_FALSE(text.isEmpty()) << "no synopsis of " << command << " in the README";
        int found = 0;
        for (auto it = option.globalMatch(h.out); it.hasNext();) {
            const QString name = it.next().captured(1);
            // --help and --help-all are skipped, so only the command's own options must appear in
            // the README.
            if (name == QLatin1String("--help") || name == QLatin1String("--help-all")) continue;
            ++found;
            // The lookahead stops a longer option from counting as a shorter one. For example,
            // "--replace" is not found merely inside "--replace-zip".
            const QRegularExpression word(QRegularExpression::escape(name) + QStringLiteral("(?![a-z-])"));
            EXPECT_TRUE(word.match(text).hasMatch())
                << command << " " << name.toStdString() << " is missing from:\n"
                << text.toStdString();
        }
        // Without this, a help text the regex never matched would pass with nothing checked.
        EXPECT_GT(found, 0) << command;
    }
}

TEST(Cli, OptionValuesAreCheckedBeforeTheRun) {
    test::Fixture fx;
    seedMinimal(fx);
    // A second entity, 5, is added so the "--entity 5" case below has a row to refer to. That case
    // is refused with a message quoting "PREFEITURA".
    fx.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, PODER) VALUES (5, 'Fundo', 5, '01')");
    fx.conn.reset();
    QDir().mkpath(fx.out());
    const QString json = fx.dir.filePath("run.json");
    const QStringList base = {"generate",           "--database", fx.path, "--output", fx.out(), "--work-dir",
                              fx.dir.filePath("w"), "--json",     json,    "--files",  "OR.BAS"};
    const QStringList good = {"--municipality", "057", "--entity", "1", "--reference", "00", "--party", "PR"};
    // The good run must succeed first, so each refusal below has a success report to overwrite.
    const Result ok = sim(base + good);
    ASSERT_EQ(ok.code, 0) << ok.err.toStdString();
    ASSERT_EQ(readJson(json)["outcome"].toString(), "success");

    // Each case changes one option of the good run.
    struct Case {
        QStringList change; // option, value pairs; a flag last
        QString says;
    };
    // Each says text only has to appear somewhere in stderr.
    const std::vector<Case> cases = {
        {{"--year", "2'15"}, "invalid --year"},
        {{"--year", "9999"}, "invalid --year"},
        {{"--year", "15"}, "invalid --year"},
        {{"--municipality", "1234"}, "invalid --municipality"},
        {{"--municipality", "57"}, "invalid --municipality"},
        {{"--municipality", "05a"}, "invalid --municipality"},
        {{"--entity", "1 OR 1=1"}, "invalid --entity"},
        {{"--entity", "99999999"}, "\"PREFEITURA\""},
        {{"--entity", "5"}, "\"PREFEITURA\""},
        {{"--entity", "99999999999999999999", "--party", "UG", "--no-consolidate"}, "\"UNIDADES GESTORAS\""},
        {{"--type", ""}, "empty value for --type"},
        {{"--type", "XX"}, "invalid --type"},
        {{"--party", "P"}, "invalid --party"},
        {{"--reference", "13"}, "invalid --reference"},
        {{"--reference", "1a"}, "invalid --reference"},
        {{"--files", ","}, "--files names no file"},
        {{"--files", ""}, "empty value for --files"},
        {{"--groups", ""}, "empty value for --groups"},
        {{"--groups", ",,"}, "--groups names no group"},
        {{"--output", ""}, "empty value for --output"},
    };
    for (const Case& c : cases) {
        QStringList args = base + good;
        // Each option/value pair replaces the value that follows the option in args. Options the
        // good run lacks, such as --year, --type and --groups, are appended. A lone last element
        // is a flag. For example, the --entity case sets 9999…, turns --party PR into UG and
        // appends --no-consolidate.
        for (int i = 0; i < c.change.size(); i += 2) {
            if (i + 1 == c.change.size()) { // a flag
                args << c.change[i];
                continue;
            }
            const int at = args.lastIndexOf(c.change[i]);
            if (at >= 0)
                args[at + 1] = c.change[i + 1];
            else
                args << c.change[i] << c.change[i + 1];
        }
        const Result r = sim(args);
        const QString what = c.change.join(' ');
        EXPECT_EQ(r.code, 1) << what.toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << what.toStdString() << "\n" << r.err.toStdString();
        // The huge entity numbers must be refused by the option checks, not reach stderr as an
        // arithmetic error.
        EXPECT_FALSE(r.err.contains("arithmetic", Qt::CaseInsensitive)) << what.toStdString();
        // The report says this run was refused; the earlier success is gone.
        const QJsonObject report = readJson(json);
        EXPECT_EQ(report["outcome"].toString(), "refused") << what.toStdString();
        EXPECT_EQ(report["exit_code"].toInt(), 1) << what.toStdString();
    }

    // A run that cannot reach its database: a failed report, not the last one.
    sim(base + good);
    // The database path does not exist: the run cannot start its work, gives exit 4 and writes a
    // failed report.
    const Result noDb = sim(QStringList{"generate", "--database", fx.dir.filePath("nada.fdb"), "--output",
                                        fx.out(), "--work-dir", fx.dir.filePath("w"), "--json", json} +
                            good);
    EXPECT_EQ(noDb.code, 4);
    EXPECT_EQ(readJson(json)["outcome"].toString(), "failed");

    // Another generation holds the output folder.
    FolderLock other;
    bool busy = false;
    QString error;
    // The test process holds the lock on PAAAA until other goes out of scope at the end of the
    // test. A generation into that folder meanwhile is refused with exit 1.
    ASSERT_TRUE(other.tryLock(fx.out() + "PAAAA", &busy, &error));
    const Result locked = sim(base + good);
    EXPECT_EQ(locked.code, 1);
    EXPECT_TRUE(locked.err.contains(QStringLiteral("pasta de saída em uso por outra geração")))
        << locked.err.toStdString();
}

TEST(Cli, InitProgramDirKeepsAnExistingFolder) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("velm");
    ASSERT_EQ(sim({"init-program-dir", "--program-dir", dir}).code, 0);
    // What a user set there survives a second lay-out that was not asked to replace.
    QFile ini(dir + "/velm.ini");
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("Servidor_Extra=meu\r\n");
    ini.close();
    const QString db = dir + "/dados/ARQ2015/VELM2015.FDB";
    const QDateTime made = QFileInfo(db).lastModified();
    const Result again = sim({"init-program-dir", "--program-dir", dir});
    // The refusal is exit 1 and names the database file and --replace. The unchanged modification
    // time shows the file was not rewritten.
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(
        again.err.contains("cannot create " + db + ": database already exists (--replace replaces it)"))
        << again.err.toStdString();
    EXPECT_EQ(QFileInfo(db).lastModified(), made);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("Servidor_Extra=meu"));
    ini.close();
    // init-db says the same of the same file.
    const Result initDb = sim({"init-db", "--database", db});
    EXPECT_EQ(initDb.code, 1);
    EXPECT_TRUE(
        initDb.err.contains("cannot create " + db + ": database already exists (--replace replaces it)"))
        << initDb.err.toStdString();
    // With --replace the same lay-out succeeds.
    EXPECT_EQ(sim({"init-program-dir", "--program-dir", dir, "--replace"}).code, 0);

    // "abc", "0", "1001" and "" are all outside the whole-number range 1..1000; 1001 is one past
    // its top. Both commands must refuse each one before creating the target.
    for (const char* scale : {"abc", "0", "1001", ""}) {
        for (const char* command : {"init-db", "init-program-dir"}) {
            const QString target = tmp.filePath(QStringLiteral("s-%1").arg(QLatin1String(command)));
            const Result r =
                sim({command, command == QLatin1String("init-db") ? "--database" : "--program-dir", target,
                     "--scale", scale});
            EXPECT_EQ(r.code, 1) << command << " --scale " << scale;
            EXPECT_TRUE(r.err.contains("invalid --scale (a whole number, 1..1000)")) << r.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(target)) << command << " --scale " << scale;
        }
    }
}

TEST(Cli, StopSignalsEndTheRunCancelledWithoutAPartialFile) {
    QTemporaryDir tmp;
    const QString db = tmp.filePath("escala20.fdb");
    // A demo database at scale 20 gives the run enough work that a signal can land at each chosen
    // moment.
    const Result made = sim({"init-db", "--database", db, "--demo", "--scale", "20"});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    const QStringList run = {
        "generate", "--database", db,           "--municipality", "057", "--entity", "1", "--reference", "06",
        "--party",  "PR",         "--work-dir", tmp.filePath("w")};
    const QString ref = tmp.filePath("completa");
    QDir().mkpath(ref);
    // An uninterrupted run writes into "completa". Every file an interrupted run leaves behind is
    // compared with its copy here.
    const Result whole = sim(run + QStringList{"--output", ref, "--quiet"});
    ASSERT_EQ(whole.code, 0) << whole.err.toStdString();

    // Moments of the run, by the file it has just begun (and a pause after):
    // between files, inside the statements of the balance annex, in the
    // middle of its rows, inside a long single statement, in the asset
    // records near the end.
    struct Moment {
        const char* file;
        int pauseMs;
        int signo;
    };
    const std::vector<Moment> moments = {{"101 - ", 0, SIGTERM},
                                         {"302 - ", 0, SIGINT},
                                         {"302 - ", 400, SIGTERM},
                                         {"304 - ", 0, SIGTERM},
                                         {"980 - ", 0, SIGINT}};
    for (const Moment& m : moments) {
        const QString what =
            QStringLiteral("%1+%2ms signal %3").arg(QLatin1String(m.file)).arg(m.pauseMs).arg(m.signo);
        // The folder is named by the first three characters of the prefix and the pause, so the
        // two "302" moments get saida-302-0 and saida-302-400.
        const QString out =
            tmp.filePath(QStringLiteral("saida-%1-%2").arg(QLatin1String(m.file).left(3)).arg(m.pauseMs));
        const QString json = out + ".json";
        QDir().mkpath(out);
        QProcess p;
        p.setReadChannel(QProcess::StandardError);
        p.start(QStringLiteral(VELM_BIN_DIR "/velm-sim"), run + QStringList{"--output", out, "--json", json});
        ASSERT_TRUE(p.waitForStarted());
        QByteArray err;
        const QByteArray mark = QByteArray("Gerando Arquivo: ") + m.file;
        // Stderr is polled 50 ms at a time until the "Gerando Arquivo:" line for the moment's file
        // appears or the process stops. If the process stops first, the assert below fails and
        // shows what was read.
        while (!err.contains(mark) && p.state() == QProcess::Running) {
            p.waitForReadyRead(50);
            err += p.readAllStandardError();
        }
        ASSERT_TRUE(err.contains(mark)) << what.toStdString() << "\n" << err.toStdString();
        if (m.pauseMs) QThread::msleep(ulong(m.pauseMs));
        ::kill(pid_t(p.processId()), m.signo);
        const bool ended = p.waitForFinished(30000);
        // A run still going after 30 s is killed so it is not left behind, and the assert then
        // reports that it never ended.
        if (!ended) p.kill();
        err += p.readAllStandardError();
        ASSERT_TRUE(ended) << what.toStdString() << ": the run never ended";
        // NormalExit with code 3 means the program caught the signal and ended the run itself.
        // Being terminated by the signal would not give that exit status.
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << what.toStdString();
        EXPECT_EQ(p.exitCode(), 3) << what.toStdString() << "\n" << err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(err).contains(QStringLiteral("Operação Cancelada")))
            << what.toStdString();
        EXPECT_EQ(readJson(json)["outcome"].toString(), "cancelled") << what.toStdString();
        // Whatever is left is whole: each file equals the complete run's.
        const QDir pasta(out + "/PAAAA");
        // Every file left in PAAAA, hidden ones included, must exist in the reference and match it
        // byte for byte. The folder lock file is the only one skipped. A file cut off mid-write
        // fails the comparison.
        for (const QString& name : pasta.entryList(QDir::Files | QDir::Hidden)) {
            if (name == FolderLock::fileName()) continue;
            QFile got(pasta.filePath(name)), want(ref + "/PAAAA/" + name);
            ASSERT_TRUE(got.open(QIODevice::ReadOnly));
            EXPECT_TRUE(want.open(QIODevice::ReadOnly)) << what.toStdString() << ": " << name.toStdString();
            EXPECT_TRUE(got.readAll() == want.readAll())
                << what.toStdString() << ": partial " << name.toStdString();
        }
    }
}
