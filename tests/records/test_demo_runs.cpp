// Whole runs over the demo municipality: every statement of every writer runs
// against the stand-in schema, and the demo data is clean.
#include "support/printers.h"
#include "support/recordinghost.h"
#include "support/tempdb.h"

#include "core/recordgroups.h"

#include "engine/archive.h"
#include "engine/simrun.h"
#include "hostdb/demo_folha.h"
#include "hostdb/standin.h"
#include "records/records.h"
#include "registers/folha.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::engine;

// Groups whose every file the monthly demo writes with rows (but the works'
// status, which no exercise but 2025 asks for and nothing the module keeps says).
const QStringList kDemoGroups = {QStringLiteral("DCR"), QStringLiteral("LCO"), QStringLiteral("CRD"),
                                 QStringLiteral("OUT"), QStringLiteral("OSE"), QStringLiteral("CPF")};
const QStringList kNoDemoRows = {QStringLiteral("903")};

// The payroll files of a month made from the demo's payroll liquidations
// of the entities (those of the consolidated Prefeitura when none), imported
// as the payroll import does: each party imports its own before its run.
void importaFolhaDemo(db::Connection& conn, const QString& pasta, int mes, QList<qint64> entidades) {
    std::vector<hostdb::demo::ArquivoFolhaDemo> arquivos;
    {
        db::Transaction tx = conn.begin();
        if (entidades.isEmpty()) entidades = hostdb::demo::entidadesFolhaDemo(tx);
        arquivos = hostdb::demo::arquivosFolhaDemo(tx, 2015, mes, entidades);
        tx.commit();
    }
    QString erro;
    ASSERT_TRUE(hostdb::demo::gravaArquivosFolhaDemo(arquivos, pasta, &erro)) << erro.toStdString();
    const registers::LeituraFolha l = registers::leArquivosFolha(pasta, 2015, mes);
    ASSERT_FALSE(l.erro) << l.erro->mensagem().toStdString();
    const registers::ImportacaoFolha r = registers::importaFolha(conn, l, false);
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
}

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
        if (c.referencia > 0) {
            p.grupos.insert(QStringLiteral("CPF"));
            ASSERT_NO_FATAL_FAILURE(importaFolhaDemo(
                *conn, dir.filePath(QStringLiteral("folha%1-%2").arg(c.referencia).arg(c.responsavel)),
                c.referencia, c.consolidar ? QList<qint64>{} : QList<qint64>{c.empresa.toLongLong()}));
        }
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
        if (c.referencia == 3 && c.responsavel == 0 && c.consolidar) {
            // The monthly demo: every file of the record groups written so far
            // has lines, and one or two statements however many.
            for (const sim::RecordGroup& g : sim::recordGroups()) {
                if (!kDemoGroups.contains(g.extensao)) continue;
                for (const QString& code : g.codigosMes) {
                    if (kNoDemoRows.contains(code)) continue;
                    const auto row = std::find_if(run.statusRows().begin(), run.statusRows().end(),
                                                  [&](const StatusRow& s) { return s.code == code; });
                    ASSERT_NE(row, run.statusRows().end()) << code.toStdString();
                    EXPECT_EQ(row->estado, FileState::Sucesso) << code.toStdString();
                    EXPECT_GT(row->lineCount, 0) << code.toStdString();
                    for (const FileStats& f : r.files) {
                        if (f.code == code) {
                            EXPECT_LE(f.statements, 2) << code.toStdString();
                        }
                    }
                }
            }
        }
    }
}
