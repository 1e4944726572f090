/*
 * Dialog that takes the path of a fixed-width text file and hands it, with the table file PathXML,
 * to registers::importaTexto, showing the read's progress in a bar and the outcome in a message
 * box. The constructor builds and wires the widgets; showEvent puts PathTXT in the path box on the
 * first show only; BitOkClick runs importa and then closes the window whatever the result. The
 * help button toggles a hidden monospaced note that notaLayout builds.
 */
#include "app/importaxml.h"

#include "app/funcoes.h"
#include "core/textohelpers.h"
#include "registers/courttables.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velm::app {

// Builds the note line by line and joins it with '\n'; each heading sits between two rules of 87
// '=', and both structure sections reuse the same field list and column header. In the examples
// the code field is padded to 20 characters ("A" plus 19 spaces), which lines the descriptions up
// under "Descrição" only because mmNota uses a fixed-pitch font.
QString TFrmImportaXML::notaLayout() {
    const QString regra(87, QLatin1Char('='));
    const QStringList cabecalho = {QStringLiteral("Códigos             Descrição"),
                                   QStringLiteral("------------------  ---------------------------------")};
    const QStringList estrutura = {QStringLiteral("Codigos (20 caracteres)"),
                                   QStringLiteral("Descricao (250 caracteres ou sem limites)")};
    QStringList l;
    l << regra << QStringLiteral("Informações Gerais sobre o Importador.") << regra;
    l << QStringLiteral("Esta rotina importa todas as informações que estiverem em arquivos TXT de Fonte de ")
      << QStringLiteral("Recurso e Contas Extra-Orçamentárias.")
      << QStringLiteral(
             "Os Arquivos precisarão estar com o seu conteudo nas posições certas para que a leitura")
      << QStringLiteral("seja feita com sucesso.") << QString();
    l << regra << QStringLiteral("Estrutura dos Arquivos TXT (FONTE DE RECURSO)") << regra;
    l << estrutura << QString() << QStringLiteral("Exemplo do conteúdo TXT abaixo:") << QString()
      << cabecalho;
    l << QStringLiteral("A                   CONVÊNIOS ESTADUAIS PARA EDUCAÇÃO")
      << QStringLiteral("B                   CONVÊNIOS ESTADUAIS PARA A SAÚDE")
      << QStringLiteral("E                   OUTROS CONVÊNIOS ESTADUAS") << QString();
    l << regra << QStringLiteral("Estrutura dos Arquivos TXT (CONTAS EXTRA-ORÇAMENTÁRIAS)") << regra;
    l << estrutura << QString() << QStringLiteral("Exemplo do conteúdo TXT abaixo:") << QString()
      << cabecalho;
    l << QStringLiteral("100002004           Restos a Pagar 2004")
      << QStringLiteral("199999999           Repasse do Duodecimo da Camara")
      << QStringLiteral("200030000           Contribuição Previdenciaria - Regime Proprio");
    return l.join(QLatin1Char('\n'));
}

