#pragma once
// Court codes of the procurement and contract records (.LCO), as the host
// keeps them in free text. Comparisons are exact and case-sensitive, except
// for the member's role, which is looked for inside the upper-cased text. A
// host value outside a table has no court code: the field is left blank.
#include "db/value.h"

#include <QString>

namespace velm::records::lco {

// CADLIC.MODLIC: "CCO2"/"CCO5" 1, "TOM3"/"TOM6" 2, "CON4"/"CON7" 3, "PP01"/"PE01" 6.
QString modalidade(const QString& modlic);
// CADLIC.DISCR7: "Menor Preco Unitario"/"Menor Preco Global" 1, "Melhor Tecnica" 2,
// "Tecnica e Preco" 3.
QString criterioJulgamento(const QString& discr7);
// CADLIC.TIPOPUBL: the publication vehicle (1 union, 2 state, 3 municipality
// or regional paper, 4 paper of wide circulation, 5 notice board, 9 others).
QString veiculoPublicacao(const QString& tipopubl);
// COMISSAO.TIPO: "P" (permanent) 1, anything else 2.
QString tipoComissao(const QString& tipo);
// MEMBROS.CARGO: contains "PRESIDENTE" 1, else "MEMBRO" 2, else "SUPLENTE" 3.
QString funcaoMembro(const QString& cargo);
// CONTRATOS.TIPOCO: "O1" (works and engineering) "E", anything else "O".
QString tipoContrato(const QString& tipoco);
// CADLIC.HORABE as "HH:MM" (hours 00 to 23); empty when no time is recorded.
QString horaAbertura(const db::Value& horabe);

} // namespace velm::records::lco
