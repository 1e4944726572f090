// velm-sim batch: a plan's jobs give what single generate runs give; a bad
// plan is refused whole; a failure stops the batch unless told to go on; a
// stop request cancels the running jobs and starts no other.
#include "support/fixture.h"
#include "support/printers.h"
#include "support/velmsim.h"

#include "core/folderlock.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

using namespace velm;

namespace {
// The saved datasets of --database runs go under XDG_DATA_HOME: kept in the
// test's own folder while the test runs (the programs it starts inherit it).
class DataHome {
  public:
    // Both the value and whether the variable was set are kept, so the destructor can tell "unset"
    // from "set to empty" and restore exactly the earlier state.
    explicit DataHome(const QString& path)
        : saved_(qgetenv("XDG_DATA_HOME")), had_(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(path));
    }
    ~DataHome() {
        if (had_)
            qputenv("XDG_DATA_HOME", saved_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

  private:
    QByteArray saved_;
    bool had_;
};

// A file that cannot be opened, or text that is not a JSON object, gives an empty object; the
// tests check for that with isEmpty.
QJsonObject readJson(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A missing file reads as the marker bytes, so a failing comparison shows which side was missing
// instead of showing empty content.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every entry of an archive, by name.
std::map<QString, QByteArray> zipEntries(const QString& path) {
    // If the archive cannot be opened, the map is empty. An entry whose stat fails is skipped. An
    // entry that cannot be read keeps a zero-filled buffer of its stated size. zip_discard closes
    // the archive without writing to it.
    std::map<QString, QByteArray> out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) continue;
        QByteArray bytes(qsizetype(st.size), '\0');
        if (zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0)) {
            zip_fread(f, bytes.data(), st.size);
            zip_fclose(f);
        }
        out[QString::fromUtf8(st.name)] = bytes;
    }
    zip_discard(z);
    return out;
}

// The files a run left in its PAAAA folder, by name: the lock file and the
// archive (which holds the times of its entries) aside.
std::map<QString, QByteArray> folderFiles(const QString& paaaa) {
    // Hidden files are included so dot-files are compared too. The lock file and ".zip" files are
    // left out, because the archive holds the times of its entries.
    std::map<QString, QByteArray> out;
    for (const QString& name : QDir(paaaa).entryList(QDir::Files | QDir::Hidden))
        if (name != FolderLock::fileName() && !name.endsWith(QLatin1String(".zip")))
            out[name] = readAll(QDir(paaaa).filePath(name));
    return out;
}

// A run report with where it ran and how long it took left out.
QJsonObject comparable(const QJsonObject& report, const QString& outputDir) {
    // The report is serialized, and every occurrence of the cleaned output folder is replaced as
    // plain text; for example, ".../saida/057/01/PAAAA/x" becomes "OUTPUT/PAAAA/x". The text is
    // then parsed again, and the statistics are dropped. A batch job and a single run in different
    // folders then compare equal.
    QByteArray text = QJsonDocument(report).toJson(QJsonDocument::Compact);
    text.replace(QDir::cleanPath(outputDir).toUtf8(), "OUTPUT");
    QJsonObject o = QJsonDocument::fromJson(text).object();
    o.remove(QStringLiteral("statistics"));
    return o;
}

// Just enough host rows, all for EMPRESA 1, for a job on the fixture database to be accepted and
// run.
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

