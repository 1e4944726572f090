// Additional-credit records (.CRD): the month's changes to the budget
// appropriations, all read from the appropriation-balance movements (DESALD)
// with their decree. The kind of movement (IE) and the sign of its amount
// decide the record:
//
//   IE 1..5, positive   701 opening of a credit (IE gives the origin of the money)
//   IE 1, negative      702 appropriation annulled to pay for a credit
//   IE 8 or 9, negative 703 appropriation reduced by reallocation, transposition, transfer
//   IE 8 or 9, positive 704 appropriation receiving it
//   IE 7, negative      705 movement from one resource source to another
//
// Movements whose decree is not registered (CADDECRETO) are left out by the
// join. No field is checked.
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

// ---------------------------------------------------------------- shared fields

// The five leading fields: record, municipality, exercise, date of the
// movement and the line's sequence number.
std::vector<Field> inicio(const QString& code) {
    return {fld::record(code), fld::municipio(), fld::exercicio00(), fld::date(u"DTLAN"_s),
            fld::fn({FieldShape::Number},
                    [](const Row&, const RunContext& c) { return QString::number(c.Sequencial); })};
}

// The budget line: body, unit, function, subfunction, programme, project or
// activity (kind and number), action, economic category and source.
std::vector<Field> dotacao() {
    return {fld::code(u"ORGAO"_s, 2),      fld::code(u"UNIDADE"_s, 2),   fld::code(u"FUNCAO"_s, 2),
            fld::code(u"SUBFUNCAO"_s, 3),  fld::code(u"PROGRAMA"_s, 4),  fld::text(u"PROJTIP"_s, 1),
            fld::code(u"PROJATIV"_s, 3),   fld::code(u"ACAO"_s, 4),      fld::digits(u"CATEC"_s, 8),
            fld::code(u"GRUPOFONTE"_s, 1), fld::code(u"ESPECFONTE"_s, 2)};
}

// ANO bare, then MES zero-filled to 2 (yyyymm).
Field mesMovimento() {
    return fld::fn({FieldShape::YearMonth}, [](const Row& r, const RunContext&) {
        return str(r, u"ANO"_s) + ZeroEsquerda(2, str(r, u"MES"_s));
    });
}

// A number, "/" and the two-digit year of a date ("/0" without the date).
Field numeroAno(const QString& numero, const QString& data) {
    return fld::fn({FieldShape::Text, 10}, [=](const Row& r, const RunContext&) {
        return FormataCampo(str(r, numero) + u"/"_s + DataAA(r[data].toDate()), 10);
    });
}

Field valorPositivo() {
    return fld::fn({FieldShape::Money, 0, 2},
                   [](const Row& r, const RunContext&) { return FormataValor(2, -dec(r, u"VALOR"_s)); });
}

// Lines of one date are numbered 1, 2, 3 ... in the statement's order; a
// line whose date differs from the line before starts again at 1.
const QString kDataAnterior = u"CRD/data da linha anterior"_s;

void sequenciaPorData(SimRun& run, const Row& r) {
    const QString data = DataAAAAMMDD(r[u"DTLAN"_s].toDate());
    QVariant& anterior = run.cache()[kDataAnterior];
    RunContext& c = run.ctx();
    c.Sequencial = run.linhasProcessadas() > 0 && anterior.toString() == data ? c.Sequencial + 1 : 1;
    anterior = data;
}

int ie(const Row& r) {
    return int(r[u"IE"_s].toInt());
}

// ---------------------------------------------------------------- 701 CA.CRD

// The credits opened in the month, each with the origin of its money: IE 1
// annulled appropriations, 2 supplementary, 3 and 5 surplus or excess
// revenue, 4 special. The other positive movements are not openings (8 and
// 9 are 704's, 7 a change of source) and are not listed. Lines by date,
// body and unit; the movement's key settles the rest of the order, and so
// the sequence numbers.
const QString kSql701 = uR"(
SELECT
  I.ORGAO,
  I.UNIDADE,
  S.DTLAN,
  Z.EMPRESA,
  I.FUNCAO,
  I.SUBFUNCAO,
  I.PROGRAMA,
  SUBSTRING(I.PROJATIV FROM 1 FOR 1) AS PROJTIP,
  SUBSTRING(I.PROJATIV FROM 2 FOR 3) AS PROJATIV,
  I.ACAO,
  I.CATEC,
  CASE WHEN I.FONGRUPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  EXTRACT(YEAR FROM S.DTLAN) AS "ANO",
  EXTRACT(MONTH FROM S.DTLAN) AS "MES",
  C.LEI,
  C.DTLEI,
  C.DECRETO,
  I.DOTAC,
  I.CREDITO,
  S.IE,
  S.VALOR
