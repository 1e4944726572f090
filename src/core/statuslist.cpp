/*
 * Builds the text of a file's status row: the legend caption of each state, the size in Kb, and
 * the line count of a finished file read in 64 KB blocks.
 */
#include "core/statuslist.h"

#include "core/decimal.h"
#include "core/encoders.h"

#include <QFile>

namespace velm {

QString statusCaption(FileState estado) {
    switch (estado) {
    case FileState::ComErros:
        return QStringLiteral("Dados incorretos");
    case FileState::Sucesso:
        return QStringLiteral("Com Sucesso");
    case FileState::Preenchendo:
        return QStringLiteral("Sendo Preenchido");
    case FileState::SemInformacao:
        return QStringLiteral("Nenhuma Informação");
    case FileState::NaoGerado:
        return QStringLiteral("Advertência ou Não Gerado por este Módulo");
    }
    // A value outside the five states gets an empty caption.
    return {};
}

QString formatKb(qint64 bytes) {
    // "#,0.00" in the pt-BR number format, whatever the machine's locale.
    const Decimal kb = (Decimal(bytes, 0) * Decimal(9765625, 10)).rounded(2); // bytes / 1024 exactly
    // Example: 2048 bytes times 0.0009765625 gives 2.00, written "2,00 Kb"; the mask's result is
    // trimmed before the unit is added.
    return sim::FormataMascara(QStringLiteral("###.###.###.##0,00"), kb).trimmed() + QStringLiteral(" Kb");
}

int countLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    int n = 0;
    // Starting at '\n' makes an empty file count 0 lines; later it holds the last byte read, so an
    // unfinished last line adds one.
    char last = '\n';
    char buf[65536];
    qint64 got;
    while ((got = f.read(buf, sizeof buf)) > 0) {
        for (qint64 i = 0; i < got; ++i)
            if (buf[i] == '\n') ++n;
        last = buf[got - 1];
    }
    if (last != '\n') ++n;
    return n;
}

} // namespace velm
