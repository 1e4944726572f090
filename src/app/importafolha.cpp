/*
 * Imports the payroll files of one month from a folder chosen by the user. The constructor builds
 * the folder edit, the month combo, a check box and one row per entry of
 * registers::arquivosFolha(). Each row has a hidden tick, a hidden cross and a record count. The
 * three vectors certos, errados and contagens are filled in that same order, so index i always
 * means arquivosFolha()[i]; BitImportarClick relies on this both for read errors and for results.
 * The folder is remembered in TCMCEPARAM.ini under section TCMCE, key CAMINHOFOLHA. It is read on
 * the first show and written on each import that passes the folder check. An import reads every
 * file with leArquivosFolha, then writes them with importaFolha, and shows the outcome per type.
 */
#include "app/importafolha.h"

#include "app/basedados.h"
#include "app/dmimg.h"
#include "app/funcoes.h"
#include "app/funcoesregistro.h"
#include "core/ini.h"
#include "registers/folha.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velm::app {

namespace {
const QString kSecao = QStringLiteral("TCMCE");
const QString kChave = QStringLiteral("CAMINHOFOLHA");
const QString kAtencao = QStringLiteral("Atenção");

// Index i is month i + 1; BitImportarClick adds the 1.
QStringList meses() {
    return {
        QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
        QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
        QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
        QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro")};
}
} // namespace

TfrmImportaFolha::TfrmImportaFolha(Tdm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    // The folder dialog opens at the folder the box holds; tests can replace escolhePasta.
    escolhePasta = [this](const QString& atual) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Selecionar Diretório"), atual);
    };
    setObjectName(QStringLiteral("frmImportaFolha"));
    setWindowTitle(QStringLiteral("Importação dos Arquivos de Folha"));
    resize(640, 520);

    auto* lblTitulo = new QLabel(QStringLiteral("Importação de Dados da Folha de Pagamento"), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = lblTitulo->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    lblTitulo->setFont(grande);

    auto* lblPasta =
        new QLabel(QStringLiteral("Selecione o Diretório Raiz onde estão os Arquivos \".CPF\":"), this);
    // The folder as typed: file names are case-sensitive here, so the box
    // keeps the letters as they are.
    edPasta = new QLineEdit(this);
    edPasta->setObjectName(QStringLiteral("edPasta"));
    edPasta->setToolTip(QDir::toNativeSeparators(QStringLiteral("/home/sim/folha/01/")));
    lblPasta->setBuddy(edPasta);
    BitPasta = new QPushButton(QStringLiteral("..."), this);
    BitPasta->setObjectName(QStringLiteral("BitPasta"));
    BitPasta->setAutoDefault(false);
    auto* linhaPasta = new QHBoxLayout;
    linhaPasta->addWidget(edPasta, 1);
    linhaPasta->addWidget(BitPasta);

    auto* lblMes = new QLabel(QStringLiteral("Informe o Mês a Lançar :"), this);
    cbMes = new QComboBox(this);
    cbMes->setObjectName(QStringLiteral("cbMes"));
    cbMes->addItems(meses());
    // No month is chosen at start, and BitImportarClick refuses index -1.
    cbMes->setCurrentIndex(-1);
    lblMes->setBuddy(cbMes);
    ckExcluir = new QCheckBox(QStringLiteral("Excluir dados ja Importados do Periodo Selecionado?"), this);
    ckExcluir->setObjectName(QStringLiteral("ckExcluir"));
    ckExcluir->setChecked(true);
    auto* linhaMes = new QHBoxLayout;
    linhaMes->addWidget(lblMes);
    linhaMes->addWidget(cbMes);
    linhaMes->addStretch();
    linhaMes->addWidget(ckExcluir);

    auto* tipos = new QGridLayout;
    const TDMImg& img = TDMImg::instancia();
    int linha = 0;
    // One row per payroll file type, with object names ending in the type's registro. Each of the
    // three vectors gains one entry per row.
    for (const registers::ArquivoFolha& a : registers::arquivosFolha()) {
        auto* rotulo = new QLabel(a.rotulo, this);
        auto* certo = new QLabel(this);
        certo->setObjectName(QStringLiteral("imgCerto") + a.registro);
        certo->setPixmap(img.imagemEstado(1)); // "Com Sucesso"
        certo->hide();
        auto* errado = new QLabel(this);
        errado->setObjectName(QStringLiteral("imgErrado") + a.registro);
        errado->setPixmap(img.imagemEstado(0)); // "Dados incorretos"
        errado->hide();
        auto* contagem = new QLabel(QStringLiteral("0 Registros"), this);
        contagem->setObjectName(QStringLiteral("lblRegistros") + a.registro);
        tipos->addWidget(rotulo, linha, 0);
        tipos->addWidget(certo, linha, 1);
        tipos->addWidget(errado, linha, 2);
        tipos->addWidget(contagem, linha, 3);
        certos.push_back(certo);
        errados.push_back(errado);
        contagens.push_back(contagem);
        ++linha;
    }
    tipos->setColumnStretch(0, 1);

    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("pbImportacao"));
    // The bar advances one step per file type as results are shown, and it is reset to this range
    // at each import.
    barra->setRange(0, 9);
    barra->setValue(0);

