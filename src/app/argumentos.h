#pragma once
// The launch contract with the host's main module: the module is started with
// the fixed first argument "ok" and the logged-in user's name. The option
// --program-dir DIR (anywhere on the line) names the program folder when it
// is not the executable's own folder.
#include <QString>
#include <QStringList>

namespace velm::app {

struct ArgumentosModulo {
    bool valido = false;  // argument 1 is exactly "ok"
    QString usuario;      // argument 2 (shown only)
    QString pastaPrograma; // --program-dir, or empty for the executable's folder
};

// `argumentos` as QCoreApplication::arguments() gives them (program first).
ArgumentosModulo LeArgumentos(const QStringList& argumentos);

inline const QString kMsgSoModuloPrincipal =
    QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !");

} // namespace velm::app
