/*
 * Exposes a register table's rows to Qt views and binds a screen's edit controls to the columns of
 * one row. ModeloRegistro reads cells through textoExibido for display and paraVariant for
 * editing, and writes them back through deVariant, which converts a QVariant to the column's type
 * and refuses what the column rejects. VinculoCampos finds each widget's column by its "campo"
 * property. mostra fills the controls from a row and remembers what each control then held; grava
 * writes back only the controls whose value differs from that snapshot. The model holds a
 * reference to the table, so the table must outlive it.
 */
#include "app/modeloregistro.h"

#include "app/funcoesregistro.h"
#include "app/velmdbgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace velm::app {

using registers::Column;
using registers::ColumnType;

// ---------------------------------------------------------------- ModeloRegistro

ModeloRegistro::ModeloRegistro(registers::RegisterTable& tabela, QObject* parent)
    : QAbstractTableModel(parent), tabela_(tabela) {}

// An empty reset is enough: views drop everything they cached and ask rowCount and data again, so
// changes made directly on the table become visible.
void ModeloRegistro::recarrega() {
    beginResetModel();
    endResetModel();
}

// A valid parent means a child level, and a flat table has none.
int ModeloRegistro::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : tabela_.rowCount(); }

int ModeloRegistro::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : tabela_.columnCount();
}

// Null becomes an invalid QVariant. QDate, qint64 and double pass through in their own type. A
// Decimal, and anything else, goes out as its text rather than as a double.
QVariant ModeloRegistro::paraVariant(const db::Value& v) {
    if (v.isNull()) return {};
    const auto& s = v.storage();
    if (auto d = std::get_if<QDate>(&s)) return *d;
    if (auto i = std::get_if<qint64>(&s)) return *i;
    if (auto f = std::get_if<double>(&s)) return *f;
    if (std::holds_alternative<Decimal>(s)) return v.toString();
    return v.toString();
}

// A column typed Date, or any value stored as a QDate, is shown as dd/MM/yyyy with two-digit day
// and month. A date that fails isValid shows blank instead of raising an error.
QString ModeloRegistro::textoExibido(const Column& col, const db::Value& v) {
    if (v.isNull()) return {};
    if (col.type == ColumnType::Date || std::holds_alternative<QDate>(v.storage())) {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    }
    return v.toString();
}

// *ok starts true and only convert can turn it false. An invalid or null variant, a kDataVazia
// date and an empty string for a Text column all become null, so the blank shown by an empty
// control is stored as no value. A double going into an Integer column is truncated by the cast
// toward zero: 3.9 becomes 3 and -3.9 becomes -3.
db::Value ModeloRegistro::deVariant(const Column& col, const QVariant& v, bool* ok) {
    if (ok) *ok = true;
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        return d.isValid() && d != kDataVazia ? db::Value(d) : db::Value();
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
        return registers::RegisterTable::convert(col, db::Value(qint64(v.toLongLong())), ok);
    case QMetaType::Double:
        return col.type == ColumnType::Integer ? db::Value(qint64(v.toDouble())) : db::Value(v.toDouble());
    default:
        break;
    }
    const QString t = v.toString();
    if (col.type == ColumnType::Text) return t.isEmpty() ? db::Value() : db::Value(t);
    return registers::RegisterTable::convert(col, db::Value(t), ok);
}

// Index bounds are checked before columns() is indexed. Text and Date columns keep the view's
// default alignment; every other type is right-aligned.
QVariant ModeloRegistro::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const Column& col = tabela_.columns()[size_t(index.column())];
    const db::Value& v = tabela_.value(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return textoExibido(col, v);
    case Qt::EditRole:
        return paraVariant(v);
    case Qt::TextAlignmentRole:
        if (col.type == ColumnType::Text || col.type == ColumnType::Date) return {};
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

// Vertical headers and out-of-range sections fall back to the base class. Under kNomeColunaRole
// the grid gets the column's name rather than its caption.
QVariant ModeloRegistro::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= columnCount()) return QAbstractTableModel::headerData(section, o, role);
    const Column& col = tabela_.columns()[size_t(section)];
    if (role == Qt::DisplayRole) return col.caption();
    if (role == TVELMDBGrid::kNomeColunaRole) return col.name;
    return {};
}