    BitImportar = new QPushButton(QStringLiteral("Importar Arquivos"), this);
    BitImportar->setObjectName(QStringLiteral("BitImportar"));
    BitImportar->setAutoDefault(false);
    BitVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    BitVoltar->setObjectName(QStringLiteral("BitVoltar"));
    BitVoltar->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitImportar);
    botoes->addWidget(BitVoltar);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(lblTitulo);
    lay->addWidget(lblPasta);
    lay->addLayout(linhaPasta);
    lay->addLayout(linhaMes);
    lay->addLayout(tipos);
    lay->addWidget(barra);
    lay->addStretch();
    lay->addLayout(botoes);

    connect(BitPasta, &QPushButton::clicked, this, [this] {
        const QString pasta = escolhePasta(edPasta->text());
        // A cancelled dialog returns an empty string and leaves the box as it was.
        if (!pasta.isEmpty() && QFileInfo(pasta).isDir()) edPasta->setText(QDir::toNativeSeparators(pasta));
    });
    connect(BitImportar, &QPushButton::clicked, this, [this] { BitImportarClick(); });
    connect(BitVoltar, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmImportaFolha::arquivoParametros() const {
    // The file is looked up by name without regard to letter case, in the folder the configuration
    // gives for "D".
    return findFileNoCase(dm_.config().pastaSistema(QStringLiteral("D")), QStringLiteral("TCMCEPARAM.ini"));
}

void TfrmImportaFolha::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show loads the folder, so showing the dialog again keeps what the user typed.
    if (mostrada_) return;
    mostrada_ = true;
    IniFile ini(arquivoParametros());
    ini.load();
    edPasta->setText(ini.readString(kSecao, kChave));
}

// BitVoltar and ckExcluir are not touched, so the dialog can still be closed while busy.
void TfrmImportaFolha::habilita(bool sim) {
    BitImportar->setEnabled(sim);
    edPasta->setEnabled(sim);
    BitPasta->setEnabled(sim);
    cbMes->setEnabled(sim);
}

bool TfrmImportaFolha::BitImportarClick() {
    // The check uses the trimmed text, while the ini receives the box text as it stands.
    const QString pasta = edPasta->text().trimmed();
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        Mensagem(registers::kPastaFolhaInexistente, kAtencao, QMessageBox::Warning, this);
        edPasta->setFocus();
        return false;
    }
    {
        // The other settings of the file stay as they are; a data folder that
        // cannot be written only loses the folder for the next time.
        IniFile ini(arquivoParametros());
        ini.load();
        ini.writeString(kSecao, kChave, edPasta->text());
        ini.save();
    }
    // The bar and counts are reset, and the folder saved, before the month is checked, so a
    // missing month still leaves both done.
    barra->setRange(0, 9);
    barra->setValue(0);
    for (QLabel* c : contagens)
        c->setText(QStringLiteral("0 Registros"));
    if (cbMes->currentIndex() < 0) {
        Mensagem(registers::kSelecioneMesFolha, kAtencao, QMessageBox::Warning, this);
        cbMes->setFocus();
        return false;
    }
    habilita(false);
    for (size_t i = 0; i < certos.size(); ++i) {
        certos[i]->hide();
        errados[i]->hide();
    }
    // Lets the disabled inputs and hidden images paint before the read starts.
    QApplication::processEvents();

    const int ano = dm_.config().ano().toInt();
    // For example "03 - Março" sits at index 2 and gives month 3.
    const int mes = cbMes->currentIndex() + 1;
    const registers::LeituraFolha leitura = registers::leArquivosFolha(pasta, ano, mes);
    if (leitura.erro) {
        // The refused file's cross; nothing was imported.
        const std::vector<registers::ArquivoFolha>& tipos = registers::arquivosFolha();
        for (size_t i = 0; i < tipos.size(); ++i)
            if (tipos[i].tabela.table == leitura.erro->tabela) errados[i]->show();
        Mensagem(leitura.erro->mensagem() + QStringLiteral("\n\nNenhum arquivo foi importado."), kAtencao,
                 QMessageBox::Critical, this);
        habilita(true);
        return false;
    }
    const registers::ImportacaoFolha r =
        registers::importaFolha(dm_.Conexao(), leitura, !ckExcluir->isChecked());
    if (!r.ok) {
        // Nothing is marked on the rows when the write fails.
        TrataErroBanco(r.erro);
        Mensagem(QStringLiteral("Erro ao importar arquivo. Nenhum arquivo foi importado."), kAtencao,
                 QMessageBox::Critical, this);
        habilita(true);
        return false;
    }
    // Results are indexed like the rows. An imported type gets its tick and a count such as "125
    // Registros"; any other situation gets its cross.
    for (size_t i = 0; i < r.situacao.size(); ++i) {
        if (r.situacao[i] == registers::SituacaoFolha::Importado) {
            certos[i]->show();
            contagens[i]->setText(QString::number(r.registros[i]) + QStringLiteral(" Registros"));
        } else {
            errados[i]->show();
        }
        barra->setValue(int(i) + 1);
    }
    Mensagem(registers::kFimImportacaoFolha, kAtencao, QMessageBox::Information, this);
    habilita(true);
    return true;
}

} // namespace velm::app
