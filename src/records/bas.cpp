// Basic-information records (.BAS): organs, budget units, managers, bank
// accounts, extra-budget accounts, managing units, authorising officers.
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

// Solution text shared by every organ check in record 103. Each of those checks sends the user to
// the organ registration menu.
const QString kMenuOrgaos = u"INFORME NO MENU CADASTROS > DADOS DOS ORGÃOS (OR.BAS - 103)"_s;
// Reported value for a blank field. ugCheck also returns it when UG is empty.
const QString kCampoVazio = u"CAMPO VAZIO"_s;

// "<what> \"<organ>-<name>\" PRECISA SER INFORMADO", with the raw column values.
RowText orgaoMessage(const QString& what) {
    // what is captured by value, so the returned function outlives its argument. ORGAO "02" and
    // NOME "X" give …"02-X" PRECISA SER INFORMADO.
    return [what](const Row& r, const RunContext&) {
        return what + u" \""_s + str(r, u"ORGAO"_s) + u'-' + str(r, u"NOME"_s) +
               u"\" PRECISA SER INFORMADO"_s;
    };
}

// ---- organs (103)

RecordLayout record103() {
    // Check columns are 1-based positions in .fields. Column 7 is CGC, 8 is ENDERECO and 9 is CEP.
    // The two minLength checks apply to NOME and ENDERECO. DISTINCT keeps one row per organ and
    // entity combination across the entity's DESDIS rows with EXTRA 'N'.
    return {
        .code = u"103"_s,
        .sql = uR"(
SELECT DISTINCT
  D.ORGAO,
  E.TIPO_TCE,
  E.CODMUNTCE,
  E.CGC,
  E.NOME,
  CAST(E.ENDERECO||COALESCE((', '||E.BAIRRO),E.BAIRRO) AS VARCHAR(255)) AS "ENDERECO",
  E.CEP,
  E.FONE,
  E.FAX,
  E.EMAIL_EMPRESA
FROM
  TABEMPRESA E
  INNER JOIN DESDIS D ON D.EMPRESA = E.EMPRESA
WHERE
  (D.EXTRA = 'N')
  AND (E.EMPRESA IN (:ListaEntidades))
ORDER BY 1)"_s,
        .fields = {fld::record(u"103"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                   fld::code(u"TIPO_TCE"_s, 2), fld::text(u"NOME"_s, 80), fld::digits(u"CGC"_s, 14),
                   fld::text(u"ENDERECO"_s, 255), fld::text(u"CEP"_s, 8), fld::digitsCode(u"FONE"_s, 11),
                   fld::digitsCode(u"FAX"_s, 11), fld::text(u"EMAIL_EMPRESA"_s, 50)},
        .after =
            {
                {.column = 7,
                 .when = chk::noDigits(u"CGC"_s),
                 .id = u"NUMERO CNPJ DO ORGÃO"_s,
                 .erro = orgaoMessage(u"O CNPJ DO ORGÃO"_s),
                 .valorCampo = kCampoVazio,
                 .solucao = kMenuOrgaos},
                {.column = 8,
                 .when = chk::empty(u"ENDERECO"_s),
                 .id = u"ENDEREÇO DO ORGÃO"_s,
                 .erro = orgaoMessage(u"O ENDEREÇO DO ORGÃO"_s),
                 .valorCampo = kCampoVazio,
                 .solucao = kMenuOrgaos},
                {.column = 9,
                 .when = chk::noDigits(u"CEP"_s),
                 .id = u"CEP DO ORGÃO"_s,
                 .erro = orgaoMessage(u"O CEP DO ORGÃO"_s),
                 .valorCampo = kCampoVazio,
                 .solucao = kMenuOrgaos},
                chk::minLength(6, u"NOME DO ORGÃO"_s, chk::col(u"NOME"_s)),
                chk::minLength(8, u"ENDERECO DO ORGÃO"_s, chk::col(u"ENDERECO"_s)),
            },
    };
}

// ---- managers (101) and authorising officers (109)

