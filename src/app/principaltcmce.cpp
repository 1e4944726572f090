/*
 * Builds the module's main window. It has a menu bar and a collapsible side bar, both filled from
 * TelasDoModulo(), an MDI area for child screens, a title strip and four status-bar panels. The
 * constructor only lays out widgets; the first show queues FormShow. FormShow checks the launch
 * arguments, opens the database through Tdm, reads the client and fills the labels, or calls
 * encerra, which reports the problem, records an exit code, emits programaEncerrado and hides.
 * AbreTela runs dialog screens modally and puts other screens in a maximised subwindow.
 */
#include "app/principaltcmce.h"

#include "app/basedados.h"
#include "app/dmimg.h"
#include "app/funcoes.h"
#include "app/gerararquivotxt.h"
#include "core/ini.h"
#include "db/hostdatabase.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velm::app {

namespace {

// Title used until FormShow runs, and kept when ZORTEL8.exe is not in the program folder.
const QString kTituloPadrao = QStringLiteral("Tribunal de Contas dos Municípios do Estado do Ceará");

// A side-bar group: a header that expands and collapses its buttons.
class GrupoBarra : public QWidget {
  public:
    // The object name is "grp" plus the title without spaces; for example, "Gerar Arquivo SIM"
    // gives "grpGerarArquivoSIM". The header starts unchecked and the content hidden, so every
    // group opens collapsed.
    GrupoBarra(const QString& titulo, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("grp") + QString(titulo).remove(QLatin1Char(' ')));
        cabecalho_ = new QToolButton(this);
        cabecalho_->setObjectName(QStringLiteral("cabecalho"));
        cabecalho_->setText(titulo);
        cabecalho_->setCheckable(true);
        cabecalho_->setChecked(false);
        cabecalho_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        cabecalho_->setArrowType(Qt::RightArrow);
        cabecalho_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont f = cabecalho_->font();
        f.setBold(true);
        cabecalho_->setFont(f);
        conteudo_ = new QWidget(this);
        conteudo_->setObjectName(QStringLiteral("conteudo"));
        botoes_ = new QVBoxLayout(conteudo_);
        botoes_->setContentsMargins(8, 2, 2, 6);
        conteudo_->setVisible(false);
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        lay->addWidget(cabecalho_);
        lay->addWidget(conteudo_);
        // Toggling the header shows or hides the button area and flips the arrow between right
        // (closed) and down (open).
        QObject::connect(cabecalho_, &QToolButton::toggled, this, [this](bool aberto) {
            conteudo_->setVisible(aberto);
            cabecalho_->setArrowType(aberto ? Qt::DownArrow : Qt::RightArrow);
        });
    }
    // Buttons go into the inner layout, so they hide together with the content when the group
    // collapses.
    void adiciona(QWidget* botao) { botoes_->addWidget(botao); }
    bool expandido() const { return cabecalho_->isChecked(); }

  private:
    QToolButton* cabecalho_ = nullptr;
    QWidget* conteudo_ = nullptr;
    QVBoxLayout* botoes_ = nullptr;
};

// An empty caption makes an icon-only button with a 48×48 icon; any other caption puts the text
// beside the icon at its default size. The expanding width makes buttons fill the side bar.
QToolButton* botaoLateral(const QString& legenda, const QIcon& icone, const QString& dica, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(legenda);
    b->setIcon(icone);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (legenda.isEmpty()) {
        b->setIconSize(QSize(48, 48));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

} // namespace

TFrmPrincipalTCMCE::TFrmPrincipalTCMCE(Tdm& dm, ArgumentosModulo argumentos, QWidget* parent)
    : QMainWindow(parent), dm_(dm), argumentos_(std::move(argumentos)) {
    setObjectName(QStringLiteral("FrmPrincipalTCMCE"));
    setWindowTitle(kTituloPadrao);
    resize(1024, 700);

    mdi = new QMdiArea(this);
    mdi->setObjectName(QStringLiteral("mdi"));
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // These must run before the central layout is built, because montaBarraLateral creates
    // barraLateral, which is added to that layout below.
    montaMenus();
    montaBarraLateral();

    auto* faixa = new QWidget(this);
    faixa->setObjectName(QStringLiteral("pnlTitulo"));
    // lblAno2 reuses this enlarged bold font; its text is set only in FormShow.
    auto* titulo = new QLabel(QStringLiteral("TCM-CE  SIM"), faixa);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titulo->setFont(f);
    lblAno2 = new QLabel(faixa);
    lblAno2->setObjectName(QStringLiteral("lblAno2"));
    lblAno2->setFont(f);
    auto* fl = new QHBoxLayout(faixa);
    fl->addWidget(titulo);
    fl->addWidget(lblAno2);
    fl->addStretch();

    auto* centro = new QWidget(this);
    auto* direita = new QVBoxLayout;
    direita->setContentsMargins(0, 0, 0, 0);
    direita->addWidget(faixa);
    // The MDI area takes all the stretch, so the title strip keeps its natural height.
    direita->addWidget(mdi, 1);
    auto* lay = new QHBoxLayout(centro);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(barraLateral);
    lay->addLayout(direita, 1);
    setCentralWidget(centro);

    // Status bar: year, client, version, user.
    auto painel = [this](const char* nome, int esticar) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(l, esticar);
        return l;
    };
    // Stretch factors share the spare width: the client panel gets 3 parts, version and user 1
    // each, and the year panel only its text width. All four are filled in FormShow.
    pnlAno = painel("pnlAno", 0);
    pnlCliente = painel("pnlCliente", 3);
    pnlVersao = painel("pnlVersao", 1);
    pnlUsuario = painel("pnlUsuario", 1);
}

