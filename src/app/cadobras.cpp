/*
 * Builds the register screen for public works on top of TTelaRegistro: the constructor lays out
 * the work's fields, a budget-unit group and a two-tab panel for the engineer and the firm, and
 * binds each control to its column with vincula. The budget unit is set in two ways:
 * BitUnidadeClick runs the lookup dialog through exibeDialogo, and edOrgaoExit resolves a typed
 * code when the edit is left during editing. Whenever the base shows a row, linhaMostrada reads
 * the unit's name from the database for the label beside the code; that name is never written to
 * the row. novoRegistro lets the base create the row first and then seeds its work type.
 */
#include "app/cadobras.h"

#include "app/basedados.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"
#include "app/pesquisaunidadeorcamentaria.h"
#include "app/velmdbgrid.h"
#include "app/vinculocampos.h"
#include "registers/obras.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace velm::app {

namespace {

// Only the help topic is set, so every other option keeps the default that TTelaRegistro::Opcoes
// gives it.
TTelaRegistro::Opcoes opcoesObras() {
    TTelaRegistro::Opcoes o;
    o.topicoAjuda = QStringLiteral("::/IDH_Topic2150.htm");
    return o;
}

// The description takes up to 510 characters, as the works file writes it.
constexpr int kLimiteDescricao = 510;

} // namespace

