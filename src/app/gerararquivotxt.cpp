/*
 * A screen that gathers the parameters of a submission, runs the generation of its text files,
 * checks files already written and hands the results to the print callbacks. The constructor
 * builds every widget in montaTela, loads the saved parameters, reads the exercise year and
 * deletes the documents left by an earlier session. BtnGeraArqClick takes a snapshot of the
 * controls through Parametros and hands it to a SimRun, together with this screen as its host.
 * During the run, the host methods (runStarted, the progress and status methods, runFinished) lock
 * and update the controls. The flags executando_ and cancelado_, the pointer run_ and the pending
 * focus are shared between the buttons and those callbacks, and closeEvent refuses to close while
 * executando_ is set.
 */
#include "app/gerararquivotxt.h"

#include "app/basedados.h"
#include "app/celulas.h"
#include "app/dmimg.h"
#include "app/funcoes.h"
#include "app/logerros.h"
#include "app/pesquisaempresa.h"
#include "checker/checker.h"
#include "core/catalogue.h"
#include "core/coverdata.h"
#include "core/encoders.h"
#include "core/ini.h"
#include "core/recordgroups.h"
#include "db/hostdatabase.h"
#include "engine/archive.h"
#include "records/records.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velm::app {

using namespace velm::engine;

namespace {

// Section of the parameter file under which every key of this screen is read and written.
const QString kSecao = QStringLiteral("TCMCE");
// Name of the parameter file, looked up without regard to case in the system data folder by
// ArquivoParametros.
const QString kArquivoParametros = QStringLiteral("TCMCEPARAM.ini");

// Translates the engine's icon kind into a QMessageBox icon; a value outside the four listed cases
// falls through to NoIcon.
QMessageBox::Icon iconeQt(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Per-user folder for the saved datasets when the program folder cannot be
// written.
QString pastaTrabalho() {
    const QString p = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The folder is created if it does not exist yet, so callers can write into it at once.
    QDir().mkpath(p);
    return p;
}

// The file list in two columns of equal width; an entry longer than its
// column is cut with an ellipsis.
class ListaDuasColunas : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    // Each of the two columns gets half the viewport width less 4 pixels, with a floor of 120; a
    // 500-pixel viewport gives (500-4)/2 = 248. The cell height is the font height plus 6.
    void resizeEvent(QResizeEvent* e) override {
        QListWidget::resizeEvent(e);
        const int largura = std::max(120, (viewport()->width() - 4) / 2);
        const QSize celula(largura, fontMetrics().height() + 6);
        // Leaving early when the cell is unchanged avoids resetting every item's size hint on each
        // resize that keeps the same width.
        if (gridSize() == celula) return;
        for (int i = 0; i < count(); ++i)
            item(i)->setSizeHint(celula);
        setGridSize(celula);
    }
};

// Appends the native separator unless the path is empty or already ends in either slash;
// "C:\dados" becomes "C:\dados\" on Windows, and an empty path stays empty.
QString comSeparador(QString p) {
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\')))
        p += QDir::separator();
    return p;
}

} // namespace

// One function-local instance is built on first use and shared by every screen; its callbacks are
// filled in from outside, and any left empty makes the matching print button do nothing.
ImpressoesSIM& TfrmGeraArquivoTXT::Impressoes() {
    static ImpressoesSIM impressoes;
    return impressoes;
}

TfrmGeraArquivoTXT::TfrmGeraArquivoTXT(Tdm& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("frmGeraArquivoTXT"));
    setWindowTitle(QStringLiteral("Gera Arquivo TXT"));
    // The widgets must exist before anything below touches them, so the layout is built first.
    montaTela();

    // Opening: only the first two tabs, no prints before a run.
    pgcPrincipal->setTabVisible(pgcPrincipal->indexOf(tabLog), false);
    // The log and SQL tabs are added in montaTela but stay hidden until a run, a check or Ctrl+F10
    // shows them.
    pgcPrincipal->setTabVisible(pgcPrincipal->indexOf(tabSQL), false);
    btnEtiqueta->setEnabled(false);
    btnOficio->setEnabled(false);
    pgcPrincipal->setCurrentWidget(tabGeracao);

    // Parameters are loaded with the combo signals blocked, so the reference rules are not applied
    // here; the call to aplicaReferencia further down does that once.
    CarregaParametros();

    // Exercise year of the host client row.
    exercicio_ = dm_.Exercicio;
    // The host client is queried only when a connection is already open; a database error or an
    // unread row leaves the year taken from dm_.
    if (dm_.conectado()) {
        try {
            const ClienteHost c = dm_.leCliente();
            if (c.lido) exercicio_ = c.exercicio;
        } catch (const db::DbError&) {
        }
    }
    lblTitulo->setText(QStringLiteral("TCM - CE  [ S I M  -  ") + exercicio_ + QStringLiteral(" ]"));

    // The documents of an earlier session are gone once the screen opens.
    for (const QString& pasta : {PastaPrograma(), pastaTrabalho()}) {
        // Every document name is searched without regard to case in both the program folder and
        // the per-user folder, and only existing files are removed.
        for (const QString& nome : {kDocEntidade, kDocOficio, kLogErros, kDocEtiqueta}) {
            const QString arq = findFileNoCase(pasta, nome);
            if (QFileInfo(arq).isFile()) QFile::remove(arq);
        }
    }

    // With no reference selected (index -1) the group boxes keep the ticks loaded from the
    // parameter file; either way, SincronizaGrupos then carries the group boxes over to the file
    // list.
    if (cboMesSIM->currentIndex() >= 0) aplicaReferencia();
    SincronizaGrupos();
}

TfrmGeraArquivoTXT::~TfrmGeraArquivoTXT() = default;

// ------------------------------------------------------------------ layout

