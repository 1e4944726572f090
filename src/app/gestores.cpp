/*
 * Builds the register of managers on top of TTelaRegistro: the constructor creates the fields on
 * the register tab, binds each to its column with vincula, lays them out in a grid and connects
 * the unit lookup and the file import. The managing unit can be filled in two ways. The search
 * dialog fills it in BitUnidadeClick, and a typed code is looked up when the CODLO edit is left in
 * DBEdit3Exit; both set the unit name and code together or clear both. importaArquivo first reads
 * and checks the whole file, then hands its managers to registers::importaGestores in a single
 * call. After that it reloads the list and points at the row that matters. Dialogs and file choice
 * go through the replaceable exibeDialogo and escolheArquivo.
 */
#include "app/gestores.h"

#include "app/basedados.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"
#include "app/pesquisaunidade.h"
#include "app/velmdbgrid.h"
#include "app/vinculocampos.h"
#include "registers/gestores.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace velm::app {

namespace {

// Only the help topic is set; the other options keep their defaults.
TTelaRegistro::Opcoes opcoesGestores() {
    TTelaRegistro::Opcoes o;
    o.topicoAjuda = QStringLiteral("::/IDH_Topic1990.htm");
    return o;
}

// Each item shows the text and carries the code as its item data, in the order the CodeList gives
// them.
QComboBox* combo(QWidget* pai, const char* nome, const registers::CodeList& codigos) {
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    for (const auto& [texto, codigo] : codigos)
        c->addItem(texto, codigo);
    return c;
}

} // namespace

