#pragma once
// The court-code relationship grids of the powers (TFSIMPoder), host bodies
// (TFSIMUOrcamentaria), host units (TFSIMUnidade) and bank accounts
// (TFRMCCorrente).
#include "app/telagradecodigos.h"

namespace velm::app {

class TFSIMPoder : public TTelaGradeCodigos {
    Q_OBJECT
  public:
    explicit TFSIMPoder(Tdm& dm, QWidget* parent = nullptr);
};

class TFSIMUOrcamentaria : public TTelaGradeCodigos {
    Q_OBJECT
  public:
    explicit TFSIMUOrcamentaria(Tdm& dm, QWidget* parent = nullptr);
};

class TFSIMUnidade : public TTelaGradeCodigos {
    Q_OBJECT
  public:
    explicit TFSIMUnidade(Tdm& dm, QWidget* parent = nullptr);
};

class TFRMCCorrente : public TTelaGradeCodigos {
    Q_OBJECT
  public:
    explicit TFRMCCorrente(Tdm& dm, QWidget* parent = nullptr);

    // The managing unit chosen for a row: its host body and unit codes go
    // into ORGAO_TCE and UNIDADE_TCE. False when there is no such row.
    bool defineUnidade(int linha, const QString& orgao, const QString& unidade);

  protected:
    // F2: the managing-unit lookup for the current row.
    bool teclaF2() override;
};

} // namespace velm::app
