#pragma once
// The relationships of the host's extra-budget accounts (EXTRA.BALCO_TCE,
// chosen from the court table "EXTRA_ORC") and resource-source groups
// (FONGRUPO.FONGRUPOTCE) with the court's codes.
#include "app/telagradecodigos.h"
#include "registers/courttables.h"

#include <QSet>

namespace velm::app {

class TFrmRelacionaExtra : public TTelaGradeCodigos {
    Q_OBJECT
  public:
    explicit TFrmRelacionaExtra(Tdm& dm, QWidget* parent = nullptr);

    // Reads the court table of "EXTRA_ORC" (created empty when its file is
    // missing); its codes colour the grid.
    void carregaTabelaTCE();
    const QSet<QString>& codigosTCE() const { return codigos_; }

    // The court code chosen for a row. False when there is no such row.
    bool defineCodigo(int linha, const QString& codigo);

    void cores(const QModelIndex& index, bool marcada, QColor* fundo, QColor* texto) const override;

  protected:
    QString sql(bool somenteNaoPreenchidos) const override;
    // F2: the court table screen, to pick the code of the current row.
    bool teclaF2() override;
    void showEvent(QShowEvent* e) override;

  private:
    QSet<QString> codigos_;
    bool tabelaLida_ = false;
};

class TFrmRelacionaFonteRecurso : public TTelaGradeCodigos {
    Q_OBJECT
  public:
    explicit TFrmRelacionaFonteRecurso(Tdm& dm, QWidget* parent = nullptr);

    void cores(const QModelIndex& index, bool marcada, QColor* fundo, QColor* texto) const override;

  protected:
    QString sql(bool somenteNaoPreenchidos) const override;
    // F2 does nothing here.
    bool teclaF2() override { return true; }
};

} // namespace velm::app
