/*
 * Sets up the record search over the entity table: it hides the title, names the grid
 * "grdEmpresas", and after each load fits columns 0 and 2 to their contents.
 */
#include "app/pesquisaempresa.h"

#include "registers/relacionamentos.h"

#include <QLabel>
#include <QTableView>

namespace velm::app {

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(db::Connection* conexao, QWidget* parent)
    : TPesquisaRegistro(conexao, registers::empresasTable(), QStringLiteral("FrmPesquisaEmpresa"), QString(),
                        1, parent) {
    setWindowTitle(QStringLiteral("Pesquisa de Empresas"));
    lblTitulo->hide();
    grade()->setObjectName(QStringLiteral("grdEmpresas"));
}

void TFrmPesquisaEmpresa::aposAbrir() {
    grade()->resizeColumnToContents(0);
    grade()->resizeColumnToContents(2);
}

} // namespace velm::app
