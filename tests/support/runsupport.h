#pragma once
// Helpers shared by the tests that run generations: readable log rows in
// failure output, the lines of a SIM file, and the parameters of a run.
#include "support/fixture.h"

#include "core/cp1252.h"
#include "core/errorlog.h"
#include "engine/runparams.h"

#include <QDir>
#include <QFile>
#include <ostream>

namespace velm {
inline void PrintTo(const LogRow& r, std::ostream* os) {
    *os << "{" << r.seq << ", " << r.status.toStdString() << ", " << r.tipo.toStdString() << ", "
        << r.id.toStdString() << ", " << r.erro.toStdString() << ", " << r.corrigir.toStdString() << ", "
        << r.solucao.toStdString() << ", " << r.linha.toStdString() << "}";
}
} // namespace velm

namespace velm::test {

// The lines of a SIM file (CR LF ends), or {"<no file>"} when it cannot be read.
inline QStringList readLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<no file>")};
    QStringList lines = cp1252::decode(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

inline QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// A consolidated Prefeitura run of municipality 057 and entity 1 into the
// fixture's output folder, for the reference (0 budget, 1..12 a month) and
// the ticked groups, with a fixed batch number and date.
inline engine::RunParams runParams(const Fixture& fx, int referencia, const QSet<QString>& grupos,
                                   int lote = 7, QDate hoje = QDate(2015, 4, 10)) {
    engine::RunParams p;
    p.diretorio = fx.out();
    QDir().mkpath(fx.out());
    p.municipio = QStringLiteral("057");
    p.empresa = QStringLiteral("1");
    p.referencia = referencia;
    p.tipoEnvio = 0;
    p.responsavel = 0;
    p.consolidar = true;
    p.grupos = grupos;
    p.programDir = fx.dir.filePath(QStringLiteral("prog"));
    QDir().mkpath(p.programDir);
    p.lote = lote;
    p.hoje = hoje;
    return p;
}

} // namespace velm::test