TfrmGestores::TfrmGestores(Tdm& dm, QWidget* parent)
    : TTelaRegistro(dm, registers::gestorTable(), registers::gestorList(), opcoesGestores(), parent) {
    setObjectName(QStringLiteral("frmGestores"));
    setWindowTitle(QStringLiteral("Gestores e Ordenadores"));
    // BitUnidadeClick compares this result with QDialog::Accepted.
    exibeDialogo = [](QDialog* d) { return MostraModal(d); };
    // The filter lists three letter-case spellings of the pattern, so a file system that tells
    // case apart shows names starting with GE, ge or Ge.
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), QString(), QStringLiteral("Arquivo BAS (Gestores) (GE*.BAS ge*.bas Ge*.bas)"));
    };

    RzBitBtn1 = new QPushButton(QStringLiteral("Importar de Arquivo"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setAutoDefault(false);
    // The stretch added after the button keeps it at the left of the upper bar.
    barraSuperior()->addWidget(RzBitBtn1);
    barraSuperior()->addStretch();

    // Every field is a child of the register tab; the three helper lambdas below share it as
    // parent.
    QWidget* t = tabCadastro;
    auto rotulo = [t](const QString& texto) { return new QLabel(texto, t); };
    auto edit = [t](const char* nome) {
        auto* e = new QLineEdit(t);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto data = [t](const char* nome) {
        auto* d = new QDateEdit(t);
        d->setObjectName(QString::fromLatin1(nome));
        return d;
    };

    edCodigo = edit("edCodigo");
    edCodigo->setFocusPolicy(Qt::ClickFocus); // the Tab key skips the code
    edCodlo = edit("DBEdit3");
    BitUnidade = new QPushButton(QStringLiteral("..."), t);
    BitUnidade->setObjectName(QStringLiteral("BitUnidade"));
    BitUnidade->setAutoDefault(false);
    BitUnidade->setToolTip(QStringLiteral("Pesquisar Unidade Gestora"));
    DefineTag(BitUnidade, kTagBusca);
    lblUnidade = new QLabel(t);
    lblUnidade->setObjectName(QStringLiteral("lblUnidade"));
    // A bold copy of the label's own font, so only the unit name stands out.
    QFont negrito = lblUnidade->font();
    negrito.setBold(true);
    lblUnidade->setFont(negrito);
    edCpf = edit("edCpf");
    edNome = edit("edNome");
    cboIngresso = combo(t, "cboIngresso", registers::ingressoCodes());
    cboVinculo = combo(t, "cboVinculo", registers::vinculoCodes());
    edNomeacao = edit("edNomeacao");
    edNumExp = edit("edNumExp");
    dtInicio = data("dtInicio");
    dtFim = data("dtFim");
    cboCargo = combo(t, "cboCargo", registers::cargoCodes());
    cboTipo = combo(t, "cboTipo", registers::tipoCodes());
    lblNota =
        new QLabel(QStringLiteral("Será Necessário Cadastrar um Responsável para Cada Cargo:\n"
                                  "ORDENADOR DE DESPESA\nRESPONSÁVEL PATRIMONIO\nRESPONSÁVEL LICITAÇÃO"),
                   t);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setStyleSheet(QStringLiteral("color: blue;"));

    // Each control is bound to its column of the register.
    vincula(edCodigo, QStringLiteral("CODIGO"));
    vincula(edCodlo, QStringLiteral("CODLO"));
    vincula(lblUnidade, QStringLiteral("UNIDADE"));
    vincula(edCpf, QStringLiteral("CPF"), 11); // the box takes 11 typed; a longer stored CPF stays whole
    vincula(edNome, QStringLiteral("NOME"));
    vincula(cboIngresso, QStringLiteral("INGRESSO"));
    vincula(cboVinculo, QStringLiteral("VINCULO"));
    vincula(edNomeacao, QStringLiteral("NOMEACAO"));
    vincula(edNumExp, QStringLiteral("NUMEXP"));
    vincula(dtInicio, QStringLiteral("DT_INICIO"));
    vincula(dtFim, QStringLiteral("DT_FIM"));
    vincula(cboCargo, QStringLiteral("CARGO"));
    vincula(cboTipo, QStringLiteral("TIPO"));

    // Labels sit in column 0 and fields in column 1. Some rows hold a second label and field in
    // columns 2 and 3, and wide fields span columns 1 to 3. The stretch on the row after the last
    // keeps the rows at the top, and column 3 takes the spare width.
    auto* g = new QGridLayout(t);
    int l = 0;
    g->addWidget(rotulo(QStringLiteral("Código:")), l, 0);
    g->addWidget(edCodigo, l++, 1);
    g->addWidget(rotulo(QStringLiteral("Unidade Gestora:")), l, 0);
    auto* unidade = new QHBoxLayout;
    unidade->addWidget(edCodlo);
    unidade->addWidget(BitUnidade);
    unidade->addWidget(lblUnidade, 1);
    g->addLayout(unidade, l++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("CPF do Gestor:")), l, 0);
    g->addWidget(edCpf, l++, 1);
    g->addWidget(rotulo(QStringLiteral("Nome do Gestor:")), l, 0);
    g->addWidget(edNome, l++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Forma de Ingresso no Serviço Público Municipal:")), l, 0);
    g->addWidget(cboIngresso, l++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Vinculo com o Orgão Público:")), l, 0);
    g->addWidget(cboVinculo, l++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Nomeação ou Posse:")), l, 0);
    g->addWidget(edNomeacao, l, 1);
    g->addWidget(rotulo(QStringLiteral("Número do Expediente:")), l, 2);
    g->addWidget(edNumExp, l++, 3);
    g->addWidget(rotulo(QStringLiteral("Data Início:")), l, 0);
    g->addWidget(dtInicio, l, 1);
    g->addWidget(rotulo(QStringLiteral("Data Fim:")), l, 2);
    g->addWidget(dtFim, l++, 3);
    g->addWidget(rotulo(QStringLiteral("Tipo de Cargo:")), l, 0);
    g->addWidget(cboCargo, l++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Vincular ao Cargo:")), l, 0);
    g->addWidget(cboTipo, l, 1);
    g->addWidget(lblNota, l++, 2, 1, 2);
    g->setRowStretch(l, 1);
    g->setColumnStretch(3, 1);

    grdLista->setColumnWidth(1, 260);

    connect(BitUnidade, &QPushButton::clicked, this, &TfrmGestores::BitUnidadeClick);
    connect(edCodlo, &QLineEdit::editingFinished, this, &TfrmGestores::DBEdit3Exit);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TfrmGestores::RzBitBtn1Click);
}

TfrmGestores::~TfrmGestores() {
    // The edit loses the focus while the window is taken apart: no lookup then.
    disconnect(edCodlo, nullptr, this, nullptr);
}

// The base class starts input at the unit code rather than at CODIGO, which the Tab key skips.
QWidget* TfrmGestores::primeiroCampo() {
    return edCodlo;
}

void TfrmGestores::BitUnidadeClick() {
    // Creating the lookup dialog can throw a database error; the fields are then left untouched.
    std::unique_ptr<TFrmPesquisaUnidade> dlg;
    try {
        dlg = std::make_unique<TFrmPesquisaUnidade>(&conexao());
    } catch (const db::DbError& e) {
        mostraErroBanco(e.message());
        return;
    }
    // A cancelled search clears any unit chosen before, not only the new choice.
    if (exibeDialogo(dlg.get()) == QDialog::Accepted) {
        lblUnidade->setText(dlg->nome());
        edCodlo->setText(dlg->codlo());
    } else {
        lblUnidade->clear();
        edCodlo->clear();
    }
    // The focus goes back to the code edit, so leaving it again runs DBEdit3Exit on the value just
    // set.
    edCodlo->setFocus();
}

void TfrmGestores::DBEdit3Exit() {
    // No lookup outside editing, while the window is hidden, or for an empty code.
    if (!emEdicao() || !isVisible() || edCodlo->text().isEmpty()) return;
    std::optional<registers::Unidade> u;
    try {
        u = registers::unidadePorCodlo(conexao(), edCodlo->text());
    } catch (const db::DbError& e) {
        mostraErroBanco(e.message());
        return;
    }
    // A found unit also rewrites the typed code with the stored one. An unknown code clears both
    // fields and warns, and a database error leaves them as typed.
    if (u) {
        lblUnidade->setText(u->nome);
        edCodlo->setText(u->codlo);
    } else {
        lblUnidade->clear();
        edCodlo->clear();
        Mensagem(QStringLiteral("Código Não Localizado..."), QStringLiteral("Atenção"), QMessageBox::Warning,
                 this);
    }
}

void TfrmGestores::RzBitBtn1Click() {
    // With no chooser, or a cancelled dialog, the path is empty and importaArquivo returns false
    // without a message.
    importaArquivo(escolheArquivo ? escolheArquivo() : QString());
}

bool TfrmGestores::importaArquivo(const QString& caminho) {
    // An empty or blank path, or a missing file, fails silently.
    if (caminho.trimmed().isEmpty() || !QFileInfo::exists(caminho)) return false;
    const registers::LeituraGestores leitura = registers::leArquivoGestores(caminho);
    // A file that fails to read is reported before the database is touched.
    if (leitura.erro) {
        Mensagem(leitura.erro->mensagem(), QStringLiteral("Atenção"), QMessageBox::Warning, this);
        return false;
    }
    registers::ApplyResult r;
    try {
        r = registers::importaGestores(conexao(), registro(), leitura.gestores);
    } catch (const db::DbError& e) {
        Mensagem(QStringLiteral("Nada foi gravado: falha do banco de dados, não do arquivo (") +
                     e.message().simplified() + QLatin1Char(')'),
                 QStringLiteral("Erro"), QMessageBox::Critical, this);
        return false;
    }
    // The list is reloaded before any row is shown, so the indices given to mostraLinha refer to
    // the reloaded rows.
    abreLista();
    if (!r.ok) {
        const registers::Refusal& f = *r.refusal();
        const QString texto = registers::mensagemImportacaoRecusada(r, leitura.gestores);
        if (f.kind == registers::FailureKind::Row) {
            // The refused line's row, as read, with the database's own words.
            mostraLinha(f.row >= 0 ? f.row : registro().rowCount() - 1);
            mostraErroBanco(texto);
        } else {
            // A conflict or the database itself: no line of the file is to blame.
            mostraLinha(-1);
            Mensagem(texto, QStringLiteral("Erro"), QMessageBox::Critical, this);
        }
        // Editing is switched off after a refusal as well as after a success.
        DesabilitaEdicao(this);
        return false;
    }
    mostraLinha(registro().rowCount() - 1);
    DesabilitaEdicao(this);
    // The success message also carries the text textoCodificacao builds from the read.
    Mensagem(QStringLiteral("O Arquivo foi Importado com Sucesso!\n") + registers::textoCodificacao(leitura),
             QStringLiteral("Informação"), QMessageBox::Information, this);
    return true;
}

} // namespace velm::app