TFrmPrincipalTCMCE::~TFrmPrincipalTCMCE() = default;

// Menu::Nenhum, or any value the switch does not list, gives null, which montaMenus treats as "no
// menu entry".
QMenu* TFrmPrincipalTCMCE::menuDe(Menu m) const {
    switch (m) {
    case Menu::Cadastros:
        return mnuCadastros;
    case Menu::Relacionamento:
        return mnuRelacionamento;
    case Menu::Utilitarios:
        return mnuUtilitarios;
    case Menu::Nenhum:
        break;
    }
    return nullptr;
}

void TFrmPrincipalTCMCE::montaMenus() {
    mnuCadastros = menuBar()->addMenu(QStringLiteral("   Cadastros"));
    mnuCadastros->setObjectName(QStringLiteral("mnuCadastros"));
    mnuRelacionamento = menuBar()->addMenu(QStringLiteral("Relacionamento"));
    mnuRelacionamento->setObjectName(QStringLiteral("mnuRelacionamento"));
    mnuUtilitarios = menuBar()->addMenu(QStringLiteral("   Utilitários"));
    mnuUtilitarios->setObjectName(QStringLiteral("mnuUtilitarios"));
    QAction* vinculos = menuBar()->addAction(QStringLiteral("Vinculos de Aplicação"));
    vinculos->setVisible(false);

    // Each screen with a menu and a non-empty menu caption gets one action. The connection keeps a
    // reference to the entry, so the entries must stay alive as long as the window.
    for (const EntradaTela& tela : TelasDoModulo()) {
        QMenu* menu = menuDe(tela.menu);
        if (!menu || tela.legendaMenu.isEmpty()) continue;
        QAction* a = menu->addAction(tela.legendaMenu);
        connect(a, &QAction::triggered, this, [this, &tela] { AbreTela(tela); });
    }
    // A menu without screens yet is shown but cannot be opened.
    for (QMenu* m : {mnuCadastros, mnuRelacionamento, mnuUtilitarios})
        m->setEnabled(!m->actions().isEmpty());
}