// The court managing-unit code (TABUNIDADE.CODTCE) read as a number and
// written in decimal; nothing when it is blank or not a whole number.
QString ugNumero(const Row& r) {
    // An empty result leaves the number column blank, and ugCheck then reports the code as a row
    // error.
    const auto n = numeroTce(str(r, u"UG"_s));
    return n ? QString::number(*n) : QString();
}

// Number-shaped field with no width, filled from ugNumero. Records 101 and 109 use it, while 108
// writes its own variant for the Câmara.
Field ugField() {
    return fld::fn({FieldShape::Number}, [](const Row& r, const RunContext&) { return ugNumero(r); });
}

// The managing-unit code is blank or not a number: reported on column 4
// with its value (blank: "CAMPO VAZIO"); only record 101 cancels the run.
Check ugCheck(bool cancels) {
    // The check fires whenever numeroTce yields nothing, so both a blank code and a non-numeric
    // one such as "12A" are caught. Column 4 matches the UG field's position in records 101, 108
    // and 109.
    return {.column = 4,
            .when = [](const Row& r, const RunContext&) { return !numeroTce(str(r, u"UG"_s)); },
            .id = u"CÓDIGO DA UNIDADE GESTORA"_s,
            .erro = u"O CÓDIGO DA UNIDADE GESTORA PRECISA SER PARAMETRIZADO"_s,
            .valorCampo =
                [](const Row& r, const RunContext&) {
                    const QString ug = str(r, u"UG"_s);
                    // Blank is tested first, so an empty code gets the short text instead of a
                    // quoted empty value.
                    if (Vazio(ug)) return kCampoVazio;
                    // For UG "12A" this gives: CAMPO NÃO NUMÉRICO. VALOR DO CAMPO: "12A".
                    return u"CAMPO NÃO NUMÉRICO. VALOR DO CAMPO: \""_s + ug + u"\" "_s;
                },
            .solucao = u"INFORME NO MENU RELACIONAMENTOS > UNIDADE GESTORA "_s,
            .cancels = cancels};
}

// A blank code that makes the rest of the submission meaningless.
Check blankCodeCancels(int column, const QString& col, const QString& what, const QString& menu) {
    // what builds both id and message. "DO ORGÃO" gives id "CÓDIGO DO ORGÃO" and "O CÓDIGO DO
    // ORGÃO PRECISA SER PARAMETRIZADO". menu is appended to the relationships menu path.
    return {.column = column,
            .when = chk::empty(col),
            .id = u"CÓDIGO "_s + what,
            .erro = u"O CÓDIGO "_s + what + u" PRECISA SER PARAMETRIZADO"_s,
            .valorCampo = kCampoVazio,
            .solucao = u"INFORME NO MENU RELACIONAMENTOS > "_s + menu,
            .cancels = true};
}

// ANO then MES zero-filled to 2 (yyyymm; "00" for a manager without a start date).
Field anoMesInicio() {
    // MES "3" becomes "03", so a four-digit ANO yields six characters.
    return fld::fn({FieldShape::Other}, [](const Row& r, const RunContext&) {
        return str(r, u"ANO"_s) + ZeroEsquerda(2, str(r, u"MES"_s));
    });
}

// Managers of the exported entities' units; 109 keeps only the authorising
// officers (TIPO "1").
const QString kSqlGestores = uR"(
SELECT DISTINCT
  T.ORGAO,
  T.UNIDADE,
  T.CODTCE AS "UG",
  G.CPF, G.INGRESSO, G.VINCULO, G.NUMEXP, G.DT_INICIO, G.DT_FIM, G.NOME, G.CARGO, G.TIPO,
  EXTRACT(YEAR FROM G.DT_INICIO) AS ANO,
  EXTRACT(MONTH FROM G.DT_INICIO) AS MES
FROM
  TABUNIDADE T
  INNER JOIN DESDIS D     ON D.PODER = T.PODER AND D.ORGAO = T.ORGAO AND D.UNIDADE = T.UNIDADE
  INNER JOIN TCMCE_GEST G ON G.CODLO = T.CODLO