// A cell is editable only when the table as a whole is not read-only and its column is marked
// writable.
Qt::ItemFlags ModeloRegistro::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !tabela_.readOnly() && tabela_.columns()[size_t(index.column())].writable)
        f |= Qt::ItemIsEditable;
    return f;
}

// Only EditRole is accepted. A value that does not convert makes the call return false and leaves
// the table unchanged; on success only the one edited cell is announced.
bool ModeloRegistro::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount() || index.column() >= columnCount())
        return false;
    const Column& col = tabela_.columns()[size_t(index.column())];
    bool ok = true;
    const db::Value v = deVariant(col, value, &ok);
    if (!ok) return false;
    tabela_.setValue(index.row(), index.column(), v);
    emit dataChanged(index, index);
    return true;
}

// The row order changes under the views without a model reset, because sortBy reorders the table
// between the two layout signals.
void ModeloRegistro::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged();
    tabela_.sortBy(column, order == Qt::AscendingOrder);
    emit layoutChanged();
}

// discardChanges runs inside the reset so the views re-read the restored rows.
void ModeloRegistro::revert() {
    beginResetModel();
    tabela_.discardChanges();
    endResetModel();
}

// ---------------------------------------------------------------- VinculoCampos

void PreparaDataVazia(QDateEdit* e) {
    // The minimum date is set before setDate, so the sentinel date is in range. At that minimum
    // the special value text " " replaces the date, so the control shows blank.
    e->setMinimumDate(kDataVazia);
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    e->setDate(kDataVazia);
}

// Returns null for a widget without a "campo" property, or one whose name is no longer a column of
// the table.
const Column* VinculoCampos::coluna(QWidget* w) const {
    const int c = tabela_.columnIndex(w->property(kPropCampo).toString());
    return c < 0 ? nullptr : &tabela_.columns()[size_t(c)];
}

// A null widget or an unknown column name is ignored. The stored property is the table's own
// spelling of the name, not the argument. The integer validator accepts an optional minus sign and
// at most 18 digits, which always fits in a qint64.
void VinculoCampos::vincula(QWidget* w, const QString& nome) {
    const int c = tabela_.columnIndex(nome);
    if (!w || c < 0) return;
    const Column& col = tabela_.columns()[size_t(c)];
    w->setProperty(kPropCampo, col.name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (col.type == ColumnType::Text && col.width > 0) e->setMaxLength(col.width);
        if (col.type == ColumnType::Integer)
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,18}")), e));
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        PreparaDataVazia(d);
    }
    controles_.push_back(w);
}

