/*
 * Lists, edits and picks one of the TCE code tables kept in a file on disk, the table chosen by
 * the name in VarLISTA. The file is read into a RowSet of code and description, listed through a
 * RowSetModel and the FiltroTabelaTCE proxy, which keeps the rows whose description holds the
 * search text. Rows can be inserted and edited in the grid; saving writes the cleaned rows back to
 * the file. Every close passes through done, which saves pending changes, while Voltar and Escape
 * discard them first. Import runs TFrmImportaXML on the files and reads the table again; Gerar
 * TXT, shown by Ctrl+F10, writes the listed rows to the text file. valida_ records whether the
 * table was read and gates inserting and saving.
 */
#include "app/pesquisatce.h"

#include "app/basedados.h"
#include "app/delegategrade.h"
#include "app/funcoes.h"
#include "app/importaxml.h"
#include "core/encoders.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velm::app {

using registers::CodigoTCE;

// ---------------------------------------------------------------- rows listed

FiltroTabelaTCE::FiltroTabelaTCE(registers::RowSetModel* base, QObject* parent)
    : QSortFilterProxyModel(parent), base_(base) {
    // Listed as they were when searched: an edit does not hide a row.
    setDynamicSortFilter(false);
    // The proxy sits between the grid and base_; grid rows map to RowSet rows through
    // linhaDoConjunto.
    setSourceModel(base);
}

void FiltroTabelaTCE::filtra(const QString& texto) {
    // A text that sim::Vazio accepts lists every row; any other is kept upper case, matching the
    // comparison in filterAcceptsRow.
    filtro_ = sim::Vazio(texto) ? QString() : texto.toUpper();
    invalidateFilter();
}

int FiltroTabelaTCE::linhaDoConjunto(int linha) const {
    // An invalid proxy row, such as the -1 row of no current index, gives -1.
    const QModelIndex i = mapToSource(index(linha, 0));
    return i.isValid() ? i.row() : -1;
}

bool FiltroTabelaTCE::filterAcceptsRow(int linha, const QModelIndex&) const {
    const registers::RowSet& r = base_->rows();
    // An inserted row always passes, so a new row stays listed while it is typed, whatever the
    // search.
    if (filtro_.isEmpty() || r.state(linha) == registers::RowState::Inserted) return true;
    // Column 1, the description, upper-cased, must contain the search text anywhere: "agua" finds
    // "ÁGUA MINERAL" only if the accent matches.
    return r.value(linha, 1).toString().toUpper().contains(filtro_);
}

// ---------------------------------------------------------------- screen