FROM
  DESALD S
  INNER JOIN CADDECRETO C ON S.DECRETO    = C.DECRETO
  INNER JOIN DESDIS I     ON I.FICHA      = S.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA    = I.EMPRESA
  LEFT JOIN FONGRUPO FG   ON FG.FONGRUPO  = I.FONGRUPO
  LEFT JOIN FONCODIGO FC  ON FC.FONCODIGO = I.FONCODIGO
WHERE
  (S.DTLAN >= :DataInicial AND S.DTLAN <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (S.VALOR > 0)
  AND (S.IE IN (1, 2, 3, 4, 5))
ORDER BY 3, 1, 2, S.ID)"_s;

// "S" an appropriation of the budget, "E" one opened in the year without
// one, "X" an extraordinary credit.
QString tipoCredito(const Row& r) {
    if (trimBlank(str(r, u"CREDITO"_s)) == u"EX"_s) return u"X"_s;
    return dec(r, u"DOTAC"_s).isZero() ? u"E"_s : u"S"_s;
}

// Where the money comes from: "S" surplus or excess (IE 3, 5), "E"
// supplementary (2), "O" special (4), "A" annulment (1).
QString origem(const Row& r) {
    switch (ie(r)) {
    case 1:
        return u"A"_s;
    case 2:
        return u"E"_s;
    case 3:
    case 5:
        return u"S"_s;
    case 4:
        return u"O"_s;
    }
    return QString();
}

// The amount in the column of its origin, zero in the other three.
Field valorDaOrigem(const QString& daOrigem) {
    return fld::fn({FieldShape::Money, 0, 2}, [=](const Row& r, const RunContext&) {
        return FormataValor(2, origem(r) == daOrigem ? dec(r, u"VALOR"_s) : Decimal());
    });
}

RecordLayout record701() {
    return {
        .code = u"701"_s,
        .sql = kSql701,
        .fields =
            inicio(u"701"_s) + dotacao() +
            std::vector<Field>{
                mesMovimento(), numeroAno(u"LEI"_s, u"DTLEI"_s), numeroAno(u"DECRETO"_s, u"DTLAN"_s),
                fld::fn({FieldShape::Text, 1},
                        [](const Row& r, const RunContext&) { return FormataCampo(tipoCredito(r), 1); }),
                fld::fn({FieldShape::Text, 1},
                        [](const Row& r, const RunContext&) { return FormataCampo(origem(r), 1); }),
                valorDaOrigem(u"S"_s), valorDaOrigem(u"E"_s), valorDaOrigem(u"O"_s), valorDaOrigem(u"A"_s)},
        .beforeRow = sequenciaPorData,
        // Cover letter: special (IE 4), supplementary (2) and by annulment (1).
        .afterRow =
            [](SimRun& run, const Row& r) {
                RunContext& c = run.ctx();
                const Decimal v = dec(r, u"VALOR"_s);
                if (ie(r) == 4) c.Valor1 += v;
                if (ie(r) == 2) c.Valor2 += v;
                if (ie(r) == 1) c.Valor3 += v;
            },
        .oficio =
            [](SimRun& run) {
                const RunContext& c = run.ctx();
                run.escreveOficio(2, c.Valor1, u"Crédito total"_s);
                run.escreveOficio(3, c.Valor2, u"Suplementar"_s);
                run.escreveOficio(4, c.Valor3, u"Por anulação"_s);
            },
    };
}

// ---------------------------------------------------------------- 702 FA.CRD

// The appropriations annulled in the month to open credits. Lines by body,
// unit and date, then the movement's key.
const QString kSql702 = uR"(
SELECT
  I.ORGAO,
  I.UNIDADE,
  S.DTLAN,
  Z.EMPRESA,
  I.FUNCAO,
  I.SUBFUNCAO,
  I.PROGRAMA,
  SUBSTRING(I.PROJATIV FROM 1 FOR 1) AS PROJTIP,
  SUBSTRING(I.PROJATIV FROM 2 FOR 3) AS PROJATIV,
  I.ACAO,
  I.CATEC,
  CASE WHEN I.FONGRUPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  S.VALOR
