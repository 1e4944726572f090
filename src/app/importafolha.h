#pragma once
// The import of a month's payroll files (<prefix><yyyy><mm>.CPF) into the
// staging tables SIM951 to SIM959, through the same code as
// "velm-sim import-payroll": every file of the month read and checked whole
// first, then the month replaced in one transaction; a refused file leaves
// every table as it was. The folder is kept as CAMINHOFOLHA in
// TCMCEPARAM.ini; the year of the file names is Velm.ini's "ano".
#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velm::app {

class Tdm;

class TfrmImportaFolha : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmImportaFolha(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit* edPasta = nullptr;
    QPushButton* BitPasta = nullptr;
    QComboBox* cbMes = nullptr; // "01 - Janeiro" ... "12 - Dezembro"
    QCheckBox* ckExcluir = nullptr;
    QProgressBar* barra = nullptr;
    QPushButton* BitImportar = nullptr;
    QPushButton* BitVoltar = nullptr;
    // Per record type (951 to 959): the tick, the cross and the count.
    std::vector<QLabel*> certos, errados, contagens;

    // The folder picker; automated runs replace it.
    std::function<QString(const QString& atual)> escolhePasta;

    // TCMCEPARAM.ini of the data folder of the year.
    QString arquivoParametros() const;
    // "Importar Arquivos": true when the files were imported.
    bool BitImportarClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void habilita(bool sim);
    Tdm& dm_;
    bool mostrada_ = false;
};

} // namespace velm::app
