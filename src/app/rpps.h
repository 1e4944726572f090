#pragma once
// The eight pension-regime (RPPS) register screens, one per record type of
// the .RPP files (965 to 972), and the list that opens them.
#include "app/telarpps.h"

#include <QWidget>
#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace velm::app {

class TFrmRPPSComite : public TTelaRPPS {
    Q_OBJECT
  public:
    explicit TFrmRPPSComite(Tdm& dm, QWidget* parent = nullptr);
};

class TFrmRPPSComiteMembro : public TTelaRPPS {
    Q_OBJECT
  public:
    explicit TFrmRPPSComiteMembro(Tdm& dm, QWidget* parent = nullptr);
};

class TFrmRPPSInvestimento : public TTelaRPPS {
    Q_OBJECT
  public:
    explicit TFrmRPPSInvestimento(Tdm& dm, QWidget* parent = nullptr);
};

class TFrmRPPSConselho : public TTelaRPPS {
    Q_OBJECT
  public:
    explicit TFrmRPPSConselho(Tdm& dm, QWidget* parent = nullptr);
};

class TFrmRPPSConselhoMembro : public TTelaRPPS {
    Q_OBJECT
  public:
    explicit TFrmRPPSConselhoMembro(Tdm& dm, QWidget* parent = nullptr);
};

class TFrmRPPSLegislacao : public TTelaRPPS {
    Q_OBJECT
  public:
    explicit TFrmRPPSLegislacao(Tdm& dm, QWidget* parent = nullptr);
};

class TFrmRPPSAlocacaoRecursos : public TTelaRPPS {
    Q_OBJECT
  public:
    explicit TFrmRPPSAlocacaoRecursos(Tdm& dm, QWidget* parent = nullptr);
};

class TFrmRPPSParcelamento : public TTelaRPPS {
    Q_OBJECT
  public:
    explicit TFrmRPPSParcelamento(Tdm& dm, QWidget* parent = nullptr);
};

// The register screen of a record code ("965" to "972"), or null.
TTelaRPPS* criaTelaRPPS(Tdm& dm, const QString& codigo, QWidget* parent = nullptr);

// The list of the manual pension-regime records (a child window of the main
// window): a tree of the ten record types; a double click on one opens its
// register as a modal screen (973 and 974 have none yet).
class TFrmListaManual : public QWidget {
    Q_OBJECT
  public:
    explicit TFrmListaManual(Tdm& dm, QWidget* parent = nullptr);

    QLabel* lblTitulo = nullptr;
    QTreeWidget* tvItens = nullptr;
    QLabel* lblRodape = nullptr;

    // How a register screen is shown (MostraModal); automated runs replace it.
    std::function<int(QDialog*)> exibeDialogo;

  public slots:
    // A double click on an item (null: none chosen).
    void abreItem(QTreeWidgetItem* item);

  private:
    Tdm& dm_;
};

} // namespace velm::app
