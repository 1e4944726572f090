/*
 * Defines the eight pension-regime register screens, each a TTelaRPPS built from the
 * registers::definicaoRpps of its record type. The factory criaTelaRPPS maps a three-digit record
 * code to one of them, and TFrmListaManual is the window whose tree lists ten record codes. A
 * double click on a tree item reaches abreItem, which cuts the code from the item text, answers
 * 973 and 974 with a message, builds the matching screen through criaTelaRPPS and shows it through
 * exibeDialogo, deleting it when that returns.
 */
#include "app/rpps.h"

#include "app/funcoes.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace velm::app {

using registers::definicaoRpps;
using registers::RegistroRpps;

// The eight constructors differ only in the RegistroRpps value they pass.
TFrmRPPSComite::TFrmRPPSComite(Tdm& dm, QWidget* parent)
    : TTelaRPPS(dm, definicaoRpps(RegistroRpps::Comite), parent) {}
TFrmRPPSComiteMembro::TFrmRPPSComiteMembro(Tdm& dm, QWidget* parent)
    : TTelaRPPS(dm, definicaoRpps(RegistroRpps::ComiteMembro), parent) {}
TFrmRPPSInvestimento::TFrmRPPSInvestimento(Tdm& dm, QWidget* parent)
    : TTelaRPPS(dm, definicaoRpps(RegistroRpps::Investimento), parent) {}
TFrmRPPSConselho::TFrmRPPSConselho(Tdm& dm, QWidget* parent)
    : TTelaRPPS(dm, definicaoRpps(RegistroRpps::Conselho), parent) {}
TFrmRPPSConselhoMembro::TFrmRPPSConselhoMembro(Tdm& dm, QWidget* parent)
    : TTelaRPPS(dm, definicaoRpps(RegistroRpps::ConselhoMembro), parent) {}
TFrmRPPSLegislacao::TFrmRPPSLegislacao(Tdm& dm, QWidget* parent)
    : TTelaRPPS(dm, definicaoRpps(RegistroRpps::Legislacao), parent) {}
TFrmRPPSAlocacaoRecursos::TFrmRPPSAlocacaoRecursos(Tdm& dm, QWidget* parent)
    : TTelaRPPS(dm, definicaoRpps(RegistroRpps::AlocacaoRecursos), parent) {}
TFrmRPPSParcelamento::TFrmRPPSParcelamento(Tdm& dm, QWidget* parent)
    : TTelaRPPS(dm, definicaoRpps(RegistroRpps::Parcelamento), parent) {}

// The caller owns the new screen; a code that is not a number converts to 0 and, like any code
// outside 965..972, gives null.
TTelaRPPS* criaTelaRPPS(Tdm& dm, const QString& codigo, QWidget* parent) {
    const int n = codigo.toInt();
    // E.g. "967" gives 967 and a TFrmRPPSInvestimento, while "973" gives null.
    switch (n) {
    case 965:
        return new TFrmRPPSComite(dm, parent);
    case 966:
        return new TFrmRPPSComiteMembro(dm, parent);
    case 967:
        return new TFrmRPPSInvestimento(dm, parent);
    case 968:
        return new TFrmRPPSConselho(dm, parent);
    case 969:
        return new TFrmRPPSConselhoMembro(dm, parent);
    case 970:
        return new TFrmRPPSLegislacao(dm, parent);
    case 971:
        return new TFrmRPPSAlocacaoRecursos(dm, parent);
    case 972:
        return new TFrmRPPSParcelamento(dm, parent);
    default:
        return nullptr;
    }
}

TFrmListaManual::TFrmListaManual(Tdm& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("FrmListaManual"));
    setWindowTitle(QStringLiteral("RPPS Manual"));
    // By default a register screen is shown modally; the member can be replaced so that no real
    // dialog runs.
    exibeDialogo = [](QDialog* d) { return MostraModal(d); };

    lblTitulo = new QLabel(
        QStringLiteral("Lista de Itens para Lançamentos de Registros Manuais Referente ao RPPS"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    // The title is bold and 3 points larger than the label's default font.
    grande.setPointSize(grande.pointSize() + 3);
    lblTitulo->setFont(grande);

    tvItens = new QTreeWidget(this);
    tvItens->setObjectName(QStringLiteral("tvItens"));
    tvItens->setHeaderHidden(true);
    // The items cannot be edited.
    tvItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every item's text begins with its three-digit record code, which abreItem cuts off with
    // left(3); changing that prefix changes which screen opens. All items are top level with no
    // children.
    for (const char* item :
         {"965 - Comitê de Investimentos", "966 - Membros do Comitê de Investimentos", "967 - Investimentos",
          "968 - Conselho", "969 - Membros do Conselho", "970 - Legislação", "971 - Alocação de Recursos",
          "972 - Parcelamentos", "973 - Beneficios Segurado", "974 - Pensionistas"})
        new QTreeWidgetItem(tvItens, QStringList{QString::fromUtf8(item)});

    lblRodape =
        new QLabel(QStringLiteral("Clique duplo para abrir os itens com uma \">\" seta. Os Itens com 2 setas "
                                  "\">>\", clique simples para abrir mais opções."),
                   this);
    lblRodape->setObjectName(QStringLiteral("lblRodape"));

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(tvItens, 1);
    lay->addWidget(lblRodape);

    // Only a double click opens an item.
    connect(tvItens, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { abreItem(i); });
}

void TFrmListaManual::abreItem(QTreeWidgetItem* item) {
    // A null item gets a warning, and focus goes back to the tree.
    if (!item) {
        Mensagem(QStringLiteral("Clique duas vezes para abrir o item escolhido!"), QStringLiteral("Atenção"),
                 QMessageBox::Warning, this);
        tvItens->setFocus();
        return;
    }
    // Items with children are not opened; none are added with children here.
    if (item->childCount() > 0) return;
    // E.g. "970 - Legislação" gives "970".
    const QString codigo = item->text(0).left(3);
    // These two codes have no screen yet and get an information message instead.
    if (codigo == QLatin1String("973") || codigo == QLatin1String("974")) {
        Mensagem(QStringLiteral("Em Desenvolvimento. Aguarde nova versão!"), QStringLiteral("Atenção"),
                 QMessageBox::Information, this);
        return;
    }
    // The screen has no parent, and the unique_ptr deletes it once exibeDialogo returns.
    std::unique_ptr<TTelaRPPS> tela(criaTelaRPPS(dm_, codigo));
    // A code with no screen gets a warning, and focus goes back to the tree.
    if (!tela) {
        Mensagem(QStringLiteral("Item de Menu não Encontrado. Contate o Suporte!"), QStringLiteral("Atenção"),
                 QMessageBox::Warning, this);
        tvItens->setFocus();
        return;
    }
    // The dialog's result is not used.
    exibeDialogo(tela.get());
}

} // namespace velm::app
