#pragma once
// The launch contract with the host's main module: the module is started with
// the fixed first argument "ok" and the logged-in user's name. The option
// --program-dir DIR (anywhere on the line) names the program folder when it
// is not the executable's own folder.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velm::app {

struct ArgumentosModulo {
    bool valido = false;   // argument 1 is exactly "ok"
    QString usuario;       // argument 2 (shown only)
    QString pastaPrograma; // --program-dir, or empty for the executable's folder
};

// `argumentos` as QCoreApplication::arguments() gives them (program first).
ArgumentosModulo LeArgumentos(const QStringList& argumentos);

// The message when there is no display.
inline const QString kMsgSemTela = QStringLiteral(
    "velm-tcmce: o módulo precisa de uma tela gráfica (display), e nenhuma foi encontrada "
    "(DISPLAY e WAYLAND_DISPLAY vazios). Abra-o numa sessão gráfica; para gerar os arquivos sem tela use "
    "velm-sim.");

// Before the application object exists: why the module cannot open a window
// in this environment (no X11 or Wayland display for the platform Qt would
// pick), or an empty text when it can. Without this check Qt aborts with its
// own message about platform plugins.
// A platform given on the command line ("-platform NAME") counts as given in
// QT_QPA_PLATFORM.
QString MotivoSemTela(const QProcessEnvironment& ambiente, const QStringList& argumentos = {});

inline const QString kMsgSoModuloPrincipal =
    QStringLiteral("Este programa só pode ser executado pelo Módulo Principal !");

} // namespace velm::app