TFrmPesquisaTCE::TFrmPesquisaTCE(Tdm& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), linhas_(registers::definicaoTabelaTCE()) {
    // exibeDialogo is a member, so the way the import dialog is shown can be replaced.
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
    // The event filter turns the Down key in the search box into a move to the grid.
    edDescricao->installEventFilter(this);
    BitPesquisa = new QPushButton(QStringLiteral("Pesquisa"), this);
    BitPesquisa->setObjectName(QStringLiteral("BitPesquisa"));
    BitPesquisa->setAutoDefault(false);

    grdTabela = new QTableView(this);
    grdTabela->setObjectName(QStringLiteral("grdTabela"));
    base_ = new registers::RowSetModel(linhas_, this);
    modelo_ = new FiltroTabelaTCE(base_, this);
    grdTabela->setModel(modelo_);
    grdTabela->setItemDelegate(new DelegateGrade(
        this, CoresAlternadas(QColor(0xDA, 0xDA, 0xC5), QColor(0xF9, 0xF9, 0xF7), QColor(0xFF, 0xB6, 0x6C))));
    grdTabela->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdTabela->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are edited by typing, F2 or a click on the selected cell.
    grdTabela->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    grdTabela->horizontalHeader()->setStretchLastSection(true);
    grdTabela->setColumnWidth(0, 160);

    lblNota = new QLabel(QStringLiteral("Informar: 100000101, iniciar com 1 para o Executivo\n"
                                        "200000101, iniciar com 2 para o Legislativo"),
                         this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    // The note is shown only while a row is inserted into the ExtraOrc table.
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
    BitInserir =
        botao("BitInserir", QStringLiteral("Inserir"), QStringLiteral("Insere um novo registro na Tabela"));
    BitSalvar =
        botao("BitSalvar", QStringLiteral("Salvar"), QStringLiteral("Salva os dados do registro criado"));
    // Salvar is enabled only once the rows change or an insert starts.
    BitSalvar->setEnabled(false);
    BitImportar =
        botao("BitImportar", QStringLiteral("Importar"),
              QStringLiteral(
                  "Importar novos registro a partir de um arquivo TXT\nVeja detalhes na própria rotina."));
    BitGerarTXT = botao("BitGerarTXT", QStringLiteral("Gerar TXT"),
                        QStringLiteral("Criar um TXT a dos dados acima listados.\n"
                                       "Obs.: Este arquivo tem a estrutura do arquivo TXT da Importação. "));
    // Gerar TXT stays hidden until Ctrl+F10 toggles it.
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

    // The search runs on every change of the text, on Enter and on the button.
    connect(edDescricao, &QLineEdit::textChanged, this, [this] { pesquisa(); });
    connect(edDescricao, &QLineEdit::returnPressed, this, [this] { pesquisa(); });
    connect(BitPesquisa, &QPushButton::clicked, this, [this] { pesquisa(); });
    // A double click while a row is inserted or a cell editor is open warns and does not select.
    connect(grdTabela, &QTableView::doubleClicked, this, [this] {
        if (emEdicao()) {
            Mensagem(QStringLiteral("Existe um registro sendo inserido. Verifique!"),
                     QStringLiteral("Atenção"), QMessageBox::Warning, this);
            return;
        }
        BitSelecionarClick();
    });
    // Any edit enables Salvar, but only if the table was read.
    connect(base_, &QAbstractItemModel::dataChanged, this, [this] { BitSalvar->setEnabled(valida_); });
    connect(BitSelecionar, &QPushButton::clicked, this, [this] { BitSelecionarClick(); });
    connect(BitVoltar, &QPushButton::clicked, this, [this] { BitVoltarClick(); });
    connect(BitInserir, &QPushButton::clicked, this, [this] { BitInserirClick(); });
    connect(BitSalvar, &QPushButton::clicked, this, [this] { BitSalvarClick(); });
    connect(BitImportar, &QPushButton::clicked, this, [this] { BitImportarClick(); });
    connect(BitGerarTXT, &QPushButton::clicked, this, [this] { BitGerarTXTClick(); });
    connect(BitAjuda, &QToolButton::clicked, this, [this] {
        Mensagem(QStringLiteral(
                     "Atulize o Arquivo XML, faça o Download do Módulo:\n\nArquivos Auxiliares (Tabdef)\n\n"
                     "Instale o Aplicativo "),
                 QStringLiteral("ATENÇÃO"), QMessageBox::Information, this);
    });
    auto* atalho = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F10), this);
    connect(atalho, &QShortcut::activated, this,
            [this] { BitGerarTXT->setVisible(!BitGerarTXT->isVisible()); });
}

TFrmPesquisaTCE::~TFrmPesquisaTCE() {
    // The grid lets go of the rows before they go.
    grdTabela->setModel(nullptr);
}

void TFrmPesquisaTCE::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // aberta_ keeps a later showing from reading the file again.
    if (!aberta_) abre();
}

void TFrmPesquisaTCE::abre() {
    aberta_ = true;
    // An unknown table name stops here with valida_ false and an empty grid.
    lista_ = registers::listaPorNome(VarLISTA);
    if (!lista_) {
        valida_ = false;
        Mensagem(QStringLiteral("Tabela desconhecida: ") + VarLISTA, QStringLiteral("Atenção"),
                 QMessageBox::Warning, this);
        return;
    }
    // The table file lies in the system folder "D"; the text file's path is derived from the table
    // file's.
    arquivoTabela_ = registers::caminhoTabela(dm_.config().pastaSistema(QStringLiteral("D")), *lista_);
    arquivoTexto_ = registers::caminhoTexto(arquivoTabela_);
    QString erro;
    // If the table file cannot be made sure of, nothing is read and inserting stays as it was.
    if (!registers::garanteTabela(arquivoTabela_, nullptr, &erro)) {
        valida_ = false;
        Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Critical, this);
        return;
    }
    carregaArquivo();
}

void TFrmPesquisaTCE::mostraLinhas(const std::vector<CodigoTCE>& linhas) {
    linhas_.setRows(registers::valoresTabelaTCE(linhas)); // in code order
    base_->reload();
    // The current search text is applied again to the new rows.
    modelo_->filtra(edDescricao->text());
}

registers::TabelaTCE TFrmPesquisaTCE::tabelaAtual() const {
    registers::TabelaTCE t;
    // Only the rows are filled, from the RowSet as it stands, unsaved edits included, in RowSet
    // order.
    t.linhas = registers::linhasTabelaTCE(linhas_);
    return t;
}