void TfrmGeraArquivoTXT::montaTela() {
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    // The title is 6 points larger than the default font, and bold.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    lblTitulo->setFont(f);

    btnGerar = new QPushButton(QStringLiteral("Gerar Arquivos"), this);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnVerificar = new QPushButton(QStringLiteral("Verificar Arquivos"), this);
    btnVerificar->setObjectName(QStringLiteral("btnVerificar"));

    auto* faixa = new QHBoxLayout;
    faixa->addWidget(lblTitulo);
    faixa->addStretch();
    faixa->addWidget(btnGerar);
    faixa->addWidget(btnCancelar);
    faixa->addWidget(btnVerificar);

    // The tab order is generation, choice of files, error log, SQL; the visibility toggles
    // elsewhere find the last two by indexOf.
    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
    tabGeracao = montaAbaGeracao();
    tabEscolha = montaAbaEscolha();
    tabLog = new TPainelLogErros(this);
    tabSQL = new QWidget(this);
    tabSQL->setObjectName(QStringLiteral("tabSQL"));
    memSQL = new QPlainTextEdit(tabSQL);
    memSQL->setObjectName(QStringLiteral("memSQL"));
    // The SQL memo is read-only but still lets the user select and copy text, and it does not wrap
    // long statements.
    memSQL->setReadOnly(true);
    memSQL->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    memSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    (new QVBoxLayout(tabSQL))->addWidget(memSQL);

    pgcPrincipal->addTab(tabGeracao, QStringLiteral("Geração de Arquivos"));
    pgcPrincipal->addTab(tabEscolha, QStringLiteral("Escolha os Arquivos"));
    pgcPrincipal->addTab(tabLog, QStringLiteral("Log de Erros"));
    pgcPrincipal->addTab(tabSQL, QStringLiteral("SQL do Arquivo"));

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(faixa);
    lay->addWidget(pgcPrincipal, 1);

    connect(btnGerar, &QPushButton::clicked, this, &TfrmGeraArquivoTXT::BtnGeraArqClick);
    connect(btnCancelar, &QPushButton::clicked, this, &TfrmGeraArquivoTXT::BtnCancelarClick);
    connect(btnVerificar, &QPushButton::clicked, this, &TfrmGeraArquivoTXT::BtnVerificarClick);
    connect(tabLog, &TPainelLogErros::imprimirErros, this, &TfrmGeraArquivoTXT::ImprimeErros);
    // Ctrl+F10 toggles the SQL tab, but only while the focus is on this screen or one of its
    // children.
    auto* atalhoSQL = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10), this);
    atalhoSQL->setContext(Qt::WidgetWithChildrenShortcut);
    connect(atalhoSQL, &QShortcut::activated, this, &TfrmGeraArquivoTXT::AlternaAbaSQL);
}

