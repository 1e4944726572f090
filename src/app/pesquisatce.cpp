#include "app/pesquisatce.h"

#include "app/basedados.h"
#include "app/funcoes.h"
#include "app/importaxml.h"
#include "core/encoders.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velm::app {

using registers::CodigoTCE;

// ---------------------------------------------------------------- model

ModeloTabelaTCE::ModeloTabelaTCE(registers::TabelaTCE& tabela, QObject* parent)
    : QAbstractTableModel(parent), tabela_(tabela) {}

void ModeloTabelaTCE::filtra(const QString& texto) {
    beginResetModel();
    filtro_ = texto;
    visiveis_ = tabela_.pesquisa(texto);
    endResetModel();
}

int ModeloTabelaTCE::novaLinha() {
    const int linha = int(visiveis_.size());
    beginInsertRows({}, linha, linha);
    tabela_.linhas.push_back({});
    visiveis_.push_back(int(tabela_.linhas.size()) - 1);
    endInsertRows();
    return linha;
}

int ModeloTabelaTCE::linhaTabela(int linha) const {
    return linha >= 0 && linha < int(visiveis_.size()) ? visiveis_[size_t(linha)] : -1;
}

int ModeloTabelaTCE::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(visiveis_.size()); }

int ModeloTabelaTCE::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant ModeloTabelaTCE::data(const QModelIndex& index, int role) const {
    const int t = index.isValid() ? linhaTabela(index.row()) : -1;
    if (t < 0 || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const CodigoTCE& c = tabela_.linhas[size_t(t)];
    return index.column() == 0 ? c.codigo : c.descricao;
}

QVariant ModeloTabelaTCE::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    return section == 0 ? QStringLiteral(" Código") : QStringLiteral(" Descrição");
}

Qt::ItemFlags ModeloTabelaTCE::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | (index.isValid() ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool ModeloTabelaTCE::setData(const QModelIndex& index, const QVariant& value, int role) {
    const int t = index.isValid() ? linhaTabela(index.row()) : -1;
    if (t < 0 || role != Qt::EditRole) return false;
    CodigoTCE& c = tabela_.linhas[size_t(t)];
    QString& campo = index.column() == 0 ? c.codigo : c.descricao;
    const QString novo =
        value.toString().left(index.column() == 0 ? registers::kLarguraCodigo : registers::kLarguraDescricao);
    if (campo == novo) return true;
    campo = novo;
    emit dataChanged(index, index);
    emit alterada();
    return true;
}

// ---------------------------------------------------------------- screen

namespace {
class DelegateTabelaTCE : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem o(option);
        const bool marcada = o.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        QColor fundo = (index.row() + 1) % 2 == 1 ? QColor(0xDA, 0xDA, 0xC5) : QColor(0xF9, 0xF9, 0xF7);
        if (marcada) fundo = QColor(0xFF, 0xB6, 0x6C);
        p->fillRect(o.rect, fundo);
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        o.palette.setColor(QPalette::Text, Qt::black);
        QStyledItemDelegate::paint(p, o, index);
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(index.column() == 0 ? registers::kLarguraCodigo : registers::kLarguraDescricao);
        return w;
    }
};
} // namespace

