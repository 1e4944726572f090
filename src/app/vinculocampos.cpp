/*
 * Binds a screen's controls to the columns of one RowSet row and keeps typed text within a length
 * limit without cutting values the program puts in a box. LimiteTexto validates a line edit
 * against an optional pattern and a limit raised to the length of the last text the program set.
 * LimiteMemo does the same for a memo by undoing an over-long edit after it happens. vincula tags
 * a control with its column name and attaches the limit suited to the column type. mostra fills
 * the controls from a row and records what each shows; grava writes back only the values that
 * differ from that record, so mostra is expected before grava.
 */
#include "app/vinculocampos.h"

#include "app/funcoesregistro.h"
#include "registers/rowsetmodel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>

namespace velm::app {

using registers::Column;
using registers::ColumnType;
using registers::RowSetModel;

// ---------------------------------------------------------------- LimiteTexto

LimiteTexto::LimiteTexto(QLineEdit* edit, int limite, const QRegularExpression& padrao)
    : QValidator(edit), edit_(edit), limite_(limite), padrao_(padrao) {
    // Start from the text already in the box, so a value set before the validator existed is kept
    // whole.
    mostrado_ = int(edit->text().size());
    // A text the program puts in the box (setText: the box is then not
    // "modified") sets the length that may be kept.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& texto) {
        // setText leaves isModified false while typing sets it, so only the program's text moves
        // mostrado_. Example: a box limited to 11 shown a 14-character CPF gets mostrado_ 14.
        if (edit_ && !edit_->isModified()) mostrado_ = int(texto.size());
    });
}

// With no limit the answer is -1; otherwise the larger of the limit and the shown length, e.g.
// limit 11 with 14 shown gives 14, with 5 shown gives 11.
int LimiteTexto::permitido() const {
    return limite_ <= 0 ? -1 : std::max(limite_, mostrado_);
}

QValidator::State LimiteTexto::validate(QString& input, int&) const {
    // An empty or invalid pattern checks nothing; otherwise the pattern must match the whole input
    // (the patterns given by vincula are anchored with ^ and $), and Invalid makes the box refuse
    // the keystroke.
    if (padrao_.isValid() && !padrao_.pattern().isEmpty() && !padrao_.match(input).hasMatch()) return Invalid;
    if (limite_ > 0 && input.size() > permitido()) return Invalid;
    return Acceptable;
}

LimiteTexto* LimitaTexto(QLineEdit* e, int limite, const QRegularExpression& padrao) {
    // The box's own maximum is raised to its largest value, so setText never cuts a long stored
    // value and only the validator limits typing.
    e->setMaxLength(32767);
    auto* v = new LimiteTexto(e, limite, padrao);
    // The old validator is scheduled for deletion only when the box owns it; one parented
    // elsewhere is left to its owner.
    if (const QValidator* antigo = e->validator(); antigo && antigo->parent() == e)
        const_cast<QValidator*>(antigo)->deleteLater();
    e->setValidator(v);
    return v;
}

// ---------------------------------------------------------------- LimiteMemo

LimiteMemo::LimiteMemo(QPlainTextEdit* memo, int limite) : QObject(memo), memo_(memo), limite_(limite) {
    // ultimo_ is the last accepted text, the one restored when typing goes past the limit.
    ultimo_ = memo->toPlainText();
    mostrado_ = int(ultimo_.size());
    connect(memo, &QPlainTextEdit::textChanged, this, &LimiteMemo::mudou);
}

void LimiteMemo::mostra(const QString& texto) {
    // proprio_ makes the textChanged emitted by setPlainText skip mudou, so the program's text is
    // neither checked nor undone.
    proprio_ = true;
    memo_->setPlainText(texto);
    proprio_ = false;
    ultimo_ = texto;
    mostrado_ = int(texto.size());
}