QWidget* TfrmGeraArquivoTXT::montaAbaGeracao() {
    auto* aba = new QWidget(this);
    aba->setObjectName(QStringLiteral("tabGeracao"));

    // Parameters.
    pnlParametros = new QWidget(aba);
    pnlParametros->setObjectName(QStringLiteral("pnlParametros"));
    edCaminho = new QLineEdit(pnlParametros);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    btnCaminho = new QToolButton(pnlParametros);
    btnCaminho->setObjectName(QStringLiteral("btnCaminho"));
    btnCaminho->setIcon(TDMImg::instancia().icone(TDMImg::Icone::Pasta));
    edMunicipio = new QLineEdit(pnlParametros);
    edMunicipio->setObjectName(QStringLiteral("edMunicipio"));
    // The municipality code holds at most 3 characters, the same width the company search pads its
    // code to.
    edMunicipio->setMaxLength(3);
    edMunicipio->setMaximumWidth(60);
    edEmpresa = new QLineEdit(pnlParametros);
    edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
    edEmpresa->setMaximumWidth(60);
    btnPesquisaEmpresa = new QToolButton(pnlParametros);
    btnPesquisaEmpresa->setObjectName(QStringLiteral("btnPesquisaEmpresa"));
    btnPesquisaEmpresa->setIcon(TDMImg::instancia().icone(TDMImg::Icone::Pesquisa));
    lblNome = new QLabel(pnlParametros);
    lblNome->setObjectName(QStringLiteral("lblNome"));
    cboMesSIM = new QComboBox(pnlParametros);
    cboMesSIM->setObjectName(QStringLiteral("cboMesSIM"));
    cboMesSIM->addItems(referenciaItems());
    cboMesSIM->setToolTip(QStringLiteral("\"00\" gera somente os arquivos do Orçamento"));
    ComboTipoEnvio = new QComboBox(pnlParametros);
    ComboTipoEnvio->setObjectName(QStringLiteral("ComboTipoEnvio"));
    ComboTipoEnvio->addItems(tipoEnvioItems());
    // The send-type combo is sized for at least 16 characters instead of growing to its longest
    // entry.
    ComboTipoEnvio->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboTipoEnvio->setMinimumContentsLength(16);
    ComboResponsavel = new QComboBox(pnlParametros);
    ComboResponsavel->setObjectName(QStringLiteral("ComboResponsavel"));
    ComboResponsavel->addItems(responsavelItems());
    CheckConsolidar = new QCheckBox(QStringLiteral("Fazer Dados Consolidados"), pnlParametros);
    CheckConsolidar->setObjectName(QStringLiteral("CheckConsolidar"));
    // The zip box belongs to the tab rather than to the parameter panel, so disabling the panel
    // leaves it alone; bloqueiaParametros locks it separately.
    CheckZipar = new QCheckBox(QStringLiteral("Zipar Arquivos Gerados?"), aba);
    CheckZipar->setObjectName(QStringLiteral("CheckZipar"));

    auto* linhaCaminho = new QHBoxLayout;
    linhaCaminho->addWidget(edCaminho, 1);
    linhaCaminho->addWidget(btnCaminho);
    auto* linhaEmpresa = new QHBoxLayout;
    linhaEmpresa->addWidget(edEmpresa);
    linhaEmpresa->addWidget(btnPesquisaEmpresa);
    linhaEmpresa->addWidget(new QLabel(QStringLiteral("Entidade Contábil"), pnlParametros));
    linhaEmpresa->addWidget(lblNome, 1);
    auto* grpConsolidar = new QGroupBox(QStringLiteral("Consolidar Informações?"), pnlParametros);
    (new QVBoxLayout(grpConsolidar))->addWidget(CheckConsolidar);

    // Column 0 holds the labels and columns 1 to 3 the fields; column 3 takes the spare width.
    auto* form = new QGridLayout(pnlParametros);
    form->setContentsMargins(0, 0, 0, 0);
    int l = 0;
    form->addWidget(new QLabel(QStringLiteral("Diretório"), pnlParametros), l, 0);
    form->addLayout(linhaCaminho, l++, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Cód. Município"), pnlParametros), l, 0);
    form->addWidget(edMunicipio, l++, 1, Qt::AlignLeft);
    form->addWidget(new QLabel(QStringLiteral("Cód. Entidade"), pnlParametros), l, 0);
    form->addLayout(linhaEmpresa, l++, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("Selecione a Referência"), pnlParametros), l, 0);
    form->addWidget(cboMesSIM, l++, 1);
    form->addWidget(new QLabel(QStringLiteral("Tipo de Envio"), pnlParametros), l, 0);
    form->addWidget(ComboTipoEnvio, l++, 1);
    form->addWidget(new QLabel(QStringLiteral("Responsabilidade pelo Envio"), pnlParametros), l, 0);
    // The row index is not advanced here, so the responsibility combo and the consolidation group
    // share one row.
    form->addWidget(ComboResponsavel, l, 1);
    form->addWidget(grpConsolidar, l++, 2, 1, 2);
    form->setColumnStretch(3, 1);

    // Status list and its legend.
    lvStatus = new QTreeWidget(aba);
    lvStatus->setObjectName(QStringLiteral("lvStatus"));
    lvStatus->setColumnCount(6);
    lvStatus->setHeaderLabels({QStringLiteral("Arquivo Gerado"), QStringLiteral("Descrição do Arquivo"),
                               QStringLiteral("Linhas"), QStringLiteral("Data"), QStringLiteral("Tamanho"),
                               QStringLiteral("Arquivo Salvo em...")});
    lvStatus->setRootIsDecorated(false);
    lvStatus->setUniformRowHeights(true);
    lvStatus->setSelectionMode(QAbstractItemView::SingleSelection);
    lvStatus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last column does not stretch; ajustaColunasStatus splits the free width between the
    // description and path columns instead.
    lvStatus->header()->setStretchLastSection(false);
    lvStatus->setColumnWidth(0, 120);
    lvStatus->setColumnWidth(2, 60);
    lvStatus->setColumnWidth(3, 80);
    lvStatus->setColumnWidth(4, 80);
    // The event filter lets the screen see the list's resize events and re-split the free width on
    // each one.
    lvStatus->installEventFilter(this);
    DicaTextoCortado(lvStatus);
    connect(lvStatus, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { lvStatusDblClick(item); });

    auto* legenda = new QGridLayout;
    // The legend places three states per row, each as an image followed by its caption: state 4
    // lands in row 1, with the image in column 2 and the caption in column 3.
    for (int i = 0; i < TDMImg::kImagensEstado; ++i) {
        auto* img = new QLabel(aba);
        img->setPixmap(TDMImg::instancia().imagemEstado(i));
        legenda->addWidget(img, i / 3, (i % 3) * 2);
        legenda->addWidget(new QLabel(statusCaption(FileState(i)), aba), i / 3, (i % 3) * 2 + 1);
    }
    legenda->setColumnStretch(5, 1);

    // Progress and prints.
    pbArquivo = new QProgressBar(aba);
    pbArquivo->setObjectName(QStringLiteral("pbArquivo"));
    pbTotal = new QProgressBar(aba);
    pbTotal->setObjectName(QStringLiteral("pbTotal"));
    // Both bars start as empty bars (0 of 0) and not as busy indicators.
    defineProgresso(pbArquivo, 0, 0);
    defineProgresso(pbTotal, 0, 0);
    lblArquivoAtual = new QLabel(aba);
    lblArquivoAtual->setObjectName(QStringLiteral("lblArquivoAtual"));
    lblQtdErros = new QLabel(QStringLiteral("..."), aba);
    lblQtdErros->setObjectName(QStringLiteral("lblQtdErros"));
    btnEtiqueta = new QPushButton(TDMImg::instancia().icone(TDMImg::Icone::Imprimir),
                                  QStringLiteral("Imp. Etiqueta"), aba);
    btnEtiqueta->setObjectName(QStringLiteral("btnEtiqueta"));
    btnOficio = new QPushButton(TDMImg::instancia().icone(TDMImg::Icone::Imprimir),
                                QStringLiteral("Imprimir Oficio"), aba);
    btnOficio->setObjectName(QStringLiteral("btnOficio"));
    connect(btnEtiqueta, &QPushButton::clicked, this, &TfrmGeraArquivoTXT::ImprimeEtiqueta);
    connect(btnOficio, &QPushButton::clicked, this, &TfrmGeraArquivoTXT::ImprimeOficio);

    auto* progresso = new QGridLayout;
    progresso->addWidget(new QLabel(QStringLiteral("Gerando Arquivo: "), aba), 0, 0);
    progresso->addWidget(lblArquivoAtual, 0, 1);
    progresso->addWidget(new QLabel(QStringLiteral("Quant. de Erros:"), aba), 0, 2);
    progresso->addWidget(lblQtdErros, 0, 3);
    progresso->addWidget(pbArquivo, 1, 0, 1, 4);
    progresso->addWidget(pbTotal, 2, 0, 1, 4);
    progresso->setColumnStretch(1, 1);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(CheckZipar);
    rodape->addStretch();
    rodape->addWidget(btnEtiqueta);
    rodape->addWidget(btnOficio);

    auto* lay = new QVBoxLayout(aba);
    lay->addWidget(pnlParametros);
    lay->addWidget(lvStatus, 1);
    lay->addLayout(legenda);
    lay->addLayout(progresso);
    lay->addLayout(rodape);

    connect(btnCaminho, &QToolButton::clicked, this, &TfrmGeraArquivoTXT::BtnCaminhoClick);
    connect(btnPesquisaEmpresa, &QToolButton::clicked, this, &TfrmGeraArquivoTXT::BtnPesquisaEmpresaClick);
    connect(cboMesSIM, &QComboBox::currentIndexChanged, this, &TfrmGeraArquivoTXT::cboMesSIMChange);
    return aba;
}

