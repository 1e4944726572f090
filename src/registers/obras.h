#pragma once
// The municipal public works and engineering services register
// (TCMCE_OBRA): its table, its list and search, its code lists, and the
// lookup of the court budget unit a work belongs to.
#include "registers/gestores.h"
#include "registers/rowset.h"

#include <optional>

namespace velm::registers {

const CodeList& tiposObra();     // TIPO_OBR: "Obras Municipais" = O, "Serviço Engenharia" = S
const CodeList& tiposExecucao(); // TIPO_EXEC_OBR: direct D, indirect I, mixed M

// TCMCE_OBRA, written back by CODIGO_OBR; one work (one bound parameter:
// CODIGO_OBR).
TableDefinition obraTable();
// The works list: code, start, the first 255 characters of the
// description, value and engineer, by code. "&Código" compares the code,
// "&Descrição" searches the whole description.
ListDefinition obraList();

// A court budget unit as a work names it: the court body code followed by
// the court budget-unit code (ORGAO_OBR), and the body's name.
struct UnidadeObra {
    QString codigo;
    QString nome;
};

// The budget units (host bodies with allocations outside the extra-budget
// set) whose joined court codes match `padrao`, a LIKE pattern as typed:
// "%" and "_" are its wildcards, everything else (quotes included) stands
// for itself; the pattern goes as a bound parameter. One bound parameter.
QString unidadesObraSql();
// The first of them in the host's order (power, body); nullopt when none.
std::optional<UnidadeObra> unidadeObra(db::Connection& conn, const QString& padrao);
// The name of the budget unit whose joined court codes are exactly
// `codigo` (a stored ORGAO_OBR); empty when none.
QString nomeUnidadeObra(db::Connection& conn, const QString& codigo);

} // namespace velm::registers
