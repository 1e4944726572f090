// Whole runs over the demo municipality: every statement of every writer runs
// against the stand-in schema, and the demo data is clean.
#include "support/printers.h"
#include "support/recordinghost.h"
#include "support/tempdb.h"

#include "core/recordgroups.h"

#include "engine/archive.h"
#include "engine/simrun.h"
#include "hostdb/standin.h"
#include "records/records.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::engine;

TEST(DemoRuns, EveryReferenceAndPartyRunsCleanly) {
    QTemporaryDir dir;
    hostdb::StandInOptions o;
    o.path = dir.filePath("VELM2015.FDB");
    o.demo = true;
    hostdb::createStandIn(o);
    auto conn = db::Connection::open(test::embeddedAdmin(o.path));

    struct Case {
        int referencia;
        int responsavel;
        QString empresa;
        bool consolidar;
    };
    const std::vector<Case> cases = {{0, 0, "1", true},  {1, 0, "1", true},  {3, 0, "1", true},
                                     {12, 0, "1", true}, {3, 1, "2", false}, {3, 2, "3", false}};
    for (const Case& c : cases) {
        RunParams p;
        p.diretorio = dir.filePath(QStringLiteral("out%1-%2/").arg(c.referencia).arg(c.responsavel));
        QDir().mkpath(p.diretorio);
        p.municipio = "057";
        p.empresa = c.empresa;
        p.referencia = c.referencia;
        p.responsavel = c.responsavel;
        p.consolidar = c.consolidar;
        p.programDir = dir.filePath("prog");
        QDir().mkpath(p.programDir);
        for (const QString& g : sim::groupExtensionsOnScreen())
            if ((c.referencia == 0) == (g == "ORC" || g == "BAS" || g == "CPF")) p.grupos.insert(g);
        test::RecordingHost host;
        SimRun run(*conn, host, p, records::allWriters());
        const RunResult r = run.run();
        const std::string name =
            QStringLiteral("reference %1 party %2").arg(c.referencia).arg(c.responsavel).toStdString();
        EXPECT_TRUE(r.outcome == Outcome::Success) << name << ": " << r.message.toStdString();
        for (const LogRow& l : run.log().rows())
            ADD_FAILURE() << name << ": " << l.tipo.toStdString() << " " << l.id.toStdString() << " "
                          << l.erro.toStdString();
        int withRows = 0;
        for (const StatusRow& s : run.statusRows())
            withRows += s.estado == FileState::Sucesso;
        EXPECT_GT(withRows, 0) << name;
        // The consolidated monthly run writes every procurement file with rows.
        if (c.referencia == 3 && c.consolidar) {
            int lco = 0;
            for (const StatusRow& s : run.statusRows()) {
                if (!s.arquivo.endsWith(QLatin1String(".LCO"))) continue;
                ++lco;
                EXPECT_TRUE(s.estado == FileState::Sucesso && s.lineCount > 0) << s.arquivo.toStdString();
            }
            EXPECT_EQ(lco, 9);
        }
    }
}