QWidget* TfrmGeraArquivoTXT::montaAbaEscolha() {
    auto* aba = new QWidget(this);
    aba->setObjectName(QStringLiteral("tabEscolha"));
    pnlEscolha = new QWidget(aba);
    pnlEscolha->setObjectName(QStringLiteral("pnlEscolha"));

    // The file list: one entry per catalogue row, in two columns.
    lstArquivos = new ListaDuasColunas(pnlEscolha);
    lstArquivos->setObjectName(QStringLiteral("lstArquivos"));
    lstArquivos->setFlow(QListView::LeftToRight);
    lstArquivos->setWrapping(true);
    lstArquivos->setResizeMode(QListView::Adjust);
    lstArquivos->setUniformItemSizes(true);
    lstArquivos->setTextElideMode(Qt::ElideRight);
    lstArquivos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DicaTextoCortado(lstArquivos);
    // One checked, user-checkable entry per catalogue row. The code stored under kCodigoRole is
    // what Parametros reports for unticked entries, and the group extension under kGrupoRole ties
    // the entry to its group box in SincronizaGrupos.
    for (const sim::CatalogueRow& row : sim::catalogueRows()) {
        auto* item = new QListWidgetItem(sim::tickListEntry(row), lstArquivos);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Checked);
        item->setData(kCodigoRole, row.codigo);
        item->setData(kGrupoRole, sim::groupExtension(row));
    }

    CheckMarcaDesmarca = new QCheckBox(QStringLiteral("Marcar/Desmarcar Todos."), pnlEscolha);
    CheckMarcaDesmarca->setObjectName(QStringLiteral("CheckMarcaDesmarca"));
    CheckMarcaDesmarca->setChecked(true);
    // The select-all box only decides entries whose group has no box on screen; SincronizaGrupos
    // reads it for those alone.
    connect(CheckMarcaDesmarca, &QCheckBox::clicked, this, &TfrmGeraArquivoTXT::SincronizaGrupos);

    grpDocumentos = new QGroupBox(QStringLiteral("Grupo de Documentos"), pnlEscolha);
    grpDocumentos->setObjectName(QStringLiteral("grpDocumentos"));
    auto* gl = new QVBoxLayout(grpDocumentos);
    for (const QString& g : sim::groupExtensionsOnScreen()) {
        auto* box = new QCheckBox(sim::findRecordGroup(g)->legenda, grpDocumentos);
        // The object name "Check" plus the extension is the same key CarregaParametros and
        // SalvaParametros use for this box.
        box->setObjectName(QStringLiteral("Check") + g);
        box->setChecked(true);
        grupos.insert(g, box);
        gl->addWidget(box);
        connect(box, &QCheckBox::clicked, this, &TfrmGeraArquivoTXT::SincronizaGrupos);
    }
    CheckTOD = new QCheckBox(QStringLiteral("Marcar Todos"), grpDocumentos);
    CheckTOD->setObjectName(QStringLiteral("CheckTOD"));
    CheckTOD->setChecked(true);
    gl->addSpacing(8);
    gl->addWidget(CheckTOD);
    gl->addStretch();
    connect(CheckTOD, &QCheckBox::clicked, this, &TfrmGeraArquivoTXT::CheckTODClick);

    auto* nota =
        new QLabel(QStringLiteral("  Mesmo marcando todos os Arquivos o sistema só irá gerar os que forem "
                                  "referentes ao Tipo escolhido."),
                   pnlEscolha);
    nota->setObjectName(QStringLiteral("lblNota"));
    nota->setWordWrap(true);

    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(lstArquivos, 1);
    esquerda->addWidget(CheckMarcaDesmarca);
    esquerda->addWidget(nota);
    auto* conteudo = new QHBoxLayout(pnlEscolha);
    conteudo->addLayout(esquerda, 1);
    conteudo->addWidget(grpDocumentos);
    (new QVBoxLayout(aba))->addWidget(pnlEscolha);
    return aba;
}

// ------------------------------------------------------------------ parameters

QString TfrmGeraArquivoTXT::ArquivoParametros() const {
    // The file lives in the system folder that dm_'s configuration returns for "D".
    return findFileNoCase(dm_.config().pastaSistema(QStringLiteral("D")), kArquivoParametros);
}

void TfrmGeraArquivoTXT::CarregaParametros() {
    IniFile ini;
    ini.load(ArquivoParametros());
    // The blockers keep cboMesSIMChange from firing while the saved indexes are restored, which
    // would otherwise reset the group ticks loaded just below.
    const QSignalBlocker b1(cboMesSIM), b2(ComboTipoEnvio), b3(ComboResponsavel);
    edCaminho->setText(ini.readString(kSecao, QStringLiteral("CAMINHO")));
    edMunicipio->setText(ini.readString(kSecao, QStringLiteral("UNIDADE")));
    edEmpresa->setText(ini.readString(kSecao, QStringLiteral("EMPRESA")));
    lblNome->setText(ini.readString(kSecao, QStringLiteral("NEMPRESA")));
    auto indice = [&](QComboBox* cbo, const char* chave, int padrao) {
        const int i = ini.readInteger(kSecao, QLatin1String(chave), padrao);
        // A saved index outside the combo's items, such as one equal to its count, becomes -1
        // (nothing selected); missing keys give -1, except the send type, which falls back to its
        // first item.
        cbo->setCurrentIndex(i >= 0 && i < cbo->count() ? i : -1);
    };
    indice(cboMesSIM, "REFERENCIA", -1);
    indice(ComboResponsavel, "RESPONSAVELENVIO", -1);
    indice(ComboTipoEnvio, "TIPOENVIO", 0);
    CheckConsolidar->setChecked(ini.readBool(kSecao, QStringLiteral("CheckConsolidar"), true));
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it)
        it.value()->setChecked(ini.readBool(kSecao, QStringLiteral("Check") + it.key(), true));
    CheckTOD->setChecked(ini.readBool(kSecao, QStringLiteral("CheckTOD"), true));
}

