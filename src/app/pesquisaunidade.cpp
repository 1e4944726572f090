/*
 * Builds the managing-unit lookup on TPesquisaRegistro. It uses a five-column text definition read
 * by registers::unidadesSql(), fits the short code columns once the grid is filled, and reads NOME
 * and CODLO from the current row through campo().
 */
#include "app/pesquisaunidade.h"

#include "registers/gestores.h"

#include <QTableView>

namespace velm::app {

namespace {

// The order of the columns here fixes the grid indexes 0 to 4 that aposAbrir sizes by position.
registers::TableDefinition definicaoUnidades() {
    using registers::ColumnType;
    using registers::shownColumn;
    registers::TableDefinition t;
    t.columns = {
        shownColumn("PODER", ColumnType::Text, 2, "OR"), shownColumn("ORGAO", ColumnType::Text, 3, "UO"),
        shownColumn("UNIDADE", ColumnType::Text, 2, "UG"), shownColumn("NOME", ColumnType::Text, 60, "NOME"),
        shownColumn("CODLO", ColumnType::Text, 8, "CODLO")};
    t.selectSql = registers::unidadesSql();
    return t;
}

} // namespace

TFrmPesquisaUnidade::TFrmPesquisaUnidade(db::Connection* conexao, QWidget* parent)
    : TPesquisaRegistro(conexao, definicaoUnidades(), QStringLiteral("FrmPesquisaUnidade"),
                        QStringLiteral("UNIDADES GESTORAS"), 3, parent) {}

void TFrmPesquisaUnidade::aposAbrir() {
    // Only the three short code columns (PODER, ORGAO, UNIDADE) are fitted to their contents; NOME
    // and CODLO keep the widths the definition gives them.
    grade()->resizeColumnToContents(0);
    grade()->resizeColumnToContents(1);
    grade()->resizeColumnToContents(2);
}

QString TFrmPesquisaUnidade::nome() const {
    return campo(QStringLiteral("NOME"));
}

QString TFrmPesquisaUnidade::codlo() const {
    return campo(QStringLiteral("CODLO"));
}

} // namespace velm::app
