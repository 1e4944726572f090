// velm-tcmce: the TCM-CE SIM module of the VELM accounting product. The
// host's main module starts it with "ok" and the user's name.
#include "app/argumentos.h"
#include "app/basedados.h"
#include "app/dmimg.h"
#include "app/encerramento.h"
#include "app/funcoes.h"
#include "app/impressoessim.h"
#include "app/principaltcmce.h"
#include "core/hostconfig.h"
#include "core/traducoes.h"

#include <QApplication>
#include <QLocale>
#include <QProcessEnvironment>
#include <cstdio>

using namespace velm::app;

int main(int argc, char** argv) {
    // Before anything starts a thread: SIGINT and SIGTERM close the program.
    InstalaEncerramentoPorSinal();

    // Without a display Qt would abort with its own message about platform
    // plugins; say what is missing instead.
    QStringList linha;
    for (int i = 0; i < argc; ++i)
        linha << QString::fromLocal8Bit(argv[i]);
    if (const QString motivo = MotivoSemTela(QProcessEnvironment::systemEnvironment(), linha);
        !motivo.isEmpty()) {
        std::fprintf(stderr, "%s\n", motivo.toLocal8Bit().constData());
        return 1;
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Calverin"));
    QCoreApplication::setApplicationName(QStringLiteral("velm-tcmce"));
    QCoreApplication::setApplicationVersion(kVersaoPrograma);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Standard buttons, print, preview and file dialogs in Portuguese.
    if (QString pasta; !velm::instalaTraducoesQt(app, &pasta))
        qWarning("velm-tcmce: traduções do Qt (qtbase_pt_BR.qm) não encontradas em %s", qPrintable(pasta));

    const ArgumentosModulo argumentos = LeArgumentos(QCoreApplication::arguments());
    if (!argumentos.pastaPrograma.isEmpty()) DefinePastaPrograma(argumentos.pastaPrograma);

    InstalaImpressoes();

    // Start order: data module, image module, main window.
    Tdm dm(velm::HostConfig::fromEnvironment(PastaPrograma()));
    TDMImg img;
    TFrmPrincipalTCMCE principal(dm, argumentos);
    QObject::connect(
        &principal, &TFrmPrincipalTCMCE::programaEncerrado, &app,
        [](int codigo) { QCoreApplication::exit(codigo); }, Qt::QueuedConnection);
    principal.show();
    return app.exec();
}