TEST(Batch, JobsGiveTheFilesAndReportsOfSingleGenerateRuns) {
    QTemporaryDir tmp;
    const DataHome data(tmp.filePath("xdg"));
    // Two municipalities: one as a program folder, one as a database file.
    const QString program = tmp.filePath("velm");
    // One municipality comes from a demo program folder, and the other from a demo database file
    // made for municipality 104.
    const test::SimSaida first = test::rodaSim({"init-program-dir", "--program-dir", program, "--demo"});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    const QString second = tmp.filePath("outro/M104.FDB");
    const test::SimSaida made =
        test::rodaSim({"init-db", "--database", second, "--demo", "--municipality", "104"});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();

    // As a spreadsheet saves it: byte-order mark, ';', quotes, CR LF, the
    // code's leading zero lost, a relative path, a blank row.
    const QString plan = tmp.filePath("plano.csv");
    writeFile(plan, "\xEF\xBB\xBFprogram_dir;database;municipality;entity;party;reference;zip;output\r\n"
                    "velm;;57;1;PR;01-02;sim;saida/057\r\n"
                    ";;;;;;;\r\n"
                    ";\"outro/M104.FDB\";104;1;PR;\"02;03\";;saida/104\r\n");
    const QString json = tmp.filePath("lote.json");
    const test::SimSaida b = test::rodaSim({"batch", plan, "--jobs", "2", "--json", json});
    // Jobs may finish with exit 0 or 2. Later, the batch code must equal the worst code of the
    // single runs.
    ASSERT_TRUE(b.code == 0 || b.code == 2) << b.err.toStdString() << b.out.toStdString();
    EXPECT_TRUE(b.out.contains(
        QRegularExpression("^job\\s+line\\s+municipality\\s+entity\\s+reference\\s+outcome\\s+"
                           "exit code\\s+files\\s+errors\\s+warnings\\s+archive\\s+seconds\\n")))
        << b.out.toStdString();

    const QJsonObject report = readJson(json);
    const QJsonArray jobs = report["jobs"].toArray();
    ASSERT_EQ(jobs.size(), 4);
    struct Expected {
        int line;
        const char* municipality;
        const char* reference;
        QStringList source;
        bool zip;
        QString output;
    };
    const std::vector<Expected> expected = {
        {2, "057", "01", {"--program-dir", program}, true, tmp.filePath("saida/057/01")},
        {2, "057", "02", {"--program-dir", program}, true, tmp.filePath("saida/057/02")},
        {4, "104", "02", {"--database", second}, false, tmp.filePath("saida/104/02")},
        {4, "104", "03", {"--database", second}, false, tmp.filePath("saida/104/03")},
    };
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const QJsonObject job = jobs[int(i)].toObject();
        const std::string what = std::string(e.municipality) + " " + e.reference;
        EXPECT_EQ(job["line"].toInt(), e.line) << what;
        EXPECT_EQ(job["municipality"].toString(), e.municipality) << what;
        EXPECT_EQ(job["reference"].toString(), e.reference) << what;

        // The same run alone.
        const QString single = tmp.filePath(QStringLiteral("sozinho-%1-%2").arg(e.municipality, e.reference));
        const QString singleJson = single + ".json";
        QStringList args =
            QStringList{"generate"} + e.source +
            QStringList{"--municipality", e.municipality, "--entity", "1",    "--party", "PR",
                        "--reference",    e.reference,    "--output", single, "--json",  singleJson,
                        "--quiet"};
        if (e.zip) args << "--zip";
        QDir().mkpath(single);
        const test::SimSaida alone = test::rodaSim(args);
        EXPECT_EQ(job["exit_code"].toInt(), alone.code) << what;
        worst = std::max(worst, alone.code);
        const QJsonObject singleReport = readJson(singleJson);
        ASSERT_FALSE(singleReport.isEmpty()) << what;
        // Each report is compared against its own output folder, so their paths normalize to the
        // same text.
        EXPECT_EQ(comparable(job["report"].toObject(), e.output), comparable(singleReport, single)) << what;
        EXPECT_EQ(job["outcome"].toString(), singleReport["outcome"].toString()) << what;
        EXPECT_EQ(job["errors"].toInt(), singleReport["errors"].toInt()) << what;

        // Byte for byte: the SIM files, in the folder or in the archive.
        EXPECT_EQ(folderFiles(e.output + "/PAAAA"), folderFiles(single + "/PAAAA")) << what;
        // The archives are compared only when a zip was asked for and the single run made one. The
        // batch archive must have the same file name under the job's own PAAAA folder.
        if (e.zip && singleReport["archive"].isString()) {
            const QString archive = job["archive"].toString();
            EXPECT_EQ(archive,
                      e.output + "/PAAAA/" + QFileInfo(singleReport["archive"].toString()).fileName());
            const auto entries = zipEntries(archive);
            EXPECT_FALSE(entries.empty()) << what;
            EXPECT_EQ(entries, zipEntries(singleReport["archive"].toString())) << what;
        }
        // The expected counts come from the single report: files whose status is at most 1, and
        // log entries marked ADVERTENCIA.
        int files = 0, warnings = 0;
        for (const QJsonValue& f : singleReport["files"].toArray())
            files += f["status"].toInt() <= 1 ? 1 : 0;
        for (const QJsonValue& l : singleReport["log"].toArray())
            warnings += l["STATUS"].toString() == "ADVERTENCIA" ? 1 : 0;
        EXPECT_EQ(job["files"].toInt(), files) << what;
        // More than 10 files keeps the byte comparisons from passing on empty folders.
        EXPECT_GT(files, 10) << what;
        EXPECT_EQ(job["warnings"].toInt(), warnings) << what;
    }
    // The batch exits with the largest exit code of its jobs.
    EXPECT_EQ(b.code, worst);
    EXPECT_EQ(report["exit_code"].toInt(), worst);
    // The second municipality is a municipality of its own.
    const auto other = folderFiles(tmp.filePath("saida/104/02/PAAAA"));
    const auto packed = zipEntries(readJson(tmp.filePath("sozinho-057-02.json"))["archive"].toString());
    int compared = 0;
    for (const auto& [name, bytes] : other)
        if (packed.count(name)) {
            ++compared;
            EXPECT_NE(bytes, packed.at(name)) << name.toStdString();
        }
    EXPECT_GT(compared, 10);
}