TFrmPesquisaTCE::TFrmPesquisaTCE(Tdm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    exibeDialogo = [](QDialog* d) { return MostraModal(d); };
    setObjectName(QStringLiteral("FrmPesquisaTCE"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    // No border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(760, 520);

    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    lblTitulo->setFont(negrito);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));

    auto* lblDescricao = new QLabel(QStringLiteral("Descrição:"), this);
    edDescricao = new QLineEdit(this);
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setToolTip(QStringLiteral("Digite para fazer a pesquisa por descrição"));
    lblDescricao->setBuddy(edDescricao);
    edDescricao->installEventFilter(this);
    BitPesquisa = new QPushButton(QStringLiteral("Pesquisa"), this);
    BitPesquisa->setObjectName(QStringLiteral("BitPesquisa"));
    BitPesquisa->setAutoDefault(false);

    grdTabela = new QTableView(this);
    grdTabela->setObjectName(QStringLiteral("grdTabela"));
    modelo_ = new ModeloTabelaTCE(tabela_, this);
    grdTabela->setModel(modelo_);
    grdTabela->setItemDelegate(new DelegateTabelaTCE(grdTabela));
    grdTabela->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdTabela->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTabela->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    grdTabela->horizontalHeader()->setStretchLastSection(true);
    grdTabela->setColumnWidth(0, 160);

    lblNota = new QLabel(QStringLiteral("Informar: 100000101, iniciar com 1 para o Executivo\n"
                                        "200000101, iniciar com 2 para o Legislativo"),
                         this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setVisible(false);

    auto botao = [&](const char* nome, const QString& legenda, const QString& dica) {
        auto* b = new QPushButton(legenda, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        b->setToolTip(dica);
        return b;
    };
    BitSelecionar = botao("BitSelecionar", QStringLiteral("Selecionar"),
                          QStringLiteral("Selecionar o registro e voltar a tela anterior."));
    BitVoltar = botao("BitVoltar", QStringLiteral("&Voltar"), QString());
    BitInserir = botao("BitInserir", QStringLiteral("Inserir"), QStringLiteral("Insere um novo registro na Tabela"));
    BitSalvar = botao("BitSalvar", QStringLiteral("Salvar"), QStringLiteral("Salva os dados do registro criado"));
    BitSalvar->setEnabled(false);
    BitImportar = botao("BitImportar", QStringLiteral("Importar"),
                        QStringLiteral("Importar novos registro a partir de um arquivo TXT\nVeja detalhes na própria rotina."));
    BitGerarTXT = botao("BitGerarTXT", QStringLiteral("Gerar TXT"),
                        QStringLiteral("Criar um TXT a dos dados acima listados.\n"
                                       "Obs.: Este arquivo tem a estrutura do arquivo TXT da Importação. "));
    BitGerarTXT->setVisible(false);
    BitAjuda = new QToolButton(this);
    BitAjuda->setObjectName(QStringLiteral("BitAjuda"));
    BitAjuda->setText(QStringLiteral("?"));

    auto* busca = new QHBoxLayout;
    busca->addWidget(lblDescricao);
    busca->addWidget(edDescricao, 1);
    busca->addWidget(BitPesquisa);
    auto* acoes = new QHBoxLayout;
    acoes->addWidget(BitInserir);
    acoes->addWidget(BitSalvar);
    acoes->addWidget(BitImportar);
    acoes->addWidget(BitGerarTXT);
    acoes->addStretch();
    auto* barra = new QHBoxLayout;
    barra->addWidget(BitAjuda);
    barra->addStretch();
    barra->addWidget(BitSelecionar);
    barra->addWidget(BitVoltar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addLayout(busca);
    lay->addLayout(acoes);
    lay->addWidget(lblNota);
    lay->addWidget(grdTabela, 1);
    lay->addWidget(lblStatus);
    lay->addLayout(barra);

    connect(edDescricao, &QLineEdit::textChanged, this, [this] { pesquisa(); });
    connect(edDescricao, &QLineEdit::returnPressed, this, [this] { pesquisa(); });
    connect(BitPesquisa, &QPushButton::clicked, this, [this] { pesquisa(); });
    connect(grdTabela, &QTableView::doubleClicked, this, [this] {
        if (emEdicao()) {
            Mensagem(QStringLiteral("Existe um registro sendo inserido. Verifique!"), QStringLiteral("Atenção"),
                     QMessageBox::Warning, this);
            return;
        }
        BitSelecionarClick();
    });
    connect(modelo_, &ModeloTabelaTCE::alterada, this, [this] {
        sujo_ = true;
        BitSalvar->setEnabled(valida_);
    });
    connect(BitSelecionar, &QPushButton::clicked, this, [this] { BitSelecionarClick(); });
    connect(BitVoltar, &QPushButton::clicked, this, [this] { BitVoltarClick(); });
    connect(BitInserir, &QPushButton::clicked, this, [this] { BitInserirClick(); });
    connect(BitSalvar, &QPushButton::clicked, this, [this] { BitSalvarClick(); });
    connect(BitImportar, &QPushButton::clicked, this, [this] { BitImportarClick(); });
    connect(BitGerarTXT, &QPushButton::clicked, this, [this] { BitGerarTXTClick(); });
    connect(BitAjuda, &QToolButton::clicked, this, [this] {
        Mensagem(QStringLiteral("Atulize o Arquivo XML, faça o Download do Módulo:\n\nArquivos Auxiliares (Tabdef)\n\n"
                                "Instale o Aplicativo "),
                 QStringLiteral("ATENÇÃO"), QMessageBox::Information, this);
    });
    auto* atalho = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10), this);
    connect(atalho, &QShortcut::activated, this, [this] { BitGerarTXT->setVisible(!BitGerarTXT->isVisible()); });
}

TFrmPesquisaTCE::~TFrmPesquisaTCE() {
    // The grid lets go of the rows before they go.
    grdTabela->setModel(nullptr);
}

void TFrmPesquisaTCE::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!aberta_) abre();
}