void TfrmGeraArquivoTXT::SalvaParametros() {
    const QString pasta = dm_.config().pastaSistema(QStringLiteral("D"));
    // Without a system data folder nothing is written.
    if (pasta.isEmpty()) return;
    IniFile ini;
    const QString arquivo = ArquivoParametros();
    ini.load(arquivo);
    ini.writeString(kSecao, QStringLiteral("CAMINHO"), edCaminho->text());
    ini.writeString(kSecao, QStringLiteral("UNIDADE"), edMunicipio->text());
    ini.writeString(kSecao, QStringLiteral("EMPRESA"), edEmpresa->text());
    ini.writeString(kSecao, QStringLiteral("NEMPRESA"), lblNome->text());
    ini.writeInteger(kSecao, QStringLiteral("REFERENCIA"), cboMesSIM->currentIndex());
    ini.writeInteger(kSecao, QStringLiteral("RESPONSAVELENVIO"), ComboResponsavel->currentIndex());
    ini.writeInteger(kSecao, QStringLiteral("TIPOENVIO"), ComboTipoEnvio->currentIndex());
    ini.writeBool(kSecao, QStringLiteral("CheckConsolidar"), CheckConsolidar->isChecked());
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it)
        ini.writeBool(kSecao, QStringLiteral("Check") + it.key(), it.value()->isChecked());
    ini.writeBool(kSecao, QStringLiteral("CheckTOD"), CheckTOD->isChecked());
    // A data folder that cannot be written leaves the parameters unsaved;
    // the run itself does not depend on them.
    ini.save(arquivo);
}

// Snapshot of the screen for one run. Combos are passed as indexes, ticked group boxes as a set of
// extensions, and every list entry that is not ticked, enabled or not, as a set of codes to leave
// out. The program folder and the per-user work folder are added as well.
RunParams TfrmGeraArquivoTXT::Parametros() const {
    RunParams p;
    p.diretorio = edCaminho->text();
    p.municipio = edMunicipio->text();
    p.empresa = edEmpresa->text();
    p.referencia = cboMesSIM->currentIndex();
    p.tipoEnvio = ComboTipoEnvio->currentIndex();
    p.responsavel = ComboResponsavel->currentIndex();
    p.consolidar = CheckConsolidar->isChecked();
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it)
        if (it.value()->isChecked()) p.grupos.insert(it.key());
    for (int i = 0; i < lstArquivos->count(); ++i) {
        const QListWidgetItem* item = lstArquivos->item(i);
        if (item->checkState() != Qt::Checked) p.desmarcados.insert(item->data(kCodigoRole).toString());
    }
    p.zipar = CheckZipar->isChecked();
    p.programDir = PastaPrograma();
    p.workDir = pastaTrabalho();
    return p;
}

// ------------------------------------------------------------------ reference and groups

void TfrmGeraArquivoTXT::cboMesSIMChange() {
    aplicaReferencia();
    SincronizaGrupos();
}

void TfrmGeraArquivoTXT::aplicaReferencia() {
    // A reference whose text starts with "00" selects budget-only generation, as the combo's
    // tooltip says.
    const bool orcamento = cboMesSIM->currentText().left(2) == QLatin1String("00");
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it) {
        // Each group box is both ticked and enabled only when its group applies to the chosen kind
        // of reference; this overrides whatever the user had ticked.
        const bool ativo = sim::findRecordGroup(it.key())->marcado(orcamento);
        it.value()->setChecked(ativo);
        it.value()->setEnabled(ativo);
    }
}