// The match ignores case, and the first match wins. Widgets already destroyed are skipped, because
// their QPointer reads null.
QWidget* VinculoCampos::controle(const QString& nome) const {
    for (const auto& w : controles_)
        if (w && w->property(kPropCampo).toString().compare(nome, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

// Converts the control's content according to its type. A combo with no selection gives its typed
// text if editable, otherwise null. A check box gives "S" or "N" directly. A group box gives the
// "valor" of its first checked radio button, or null if none is checked. An unsupported widget
// gives null with ok still true.
db::Value VinculoCampos::valor(QWidget* w, bool* ok) const {
    if (ok) *ok = true;
    const Column* col = coluna(w);
    if (!col) return {};
    if (auto* e = qobject_cast<QLineEdit*>(w)) return ModeloRegistro::deVariant(*col, e->text(), ok);
    if (auto* l = qobject_cast<QLabel*>(w)) return ModeloRegistro::deVariant(*col, l->text(), ok);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return ModeloRegistro::deVariant(*col, m->toPlainText(), ok);
    if (auto* d = qobject_cast<QDateEdit*>(w)) return ModeloRegistro::deVariant(*col, d->date(), ok);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        const int i = c->currentIndex();
        if (i < 0) return c->isEditable() ? ModeloRegistro::deVariant(*col, c->currentText(), ok) : db::Value();
        const QVariant dado = c->itemData(i);
        return ModeloRegistro::deVariant(*col, dado.isValid() ? dado : QVariant(c->itemText(i)), ok);
    }
    if (auto* k = qobject_cast<QCheckBox*>(w))
        return db::Value(k->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        for (QRadioButton* r : g->findChildren<QRadioButton*>())
            if (r->isChecked()) return ModeloRegistro::deVariant(*col, r->property("valor"), ok);
        return {};
    }
    return {};
}

// Text-like controls get textoExibido, and the cursor goes to 0 so a long value shows its start. A
// null date shows as kDataVazia, which is blank. An editable combo that finds the code neither as
// item data nor as item text shows the code as typed text.
void VinculoCampos::defineValor(QWidget* w, const db::Value& v) const {
    const Column* col = coluna(w);
    if (!col) return;
    const QString texto = ModeloRegistro::textoExibido(*col, v);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(texto);
        e->setCursorPosition(0);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(texto);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->setPlainText(texto);
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        const QDate data = v.toDate();
        d->setDate(data.isValid() ? data : kDataVazia);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        const QString codigo = v.isNull() ? QString() : v.toString();
        int i = c->findData(codigo);
        if (i < 0 && !codigo.isEmpty()) i = c->findText(codigo);
        // An empty value selects nothing, unless the list has an entry for it.
        if (i < 0 && codigo.isEmpty()) i = -1;
        c->setCurrentIndex(i);
        if (i < 0 && c->isEditable()) c->setEditText(codigo);
    } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
        k->setChecked(v.toString().trimmed() == QLatin1String("S"));
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QList<QRadioButton*> botoes = g->findChildren<QRadioButton*>();
        // Auto-exclusivity is turned off while the buttons are set, so a null value can leave
        // every button unchecked; it is turned back on afterwards.
        for (QRadioButton* r : botoes)
            r->setAutoExclusive(false);
        for (QRadioButton* r : botoes)
            r->setChecked(!v.isNull() && r->property("valor").toString() == v.toString());
        for (QRadioButton* r : botoes)
            r->setAutoExclusive(true);
    }
}

// A row outside the table shows null in every control, which clears them. The snapshot is taken
// through valor, not from the stored value. Example: a column holding "" unchecks its check box,
// and the snapshot records "N"; grava then writes nothing unless the user toggles the box.
void VinculoCampos::mostra(int linha) {
    exibidos_.clear();
    const bool existe = linha >= 0 && linha < tabela_.rowCount();
    for (const auto& w : controles_) {
        if (!w) continue;
        const Column* col = coluna(w);
        if (!col) continue;
        defineValor(w, existe ? tabela_.value(linha, col->name) : db::Value());
        // What the control shows now: only a change from it is written back.
        exibidos_.insert(w, valor(w));
    }
}

// A row outside the table counts as success and nothing is written. All controls are converted
// before any setValue, so one invalid value leaves the whole row untouched. The error text quotes
// the content only for a QLineEdit.
bool VinculoCampos::grava(int linha, QString* erro) {
    if (linha < 0 || linha >= tabela_.rowCount()) return true;
    std::vector<std::pair<QString, db::Value>> novos;
    for (const auto& w : controles_) {
        if (!w) continue;
        const Column* col = coluna(w);
        if (!col) continue;
        bool ok = true;
        const db::Value v = valor(w, &ok);
        if (!ok) {
            if (erro) *erro = QStringLiteral("'%1' não é um valor válido para o campo %2").arg(
                                  qobject_cast<QLineEdit*>(w) ? qobject_cast<QLineEdit*>(w)->text() : QString(), col->name);
            return false;
        }
        // A control missing from the snapshot, for example one bound after mostra, is always
        // written.
        if (exibidos_.contains(w) && exibidos_.value(w) == v) continue;
        novos.emplace_back(col->name, v);
    }
    for (const auto& [nome, v] : novos)
        tabela_.setValue(linha, nome, v);
    // The snapshot is refreshed, so a second grava with no new edits writes nothing.
    for (const auto& w : controles_)
        if (w) exibidos_.insert(w, valor(w));
    return true;
}

} // namespace velm::app
