// The demo municipality's pension regime: the monthly demo run writes every
// pension-regime file of the catalogue with rows and no report, one
// statement each; 973 and 974 wait for the exercise 2025. The same year and
// scale give the same files; a larger scale more investments.
#include "support/printers.h"
#include "support/recordinghost.h"
#include "support/runsupport.h"
#include "support/tempdb.h"

#include "core/recordgroups.h"
#include "engine/simrun.h"
#include "hostdb/standin.h"
#include "records/records.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::engine;

namespace {

// Rodada holds what one run leaves behind: the run's result, its status and log rows, and the
// bytes of each file read from the output folder, keyed by file name. Two runs can therefore be
// compared file by file and byte by byte.
struct Rodada {
    RunResult result;
    std::vector<StatusRow> status;
    std::vector<LogRow> log;
    QMap<QString, QByteArray> arquivos;
};

Rodada rodaDemo(const QTemporaryDir& dir, const QString& nome, int scale, int referencia) {
    hostdb::StandInOptions o;
    o.path = dir.filePath(nome + QStringLiteral(".FDB"));
    o.demo = true;
    o.scale = scale;
    hostdb::createStandIn(o);
    auto conn = db::Connection::open(test::embeddedAdmin(o.path));
    RunParams p;
    // The trailing slash matters because the folder read back later is formed by appending
    // "PAAAA/" to this path.
    p.diretorio = dir.filePath(nome) + QLatin1Char('/');
    QDir().mkpath(p.diretorio);
    p.municipio = QStringLiteral("057");
    p.empresa = QStringLiteral("1");
    p.referencia = referencia;
    p.responsavel = 0;
    p.consolidar = true;
    p.programDir = dir.filePath(QStringLiteral("prog"));
    QDir().mkpath(p.programDir);
    p.grupos = {QStringLiteral("RPP")};
    test::RecordingHost host;
    SimRun run(*conn, host, p, records::allWriters());
    Rodada r;
    r.result = run.run();
    // Status and log rows are read after run() returns, once every writer of the group has
    // finished.
    r.status = run.statusRows();
    r.log = run.log().rows();
    const QString pasta = p.diretorio + QStringLiteral("PAAAA/");
    for (const QString& f : QDir(pasta).entryList(QDir::Files)) {
        QFile arq(pasta + f);
        // A file that fails to open is left out of the map rather than stored empty.
        if (arq.open(QIODevice::ReadOnly)) r.arquivos.insert(f, arq.readAll());
    }
    return r;
}

} // namespace

// Reference 3 at scale 1. Every log row is turned into a test failure, so a clean run must leave
// the log empty.
TEST(DemoRpp, MarcoEscreveCadaArquivoDoRegimeComLinhas) {
    QTemporaryDir dir;
    const Rodada r = rodaDemo(dir, QStringLiteral("A"), 1, 3);
    EXPECT_TRUE(r.result.outcome == Outcome::Success) << r.result.message.toStdString();
    for (const LogRow& l : r.log)
        ADD_FAILURE() << l.tipo.toStdString() << " " << l.id.toStdString() << " " << l.erro.toStdString();
    const sim::RecordGroup* rpp = sim::findRecordGroup(QStringLiteral("RPP"));
    ASSERT_NE(rpp, nullptr);
    // Each monthly code of the RPP group needs a status row. Codes 973 and 974 must have no
    // information. Every other code must succeed with lines, and with exactly one statement for
    // each FileStats entry of that code. If a code has no FileStats entry, the statement check is
    // skipped.
    for (const QString& code : rpp->codigosMes) {
        const auto s = std::find_if(r.status.begin(), r.status.end(),
                                    [&](const StatusRow& x) { return x.code == code; });
        ASSERT_NE(s, r.status.end()) << code.toStdString();
        if (code == QLatin1String("973") || code == QLatin1String("974")) {
            // No register: only the exercise 2025 writes these.
            EXPECT_EQ(s->estado, FileState::SemInformacao) << code.toStdString();
            continue;
        }
        EXPECT_EQ(s->estado, FileState::Sucesso) << code.toStdString();
        EXPECT_GT(s->lineCount, 0) << code.toStdString();
        for (const FileStats& f : r.result.files)
            if (f.code == code) {
                EXPECT_EQ(f.statements, 1) << code.toStdString();
            }
    }
}

// Runs A and B share scale and reference but use separate databases and folders, so equal maps
// show that generation and writing give identical bytes. Run C at scale 3 must give more lines in
// IN201503.RPP than A.
TEST(DemoRpp, MesmoAnoEEscalaDaoOsMesmosArquivosEAEscalaAumentaOsInvestimentos) {
    QTemporaryDir dir;
    const Rodada a = rodaDemo(dir, QStringLiteral("A"), 1, 3);
    const Rodada b = rodaDemo(dir, QStringLiteral("B"), 1, 3);
    EXPECT_EQ(a.arquivos, b.arquivos);
    const Rodada c = rodaDemo(dir, QStringLiteral("C"), 3, 3);
    const auto linhas = [](const Rodada& r) {
        // value() returns an empty array for a missing file, so a missing file counts as zero
        // lines, and linhas(c) > linhas(a) then fails.
        return r.arquivos.value(QStringLiteral("IN201503.RPP")).count('\n');
    };
    EXPECT_GT(linhas(c), linhas(a));
    // Only the scale-3 run's log is checked here; A's log is checked by the test above.
    EXPECT_TRUE(c.log.empty());
}
