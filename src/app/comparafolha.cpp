/*
 * Two dialogs. TfrmComparaFolha sets the payroll liquidations of a chosen month beside the rows of
 * a payroll file: Pesquisar queries the database for the scope stored in the parameters file, and
 * Processar reads the file from disk. The two may run in either order, and after each one
 * comparaTotais repaints the result panel, blue when the totals agree and red when they do not.
 * Each row set is owned through a unique_ptr and read by a RowSetModel shown in a grid, which is
 * why the destructor deletes things in a fixed order. TfrmCopiaArquivo copies the payroll file to
 * the export destination that Copiar Arquivo fills in.
 */
#include "app/comparafolha.h"

#include "app/basedados.h"
#include "app/delegategrade.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"
#include "core/encoders.h"
#include "core/ini.h"
#include "registers/comparafolha.h"
#include "registers/folha.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velm::app {

namespace {
const QString kAtencao = QStringLiteral("Atenção");

// The list index plus one is the month number: index 2, "03 - Março", is month 3.
QStringList meses() {
    return {
        QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
        QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
        QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
        QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro")};
}

// The mask groups thousands with dots and writes two decimals after a comma. Its last integer
// digit is 0, so a zero total shows as 0,00.
QString valor(const Decimal& v) {
    return sim::FormataMascara(QStringLiteral("###.###.###.##0,00"), v).trimmed();
}

// Each grid is read only, selects one whole row at a time and hides row numbers.
QTableView* gradeFolha(QWidget* parent, const char* nome, registers::RowSetModel* modelo) {
    auto* g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(nome));
    g->setModel(modelo);
    // Rows alternating, the selected or focused row in orange.
    g->setItemDelegate(new DelegateGrade(
        g, CoresAlternadas(QColor(0xDA, 0xDA, 0xC5), QColor(0xD2, 0xE5, 0xD2), QColor(0xFF, 0xB6, 0x6C))));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

QLabel* negrito(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
} // namespace

// ---------------------------------------------------------------- TfrmCopiaArquivo

TfrmCopiaArquivo::TfrmCopiaArquivo(QWidget* parent) : QDialog(parent) {
    // Both path boxes start empty; the caller fills them before showing the dialog, and Fechar
    // closes it as rejected.
    setObjectName(QStringLiteral("frmCopiaArquivo"));
    setWindowTitle(QStringLiteral("Copiar Arquivo para Diretório de Exportação"));
    resize(600, 240);
    auto* lblTitulo = negrito(QStringLiteral("Copiar Arquivo de Orgem para Destino"), this);
    auto* grpOrigem = new QGroupBox(QStringLiteral(" Origem do Arquivo "), this);
    edOrigem = new QLineEdit(grpOrigem);
    edOrigem->setObjectName(QStringLiteral("edOrigem"));
    (new QVBoxLayout(grpOrigem))->addWidget(edOrigem);
    auto* grpDestino = new QGroupBox(QStringLiteral(" Destino do Arquivo "), this);
    edDestino = new QLineEdit(grpDestino);
    edDestino->setObjectName(QStringLiteral("edDestino"));
    (new QVBoxLayout(grpDestino))->addWidget(edDestino);
    BitCopiar = new QPushButton(QStringLiteral("Copiar Arquivo"), this);
    BitCopiar->setObjectName(QStringLiteral("BitCopiar"));
    BitCopiar->setAutoDefault(false);
    BitFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BitFechar->setObjectName(QStringLiteral("BitFechar"));
    BitFechar->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitCopiar);
    botoes->addWidget(BitFechar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(grpOrigem);
    lay->addWidget(grpDestino);
    lay->addStretch();
    lay->addLayout(botoes);
    connect(BitCopiar, &QPushButton::clicked, this, [this] { BitCopiarClick(); });
    connect(BitFechar, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmCopiaArquivo::BitCopiarClick() {
    QString erro;
    // Both paths are trimmed before copying. A missing source only warns, and any other failure
    // shows the text that copiaArquivoFolha put in erro. After a successful copy the dialog stays
    // open and returns true.
    switch (registers::copiaArquivoFolha(edOrigem->text().trimmed(), edDestino->text().trimmed(), &erro)) {
    case registers::ResultadoCopia::OrigemNaoEncontrada:
        Mensagem(registers::kOrigemNaoEncontrada, kAtencao, QMessageBox::Warning, this);
        return false;
    case registers::ResultadoCopia::Falhou:
        Mensagem(erro, QStringLiteral("Erro"), QMessageBox::Critical, this);
        return false;
    case registers::ResultadoCopia::Copiado:
        break;
    }
    Mensagem(registers::kArquivoCopiado, kAtencao, QMessageBox::Information, this);
    return true;
}

// ---------------------------------------------------------------- TfrmComparaFolha

TfrmComparaFolha::TfrmComparaFolha(Tdm& dm, QWidget* parent)
    : QDialog(parent), dm_(dm),
      liquidacoes_(std::make_unique<registers::RowSet>(registers::liquidacoesFolhaTable())),
      arquivo_(std::make_unique<registers::RowSet>(registers::arquivoComparacaoTable())) {
    // escolheArquivo starts at the path already in the box, and its filter lists both cases of the
    // name for file systems that tell them apart. Like exibeDialogo, it can be replaced.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Salvar em ...."), edArquivo->text(),
                                            QStringLiteral("Arquivos da Folha (FP*.CPF fp*.cpf)"));
    };
    exibeDialogo = [](QDialog* d) { return MostraModal(d); };
    setObjectName(QStringLiteral("frmComparaFolha"));
    const QString titulo = QStringLiteral("Comparando Liquidações da Folha de Pagamento");
    setWindowTitle(titulo);
    resize(980, 640);

    auto* lblTitulo = negrito(titulo, this);
    auto* lblArquivo = new QLabel(QStringLiteral("Selecione o Arquivo \"958\" \"FP\" \"CPF\" de Folha de "
                                                 "Pagamento, para Comparação:"),
                                  this);
    edArquivo = new QLineEdit(this);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    lblArquivo->setBuddy(edArquivo);
    BitAbrir = new QPushButton(QStringLiteral("..."), this);
    BitAbrir->setObjectName(QStringLiteral("BitAbrir"));
    BitAbrir->setAutoDefault(false);
    BitProcessar = new QPushButton(QStringLiteral("Processar"), this);
    BitProcessar->setObjectName(QStringLiteral("BitProcessar"));
    BitProcessar->setAutoDefault(false);
    BitCopiar = new QPushButton(QStringLiteral("Copiar Arquivo"), this);
    BitCopiar->setObjectName(QStringLiteral("BitCopiar"));
    BitCopiar->setAutoDefault(false);
    auto* linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(edArquivo, 1);
    linhaArquivo->addWidget(BitAbrir);
    linhaArquivo->addWidget(BitProcessar);
    linhaArquivo->addWidget(BitCopiar);

    auto* grpReferencia = new QGroupBox(QStringLiteral(" Selecione a Referência "), this);
    cbMes = new QComboBox(grpReferencia);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    cbMes->addItems(meses());
    cbMes->setPlaceholderText(QStringLiteral(" <Escolha o Mês>"));
    // Index -1 leaves no month chosen and shows the placeholder. Pesquisar and Copiar refuse to
    // run until a month is picked.
    cbMes->setCurrentIndex(-1);
    BitPesquisar = new QPushButton(QStringLiteral("Pesquisar"), grpReferencia);
    BitPesquisar->setObjectName(QStringLiteral("BitPesquisar"));
    BitPesquisar->setAutoDefault(false);
    BitAjuda = new QToolButton(grpReferencia);
    BitAjuda->setObjectName(QStringLiteral("BitAjuda"));
    BitAjuda->setText(QStringLiteral("?"));
    BitLimpar = new QPushButton(QStringLiteral("Limpar"), grpReferencia);
    BitLimpar->setObjectName(QStringLiteral("BitLimpar"));
    BitLimpar->setAutoDefault(false);
    BitFechar = new QPushButton(QStringLiteral("Fechar"), grpReferencia);
    BitFechar->setObjectName(QStringLiteral("BitFechar"));
    BitFechar->setAutoDefault(false);
    lblEscopo = new QLabel(grpReferencia);
    lblEscopo->setObjectName(QStringLiteral("lblEscopo"));
    auto* linhaReferencia = new QHBoxLayout(grpReferencia);
    linhaReferencia->addWidget(cbMes);
    linhaReferencia->addWidget(BitPesquisar);
    linhaReferencia->addWidget(BitAjuda);
    linhaReferencia->addWidget(lblEscopo, 1);
    linhaReferencia->addWidget(BitLimpar);
    linhaReferencia->addWidget(BitFechar);

    const QString cabecalho = QStringLiteral("Lista de Liquidações Identificadas como Folha de Pagamento");
    // The models read the row sets by reference, so the row sets must outlive the models and the
    // grids that show them.
    modeloLiquidacoes_ = new registers::RowSetModel(*liquidacoes_, this);
    modeloLiquidacoes_->setEditable(false);
    modeloArquivo_ = new registers::RowSetModel(*arquivo_, this);
    modeloArquivo_->setEditable(false);
    gradeLiquidacoes = gradeFolha(this, "grdLiquidacoes", modeloLiquidacoes_);
    gradeArquivo = gradeFolha(this, "grdArquivo", modeloArquivo_);
    lblTotalLiquidacoes = negrito(valor(Decimal()), this);
    lblTotalLiquidacoes->setObjectName(QStringLiteral("lblTotalLiquidacoes"));
    lblTotalArquivo = negrito(valor(Decimal()), this);
    lblTotalArquivo->setObjectName(QStringLiteral("lblTotalArquivo"));
    auto* grades = new QGridLayout;
    grades->addWidget(negrito(cabecalho, this), 0, 0, 1, 2);
    grades->addWidget(negrito(cabecalho, this), 0, 2, 1, 2);
    grades->addWidget(gradeLiquidacoes, 1, 0, 1, 2);
    grades->addWidget(gradeArquivo, 1, 2, 1, 2);
    grades->addWidget(new QLabel(QStringLiteral("Total das Liquidação para Folha:"), this), 2, 0,
                      Qt::AlignRight);
    grades->addWidget(lblTotalLiquidacoes, 2, 1);
    grades->addWidget(new QLabel(QStringLiteral("Total do Arquivo da Folha:"), this), 2, 2, Qt::AlignRight);
    grades->addWidget(lblTotalArquivo, 2, 3);
    grades->setRowStretch(1, 1);

    pnlResultado = negrito(QString(), this);
    pnlResultado->setObjectName(QStringLiteral("pnlResultado"));
    pnlResultado->setAlignment(Qt::AlignCenter);
    pnlResultado->setMinimumHeight(36);
    // Without autoFillBackground the Window colour that comparaTotais sets would not be painted.
    pnlResultado->setAutoFillBackground(true);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(lblArquivo);
    lay->addLayout(linhaArquivo);
    lay->addWidget(grpReferencia);
    lay->addLayout(grades, 1);
    lay->addWidget(pnlResultado);

    connect(BitAbrir, &QPushButton::clicked, this, [this] {
        const QString nome = escolheArquivo();
        if (!nome.isEmpty()) edArquivo->setText(QDir::toNativeSeparators(nome));
    });
    connect(BitProcessar, &QPushButton::clicked, this, [this] { BitProcessarClick(); });
    connect(BitCopiar, &QPushButton::clicked, this, &TfrmComparaFolha::BitCopiarClick);
    connect(BitPesquisar, &QPushButton::clicked, this, [this] { BitPesquisarClick(); });
    connect(BitLimpar, &QPushButton::clicked, this, &TfrmComparaFolha::BitLimparClick);
    connect(BitFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitAjuda, &QToolButton::clicked, this, [this] {
        Mensagem(QStringLiteral("Clique em \"Pesquisar\" para ver os dados que serão enviados no arquivo de "
                                "liquidações (registro 612, LQ.DCD) como Folha de Pagamento, conforme a "
                                "configuração da tela de Tipos de Folha de Pagamento."),
                 QStringLiteral("Ajuda"), QMessageBox::Information, this);
    });
}

// The unique_ptr members are destroyed after this body but before ~QDialog deletes the child
// widgets. Without these deletes, the grids and models would still exist after the row sets they
// read were gone.
TfrmComparaFolha::~TfrmComparaFolha() {
    // The grids' models read the row sets, freed before the child widgets.
    delete gradeLiquidacoes;
    delete gradeArquivo;
    delete modeloLiquidacoes_;
    delete modeloArquivo_;
}

QString TfrmComparaFolha::arquivoParametros() const {
    return findFileNoCase(dm_.config().pastaSistema(QStringLiteral("D")), QStringLiteral("TCMCEPARAM.ini"));
}

registers::EscopoFolha TfrmComparaFolha::escopo() const {
    // The scope is read from the parameters file on every call, so a change saved on the
    // generation screen counts at the next Pesquisar.
    return registers::escopoDosParametros(arquivoParametros());
}

bool TfrmComparaFolha::BitPesquisarClick() {
    if (cbMes->currentIndex() < 0) {
        Mensagem(registers::kSelecioneMesFolha, kAtencao, QMessageBox::Warning, this);
        cbMes->setFocus();
        return false;
    }
    // The submission the generation screen was last set for.
    const registers::EscopoFolha e = escopo();
    if (const QString erro = registers::confereEscopo(e); !erro.isEmpty()) {
        Mensagem(
            QStringLiteral("Informe o Município e a Entidade na tela de geração dos arquivos (Gerar Arquivo "
                           "SIM) antes de comparar a folha de pagamento: ") +
                erro + QLatin1Char('.'),
            kAtencao, QMessageBox::Warning, this);
        return false;
    }
    lblEscopo->setText(registers::descricaoEscopo(e));
    // The year comes from dm_.Exercicio and falls back to the configured year when that is empty.
    // The month is the list index plus one, so March with index 2 asks for month 3.
    const int ano = (dm_.Exercicio.isEmpty() ? dm_.config().ano() : dm_.Exercicio).toInt();
    try {
        db::Params params;
        const QString sql = registers::liquidacoesFolhaSql(
            registers::periodoComparacao(ano, cbMes->currentIndex() + 1), e, &params);
        liquidacoes_->openSql(dm_.Conexao(), sql, params);
    } catch (const db::DbError& ex) {
        // On a database error the model is not reloaded, and the flag and the total keep their
        // previous values.
        TrataErroBanco(ex.message());
        return false;
    }
    modeloLiquidacoes_->reload();
    AjustaColunas(gradeLiquidacoes, modeloLiquidacoes_);
    // The flag records that the liquidations side is loaded; comparaTotais runs right after so the
    // panel matches the new total.
    liquidacoesLidas_ = true;
    lblTotalLiquidacoes->setText(valor(registers::totalLiquidacoesFolha(*liquidacoes_)));
    comparaTotais();
    return true;
}

bool TfrmComparaFolha::BitProcessarClick() {
    const QString caminho = edArquivo->text().trimmed();
    const registers::LeituraComparacao leitura = registers::leArquivoComparacao(caminho);
    // A file that cannot be read changes nothing on screen.
    if (!leitura.ok) {
        Mensagem(QStringLiteral("O arquivo não pôde ser processado: ") + leitura.mensagem(), kAtencao,
                 QMessageBox::Warning, this);
        return false;
    }
    // The comparison table file, kept as the screen always kept it; the
    // comparison itself does not depend on it.
    const QString pasta = dm_.config().pastaSistema(QStringLiteral("TD"));
    // The comparison table is written only when the "TD" folder exists. Failing to write it only
    // warns, and the comparison goes on.
    if (!pasta.isEmpty() && QFileInfo(pasta).isDir()) {
        QString erro;
        if (!registers::gravaTabelaComparacao(QDir(pasta).filePath(registers::kArquivoTabelaComparacao),
                                              leitura, &erro))
            Mensagem(erro, kAtencao, QMessageBox::Warning, this);
    }
    arquivo_->setRows(registers::linhasComparacao(leitura));
    modeloArquivo_->reload();
    AjustaColunas(gradeArquivo, modeloArquivo_);
    arquivoLido_ = true;
    // The file's total is kept apart from its rows because comparaTotais compares it directly with
    // the liquidations' total.
    totalArquivo_ = leitura.total;
    lblTotalArquivo->setText(valor(totalArquivo_));
    comparaTotais();
    Mensagem(registers::kArquivoProcessado, kAtencao, QMessageBox::Information, this);
    return true;
}

void TfrmComparaFolha::comparaTotais() {
    QPalette p = pnlResultado->palette();
    // Until comparou() holds, the panel takes the dialog's own palette and shows no text.
    if (!comparou()) {
        pnlResultado->setPalette(palette());
        pnlResultado->clear();
        return;
    }
    const bool conferem =
        registers::valoresConferem(registers::totalLiquidacoesFolha(*liquidacoes_), totalArquivo_);
    // Blue with white text when valoresConferem accepts the two totals, red with white text
    // otherwise.
    p.setColor(QPalette::Window, conferem ? QColor(0x00, 0x00, 0xFF) : QColor(0xFF, 0x00, 0x00));
    p.setColor(QPalette::WindowText, Qt::white);
    pnlResultado->setPalette(p);
    pnlResultado->setText(conferem ? registers::kValoresConferem : registers::kValoresNaoConferem);
}

void TfrmComparaFolha::BitLimparClick() {
    // Both sides, the flags and the totals go back to empty. The month and the file path are kept,
    // and comparaTotais then repaints the panel for the cleared state.
    liquidacoes_->clear();
    arquivo_->clear();
    modeloLiquidacoes_->reload();
    modeloArquivo_->reload();
    liquidacoesLidas_ = arquivoLido_ = false;
    totalArquivo_ = Decimal();
    lblTotalLiquidacoes->setText(valor(Decimal()));
    lblTotalArquivo->setText(valor(Decimal()));
    comparaTotais();
}

void TfrmComparaFolha::BitCopiarClick() {
    // The month is required because the destination path depends on it.
    if (cbMes->currentIndex() < 0) {
        Mensagem(registers::kSelecioneMesFolha, kAtencao, QMessageBox::Warning, this);
        cbMes->setFocus();
        return;
    }
    IniFile ini(arquivoParametros());
    ini.load();
    const QString origem = edArquivo->text().trimmed();
    TfrmCopiaArquivo copia(this);
    copia.edOrigem->setText(origem);
    // The destination comes from CAMINHO in section TCMCE of the parameters file, the month number
    // and the source path. The user can edit either box before copying, and the dialog's result is
    // not used.
    copia.edDestino->setText(QDir::toNativeSeparators(
        registers::destinoCopiaFolha(ini.readString(QStringLiteral("TCMCE"), QStringLiteral("CAMINHO")),
                                     cbMes->currentIndex() + 1, origem)));
    exibeDialogo(&copia);
}

} // namespace velm::app