void TFrmPesquisaTCE::carregaArquivo() {
    registers::TabelaTCE lida;
    QString erro;
    // A failed read leaves an empty grid, Inserir disabled and, through valida_, no saving.
    valida_ = lida.carrega(arquivoTabela_, &erro);
    inserindo_ = false;
    lblNota->setVisible(false);
    BitSalvar->setEnabled(false);
    BitInserir->setEnabled(valida_);
    mostraLinhas(valida_ ? lida.linhas : std::vector<CodigoTCE>());
    if (modelo_->rowCount() > 0) grdTabela->setCurrentIndex(modelo_->index(0, 0));
    if (!valida_) {
        // An unreadable table is never overwritten from here; the import
        // rebuilds it from its text file.
        Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Warning, this);
    }
}

void TFrmPesquisaTCE::pesquisa() {
    // An open cell editor is committed first, so its text is in the RowSet before the rows are
    // filtered again.
    postaEdicao();
    // The current RowSet row is remembered and, after filtering, the grid row mapped to it is made
    // current again; if the filter dropped it, the first row is. For example, RowSet row 5 shown
    // at grid row 2 that ends up at grid row 0 stays current there.
    const int atual = modelo_->linhaDoConjunto(grdTabela->currentIndex().row());
    modelo_->filtra(edDescricao->text());
    int linha = 0;
    for (int i = 0; i < modelo_->rowCount(); ++i)
        if (modelo_->linhaDoConjunto(i) == atual) linha = i;
    if (modelo_->rowCount() > 0) grdTabela->setCurrentIndex(modelo_->index(linha, 0));
}

bool TFrmPesquisaTCE::eventFilter(QObject* obj, QEvent* e) {
    if (obj == edDescricao && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Down) {
        grdTabela->setFocus();
        return true;
    }
    return QDialog::eventFilter(obj, e);
}

