#pragma once
// The main window: menus and side bar that open every screen of the module,
// the child-window area of the generation screen, and the status bar with the
// year, the client, the version and the user.
#include "app/argumentos.h"
#include "app/telas.h"

#include <QMainWindow>
#include <QPointer>

class QAbstractButton;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;

namespace velm::app {

class Tdm;

class TFrmPrincipalTCMCE : public QMainWindow {
    Q_OBJECT
  public:
    TFrmPrincipalTCMCE(Tdm& dm, ArgumentosModulo argumentos, QWidget* parent = nullptr);
    ~TFrmPrincipalTCMCE() override;

    // Set when the start found the module cannot run (wrong launch argument,
    // no database); the program ends with codigoSaida().
    bool encerrado() const { return encerrado_; }
    int codigoSaida() const { return codigoSaida_; }
    bool iniciado() const { return iniciado_; }

    // Opens a screen of the table (a child window or a modal screen).
    void AbreTela(const EntradaTela& tela);
    // "Sair": closes the active child window, or ends the program.
    void SairClick();
    void AjudaClick();
    // The screen of the active child window, or null.
    QWidget* telaAtiva() const;

    QMdiArea* mdi = nullptr;
    QMenu* mnuCadastros = nullptr;
    QMenu* mnuRelacionamento = nullptr;
    QMenu* mnuUtilitarios = nullptr;
    QLabel* lblAno1 = nullptr;
    QLabel* lblAno2 = nullptr;
    QLabel* pnlAno = nullptr;
    QLabel* pnlCliente = nullptr;
    QLabel* pnlVersao = nullptr;
    QLabel* pnlUsuario = nullptr;
    QWidget* barraLateral = nullptr;
    QToolButton* btnAjuda = nullptr;
    QToolButton* btnSair = nullptr;

  signals:
    // The start found the module cannot run: the program ends with `codigo`.
    void programaEncerrado(int codigo);

  protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void FormShow();
    void encerra(const QString& texto, const QString& titulo, int codigo);
    void montaMenus();
    void montaBarraLateral();
    void bloqueiaTelas(bool bloqueia);
    QMenu* menuDe(Menu m) const;

    Tdm& dm_;
    ArgumentosModulo argumentos_;
    bool iniciado_ = false;
    bool encerrado_ = false;
    int codigoSaida_ = 0;
    QList<QPointer<QWidget>> grupos_;
};

} // namespace velm::app
