#pragma once
// The court's code tables kept as files in the host's data folder of the
// year: the extra-budget accounts (list "EXTRA_ORC", TCMCE_EXTRA_ORC.XML) and
// the resource sources (list "FONTE_RECURSO", TCMCE_FONTE_RECURSO.XML). Each
// table has two columns, CODIGO (the court code, 20) and DESCRICAO (250),
// and is saved as a data packet. The maker distributes them as fixed-width
// text files (code in characters 1-20, description in 21-270, Windows-1252)
// that the tables are exported to and imported from.
#include "registers/rowset.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace velm::registers {

enum class ListaTCE { ExtraOrc, FonteRecurso };

// "EXTRA_ORC" / "FONTE_RECURSO" (the VarLISTA of the code table screen).
QString nomeLista(ListaTCE lista);
// The list of a name, compared without regard to case; nullopt when unknown.
std::optional<ListaTCE> listaPorNome(const QString& nome);

// "TCMCE_EXTRA_ORC.XML" / "TCMCE_FONTE_RECURSO.XML".
QString arquivoTabela(ListaTCE lista);
// The table file of a list in a folder (the data folder of the year).
QString caminhoTabela(const QString& pasta, ListaTCE lista);
// The text file beside a table file: its name with the last three
// characters replaced by "TXT".
QString caminhoTexto(const QString& caminhoTabela);

inline constexpr int kLarguraCodigo = 20;
inline constexpr int kLarguraDescricao = 250;
inline constexpr int kLarguraLinha = kLarguraCodigo + kLarguraDescricao; // 270

struct CodigoTCE {
    QString codigo;
    QString descricao;
    bool operator==(const CodigoTCE&) const = default;
};

class TabelaTCE {
  public:
    std::vector<CodigoTCE> linhas;

    // Reads a table file (the packet must hold CODIGO and DESCRICAO). False
    // with the reason when the file cannot be read or is not such a table; the
    // rows are then left as they were.
    bool carrega(const QString& caminho, QString* erro = nullptr);
    // Writes the whole table to its file, replacing it atomically.
    bool grava(const QString& caminho, QString* erro = nullptr) const;

    // Whether a row has exactly this code.
    bool contem(const QString& codigo) const;
    // Indexes of the rows whose upper-cased description contains the
    // upper-cased text (all rows for a blank text), in CODIGO order (the
    // grids' order, compareTexts).
    std::vector<int> pesquisa(const QString& texto) const;
};

// A court table as the screens hold it: a RowSet of CODIGO (" Código") and
// DESCRICAO (" Descrição"), kept in code order; it is written to its file,
// not to the database. The rows of a table, and the table of the rows.
TableDefinition definicaoTabelaTCE();
std::vector<std::vector<db::Value>> valoresTabelaTCE(const std::vector<CodigoTCE>& linhas);
std::vector<CodigoTCE> linhasTabelaTCE(const RowSet& linhas);

// Creates an empty table file when none exists. True when the file exists
// afterwards; *criado tells whether it was made now.
bool garanteTabela(const QString& caminho, bool* criado = nullptr, QString* erro = nullptr);

// One line of the text layout, without the line end.
QString linhaTexto(const CodigoTCE& c);

// The text file's bytes: one Windows-1252 line per row, CR LF. False (with
// the code of the offending row in *erro) when a text cannot be written in
// Windows-1252.
bool montaTexto(const std::vector<CodigoTCE>& linhas, QByteArray* saida, QString* erro = nullptr);

// Writes the export: the given rows (already in the listed order), then the
// host's own codes that the table lacks. Replaces the file atomically.
bool gravaTexto(const QString& caminho, const std::vector<CodigoTCE>& linhas, QString* erro = nullptr);

// The court codes of the host's extra-budget accounts (EXTRA.BALCO_TCE) with
// the accounts' descriptions, in ledger order, each (code, description) once;
// blank codes are skipped.
std::vector<CodigoTCE> codigosExtraHost(db::Transaction& tx);

// The rows of an export of `lista`: the table's rows at `indices` (the rows
// the screen lists), then, for "EXTRA_ORC", the host codes not in the table.
std::vector<CodigoTCE> linhasExportacao(ListaTCE lista, const TabelaTCE& tabela,
                                        const std::vector<int>& indices,
                                        const std::vector<CodigoTCE>& codigosHost);

// Reading a text file for import. The whole file is read and checked before
// anything is replaced.
struct LeituraTexto {
    bool ok = false;
    std::vector<CodigoTCE> linhas;
    int totalLinhas = 0; // lines of the file, blank ones included
    int linhaErro = 0;   // 1-based line of the problem, 0 when none or not line-bound
    QString erro;
    QString codificacao; // "UTF-8" or "Windows-1252"
};

// Decodes and splits the bytes of a text file as leTextoExterno does
// (Windows-1252 or UTF-8; CR LF, LF or CR line ends; a final Ctrl-Z
// dropped). A line that is not text (a NUL or another control character, a
// byte Windows-1252 leaves undefined) or has no code refuses the whole
// file, naming the line. Beyond character 270 a line is cut.
// `progresso` is called after every line with (lines done, total).
LeituraTexto leTexto(const QByteArray& bytes, const std::function<void(int, int)>& progresso = {});

// Import: reads `caminhoTexto` whole, then replaces the table file with its
// rows atomically. On any problem the table file is left as it was and
// *erro holds the message (naming the line when the problem is in one).
enum class ResultadoImportacao { Concluida, Recusada, Falha };
ResultadoImportacao importaTexto(const QString& caminhoTexto, const QString& caminhoTabela,
                                 QString* erro = nullptr, int* linhasImportadas = nullptr,
                                 const std::function<void(int, int)>& progresso = {});

} // namespace velm::registers