WHERE
  (D.EXTRA = 'N'){ordenadores}
  AND (D.EMPRESA IN (:ListaEntidades))
ORDER BY 3)"_s;

// Works on a copy because replace changes the string in place. false removes the placeholder,
// giving the 101 query over every manager type, and true inserts the TIPO '1' filter for 109.
QString gestoresSql(bool ordenadores) {
    return QString(kSqlGestores)
        .replace(u"{ordenadores}"_s, ordenadores ? u"\n  AND (G.TIPO = '1')"_s : QString());
}

// Column 5 is ORGAO, 6 is UNIDADE and 10 is NUMEXP. A bad UG or a blank organ or unit code is
// marked to cancel; the other checks are not.
RecordLayout record101() {
    return {
        .code = u"101"_s,
        .sql = gestoresSql(false),
        .fields = {fld::record(u"101"_s), fld::municipio(), fld::exercicio00(), ugField(),
                   fld::code(u"ORGAO"_s, 2), fld::code(u"UNIDADE"_s, 2), fld::digits(u"CPF"_s, 11),
                   fld::text(u"INGRESSO"_s, 1), fld::text(u"VINCULO"_s, 1), fld::text(u"NUMEXP"_s, 10),
                   fld::date(u"DT_INICIO"_s), anoMesInicio(), fld::text(u"NOME"_s, 40),
                   fld::date(u"DT_FIM"_s), fld::code(u"CARGO"_s, 2),
                   fld::fn({FieldShape::Number, 1},
                           [](const Row& r, const RunContext&) {
                               // Only TIPO exactly "1" writes 1. Any other value, including blank,
                               // writes 0.
                               return str(r, u"TIPO"_s) == "1"_L1 ? u"1"_s : u"0"_s;
                           })},
        .after =
            {
                ugCheck(true),
                blankCodeCancels(5, u"ORGAO"_s, u"DO ORGÃO"_s, u"ORGÃOS "_s),
                blankCodeCancels(6, u"UNIDADE"_s, u"DA UNIDADE ORÇAMENTÁRIA"_s, u"UNIDADE ORÇAMENTÁRIA "_s),
                {.column = 10,
                 .when = chk::empty(u"NUMEXP"_s),
                 .id = u"NOMEAÇÃO OU POSSE"_s,
                 .erro =
                     [](const Row& r, const RunContext&) {
                         // The manager is identified by CPF, not by name.
                         return u"O NUMERO DO EXPEDIENTE DE NOMEAÇÃO OU POSSE DO CPF "_s + str(r, u"CPF"_s) +
                                u" NÃO FOI INFORMADO"_s;
                     },
                 .valorCampo = kCampoVazio,
                 .solucao = u"INFORME NO MENU CADASTRO > GESTORES E ORDENADORES"_s},
                chk::minLength(13, u"NOME DO GESTOR"_s, chk::col(u"NOME"_s)),
            },
        .required = true,
        .requiredSolution =
            u"VERIFIQUE O CADASTRO DOS GESTORES PARA ESTA ENTIDADE NO MENU \"CADASTRO > GESTORES E "
            u"ORDENADORES\" DESTE SISTEMA."_s,
    };
}

// Runs the TIPO '1' query and writes DT_INICIO twice, after UNIDADE and again before the
// year-month column. A bad UG is reported without cancelling.
RecordLayout record109() {
    return {
        .code = u"109"_s,
        .sql = gestoresSql(true),
        .fields = {fld::record(u"109"_s), fld::municipio(), fld::exercicio00(), ugField(),
                   fld::code(u"ORGAO"_s, 2), fld::code(u"UNIDADE"_s, 2), fld::date(u"DT_INICIO"_s),
                   fld::digits(u"CPF"_s, 11), fld::text(u"INGRESSO"_s, 1), fld::text(u"VINCULO"_s, 1),
                   fld::text(u"NUMEXP"_s, 10), fld::date(u"DT_INICIO"_s), anoMesInicio(),
                   fld::text(u"NOME"_s, 40), fld::date(u"DT_FIM"_s), fld::code(u"CARGO"_s, 2)},
        .after = {ugCheck(false), chk::minLength(14, u"NOME DO ORDENADOR"_s, chk::col(u"NOME"_s))},
        .required = true,
        .requiredSolution = u"VERIFIQUE O CADASTRO DOS ORDENADORES PARA ESTA ENTIDADE NO MENU \"CADASTRO > "
                            u"GESTORES E ORDENADORES\" DESTE SISTEMA."_s,
    };
}

