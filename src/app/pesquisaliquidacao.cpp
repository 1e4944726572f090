/*
 * A liquidation search dialog built on TPesquisaRegistro, with a filter row inserted into its
 * layout. btnPesquisarClick gathers the filter fields into a FiltroLiquidacoes, gets the SQL and
 * parameters from liquidacoesDiariaSql and loads the grid through abre. The accessors read fields
 * of the confirmed row.
 */
#include "app/pesquisaliquidacao.h"

#include "app/vinculocampos.h"
#include "registers/diarias.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velm::app {

TFrmPesquisaLiquidacao::TFrmPesquisaLiquidacao(db::Connection* conexao, QWidget* parent)
    : TPesquisaRegistro(conexao, registers::liquidacoesDiariaTable(), QStringLiteral("FrmPesquisaLiquidacao"),
                        QStringLiteral("Pesquisa de Liquidações"), 5, parent) {
    resize(760, 460);
    edEmpenho = new QLineEdit(this);
    edEmpenho->setObjectName(QStringLiteral("edEmpenho"));
    // The commitment field accepts digits only, at most 9 of them.
    LimitaTexto(edEmpenho, 9, QRegularExpression(QStringLiteral("^[0-9]*$")));
    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    LimitaTexto(edNome, 50);
    auto data = [this](const char* nome) {
        auto* d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(nome));
        PreparaDataVazia(d);
        return d;
    };
    dtInicial = data("dtInicial");
    dtFinal = data("dtFinal");
    btnPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    // autoDefault is off, so this button does not become the dialog's default button when it has
    // focus.
    btnPesquisar->setAutoDefault(false);

    auto* filtro = new QHBoxLayout;
    auto rotulo = [&](const QString& texto, QWidget* w) {
        auto* l = new QLabel(texto, this);
        l->setBuddy(w);
        filtro->addWidget(l);
        filtro->addWidget(w);
    };
    rotulo(QStringLiteral("Empenho:"), edEmpenho);
    rotulo(QStringLiteral("Nome:"), edNome);
    rotulo(QStringLiteral("Data:"), dtInicial);
    rotulo(QStringLiteral("até"), dtFinal);
    filtro->addWidget(btnPesquisar);
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout())) lay->insertLayout(1, filtro);

    connect(btnPesquisar, &QPushButton::clicked, this, &TFrmPesquisaLiquidacao::btnPesquisarClick);
}

// Each filter is set only when filled: the commitment only if its text parses as an integer, and
// each date only when it is not the blank kDataVazia. The name is always passed, even when empty.
void TFrmPesquisaLiquidacao::btnPesquisarClick() {
    registers::FiltroLiquidacoes f;
    bool numero = false;
    const qint64 empenho = edEmpenho->text().trimmed().toLongLong(&numero);
    if (numero) f.empenho = empenho;
    f.nome = edNome->text();
    if (dtInicial->date() != kDataVazia) f.de = dtInicial->date();
    if (dtFinal->date() != kDataVazia) f.ate = dtFinal->date();
    db::Params params;
    const QString sql = registers::liquidacoesDiariaSql(f, &params);
    abre(sql, params);
}

void TFrmPesquisaLiquidacao::aposAbrir() {
    for (int c = 0; c < 5; ++c)
        grade()->resizeColumnToContents(c);
}

// The field's text is converted with toLongLong, so an empty or non-numeric field gives 0.
qint64 TFrmPesquisaLiquidacao::pkemp() const {
    return campo(QStringLiteral("PKEMP")).toLongLong();
}
qint64 TFrmPesquisaLiquidacao::numsub() const {
    return campo(QStringLiteral("NUMSUB")).toLongLong();
}
QString TFrmPesquisaLiquidacao::nome() const {
    return campo(QStringLiteral("NOME"));
}
QString TFrmPesquisaLiquidacao::insmf() const {
    return campo(QStringLiteral("INSMF"));
}

} // namespace velm::app