// For each list entry, a group box on screen decides both the tick and whether the entry is
// enabled; an entry without one follows the select-all box and stays enabled. An entry of a group
// whose box is unticked is therefore unticked and greyed, whatever the select-all box says.
void TfrmGeraArquivoTXT::SincronizaGrupos() {
    const bool todos = CheckMarcaDesmarca->isChecked();
    for (int i = 0; i < lstArquivos->count(); ++i) {
        QListWidgetItem* item = lstArquivos->item(i);
        bool marcado = todos;
        bool habilitado = true;
        if (const QCheckBox* g = grupos.value(item->data(kGrupoRole).toString())) {
            marcado = g->isChecked();
            habilitado = g->isChecked();
        }
        // A vetoed record is never produced.
        if (item->text().endsWith(QLatin1String("(VETADO)"))) {
            marcado = false;
            habilitado = false;
        }
        item->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
        item->setFlags(habilitado ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    }
}

void TfrmGeraArquivoTXT::CheckTODClick() {
    const bool marcado = CheckTOD->isChecked();
    const bool orcamento = cboMesSIM->currentText().left(2) == QLatin1String("00");
    for (auto it = grupos.cbegin(); it != grupos.cend(); ++it)
        it.value()->setChecked(sim::findRecordGroup(it.key())->marcado(orcamento) && marcado);
    SincronizaGrupos();
}

// ------------------------------------------------------------------ buttons

void TfrmGeraArquivoTXT::BtnPesquisaEmpresaClick() {
    QString erro;
    // When the connection cannot be opened, the search dialog is given no connection instead of
    // the screen stopping here.
    db::Connection* conexao = dm_.abreConexao(&erro) ? &dm_.Conexao() : nullptr;
    TFrmPesquisaEmpresa pesquisa(conexao, this);
    if (MostraModal(&pesquisa) != QDialog::Accepted) return;
    // The municipality code is padded to 3 characters, and the label shows the entity code and its
    // name joined by " - ".
    edMunicipio->setText(sim::ZeroEsquerda(3, pesquisa.codMunTce()));
    lblNome->setText(pesquisa.empresa() + QStringLiteral(" - ") + pesquisa.nome());
    edEmpresa->setText(pesquisa.empresa());
    edMunicipio->setFocus();
}

void TfrmGeraArquivoTXT::BtnCaminhoClick() {
    const QString pasta =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Selecionar Diretório"), edCaminho->text());
    // An empty result means the dialog was cancelled; the path is stored with native separators
    // and a trailing separator.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) return;
    edCaminho->setText(comSeparador(QDir::toNativeSeparators(pasta)));
}

void TfrmGeraArquivoTXT::AlternaAbaSQL() {
    const int i = pgcPrincipal->indexOf(tabSQL);
    if (!pgcPrincipal->isTabVisible(i)) {
        pgcPrincipal->setTabVisible(i, true);
        pgcPrincipal->setCurrentIndex(i);
    } else {
        pgcPrincipal->setTabVisible(i, false);
        pgcPrincipal->setCurrentWidget(tabGeracao);
    }
}

void TfrmGeraArquivoTXT::BtnCancelarClick() {
    // The flag is cleared again by runStarted; processing pending events here lets the click's
    // effects show before control returns to the run.
    cancelado_ = true;
    QCoreApplication::processEvents();
}

void TfrmGeraArquivoTXT::BtnGeraArqClick() {
    // The run handles events while it works, so a second click can arrive here during a run; this
    // guard ignores it.
    if (executando_) return;
    QString erro;
    if (!dm_.abreConexao(&erro)) {
        Mensagem(erro, db::kBaseNaoEncontradaTitulo, QMessageBox::Critical, this);
        return;
    }
    // The run lives on the stack of this method, so run_ points to it only while run() is
    // executing and is cleared right after, before the object goes away.
    SimRun run(dm_.Conexao(), *this, Parametros(), records::allWriters());
    run.setArchiver(makeArchiver());
    run_ = &run;
    try {
        // If run() throws, the result is reset, and when runStarted had already locked the
        // controls, runFinished is called here to free them again.
        ultimoResultado_ = run.run();
    } catch (...) {
        // run() reports its own failures; this only keeps the screen usable.
        ultimoResultado_ = RunResult();
        if (executando_) runFinished();
    }
    // The data folder is kept for the print callbacks, which receive it through dadosImpressao.
    pastaDados_ = run.dataFolder();
    run_ = nullptr;
    // The documents can be printed after a run that got to its end.
    const Outcome o = ultimoResultado_.outcome;
    // Only these three outcomes enable the print buttons; any other outcome leaves them disabled,
    // as runStarted left them.
    const bool chegouAoFim = o == Outcome::Success || o == Outcome::NothingToExport || o == Outcome::Errors;
    btnEtiqueta->setEnabled(chegouAoFim);
    btnOficio->setEnabled(chegouAoFim);
}

void TfrmGeraArquivoTXT::BtnVerificarClick() {
    if (executando_) return;
    const RunParams p = Parametros();
    if (p.diretorio.trimmed().isEmpty()) {
        Mensagem(msg::SemDiretorio, msg::Atencao, QMessageBox::Warning, this);
        edCaminho->setFocus();
        return;
    }
    // Files are checked in the "PAAAA" subfolder of the chosen directory.
    const QString pasta = QDir(QDir::fromNativeSeparators(p.diretorio)).filePath(QStringLiteral("PAAAA"));
    // The files of the reference chosen; once packed and removed, the
    // submission archive that holds them.
    const QString periodo =
        exercicio_.size() == 4 && !p.referenciaCode().isEmpty() ? exercicio_ + p.mes() : QString();
    checker::Report r = checker::checkFolder(pasta, periodo);
    // When no loose files of the period are found, the zip archive of the submission is checked
    // instead, if it exists. Its name uses only the digits of the municipality and entity codes.
    if (r.files.empty() && !periodo.isEmpty()) {
        const QString lote =
            QDir(pasta).filePath(engine::nomeLote(sim::SoDigitos(p.municipio), periodo, p.responsavelCode(),
                                                  sim::SoDigitos(p.empresa)) +
                                 QStringLiteral(".zip"));
        if (QFileInfo(lote).isFile()) r = checker::checkPath(lote);
    }

    std::vector<LogRow> linhas;
    tabLog->limpa();
    // Every finding adds its row to the log and its file type to the log's list of files.
    for (const checker::Finding& f : r.findings) {
        linhas.push_back(f.row);
        tabLog->adicionaArquivo(f.row.tipo);
    }
    const int erros = r.errors();
    // No errors shows "...", one error the singular text, and more the count with the plural text.
    lblQtdErros->setText(erros == 0   ? QStringLiteral("...")
                         : erros == 1 ? QStringLiteral("1 Erro Encontrado.")
                                      : QString::number(erros) + QStringLiteral(" Erros Encontrados."));
    tabLog->carrega(std::move(linhas));
    // The log tab and its print button appear only when the check produced findings.
    if (!r.findings.empty()) {
        const int i = pgcPrincipal->indexOf(tabLog);
        pgcPrincipal->setTabVisible(i, true);
        tabLog->btnImprimirErros()->show();
        tabLog->btnImprimirErros()->setEnabled(true);
        pgcPrincipal->setCurrentIndex(i);
    }
    const QString arquivos =
        QString::number(r.files.size()) + (r.files.size() == 1 ? QStringLiteral(" arquivo verificado")
                                                               : QStringLiteral(" arquivos verificados"));
    // Files that could not be read are reported first and take the place of the error or success
    // message.
    if (!r.unreadable.isEmpty())
        Mensagem(r.unreadable.join(QLatin1Char('\n')), msg::Atencao, QMessageBox::Warning, this);
    else if (erros > 0)
        Mensagem(lblQtdErros->text() + QStringLiteral(" (") + arquivos +
                     QStringLiteral("). Veja o Log de Erros."),
                 msg::Atencao, QMessageBox::Warning, this);
    else
        Mensagem(QStringLiteral("Nenhum erro encontrado (") + arquivos + QStringLiteral(")."), msg::Atencao,
                 QMessageBox::Information, this);
}

// ------------------------------------------------------------------ status list

bool TfrmGeraArquivoTXT::eventFilter(QObject* obj, QEvent* e) {
    // The filter only watches the status list's resizes and always passes the event on to the base
    // class.
    if (e->type() == QEvent::Resize && obj == lvStatus) ajustaColunasStatus();
    return QWidget::eventFilter(obj, e);
}

void TfrmGeraArquivoTXT::ajustaColunasStatus() {
    // Description and path share, half each, what the other four columns
    // leave of the visible width (less the scroll bar when there is one).
    int outras = 0;
    for (int c : {0, 2, 3, 4})
        outras += lvStatus->columnWidth(c);
    // A 800-pixel viewport with the other columns at 120+60+80+80 = 340 gives (800-340)/2-10 = 220
    // pixels to each of the two shared columns; the floor is 60.
    const int w = std::max(60, (lvStatus->viewport()->width() - outras) / 2 - 10);
    lvStatus->setColumnWidth(1, w);
    lvStatus->setColumnWidth(5, w);
}

void TfrmGeraArquivoTXT::preencheLinhaStatus(QTreeWidgetItem* item, const StatusRow& row) {
    const QStringList textos = {row.arquivo, row.descricao, row.linhas, row.data, row.tamanho, row.caminho};
    for (int c = 0; c < textos.size(); ++c)
        item->setText(c, textos[c]);
    // The state is kept as an integer under kImagemRole so that lvStatusDblClick can test it
    // later.
    item->setIcon(0, TDMImg::instancia().iconeEstado(int(row.estado)));
    item->setData(0, kImagemRole, int(row.estado));
    item->setToolTip(0, statusCaption(row.estado));
    // File names are always shown whole.
    const int necessaria =
        LarguraCelula(lvStatus, lvStatus->model()->index(lvStatus->indexOfTopLevelItem(item), 0));
    // Widening column 0 takes width from the shared columns, so they are split again right after.
    if (necessaria > lvStatus->columnWidth(0)) {
        lvStatus->setColumnWidth(0, necessaria);
        ajustaColunasStatus();
    }
    // Alternating rows: light yellow, then light grey-green.
    const int n = lvStatus->indexOfTopLevelItem(item);
    // The colour follows the row's position in the list, so even rows are light yellow and odd
    // rows light grey-green.
    const QBrush fundo(n % 2 == 0 ? QColor(255, 255, 236) : QColor(210, 230, 210));
    for (int c = 0; c < lvStatus->columnCount(); ++c)
        item->setBackground(c, fundo);
}

void TfrmGeraArquivoTXT::lvStatusDblClick(QTreeWidgetItem* item) {
    // Rows with stored state 3, and rows whose path column does not name an existing file, do
    // nothing on double-click.
    if (!item || item->data(0, kImagemRole).toInt() == 3) return;
    const QString caminho = item->text(5);
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile()) return;
    IniFile ini;
    ini.load(ArquivoParametros());
    // The editor is read from the parameter file on every double-click, so a change made elsewhere
    // takes effect at once.
    const QString editor = ini.readString(kSecao, QStringLiteral("BLOCO_NOTAS")).trimmed();
    if (editor.isEmpty()) {
        Mensagem(QStringLiteral("Aplicativo para abrir o Arquivo ainda não foi definido.\n\n"
                                "Obs.: Para Defini-lo entre no menu \"Utilitários\" e escolha a opção \n"
                                "\"Caminho do Editor de Textos\"."),
                 QStringLiteral("Atenção"), QMessageBox::Warning, this);
        return;
    }
    // The editor is started only if it names an existing file or can be found on the search path;
    // otherwise nothing happens and no message is shown.
    if (QFileInfo(editor).isFile() || !QStandardPaths::findExecutable(editor).isEmpty())
        ExecutaPrograma(editor, {caminho});
}