TFrmImportaXML::TFrmImportaXML(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmImportaXML"));
    setWindowTitle(QStringLiteral("Importador de Dados"));
    resize(640, 260);

    lblTitulo = new QLabel(QStringLiteral("   Importar Dados para o XML"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    lblTitulo->setFont(negrito);

    auto* lblCaminho =
        new QLabel(QStringLiteral("Caminho do Arquivo TXT que contem os dados a Importar"), this);
    edCaminho = new QLineEdit(this);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    lblCaminho->setBuddy(edCaminho);
    BitProcura = new QPushButton(QStringLiteral("..."), this);
    BitProcura->setObjectName(QStringLiteral("BitProcura"));
    // Push buttons in a QDialog are auto-default, so Enter would press one of them; turning that
    // off here and on the two buttons below keeps Enter in the path box from opening the picker,
    // importing or closing.
    BitProcura->setAutoDefault(false);
    pbProgresso = new QProgressBar(this);
    pbProgresso->setObjectName(QStringLiteral("pbProgresso"));
    pbProgresso->setValue(0);

    mmNota = new QPlainTextEdit(notaLayout(), this);
    mmNota->setObjectName(QStringLiteral("mmNota"));
    mmNota->setReadOnly(true);
    mmNota->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixa(QStringLiteral("Courier New"));
    fixa.setStyleHint(QFont::Monospace);
    mmNota->setFont(fixa);
    mmNota->setVisible(false);

    BitAjuda = new QToolButton(this);
    BitAjuda->setObjectName(QStringLiteral("BitAjuda"));
    BitAjuda->setText(QStringLiteral("?"));
    BitOk = new QPushButton(QStringLiteral("&OK"), this);
    BitOk->setObjectName(QStringLiteral("BitOk"));
    BitOk->setAutoDefault(false);
    BitVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    BitVoltar->setObjectName(QStringLiteral("BitVoltar"));
    BitVoltar->setAutoDefault(false);

    auto* linhaCaminho = new QHBoxLayout;
    linhaCaminho->addWidget(edCaminho, 1);
    linhaCaminho->addWidget(BitProcura);
    auto* barra = new QHBoxLayout;
    barra->addWidget(BitAjuda);
    barra->addStretch();
    barra->addWidget(BitOk);
    barra->addWidget(BitVoltar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(lblCaminho);
    lay->addLayout(linhaCaminho);
    lay->addWidget(pbProgresso);
    lay->addWidget(mmNota, 1);
    lay->addLayout(barra);

    // The picker opens at the current path; a cancelled picker returns an empty name, which leaves
    // the box as it was.
    connect(BitProcura, &QPushButton::clicked, this, [this] {
        const QString nome = QFileDialog::getOpenFileName(this, QString(), edCaminho->text(),
                                                          QStringLiteral("Arquivos TXT (*.txt *.TXT)"));
        if (!nome.trimmed().isEmpty()) edCaminho->setText(nome);
    });
    connect(BitAjuda, &QToolButton::clicked, this, [this] {
        mmNota->setVisible(!mmNota->isVisible());
        // Showing the note grows the window to at least 560 pixels high; hiding it again keeps the
        // size.
        if (mmNota->isVisible()) resize(width(), std::max(height(), 560));
    });
    connect(BitOk, &QPushButton::clicked, this, [this] { BitOkClick(); });
    connect(BitVoltar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmImportaXML::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show fills the box from PathTXT, so a path the user typed or picked survives
    // the window being hidden and shown again.
    if (mostrado_) return;
    mostrado_ = true;
    edCaminho->setText(PathTXT);
}

bool TFrmImportaXML::BitOkClick() {
    // accept() runs after a failed import too; only the return value tells a caller whether the
    // table was replaced.
    const bool ok = importa();
    accept();
    return ok;
}

bool TFrmImportaXML::importa() {
    // When importa runs before the window was ever shown, showEvent has not filled the box yet, so
    // PathTXT is taken here the same way.
    if (!mostrado_ && edCaminho->text().isEmpty()) edCaminho->setText(PathTXT);
    const QString caminho = edCaminho->text().trimmed();
    pbProgresso->setValue(0);
    const int linhas = sim::ContaLinhas(caminho);
    // The line count only sizes the bar ahead of the read; a maximum of at least 1 keeps the range
    // non-empty for an empty or unreadable file, since minimum and maximum both 0 make a
    // QProgressBar show a busy indicator.
    pbProgresso->setMaximum(std::max(1, linhas));
    QString erro;
    const auto r = registers::importaTexto(caminho, PathXML, &erro, nullptr, [this](int feitas, int total) {
        // The total the import reports wins over the early count: if ContaLinhas gave 100 and the
        // callback reports 98, the maximum becomes 98 so the bar can reach its end.
        if (pbProgresso->maximum() != std::max(1, total)) pbProgresso->setMaximum(std::max(1, total));
        pbProgresso->setValue(feitas);
        // Repaint only; the window takes no input while it reads.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    switch (r) {
    case registers::ResultadoImportacao::Concluida:
        // Filled to the end even when the last callback stopped short of it.
        pbProgresso->setValue(pbProgresso->maximum());
        Mensagem(QStringLiteral("Importação Concluida!"), QStringLiteral("Atenção"), QMessageBox::Information,
                 this);
        return true;
    case registers::ResultadoImportacao::Recusada:
        // The longer prefix is tested first because a message starting with "Arquivo TXT" also
        // starts with "Arquivo "; only that case puts the focus back in the path box.
        if (erro.startsWith(QStringLiteral("Arquivo TXT"))) {
            Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Warning, this);
            edCaminho->setFocus();
        } else if (erro.startsWith(QStringLiteral("Arquivo "))) {
            Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Warning, this);
        } else {
            Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Critical, this);
        }
        return false;
    case registers::ResultadoImportacao::Falha:
        Mensagem(erro, QStringLiteral("Atenção"), QMessageBox::Critical, this);
        return false;
    }
    // Reached only when r holds none of the three listed values.
    return false;
}

} // namespace velm::app
