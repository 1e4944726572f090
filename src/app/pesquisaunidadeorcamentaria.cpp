/*
 * Builds the budget-unit lookup on TPesquisaRegistro from the definition in
 * registers::unidadesOrcamentariasTable(). After the grid fills, aposAbrir hides two columns and
 * fits two others. Each accessor reads one field of the current row by its name through campo(),
 * so the accessors do not depend on column positions.
 */
#include "app/pesquisaunidadeorcamentaria.h"

#include "registers/relacionamentos.h"

#include <QTableView>

namespace velm::app {

TFrmPesquisaUnidadeOrcamentaria::TFrmPesquisaUnidadeOrcamentaria(db::Connection* conexao, QWidget* parent)
    : TPesquisaRegistro(conexao, registers::unidadesOrcamentariasTable(),
                        QStringLiteral("FrmPesquisaUnidadeOrcamentaria"),
                        QStringLiteral("  SELECIONE UNIDADES ORÇAMENTÁRIAS"), 2, parent) {}

void TFrmPesquisaUnidadeOrcamentaria::aposAbrir() {
    // PODER and ORGAO (the host's codes) are read, not shown.
    grade()->setColumnHidden(3, true);
    grade()->setColumnHidden(4, true);
    // Only the first two columns are fitted to their contents; the others keep their defined
    // widths.
    grade()->resizeColumnToContents(0);
    grade()->resizeColumnToContents(1);
}

QString TFrmPesquisaUnidadeOrcamentaria::poderTce() const {
    return campo(QStringLiteral("PODERTCE"));
}
QString TFrmPesquisaUnidadeOrcamentaria::codTce() const {
    return campo(QStringLiteral("CODTCE"));
}
QString TFrmPesquisaUnidadeOrcamentaria::nome() const {
    return campo(QStringLiteral("NOME"));
}
QString TFrmPesquisaUnidadeOrcamentaria::poder() const {
    return campo(QStringLiteral("PODER"));
}
QString TFrmPesquisaUnidadeOrcamentaria::orgao() const {
    return campo(QStringLiteral("ORGAO"));
}

} // namespace velm::app