void TFrmPesquisaTCE::abre() {
    aberta_ = true;
    lista_ = registers::listaPorNome(VarLISTA);
    if (!lista_) {
        valida_ = false;
        Mensagem(QStringLiteral("Tabela desconhecida: ") + VarLISTA, QStringLiteral("Atenção"), QMessageBox::Warning,
                 this);
        return;
    }
    arquivoTabela_ = registers::caminhoTabela(dm_.config().pastaSistema(QStringLiteral("D")), *lista_);
    arquivoTexto_ = registers::caminhoTexto(arquivoTabela_);
    QString erro;
    if (!registers::garanteTabela(arquivoTabela_, nullptr, &erro)) {
        valida_ = false;
        Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Critical, this);
        return;
    }
    carregaArquivo();
}

void TFrmPesquisaTCE::carregaArquivo() {
    registers::TabelaTCE lida;
    QString erro;
    valida_ = lida.carrega(arquivoTabela_, &erro);
    tabela_.linhas = valida_ ? lida.linhas : std::vector<CodigoTCE>();
    sujo_ = false;
    inserindo_ = false;
    lblNota->setVisible(false);
    BitSalvar->setEnabled(false);
    BitInserir->setEnabled(valida_);
    modelo_->filtra(edDescricao->text());
    if (modelo_->rowCount() > 0) grdTabela->setCurrentIndex(modelo_->index(0, 0));
    if (!valida_) {
        // An unreadable table is never overwritten from here; the import
        // rebuilds it from its text file.
        Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Warning, this);
    }
}

void TFrmPesquisaTCE::pesquisa() {
    postaEdicao();
    const int atual = modelo_->linhaTabela(grdTabela->currentIndex().row());
    modelo_->filtra(edDescricao->text());
    int linha = 0;
    for (int i = 0; i < modelo_->rowCount(); ++i)
        if (modelo_->linhaTabela(i) == atual) linha = i;
    if (modelo_->rowCount() > 0) grdTabela->setCurrentIndex(modelo_->index(linha, 0));
}

