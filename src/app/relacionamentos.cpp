/*
 * Builds the four court-code relationship grid screens by pairing each register's grid definition
 * with a Configuracao that names the window, its heading, its instructions, its help topic, the
 * court columns to colour and the columns to hide. Each constructor hands both to
 * TTelaGradeCodigos, which does the loading, painting and saving. Only the bank-account screen
 * adds behaviour: F2 opens the managing-unit lookup, and the row picked there fills ORGAO_TCE and
 * UNIDADE_TCE of the current grid row through defineUnidade.
 */
#include "app/relacionamentos.h"

#include "app/basedados.h"
#include "app/pesquisaunidade.h"
#include "registers/relacionamentos.h"

#include <QTableView>

namespace velm::app {

namespace {
// Wraps text in double quotes for captions and instructions, e.g. OR TCM becomes "OR TCM".
QString aspas(const QString& t) {
    return QLatin1Char('"') + t + QLatin1Char('"');
}

TTelaGradeCodigos::Configuracao configPoder() {
    TTelaGradeCodigos::Configuracao c;
    c.objeto = QStringLiteral("FSIMPoder");
    c.legenda = QStringLiteral("Códigos para Orgãos - Arquivo ") + aspas(QStringLiteral("OR.BAS - 103"));
    c.instrucao = QStringLiteral("[Unidade Orçamentária - SIM] >  Preencha a Coluna ") +
                  aspas(QStringLiteral("OR TCM"));
    c.titulo = QStringLiteral("  ORGÃOS");
    c.topicoAjuda = QStringLiteral("::/IDH_Topic2010.htm");
    // CODTCE is the court column whose cells are painted green when filled and red when blank.
    c.colunasTce = {QStringLiteral("CODTCE")};
    return c;
}

TTelaGradeCodigos::Configuracao configUOrcamentaria() {
    TTelaGradeCodigos::Configuracao c;
    c.objeto = QStringLiteral("FSIMUOrcamentaria");
    c.legenda = QStringLiteral("Relacionamento de Códigos para Unidades Orçamentárias - Arquivo ") +
                aspas(QStringLiteral("UO.BAS - 104"));
    c.instrucao = QStringLiteral("[Unidade Orçamentária - SIM] >  Preencha a Coluna ") +
                  aspas(QStringLiteral("UO TCM")) + QLatin1Char(' ');
    c.titulo = QStringLiteral("  UNIDADES ORÇAMENTÁRIAS");
    c.topicoAjuda = QStringLiteral("::/IDH_Topic2010.htm");
    c.colunasTce = {QStringLiteral("CODTCE")};
    // PODER is read with each row but its grid column is hidden.
    c.colunasOcultas = {QStringLiteral("PODER")};
    return c;
}

TTelaGradeCodigos::Configuracao configUnidade() {
    TTelaGradeCodigos::Configuracao c;
    c.objeto = QStringLiteral("FSIMUnidade");
    c.legenda = QStringLiteral("Relacionamento de Códigos para Unidades Gestoras - Arquivo ") +
                aspas(QStringLiteral("UG.BAS - 108"));
    c.instrucao =
        QStringLiteral("[Unidade Gestora - SIM] >  Preencha a Coluna ") + aspas(QStringLiteral("UG TCM"));
    c.titulo = QStringLiteral("  UNIDADES GESTORAS");
    c.topicoAjuda = QStringLiteral("::/IDH_Topic2020.htm");
    c.colunasTce = {QStringLiteral("CODTCE")};
    // All three columns are read with the rows but hidden, so only the unit's own data and CODTCE
    // show.
    c.colunasOcultas = {QStringLiteral("PODER"), QStringLiteral("PODERTCE"), QStringLiteral("ORGAOTCE")};
    return c;
}

TTelaGradeCodigos::Configuracao configCCorrente() {
    TTelaGradeCodigos::Configuracao c;
    c.objeto = QStringLiteral("FRMCCorrente");
    c.legenda = QStringLiteral("(VELM - SIM)");
    c.instrucao =
        QStringLiteral("[Código do TCE] > Preencher com:\nCódigo da Unidade Orçamentária Correspondente\n") +
        aspas(QStringLiteral("F2")) + QStringLiteral(" para Selecionar");
    c.titulo =
        QStringLiteral("  Relacionamento das Contas Bancárias com Unidades Orçamentárias para o S I M");
    c.topicoAjuda = QStringLiteral("::/IDH_Topic2050.htm");
    // Two court columns: a cell of either is green only when both are filled on that row, so a row
    // with only ORGAO_TCE stays red in both.
    c.colunasTce = {QStringLiteral("ORGAO_TCE"), QStringLiteral("UNIDADE_TCE")};
    c.colunasOcultas = {QStringLiteral("TIPO")};
    // Replaces the default empty success title.
    c.tituloSucesso = QStringLiteral("Atenção");
    return c;
}
} // namespace

TFSIMPoder::TFSIMPoder(Tdm& dm, QWidget* parent)
    : TTelaGradeCodigos(dm, registers::gradePoder(), configPoder(), parent) {}

TFSIMUOrcamentaria::TFSIMUOrcamentaria(Tdm& dm, QWidget* parent)
    : TTelaGradeCodigos(dm, registers::gradeUOrcamentaria(), configUOrcamentaria(), parent) {}

TFSIMUnidade::TFSIMUnidade(Tdm& dm, QWidget* parent)
    : TTelaGradeCodigos(dm, registers::gradeUnidade(), configUnidade(), parent) {}

TFRMCCorrente::TFRMCCorrente(Tdm& dm, QWidget* parent)
    : TTelaGradeCodigos(dm, registers::gradeContaCorrente(), configCCorrente(), parent) {}

// Rows outside 0..rowCount-1, including the -1 of no current cell, return false and change
// nothing.
bool TFRMCCorrente::defineUnidade(int linha, const QString& orgao, const QString& unidade) {
    if (linha < 0 || linha >= grade().rowCount()) return false;
    // An empty code is stored as a null value rather than an empty string.
    grade().setValue(linha, QStringLiteral("ORGAO_TCE"), orgao.isEmpty() ? db::Value() : db::Value(orgao));
    grade().setValue(linha, QStringLiteral("UNIDADE_TCE"),
                     unidade.isEmpty() ? db::Value() : db::Value(unidade));
    // Repaints the grid so the two court cells change colour at once; the values stay pending
    // until the save.
    modelo()->refresh();
    return true;
}

// Always returns true, so F2 never falls through to editing the cell, even when the lookup is
// cancelled or has no current row.
bool TFRMCCorrente::teclaF2() {
    TFrmPesquisaUnidade pesquisa(&conexao());
    if (exibeDialogo(&pesquisa) != QDialog::Accepted) return true;
    const QModelIndex i = pesquisa.grade()->currentIndex();
    if (!i.isValid()) return true;
    // Takes ORGAO and UNIDADE from the lookup row under its cursor; when the grid has no current
    // cell, linhaAtual gives -1 and defineUnidade refuses it.
    defineUnidade(linhaAtual(), pesquisa.unidades().value(i.row(), QStringLiteral("ORGAO")).toString(),
                  pesquisa.unidades().value(i.row(), QStringLiteral("UNIDADE")).toString());
    return true;
}

} // namespace velm::app
