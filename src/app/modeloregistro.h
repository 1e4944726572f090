#pragma once
// The rows of a register (registers::RegisterTable) as a Qt table model for
// the grids, and the binding of a screen's edit controls to the columns of
// one row.
#include "registers/registertable.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <vector>

class QDateEdit;
class QWidget;

namespace velm::app {

class ModeloRegistro : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ModeloRegistro(registers::RegisterTable& tabela, QObject* parent = nullptr);

    registers::RegisterTable& tabela() const { return tabela_; }
    // Call after the table was reopened or changed behind the model's back.
    void recarrega();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // Display: dates dd/mm/yyyy, numbers as read, texts as they are. Edit:
    // QDate, qint64, double or QString; an empty value is a null QVariant.
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Drops every pending change of the table (the grid's radio marks).
    void revert() override;

    static QVariant paraVariant(const db::Value& v);
    static db::Value deVariant(const registers::Column& col, const QVariant& v, bool* ok = nullptr);
    static QString textoExibido(const registers::Column& col, const db::Value& v);

  private:
    registers::RegisterTable& tabela_;
};

// The edit controls of a screen bound to the columns of one row of a table.
// Supported controls: QLineEdit, QLabel (display only), QPlainTextEdit,
// QComboBox (the code is the item data, or the text when an item has none),
// QDateEdit (an empty date shows blank, see PreparaDataVazia), QCheckBox
// ("S"/"N") and a QGroupBox of QRadioButtons carrying the property "valor".
// Binding sets the control's "campo" property (the edit and browse modes
// treat it as data-aware), a text column's length limit and, for integer
// columns, a validator.
class VinculoCampos {
  public:
    explicit VinculoCampos(registers::RegisterTable& tabela) : tabela_(tabela) {}

    void vincula(QWidget* w, const QString& coluna);
    QWidget* controle(const QString& coluna) const;
    const std::vector<QPointer<QWidget>>& controles() const { return controles_; }

    // Fills the controls with a row (-1, or a row that does not exist, clears them).
    void mostra(int linha);
    // Writes the controls the user changed since mostra() into the row.
    // Answers false, with the reason in *erro, when a value is not valid for
    // its column (a letter in a number); the row is then left as it was.
    bool grava(int linha, QString* erro = nullptr);

    // The value a control holds now, as its column's type.
    db::Value valor(QWidget* w, bool* ok = nullptr) const;
    void defineValor(QWidget* w, const db::Value& v) const;

  private:
    const registers::Column* coluna(QWidget* w) const;

    registers::RegisterTable& tabela_;
    std::vector<QPointer<QWidget>> controles_;
    QHash<QWidget*, db::Value> exibidos_;
};

// A date edit that can be empty: its lowest date shows as blank and stands
// for "no date".
void PreparaDataVazia(QDateEdit* e);
inline const QDate kDataVazia{1899, 12, 30};

} // namespace velm::app