// ---- budget units (104)

RecordLayout record104() {
    // The UNION adds one fixed row for each CADCLI row: organ and unit "AA", type "00", ADM "D",
    // named from CLNT1. Because it is UNION rather than UNION ALL, duplicate rows are merged, and
    // ORDER BY sorts by organ then unit.
    return {
        .code = u"104"_s,
        .sql = uR"(
SELECT DISTINCT
  D.ORGAO,
  D.UNIDADE,
  U.NOME, E.TIPO_TCE, E.ADM
FROM
  TABEMPRESA E
  INNER JOIN DESDIS D ON D.EMPRESA = E.EMPRESA
  INNER JOIN TABUNIDADE U ON U.PODER = D.PODER AND U.ORGAO = D.ORGAO AND U.UNIDADE = D.UNIDADE
WHERE
  (D.EXTRA = 'N')
  AND (E.EMPRESA IN (:ListaEntidades))
UNION
SELECT 'AA', 'AA', C.CLNT1, '00', 'D' FROM CADCLI C
ORDER BY 1, 2)"_s,
        .fields = {fld::record(u"104"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2), fld::code(u"TIPO_TCE"_s, 2), fld::text(u"NOME"_s, 80),
                   fld::text(u"ADM"_s, 1)},
        .after = {chk::minLength(7, u"NOME DA UNIDADE ORÇAMENTÁRIA"_s, chk::col(u"NOME"_s))},
    };
}

// ---- bank accounts (106)

// Accounts of the ledger group "3121" are written as kind 2, without class
// and description.
bool contaTipo2(const Row& r) {
    // Only the first four characters of BALCO are compared, so a value shorter than four never
    // matches.
    return str(r, u"BALCO"_s).left(4) == "3121"_L1;
}

// Court account class by the host class (TIPO), already quoted.
QString classeConta(const QString& tipo) {
    // Host classes in this list map to "12". "SD" or "SA" map to "10", "PR" or "AA" to "09", and
    // anything else, blank included, to "00". The returned text already carries its quotes.
    static const QStringList doze = {"ED", "EA", "FU", "FA", "QE", "CE", "DD", "TE"};
    if (doze.contains(tipo)) return u"\"12\""_s;
    if (tipo == "SD"_L1 || tipo == "SA"_L1) return u"\"10\""_s;
    if (tipo == "PR"_L1 || tipo == "AA"_L1) return u"\"09\""_s;
    return u"\"00\""_s;
}

// January lists every account with an opening balance; later months only
// the accounts entered in the month.
const QString kSql106 = uR"(
SELECT
  C.ORGAO_TCE AS ORGAO,
  C.UNIDADE_TCE AS UNIDADE,
  C.BANCO,
  C.AGENCIA,
  C.CONTA,
  C.CONTAC,
  C.DTLAN,
  C.SALDOINICIAL,
  C.TIPO,
  C.BALCO,
  C.RECUR AS "DESCRICAO"
FROM
  DESCON C
  LEFT JOIN VINGRUPO G  ON G.VINGRUPO = C.VINGRUPO
  LEFT JOIN VINCODIGO V ON V.VINGRUPO = C.VINGRUPO AND V.VINCODIGO = C.VINCODIGO
WHERE
  (C.SALDOINICIAL > 0)
  AND (C.EMPRESA IN (:ListaEntidades))
  AND (C.BANCO <> '000'))"_s;

