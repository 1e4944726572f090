#pragma once
// Field encoders of the SIM files: they turn database values into the text
// of one SIM field (quoted upper-case ASCII texts, zero-filled codes, bare
// numbers, dates and amounts) plus the small text helpers the record writers
// and registers share. Names follow the court-file vocabulary used across the
// record writers.
//
// Conventions shared by every function here:
// - texts are QString (already decoded from Windows-1252);
// - "trim" removes from the ends every character up to and including the
//   blank (U+0000..U+0020: blank, tab, CR, LF and the other controls), the
//   trimming rule of the host product;
// - upper-casing touches the ASCII letters a-z only; an accented letter is
//   either translated by TiraAcento or dropped by CaracterValido, never
//   case-mapped;
// - a database NULL amount is std::nullopt and is written as zero;
// - a database NULL date is the null (or otherwise invalid) QDate, and so is
//   30/12/1899, the day zero of the host's date values: all of them are "the
//   empty date" and are written as 0.
#include "core/decimal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace velm::sim {

// a-z to A-Z; every other character unchanged.
QString upperAscii(const QString& text);

// Characters <= ' ' removed from both ends / from the end.
QString trimBlank(const QString& text);
QString trimBlankRight(const QString& text);

// Quoted SIM text field of at most `width` characters; an empty result is
// `width` blanks between the quotes. See the .cpp for the exact steps.
QString FormataCampo(const QString& text, int width);

// ' " \ / CR to blank, '-' deleted, TiraAcento, upper case, trimmed.
QString LimpaTexto(const QString& text);

// LimpaTexto, trimmed, cut to `width`, then zero-filled on the left to `width`
// (cut first: ZeroEsquerda(2, "123") is "12"). Non-digits survive.
QString ZeroEsquerda(int width, const QString& text);

// Zero-filled on the left to n characters; a longer text is returned as is.
QString CompletaZeros(const QString& text, int n);

// Only the ASCII digits 0-9.
QString SoDigitos(const QString& text);
// Same result as SoDigitos (kept under both names, as the writers use both).
QString SoNumero(const QString& text);

// Accented Latin letters to their plain letter (see the table in the .cpp).
QString TiraAcento(const QString& text);

// Keeps digits, A-Z, blank, @ / \ - _ ( ) $ % & . and drops everything else.
QString CaracterValido(const QString& text);

// Fixed-point amount, '.' decimal point, no grouping, rounded half away from
// zero; a NULL (nullopt) amount is zero (FormataValor(2, {}) == "0.00").
QString FormataValor(int decimals, const Decimal& value);
QString FormataValor(int decimals, const std::optional<Decimal>& value);

// "yyyymmdd", "yyyymm", "yy"; the empty date gives "0".
QString DataAAAAMMDD(const QDate& date);
QString DataAAAAMM(const QDate& date);
QString DataAA(const QDate& date);

// True when the text is empty or holds only blanks (Trim gives "").
bool Vazio(const QString& text);
// Every blank (' ') removed.
QString TiraEspacos(const QString& text);
// Trailing blanks removed (TrimRight).
QString TiraEspacosDireita(const QString& text);
// n blanks; empty for n <= 0.
QString Espacos(int n);
inline QString IIF(bool flag, const QString& a, const QString& b) {
    return flag ? a : b;
}
// The last n characters (the whole text when shorter; empty for n <= 0).
QString Direita(const QString& text, int n);

// Last day of the month (28..31); 0 for a month outside 1..12.
int UltimoDiaMes(int month, int year);

// Modulo-11 check digit of the digits of the text, as one digit of text.
QString DigitoVerificador(const QString& text);

// Number for messages and totals in Brazilian notation ('.' thousands, ','
// decimal) laid out on a mask such as "###.###.##0,00", whatever the locale
// of the machine.
QString FormataMascara(const QString& mask, const Decimal& value);

// The value at `decimals` decimals, rounded half away from zero.
Decimal ArredondaValor(int decimals, const Decimal& value);

// Host account code to the court's code for the extra-budget records; only
// the rules of the state "CE" exist, any other state returns the code as is.
QString ConverteConta(const QString& conta, const QString& uf, const QString& complemento = QString());

} // namespace velm::sim
