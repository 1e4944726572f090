#pragma once
// The importer of a court code table: reads a fixed-width text file whole
// and, only when every line is good, replaces the table file with its rows.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace velm::app {

class TFrmImportaXML : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmImportaXML(QWidget* parent = nullptr);

    // Set by the caller before showing: the text file offered and the table
    // file the import replaces.
    QString PathTXT;
    QString PathXML;

    QLabel* lblTitulo = nullptr;
    QLineEdit* edCaminho = nullptr;
    QPushButton* BitProcura = nullptr;
    QProgressBar* pbProgresso = nullptr;
    QPushButton* BitOk = nullptr;
    QPushButton* BitVoltar = nullptr;
    QToolButton* BitAjuda = nullptr;
    QPlainTextEdit* mmNota = nullptr;

    // "&OK": imports the file of the box; true when the table was replaced.
    // The window closes afterwards in every case.
    bool BitOkClick();

    // The note the help button shows.
    static QString notaLayout();

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    bool importa();
    bool mostrado_ = false;
};

} // namespace velm::app