TFrmCadObras::TFrmCadObras(Tdm& dm, QWidget* parent)
    : TTelaRegistro(dm, registers::obraTable(), registers::obraList(), opcoesObras(), parent) {
    setObjectName(QStringLiteral("FrmCadObras"));
    setWindowTitle(
        QStringLiteral("Cadastro de Obras Municipais ou Serviços de Engenharia - Arquivo \"OS.OSE - 901\""));
    resize(820, 640);
    // BitUnidadeClick calls this function without checking it, so anything that replaces it must
    // stay callable.
    exibeDialogo = [](QDialog* d) { return MostraModal(d); };
    // The stretch goes after whatever the base has already placed in its top bar, so that extra
    // width collects at the bar's end instead of spreading between those controls.
    barraSuperior()->addStretch();

    lblTitulo = new QLabel(QStringLiteral("Cadastro de Obras Municipais ou Serviços de Engenharia"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    // The title is drawn at 1.3 times the default size, so a 9 pt font becomes 11.7 pt.
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lblTitulo->setFont(grande);
    // Index 0 puts the title above everything the base laid out. If the base layout is not a
    // QVBoxLayout, the label is never placed in a layout.
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout())) lay->insertWidget(0, lblTitulo);

    // Every register field is created on the base's register tab page, and the grid layout below
    // is installed on that same page.
    QWidget* t = tabCadastro;
    // Each helper gives its control an object name, so the control can be found by name later.
    auto edit = [](QWidget* pai, const char* nome) {
        auto* e = new QLineEdit(pai);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto data = [](QWidget* pai, const char* nome) {
        auto* d = new QDateEdit(pai);
        d->setObjectName(QString::fromLatin1(nome));
        return d;
    };
    // Setting the buddy ties each label to the field it names.
    auto rotulo = [](QWidget* pai, const QString& texto, QWidget* buddy) {
        auto* l = new QLabel(texto, pai);
        l->setBuddy(buddy);
        return l;
    };

    // The work.
    edCodigo = edit(t, "edCodigo");
    rgTipo = new QGroupBox(QStringLiteral(" Tipo: "), t);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    rbObra = new QRadioButton(QStringLiteral("Obras Municipais"), rgTipo);
    rbObra->setObjectName(QStringLiteral("rbObra"));
    rbServico = new QRadioButton(QStringLiteral("Serviço Engenharia"), rgTipo);
    rbServico->setObjectName(QStringLiteral("rbServico"));
    // The code each radio button stands for is stored in its "valor" property. rbObra takes the
    // code of the first entry of tiposObra and rbServico the code of the second, so that list
    // needs at least two entries.
    const registers::CodeList& tipos = registers::tiposObra();
    rbObra->setProperty("valor", tipos[0].second);
    rbServico->setProperty("valor", tipos[1].second);
    auto* tipoLay = new QHBoxLayout(rgTipo);
    tipoLay->addWidget(rbObra);
    tipoLay->addWidget(rbServico);
    dtInicio = data(t, "dtInicio");

    auto* gbUnidade = new QGroupBox(QStringLiteral("Unidade Orçamentária TCM pertencente à Obra: "), t);
    gbUnidade->setObjectName(QStringLiteral("gbUnidade"));
    edOrgao = edit(gbUnidade, "edOrgao");
    BitUnidade = new QPushButton(QStringLiteral("..."), gbUnidade);
    BitUnidade->setObjectName(QStringLiteral("BitUnidade"));
    BitUnidade->setAutoDefault(false);
    BitUnidade->setFocusPolicy(Qt::ClickFocus); // the Tab key skips it
    BitUnidade->setToolTip(QStringLiteral("Pesquisar Unidade Orçamentária"));
    DefineTag(BitUnidade, kTagBusca);
    lblUnidade = new QLabel(gbUnidade);
    lblUnidade->setObjectName(QStringLiteral("lblUnidade"));
    QFont negrito = lblUnidade->font();
    negrito.setBold(true);
    lblUnidade->setFont(negrito);
    auto* unidadeLay = new QHBoxLayout(gbUnidade);
    unidadeLay->addWidget(edOrgao);
    unidadeLay->addWidget(BitUnidade);
    // Stretch factor 1 gives the name label all the spare width of the group, and the code edit
    // and the button keep their natural sizes.
    unidadeLay->addWidget(lblUnidade, 1);

    memDescricao = new QPlainTextEdit(t);
    memDescricao->setObjectName(QStringLiteral("memDescricao"));
    // Tab leaves the description instead of typing a tab character, so Tab order moves through the
    // form the same way as in the line edits.
    memDescricao->setTabChangesFocus(true);
    cboTipoExecucao = new QComboBox(t);
    cboTipoExecucao->setObjectName(QStringLiteral("cboTipoExecucao"));
    // Each item shows its text and carries its code as item data, in the order that tiposExecucao
    // returns them.
    for (const auto& [texto, codigo] : registers::tiposExecucao())
        cboTipoExecucao->addItem(texto, codigo);
    dtTermino = data(t, "dtTermino");
    edValor = edit(t, "edValor");
    edValor->setAlignment(Qt::AlignRight);
    edRegistro = edit(t, "edRegistro");
    dtPrestacao = data(t, "dtPrestacao");

    // The engineer and the firm.
    pgcDados = new QTabWidget(t);
    pgcDados->setObjectName(QStringLiteral("pgcDados"));
    // The pages are created without a parent; addTab reparents them to pgcDados, which then owns
    // them.
    auto* tabEngenheiro = new QWidget;
    tabEngenheiro->setObjectName(QStringLiteral("tabEngenheiro"));
    auto* tabEmpresa = new QWidget;
    tabEmpresa->setObjectName(QStringLiteral("tabEmpresa"));
    pgcDados->addTab(tabEngenheiro, QStringLiteral("   Dados do Engenheiro   "));
    pgcDados->addTab(tabEmpresa, QStringLiteral("   Dados da Empresa   "));
    edRegEngenheiro = edit(tabEngenheiro, "edRegEngenheiro");
    edNomeEngenheiro = edit(tabEngenheiro, "edNomeEngenheiro");
    edCpfEngenheiro = edit(tabEngenheiro, "edCpfEngenheiro");
    dtInicioEngenheiro = data(tabEngenheiro, "dtInicioEngenheiro");
    edCnpjEmpresa = edit(tabEmpresa, "edCnpjEmpresa");
    edNomeEmpresa = edit(tabEmpresa, "edNomeEmpresa");
    edRegEmpresa = edit(tabEmpresa, "edRegEmpresa");
    edFoneEmpresa = edit(tabEmpresa, "edFoneEmpresa");
    edEnderecoEmpresa = edit(tabEmpresa, "edEnderecoEmpresa");
    edCepEmpresa = edit(tabEmpresa, "edCepEmpresa");
    edCidadeEmpresa = edit(tabEmpresa, "edCidadeEmpresa");
    edUfEmpresa = edit(tabEmpresa, "edUfEmpresa");

    // Each vincula call binds a control to one column of the works table. The optional third
    // argument caps the text length, for example 510 for the description and 14 for the firm's tax
    // number.
    vincula(edCodigo, QStringLiteral("CODIGO_OBR"));
    vincula(rgTipo, QStringLiteral("TIPO_OBR"));
    vincula(dtInicio, QStringLiteral("DATA_INI_OBR"));
    vincula(edOrgao, QStringLiteral("ORGAO_OBR"));
    vincula(memDescricao, QStringLiteral("DESCRICAO_OBR"), kLimiteDescricao);
    vincula(cboTipoExecucao, QStringLiteral("TIPO_EXEC_OBR"));
    vincula(dtTermino, QStringLiteral("DATA_TERMINO_OBR"));
    vincula(edValor, QStringLiteral("VALOR_OBR"));
    vincula(edRegistro, QStringLiteral("REGISTRO_OBR"));
    vincula(dtPrestacao, QStringLiteral("DATA_PRESTACAO_OBR"));
    vincula(edRegEngenheiro, QStringLiteral("REG_ENGENHEIRO_OBR"));
    vincula(edNomeEngenheiro, QStringLiteral("NOME_ENGENHEIRO_OBR"));
    vincula(edCpfEngenheiro, QStringLiteral("CPF_ENGENHEIRO_OBR"));
    vincula(dtInicioEngenheiro, QStringLiteral("DATA_INI_ENGENHEIRO_OBR"));
    vincula(edCnpjEmpresa, QStringLiteral("CNPJ_EMP_ENGENHEIRO_OBR"), 14); // the box takes 14 typed
    vincula(edNomeEmpresa, QStringLiteral("NOME_EMP_ENGENHEIRO_OBR"));
    vincula(edRegEmpresa, QStringLiteral("REG_EMP_OBR"));
    vincula(edFoneEmpresa, QStringLiteral("FONE_EMP_OBR"));
    vincula(edEnderecoEmpresa, QStringLiteral("ENDERECO_EMP_OBR"));
    vincula(edCepEmpresa, QStringLiteral("CEP_EMP_OBR"));
    vincula(edCidadeEmpresa, QStringLiteral("CIDADE_EMP_OBR"));
    vincula(edUfEmpresa, QStringLiteral("UF_EMP_OBR"));

    // The variable l counts rows. rgTipo spans rows 0 and 1 in columns 2 and 3, so the code and
    // the start date sit beside it. The budget-unit group is row 2, the description row 3,
    // execution type and end date row 4, value and registration row 5, the accounts date row 6,
    // and the tab panel row 7.
    auto* g = new QGridLayout(t);
    int l = 0;
    g->addWidget(rotulo(t, QStringLiteral("Código:"), edCodigo), l, 0);
    g->addWidget(edCodigo, l, 1);
    g->addWidget(rgTipo, l, 2, 2, 2);
    ++l;
    g->addWidget(rotulo(t, QStringLiteral("Data Início Obra:"), dtInicio), l, 0);
    g->addWidget(dtInicio, l++, 1);
    g->addWidget(gbUnidade, l++, 0, 1, 4);
    g->addWidget(rotulo(t, QStringLiteral("Descrição da Obra:"), memDescricao), l, 0, Qt::AlignTop);
    g->addWidget(memDescricao, l++, 1, 1, 3);
    g->addWidget(rotulo(t, QStringLiteral("Tipo de Execução:"), cboTipoExecucao), l, 0);
    g->addWidget(cboTipoExecucao, l, 1);
    g->addWidget(rotulo(t, QStringLiteral("Previsão de Término:"), dtTermino), l, 2);
    g->addWidget(dtTermino, l++, 3);
    g->addWidget(rotulo(t, QStringLiteral("Valor da Obra/Serv.:"), edValor), l, 0);
    g->addWidget(edValor, l, 1);
    g->addWidget(rotulo(t, QStringLiteral("Reg. Obra/Serv. no CREA:"), edRegistro), l, 2);
    g->addWidget(edRegistro, l++, 3);
    g->addWidget(rotulo(t, QStringLiteral("Data p/ Prestação de Contas:"), dtPrestacao), l, 0);
    g->addWidget(dtPrestacao, l++, 1);
    g->addWidget(pgcDados, l, 0, 1, 4);
    // Only the tab panel's row stretches, so any extra window height goes to the engineer and firm
    // pages and the upper fields keep their height.
    g->setRowStretch(l, 1);
    g->setColumnStretch(3, 1);

    auto* ge = new QGridLayout(tabEngenheiro);
    ge->addWidget(rotulo(tabEngenheiro, QStringLiteral("Reg. Engenheiro. no CREA:"), edRegEngenheiro), 0, 0);
    ge->addWidget(edRegEngenheiro, 0, 1);
    ge->addWidget(rotulo(tabEngenheiro, QStringLiteral("Nome do Engenheiro:"), edNomeEngenheiro), 1, 0);
    ge->addWidget(edNomeEngenheiro, 1, 1, 1, 3);
    ge->addWidget(rotulo(tabEngenheiro, QStringLiteral("CPF do Engenheiro:"), edCpfEngenheiro), 2, 0);
    ge->addWidget(edCpfEngenheiro, 2, 1);
    ge->addWidget(rotulo(tabEngenheiro, QStringLiteral("Data Início de Sua Responsábilidade na Empresa:"),
                         dtInicioEngenheiro),
                  3, 0);
    ge->addWidget(dtInicioEngenheiro, 3, 1);
    ge->setRowStretch(4, 1);
    ge->setColumnStretch(3, 1);

    auto* gm = new QGridLayout(tabEmpresa);
    gm->addWidget(rotulo(tabEmpresa, QStringLiteral("CNPJ da Empresa:"), edCnpjEmpresa), 0, 0);
    gm->addWidget(edCnpjEmpresa, 0, 1);
    gm->addWidget(rotulo(tabEmpresa, QStringLiteral("Reg. no CREA:"), edRegEmpresa), 0, 2);
    gm->addWidget(edRegEmpresa, 0, 3);
    gm->addWidget(rotulo(tabEmpresa, QStringLiteral("Nome da Empresa:"), edNomeEmpresa), 1, 0);
    gm->addWidget(edNomeEmpresa, 1, 1, 1, 3);
    gm->addWidget(rotulo(tabEmpresa, QStringLiteral("Telefone da Empresa:"), edFoneEmpresa), 2, 0);
    gm->addWidget(edFoneEmpresa, 2, 1);
    gm->addWidget(rotulo(tabEmpresa, QStringLiteral("Endereço da Empresa:"), edEnderecoEmpresa), 3, 0);
    gm->addWidget(edEnderecoEmpresa, 3, 1, 1, 3);
    gm->addWidget(rotulo(tabEmpresa, QStringLiteral("CEP:"), edCepEmpresa), 4, 0);
    gm->addWidget(edCepEmpresa, 4, 1);
    gm->addWidget(rotulo(tabEmpresa, QStringLiteral("Cidade:"), edCidadeEmpresa), 5, 0);
    gm->addWidget(edCidadeEmpresa, 5, 1);
    gm->addWidget(rotulo(tabEmpresa, QStringLiteral("UF:"), edUfEmpresa), 5, 2);
    gm->addWidget(edUfEmpresa, 5, 3);
    gm->setRowStretch(6, 1);
    gm->setColumnStretch(3, 1);

    // Column 2 of the base's list grid is widened to 320 pixels.
    grdLista->setColumnWidth(2, 320);

    connect(BitUnidade, &QPushButton::clicked, this, &TFrmCadObras::BitUnidadeClick);
    // editingFinished fires on Enter and when the edit loses focus after a change, so edOrgaoExit
    // covers both ways of leaving the code.
    connect(edOrgao, &QLineEdit::editingFinished, this, &TFrmCadObras::edOrgaoExit);
    // After the list's double click has loaded its work (TTelaRegistro).
    connect(grdLista, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // Qt calls slots in the order they were connected, and the base connected its own
        // double-click handler in its constructor. So by this point the clicked work has been
        // loaded, and a loaded row count of zero means the work was not found.
        if (i.isValid() && registro().rowCount() == 0)
            Mensagem(QStringLiteral("Registro não encontrado!"), QStringLiteral("Atenção"),
                     QMessageBox::Warning, this);
    });
}