// The side bar has a fixed 210-pixel width. The year label is on top, then the three groups, then
// a stretch, then the help and exit buttons at the bottom.
void TFrmPrincipalTCMCE::montaBarraLateral() {
    barraLateral = new QWidget(this);
    barraLateral->setObjectName(QStringLiteral("barraLateral"));
    barraLateral->setFixedWidth(210);
    auto* lay = new QVBoxLayout(barraLateral);
    lay->setContentsMargins(4, 4, 4, 4);

    lblAno1 = new QLabel(barraLateral);
    lblAno1->setObjectName(QStringLiteral("lblAno1"));
    lblAno1->setAlignment(Qt::AlignCenter);
    QFont f = lblAno1->font();
    f.setBold(true);
    lblAno1->setFont(f);
    lay->addWidget(lblAno1);

    // Groups are created in this order. Each group scans every screen and adds a button for those
    // of its own group, in TelasDoModulo() order; a screen whose group is none of these gets no
    // side-bar button.
    const std::pair<GrupoLateral, QString> nomes[] = {
        {GrupoLateral::Cadastros, QStringLiteral("Cadastros")},
        {GrupoLateral::Relacionamentos, QStringLiteral("Relacionamentos")},
        {GrupoLateral::GerarSIM, QStringLiteral("Gerar Arquivo SIM")},
    };
    for (const auto& [grupo, nome] : nomes) {
        auto* g = new GrupoBarra(nome, barraLateral);
        grupos_ << g;
        lay->addWidget(g);
        for (const EntradaTela& tela : TelasDoModulo()) {
            if (tela.grupo != grupo) continue;
            // A screen without a button caption gets the GerarSIM icon and, through botaoLateral,
            // a 48-pixel icon-only button; every other screen gets the group icon beside its text.
            const QIcon icone = tela.legendaBotao.isEmpty()
                                    ? TDMImg::instancia().icone(TDMImg::Icone::GerarSIM)
                                    : TDMImg::instancia().icone(TDMImg::Icone::Grupo);
            QToolButton* b = botaoLateral(tela.legendaBotao, icone, tela.dica, g);
            connect(b, &QToolButton::clicked, this, [this, &tela] { AbreTela(tela); });
            g->adiciona(b);
        }
    }
    lay->addStretch();
    // Help and exit are added after the stretch, so they stay pinned to the bottom of the side
    // bar.
    btnAjuda =
        botaoLateral(QStringLiteral("Arquivo de Help"), TDMImg::instancia().icone(TDMImg::Icone::Ajuda),
                     QStringLiteral("Abrir Arquivo de Ajuda"), barraLateral);
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnSair = botaoLateral(QStringLiteral("Sair"), TDMImg::instancia().icone(TDMImg::Icone::Sair), {},
                           barraLateral);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    lay->addWidget(btnAjuda);
    lay->addWidget(btnSair);
    connect(btnAjuda, &QToolButton::clicked, this, &TFrmPrincipalTCMCE::AjudaClick);
    connect(btnSair, &QToolButton::clicked, this, &TFrmPrincipalTCMCE::SairClick);
}

// iniciado_ makes the start run on the first show only. The queued call goes back through the
// event loop, so the window is painted before the database is opened or any message box appears.
void TFrmPrincipalTCMCE::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (iniciado_) return;
    iniciado_ = true;
    // The start runs once the window is on screen.
    QMetaObject::invokeMethod(this, &TFrmPrincipalTCMCE::FormShow, Qt::QueuedConnection);
}

// The message is shown first; then the exit code is recorded and programaEncerrado emitted for
// whoever owns the program loop. The window is hidden, not closed, so closeEvent does not run.
void TFrmPrincipalTCMCE::encerra(const QString& texto, const QString& titulo, int codigo) {
    Mensagem(texto, titulo, QMessageBox::Critical, this);
    encerrado_ = true;
    codigoSaida_ = codigo;
    emit programaEncerrado(codigo);
    hide();
}

// The long title needs ZORTEL8.exe in the program folder; file names are matched without regard to
// case. The date part is GERSIM8.exe's modification time as dd/MM/yyyy hh:mm:ss, left blank when
// that file is missing.
void TFrmPrincipalTCMCE::FormShow() {
    const QString pasta = PastaPrograma();
    if (QFileInfo(findFileNoCase(pasta, QStringLiteral("ZORTEL8.exe"))).isFile()) {
        const QFileInfo gersim(findFileNoCase(pasta, QStringLiteral("GERSIM8.exe")));
        const QString data = gersim.isFile()
                                 ? gersim.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                 : QString();
        setWindowTitle(QStringLiteral("VELM 8.0 - MODULO TCM-CE - Atualizado dia ") + data +
                       QStringLiteral("   ") + QStringLiteral("Versão : ") + VersaoArquivo());
    } else {
        setWindowTitle(kTituloPadrao);
    }

    // Checks run in order: launch arguments (exit code 1), connection (code 2), client read (code
    // 2). The first failure stops the start, so the status panels and year labels stay blank.
    if (!argumentos_.valido) {
        encerra(kMsgSoModuloPrincipal, QStringLiteral("Atenção"), 1);
        return;
    }

    QString erro;
    if (!dm_.abreConexao(&erro)) {
        encerra(erro, db::kBaseNaoEncontradaTitulo, 2);
        return;
    }
    ClienteHost cliente;
    // A database error while reading the client is turned into the connection-failure message,
    // under the same title and code as a failed connection.
    try {
        cliente = dm_.leCliente();
    } catch (const db::DbError& e) {
        encerra(db::FalhaConexao::de(e).mensagem(), db::kBaseNaoEncontradaTitulo, 2);
        return;
    }

    pnlAno->setText(dm_.config().ano());
    pnlCliente->setText(cliente.nome);
    pnlVersao->setText(QStringLiteral("Versão : ") + VersaoArquivo());
    pnlUsuario->setText(QStringLiteral("Usuário: ") + argumentos_.usuario);

    // Only a screen exactly 800 pixels wide maximises the window; any other width keeps the
    // 1024×700 size set in the constructor.
    if (QScreen* s = screen(); s && s->geometry().width() == 800) showMaximized();

    // The client's exercise year goes into dm_.Exercicio for the screens, and both year labels
    // show it as "- " plus the year plus a space.
    dm_.Exercicio = cliente.exercicio;
    const QString ano = QStringLiteral("- ") + cliente.exercicio + QLatin1Char(' ');
    lblAno1->setText(ano);
    lblAno2->setText(ano);
}