void LimiteMemo::mudou() {
    if (proprio_ || !memo_) return;
    const QString texto = memo_->toPlainText();
    // The same rule as LimiteTexto::permitido: the larger of the limit and the shown length; an
    // accepted text becomes the new restore point.
    if (limite_ <= 0 || texto.size() <= std::max(limite_, mostrado_)) {
        ultimo_ = texto;
        return;
    }
    // Typed past the limit: back to the text before, the cursor where it was.
    const int posicao = std::max(0, memo_->textCursor().position() - int(texto.size() - ultimo_.size()));
    proprio_ = true;
    memo_->setPlainText(ultimo_);
    proprio_ = false;
    QTextCursor c = memo_->textCursor();
    // Clamped to the restored text, which may be shorter than the cursor position.
    c.setPosition(std::min(posicao, int(ultimo_.size())));
    memo_->setTextCursor(c);
}

// ---------------------------------------------------------------- VinculoCampos

namespace {
// A control's value as the column's type; the lowest date of a date edit is
// "no date".
db::Value deVariant(const Column& col, const QVariant& v, bool* ok) {
    // The lowest date means no date and always converts to a null value.
    if (v.typeId() == QMetaType::QDate && v.toDate() == kDataVazia) {
        if (ok) *ok = true;
        return {};
    }
    return RowSetModel::fromVariant(col, v, ok);
}
} // namespace

void PreparaDataVazia(QDateEdit* e) {
    // QDateEdit shows the special text when the date equals the minimum, so the minimum must be
    // kDataVazia for the blank to appear; the date is set last so the box starts blank.
    e->setMinimumDate(kDataVazia);
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    e->setDate(kDataVazia);
}

const Column* VinculoCampos::coluna(QWidget* w) const {
    // The column is found through the "campo" property that vincula set; an unbound control gives
    // nullptr.
    const int c = tabela_.columnIndex(w->property(kPropCampo).toString());
    return c < 0 ? nullptr : &tabela_.columns()[size_t(c)];
}

void VinculoCampos::vincula(QWidget* w, const QString& nome, int limite) {
    const int c = tabela_.columnIndex(nome);
    // A null control or an unknown column binds nothing and the control is not kept.
    if (!w || c < 0) return;
    const Column& col = tabela_.columns()[size_t(c)];
    w->setProperty(kPropCampo, col.name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Integer: optional minus and up to 18 digits; Time: digits and colons, 8 characters
        // unless a limit is given; Text: the given limit or the column width. Other types get no
        // validator.
        if (col.type == ColumnType::Integer)
            LimitaTexto(e, limite, QRegularExpression(QStringLiteral("^-?[0-9]{0,18}$")));
        else if (col.type == ColumnType::Time)
            LimitaTexto(e, limite > 0 ? limite : 8, QRegularExpression(QStringLiteral("^[0-9:]*$")));
        else if (col.type == ColumnType::Text)
            LimitaTexto(e, limite > 0 ? limite : col.width);
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        PreparaDataVazia(d);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        const int largura = limite > 0 ? limite : (col.type == ColumnType::Text ? col.width : 0);
        // A limit of 0 creates no LimiteMemo; the one created is a child of the memo, which is how
        // defineValor finds it.
        if (largura > 0) new LimiteMemo(m, largura);
    }
    // Kept as QPointer: a deleted control reads as null and the loops skip it.
    controles_.push_back(w);
}

