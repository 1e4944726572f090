// Regression runs kept as files. Each folder of tests/golden/cases holds one
// case: run.ini (the run's options), fixture.sql (the data, after the shared
// scripts of tests/golden/common it names) and expected/ (the SIM files the
// run writes, byte for byte, with log.txt for its log rows, status.txt for
// its outcome and status rows and oficio.txt for its cover-letter rows). One
// test per case folder.
//
// run.ini keys: reference (00..12), party (PR, CA, UG; PR), entity (1),
// municipality (057), type (X), consolidate (yes), groups (what the
// reference ticks), files (every file), fixtures (shared scripts), date
// (2015-04-10), batch (7). Lines starting with "#" are comments.
//
// VELM_GOLDEN_UPDATE=1 writes what the runs give into expected/ instead of
// comparing (to make a new case: check what it wrote before keeping it).
#include "support/fixture.h"
#include "support/printers.h"
#include "support/recordinghost.h"
#include "support/runsupport.h"

#include "core/catalogue.h"
#include "core/recordgroups.h"
#include "engine/simrun.h"
#include "records/records.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using namespace velm;
using namespace velm::engine;

namespace {

// VELM_SOURCE_DIR is fixed at build time, so the cases are read from the source tree, and update
// mode writes back into it.
const QString kRoot = QStringLiteral(VELM_SOURCE_DIR "/tests/golden/");

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders and truncates the file. It returns true only when every byte was
// written.
bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Keys are trimmed and lowercased, and values are trimmed; trimming also drops a '\r' from CRLF
// files. Lines without '=' or starting with it are ignored, and a repeated key keeps its last
// value.
QMap<QString, QString> readOptions(const QString& path) {
    QMap<QString, QString> out;
    for (const QString& raw : QString::fromUtf8(readBytes(path)).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) out.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    return out;
}

// A missing or empty script is a fatal failure here, and the caller stops the test through
// ASSERT_NO_FATAL_FAILURE. All statements run in one transaction committed at the end.
void runScript(test::Fixture& fx, const QString& path) {
    const QString text = QString::fromUtf8(readBytes(path));
    ASSERT_FALSE(text.isEmpty()) << "no script " << path.toStdString();
    db::Transaction tx = fx.conn->begin();
    for (const QString& stmt : db::splitSqlScript(text))
        tx.execute(stmt);
    tx.commit();
}

// Returns the first item with the prefix, or -1. An unknown party thus gives -1, which the run
// refuses like an unchosen responsible party.
int indexWithPrefix(const QStringList& items, const QString& prefix) {
    for (int i = 0; i < items.size(); ++i)
        if (items[i].startsWith(prefix)) return i;
    return -1;
}

// Reference "00" is the budget reference and chooses the default groups. Without a groups key, the
// groups come from what that reference ticks.
RunParams paramsFor(const test::Fixture& fx, const QMap<QString, QString>& o) {
    const QString ref = o.value(QStringLiteral("reference"));
    const bool budget = ref == QLatin1String("00");
    RunParams p = test::runParams(
        fx, ref.toInt(), {}, o.value(QStringLiteral("batch"), QStringLiteral("7")).toInt(),
        QDate::fromString(o.value(QStringLiteral("date"), QStringLiteral("2015-04-10")), Qt::ISODate));
    p.responsavel =
        indexWithPrefix(responsavelItems(), o.value(QStringLiteral("party"), QStringLiteral("PR")));
    p.tipoEnvio = indexWithPrefix(tipoEnvioItems(), o.value(QStringLiteral("type"), QStringLiteral("X")));
    p.empresa = o.value(QStringLiteral("entity"), QStringLiteral("1"));
    p.municipio = o.value(QStringLiteral("municipality"), QStringLiteral("057"));
    p.consolidar = o.value(QStringLiteral("consolidate"), QStringLiteral("yes")) == QLatin1String("yes");
    const QStringList groups =
        o.contains(QStringLiteral("groups"))
            ? o.value(QStringLiteral("groups")).split(QLatin1Char(','), Qt::SkipEmptyParts)
            : sim::groupsTickedBy(budget);
    for (const QString& g : groups)
        p.grupos.insert(g.trimmed());
    // The files key unticks every catalogue row whose file name is not listed; codes are matched
    // through the catalogue's arquivo column.
    if (o.contains(QStringLiteral("files"))) {
        QSet<QString> wanted;
        for (const QString& f : o.value(QStringLiteral("files")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            wanted.insert(f.trimmed());
        for (const sim::CatalogueRow& row : sim::catalogueRows())
            if (!wanted.contains(row.arquivo)) p.desmarcados.insert(row.codigo);
    }
    return p;
}

// The names written into status.txt. Any other value gives an empty name.
QString outcomeName(Outcome o) {
    switch (o) {
    case Outcome::Success:
        return QStringLiteral("Success");
    case Outcome::NothingToExport:
        return QStringLiteral("NothingToExport");
    case Outcome::Errors:
        return QStringLiteral("Errors");
    case Outcome::Refused:
        return QStringLiteral("Refused");
    case Outcome::Cancelled:
        return QStringLiteral("Cancelled");
    case Outcome::Failed:
        return QStringLiteral("Failed");
    }
    return {};
}

// One tab-separated line per log row, in the run's order, encoded as UTF-8.
QByteArray logText(const std::vector<LogRow>& rows) {
    QString out;
    for (const LogRow& r : rows)
        out +=
            QStringList{
                QString::number(r.seq), r.status, r.tipo, r.id, r.erro, r.corrigir, r.solucao, r.linha}
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n');
    return out.toUtf8();
}

// The cover-letter rows: code, order, file, lines, amount, remark.
QByteArray oficioText(const std::vector<OficioRow>& rows) {
    QString out;
    for (const OficioRow& o : rows)
        out +=
            QStringList{
                o.codigo, QString::number(o.ordem), o.arquivo, QString::number(o.linhas), o.valor.toString(2),
                o.obs}
                .join(QLatin1Char('\t')) +
            QLatin1Char('\n');
    return out.toUtf8();
}

// The first line is the outcome. Each status row then gives file, state as its integer value and
// lines, so renumbering FileState changes every expected status.txt.
QByteArray statusText(const RunResult& r, const std::vector<StatusRow>& rows) {
    QString out = QStringLiteral("outcome\t") + outcomeName(r.outcome) + QLatin1Char('\n');
    for (const StatusRow& s : rows)
        out += s.arquivo + QLatin1Char('\t') + QString::number(int(s.estado)) + QLatin1Char('\t') + s.linhas +
               QLatin1Char('\n');
    return out.toUtf8();
}

// Line by line, the first lines that differ, for a readable failure.
std::string difference(const QByteArray& want, const QByteArray& got) {
    const QList<QByteArray> a = want.split('\n'), b = got.split('\n');
    std::string out;
    int shown = 0;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()) && shown < 5; ++i) {
        const QByteArray x = a.value(i), y = b.value(i);
        if (x == y) continue;
        out += "  line " + std::to_string(i + 1) + "\n    want: " + x.toStdString() +
               "\n    got:  " + y.toStdString() + "\n";
        ++shown;
    }
    return out;
}

// Only subfolders of cases that hold a run.ini become tests, sorted by name.
QStringList caseNames() {
    QStringList out;
    for (const QFileInfo& fi :
         QDir(kRoot + QStringLiteral("cases")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFile::exists(fi.filePath() + QStringLiteral("/run.ini"))) out << fi.fileName();
    return out;
}

class Golden : public testing::TestWithParam<QString> {};

TEST_P(Golden, Case) {
    const QString dir = kRoot + QStringLiteral("cases/") + GetParam() + QLatin1Char('/');
    const QString expected = dir + QStringLiteral("expected/");
    const QMap<QString, QString> options = readOptions(dir + QStringLiteral("run.ini"));
    ASSERT_TRUE(options.contains(QStringLiteral("reference"))) << "run.ini needs reference";

    test::Fixture fx;
    // Shared scripts run in the order listed; the case's own fixture.sql, if present, runs after
    // them.
    for (const QString& common :
         options.value(QStringLiteral("fixtures")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        ASSERT_NO_FATAL_FAILURE(runScript(fx, kRoot + QStringLiteral("common/") + common.trimmed()));
    }
    if (QFile::exists(dir + QStringLiteral("fixture.sql"))) {
        ASSERT_NO_FATAL_FAILURE(runScript(fx, dir + QStringLiteral("fixture.sql")));
    }

    test::RecordingHost host;
    SimRun run(*fx.conn, host, paramsFor(fx, options), records::allWriters());
    const RunResult result = run.run();

    // What the run gives: its SIM files, log rows and status rows.
    QMap<QString, QByteArray> got;
    const QString pasta = fx.out() + QStringLiteral("PAAAA/");
    // Only the files directly in PAAAA are collected; subfolders are not.
    for (const QString& name : QDir(pasta).entryList(QDir::Files, QDir::Name))
        got.insert(name, readBytes(pasta + name));
    // The three text results go into the same map as the SIM files, so their names must not match
    // a SIM file name.
    got.insert(QStringLiteral("log.txt"), logText(run.log().rows()));
    got.insert(QStringLiteral("status.txt"), statusText(result, run.statusRows()));
    got.insert(QStringLiteral("oficio.txt"), oficioText(run.cover().oficio));

    // Update mode clears expected/, writes what this run gave and skips the comparison.
    if (qEnvironmentVariableIntValue("VELM_GOLDEN_UPDATE") == 1) {
        QDir(expected).removeRecursively();
        for (auto it = got.cbegin(); it != got.cend(); ++it)
            ASSERT_TRUE(writeBytes(expected + it.key(), it.value()));
        GTEST_SKIP() << "expected files written to " << expected.toStdString();
    }

    const QStringList want = QDir(expected).entryList(QDir::Files, QDir::Name);
    // Both lists are sorted by name, so this check catches both missing and unexpected files.
    EXPECT_EQ(QStringList(got.keys()), want) << "the files of the run";
    for (const QString& name : want) {
        const QByteArray w = readBytes(expected + name);
        const QByteArray g = got.value(name);
        // A plain boolean check, so a failure prints the readable line difference rather than raw
        // bytes.
        EXPECT_TRUE(w == g) << name.toStdString() << " differs:\n" << difference(w, g);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, testing::ValuesIn(caseNames()),
                         [](const testing::TestParamInfo<QString>& info) {
                             QString n = info.param;
                             // Google Test parameter names allow only letters, digits and
                             // underscores, so hyphens in folder names become underscores.
                             n.replace(QLatin1Char('-'), QLatin1Char('_'));
                             return n.toStdString();
                         });

} // namespace