// A current subwindow that is hidden counts as no active screen.
QWidget* TFrmPrincipalTCMCE::telaAtiva() const {
    QMdiSubWindow* sw = mdi->currentSubWindow();
    return sw && sw->isVisible() ? sw->widget() : nullptr;
}

// Entries without a factory do nothing. The screen is created without a parent. A QDialog runs
// modally through MostraModal and is deleted when it returns, never entering the MDI area.
void TFrmPrincipalTCMCE::AbreTela(const EntradaTela& tela) {
    if (!tela.cria) return;
    QWidget* w = tela.cria(dm_, nullptr);
    if (auto* dlg = qobject_cast<QDialog*>(w)) {
        MostraModal(dlg);
        delete dlg;
        return;
    }
    // A child window: the active one closes first.
    if (QMdiSubWindow* atual = mdi->currentSubWindow(); atual && atual->isVisible() && !atual->close()) {
        delete w;
        return;
    }
    // For the generation screen, the menus and side bar are disabled between execucaoIniciada and
    // execucaoTerminada, so no other screen can be opened during a run.
    if (auto* gera = qobject_cast<TfrmGeraArquivoTXT*>(w)) {
        connect(gera, &TfrmGeraArquivoTXT::execucaoIniciada, this, [this] { bloqueiaTelas(true); });
        connect(gera, &TfrmGeraArquivoTXT::execucaoTerminada, this, [this] { bloqueiaTelas(false); });
    }
    // Updates are paused while the subwindow is added and maximised, so the area repaints once.
    // WA_DeleteOnClose makes closing the subwindow delete it together with its screen.
    mdi->setUpdatesEnabled(false);
    QMdiSubWindow* sw = mdi->addSubWindow(w);
    sw->setAttribute(Qt::WA_DeleteOnClose);
    sw->setWindowTitle(w->windowTitle());
    sw->showMaximized();
    mdi->setUpdatesEnabled(true);
    mdi->setActiveSubWindow(sw);
}

// Only the menu bar and side bar are blocked; the child window and the main window can still be
// closed, and closeEvent still lets the child refuse.
void TFrmPrincipalTCMCE::bloqueiaTelas(bool bloqueia) {
    menuBar()->setEnabled(!bloqueia);
    barraLateral->setEnabled(!bloqueia);
}

// The first press closes the visible child window; with none left, the next press closes the main
// window and so runs closeEvent.
void TFrmPrincipalTCMCE::SairClick() {
    if (QMdiSubWindow* sw = mdi->currentSubWindow(); sw && sw->isVisible()) {
        sw->close();
        return;
    }
    close();
}

void TFrmPrincipalTCMCE::AjudaClick() {
    AbreAjuda(QStringLiteral("::/TCM_CE_SIM_PG1.htm"));
}

// Children are asked in list order. If one refuses, the close stops there, but children asked
// before it are already closed.
void TFrmPrincipalTCMCE::closeEvent(QCloseEvent* e) {
    // Child windows decide first: a screen in the middle of a run stays open,
    // and so does the program.
    for (QMdiSubWindow* sw : mdi->subWindowList()) {
        if (sw->isVisible() && !sw->close()) {
            e->ignore();
            return;
        }
    }
    e->accept();
}

} // namespace velm::app
