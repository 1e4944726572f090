#pragma once
// Payroll: the payroll types register (TCMCE_FOLHA) and its lookup of
// economic categories (TABCATEC), and the import of a month's payroll files
// (<prefix><yyyy><mm>.CPF, one per record type 951 to 959) into the staging
// tables SIM951 to SIM959 that the personnel records read.
//
// The import reads and checks every file of the month whole before it
// touches the database, then replaces the month in one transaction: a bad
// line refuses the whole import (naming the file, the line and the item) and
// every table keeps the rows it had.
#include "registers/gestores.h"
#include "registers/rowset.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velm::registers {

// ---- payroll types (TCMCE_FOLHA) ----------------------------------------------

// TIPO: "FOLHA DE PAGAMENTO" = F, "DIÁRIAS" = D.
const CodeList& tiposRelacaoFolha();
// TIPO_FOLHA: "AN - Ativo Normal" = AN ... "PD - Pensionista 13º Salário" = PD.
const CodeList& tiposFolhaPagamento();

// TCMCE_FOLHA, written back by its key (CATEC, TIPO), in category order.
TableDefinition folhaTable();

// The category as stored: the masked text 9.9.99.99.99 with every position
// left blank stored as "_" (a LIKE pattern for the record writers); and the
// other way round, as the edit box shows it.
QString categoriaPadrao(const QString& mascarada);
QString categoriaMascarada(const QString& padrao);
// Whether a masked category has at least one digit typed (a category of "_"
// alone would match every category of the host).
bool categoriaInformada(const QString& mascarada);

// "Adicionar Item": the table read again, then the row of the key
// (category, type) gets the payroll kind, or a new row is inserted; saved
// at once. A refusal is in the result (nothing saved, the table read again
// without it); a failure to read raises db::DbError.
ApplyResult adicionaTipoFolha(db::Connection& conn, RowSet& tabela, const QString& categoria,
                              const QString& tipo, const QString& tipoFolha);
// "&Excluir Item": the row deleted and saved at once.
ApplyResult excluiTipoFolha(db::Connection& conn, RowSet& tabela, int linha);

// The economic categories lookup (TABCATEC: CATEC, NOME by CATEC): every
// category, or (a search) those whose code begins with the masked code typed
// (blanks standing for any digit) and, when a name is typed, whose name holds
// it. The typed values go as bound parameters (added to *params); in the name
// "%" and "_" are plain letters.
TableDefinition categoriasTable();
QString categoriasSql(const QString& codigoMascarado, const QString& nome, db::Params* params);

// ---- payroll files and staging tables -----------------------------------------

struct ArquivoFolha {
    QString registro;       // "951"
    QString prefixo;        // "AP"
    QString rotulo;         // the import screen's label
    TableDefinition tabela; // SIM951: every item of a line, in item order, as text of its width
    int itens() const { return int(tabela.columns.size()); }
};
// The nine record types in import order (951 to 959).
const std::vector<ArquivoFolha>& arquivosFolha();

// "AP201503.CPF"
QString nomeArquivoFolha(const ArquivoFolha& a, int ano, int mes);

// The items of a payroll line. Items are separated by commas and, outside
// double quotes, also by blanks; an item in double quotes loses its quotes
// (a doubled quote inside stands for one) and may hold commas and blanks.
// Every item then loses its first comma, if any, and is trimmed (so a quoted
// item with several commas keeps all but the first). A quote that is never
// closed leaves `aspasAbertas` at the item where it opened.
struct ItensFolha {
    QStringList itens;
    int aspasAbertas = -1;
};
ItensFolha itensLinhaFolha(const QString& linha);

// Where and why a payroll file cannot be imported.
struct ErroArquivoFolha {
    QString arquivo; // the file's name ("AP201503.CPF")
    QString tabela;  // its staging table ("SIM951")
    int linha = 0;   // 0: the file as a whole
    int item = -1;   // -1: the line as a whole
    QString motivo;
    // "Erro ao importar arquivo. SIM951" then the file, line, item and reason.
    QString mensagem() const;
};

// One file of the month as read.
struct ArquivoFolhaLido {
    const ArquivoFolha* arquivo = nullptr;
    QString caminho; // where it was looked for
    bool presente = false;
    QString codificacao;             // "UTF-8" or "Windows-1252"
    std::vector<QStringList> linhas; // the items of each line (blank lines skipped)
};

struct LeituraFolha {
    int ano = 0, mes = 0;
    std::vector<ArquivoFolhaLido> arquivos; // the nine types, in order (none after a refusal)
    std::optional<ErroArquivoFolha> erro;   // the first refusal; nothing is imported then
    QString anoMes() const;                 // "201503"
};

// Checks the lines of one file: the text read as leTextoExterno reads it
// (UTF-8 or Windows-1252, control characters refused), characters the
// database (Windows-1252) can hold, quotes closed, exactly the type's number
// of items, the record code (item 0) of the type, the reference month
// (DTREFEDOCU) of the month imported, every item within its column's width.
// Blank lines are skipped (they still count).
ArquivoFolhaLido leConteudoFolha(const ArquivoFolha& tipo, const QByteArray& conteudo, const QString& anoMes,
                                 std::optional<ErroArquivoFolha>* erro);
// Reads the nine files of the month from `pasta`, each whole (a file that is
// not there is only marked missing); stops at the first refusal.
LeituraFolha leArquivosFolha(const QString& pasta, int ano, int mes);

// What the import did with each type.
enum class SituacaoFolha {
    Ausente,    // no file: the table was not touched
    Importado,  // the month's rows replaced by the file's
    Preservado, // the table already held the month and it was kept (keep existing)
};
struct ImportacaoFolha {
    bool ok = false;
    std::vector<SituacaoFolha> situacao; // the nine types, in order
    std::vector<int> registros;          // rows written per type
    QString erro;                        // the database's refusal, when not ok
};

// Writes what was read, in one read-committed transaction: for each file
// present, the month's old rows are deleted and the file's rows inserted;
// with `mantemExistentes` a table that already holds rows of the month is
// left as it is. On any failure the transaction is rolled back: every table
// keeps its rows. Never throws a database error. `leitura` must be free of
// errors.
ImportacaoFolha importaFolha(db::Connection& conn, const LeituraFolha& leitura, bool mantemExistentes);

// Messages of the import.
inline const QString kFimImportacaoFolha = QStringLiteral("Fim da Importação do(s) Arquivo(s)!");
inline const QString kPastaFolhaInexistente =
    QStringLiteral("Diretório informado não existe ou não está acessível, confira antes de continuar.");
inline const QString kSelecioneMesFolha = QStringLiteral("Selecione o Mês de Referência Antes de Continuar!");

} // namespace velm::registers