FROM
  DESALD S
  INNER JOIN CADDECRETO C ON S.DECRETO    = C.DECRETO
  INNER JOIN DESDIS I     ON I.FICHA      = S.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA    = I.EMPRESA
  LEFT JOIN FONGRUPO FG   ON FG.FONGRUPO  = I.FONGRUPO
  LEFT JOIN FONCODIGO FC  ON FC.FONCODIGO = I.FONCODIGO
WHERE
  (S.DTLAN >= :DataInicial AND S.DTLAN <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (S.IE = 1)
  AND (S.VALOR < 0)
ORDER BY 1, 2, 3, S.ID)"_s;

RecordLayout record702() {
    return {
        .code = u"702"_s,
        .sql = kSql702,
        // The sequence number is 1 on every line.
        .fields = inicio(u"702"_s) + dotacao() + std::vector<Field>{valorPositivo(), fld::anoMes()},
        // Cover letter: the annulled total as stored (negative).
        .afterRow = [](SimRun& run, const Row& r) { run.ctx().Valor1 += dec(r, u"VALOR"_s); },
        .oficio = [](SimRun& run) { run.escreveOficio(1, run.ctx().Valor1, QString()); },
    };
}

// ---------------------------------------------------------------- 703 RT.CRD

// The appropriations reduced in the month by reallocation, transposition or
// transfer. Lines by body, unit and date, then the movement's key.
const QString kSql703 = uR"(
SELECT
  I.ORGAO,
  I.UNIDADE,
  S.DTLAN,
  Z.EMPRESA,
  I.FUNCAO,
  I.SUBFUNCAO,
  I.PROGRAMA,
  SUBSTRING(I.PROJATIV FROM 1 FOR 1) AS PROJTIP,
  SUBSTRING(I.PROJATIV FROM 2 FOR 3) AS PROJATIV,
  I.ACAO,
  I.CATEC,
  EXTRACT(YEAR FROM S.DTLAN) AS "ANO",
  EXTRACT(MONTH FROM S.DTLAN) AS "MES",
  C.LEI,
  C.DTLEI,
  CASE WHEN I.FONGRUPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  S.VALOR
FROM
  DESALD S
  INNER JOIN CADDECRETO C ON S.DECRETO    = C.DECRETO
  INNER JOIN DESDIS I     ON I.FICHA      = S.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA    = I.EMPRESA
  LEFT JOIN FONGRUPO FG   ON FG.FONGRUPO  = I.FONGRUPO
  LEFT JOIN FONCODIGO FC  ON FC.FONCODIGO = I.FONCODIGO
WHERE
  (S.DTLAN >= :DataInicial AND S.DTLAN <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (S.IE = 8 OR S.IE = 9)
  AND (S.VALOR < 0)
ORDER BY 1, 2, 3, S.ID)"_s;

RecordLayout record703() {
    return {
        .code = u"703"_s,
        .sql = kSql703,
        // The amount keeps its minus sign.
        .fields = inicio(u"703"_s) + dotacao() +
                  std::vector<Field>{mesMovimento(), numeroAno(u"LEI"_s, u"DTLEI"_s),
                                     fld::fixed(FormataCampo(u"R"_s, 1)), fld::money(u"VALOR"_s)},
        .beforeRow = sequenciaPorData,
    };
}

// ---------------------------------------------------------------- 704 DT.CRD

// The appropriations receiving what 703 reduced. Lines by body, unit and
// date, then the movement's key.
const QString kSql704 = uR"(
SELECT
  I.ORGAO,
  I.UNIDADE,
  S.DTLAN,
  Z.EMPRESA,
  I.FUNCAO,
  I.SUBFUNCAO,
  I.PROGRAMA,
  SUBSTRING(I.PROJATIV FROM 1 FOR 1) AS PROJTIP,
  SUBSTRING(I.PROJATIV FROM 2 FOR 3) AS PROJATIV,
  I.ACAO,
  I.CATEC,
  EXTRACT(YEAR FROM S.DTLAN) AS "ANO",
  EXTRACT(MONTH FROM S.DTLAN) AS "MES",
  CASE WHEN I.FONGRUPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  S.VALOR
