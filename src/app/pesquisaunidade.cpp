#include "app/pesquisaunidade.h"

#include "registers/gestores.h"

#include <QTableView>

namespace velm::app {

namespace {

registers::TableDefinition definicaoUnidades() {
    auto col = [](const char* nome, int largura, const char* titulo) {
        registers::Column c;
        c.name = QString::fromLatin1(nome);
        c.width = largura;
        c.title = QString::fromUtf8(titulo);
        return c;
    };
    registers::TableDefinition t;
    t.columns = {col("PODER", 2, "OR"), col("ORGAO", 3, "UO"), col("UNIDADE", 2, "UG"), col("NOME", 60, "NOME"),
                 col("CODLO", 8, "CODLO")};
    t.selectSql = registers::unidadesSql();
    return t;
}

} // namespace

TFrmPesquisaUnidade::TFrmPesquisaUnidade(db::Connection* conexao, QWidget* parent)
    : TPesquisaRegistro(conexao, definicaoUnidades(), QStringLiteral("FrmPesquisaUnidade"),
                        QStringLiteral("UNIDADES GESTORAS"), 3, parent) {}

void TFrmPesquisaUnidade::aposAbrir() {
    grade()->resizeColumnToContents(0);
    grade()->resizeColumnToContents(1);
    grade()->resizeColumnToContents(2);
}

QString TFrmPesquisaUnidade::nome() const { return campo(QStringLiteral("NOME")); }

QString TFrmPesquisaUnidade::codlo() const { return campo(QStringLiteral("CODLO")); }

} // namespace velm::app
