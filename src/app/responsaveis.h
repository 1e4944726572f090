#pragma once
// The persons responsible for the submission (TCMCE_RESP, the single row
// CODIGO 1): the manager who generates and sends the files, the accountant
// responsible for the records and the accountant's firm, and the computing
// adviser and his firm.
#include "app/telaregistro.h"

class QComboBox;
class QLineEdit;

namespace velm::app {

class TfrmResponsaveis : public TTelaRegistro {
    Q_OBJECT
  public:
    explicit TfrmResponsaveis(Tdm& dm, QWidget* parent = nullptr);

    QLineEdit* edGestorCpf = nullptr;
    QLineEdit* edGestorNome = nullptr;
    QComboBox* cboGestorCargo = nullptr;
    QLineEdit* edContCpf = nullptr;
    QLineEdit* edContNome = nullptr;
    QLineEdit* edContCrc = nullptr;
    QLineEdit* edEmpCnpj = nullptr;
    QLineEdit* edEmpNome = nullptr;
    QLineEdit* edInfCpf = nullptr;
    QLineEdit* edInfNome = nullptr;
    QLineEdit* edInfCnpj = nullptr;
    QLineEdit* edInfEmpresa = nullptr;

  protected:
    // The list opens; the row CODIGO 1 is shown, created and saved first
    // when the table is empty; browse mode.
    void aoMostrar() override;
    QWidget* primeiroCampo() override;
};

} // namespace velm::app
