/*
 * Installs Qt's Brazilian Portuguese translations on the application through a translator that
 * answers nothing for chosen contexts, so Qt falls back to its source texts there.
 */
#include "core/traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velm {

namespace {
// Qt's translations but for some contexts.
class TraducaoParcial : public QTranslator {
  public:
    TraducaoParcial(QObject* parent, QStringList semTraducao)
        : QTranslator(parent), semTraducao_(std::move(semTraducao)) {}
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        // An empty answer counts as no translation, so Qt shows the source text for every listed
        // context.
        if (semTraducao_.contains(QLatin1String(context))) return {};
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }

  private:
    QStringList semTraducao_;
};
} // namespace

QTranslator* instalaTraducoesQt(QCoreApplication& app, QString* pasta, const QStringList& semTraducao) {
    const QString onde = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The folder is reported even when loading then fails.
    if (pasta) *pasta = onde;
    auto* traducao = new TraducaoParcial(&app, semTraducao);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), onde)) {
        // On failure the translator is deleted at once rather than left to its parent, and nothing
        // is installed.
        delete traducao;
        return nullptr;
    }
    QCoreApplication::installTranslator(traducao);
    return traducao;
}

} // namespace velm
