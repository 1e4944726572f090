#pragma once
// The daily allowances register (TCMCE_DIARIA): the details of each
// allowance, one row per liquidation instalment of the host (VIEWLIQ.PKEMP,
// VIEWLIQ.NUMSUB), its list and search, and the lookup of the allowance
// liquidations (commitments of expense element 14).
#include "registers/rowset.h"

#include <QDate>
#include <optional>

namespace velm::registers {

// TCMCE_DIARIA, written back by PKEMP and NUMSUB; one allowance (two bound
// parameters: PKEMP, NUMSUB), found only while its liquidation is in the
// host's liquidation view.
TableDefinition diariaTable();
// The allowances list: commitment number, liquidation, instalment,
// commitment value, agent, departure and city, by liquidation. "&Código"
// compares the commitment number, "&Descrição" searches the agent's name.
ListDefinition diariaList();

// The lookup's filter bar: each part only when given.
struct FiltroLiquidacoes {
    std::optional<qint64> empenho{}; // the commitment number (NEMPG)
    QString nome{};                  // a part of the creditor's name, letter case as typed
    QDate de{}, ate{};               // liquidation dates; only when both are given
};

// The liquidations of commitments of expense element 14 (daily allowances)
// with the commitment number, date, value and creditor (name, tax number),
// narrowed by the filter. Every typed value goes as a bound parameter
// (added to *params); in the name "%" and "_" are plain letters.
QString liquidacoesDiariaSql(const FiltroLiquidacoes& filtro, db::Params* params);
TableDefinition liquidacoesDiariaTable();

// Whether the host has the liquidation instalment (VIEWLIQ).
bool liquidacaoExiste(db::Connection& conn, qint64 pkemp, qint64 numsub);

// A LIKE pattern that finds `texto` anywhere, its "%", "_" and "\" taken as
// plain letters (the statement says ESCAPE '\').
QString padraoContem(const QString& texto);

} // namespace velm::registers