TFrmCadObras::~TFrmCadObras() {
    // The edit loses the focus while the window is taken apart: no lookup then.
    disconnect(edOrgao, nullptr, this, nullptr);
}

// The base gives focus to the control this returns, here the work's code.
QWidget* TFrmCadObras::primeiroCampo() {
    return edCodigo;
}

void TFrmCadObras::novoRegistro(int linha) {
    // The base creates the row first, and then TIPO_OBR is set to the first work type, so a new
    // record starts with rbObra's code.
    TTelaRegistro::novoRegistro(linha);
    registro().setValue(linha, QStringLiteral("TIPO_OBR"), db::Value(registers::tiposObra()[0].second));
}

void TFrmCadObras::aoMostrar() {
    // After the base has shown the screen, the register tab and the engineer page are brought to
    // the front, whatever tabs were left open the last time.
    TTelaRegistro::aoMostrar();
    pgcPrincipal->setCurrentWidget(tabCadastro);
    pgcDados->setCurrentIndex(0);
}

// A negative linha means no row is shown, which gives an empty code, so the label is cleared. An
// empty code or a database error also leaves the label empty.
void TFrmCadObras::linhaMostrada(int linha) {
    QString nome;
    const QString codigo =
        linha >= 0 ? registro().value(linha, QStringLiteral("ORGAO_OBR")).toString() : QString();
    if (!codigo.isEmpty()) {
        try {
            nome = registers::nomeUnidadeObra(conexao(), codigo);
        } catch (const db::DbError&) {
            // Only the name beside the code is missing.
        }
    }
    lblUnidade->setText(nome);
}

