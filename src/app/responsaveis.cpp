/*
 * Builds the register screen of the submission's responsible persons: a TTelaRegistro over the
 * responsavel table and list with inserting and deleting turned off. The registration tab holds
 * three group boxes of line edits and one combo box, each bound to a table column through vincula.
 * When the screen is shown, aoMostrar opens the list, loads the row through
 * registers::openResponsavel, reopens the list when a row was inserted, shows the first row and
 * leaves the screen in browse mode.
 */
#include "app/responsaveis.h"

#include "app/basedados.h"
#include "app/funcoesregistro.h"
#include "app/velmdbgrid.h"
#include "registers/gestores.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velm::app {

namespace {

// Insert and delete buttons are off, so the rows are not added or removed from this screen.
TTelaRegistro::Opcoes opcoesResponsaveis() {
    TTelaRegistro::Opcoes o;
    o.inserir = false;
    o.excluir = false;
    o.legendaSair = QStringLiteral("Sai&r");
    o.topicoAjuda = QStringLiteral("::/IDH_Topic2000.htm");
    return o;
}

} // namespace

TfrmResponsaveis::TfrmResponsaveis(Tdm& dm, QWidget* parent)
    : TTelaRegistro(dm, registers::responsavelTable(), registers::responsavelList(), opcoesResponsaveis(),
                    parent) {
    setObjectName(QStringLiteral("frmResponsaveis"));
    setWindowTitle(QStringLiteral("Responsáveis pela Geração e Envio"));
    barraSuperior()->addStretch();

    QWidget* t = tabCadastro;
    auto* lay = new QVBoxLayout(t);
    // Adds a titled group box under the previous one in the tab's vertical layout and returns a
    // form layout inside it for that section's rows.
    auto grupo = [&](const QString& titulo) {
        auto* g = new QGroupBox(titulo, t);
        lay->addWidget(g);
        return new QFormLayout(g);
    };
    // Creates a line edit inside the form's group box, names it so it can be found by name, adds a
    // labelled row and binds it to the column; the name fields leave tamanho at 0.
    auto edit = [&](QFormLayout* f, const QString& rotulo, const char* nome, const char* coluna,
                    int tamanho = 0) {
        auto* e = new QLineEdit(f->parentWidget());
        e->setObjectName(QString::fromLatin1(nome));
        f->addRow(rotulo, e);
        // The box takes `tamanho` characters typed; a longer stored value
        // is shown and kept whole.
        vincula(e, QString::fromLatin1(coluna), tamanho);
        return e;
    };

    QFormLayout* gestor = grupo(QStringLiteral(" Dados do Gestor Responsável pela Geração dos Arquivos "));
    // The limits are 11 for CPF and CRC and 14 for CNPJ.
    edGestorCpf = edit(gestor, QStringLiteral("CPF do Gestor:"), "edGestorCpf", "GESTOR_CPF", 11);
    edGestorNome = edit(gestor, QStringLiteral("Nome do Gestor:"), "edGestorNome", "GESTOR_NOME");
    cboGestorCargo = new QComboBox(gestor->parentWidget());
    cboGestorCargo->setObjectName(QStringLiteral("cboGestorCargo"));
    // Each item shows its text and keeps its code as the item data.
    for (const auto& [texto, codigo] : registers::cargoCodes())
        cboGestorCargo->addItem(texto, codigo);
    gestor->addRow(QStringLiteral("Tipo de Cargo:"), cboGestorCargo);
    vincula(cboGestorCargo, QStringLiteral("GESTOR_CARGO"));

    QFormLayout* cont = grupo(QStringLiteral(" Dados dos Responsáveis pelos Registros Contábeis Remetidos "));
    edContCpf = edit(cont, QStringLiteral("CPF do Responsável:"), "edContCpf", "CONT_CPF", 11);
    edContNome = edit(cont, QStringLiteral("Nome do Responsável:"), "edContNome", "CONT_NOME");
    edContCrc = edit(cont, QStringLiteral("CRC do Responsável:"), "edContCrc", "CONT_CRC", 11);
    edEmpCnpj = edit(cont, QStringLiteral("CNPJ da Empresa:"), "edEmpCnpj", "EMP_CNPJ", 14);
    edEmpNome = edit(cont, QStringLiteral("Nome da Empresa:"), "edEmpNome", "EMP_NOME");

    QFormLayout* inf =
        grupo(QStringLiteral(" Dados do Assessor de Informática Responsável pela Geração dos Arquivos "));
    edInfCpf = edit(inf, QStringLiteral("CPF do Assessor:"), "edInfCpf", "INF_CPF", 11);
    edInfNome = edit(inf, QStringLiteral("Nome do Assessor:"), "edInfNome", "INF_NOME");
    edInfCnpj = edit(inf, QStringLiteral("CNPJ da Empresa:"), "edInfCnpj", "INF_CNPJ", 14);
    edInfEmpresa = edit(inf, QStringLiteral("Nome da Empresa:"), "edInfEmpresa", "INF_EMPRESA");
    // The stretch keeps the three groups packed at the top of the tab.
    lay->addStretch();

    // Widens the list's second column to 300 pixels.
    grdLista->setColumnWidth(1, 300);
}

// The manager's CPF is the screen's first field.
QWidget* TfrmResponsaveis::primeiroCampo() {
    return edGestorCpf;
}

void TfrmResponsaveis::aoMostrar() {
    abreLista();
    registers::ApplyResult r;
    // On a database error the record is emptied and the message shown; r stays default-constructed
    // and the screen still goes on.
    try {
        r = registers::openResponsavel(conexao(), registro());
    } catch (const db::DbError& e) {
        registro().clear();
        mostraErroBanco(e.message());
    }
    // The refusal message is shown only when the result carries one.
    if (!r.ok && r.refusal()) mostraErroBanco(r.refusal()->message);
    // The list is reopened so that a newly inserted row appears in it.
    if (r.inserted > 0) abreLista();
    // Shows row 0, or -1 when the record is empty, e.g. after a failed load.
    mostraLinha(registro().rowCount() > 0 ? 0 : -1);
    DesabilitaEdicao(this);
}

} // namespace velm::app