bool TFrmPesquisaTCE::eventFilter(QObject* obj, QEvent* e) {
    if (obj == edDescricao && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down) {
        grdTabela->setFocus();
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmPesquisaTCE::keyPressEvent(QKeyEvent* e) {
    // Enter in the search box searches; it does not close the window.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    if (e->key() == Qt::Key_Escape) {
        BitVoltarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmPesquisaTCE::postaEdicao() {
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == grdTabela || !grdTabela->isAncestorOf(editor)) return;
    QMetaObject::invokeMethod(grdTabela, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(grdTabela, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

bool TFrmPesquisaTCE::emEdicao() const {
    // An open cell editor holds the focus inside the grid.
    QWidget* foco = QApplication::focusWidget();
    return inserindo_ || (foco && foco != grdTabela && grdTabela->isAncestorOf(foco));
}

bool TFrmPesquisaTCE::temLinhaAtual() const { return modelo_->linhaTabela(grdTabela->currentIndex().row()) >= 0; }

QString TFrmPesquisaTCE::codigoAtual() const {
    const int t = modelo_->linhaTabela(grdTabela->currentIndex().row());
    return t < 0 ? QString() : tabela_.linhas[size_t(t)].codigo;
}

QString TFrmPesquisaTCE::descricaoAtual() const {
    const int t = modelo_->linhaTabela(grdTabela->currentIndex().row());
    return t < 0 ? QString() : tabela_.linhas[size_t(t)].descricao;
}

void TFrmPesquisaTCE::BitInserirClick() {
    if (!valida_) return;
    postaEdicao();
    const int linha = modelo_->novaLinha();
    inserindo_ = true;
    sujo_ = true;
    BitSalvar->setEnabled(true);
    lblNota->setVisible(lista_ == registers::ListaTCE::ExtraOrc);
    const QModelIndex i = modelo_->index(linha, 0);
    grdTabela->setCurrentIndex(i);
    grdTabela->setFocus();
    grdTabela->edit(i);
}

bool TFrmPesquisaTCE::BitSalvarClick() {
    postaEdicao();
    if (!valida_) return false;
    if (!sujo_) {
        BitSalvar->setEnabled(false);
        return true;
    }
    // Rows left wholly blank are dropped; a description needs its code.
    const int atual = modelo_->linhaTabela(grdTabela->currentIndex().row());
    QString codigoAtualAntes = atual >= 0 ? sim::trimBlank(tabela_.linhas[size_t(atual)].codigo) : QString();
    std::vector<CodigoTCE> linhas;
    for (const CodigoTCE& c : tabela_.linhas) {
        const CodigoTCE limpo{sim::trimBlank(c.codigo), sim::trimBlank(c.descricao)};
        if (limpo.codigo.isEmpty() && limpo.descricao.isEmpty()) continue;
        if (limpo.codigo.isEmpty()) {
            Mensagem(QStringLiteral("Existe um registro sem código. Verifique!"), QStringLiteral("Atenção"),
                     QMessageBox::Warning, this);
            return false;
        }
        linhas.push_back(limpo);
    }
    registers::TabelaTCE nova;
    nova.linhas = linhas;
    if (!nova.grava(arquivoTabela_)) {
        Mensagem(QStringLiteral("Erro ao Gravar a Informação. Tente Novamente!"), QStringLiteral("Atenção"),
                 QMessageBox::Critical, this);
        BitSalvar->setEnabled(true);
        return false;
    }
    tabela_.linhas = std::move(linhas);
    sujo_ = false;
    inserindo_ = false;
    lblNota->setVisible(false);
    BitSalvar->setEnabled(false);
    modelo_->filtra(edDescricao->text());
    int linha = 0;
    for (int i = 0; i < modelo_->rowCount(); ++i)
        if (tabela_.linhas[size_t(modelo_->linhaTabela(i))].codigo == codigoAtualAntes) {
            linha = i;
            break;
        }
    if (modelo_->rowCount() > 0) grdTabela->setCurrentIndex(modelo_->index(linha, 0));
    Mensagem(QStringLiteral("Dados Gravados com Sucesso!"), QStringLiteral("Atenção"), QMessageBox::Information, this);
    return true;
}

void TFrmPesquisaTCE::BitSelecionarClick() { accept(); }

void TFrmPesquisaTCE::BitVoltarClick() {
    // The insert or edit in progress is cancelled: nothing unsaved is kept.
    if (QWidget* editor = QApplication::focusWidget(); editor && grdTabela->isAncestorOf(editor) && editor != grdTabela)
        QMetaObject::invokeMethod(grdTabela, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    sujo_ = false;
    inserindo_ = false;
    reject();
}

void TFrmPesquisaTCE::done(int r) {
    // Closing saves what was inserted or changed.
    postaEdicao();
    if (valida_ && sujo_) BitSalvarClick();
    QDialog::done(r);
}

void TFrmPesquisaTCE::BitImportarClick() {
    if (!lista_) return;
    if (!Pergunta(QStringLiteral("Deseja realmente importa os dados novamente deste XML?"), QStringLiteral("Atenção"),
                  this))
        return;
    registers::garanteTabela(arquivoTabela_);
    TFrmImportaXML importa;
    importa.PathTXT = arquivoTexto_;
    importa.PathXML = arquivoTabela_;
    exibeDialogo(&importa);
    // The table as the import left it.
    carregaArquivo();
}

bool TFrmPesquisaTCE::BitGerarTXTClick() {
    if (!lista_) return false;
    postaEdicao();
    std::vector<CodigoTCE> host;
    if (*lista_ == registers::ListaTCE::ExtraOrc) {
        QString erro;
        if (!dm_.abreConexao(&erro)) {
            Mensagem(erro, QStringLiteral("Erro"), QMessageBox::Critical, this);
            return false;
        }
        try {
            db::Transaction tx = dm_.Conexao().begin(db::TxKind::ReadCommitted);
            host = registers::codigosExtraHost(tx);
            tx.commit();
        } catch (const db::DbError& e) {
            Mensagem(e.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
            return false;
        }
    }
    const auto linhas = registers::linhasExportacao(*lista_, tabela_, modelo_->visiveis(), host);
    QString erro;
    if (!registers::gravaTexto(arquivoTexto_, linhas, &erro)) {
        Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Critical, this);
        return false;
    }
    Mensagem(QStringLiteral("Arquivo TXT criado com Sucesso!\nGravado na Pasta: ") + arquivoTexto_,
             QStringLiteral("Atenção"), QMessageBox::Information, this);
    return true;
}

} // namespace velm::app