// If the dialog is accepted, the stored code is poderTce() followed directly by codTce(), and the
// label takes the unit's name. Any other result clears both. In either case focus goes back to the
// code edit.
void TFrmCadObras::BitUnidadeClick() {
    TFrmPesquisaUnidadeOrcamentaria dlg(&conexao(), this);
    if (exibeDialogo(&dlg) == QDialog::Accepted) {
        edOrgao->setText(dlg.poderTce() + dlg.codTce());
        lblUnidade->setText(dlg.nome());
    } else {
        edOrgao->clear();
        lblUnidade->clear();
    }
    edOrgao->setFocus();
}

void TFrmCadObras::edOrgaoExit() {
    // Nothing is resolved outside editing, while the window is hidden, or for an empty code. A
    // database error is reported and leaves the typed text unchanged.
    if (!emEdicao() || !isVisible() || edOrgao->text().isEmpty()) return;
    std::optional<registers::UnidadeObra> u;
    try {
        u = registers::unidadeObra(conexao(), edOrgao->text());
    } catch (const db::DbError& e) {
        mostraErroBanco(e.message());
        return;
    }
    // When no unit matches, the typed text and the label stay as they are. A match replaces the
    // typed text with the unit's stored code.
    if (!u) return;
    edOrgao->setText(u->codigo);
    lblUnidade->setText(u->nome);
}

// QPlainTextEdit handles Enter itself, so in the description box Enter still breaks the line. This
// handler only sees keys that the focused child does not keep.
void TFrmCadObras::keyPressEvent(QKeyEvent* e) {
    // Enter anywhere moves to the next control.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    TTelaRegistro::keyPressEvent(e);
}

} // namespace velm::app
