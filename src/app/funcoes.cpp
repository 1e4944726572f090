/*
 * Provides the module's shared helpers: the program folder, the version, starting programs,
 * opening the help file, message dialogs and modal screens stacked over a dimmed background. Every
 * message goes through MensagemDlg, which either hands it to an installed interceptor or builds a
 * QMessageBox, relabels its buttons and turns the pressed button into the host's result number.
 * MostraModal takes the lowest free slot of a file-level array of kNiveisModais flags and runs a
 * FundoModal background. A timer on that background runs the screen's own exec, then ends the
 * background and frees the slot. The folder override and the interceptor are file-level state, set
 * through DefinePastaPrograma and DefineInterceptadorMensagens and read by every later call.
 */
#include "app/funcoes.h"

#include "core/ini.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <array>

namespace velm::app {

namespace {

// Empty means no override, so PastaPrograma falls back to the executable's folder.
QString g_pastaPrograma;
InterceptadorMensagens g_interceptador;
// One flag per modal level, true while a background of that level is up; NiveisModaisEmUso counts
// the true ones.
std::array<bool, kNiveisModais> g_niveis{};

// Background of one modal level: a borderless dark grey window over the
// desktop work area, 200 of 255 opaque. It is closed only by MostraModal.
class FundoModal : public QDialog {
  public:
    // nivel only names the window; MostraModal passes slot + 1, so the names run from FundoModal1
    // to FundoModal5.
    explicit FundoModal(int nivel) {
        setObjectName(QStringLiteral("FundoModal%1").arg(nivel));
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setModal(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(83, 83, 83));
        setPalette(pal);
        setAutoFillBackground(true);
        setWindowOpacity(200.0 / 255.0);
        QRect area;
        if (QScreen* tela = QGuiApplication::primaryScreen()) {
            area = tela->availableGeometry();
            // The work area leaves out the taskbar; when it is empty the whole screen is used, and
            // with no screen the default geometry stays.
            if (area.isEmpty()) area = tela->geometry();
        }
        if (!area.isEmpty()) setGeometry(area);
    }
    // Until this is called, Esc and the window's close button cannot end the background while the
    // screen above it runs.
    void libera() { podeFechar_ = true; }

  protected:
    // Esc on a QDialog ends up in reject, so ignoring it here keeps the background up.
    void reject() override {
        if (podeFechar_) QDialog::reject();
    }
    void closeEvent(QCloseEvent* e) override {
        if (!podeFechar_)
            e->ignore();
        else
            QDialog::closeEvent(e);
    }