void TFrmPesquisaTCE::keyPressEvent(QKeyEvent* e) {
    // Enter in the search box searches; it does not close the window.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    if (e->key() == Qt::Key_Escape) {
        // Escape goes through Voltar so changes are discarded; a plain reject would reach done and
        // save them.
        BitVoltarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFrmPesquisaTCE::postaEdicao() {
    QWidget* editor = QApplication::focusWidget();
    // An open cell editor is a focused widget inside the grid other than the grid itself.
    if (!editor || editor == grdTabela || !grdTabela->isAncestorOf(editor)) return;
    // commitData and closeEditor are protected slots of the view, so they are called by name.
    QMetaObject::invokeMethod(grdTabela, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(grdTabela, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

bool TFrmPesquisaTCE::emEdicao() const {
    // An open cell editor holds the focus inside the grid.
    QWidget* foco = QApplication::focusWidget();
    // Inserting counts as editing even when no editor is open.
    return inserindo_ || (foco && foco != grdTabela && grdTabela->isAncestorOf(foco));
}

bool TFrmPesquisaTCE::temLinhaAtual() const {
    // -1, no current row, gives false.
    return modelo_->linhaDoConjunto(grdTabela->currentIndex().row()) >= 0;
}

QString TFrmPesquisaTCE::codigoAtual() const {
    return linhas_.value(modelo_->linhaDoConjunto(grdTabela->currentIndex().row()), 0).toString();
}

QString TFrmPesquisaTCE::descricaoAtual() const {
    return linhas_.value(modelo_->linhaDoConjunto(grdTabela->currentIndex().row()), 1).toString();
}

void TFrmPesquisaTCE::BitInserirClick() {
    if (!valida_) return;
    postaEdicao();
    // The new row is in the Inserted state, which the filter always keeps.
    base_->appendRow(); // listed last, whatever the search
    inserindo_ = true;
    BitSalvar->setEnabled(true);
    lblNota->setVisible(lista_ == registers::ListaTCE::ExtraOrc);
    const QModelIndex i = modelo_->index(modelo_->rowCount() - 1, 0);
    grdTabela->setCurrentIndex(i);
    grdTabela->setFocus();
    // The editor opens on the code cell of the new row.
    grdTabela->edit(i);
}

bool TFrmPesquisaTCE::BitSalvarClick() {
    postaEdicao();
    if (!valida_) return false;
    // Nothing pending: there is nothing to write, and the save counts as done.
    if (!linhas_.hasPendingChanges()) {
        BitSalvar->setEnabled(false);
        return true;
    }
    // Rows left wholly blank are dropped; a description needs its code.
    const QString codigoAtualAntes = sim::trimBlank(codigoAtual());
    std::vector<CodigoTCE> linhas;
    for (const CodigoTCE& c : registers::linhasTabelaTCE(linhas_)) {
        // Each row is trimmed: {" 10 ", ""} is kept as {"10", ""}, {"", ""} is dropped, and {"",
        // "X"} stops the save with nothing written.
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
    // On a failed write the RowSet keeps its pending changes and Salvar stays enabled for another
    // try.
    if (!nova.grava(arquivoTabela_)) {
        Mensagem(QStringLiteral("Erro ao Gravar a Informação. Tente Novamente!"), QStringLiteral("Atenção"),
                 QMessageBox::Critical, this);
        BitSalvar->setEnabled(true);
        return false;
    }
    inserindo_ = false;
    lblNota->setVisible(false);
    // The grid is rebuilt from the rows as written, cleaned and without blank rows.
    mostraLinhas(linhas);
    BitSalvar->setEnabled(false);
    // The grid row whose code matches the one current before the save becomes current, otherwise
    // the first row.
    int linha = 0;
    for (int i = 0; i < modelo_->rowCount(); ++i)
        if (linhas_.value(modelo_->linhaDoConjunto(i), 0).toString() == codigoAtualAntes) {
            linha = i;
            break;
        }
    if (modelo_->rowCount() > 0) grdTabela->setCurrentIndex(modelo_->index(linha, 0));
    Mensagem(QStringLiteral("Dados Gravados com Sucesso!"), QStringLiteral("Atenção"),
             QMessageBox::Information, this);
    return true;
}

void TFrmPesquisaTCE::BitSelecionarClick() {
    // accept reaches done, which saves pending changes before closing.
    accept();
}

void TFrmPesquisaTCE::BitVoltarClick() {
    // The insert or edit in progress is cancelled: nothing unsaved is kept.
    if (QWidget* editor = QApplication::focusWidget();
        editor && grdTabela->isAncestorOf(editor) && editor != grdTabela)
        QMetaObject::invokeMethod(
            grdTabela, "closeEditor", Q_ARG(QWidget*, editor),
            Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    linhas_.discardChanges();
    inserindo_ = false;
    // reject reaches done, which by now finds nothing pending.
    reject();
}

void TFrmPesquisaTCE::done(int r) {
    // Closing saves what was inserted or changed.
    postaEdicao();
    // Pending changes are saved only for a table that was read, on every way of closing.
    if (valida_ && linhas_.hasPendingChanges()) BitSalvarClick();
    QDialog::done(r);
}

void TFrmPesquisaTCE::BitImportarClick() {
    // Without a known table there is nothing to import into.
    if (!lista_) return;
    if (!Pergunta(QStringLiteral("Deseja realmente importa os dados novamente deste XML?"),
                  QStringLiteral("Atenção"), this))
        return;
    // The table file is made sure of before the import dialog opens on it.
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
    // Only the ExtraOrc table adds codes read from the database; a failed connection or read stops
    // before any file is written.
    if (*lista_ == registers::ListaTCE::ExtraOrc) {
        QString erro;
        if (!dm_.abreConexao(&erro)) {
            Mensagem(erro, QStringLiteral("Erro"), QMessageBox::Critical, this);
            return false;
        }
        try {
            // The codes are read in a read-committed transaction, committed once they are read.
            db::Transaction tx = dm_.Conexao().begin(db::TxKind::ReadCommitted);
            host = registers::codigosExtraHost(tx);
            tx.commit();
        } catch (const db::DbError& e) {
            Mensagem(e.message(), QStringLiteral("Erro"), QMessageBox::Critical, this);
            return false;
        }
    }
    // The rows the grid lists, in its order.
    std::vector<int> listadas;
    for (int i = 0; i < modelo_->rowCount(); ++i)
        listadas.push_back(modelo_->linhaDoConjunto(i));
    const auto linhas = registers::linhasExportacao(*lista_, tabelaAtual(), listadas, host);
    QString erro;
    if (!registers::gravaTexto(arquivoTexto_, linhas, &erro)) {
        Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Critical, this);
        return false;
    }
    // The message names the text file's path.
    Mensagem(QStringLiteral("Arquivo TXT criado com Sucesso!\nGravado na Pasta: ") + arquivoTexto_,
             QStringLiteral("Atenção"), QMessageBox::Information, this);
    return true;
}

} // namespace velm::app