// Each bad plan must exit 1 and name its problem on stderr. The good line's output folder must
// never appear, and the JSON report must be rewritten as "refused" with its problems listed.
TEST(Batch, ABadPlanIsRefusedWholeNamingLineAndColumn) {
    test::Fixture fx;
    seedMinimal(fx);
    fx.conn.reset();
    QTemporaryDir tmp;
    const DataHome data(tmp.filePath("xdg"));
    QDir().mkpath(tmp.filePath("semini"));
    const QString good = QStringLiteral("%1;057;1;PR;00;saida/boa\n").arg(fx.path);
    const QString header = QStringLiteral("database;municipality;entity;party;reference;output\n");
    struct Case {
        QString plan;
        QString says; // what the message holds
    };
    const std::vector<Case> cases = {
        {"database;municipality;entity;party;output\n" + good, "line 1, column reference: missing column"},
        {"database;municipality;entity;party;referencia;output\n" + good,
         "line 1, column referencia: unknown column"},
        {"municipality;entity;party;reference;output\n057;1;PR;00;x\n",
         "line 1, column program_dir: missing column"},
        {header + good + fx.path + ";057;1;PR;13;saida/ruim\n",
         "line 3, column reference: invalid --reference: 13"},
        {header + good + fx.path + ";057;1;PR;06-01;saida/ruim\n",
         "line 3, column reference: invalid reference"},
        {header + good + fx.path + ";057;1;XX;01;saida/ruim\n", "line 3, column party: invalid --party: XX"},
        {header + good + fx.path + ";057;1 OR 1=1;PR;01;saida/ruim\n",
         "line 3, column entity: invalid --entity"},
        {header + good + fx.path + ";1234;1;PR;01;saida/ruim\n",
         "line 3, column municipality: invalid --municipality"},
        {header + good + ";057;1;PR;01;saida/ruim\n", "line 3, column program_dir: give either"},
        {header + good + tmp.filePath("nada.fdb") + ";057;1;PR;01;saida/ruim\n",
         "line 3, column database: database not found: " + tmp.filePath("nada.fdb")},
        {"program_dir;municipality;entity;party;reference\n" + tmp.filePath("semini") + ";057;1;PR;01\n",
         "line 2, column program_dir: Velm.ini não encontrado em " + tmp.filePath("semini")},
        {header + good + fx.path + ";;1;PR;01;saida/ruim\n",
         "line 3, column municipality: a value is required"},
        {header + good + fx.path + ";057;1;PR;00;saida/boa\n", "line 3, column output: month 00 into " +
                                                                   tmp.filePath("saida/boa/PAAAA") +
                                                                   " is already a job of line 2"},
        {header + good + fx.path + ";057;1;PR;01;saida/ruim;mais\n", "line 3: 7 values; the header names 6"},
        {"database;municipality;entity;party;reference;zip\n" + fx.path + ";057;1;PR;01;talvez\n",
         "line 2, column zip: invalid value: talvez"},
        {"database;municipality;entity;party;reference;type\n" + fx.path + ";057;1;PR;01;Z\n",
         "line 2, column type: invalid --type: Z"},
        {"database;municipality;entity;party;reference;files\n" + fx.path + ";057;1;PR;01;XX.BAS\n",
         "line 2, column files: unknown file: XX.BAS"},
        {header + good + fx.path + ";057;1;PR;\"01;02\n", "line 3: a quoted value is not closed"},
        {header, "the plan names no job"},
    };
    for (const Case& c : cases) {
        const QString plan = tmp.filePath("plano.csv");
        writeFile(plan, c.plan.toUtf8());
        const QString json = tmp.filePath("lote.json");
        // A "done" report is written first, so a batch that failed to write its own report would
        // be caught.
        writeFile(json, "{\"outcome\": \"done\"}");
        const test::SimSaida r = test::rodaSim({"batch", plan, "--json", json});
        EXPECT_EQ(r.code, 1) << c.says.toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << c.says.toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("no job was run")) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("saida/boa")))
            << "the good line ran: " << c.says.toStdString();
        const QJsonObject report = readJson(json);
        EXPECT_EQ(report["outcome"].toString(), "refused") << c.says.toStdString();
        EXPECT_FALSE(report["problems"].toArray().isEmpty()) << c.says.toStdString();
    }

    // Every problem at once, not the first only.
    const QString plan = tmp.filePath("plano.csv");
    // Two bad rows around a good one: both problems must be reported, with the total.
    writeFile(plan, (header + fx.path + ";057;1;PR;13;a\n" + good + fx.path + ";057;1;QQ;01;b\n").toUtf8());
    const test::SimSaida both = test::rodaSim({"batch", plan});
    EXPECT_EQ(both.code, 1);
    EXPECT_TRUE(both.err.contains("line 2, column reference")) << both.err.toStdString();
    EXPECT_TRUE(both.err.contains("line 4, column party")) << both.err.toStdString();
    EXPECT_TRUE(both.err.contains("plan refused (2 problems)")) << both.err.toStdString();

    // A missing plan argument, "--jobs 0" and a non-numeric --jobs value are each refused with
    // exit 1.
    for (const QStringList& bad : {QStringList{"batch"}, QStringList{"batch", plan, "--jobs", "0"},
                                   QStringList{"batch", plan, "--jobs", "x"}})
        EXPECT_EQ(test::rodaSim(bad).code, 1) << bad.join(' ').toStdString();
}

