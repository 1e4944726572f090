#pragma once
// The comparison of the month's payroll liquidations with the total of a
// payroll file (record 958, FP*.CPF), through the same code as
// "velm-sim compare-payroll", and the copy of that file into the month's
// export folder (TfrmCopiaArquivo). The liquidations are those of the
// submission the generation screen was last set for (its saved municipality,
// party, entity and consolidation).
#include "registers/comparafolha.h"
#include "registers/rowsetmodel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace velm::app {

class Tdm;

class TfrmCopiaArquivo : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmCopiaArquivo(QWidget* parent = nullptr);

    QLineEdit* edOrigem = nullptr;
    QLineEdit* edDestino = nullptr;
    QPushButton* BitCopiar = nullptr;
    QPushButton* BitFechar = nullptr;

    // "Copiar Arquivo": true when the file was copied; every outcome is told.
    bool BitCopiarClick();
};

class TfrmComparaFolha : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmComparaFolha(Tdm& dm, QWidget* parent = nullptr);
    ~TfrmComparaFolha() override;

    QLineEdit* edArquivo = nullptr;
    QPushButton* BitAbrir = nullptr;
    QPushButton* BitProcessar = nullptr;
    QPushButton* BitCopiar = nullptr;
    QComboBox* cbMes = nullptr;
    QPushButton* BitPesquisar = nullptr;
    QToolButton* BitAjuda = nullptr;
    QPushButton* BitLimpar = nullptr;
    QPushButton* BitFechar = nullptr;
    QTableView* gradeLiquidacoes = nullptr;
    QTableView* gradeArquivo = nullptr;
    QLabel* lblTotalLiquidacoes = nullptr;
    QLabel* lblTotalArquivo = nullptr;
    QLabel* pnlResultado = nullptr;

    registers::RowSet& liquidacoes() { return *liquidacoes_; }
    registers::RowSet& arquivo() { return *arquivo_; }

    // The file picker and the way dialogs are shown; automated runs replace them.
    std::function<QString()> escolheArquivo;
    std::function<int(QDialog*)> exibeDialogo;

    QLabel* lblEscopo = nullptr; // whose liquidations are compared

    // The municipality and entities of the generation screen's saved
    // parameters (TCMCEPARAM.ini).
    registers::EscopoFolha escopo() const;
    // "Pesquisar": the month's payroll liquidations. True when read.
    bool BitPesquisarClick();
    // "Processar": the file read whole; a refused file changes nothing.
    bool BitProcessarClick();
    void BitLimparClick();
    // "Copiar Arquivo": the copy dialog, set for the file and the month.
    void BitCopiarClick();
    // Whether both sides are loaded (the result panel then shows the verdict).
    bool comparou() const { return liquidacoesLidas_ && arquivoLido_; }

  private:
    void comparaTotais();
    QString arquivoParametros() const;
    Tdm& dm_;
    std::unique_ptr<registers::RowSet> liquidacoes_, arquivo_;
    registers::RowSetModel *modeloLiquidacoes_ = nullptr, *modeloArquivo_ = nullptr;
    Decimal totalArquivo_;
    bool liquidacoesLidas_ = false, arquivoLido_ = false;
};

} // namespace velm::app
