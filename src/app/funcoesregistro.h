#pragma once
// Helpers of the register and relationship screens: edit and browse modes
// driven by the controls' markers, the translation of database errors into
// messages for the user, and the sorting and sizing of grids.
//
// Markers. Every control may carry an integer dynamic property "tag":
//   55  search or browse control: usable while browsing, locked while editing
//       (a push button tagged 55 is the other way round: usable while editing)
//   66  always locked and grey
//   99  on a grid: painted light beige; on a tool button: usable while editing
// A grid whose string property "imeName" holds "LIBERA" stays usable while
// editing. A control bound to a column of the record carries the string
// property "campo" (the column's name); that is what makes a line edit,
// memo, combo box or radio group box "data-aware" for the rules below. A
// plain line edit with an input mask, or with the boolean property
// "mascara" (the search boxes), follows the masked edit box's rule.
#include <QColor>
#include <QString>
#include <functional>

class QAbstractItemModel;
class QTableView;
class QWidget;

namespace velm::app {

inline const char* const kPropTag = "tag";
inline const char* const kPropImeName = "imeName";
inline const char* const kPropCampo = "campo";
inline const char* const kPropMascara = "mascara";
inline constexpr int kTagBusca = 55;
inline constexpr int kTagBloqueado = 66;
inline constexpr int kTagClaro = 99;

// White for an editable control, grey for a locked one (its text stays
// black), light beige for a grid tagged 99.
inline const QColor kCorEditavel{255, 255, 255};
inline const QColor kCorBloqueado{236, 233, 216};
inline const QColor kCorGradeClara{239, 239, 230};
// Text of a locked control (legible on the grey).
inline const QColor kCorTextoBloqueado{0, 0, 0};

int TagDe(const QWidget* w);
void DefineTag(QWidget* w, int tag);

// Switch a screen to edit mode (Inserir, Alterar) / back to browse mode (Ok,
// Cancelar, after saving). Every control of the screen is visited and set by
// its kind:
//
// | kind (Qt)                               | edit mode                                   | browse mode |
// |-----------------------------------------|---------------------------------------------|----------------------------------------|
// | bound QLineEdit                         | tag 66/55 locked grey, else free white      | tag 55 free
// white, else locked grey    | | bound QPlainTextEdit/QTextEdit          | as the bound line edit | locked
// grey                            | | plain QLineEdit                         | tag 66/55 locked grey, else
// free white      | locked grey                            | | plain QLineEdit, mask or "mascara"       | tag
// 55 locked grey, else free white         | tag 55 free white, else locked grey    | | plain
// QPlainTextEdit/QTextEdit          | free white                                  | locked grey | | QDateEdit
// and other spin boxes          | free white                                  | locked grey | | bound
// QComboBox                         | tag 66/55 locked grey, else free white      | tag 55 free white, else
// locked grey    | | plain QComboBox                         | unchanged                                   |
// tag 55 free white, else locked grey    | | QCheckBox                               | free | locked | |
// bound QGroupBox (a radio group)         | tag 55 locked, else free                    | tag 55 free, else
// locked               | | QToolButton (speed button)              | free only with tag 99 | free | |
// QPushButton                             | tag 66 locked, else free only with tag 55   | tag 66/55 locked,
// else free            | | QTableView                              | free only with "LIBERA"; tag 99 beige,
// else grey | free; tag 99 beige, else white    | | TVELMDBGrid                             | free only with
// "LIBERA"                     | free                                   |
//
// The parts Qt builds inside a control (the line edit of a combo box or of a
// date edit, the viewport of a grid) follow their control and are skipped.
void HabilitaEdicao(QWidget* tela);
void DesabilitaEdicao(QWidget* tela);

// Shows the message for a database error text. The text is upper-cased
// (letters a-z only) and tested against every pattern below, in this order;
// each one found shows its own message (title "Erro"):
//   DEADLOCK            the program ends after its message (title "Atenção"),
//                       whatever else the text holds
//   VALOR_MENOR_ANULADO, FK_, UNIQUE INDEX or PK_, MUST HAVE A VALUE,
//   COLUMN UNKNOWN      their own messages
//   the two texts of a database locked for maintenance: the host database is
//                       asked, through a connection of its own, whether it is
//                       locked, and who locked it
//   none of them        "Ocorreram Problemas..." and the text
// Never throws.
void TrataErroBanco(const QString& texto);

// What ends the program after a deadlock. By default the application's
// event loops end (QCoreApplication::exit(1)); tests set their own. An empty
// function restores the default.
void DefineEncerramentoPrograma(std::function<void()> fn);

// Sorts a grid's rows by a column: another column sorts ascending, the
// current sort column switches between descending and ascending. The model's
// sort() does the work; the current order is kept in the model's properties
// "colunaOrdem" and "ordemDec".
void OrdenaGrid(QAbstractItemModel* modelo, int coluna);
// Current sort column of a model (-1: none) and whether it is descending.
int ColunaOrdem(const QAbstractItemModel* modelo);
bool OrdemDecrescente(const QAbstractItemModel* modelo);

// Sizes the grid's columns to their content: 10 pixels a character of the
// title when the title is longer than the longest text of the column, else
// 8 pixels a character of that text. The first row becomes current.
void AjustaColunas(QTableView* grade, QAbstractItemModel* modelo);

} // namespace velm::app