// ------------------------------------------------------------------ prints

DadosImpressao TfrmGeraArquivoTXT::dadosImpressao() const {
    DadosImpressao d;
    // The print data carries a non-const parent pointer, so the const of this method is cast away
    // here.
    d.parent = const_cast<TfrmGeraArquivoTXT*>(this);
    d.dm = &dm_;
    d.pastaDados = pastaDados_;
    d.exercicio = exercicio_;
    return d;
}

void TfrmGeraArquivoTXT::ImprimeEtiqueta() {
    if (Impressoes().etiqueta) Impressoes().etiqueta(dadosImpressao());
}

void TfrmGeraArquivoTXT::ImprimeOficio() {
    if (Impressoes().oficio) Impressoes().oficio(dadosImpressao());
}

void TfrmGeraArquivoTXT::ImprimeErros() {
    if (!Impressoes().erros) return;
    DadosImpressao d = dadosImpressao();
    // Only the log rows the model currently shows are sent to the error print.
    d.erros = tabLog->modelo()->linhasVisiveis();
    Impressoes().erros(d);
}

// ------------------------------------------------------------------ run host

void TfrmGeraArquivoTXT::message(const QString& text, const QString& title, Icon icon) {
    Mensagem(text, title, iconeQt(icon), this);
}

bool TfrmGeraArquivoTXT::ask(const QString& text, const QString& title) {
    return Pergunta(text, title, this);
}

