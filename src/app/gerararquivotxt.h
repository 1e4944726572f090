#pragma once
// The generation screen: the parameters of one submission (remembered in
// TCMCEPARAM.ini), the choice of files and document groups, the run with its
// progress and status list, the error log and the SQL of the files.
#include "core/errorlog.h"
#include "engine/host.h"
#include "engine/runparams.h"
#include "engine/simrun.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velm::app {

class Tdm;
class TPainelLogErros;

// What the print previews of the screen receive.
struct DadosImpressao {
    QWidget* parent = nullptr; // the generation screen
    Tdm* dm = nullptr;         // connection and host client row
    // Folder of the saved datasets of the last run: DOC_OFICIO.XML,
    // DOC_ENTIDADE.XML, DOC_ETIQUETA.XML and LOG_ERROS.XML.
    QString pastaDados;
    QString exercicio;
    // "Imprimir Erros": the log as the grid shows it (filters and order).
    std::vector<LogRow> erros;
};

// The print previews ("Imp. Etiqueta", "Imprimir Oficio", "Imprimir Erros").
// The cover-documents code sets them once at start; a button whose preview
// is not set does nothing.
struct ImpressoesSIM {
    std::function<void(const DadosImpressao&)> etiqueta;
    std::function<void(const DadosImpressao&)> oficio;
    std::function<void(const DadosImpressao&)> erros;
};

class TfrmGeraArquivoTXT : public QWidget, public engine::RunHost {
    Q_OBJECT
  public:
    explicit TfrmGeraArquivoTXT(Tdm& dm, QWidget* parent = nullptr);
    ~TfrmGeraArquivoTXT() override;

    static ImpressoesSIM& Impressoes();

    // TCMCEPARAM.ini in the host's data folder of the year.
    QString ArquivoParametros() const;
    void CarregaParametros();
    void SalvaParametros();

    // The run's parameters as the controls hold them.
    engine::RunParams Parametros() const;
    bool emExecucao() const { return executando_; }
    const engine::RunResult& ultimoResultado() const { return ultimoResultado_; }

    // ---- event handlers
    void BtnGeraArqClick();
    void BtnCancelarClick();
    // "Verificar Arquivos": the SIM files of the chosen reference in the
    // output folder (or, once packed, its archive) checked as they go to the
    // court; what is found fills the "Log de Erros" tab.
    void BtnVerificarClick();
    void cboMesSIMChange();
    // "Marcar/Desmarcar Todos." or a group box: the file list follows.
    void SincronizaGrupos();
    void CheckTODClick();
    void BtnPesquisaEmpresaClick();
    void BtnCaminhoClick();
    void lvStatusDblClick(QTreeWidgetItem* item);
    void AlternaAbaSQL();

    // Print previews; the default hands the last run's data to Impressoes().
    virtual void ImprimeEtiqueta();
    virtual void ImprimeOficio();
    virtual void ImprimeErros();

    // ---- RunHost
    void message(const QString& text, const QString& title, engine::Icon icon) override;
    bool ask(const QString& text, const QString& title) override;
    void focus(engine::Focus f) override;
    void runStarted() override;
    void runFinished() override;
    void currentFile(const QString& codeAndTitle) override;
    void partialProgress(int done, int total) override;
    void totalProgress(int done, int total) override;
    void statusRowAdded(const StatusRow& row) override;
    void statusRowChanged(int index, const StatusRow& row) override;
    void statusCleared() override;
    void logFileLabelAdded(const QString& label) override;
    void errorLabel(const QString& text) override;
    void showLog() override;
    void sqlText(const QString& text) override;
    void sqlCleared() override;
    void processEvents() override;
    bool cancelRequested() override { return cancelado_; }
    void saveParameters() override { SalvaParametros(); }

    // ---- controls
    QLabel* lblTitulo = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnVerificar = nullptr;
    QTabWidget* pgcPrincipal = nullptr;
    QWidget* tabGeracao = nullptr;
    QWidget* tabEscolha = nullptr;
    TPainelLogErros* tabLog = nullptr;
    QWidget* tabSQL = nullptr;

    QWidget* pnlParametros = nullptr;
    QLineEdit* edCaminho = nullptr;
    QToolButton* btnCaminho = nullptr;
    QLineEdit* edMunicipio = nullptr;
    QLineEdit* edEmpresa = nullptr;
    QToolButton* btnPesquisaEmpresa = nullptr;
    QLabel* lblNome = nullptr;
    QComboBox* cboMesSIM = nullptr;
    QComboBox* ComboTipoEnvio = nullptr;
    QComboBox* ComboResponsavel = nullptr;
    QCheckBox* CheckConsolidar = nullptr;
    QCheckBox* CheckZipar = nullptr;

    QTreeWidget* lvStatus = nullptr;
    QProgressBar* pbArquivo = nullptr;
    QProgressBar* pbTotal = nullptr;
    QLabel* lblArquivoAtual = nullptr;
    QLabel* lblQtdErros = nullptr;
    QPushButton* btnEtiqueta = nullptr;
    QPushButton* btnOficio = nullptr;

    QWidget* pnlEscolha = nullptr;
    QListWidget* lstArquivos = nullptr;
    QCheckBox* CheckMarcaDesmarca = nullptr;
    QGroupBox* grpDocumentos = nullptr;
    QCheckBox* CheckTOD = nullptr;
    // Group boxes by group extension ("ORC", "BAS", ...).
    QMap<QString, QCheckBox*> grupos;

    QPlainTextEdit* memSQL = nullptr;

    // Data roles of the file list entries.
    static constexpr int kCodigoRole = Qt::UserRole + 1;
    static constexpr int kGrupoRole = Qt::UserRole + 2;
    // State image of a status row (column 0).
    static constexpr int kImagemRole = Qt::UserRole + 1;

  signals:
    void execucaoIniciada();
    void execucaoTerminada();

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

  private:
    void montaTela();
    QWidget* montaAbaGeracao();
    QWidget* montaAbaEscolha();
    void aplicaReferencia();
    void ajustaColunasStatus();
    void preencheLinhaStatus(QTreeWidgetItem* item, const StatusRow& row);
    void bloqueiaParametros(bool bloqueia);
    DadosImpressao dadosImpressao() const;
    static void defineProgresso(QProgressBar* bar, int done, int total);

    Tdm& dm_;
    QString exercicio_;
    bool executando_ = false;
    bool cancelado_ = false;
    QWidget* focoPendente_ = nullptr;
    engine::SimRun* run_ = nullptr;
    engine::RunResult ultimoResultado_;
    QString pastaDados_;
};

} // namespace velm::app