QWidget* VinculoCampos::controle(const QString& nome) const {
    for (const auto& w : controles_)
        if (w && w->property(kPropCampo).toString().compare(nome, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

db::Value VinculoCampos::valor(QWidget* w, bool* ok) const {
    // An unbound control or an unsupported type gives a null value with ok still true.
    if (ok) *ok = true;
    const Column* col = coluna(w);
    if (!col) return {};
    if (auto* e = qobject_cast<QLineEdit*>(w)) return deVariant(*col, e->text(), ok);
    if (auto* l = qobject_cast<QLabel*>(w)) return deVariant(*col, l->text(), ok);
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return deVariant(*col, m->toPlainText(), ok);
    if (auto* d = qobject_cast<QDateEdit*>(w)) return deVariant(*col, d->date(), ok);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        const int i = c->currentIndex();
        // With nothing selected, an editable combo gives its typed text and a fixed one a null
        // value.
        if (i < 0) return c->isEditable() ? deVariant(*col, c->currentText(), ok) : db::Value();
        const QVariant dado = c->itemData(i);
        return deVariant(*col, dado.isValid() ? dado : QVariant(c->itemText(i)), ok);
    }
    // A check box gives "S" or "N" as text, with no conversion to the column's type.
    if (auto* k = qobject_cast<QCheckBox*>(w))
        return db::Value(k->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        for (QRadioButton* r : g->findChildren<QRadioButton*>())
            if (r->isChecked()) return deVariant(*col, r->property("valor"), ok);
        return {};
    }
    return {};
}

void VinculoCampos::defineValor(QWidget* w, const db::Value& v) const {
    const Column* col = coluna(w);
    if (!col) return;
    const QString texto = registers::displayText(*col, v);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(texto);
        // Cursor at the start so a value longer than the box shows from its beginning.
        e->setCursorPosition(0);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(texto);
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        // Through LimiteMemo::mostra so the text raises the memo's limit instead of being undone
        // as typing.
        if (auto* limite = m->findChild<LimiteMemo*>(QString(), Qt::FindDirectChildrenOnly))
            limite->mostra(texto);
        else
            m->setPlainText(texto);
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        const QDate data = v.toDate();
        d->setDate(data.isValid() ? data : kDataVazia);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        const QString codigo = v.isNull() ? QString() : v.toString();
        int i = c->findData(codigo);
        // Item data is tried first, then the item text; an empty code is not searched by text.
        if (i < 0 && !codigo.isEmpty()) i = c->findText(codigo);
        // An empty value selects nothing, unless the list has an entry for it.
        if (i < 0 && codigo.isEmpty()) i = -1;
        c->setCurrentIndex(i);
        // An unmatched code on an editable combo is shown as its edit text.
        if (i < 0 && c->isEditable()) c->setEditText(codigo);
    } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
        // Trimmed, so a stored "S " still checks the box.
        k->setChecked(v.toString().trimmed() == QLatin1String("S"));
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QList<QRadioButton*> botoes = g->findChildren<QRadioButton*>();
        // Exclusive radio buttons cannot all be unchecked, so exclusivity is off while the value
        // is set, letting a null or unmatched value clear every button.
        for (QRadioButton* r : botoes)
            r->setAutoExclusive(false);
        for (QRadioButton* r : botoes)
            r->setChecked(!v.isNull() && r->property("valor").toString() == v.toString());
        for (QRadioButton* r : botoes)
            r->setAutoExclusive(true);
    }
}

void VinculoCampos::mostra(int linha) {
    exibidos_.clear();
    const bool existe = linha >= 0 && linha < tabela_.rowCount();
    for (const auto& w : controles_) {
        if (!w) continue;
        const Column* col = coluna(w);
        if (!col) continue;
        // A row outside the set gives every control a null value, clearing it.
        defineValor(w, existe ? tabela_.value(linha, col->name) : db::Value());
        // What the control shows now: only a change from it is written back.
        exibidos_.insert(w, valor(w));
    }
}

bool VinculoCampos::grava(int linha, QString* erro) {
    // A row outside the set writes nothing and counts as success.
    if (linha < 0 || linha >= tabela_.rowCount()) return true;
    std::vector<std::pair<QString, db::Value>> novos;
    for (const auto& w : controles_) {
        if (!w) continue;
        const Column* col = coluna(w);
        if (!col) continue;
        bool ok = true;
        const db::Value v = valor(w, &ok);
        // The first invalid value stops before any setValue, so the row stays as it was; only a
        // line edit's text is quoted in the message.
        if (!ok) {
            if (erro)
                *erro =
                    QStringLiteral("'%1' não é um valor válido para o campo %2")
                        .arg(qobject_cast<QLineEdit*>(w) ? qobject_cast<QLineEdit*>(w)->text() : QString(),
                             col->name);
            return false;
        }
        // A value equal to what mostra recorded is skipped; a control with no record always
        // writes.
        if (exibidos_.contains(w) && exibidos_.value(w) == v) continue;
        novos.emplace_back(col->name, v);
    }
    for (const auto& [nome, v] : novos)
        tabela_.setValue(linha, nome, v);
    // The record is refreshed, so a second grava without mostra writes only what changed since the
    // first.
    for (const auto& w : controles_)
        if (w) exibidos_.insert(w, valor(w));
    return true;
}

} // namespace velm::app