// Maps the run's focus request to its control and brings the generation tab to the front;
// Focus::None does nothing.
void TfrmGeraArquivoTXT::focus(Focus f) {
    QWidget* alvo = nullptr;
    switch (f) {
    case Focus::Diretorio:
        alvo = edCaminho;
        break;
    case Focus::Municipio:
        alvo = edMunicipio;
        break;
    case Focus::Empresa:
        alvo = edEmpresa;
        break;
    case Focus::Referencia:
        alvo = cboMesSIM;
        break;
    case Focus::Responsavel:
        alvo = ComboResponsavel;
        break;
    case Focus::TipoEnvio:
        alvo = ComboTipoEnvio;
        break;
    case Focus::None:
        break;
    }
    if (!alvo) return;
    pgcPrincipal->setCurrentWidget(tabGeracao);
    // The controls are locked while the run lasts: the focus goes there
    // once they are free again.
    if (executando_)
        focoPendente_ = alvo;
    else
        alvo->setFocus();
}

// Locks or frees the parameter panel, the file choice, the zip box and the generate and check
// buttons together; cancel is not among them, so it stays usable during a run.
void TfrmGeraArquivoTXT::bloqueiaParametros(bool bloqueia) {
    pnlParametros->setEnabled(!bloqueia);
    pnlEscolha->setEnabled(!bloqueia);
    CheckZipar->setEnabled(!bloqueia);
    btnGerar->setEnabled(!bloqueia);
    btnVerificar->setEnabled(!bloqueia);
}

// Resets the state of the previous run: clears the cancel flag and any pending focus, locks the
// parameters and the print buttons, and hides and empties the log.
void TfrmGeraArquivoTXT::runStarted() {
    executando_ = true;
    cancelado_ = false;
    focoPendente_ = nullptr;
    bloqueiaParametros(true);
    btnEtiqueta->setEnabled(false);
    btnOficio->setEnabled(false);
    tabLog->btnImprimirErros()->setEnabled(false);
    tabLog->btnImprimirErros()->hide();
    pgcPrincipal->setCurrentWidget(tabGeracao);
    pgcPrincipal->setTabVisible(pgcPrincipal->indexOf(tabLog), false);
    lblQtdErros->setText(QStringLiteral("..."));
    lblArquivoAtual->clear();
    tabLog->limpa();
    emit execucaoIniciada();
}

// The pending focus is applied only after the controls are unlocked, because a disabled widget
// cannot take the focus.
void TfrmGeraArquivoTXT::runFinished() {
    executando_ = false;
    bloqueiaParametros(false);
    btnCancelar->setEnabled(true);
    tabLog->btnImprimirErros()->setEnabled(true);
    lblArquivoAtual->clear();
    emit execucaoTerminada();
    if (focoPendente_) focoPendente_->setFocus();
    focoPendente_ = nullptr;
    // repaint draws at once, not at the next pass of the event loop.
    repaint();
}

void TfrmGeraArquivoTXT::currentFile(const QString& codeAndTitle) {
    lblArquivoAtual->setText(codeAndTitle);
    // Repainting at once shows the file name even when the run does not hand control back to the
    // event loop between files.
    lblArquivoAtual->repaint();
}

void TfrmGeraArquivoTXT::defineProgresso(QProgressBar* bar, int done, int total) {
    // 0 of 0 is an empty bar, not the busy indicator.
    bar->setRange(0, std::max(total, 1));
    bar->setValue(total > 0 ? std::clamp(done, 0, total) : 0);
}

void TfrmGeraArquivoTXT::partialProgress(int done, int total) {
    defineProgresso(pbArquivo, done, total);
    pbArquivo->repaint();
}

void TfrmGeraArquivoTXT::totalProgress(int done, int total) {
    defineProgresso(pbTotal, done, total);
    pbTotal->repaint();
}

void TfrmGeraArquivoTXT::statusRowAdded(const StatusRow& row) {
    // The new row is filled, scrolled into view and given the focus, so the list follows the run
    // as it goes.
    auto* item = new QTreeWidgetItem(lvStatus);
    preencheLinhaStatus(item, row);
    lvStatus->scrollToItem(item);
    lvStatus->setFocus();
}

void TfrmGeraArquivoTXT::statusRowChanged(int index, const StatusRow& row) {
    // An index with no row makes topLevelItem return null, and the change is ignored.
    if (QTreeWidgetItem* item = lvStatus->topLevelItem(index)) preencheLinhaStatus(item, row);
}

void TfrmGeraArquivoTXT::statusCleared() {
    lvStatus->clear();
}

void TfrmGeraArquivoTXT::logFileLabelAdded(const QString& label) {
    tabLog->adicionaArquivo(label);
}

void TfrmGeraArquivoTXT::errorLabel(const QString& text) {
    lblQtdErros->setText(text);
    lblQtdErros->repaint();
}

void TfrmGeraArquivoTXT::showLog() {
    // run_ is set only while BtnGeraArqClick is inside run(), so outside a run the log keeps its
    // current rows and is just shown.
    if (run_) tabLog->carrega(run_->log().rows());
    const int i = pgcPrincipal->indexOf(tabLog);
    pgcPrincipal->setTabVisible(i, true);
    tabLog->btnImprimirErros()->show();
    pgcPrincipal->setCurrentIndex(i);
}

void TfrmGeraArquivoTXT::sqlText(const QString& text) {
    memSQL->appendPlainText(text);
}

void TfrmGeraArquivoTXT::sqlCleared() {
    memSQL->clear();
}

void TfrmGeraArquivoTXT::processEvents() {
    QCoreApplication::processEvents();
}

// Saving parameters happens only on a close that is accepted, so a close refused during a run
// saves nothing.
void TfrmGeraArquivoTXT::closeEvent(QCloseEvent* e) {
    // The submission being written depends on these parameters and on this
    // screen: it stays until the run ends.
    if (executando_) {
        e->ignore();
        return;
    }
    SalvaParametros();
    e->accept();
}

} // namespace velm::app