TEST(Batch, AFailedJobStopsTheBatchUnlessToldToGoOn) {
    test::Fixture fx;
    seedMinimal(fx);
    fx.conn.reset();
    QTemporaryDir tmp;
    const DataHome data(tmp.filePath("xdg"));
    // A file that is there but is no database: its job fails (exit 4).
    const QString broken = tmp.filePath("quebrada.fdb");
    // The file exists but holds no database, so a job on it fails with exit 4 and a message
    // containing "danificada".
    writeFile(broken, QByteArray(4096, 'x'));
    const QString plan = tmp.filePath("plano.csv");
    // This plan is separated by ',' while the others use ';'. Each row limits its job to OR.BAS
    // and uses its own output folder.
    writeFile(plan, QStringLiteral("database,municipality,entity,party,reference,files,output\n"
                                   "%1,057,1,PR,00,OR.BAS,um\n"
                                   "%2,057,1,PR,00,OR.BAS,dois\n"
                                   "%1,057,1,PR,00,OR.BAS,tres\n")
                        .arg(fx.path, broken)
                        .toUtf8());
    struct Case {
        QStringList options;
        QStringList outcomes;
    };
    // With one job at a time, a failure at job 2 leaves job 3 not started. With
    // --continue-on-error, job 3 runs and succeeds. The batch exits 4 in both cases.
    const std::vector<Case> cases = {
        {{"--jobs", "1"}, {"success", "failed", "not-started"}},
        {{"--jobs", "1", "--continue-on-error"}, {"success", "failed", "success"}},
    };
    for (const Case& c : cases) {
        for (const char* out : {"um", "dois", "tres"})
            QDir(tmp.filePath(out)).removeRecursively();
        const QString json = tmp.filePath("lote.json");
        const test::SimSaida r = test::rodaSim(QStringList{"batch", plan, "--json", json} + c.options);
        const std::string what = c.options.join(' ').toStdString();
        EXPECT_EQ(r.code, 4) << what << "\n" << r.err.toStdString();
        const QJsonArray jobs = readJson(json)["jobs"].toArray();
        ASSERT_EQ(jobs.size(), 3) << what;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(jobs[i]["outcome"].toString(), c.outcomes[i]) << what << " job " << i + 1;
        EXPECT_TRUE(jobs[1]["message"].toString().contains("danificada"))
            << jobs[1]["message"].toString().toStdString();
        // Job 3's output file exists exactly when that job succeeded.
        EXPECT_EQ(QFileInfo::exists(tmp.filePath("tres/PAAAA/OR201501.BAS")), c.outcomes[2] == "success")
            << what;
        EXPECT_TRUE(r.out.contains(QRegularExpression("\\n3\\s+4\\s+057\\s+1\\s+00\\s+" + c.outcomes[2])))
            << r.out.toStdString();
    }

    // With two at a time the job already running when another fails
    // finishes; the one waiting for its database does not start.
    hostdb::StandInOptions o;
    o.path = tmp.filePath("demo.fdb");
    o.demo = true;
    hostdb::createStandIn(o);
    writeFile(plan, QStringLiteral("database;municipality;entity;party;reference;output\n"
                                   "%1;057;1;PR;06;demo\n"
                                   "%2;057;1;PR;00;quebrada\n"
                                   "%1;057;1;PR;07;demo\n")
                        .arg(o.path, broken)
                        .toUtf8());
    const QString json = tmp.filePath("lote2.json");
    const test::SimSaida r = test::rodaSim({"batch", plan, "--jobs", "2", "--json", json});
    EXPECT_EQ(r.code, 4) << r.err.toStdString();
    const QJsonArray jobs = readJson(json)["jobs"].toArray();
    ASSERT_EQ(jobs.size(), 3);
    EXPECT_TRUE(jobs[0]["outcome"] == "success" || jobs[0]["outcome"] == "errors") << r.out.toStdString();
    EXPECT_EQ(jobs[1]["outcome"].toString(), "failed");
    EXPECT_EQ(jobs[2]["outcome"].toString(), "not-started");
    EXPECT_TRUE(r.out.contains("a job failed: the jobs after it were not started")) << r.out.toStdString();
}

