#include "app/argumentos.h"

namespace velm::app {

ArgumentosModulo LeArgumentos(const QStringList& argumentos) {
    ArgumentosModulo a;
    QStringList posicionais;
    for (qsizetype i = 1; i < argumentos.size(); ++i) {
        const QString& arg = argumentos[i];
        if (arg == QLatin1String("--program-dir")) {
            if (i + 1 < argumentos.size()) a.pastaPrograma = argumentos[++i];
            continue;
        }
        if (arg.startsWith(QLatin1String("--program-dir="))) {
            a.pastaPrograma = arg.mid(14);
            continue;
        }
        posicionais << arg;
    }
    // The comparison is exact: "OK" or " ok" do not start the module.
    a.valido = !posicionais.isEmpty() && posicionais[0] == QLatin1String("ok");
    if (posicionais.size() > 1) a.usuario = posicionais[1];
    return a;
}

} // namespace velm::app
