#include "core/traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velm {

QTranslator* instalaTraducoesQt(QCoreApplication& app, QString* pasta) {
    const QString onde = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (pasta) *pasta = onde;
    auto* traducao = new QTranslator(&app);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), onde)) {
        delete traducao;
        return nullptr;
    }
    QCoreApplication::installTranslator(traducao);
    return traducao;
}

} // namespace velm