FROM
  DESALD S
  INNER JOIN CADDECRETO C ON S.DECRETO    = C.DECRETO
  INNER JOIN DESDIS I     ON I.FICHA      = S.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA    = I.EMPRESA
  LEFT JOIN FONGRUPO FG   ON FG.FONGRUPO  = I.FONGRUPO
  LEFT JOIN FONCODIGO FC  ON FC.FONCODIGO = I.FONCODIGO
WHERE
  (S.DTLAN >= :DataInicial AND S.DTLAN <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (S.IE = 8 OR S.IE = 9)
  AND (S.VALOR > 0)
ORDER BY 1, 2, 3, S.ID)"_s;

RecordLayout record704() {
    return {
        .code = u"704"_s,
        .sql = kSql704,
        .fields = inicio(u"704"_s) + dotacao() + std::vector<Field>{mesMovimento(), fld::money(u"VALOR"_s)},
        .beforeRow = sequenciaPorData,
    };
}

// ---------------------------------------------------------------- 705 MF.CRD

// The month's movements out of an appropriation's resource source (IE 7,
// negative), the source group taken from the source's type. The source that
// receives the money is that of the decree's first positive movement, by
// date and then key: both of its columns read that same movement. Lines by
// body, unit and date, then the movement's key.
const QString kSql705 = uR"(
SELECT
  I.ORGAO,
  I.UNIDADE,
  S.DTLAN,
  Z.EMPRESA,
  I.FUNCAO,
  I.SUBFUNCAO,
  I.PROGRAMA,
  SUBSTRING(I.PROJATIV FROM 1 FOR 1) AS PROJTIP,
  SUBSTRING(I.PROJATIV FROM 2 FOR 3) AS PROJATIV,
  I.ACAO,
  I.CATEC,
  EXTRACT(YEAR FROM S.DTLAN) AS "ANO",
  EXTRACT(MONTH FROM S.DTLAN) AS "MES",
  CASE WHEN FG.FONTIPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
  FG.FONGRUPOTCE AS EspecFonte,
  (SELECT FIRST 1 CASE WHEN RG.FONTIPO = '1' THEN '1' ELSE '2' END
   FROM DESALD X
     INNER JOIN DESDIS Y    ON Y.FICHA     = X.FICHA
     LEFT JOIN FONGRUPO RG  ON RG.FONGRUPO = Y.FONGRUPO
   WHERE X.DECRETO = S.DECRETO AND X.VALOR > 0.00
   ORDER BY X.DTLAN, X.ID) AS GrupoFonte2,
  (SELECT FIRST 1 RG.FONGRUPOTCE
   FROM DESALD X
     INNER JOIN DESDIS Y    ON Y.FICHA     = X.FICHA
     LEFT JOIN FONGRUPO RG  ON RG.FONGRUPO = Y.FONGRUPO
   WHERE X.DECRETO = S.DECRETO AND X.VALOR > 0.00
   ORDER BY X.DTLAN, X.ID) AS EspecFonte2,
  S.VALOR
FROM
  DESALD S
  INNER JOIN CADDECRETO C ON S.DECRETO    = C.DECRETO
  INNER JOIN DESDIS I     ON I.FICHA      = S.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA    = I.EMPRESA
  LEFT JOIN FONGRUPO FG   ON FG.FONGRUPO  = I.FONGRUPO
  LEFT JOIN DESORC DE     ON DE.FICHA     = S.FICHA
WHERE
  (S.DTLAN >= :DataInicial AND S.DTLAN <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (S.IE = 7)
  AND (S.VALOR < 0.00)
ORDER BY 1, 2, 3, S.ID)"_s;

RecordLayout record705() {
    return {
        .code = u"705"_s,
        .sql = kSql705,
        // The kind of movement, always 1, then the line giving the money, the
        // source receiving it (0 and 00 when the decree has no positive
        // movement), the amount and the month.
        .fields = inicio(u"705"_s) + std::vector<Field>{fld::fixed(FormataCampo(u"1"_s, 1))} + dotacao() +
                  std::vector<Field>{fld::code(u"GRUPOFONTE2"_s, 1), fld::code(u"ESPECFONTE2"_s, 2),
                                     valorPositivo(), mesMovimento()},
        .beforeRow = sequenciaPorData,
    };
}

} // namespace

const std::vector<RecordLayout>& crdLayouts() {
    static const std::vector<RecordLayout> layouts = {record701(), record702(), record703(), record704(),
                                                      record705()};
    return layouts;
}

} // namespace velm::records
