#pragma once
// The text editor with which the generation screen shows the generated
// files: the full path of its program, kept as BLOCO_NOTAS in section TCMCE
// of TCMCEPARAM.ini in the host's data folder of the year.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace velm::app {

class Tdm;

class TfrmCaminhoNotas : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmCaminhoNotas(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit* edCaminho = nullptr;
    QPushButton* BitProcura = nullptr;
    QPushButton* BitSalvar = nullptr;
    QToolButton* BitAjuda = nullptr;

    // TCMCEPARAM.ini of the data folder of the year.
    QString arquivoParametros() const;
    // Reads BLOCO_NOTAS into the box.
    void carrega();
    // Writes the box into BLOCO_NOTAS; true when the file was written.
    bool BitSalvarClick();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    Tdm& dm_;
    bool mostrada_ = false;
};

} // namespace velm::app