RecordLayout record106() {
    // Solution text shared by both blank-code checks below.
    const QString menu = u"INFORME NO MENU RELACIONAMENTOS > CONTA BANCARIA"_s;
    return {
        .code = u"106"_s,
        .sqlFor =
            [](const RunContext& c) {
                // Referencia is read as an integer. "01", or text that does not parse (toInt gives
                // 0), keeps the base query. "03" adds the DTLAN window bound to DataInicial and
                // DataFinal.
                return c.Referencia.toInt() >= 2
                           ? kSql106 + u"\n  AND (C.DTLAN >= :DataInicial AND C.DTLAN <= :DataFinal)"_s
                           : kSql106;
            },
        .fields = {fld::record(u"106"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2), fld::code(u"BANCO"_s, 4), fld::digitsCode(u"AGENCIA"_s, 6),
                   fld::code(u"CONTAC"_s, 10), fld::anoMes(), fld::date(u"DTLAN"_s),
                   fld::money(u"SALDOINICIAL"_s),
                   fld::fn({FieldShape::Number, 1},
                           [](const Row& r, const RunContext&) { return contaTipo2(r) ? u"2"_s : u"1"_s; }),
                   fld::fn({FieldShape::Text, 2},
                           [](const Row& r, const RunContext&) {
                               // Kind-2 accounts write an empty quoted text "" for both class and
                               // description. Other accounts get classeConta and the DESCRICAO
                               // (RECUR) text formatted to 255.
                               return contaTipo2(r) ? u"\"\""_s : classeConta(str(r, u"TIPO"_s));
                           }),
                   fld::fn({FieldShape::Text, 255},
                           [](const Row& r, const RunContext&) {
                               return contaTipo2(r) ? u"\"\""_s : FormataCampo(str(r, u"DESCRICAO"_s), 255);
                           })},
        .after =
            {
                {.column = 5,
                 .when = chk::empty(u"ORGAO"_s),
                 .id = u"CÓDIGO DO ORGÃO"_s,
                 .erro = u"O CÓDIGO DO ORGÃO PRECISA SER PARAMETRIZADO"_s,
                 .valorCampo = kCampoVazio,
                 .solucao = menu},
                {.column = 6,
                 .when = chk::empty(u"UNIDADE"_s),
                 .id = u"CÓDIGO DA UNIDADE ORÇAMENTÁRIA"_s,
                 .erro = u"O CÓDIGO DA UNIDADE ORÇAMENTÁRIA PRECISA SER PARAMETRIZADO"_s,
                 .valorCampo = kCampoVazio,
                 .solucao = menu},
            },
    };
}

// ---- extra-budget accounts (107)

RecordLayout record107() {
    // The WHERE clause requires R.EXTRA and D.EXTRA to be 'S', so a row is kept only when both a
    // DESDIS and a RECDIS row match the extra account and entity. This makes the LEFT JOINs act as
    // inner joins.
    return {
        .code = u"107"_s,
        .sql = uR"(
SELECT DISTINCT
  E.BALCO,
  E.BALCO_TCE,
  E.DESCRICAO,
  E.SALDO_INICIAL AS SALDO
FROM
  EXTRA E
  LEFT JOIN DESDIS D ON D.FICHA_EXTRA = E.EXTRA AND D.EMPRESA = E.EMPRESA
  LEFT JOIN RECDIS R ON R.FICHA_EXTRA = E.EXTRA AND R.EMPRESA = E.EMPRESA
WHERE
  R.EXTRA = 'S'
  AND D.EXTRA = 'S')"_s,
        .fields = {fld::record(u"107"_s), fld::municipio(), fld::exercicio00(),
                   fld::fn({FieldShape::Number},
                           [](const Row& r, const RunContext&) {
                               // The BALCO_TCE code goes through ConverteConta with "CE", and then
                               // everything except digits is dropped.
                               return SoDigitos(ConverteConta(str(r, u"BALCO_TCE"_s), u"CE"_s));
                           }),
                   fld::fn(
                       {FieldShape::YearMonth},
                       [](const Row&, const RunContext& c) { return c.Exercicio + c.DataInicial.mid(4, 2); }),
                   fld::text(u"DESCRICAO"_s, 80), fld::money(u"SALDO"_s)},
        .after = {{.column = 8,
                   .when = chk::empty(u"BALCO_TCE"_s),
                   .id =
                       [](const Row& r, const RunContext&) {
                           // The id carries the host account and its description, so the user can
                           // find which account lacks a court code.
                           return u"BALCO: "_s + str(r, u"BALCO"_s) + u'-' + str(r, u"DESCRICAO"_s);
                       },
                   .erro = u"A CONTA NÃO FOI PARAMETRIZADA."_s,
                   .valorCampo = kCampoVazio,
                   .solucao = u"PARAMETRIZE PELO MENU RELACIONAMENTOS > EXTRA ORÇAMENTARIA"_s}},
    };
}

