/*
 * Dialog that edits one setting: the full path of the text editor program, kept as BLOCO_NOTAS in
 * section TCMCE of the parameters file. The value is read into the box when the dialog is first
 * shown, and Salvar writes the box back. Salvar loads the file before writing, so the file's other
 * entries survive. The browse button only fills the box and saves nothing.
 */
#include "app/caminhonotas.h"

#include "app/basedados.h"
#include "app/funcoes.h"
#include "core/ini.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace velm::app {

namespace {
const QString kSecao = QStringLiteral("TCMCE");
const QString kChave = QStringLiteral("BLOCO_NOTAS");
#ifdef Q_OS_WIN
// The example path appears at the end of the explanation label, and the filter limits the browse
// dialog to programs of the current platform.
const QString kExemplo = QStringLiteral("C:\\WINDOWS\\NOTEPAD.EXE");
const QString kFiltro = QStringLiteral("Aplicativos (*.exe)");
#else
const QString kExemplo = QStringLiteral("/usr/bin/gedit");
const QString kFiltro = QStringLiteral("Aplicativos (*)");
#endif
} // namespace

// dm_ is held by reference, so the Tdm must outlive the dialog.
TfrmCaminhoNotas::TfrmCaminhoNotas(Tdm& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("frmCaminhoNotas"));
    setWindowTitle(QStringLiteral("Selecione o Aplicativo de Edição de Texto para Visualizar os Arquivos"));
    resize(600, 230);

    auto* explicacao = new QLabel(
        QStringLiteral("Selecione o Caminho do Aplicativo para Visualizar o Conteúdo do Arquivo Gerado,\n"
                       "para visualizar o arquivo basta dar um duplo clique no arquivo desejado\n\n") +
            kExemplo,
        this);
    explicacao->setObjectName(QStringLiteral("lblExplicacao"));

    auto* grupo = new QGroupBox(QStringLiteral(" Salvo Arquivos em: "), this);
    edCaminho = new QLineEdit(grupo);
    edCaminho->setObjectName(QStringLiteral("edCaminho"));
    BitProcura = new QPushButton(QStringLiteral("..."), grupo);
    BitProcura->setObjectName(QStringLiteral("BitProcura"));
    BitProcura->setAutoDefault(false);
    auto* linha = new QHBoxLayout(grupo);
    linha->addWidget(edCaminho, 1);
    linha->addWidget(BitProcura);

    BitAjuda = new QToolButton(this);
    BitAjuda->setObjectName(QStringLiteral("BitAjuda"));
    BitAjuda->setText(QStringLiteral("?"));
    BitAjuda->setToolTip(QStringLiteral("Abrir Arquivo de Ajuda"));
    BitSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    BitSalvar->setObjectName(QStringLiteral("BitSalvar"));
    BitSalvar->setAutoDefault(false);

    auto* barra = new QHBoxLayout;
    barra->addWidget(BitAjuda);
    barra->addStretch();
    barra->addWidget(BitSalvar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(explicacao);
    lay->addWidget(grupo);
    lay->addStretch();
    lay->addLayout(barra);

    connect(BitProcura, &QPushButton::clicked, this, [this] {
        // A save dialog with DontConfirmOverwrite lets the user pick an existing program without
        // an overwrite prompt. A cancel returns an empty name, which leaves the box unchanged.
        const QString nome = QFileDialog::getSaveFileName(this, QString(), edCaminho->text(), kFiltro,
                                                          nullptr, QFileDialog::DontConfirmOverwrite);
        if (!nome.isEmpty()) edCaminho->setText(QDir::toNativeSeparators(nome));
    });
    connect(BitSalvar, &QPushButton::clicked, this, [this] { BitSalvarClick(); });
    connect(BitAjuda, &QToolButton::clicked, this, [] { AbreAjuda(QStringLiteral("::/IDH_Topic2170.htm")); });
}

// findFileNoCase looks for TCMCEPARAM.ini in the folder that pastaSistema gives for "D", matching
// the name regardless of case. Both reading and saving go through this path.
QString TfrmCaminhoNotas::arquivoParametros() const {
    return findFileNoCase(dm_.config().pastaSistema(QStringLiteral("D")), QStringLiteral("TCMCEPARAM.ini"));
}

void TfrmCaminhoNotas::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // mostrada_ limits loading to the first show, so hiding and showing the dialog again keeps
    // what the user typed.
    if (mostrada_) return;
    mostrada_ = true;
    carrega();
}

void TfrmCaminhoNotas::carrega() {
    IniFile ini(arquivoParametros());
    ini.load();
    // The box takes whatever the file holds for the key and replaces any text typed before.
    edCaminho->setText(ini.readString(kSecao, kChave));
}

bool TfrmCaminhoNotas::BitSalvarClick() {
    // The other settings of the file stay as they are.
    IniFile ini(arquivoParametros());
    ini.load();
    ini.writeString(kSecao, kChave, edCaminho->text());
    // If saving fails, the message names the file's path and the error. The box keeps its text so
    // the user can retry, and the dialog stays open whether or not the save succeeds.
    if (!ini.save()) {
        Mensagem(QStringLiteral("Não foi possível gravar ") + ini.path() + QStringLiteral(": ") +
                     ini.errorString(),
                 QStringLiteral("Atenção"), QMessageBox::Critical, this);
        return false;
    }
    Mensagem(QStringLiteral("Parâmetro Salvo Com Sucesso!"), QStringLiteral("Atenção"),
             QMessageBox::Information, this);
    return true;
}

} // namespace velm::app