// Each row's range 01-06 gives six jobs: jobs 1 to 6 on a.fdb and jobs 7 to 12 on b.fdb. Two slots
// run one job from each file, so the first status line shows jobs 1 and 7, both for month 01.
TEST(Batch, AStopRequestCancelsTheRunningJobsAndStartsNoOther) {
    QTemporaryDir tmp;
    const DataHome data(tmp.filePath("xdg"));
    hostdb::StandInOptions o;
    o.path = tmp.filePath("a.fdb");
    o.demo = true;
    o.scale = 3;
    hostdb::createStandIn(o);
    ASSERT_TRUE(QFile::copy(o.path, tmp.filePath("b.fdb")));
    const QString plan = tmp.filePath("plano.csv");
    writeFile(plan, QStringLiteral("database;municipality;entity;party;reference;output\n"
                                   "a.fdb;057;1;PR;01-06;a\n"
                                   "b.fdb;057;1;PR;01-06;b\n")
                        .toUtf8());
    // The request reaches the jobs inside their runs, or as they start
    // (before a run begins): cancelled either way.
    struct Case {
        int signo;
        int afterMs;
    };
    // The cases are SIGINT and SIGTERM 100 ms into the runs, and SIGINT at once.
    for (const auto [signo, afterMs] : {Case{SIGINT, 100}, Case{SIGTERM, 100}, Case{SIGINT, 0}}) {
        SCOPED_TRACE(QStringLiteral("signal %1 after %2 ms").arg(signo).arg(afterMs).toStdString());
        QDir(tmp.filePath("a")).removeRecursively();
        QDir(tmp.filePath("b")).removeRecursively();
        const QString json = tmp.filePath("lote.json");
        QProcess p;
        p.setReadChannel(QProcess::StandardError);
        p.start(QStringLiteral(VELM_BIN_DIR "/velm-sim"), {"batch", plan, "--jobs", "2", "--json", json});
        ASSERT_TRUE(p.waitForStarted());
        // Both municipalities' first months running.
        QByteArray err;
        // Stderr is read in 50 ms steps until the status line appears or the batch ends.
        while (!err.contains("running: 1 (057/1 01), 7 (057/1 01)") && p.state() == QProcess::Running) {
            p.waitForReadyRead(50);
            err += p.readAllStandardError();
        }
        ASSERT_TRUE(err.contains("running: 1 (057/1 01), 7 (057/1 01)")) << err.toStdString();
        QThread::msleep(afterMs);
        ::kill(pid_t(p.processId()), signo); // the batch alone: it passes the request on
        // The wait is limited to 30 seconds, and a batch still running is killed so the test
        // cannot hang.
        const bool ended = p.waitForFinished(30000);
        if (!ended) p.kill();
        ASSERT_TRUE(ended) << "the batch never ended";
        err += p.readAllStandardError();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        // Exit 3 with outcome "cancelled". Of the 12 jobs, the 2 running are cancelled and the
        // other 10 are never started.
        EXPECT_EQ(p.exitCode(), 3) << err.toStdString();
        const QJsonObject report = readJson(json);
        EXPECT_EQ(report["outcome"].toString(), "cancelled");
        const QJsonArray jobs = report["jobs"].toArray();
        ASSERT_EQ(jobs.size(), 12);
        int cancelled = 0, notStarted = 0;
        for (const QJsonValue& j : jobs) {
            cancelled += j["outcome"] == "cancelled" ? 1 : 0;
            notStarted += j["outcome"] == "not-started" ? 1 : 0;
        }
        EXPECT_EQ(cancelled, 2) << QJsonDocument(report).toJson().toStdString();
        EXPECT_EQ(notStarted, 10);
        // Every job has ended: no process holds a database (the embedded
        // engine opens a file from one process at a time).
        for (const char* file : {"a.fdb", "b.fdb"})
            EXPECT_NO_THROW(db::Connection::open(test::embeddedAdmin(tmp.filePath(file)))) << file;
        // Month 02 of a.fdb would only exist if a job had started after the signal.
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("a/02"))) << "a job started after the stop request";
    }
}

