/*
 * Draws and edits the cells of the module's grids: paint lets a screen-supplied colour function
 * pick background and text, then paints the cell with the style's own selection highlight removed.
 * createEditor bounds line editors of Text columns to the column width. setModelData writes only
 * changed text and reports a refused value with a message naming the column. CoresAlternadas
 * builds the usual colour function.
 */
#include "app/delegategrade.h"

#include "app/funcoes.h"
#include "app/vinculocampos.h"
#include "registers/rowsetmodel.h"

#include <QLineEdit>
#include <QPainter>

namespace velm::app {

DelegateGrade::DelegateGrade(QWidget* parent, Cores cores)
    : QStyledItemDelegate(parent), cores_(std::move(cores)) {}

void DelegateGrade::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem o(option);
    // Selection and focus are folded into one flag for the colour function, because the style's
    // own highlight is dropped below.
    const bool marcada = o.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    QColor fundo = o.palette.color(QPalette::Base), texto = Qt::black;
    if (cores_) cores_(index, marcada, &fundo, &texto);
    // The refused-row red overrides whatever the colour function chose, so a selected refused row
    // keeps the marked background but has red text.
    if (index.data(registers::RowSetModel::kRefusedRole).toBool()) texto = QColor(0xC0, 0x00, 0x00);
    p->fillRect(o.rect, fundo);
    // Clearing these states stops the style from painting its highlight over the background
    // already filled.
    o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    o.palette.setColor(QPalette::Text, texto);
    o.backgroundBrush = Qt::NoBrush;
    QStyledItemDelegate::paint(p, o, index);
}

QWidget* DelegateGrade::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
    const auto* modelo = qobject_cast<const registers::RowSetModel*>(index.model());
    if (auto* e = qobject_cast<QLineEdit*>(w); e && modelo) {
        const registers::Column& col = modelo->rows().columns()[size_t(index.column())];
        if (col.type == registers::ColumnType::Text) LimitaTexto(e, col.width);
    }
    return w;
}

void DelegateGrade::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e) return QStyledItemDelegate::setModelData(editor, model, index);
    // An editor opened and left as it was writes nothing.
    if (e->text() == model->data(index, Qt::EditRole).toString()) return;
    if (!model->setData(index, e->text(), Qt::EditRole)) {
        const QString titulo = model->headerData(index.column(), Qt::Horizontal).toString().trimmed();
        Mensagem(QStringLiteral("'%1' não é um valor válido para o campo %2").arg(e->text(), titulo),
                 QStringLiteral("Atenção"), QMessageBox::Warning, qobject_cast<QWidget*>(parent()));
    }
}

DelegateGrade::Cores CoresAlternadas(QColor impar, QColor par, QColor marcada) {
    return [=](const QModelIndex& index, bool m, QColor* fundo, QColor* texto) {
        *texto = Qt::black;
        // Record numbers count from 1: the first row is odd.
        *fundo = m ? marcada : ((index.row() + 1) % 2 == 1 ? impar : par);
    };
}

} // namespace velm::app
