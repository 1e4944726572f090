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

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace velm::app;

int main(int argc, char** argv) {
    // Before anything starts a thread: SIGINT and SIGTERM close the program.
    InstalaEncerramentoPorSinal();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Calverin"));
    QCoreApplication::setApplicationName(QStringLiteral("velm-tcmce"));
    QCoreApplication::setApplicationVersion(kVersaoPrograma);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTranslator qtPt;
    if (qtPt.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtPt);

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
