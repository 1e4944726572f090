#pragma once
// The court-code relationships: what the relationship screens read from the
// host tables and how they write the court's codes back (TABPODER.CODTCE,
// TABORGAO.CODTCE, TABUNIDADE.CODTCE/LEI_NUMERO/DT_LEI, DESCON.ORGAO_TCE/
// UNIDADE_TCE, EXTRA.BALCO_TCE, FONGRUPO.FONGRUPOTCE), the entity data of
// the bodies (TABEMPRESA) and the budget unit of the revenue
// (CADCLI.TCECE_REC).
//
// Every write locates its row by the table's whole primary key:
// TABPODER (PODER), TABORGAO (PODER, ORGAO), TABUNIDADE (PODER, ORGAO,
// UNIDADE), DESCON (CONTA), EXTRA (EXTRA), FONGRUPO (FONGRUPO), TABEMPRESA
// (EMPRESA), CADCLI (CGC).
#include "registers/gestores.h"
#include "registers/rowset.h"

#include <QString>
#include <optional>
#include <vector>

namespace velm::registers {

// ---- code-relationship grids ------------------------------------------------

// Key columns are never edited in the grids; the writable ones are. A row
// changed meanwhile by someone else is refused (Locate::KeyAndOldValues),
// but in the extra-budget and resource-source grids, which write by the key
// alone.
TableDefinition gradePoder();         // TFSIMPoder
TableDefinition gradeUOrcamentaria(); // TFSIMUOrcamentaria
TableDefinition gradeUnidade();       // TFSIMUnidade
TableDefinition gradeContaCorrente(); // TFRMCCorrente
TableDefinition gradeExtra();         // TFrmRelacionaExtra
TableDefinition gradeFonteRecurso();  // TFrmRelacionaFonteRecurso

// The extra-budget grid's statement, with or without the filter of the
// accounts that have no court code yet.
QString extraSql(bool somenteNaoPreenchidos);
// The resource-source grid's statement, likewise.
QString fonteRecursoSql(bool somenteNaoPreenchidos);

// ---- entity data (TfrmOrgaoSIM) ----------------------------------------------

// Court entity types: the text shown and the number stored (TIPO_TCE).
const CodeList& tiposEntidade();
// The entities with non-extra-budget allocations, every column edited,
// sorted by name; written back by EMPRESA.
TableDefinition orgaoSimTable();
// The same entities for the grid of the " Visualizar " tab.
ListDefinition orgaoSimList();
// The powers with non-extra-budget allocations (PODER, NOME), for the
// power's lookup box.
QString poderesSql();

// The entities of the entity lookup TFrmPesquisaEmpresa: EMPRESA
// ("ENTIDADE"), NOME, CODMUNTCE ("COD. MUNICÍPIO"), by number.
TableDefinition empresasTable();

// ---- revenue budget unit (TFrmUnidadeReceita) --------------------------------

// CADCLI: CGC (key), CLNT1, TCECE_REC.
TableDefinition unidadeReceitaTable();
// The budget units of the lookup TFrmPesquisaUnidadeOrcamentaria (the
// statement of TFSIMUOrcamentaria).
QString unidadesOrcamentariasSql();
TableDefinition unidadesOrcamentariasTable();

// TCECE_REC of a chosen budget unit: its court body code and its court
// budget-unit code, each reduced to its digits and left-padded with "0" to
// 2 digits (the last 2 when longer), joined: ("1", "3") gives "0103".
QString composicaoUnidadeReceita(const QString& poderTce, const QString& codTce);

// The name of the budget unit whose composed code is `tceceRec` (the
// lookup's units, matched as the lookup composes them); nullopt when none.
std::optional<QString> nomeUnidadeReceita(db::Connection& conn, const QString& tceceRec);

} // namespace velm::registers
