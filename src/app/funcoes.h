#pragma once
// General helpers every screen of the module uses: the program folder, the
// modal screens over a dimmed background, the message dialog, the host help
// file, starting other programs and the program's version.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace velm::app {

// Version of the module (major.minor.release.build); the entry sets it as
// the application version.
inline const QString kVersaoPrograma = QStringLiteral("8.0.0.1");
// Application title (taskbar and default message title).
inline const QString kTituloAplicacao = QStringLiteral("TCM-CE [2012]");

// The program folder: the executable's folder unless the entry was told
// otherwise (--program-dir). Without a trailing separator.
QString PastaPrograma();
void DefinePastaPrograma(const QString& pasta);

// The program's version as four numbers joined by dots ("8.0.0.1").
QString VersaoArquivo();

// Starts another program without waiting; the arguments go to it as they are
// (no shell in between). True when it started.
bool ExecutaPrograma(const QString& programa, const QStringList& argumentos = {});

// Opens a topic ("::/TCM_CE_SIM_PG1.htm") of the host help file VELM9.chm of
// the program folder; a missing file is reported to the user. True when the
// viewer was started.
bool AbreAjuda(const QString& topico);
inline const QString kArquivoAjuda = QStringLiteral("VELM9.chm");

// Results of the message dialog, numbered as the host product numbers them.
enum ResultadoModal {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// Modal message dialog. The title follows the kind (warning "Atenção", error
// "Erro", information "Informação", question "Confirmação", else the
// application title) unless one is given; `legendas` relabel the buttons in
// order; `padrao` is the button that gets the focus. Returns the result of
// the pressed button.
int MensagemDlg(const QString& texto, QMessageBox::Icon tipo,
                QMessageBox::StandardButtons botoes = QMessageBox::Ok, const QString& titulo = {},
                const QStringList& legendas = {}, QMessageBox::StandardButton padrao = QMessageBox::NoButton,
                QWidget* parent = nullptr);

// A message with one OK button.
void Mensagem(const QString& texto, const QString& titulo, QMessageBox::Icon tipo, QWidget* parent = nullptr);
// A Yes/No question; true for Yes.
bool Pergunta(const QString& texto, const QString& titulo, QWidget* parent = nullptr);

// Replaces the message dialog (automated runs of the screens): receives what
// would be shown and answers the result the user would have given.
struct MensagemExibida {
    QString texto;
    QString titulo;
    QMessageBox::Icon tipo = QMessageBox::NoIcon;
    QMessageBox::StandardButtons botoes;
};
using InterceptadorMensagens = std::function<int(const MensagemExibida&)>;
void DefineInterceptadorMensagens(InterceptadorMensagens fn);

// Shows a screen modally over a dimmed background window and returns the
// screen's result. Up to five screens can be stacked; with all five levels
// in use nothing is shown and the answer is 0.
int MostraModal(QDialog* tela);
inline constexpr int kNiveisModais = 5;
// Background levels in use right now.
int NiveisModaisEmUso();

} // namespace velm::app
