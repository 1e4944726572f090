#pragma once
// The binding of a screen's edit controls to the columns of one row of a
// RowSet, and the length limit of the module's edit boxes.
#include "registers/rowset.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QValidator>
#include <vector>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace velm::app {

// The limit of an edit box restricts what is typed, never what is shown or
// kept: a text may not grow past `limite` characters by typing, but a value
// longer than that, put in the box by the program (a stored CPF with its
// punctuation in a box of 11), is shown whole and can be edited in place up
// to its own length. (QLineEdit::setMaxLength would cut it when shown, and
// the cut value would be written back.) An optional pattern restricts the
// characters (whole numbers). Limit 0: no limit.
class LimiteTexto : public QValidator {
    Q_OBJECT
  public:
    LimiteTexto(QLineEdit* edit, int limite, const QRegularExpression& padrao = {});
    int limite() const { return limite_; }
    // The length up to which the text may be edited now.
    int permitido() const;
    State validate(QString& input, int& pos) const override;

  private:
    QPointer<QLineEdit> edit_;
    int limite_;
    int mostrado_ = 0; // length of the text the program put in the box
    QRegularExpression padrao_;
};

// Puts a limit on an edit box (replacing its validator; no maximum length).
LimiteTexto* LimitaTexto(QLineEdit* e, int limite, const QRegularExpression& padrao = {});

// The same limit on a memo box: typing that makes the text longer than
// `limite` characters, or than the text the program put in the box, is
// undone; a longer stored text is shown whole and kept.
class LimiteMemo : public QObject {
    Q_OBJECT
  public:
    LimiteMemo(QPlainTextEdit* memo, int limite);
    int limite() const { return limite_; }
    // Puts a text in the box (the program's, not typed).
    void mostra(const QString& texto);

  private:
    void mudou();

    QPointer<QPlainTextEdit> memo_;
    int limite_;
    int mostrado_ = 0;
    QString ultimo_;
    bool proprio_ = false;
};

// The edit controls of a screen bound to the columns of one row of a set.
// Supported controls: QLineEdit, QLabel (display only), QPlainTextEdit,
// QComboBox (the code is the item data, or the text when an item has none),
// QDateEdit (an empty date shows blank, see PreparaDataVazia), QCheckBox
// ("S"/"N") and a QGroupBox of QRadioButtons carrying the property "valor".
// Binding sets the control's "campo" property (the edit and browse modes
// treat it as data-aware) and, on a line edit, the limit of a text column's
// width (a narrower box limit: `limite`), a whole-number pattern or the
// digits and colons of a time (hh:mm); on a
// memo, the limit of the column's width or `limite` (a text blob has none).
class VinculoCampos {
  public:
    explicit VinculoCampos(registers::RowSet& tabela) : tabela_(tabela) {}

    void vincula(QWidget* w, const QString& coluna, int limite = 0);
    QWidget* controle(const QString& coluna) const;
    const std::vector<QPointer<QWidget>>& controles() const { return controles_; }

    // Fills the controls with a row (-1, or a row that does not exist, clears them).
    void mostra(int linha);
    // Writes the controls the user changed since mostra() into the row; a
    // control left as shown writes nothing. Answers false, with the reason in
    // *erro, when a value is not valid for its column (a letter in a number);
    // the row is then left as it was.
    bool grava(int linha, QString* erro = nullptr);

    // The value a control holds now, as its column's type.
    db::Value valor(QWidget* w, bool* ok = nullptr) const;
    void defineValor(QWidget* w, const db::Value& v) const;

  private:
    const registers::Column* coluna(QWidget* w) const;

    registers::RowSet& tabela_;
    std::vector<QPointer<QWidget>> controles_;
    QHash<QWidget*, db::Value> exibidos_;
};

// A date edit that can be empty: its lowest date shows as blank and stands
// for "no date".
void PreparaDataVazia(QDateEdit* e);
inline const QDate kDataVazia{1899, 12, 30};

} // namespace velm::app