// ---- managing units (108)

bool camara(const RunContext& c) {
    // Responsavel "CA" marks a Câmara run. It decides both the UG value written and whether the
    // code is checked.
    return c.Responsavel == "CA"_L1;
}

RecordLayout record108() {
    // The query leaves out units without a code; a code that is not a number
    // is reported (the Câmara writes 99 and does not read it).
    Check ug = ugCheck(false);
    // The replaced condition skips the check entirely for the Câmara. For everyone else it keeps
    // the numeric test with cancels false.
    ug.when = [](const Row& r, const RunContext& c) { return !camara(c) && !numeroTce(str(r, u"UG"_s)); };
    // Both date fields write DataInicioExercicio instead of a column. DT_LEI holds only the law's
    // year, from EXTRACT.
    return {
        .code = u"108"_s,
        .sql = uR"(
SELECT DISTINCT
  T.ORGAO,
  T.UNIDADE,
  T.CODTCE AS "UG",
  T.NOME,
  T.LEI_NUMERO,
  EXTRACT(YEAR FROM T.DT_LEI) AS "DT_LEI"
FROM
  TABUNIDADE T
  INNER JOIN DESDIS D ON D.PODER = T.PODER AND D.ORGAO = T.ORGAO AND D.UNIDADE = T.UNIDADE
  INNER JOIN TABPODER P ON P.PODER = D.PODER
  INNER JOIN TABORGAO B ON B.PODER = D.PODER AND B.ORGAO = D.ORGAO
WHERE
  (D.EXTRA = 'N')
  AND (D.EMPRESA IN (:ListaEntidades))
  AND (T.CODTCE IS NOT NULL AND T.CODTCE <> '')
ORDER BY 3)"_s,
        .fields = {fld::record(u"108"_s), fld::municipio(), fld::exercicio00(),
                   fld::fn(
                       {FieldShape::Number},
                       [](const Row& r, const RunContext& c) { return camara(c) ? u"99"_s : ugNumero(r); }),
                   fld::code(u"ORGAO"_s, 2), fld::code(u"UNIDADE"_s, 2),
                   fld::fn({FieldShape::Date},
                           [](const Row&, const RunContext& c) { return c.DataInicioExercicio; }),
                   fld::anoMesInicial(), fld::text(u"NOME"_s, 80),
                   fld::fn({FieldShape::Date},
                           [](const Row&, const RunContext& c) { return c.DataInicioExercicio; }),
                   fld::fn({FieldShape::Text, 10},
                           [](const Row& r, const RunContext&) {
                               // LEI_NUMERO passes through CompletaZeros with width 3 and the law
                               // year with width 4. They are joined by "/" and formatted to 10
                               // characters.
                               return FormataCampo(CompletaZeros(str(r, u"LEI_NUMERO"_s), 3) + u'/' +
                                                       CompletaZeros(str(r, u"DT_LEI"_s), 4),
                                                   10);
                           })},
        .after = {ug, chk::minLength(9, u"NOME DA UNIDADE GESTORA"_s, chk::col(u"NOME"_s))},
    };
}

} // namespace

// The function-local static is built on the first call and reused afterwards, so the returned
// reference stays valid. Layouts come in code order 101, 103, 104, 106, 107, 108, 109.
const std::vector<RecordLayout>& basLayouts() {
    static const std::vector<RecordLayout> layouts = {record101(), record103(), record104(), record106(),
                                                      record107(), record108(), record109()};
    return layouts;
}

} // namespace velm::records
