#pragma once
// The pension-regime (RPPS) registers: the module's eight RPPS_ tables (the
// investment committee and its members, the investments, the council and its
// members, the legislation, the allocation of resources and the instalment
// agreements), what each register screen edits and requires, the lookups of
// the generic search and the checks made when a field is left.
//
// Every table is written back by its key: the codes the user types
// (committee, council, member, investment and instrument numbers) or, for
// the allocations and the instalment agreements, where no column tells two
// rows apart, a number from the table's sequence (CODIGO, given by the
// database when the row is inserted). A change whose row is no longer there
// is refused.
//
// Every value typed goes to the database as a bound parameter.
#include "registers/gestores.h"
#include "registers/rowset.h"

#include <QString>
#include <optional>
#include <vector>

namespace velm::registers {

// ---- code lists (text shown, code stored)

const CodeList& funcaoLegislacaoCodes();   // FUNCAO: "1 - Criação do RPPS" = 1 ...
const CodeList& tipoInstrumentoCodes();    // TIPO of the legislation: "L - Lei" = L ...
const CodeList& tipoConselhoCodes();       // TIPO_CONSELHO: "F - Conselho Fiscal" = F, ...
const CodeList& representatividadeCodes(); // TIPO_REPRES: "1 - Poder Executivo" = 1 ...
const CodeList& alocacaoCodes();           // ALOCACAO: the 16 investment categories

// ---- the lookups of the generic search (TFrmPesquisar)

enum class BuscaRpps {
    Nenhuma,
    Entidade,            // TABEMPRESA
    Instrumento,         // RPPS_LEGISLACAO, the creating instrument
    InstrumentoExtincao, // RPPS_LEGISLACAO, the extinguishing instrument
    Gestor,              // individuals of the host's creditor register (DESFOR)
    Fundo,               // companies of the host's creditor register
    Conta,               // host bank accounts (DESCON)
    Comite,              // RPPS_COMITE
    Conselho,            // RPPS_CONSELHO
};

struct PesquisaRpps {
    QString titulo;         // title line of the search ("Pesquisar Entidades")
    TableDefinition tabela; // read-only: the search's statement and columns
    QString coluna;         // column copied into the field
};
PesquisaRpps pesquisaRpps(BuscaRpps busca);

// What a field's check finds when the field is left holding a text (one
// statement, the text bound): whether a row has it and, for the creditor
// and account fields, the line shown beside the field (the creditor's name;
// "Banco: 001 - Agencia: 1234 - Conta: 5678-9"). A text that cannot be the
// column's value (letters in a number) finds nothing.
struct ConferenciaRpps {
    bool encontrado = false;
    QString descricao;
};
ConferenciaRpps confereRpps(db::Connection& conn, BuscaRpps busca, const QString& texto);

// Whether a row passes the generic search's filter: a blank text lets every
// row pass; on a whole-number column the value must equal the text, on any
// other column hold it, letter case aside.
bool passaFiltroPesquisa(const Column& coluna, const db::Value& valor, const QString& texto);

// ---- the registers

enum class RegistroRpps {
    Comite,           // 965 RPPS_COMITE
    ComiteMembro,     // 966 RPPS_COMITE_MEMBROS
    Investimento,     // 967 RPPS_INVESTIMENTO
    Conselho,         // 968 RPPS_CONSELHO
    ConselhoMembro,   // 969 RPPS_CONSELHO_MEMBROS
    Legislacao,       // 970 RPPS_LEGISLACAO
    AlocacaoRecursos, // 971 RPPS_ALOCACAO_RECURSOS
    Parcelamento,     // 972 RPPS_PARCELAMENTO
};

// An edit control of a register's panel.
struct CampoRpps {
    enum Tipo { Texto, Numero, Data, Valor, Memo, Lista };
    QString coluna;
    QString rotulo;
    Tipo tipo = Texto;
    int limite = 0;                    // characters the box takes (0: the column's width)
    const CodeList* codigos = nullptr; // Lista
    BuscaRpps busca = BuscaRpps::Nenhuma;
    QString dica;
};

// A field required on "Confirmar", with its message. A text is missing when
// empty or blank, a date when its text holds no digit, any other value when
// empty. `seInformado`: required only when that column holds a value.
// `cpf`: once present it must also pass the CPF check digits.
struct ObrigatorioRpps {
    QString coluna;
    QString mensagem;
    QString seInformado;
    bool cpf = false;
};

struct DefinicaoRpps {
    RegistroRpps registro;
    QString codigo;                // record code, "965"
    QString objeto;                // screen name, "FrmRPPSComite"
    QString legenda;               // "Comitê do RPPS"
    QString titulo;                // "Digitação do Comitê do RPPS"
    TableDefinition tabela;        // columns in the grid's order, with its titles
    std::vector<CampoRpps> campos; // the panel; the first gets the focus
    std::vector<ObrigatorioRpps> obrigatorios;
    QStringList ocultas; // columns the grid does not show
    QStringList totais;  // amount columns totalled below the grid
};

const DefinicaoRpps& definicaoRpps(RegistroRpps registro);
const std::vector<RegistroRpps>& registrosRpps(); // 965 to 972

TableDefinition rppsLegislacaoTable();
TableDefinition rppsComiteTable();
TableDefinition rppsComiteMembrosTable();
TableDefinition rppsInvestimentoTable();
TableDefinition rppsConselhoTable();
TableDefinition rppsConselhoMembrosTable();
TableDefinition rppsAlocacaoRecursosTable();
TableDefinition rppsParcelamentoTable();

// The first required field of the row that is missing (or a CPF that fails
// its check digits), with the message to show; nothing when the row may be
// saved.
struct FaltaRpps {
    QString coluna;
    QString mensagem;
};
std::optional<FaltaRpps> faltaObrigatorio(const DefinicaoRpps& def, const RowSet& rows, int linha);

// The CPF check digits. Digits alone or with the usual punctuation
// ("123.456.789-09"); eleven digits, not all the same.
bool cpfValido(const QString& cpf);

// The line below a register's grid: the number of rows and the totals of
// its amount columns, as the rows are now ("3 Registros | Valor da
// Aplicação: 1.234,56 | ...").
QString resumoRpps(const DefinicaoRpps& def, const RowSet& rows);

} // namespace velm::registers
