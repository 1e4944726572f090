/*
 * Reads the launch arguments and, before Qt starts, checks whether a display server is present for
 * the platform Qt would use. The program-folder option is taken out wherever it appears, and what
 * is left is read by position.
 */
#include "app/argumentos.h"

namespace velm::app {

ArgumentosModulo LeArgumentos(const QStringList& argumentos) {
    ArgumentosModulo a;
    QStringList posicionais;
    // Index 0 is the program itself.
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& arg = argumentos[i];
        if (arg == QLatin1String("--program-dir")) {
            // A trailing "--program-dir" with no value is ignored; ++i consumes the value so it is
            // not taken as a positional.
            if (i + 1 < argumentos.size()) a.pastaPrograma = argumentos[++i];
            continue;
        }
        if (arg.startsWith(QLatin1String("--program-dir="))) {
            // 14 is the length of "--program-dir=", so "--program-dir=/opt/velm" gives
            // "/opt/velm".
            a.pastaPrograma = arg.mid(14);
            continue;
        }
        posicionais << arg;
    }
    // The comparison is exact: "OK" or " ok" do not start the module.
    a.valido = !posicionais.isEmpty() && posicionais[0] == QLatin1String("ok");
    // Positionals beyond the second are ignored.
    if (posicionais.size() > 1) a.usuario = posicionais[1];
    return a;
}

QString MotivoSemTela(const QProcessEnvironment& ambiente, const QStringList& argumentos) {
    QString plataformas = ambiente.value(QStringLiteral("QT_QPA_PLATFORM"));
    const qsizetype i = argumentos.indexOf(QStringLiteral("-platform"));
    // "-platform NAME" overrides the environment variable.
    if (i >= 0 && i + 1 < argumentos.size()) plataformas = argumentos[i + 1];
    const bool x11 = !ambiente.value(QStringLiteral("DISPLAY")).isEmpty();
    const bool wayland = !ambiente.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    // With no platform named, Qt picks its default, so either display is enough.
    if (plataformas.trimmed().isEmpty()) return x11 || wayland ? QString() : kMsgSemTela;
    // "wayland;xcb": Qt tries each in turn; "xcb:option=..." carries options.
    for (const QString& p : plataformas.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString nome = p.section(QLatin1Char(':'), 0, 0).trimmed();
        if (nome == QLatin1String("xcb")) {
            // A listed platform whose display is absent does not decide; the loop goes on to the
            // next entry, and the first usable one clears the check.
            if (x11) return {};
        } else if (nome.startsWith(QLatin1String("wayland"))) {
            if (wayland) return {};
        } else {
            return {}; // offscreen, vnc, eglfs, linuxfb...: no display server needed
        }
    }
    // Every listed platform needed a display that is missing.
    return kMsgSemTela;
}

} // namespace velm::app