  private:
    bool podeFechar_ = false;
};

// Any button not listed, NoButton included, gives mrCancel.
int resultadoDoBotao(QMessageBox::StandardButton b) {
    switch (b) {
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Cancel:
        return mrCancel;
    case QMessageBox::Abort:
        return mrAbort;
    case QMessageBox::Retry:
        return mrRetry;
    case QMessageBox::Ignore:
        return mrIgnore;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    default:
        return mrCancel;
    }
}

} // namespace

QString PastaPrograma() {
    // Checked on each call, so DefinePastaPrograma with empty text brings back the executable's
    // folder.
    if (g_pastaPrograma.isEmpty()) return QCoreApplication::applicationDirPath();
    return g_pastaPrograma;
}

void DefinePastaPrograma(const QString& pasta) {
    // A relative path is resolved against the working directory at the time of the call, and
    // cleanPath drops a trailing separator and ".." parts: "dados/../velm/" becomes "<cwd>/velm".
    g_pastaPrograma = pasta.isEmpty() ? QString() : QDir::cleanPath(QDir(pasta).absolutePath());
}

QString VersaoArquivo() {
    const QString v = QCoreApplication::applicationVersion();
    // kVersaoPrograma is used when no application version was set.
    return v.isEmpty() ? kVersaoPrograma : v;
}

bool ExecutaPrograma(const QString& programa, const QStringList& argumentos) {
    // A blank or whitespace-only program name is refused before QProcess is asked.
    if (programa.trimmed().isEmpty()) return false;
    return QProcess::startDetached(programa, argumentos);
}

bool AbreAjuda(const QString& topico) {
    const QString arquivo = findFileNoCase(PastaPrograma(), kArquivoAjuda);
    // Without the file, the user is warned and no viewer is started.
    if (!QFileInfo(arquivo).isFile()) {
        Mensagem(QStringLiteral("O Arquivo de Ajuda do VELM 8.0 (VELM9.chm), \n"
                                "Não foi Encontrado, Faça uma Atualização do Item "
                                "\"Arquivo de Ajuda do VELM 8.0\"."),
                 QStringLiteral("Arquivo de Ajuda"), QMessageBox::Warning);
        return false;
    }
#ifdef Q_OS_WIN
    // HTML Help takes the file and the topic as one argument: file::/topic.
    return ExecutaPrograma(QStringLiteral("hh.exe"), {QDir::toNativeSeparators(arquivo) + topico});
#else
    // Elsewhere the desktop's viewer for .chm files opens the file itself.
    Q_UNUSED(topico);
    // The topic is dropped here; true only means the desktop accepted the URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
#endif
}

void DefineInterceptadorMensagens(InterceptadorMensagens fn) {
    g_interceptador = std::move(fn);
}

int MensagemDlg(const QString& texto, QMessageBox::Icon tipo, QMessageBox::StandardButtons botoes,
                const QString& titulo, const QStringList& legendas, QMessageBox::StandardButton padrao,
                QWidget* parent) {
    // A blank title follows the icon: Critical gives "Erro", and NoIcon gives kTituloAplicacao.
    QString t = titulo;
    if (t.isEmpty()) {
        switch (tipo) {
        case QMessageBox::Warning:
            t = QStringLiteral("Atenção");
            break;
        case QMessageBox::Critical:
            t = QStringLiteral("Erro");
            break;
        case QMessageBox::Information:
            t = QStringLiteral("Informação");
            break;
        case QMessageBox::Question:
            t = QStringLiteral("Confirmação");
            break;
        default:
            t = kTituloAplicacao;
        }
    }
    // With an interceptor installed there is no dialog, beep or relabelling, and its answer is
    // returned unchanged for the caller to compare with ResultadoModal values.
    if (g_interceptador) return g_interceptador(MensagemExibida{texto, t, tipo, botoes});

    QMessageBox box(tipo, t, texto, botoes, parent ? parent : QApplication::activeWindow());
    // Buttons are relabelled in the host's order of button kinds.
    static const QMessageBox::StandardButton ordem[] = {
        QMessageBox::Yes,   QMessageBox::No,    QMessageBox::Ok,    QMessageBox::Cancel,
        QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    // i counts only the buttons present, in the order of ordem, not the caller's order: with
    // Yes|No and {"&Sim","&Não"}, Yes gets "&Sim"; with Ok|Cancel and one caption, Cancel keeps
    // its own label.
    qsizetype i = 0;
    for (QMessageBox::StandardButton b : ordem) {
        if (!(botoes & b) || i >= legendas.size()) continue;
        if (QAbstractButton* btn = box.button(b)) btn->setText(legendas[i]);
        ++i;
    }
    // A default button that is not among the buttons shown is ignored.
    if (padrao != QMessageBox::NoButton && box.button(padrao)) box.setDefaultButton(padrao);
    QApplication::beep();
    box.exec();
    // The return of exec is not used; the result comes from the clicked button.
    return resultadoDoBotao(box.standardButton(box.clickedButton()));
}

void Mensagem(const QString& texto, const QString& titulo, QMessageBox::Icon tipo, QWidget* parent) {
    // Ok is both the only button and the default.
    MensagemDlg(texto, tipo, QMessageBox::Ok, titulo, {}, QMessageBox::Ok, parent);
}

bool Pergunta(const QString& texto, const QString& titulo, QWidget* parent) {
    // Only mrYes counts as true; any other answer, mrCancel from the fallback included, is false.
    return MensagemDlg(texto, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, titulo,
                       {QStringLiteral("&Sim"), QStringLiteral("&Não")}, QMessageBox::Yes, parent) == mrYes;
}

int NiveisModaisEmUso() {
    int n = 0;
    for (bool b : g_niveis)
        n += b ? 1 : 0;
    return n;
}

// A null screen returns 0 at once, the value of mrNone.
int MostraModal(QDialog* tela) {
    if (!tela) return 0;
    int nivel = -1;
    // The lowest free slot is taken, so a slot freed out of order is reused first.
    for (int i = 0; i < kNiveisModais; ++i) {
        if (!g_niveis[size_t(i)]) {
            nivel = i;
            break;
        }
    }
    // All slots are taken: nothing is shown and 0 is returned.
    if (nivel < 0) return 0;
    g_niveis[size_t(nivel)] = true;

    int resultado = 0;
    {
        // The background lives on the stack and is destroyed at the end of the block, after its
        // exec has returned.
        FundoModal fundo(nivel + 1);
        QPointer<QDialog> alvo(tela);
        // The screen comes up once its background is on the desktop.
        QTimer::singleShot(100, &fundo, [&] {
            if (alvo) {
                // Only a parentless screen is tied to the background: winId creates its native
                // window so windowHandle exists, and the transient parent keeps the screen above
                // the background.
                if (!alvo->parentWidget()) {
                    alvo->winId();
                    if (alvo->windowHandle() && fundo.windowHandle())
                        alvo->windowHandle()->setTransientParent(fundo.windowHandle());
                }
                resultado = alvo->exec();
            }
            // Ends the background's exec only after the screen has returned; fundo.exec's own
            // return value is not used.
            fundo.libera();
            fundo.done(resultado);
        });
        fundo.exec();
    }
    // The slot is freed only after the background is gone.
    g_niveis[size_t(nivel)] = false;
    return resultado;
}

} // namespace velm::app
