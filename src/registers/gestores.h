#pragma once
// The managers register (TCMCE_GEST) and the persons responsible for the
// submission (TCMCE_RESP): their tables, lists, code lists, the lookup of
// the host's managing units and the import of a managers file (GE*.BAS).
#include "registers/rowset.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace velm::registers {

// A code list of a combo box: the text shown and the code stored.
using CodeList = std::vector<QPair<QString, QString>>;

const CodeList& ingressoCodes(); // INGRESSO
const CodeList& vinculoCodes();  // VINCULO (ends with an empty entry without a code)
const CodeList& cargoCodes();    // CARGO and GESTOR_CARGO ("00 - Prefeito" = "00")
const CodeList& tipoCodes();     // TIPO

// TCMCE_GEST: the record (UNIDADE is joined in for display) and the list.
TableDefinition gestorTable();
ListDefinition gestorList();
// TCMCE_RESP: the single row CODIGO 1 and the list.
TableDefinition responsavelTable();
ListDefinition responsavelList();

// Opens TCMCE_RESP's row; when the table is empty, creates and saves the row
// with CODIGO 1 first. The answer is the apply result of that creation (ok
// and nothing written when the row was already there).
ApplyResult openResponsavel(db::Connection& conn, RowSet& table);

// Managing units of the host that have budget allocations outside the
// extra-budget set (the lookup of the managers screen).
struct Unidade {
    QString poder, orgao, unidade, nome, codlo;
};
QString unidadesSql();        // every unit, in the lookup's order
QString unidadePorCodloSql(); // narrowed to one CODLO (one bound parameter)
std::vector<Unidade> unidades(db::Connection& conn);
std::optional<Unidade> unidadePorCodlo(db::Connection& conn, const QString& codlo);

// ---- managers file (GE*.BAS) -----------------------------------------------

// Splits one line into its items: items are separated by commas and, outside
// double quotes, also by blanks (every character up to ' ', NUL included);
// an item in double quotes loses its quotes (a doubled quote inside stands
// for one) and may hold commas and blanks; consecutive commas give an empty
// item, and so does a final comma.
QStringList itensLinhaBas(const QString& line);

// One manager as read from a line of the file.
struct GestorLido {
    int linha = 0;    // line of the file, counting from 1 (the CODIGO posted)
    qint64 ug = 0;    // item 3: court code of the managing unit
    qint64 poder = 0; // item 4: court code of the power
    qint64 orgao = 0; // item 5: court code of the body
    QString cpf;      // item 6
    QString ingresso; // item 7
    QString vinculo;  // item 8
    QString nomeacao; // item 9
    QDate dtInicio;   // item 10 (yyyymmdd); null when the item has other than 8 characters
    QString nome;     // item 12
    QString cargo;    // item 14
    QString tipo;     // item 15
};

// A line of the file that cannot be imported.
struct ErroArquivoGestores {
    int linha = 0; // 0: the file itself (missing, unreadable)
    int item = -1; // -1: the line as a whole
    QString motivo;
    QString mensagem() const; // "Erro ao importar arquivo." and where and why
};

inline constexpr int kItensLinhaGestor = 16; // items 0 to 15

struct LeituraGestores {
    std::vector<GestorLido> gestores;
    std::optional<ErroArquivoGestores> erro; // the first bad line; no managers then
    QString codificacao;                     // how the file was read: "UTF-8" or "Windows-1252"
};

// Reads and checks the whole file before anything is written. The text is
// read as leTextoExterno reads it (UTF-8 or Windows-1252, control
// characters refused); then every line needs the 16 items; items 3, 4 and 5
// must be whole numbers; an item 10 of exactly 8 characters must be a valid
// yyyymmdd date; the texts must fit their columns of TCMCE_GEST. Blank
// lines are skipped (they still count). A bad line makes the whole file
// refused.
LeituraGestores leGestores(const QByteArray& content);
LeituraGestores leArquivoGestores(const QString& path);
// "Codificação do arquivo: UTF-8" (the line the import shows with its result).
QString textoCodificacao(const LeituraGestores& l);

// The unit lookup of the imported lines: the host's managing units with
// their court codes of unit, power and body, read once; a line's CODLO is
// that of the first unit (in host order) whose three codes are the line's
// numbers (codes that are not whole numbers match nothing). Empty when none.
class UnidadesPorCodigoTce {
  public:
    explicit UnidadesPorCodigoTce(db::Transaction& tx);
    QString codlo(qint64 ug, qint64 poder, qint64 orgao) const;

  private:
    std::map<std::tuple<qint64, qint64, qint64>, QString> codlos_;
};

// Fills `table` (reopened empty) with the managers read, CODLO looked up,
// each row with its key: a block of keys is reserved from the table's
// sequence (GEN_TCMCE_GEST_CODIGO, first moved past every key in the table)
// and line n gets the block's start + n. So imports running at once never
// take one another's keys, a re-import never collides with the rows already
// there, and into an empty table the keys are the line numbers.
void preparaImportacao(db::Connection& conn, RowSet& table, const std::vector<GestorLido>& gestores);
// preparaImportacao, then every row saved in one transaction. On a refusal
// nothing is saved and the rows stay pending in `table`; a failure before
// the rows are written (looking the units up, reserving the keys) is a
// refusal of no row. Never throws a database error.
ApplyResult importaGestores(db::Connection& conn, RowSet& table, const std::vector<GestorLido>& gestores);
// What to tell the user when the database did not take an import: nothing
// was saved, and why: the line of the file whose row was refused, a
// conflict with another save at the same time, or a failure of the
// database itself (full disk, read-only database), which no line caused.
QString mensagemImportacaoRecusada(const ApplyResult& r, const std::vector<GestorLido>& gestores);

} // namespace velm::registers