// The README must contain every non-empty line of the demo plan, each indented by four spaces, in
// order and together.
TEST(Batch, TheReadmeShowsTheDemoPlanAsItIs) {
    QFile readme(QStringLiteral(VELM_SOURCE_DIR "/README.md"));
    QFile plan(QStringLiteral(VELM_SOURCE_DIR "/tools/demo-plan.csv"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly) && plan.open(QIODevice::ReadOnly));
    QString shown;
    for (const QString& line : QString::fromUtf8(plan.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        shown += QStringLiteral("    ") + line + QLatin1Char('\n');
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(readme.readAll()).contains(shown)) << shown.toStdString();
}

TEST(Batch, JobsOnAServerRunTogetherJobsOnOneEmbeddedFileOneAfterAnother) {
    const QString server = test::testServer();
    // The server case needs a loopback server; without one, the test is skipped.
    if (server.isEmpty()) GTEST_SKIP() << "no loopback server (./velm test starts one)";
    QTemporaryDir tmp;
    const DataHome data(tmp.filePath("xdg"));
    hostdb::StandInOptions o;
    o.path = tmp.filePath("demo.fdb");
    o.demo = true;
    hostdb::createStandIn(o);
    struct Case {
        QString database;
        bool together;
    };
    // The embedded case first: the server then opens the file alone.
    for (const Case& c : {Case{o.path, false}, Case{server + QLatin1Char(':') + o.path, true}}) {
        const std::string what = c.database.toStdString();
        const QString plan = tmp.filePath("plano.csv");
        // Two months, each limited to two files. The ',' inside the files value lists them, since
        // ';' separates the columns.
        writeFile(plan, QStringLiteral("database;municipality;entity;party;reference;files;output\n"
                                       "%1;057;1;PR;01-02;OR.BAS,RC.CTR;%2\n")
                            .arg(c.database, c.together ? "servidor" : "embutido")
                            .toUtf8());
        const test::SimSaida r = test::rodaSim({"batch", plan, "--jobs", "2"});
        EXPECT_EQ(r.code, 0) << what << "\n" << r.err.toStdString() << r.out.toStdString();
        // The status line with both jobs running together must appear only for the server
        // database. On one embedded file, the two months run one after another.
        EXPECT_EQ(r.err.contains("running: 1 (057/1 01), 2 (057/1 02)"), c.together) << what << "\n"
                                                                                     << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("2 jobs: 2 ok")) << r.out.toStdString();
    }
}
