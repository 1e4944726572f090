#pragma once
// The maker's sortable grid of the register screens: a read-only grid with
// alternating row colours, the current row and the focused cell painted in
// their own colours, gradient titles, sorting by a click on a column title
// and an optional column of "S"/"N" drawn as check marks (or radio marks)
// that a click can switch.
#include "registers/rowsetmodel.h"

#include <QColor>
#include <QHeaderView>
#include <QTableView>
#include <functional>

class QStyledItemDelegate;

namespace velm::app {

class TVELMDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(QColor CorImpar READ CorImpar WRITE setCorImpar)
    Q_PROPERTY(QColor CorPar READ CorPar WRITE setCorPar)
    Q_PROPERTY(QColor CorFoco READ CorFoco WRITE setCorFoco)
    Q_PROPERTY(QColor CorLinha READ CorLinha WRITE setCorLinha)
    Q_PROPERTY(QString CampoCK READ CampoCK WRITE setCampoCK)
    Q_PROPERTY(bool CheckBox READ CheckBox WRITE setCheckBox)
    Q_PROPERTY(bool RadioButton READ RadioButton WRITE setRadioButton)
    Q_PROPERTY(bool AutoCheck READ AutoCheck WRITE setAutoCheck)
    Q_PROPERTY(bool EditarCK READ EditarCK WRITE setEditarCK)
  public:
    // Role under which a model names a column (the grid finds CampoCK by it;
    // the title is tried when the model does not answer).
    static constexpr int kNomeColunaRole = registers::RowSetModel::kColumnNameRole;

    explicit TVELMDBGrid(QWidget* parent = nullptr);

    QColor CorImpar() const { return corImpar_; }
    QColor CorPar() const { return corPar_; }
    QColor CorFoco() const { return corFoco_; }
    QColor CorLinha() const { return corLinha_; }
    void setCorImpar(const QColor& c);
    void setCorPar(const QColor& c);
    void setCorFoco(const QColor& c);
    void setCorLinha(const QColor& c);

    QString CampoCK() const { return campoCK_; }
    void setCampoCK(const QString& campo);
    bool CheckBox() const { return checkBox_; }
    bool RadioButton() const { return !checkBox_; }
    void setCheckBox(bool on) {
        checkBox_ = on;
        viewport()->update();
    }
    void setRadioButton(bool on) {
        checkBox_ = !on;
        viewport()->update();
    }
    bool AutoCheck() const { return autoCheck_; }
    void setAutoCheck(bool on) { autoCheck_ = on; }
    bool EditarCK() const { return editarCK_; }
    void setEditarCK(bool on) { editarCK_ = on; }

    // Column of CampoCK in the model, -1 when none.
    int colunaCK() const;

    // The screen's own drawing of a cell, run after the grid painted it.
    using DesenhoCelula = std::function<void(QPainter*, const QStyleOptionViewItem&, const QModelIndex&)>;
    void defineDesenhoCelula(DesenhoCelula fn) { desenho_ = std::move(fn); }
    const DesenhoCelula& desenhoCelula() const { return desenho_; }

    // Background a cell is painted with (row colours, current row, focus).
    QColor corDaCelula(const QModelIndex& index) const;

    void setModel(QAbstractItemModel* model) override;

    // A click on a column title: sort by it (OrdenaGrid), first row current.
    void ordenaPelaColuna(int coluna);
    // Marks a row as a click on the CampoCK column does.
    void marcaLinha(int linha);

  signals:
    void ordenada(int coluna);

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void clique(const QModelIndex& index);

    QColor corImpar_{218, 218, 197};
    QColor corPar_{236, 236, 217};
    QColor corFoco_{210, 230, 210};
    QColor corLinha_{192, 220, 192};
    QString campoCK_;
    bool checkBox_ = true;
    bool autoCheck_ = false;
    bool editarCK_ = false;
    DesenhoCelula desenho_;
};

// Titles of the grid: teal gradient and white text; the sorted column in the
// current-row colour with black text and an arrow.
class TVELMCabecalho : public QHeaderView {
    Q_OBJECT
  public:
    explicit TVELMCabecalho(TVELMDBGrid* grade);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    TVELMDBGrid* grade_;
};

} // namespace velm::app
