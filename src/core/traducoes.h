#pragma once
// Qt's own texts (standard buttons, print, preview, file and folder dialogs,
// command-line parser messages) in Brazilian Portuguese, whatever the
// language of the machine.
#include <QString>
#include <QStringList>

class QCoreApplication;
class QTranslator;

namespace velm {

// Installs Qt's pt_BR translations (qtbase_pt_BR.qm, from the translations
// folder of the Qt installation) on the application and returns the
// translator (owned by the application). Null, with the folder searched in
// *pasta, when the file is missing (Debian package qt6-translations-l10n).
// Texts of the contexts in `semTraducao` stay as Qt writes them (the command
// line keeps its option parser's texts in English, like its help).
QTranslator* instalaTraducoesQt(QCoreApplication& app, QString* pasta = nullptr,
                                const QStringList& semTraducao = {});

} // namespace velm
