// Expenditure document records (.DCD): commitment notes (601), invoices and
// their items (602, 603), payment notes and their cheques (604, 605),
// commitment cancellations (606), financial reversals and transfers (607),
// deductions of payments (609), reversals of liquidations and payments (610,
// 611), liquidations (612), payroll payment notes (613), extra-budget
// expenses and their reversals (614, 615).
//
// Statements order their rows by the court's keys and then by the host's own
// keys, so that rows the court's order leaves tied always come out in the
// same order (and with the same sequence numbers).
#include "records/records.h"

#include "records/agregados.h"
#include "records/gestor.h"
#include "records/totaisfolha.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

const QString kCampoVazio = u"CAMPO VAZIO"_s;

// ---------------------------------------------------------------- shared fields

// ANO then MES zero-filled to 2: the yyyymm of the row's document.
QString anoMesLinha(const Row& r) {
    return str(r, u"ANO"_s) + ZeroEsquerda(2, str(r, u"MES"_s));
}

Field mesDocumento() {
    return fld::fn({FieldShape::YearMonth}, [](const Row& r, const RunContext&) { return anoMesLinha(r); });
}

// Organ and budget unit of the row, zero-filled to 2.
std::vector<Field> inicio(const QString& code) {
    return {fld::record(code), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
            fld::code(u"UNIDADE"_s, 2)};
}

// The manager loaded for the row by CarregaGestor.
Field gestorNome() {
    return fld::fn({FieldShape::Text, 40},
                   [](const Row&, const RunContext& c) { return FormataCampo(c.GestorNome, 40); });
}
Field gestorCpf() {
    return fld::fn({FieldShape::Text, 11},
                   [](const Row&, const RunContext& c) { return FormataCampo(SoDigitos(c.GestorCPF), 11); });
}

void gestorDaLinha(SimRun& run, const Row& r) {
    CarregaGestor(run, str(r, u"CODLO"_s));
}

// A cheque number that counts as a cheque: not empty, digits only, and not
// zero. Checked on the digits themselves, so a number of any length counts.
bool chequeValido(const QString& cheque) {
    const QString t = trimBlank(cheque);
    if (t.isEmpty() || SoDigitos(t) != t) return false;
    for (QChar c : t)
        if (c != u'0') return true;
    return false;
}

// "EMPENHO: <number> - ENTIDADE: <entity>", as stored.
RowText empenhoEntidade() {
    return [](const Row& r, const RunContext&) {
        return u"EMPENHO: "_s + str(r, u"NEMPG"_s) + u" - ENTIDADE: "_s + str(r, u"EMPRESA"_s);
    };
}

// ---------------------------------------------------------------- 601 NE.DCD

// The commitments of the month with their allocation, supplier, contract,
// procurement and works. A commitment's category may match several payroll
// patterns of TCMCE_FOLHA (3.1.90.11.__ and 3.1.90.__.__, or one pattern as
// payroll and as allowance): the most specific pattern decides, the one with
// the fewest "_" (then the pattern and its kind, for a fixed choice), so each
// commitment gives one line. The authorising CPFs an entity lacks are the
// first authorising officer registered (lowest CODIGO).
const QString kSql601 = uR"(
SELECT
  B.ORGAO,
  B.UNIDADE,
  B.FUNCAO,
  B.SUBFUNCAO,
  B.PROGRAMA,
  SUBSTRING(B.PROJATIV FROM 1 FOR 1) AS PROJTIP,
  SUBSTRING(B.PROJATIV FROM 2 FOR 3) AS PROJATIV,
  B.ACAO,
  A.CATEC,
  CASE
    WHEN FGT.FONTIPO = '1' THEN '1'
    ELSE '2'
  END as GrupoFonte,
  FG.FONGRUPOTCE as EspecFonte,
  (SELECT FIRST 1 F.TIPO
   FROM TCMCE_FOLHA F
   WHERE A.CATEC LIKE F.CATEC
   ORDER BY CHAR_LENGTH(F.CATEC) - CHAR_LENGTH(REPLACE(F.CATEC, '_', '')), F.CATEC, F.TIPO) AS "TIPO_EMP",
  A.DATAE,
  A.NEMPG,
  EXTRACT(YEAR FROM A.DATAE) AS "ANO",
  EXTRACT(MONTH FROM A.DATAE) AS "MES",
  A.TPEM,
  A.PRODU,
  (COALESCE( A.SATUA,0) + COALESCE(A.VADEM,0)) AS "ANTERIOR",
  A.VADEM,
  A.SATUA,
  COALESCE(Z.CPF_AUTORID, (SELECT FIRST 1 G.CPF FROM TCMCE_GEST G WHERE G.TIPO = '1' ORDER BY G.CODIGO))
    AS "CPF_AUTORID",
  A.CONTRATO,
  T.DTASSI,
  A.NUMLIC,
  L.DATAE AS "DTLICITACAO",
  A.LICIT,
  C.TIPO_EMPRESA,
  C.INSMF,
  C.NOME,
  C.ENDER,
  C.TELEF,
  C.CEP,
  C.CEPCI,
  C.UF,
  C.CODIF,
  A.CODOBRA,
  O.DATAINI,
  COALESCE(Z.CPF_ORDENA, (SELECT FIRST 1 G.CPF FROM TCMCE_GEST G WHERE G.TIPO = '1' ORDER BY G.CODIGO))
    AS "CPF_ORDENA",
  Z.EMPRESA
FROM
  DESPES A
  INNER JOIN DESDIS B        ON B.FICHA      = A.FICHA
  INNER JOIN TABEMPRESA Z    ON Z.EMPRESA    = B.EMPRESA
  INNER JOIN DESFOR C        ON C.CODIF      = A.CODIF
  LEFT  JOIN CONTRATOS T     ON T.CODIGO     = A.CONTRATO
  LEFT  JOIN CADLIC L        ON L.NUMLIC     = A.NUMLIC
  LEFT  JOIN CADOBRA O       ON O.SEQUENCIAL = A.CODOBRA
  LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO  = B.FONGRUPO
  LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO  = FG.FONTIPO
  LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO = B.FONCODIGO
WHERE
  (Z.EMPRESA IN (:ListaEntidades))
  AND (A.VADEM > 0)
  AND (B.EXTRA = 'N')
  AND (A.DATAE >= :DataInicial AND A.DATAE <= :DataFinal)
ORDER BY 1, 2, 11, A.PKEMP)"_s;

// OR ordinary, GL global, ES estimate; another kind is written as its own
// first letter.
QString tipoEmpenho(const QString& tpem) {
    const QString t = trimBlank(tpem);
    if (t == "OR"_L1) return u"O"_s;
    if (t == "GL"_L1) return u"G"_s;
    if (t == "ES"_L1) return u"E"_s;
    return t.left(1);
}

// D Dispensa, I Inexigível, N anything else.
QString modalidadeLicitacao(const QString& licit) {
    const QString first = licit.left(1);
    return first == "D"_L1 || first == "I"_L1 ? first : u"N"_s;
}

// Supplier kind and document. The court's company type when the supplier
// has one, else 2 for an 11-digit document (a person) and 1 otherwise;
// payroll and allowance commitments carry the placeholders 6 / 666... and
// 7 / 777....
struct Credor {
    QString tipo, documento;
};
Credor credor601(const Row& r) {
    Credor c{SoDigitos(str(r, u"TIPO_EMPRESA"_s)), SoDigitos(str(r, u"INSMF"_s))};
    if (c.tipo.isEmpty()) c.tipo = c.documento.size() == 11 ? u"2"_s : u"1"_s;
    const QString folha = trimBlank(str(r, u"TIPO_EMP"_s));
    if (folha == "F"_L1) c = {u"6"_s, u"66666666666"_s};
    if (folha == "D"_L1) c = {u"7"_s, u"77777777777"_s};
    return c;
}

RowText entid601() {
    return [](const Row& r, const RunContext&) {
        return u"EMPENHO: "_s + str(r, u"NEMPG"_s) + u" - ENTID.: "_s + str(r, u"EMPRESA"_s);
    };
}

Check fornecedor601(int column, RowPred when, const QString& what) {
    return {.column = column,
            .when = std::move(when),
            .id = entid601(),
            .erro = [what](const Row& r,
                           const RunContext&) { return what + u" NOME FORN.:"_s + str(r, u"NOME"_s); },
            .valorCampo = kCampoVazio,
            .solucao =
                u"INFORME NO MODULO \"CONTAS\" CADASTRO DE FORNECEDOR. CASO SEJA UM PAGAMENTO DE FOLHA OU "
                u"DIÁRIA, INFORMAR O CÓDIGO DA CATEG. ECONÔMICA EM - RELACIONAMENTOS > FOLHA DE PAGAMENTO"_s};
}

RecordLayout record601() {
    auto withId = [](const QString& prefix) -> RowText {
        return [prefix](const Row& r, const RunContext& c) { return prefix + entid601()(r, c); };
    };
    return {
        .code = u"601"_s,
        .sql = kSql601,
        .fields =
            inicio(u"601"_s) +
            std::vector<Field>{
                fld::date(u"DATAE"_s),
                fld::digitsCode(u"NEMPG"_s, 8),
                mesDocumento(),
                fld::code(u"FUNCAO"_s, 2),
                fld::code(u"SUBFUNCAO"_s, 3),
                fld::code(u"PROGRAMA"_s, 4),
                fld::text(u"PROJTIP"_s, 1),
                fld::code(u"PROJATIV"_s, 3),
                fld::code(u"ACAO"_s, 4),
                fld::digits(u"CATEC"_s, 8),
                fld::code(u"GRUPOFONTE"_s, 1),
                fld::code(u"ESPECFONTE"_s, 2),
                fld::fixed(u"\"\""_s),
                fld::fn({FieldShape::Text, 1},
                        [](const Row& r, const RunContext&) {
                            return FormataCampo(tipoEmpenho(str(r, u"TPEM"_s)), 1);
                        }),
                fld::text(u"PRODU"_s, 510),
                fld::money(u"ANTERIOR"_s),
                fld::money(u"VADEM"_s),
                fld::money(u"SATUA"_s),
                fld::digitsCode(u"CPF_AUTORID"_s, 11),
                fld::digits(u"CONTRATO"_s, 10),
                fld::date(u"DTASSI"_s),
                fld::text(u"NUMLIC"_s, 15),
                fld::date(u"DTLICITACAO"_s),
                fld::fn({FieldShape::Text, 1},
                        [](const Row& r, const RunContext&) {
                            return FormataCampo(modalidadeLicitacao(str(r, u"LICIT"_s)), 1);
                        }),
                fld::fn({FieldShape::Text, 1},
                        [](const Row& r, const RunContext&) { return FormataCampo(credor601(r).tipo, 1); }),
                fld::fn(
                    {FieldShape::Text, 25},
                    [](const Row& r, const RunContext&) { return FormataCampo(credor601(r).documento, 25); }),
                fld::text(u"NOME"_s, 60),
                fld::text(u"ENDER"_s, 255),
                fld::text(u"TELEF"_s, 11),
                fld::text(u"CEP"_s, 8),
                fld::text(u"CEPCI"_s, 30),
                fld::text(u"UF"_s, 2),
                fld::date(u"DATAINI"_s),
                fld::fixed(FormataCampo(u"O"_s, 1)),
                fld::code(u"CODOBRA"_s, 4),
                fld::digitsCode(u"CPF_ORDENA"_s, 11)},
        .after =
            {
                fornecedor601(
                    28, [](const Row& r, const RunContext&) { return Vazio(credor601(r).documento); },
                    u"CNPJ/CPF DO FORNECEDOR NÃO INFORMADO."_s),
                fornecedor601(30, chk::empty(u"ENDER"_s), u"ENDEREÇO DO FORNECEDOR NÃO INFORMADO."_s),
                // Checks the city (CEPCI), though the message names the postal code.
                fornecedor601(33, chk::empty(u"CEPCI"_s), u"CEP DO FORNECEDOR NÃO INFORMADO."_s),
                fornecedor601(34, chk::empty(u"UF"_s), u"UF DO FORNECEDOR NÃO INFORMADO."_s),
                {.column = 17,
                 .when = chk::empty(u"PRODU"_s),
                 .id = entid601(),
                 .erro = u"HISTÓRICO DO EMPENHO NÃO INFORMADO."_s,
                 .valorCampo = kCampoVazio,
                 .solucao = u"INFORME NO MODULO \"CONTAS\" > DESPESAS > EMPENHO."_s},
                chk::minLength(
                    17, withId(u"HISTORICO DA NOTA DE EMPENHO - "_s), chk::col(u"PRODU"_s),
                    u"INFORME UM HISTORICO DESTE EMPENHO NO MODULO \"CONTAS\" > DESPESAS > EMPENHO."_s),
                chk::minLength(29, withId(u"NOME OU RAZÃO SOCIAL DO CREDOR - "_s), chk::col(u"NOME"_s)),
                chk::minLength(30, withId(u"ENDEREÇO COMPLETO DO CREDOR - "_s), chk::col(u"ENDER"_s)),
            },
        .afterRow = [](SimRun& run, const Row& r) { run.ctx().Valor1 += dec(r, u"VADEM"_s); },
        .oficio = [](SimRun& run) { run.escreveOficio(1, run.ctx().Valor1, QString()); },
    };
}

// ---------------------------------------------------------------- 602 NF.DCD

// The invoices entered in the month. The payment apportionment is not
// joined: nothing of it is read, and an invoice paid from two accounts
// would come out twice.
const QString kSql602 = uR"(
SELECT
  D.ORGAO,
  D.UNIDADE,
  Z.EMPRESA,
  C.DATAE AS DATA,
  C.NEMPG,
  A.DTLAN AS DTPAG,
  A.NOTA,
  Substring(A.CONTROLE from 1 for 1) as CONTROLE,
  CASE
    WHEN A.MODELO_NF = 'NF-e (ICMS)' THEN '1'
    ELSE '2'
  END AS TipoNF,
  'S' AS TIPO,
  EXTRACT(YEAR FROM A.DTLAN) AS ANO,
  EXTRACT(MONTH FROM A.DTLAN) AS MES,
  A.SERIE_SELO,
  A.NUMERO_SELO,
  B.INSMF,
  B.INEST,
  B.UF,
  A.CHAVE_NOTA,
  A.NFE_AUTORIZACAO,
  A.DTLAN AS EMISSAO,
  Coalesce(A.VALOR, 0) AS VALOR,
  Coalesce(A.VLR_BRUTO, 0) AS VLR_BRUTO,
  Coalesce(A.VLR_DESCONTO, 0) AS VLR_DESCONTO,
  Coalesce(A.ISS_DESTACADO, 0) AS ISS_DESTACADO
FROM
  NOTA A
  INNER JOIN DESPES C     ON C.PKEMP = A.PKEMP
  INNER JOIN DESFOR B     ON B.CODIF = C.CODIF
  INNER JOIN DESDIS D     ON D.FICHA = C.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = D.EMPRESA
WHERE
  (A.DTLAN >= :DataInicial AND A.DTLAN <= :DataFinal)
  AND (D.EXTRA = 'N')
  AND (A.VALOR > 0)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND A.NOTA <> '000000000000'
ORDER BY 1, 2, 5, 7, A.PKEMP, A.NUMSUB)"_s;

// The document kinds the court knows.
bool controleValido(const QString& controle) {
    static const QStringList kinds = {u"S"_s, u"M"_s, u"A"_s, u"P"_s, u"X"_s, u"V"_s};
    return kinds.contains(controle);
}

QString tipoDocumento602(const Row& r) {
    const QString controle = str(r, u"CONTROLE"_s);
    return Vazio(controle) ? u"V"_s : controle;
}

bool eletronica(const Row& r) {
    return str(r, u"TIPONF"_s) == "1"_L1;
}

// The digits without leading zeros ("0" when there are none), of any length.
QString semZerosEsquerda(const QString& text) {
    QString d = SoDigitos(text);
    qsizetype i = 0;
    while (i < d.size() - 1 && d[i] == u'0')
        ++i;
    d = d.mid(i);
    return d.isEmpty() ? u"0"_s : d;
}

QString chave602(const Row& r) {
    return eletronica(r) ? SoDigitos(str(r, u"CHAVE_NOTA"_s)) : u"0"_s;
}

RecordLayout record602() {
    auto bare = [](const QString& text) { return fld::fixed(text); };
    return {
        .code = u"602"_s,
        .sql = kSql602,
        .fields =
            inicio(u"602"_s) +
            std::vector<Field>{
                fld::date(u"EMISSAO"_s),
                fld::digitsCode(u"NEMPG"_s, 8),
                fld::date(u"DTPAG"_s),
                fld::fn({FieldShape::Text, 1},
                        [](const Row& r, const RunContext&) { return FormataCampo(tipoDocumento602(r), 1); }),
                fld::fn({FieldShape::Number},
                        [](const Row& r, const RunContext&) { return SoDigitos(str(r, u"NOTA"_s)); }),
                mesDocumento(),
                bare(u"\"\""_s),
                bare(u"\"\""_s),
                bare(u"\"\""_s),
                fld::digits(u"NOTA"_s, 15),
                fld::date(u"DTPAG"_s),
                fld::fn({FieldShape::Number},
                        [](const Row& r, const RunContext&) { return SoDigitos(str(r, u"INEST"_s)); }),
                fld::text(u"UF"_s, 2),
                fld::date(u"EMISSAO"_s),
                fld::money(u"VALOR"_s),
                fld::money(u"VLR_DESCONTO"_s),
                fld::money(u"VLR_BRUTO"_s),
                fld::money(u"ISS_DESTACADO"_s),
                fld::money(u"VLR_BRUTO"_s),
                fld::fn({FieldShape::Number, 1},
                        [](const Row& r, const RunContext&) { return eletronica(r) ? u"1"_s : u"2"_s; }),
                fld::fn({FieldShape::Number},
                        [](const Row& r, const RunContext&) {
                            return eletronica(r) ? semZerosEsquerda(str(r, u"NFE_AUTORIZACAO"_s)) : u"0"_s;
                        }),
                fld::fn({FieldShape::Number}, [](const Row& r, const RunContext&) { return chave602(r); }),
                bare(u"\"\""_s),
                fld::digits(u"INSMF"_s, 14)},
        // Reported before the line: the log shows the previous line.
        .before =
            {{.column = 9,
              .when =
                  [](const Row& r, const RunContext&) {
                      const QString controle = str(r, u"CONTROLE"_s);
                      return !Vazio(controle) && !controleValido(controle);
                  },
              .id = empenhoEntidade(),
              .erro = u"O TIPO DA NF ESTA INCORRETA."_s,
              .valorCampo = chk::col(u"CONTROLE"_s),
              .solucao =
                  u"INFORME NO MODULO \"CONTAS\" > LIQUIDAÇÃO O TIPO CERTO PARA A NF DESTE EMPENHO."_s}},
        .after =
            {{.column = 27,
              .when = [](const Row& r,
                         const RunContext&) { return eletronica(r) && chave602(r).size() < 44; },
              .id = empenhoEntidade(),
              .erro =
                  u"O NUMERO DA CHAVE DE ACESSO DA NFE ESTA INCORRETA. ESTE CAMPO DEVE CONTER 44 DIGITOS."_s,
              .valorCampo = [](const Row& r, const RunContext&) { return chave602(r); },
              .solucao = u"INFORME NO MODULO \"CONTAS\" A CHAVE DE ACESSO CERTA PARA A NF DESTE EMPENHO."_s}},
        .afterRow = [](SimRun& run, const Row& r) { run.ctx().Valor1 += dec(r, u"VALOR"_s); },
        .oficio = [](SimRun& run) { run.escreveOficio(1, run.ctx().Valor1, QString()); },
    };
}

// ---------------------------------------------------------------- 603 IF.DCD

// The items of the month's invoices. Items are joined by commitment, so every
// item of a commitment is listed under each of its invoices of the month; the
// payment apportionment is not joined (an invoice paid from two accounts
// would list its items twice).
const QString kSql603 = uR"(
SELECT
  D.ORGAO,
  D.UNIDADE,
  Z.EMPRESA,
  C.DATAE AS EMISSAO,
  C.NEMPG,
  A.DTLAN AS DTPAG,
  SUBSTRING(A.CONTROLE FROM 1 FOR 1) AS TIPO,
  A.NOTA,
  I.ITEM,
  I.DESCR,
  I.UND,
  I.QTD,
  I.CADPRO AS CodNCM,
  I.VLUNIT,
  I.VLTOTAL
FROM
  NOTA A
  INNER JOIN DESPES C       ON C.PKEMP   = A.PKEMP
  INNER JOIN VIEWLIQ_ITEM I ON I.PKEMP   = C.PKEMP
  INNER JOIN DESDIS D       ON D.FICHA   = C.FICHA
  INNER JOIN TABEMPRESA Z   ON Z.EMPRESA = D.EMPRESA
WHERE
  (A.DTLAN >= :DataInicial AND A.DTLAN <= :DataFinal)
  AND (D.EXTRA = 'N')
  AND (A.VALOR > 0)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (I.QTD > 0)
ORDER BY 1, 2, 5, 8, A.PKEMP, A.NUMSUB, I.NUMSUB, I.ITEM)"_s;

RecordLayout record603() {
    return {
        .code = u"603"_s,
        .sql = kSql603,
        .fields =
            inicio(u"603"_s) +
            std::vector<Field>{fld::date(u"EMISSAO"_s), fld::digitsCode(u"NEMPG"_s, 8), fld::date(u"DTPAG"_s),
                               fld::text(u"TIPO"_s, 1), fld::digits(u"NOTA"_s, 15), fld::code(u"ITEM"_s, 3),
                               fld::text(u"DESCR"_s, 510), fld::text(u"UND"_s, 10), fld::money(u"QTD"_s),
                               fld::money(u"VLUNIT"_s), fld::money(u"VLTOTAL"_s), fld::text(u"CODNCM"_s, 8)},
        .after = {chk::minLength(12, u"DESCRIÇÃO DO ITEM"_s, chk::col(u"DESCR"_s))},
    };
}

// ---------------------------------------------------------------- 604 NP.DCD

// The payments of the month with what is still to be paid. Rows of organ
// "99" are left out by the statement itself, so a month that has only those
// is a month without information. The month is compared on "DTPAG + 0":
// whichever table the engine starts from, it never builds a bitmap of the
// whole month's payments for every commitment it reaches them from (a cost
// that grows with the square of the data); the same in 609 and 611. The
// commitment is joined on "A.PKEMP + 0", so that the payments are not
// reached from the commitments of every allocation either: the engine reads
// the payments once, keeps the month's, and looks up the rest by key,
// whatever its index statistics say (the same in 611).
//
// What is still to be paid comes from the commitment situation at the end of
// the month (the host's SITUACAO procedure, which goes over every commitment
// of the year). 604 and 611 each joined it; it is read once per run instead
// (records/agregados.h) and each payment row is given what the join gave it:
// left out when the procedure has no row for the commitment, PAGAR the
// procedure's amount to pay times the payment rows (PAGAMENTOS).
const QString kSql604 = uR"(
SELECT
  C.ORGAO,
  C.UNIDADE,
  Z.EMPRESA,
  B.DATAE AS DTEMP,
  B.NEMPG,
  A.NUMSUB,
  A.PKEMP,
  EXTRACT(YEAR FROM A.DTPAG) AS ANO,
  EXTRACT(MONTH FROM A.DTPAG) AS MES,
  A.DTPAG,
  C.CODLO,
  SUM(A.VAPAG) AS "VAPAG",
  CAST(NULL AS NUMERIC(18,2)) AS "PAGAR",
  COUNT(*) AS "PAGAMENTOS"
FROM
  VIEWVAPAG A
  INNER JOIN DESPES B     ON B.PKEMP   = A.PKEMP + 0
  INNER JOIN DESFOR D     ON D.CODIF   = B.CODIF
  INNER JOIN DESDIS C     ON C.FICHA   = B.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = C.EMPRESA
WHERE
  (A.DTPAG + 0 >= :DataInicial AND A.DTPAG + 0 <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND ((C.EXTRA = 'N') OR (C.EXTRA='S' AND C.BALCO LIKE '3211%'))
  AND (B.VADEM > 0)
  AND (C.ORGAO IS NULL OR TRIM(C.ORGAO) <> '99')
GROUP BY 1,2,3,4,5,6,7,8,9,10,11
ORDER BY 1,2,5,6,7)"_s;

RecordLayout record604() {
    return {
        .code = u"604"_s,
        .sql = kSql604,
        .fields = inicio(u"604"_s) + std::vector<Field>{fld::date(u"DTEMP"_s), fld::digitsCode(u"NEMPG"_s, 8),
                                                        fld::code(u"NUMSUB"_s, 3), fld::digits(u"PKEMP"_s, 8),
                                                        mesDocumento(), fld::digits(u"PKEMP"_s, 8),
                                                        fld::date(u"DTPAG"_s), fld::money(u"VAPAG"_s),
                                                        fld::money(u"PAGAR"_s), gestorCpf(), gestorNome()},
        .adjustRow =
            [](SimRun& run, const Row& r) {
                return comSituacao(run, r, {u"VAPAG"_s}, u"PAGAMENTOS"_s, u"PAGAR"_s);
            },
        .beforeRow = gestorDaLinha,
    };
}

// ---------------------------------------------------------------- 605 CP.DCD

// The month's payment apportionment by bank account and cheque. Rows of
// organ "99" are left out by the statement, before the empty-table report.
const QString kSql605 = uR"(
SELECT
  C.ORGAO,
  C.UNIDADE,
  Z.EMPRESA,
  B.DATAE AS DTEMP,
  B.NEMPG,
  A.NUMSUB,
  A.PKEMP,
  EXTRACT(YEAR FROM A.DTLAN) AS ANO,
  EXTRACT(MONTH FROM A.DTLAN) AS MES,
  A.DTLAN,
  S.BANCO,
  S.AGENCIA,
  S.CONTAC,
  A.CHEQN,
  S.BALCO,
  SUM(A.VALOR) AS VALOR
FROM
  RATEIO_PAGAMENTO A
  INNER JOIN DESCON S     ON S.CONTA   = A.CONTA
  INNER JOIN DESPES B     ON B.PKEMP   = A.PKEMP
  INNER JOIN DESFOR D     ON D.CODIF   = B.CODIF
  INNER JOIN DESDIS C     ON C.FICHA   = B.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = C.EMPRESA
WHERE
  (A.DTLAN >= :DataInicial AND A.DTLAN <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND ((C.EXTRA = 'N') OR (C.EXTRA='S' AND C.BALCO LIKE '3211%'))
  AND (B.VADEM > 0)
  AND (S.BANCO <> '000')
  AND (C.ORGAO IS NULL OR TRIM(C.ORGAO) <> '99')
GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
ORDER BY 1,2,5,6,7,10,11,12,13,14,15)"_s;

const QString kMenuConta = u"INFORME NO MENU RELACIONAMENTOS > CONTA BANCARIA"_s;

Check conta605(int column, RowPred when, const QString& erro, RowText valor, const QString& oque) {
    return {.column = column,
            .when = std::move(when),
            .id = empenhoEntidade(),
            .erro = erro,
            .valorCampo = std::move(valor),
            .solucao = u"INFORME "_s + oque +
                       u" DESTE EMPENHO NO MODULO \"CONTAS\" > CONTA CORRENTE > 1-MANUTENÇÃO."_s};
}

RecordLayout record605() {
    return {
        .code = u"605"_s,
        .sql = kSql605,
        .fields =
            inicio(u"605"_s) +
            std::vector<Field>{
                fld::date(u"DTEMP"_s), fld::digitsCode(u"NEMPG"_s, 8), fld::code(u"NUMSUB"_s, 3),
                fld::digitsCode(u"PKEMP"_s, 8), fld::code(u"BANCO"_s, 4), fld::digitsCode(u"AGENCIA"_s, 6),
                fld::digitsCode(u"CONTAC"_s, 10),
                // The payment note's digits zero-filled to 10 and cut to their first 8.
                fld::fn({FieldShape::Text, 8},
                        [](const Row& r, const RunContext&) {
                            return FormataCampo(CompletaZeros(SoDigitos(str(r, u"PKEMP"_s)), 10).left(8), 8);
                        }),
                mesDocumento(), fld::date(u"DTLAN"_s), fld::money(u"VALOR"_s), fld::fixed(u"2"_s)},
        .after =
            {
                {.column = 5,
                 .when = chk::empty(u"ORGAO"_s),
                 .id = u"CÓDIGO DO ORGÃO"_s,
                 .erro = u"O CÓDIGO DO ORGÃO PRECISA SER PARAMETRIZADO"_s,
                 .valorCampo = kCampoVazio,
                 .solucao = kMenuConta + u' '},
                {.column = 6,
                 .when = chk::empty(u"UNIDADE"_s),
                 .id = u"CÓDIGO DA UNIDADE ORÇAMENTÁRIA"_s,
                 .erro = u"O CÓDIGO DA UNIDADE ORÇAMENTÁRIA PRECISA SER PARAMETRIZADO"_s,
                 .valorCampo = kCampoVazio,
                 .solucao = kMenuConta},
                conta605(
                    10,
                    [](const Row& r, const RunContext&) {
                        const QString banco = str(r, u"BANCO"_s);
                        return Vazio(banco) || banco == "000"_L1;
                    },
                    u"O NUMERO DO BANCO NÃO INFORMADO"_s, chk::col(u"BANCO"_s), u"O BANCO"_s),
                conta605(11, chk::empty(u"AGENCIA"_s), u"O NUMERO DA AGENCIA NÃO INFORMADO"_s, kCampoVazio,
                         u"A AGENCIA"_s),
                conta605(12, chk::empty(u"CONTAC"_s), u"O NUMERO DA CONTA CORRENTE NÃO INFORMADO"_s,
                         kCampoVazio, u"O NUMERO DA CONTA"_s),
            },
        // An empty table is an error: the empty file stays, without a
        // cover-letter row.
        .noRows =
            [](SimRun& run) {
                run.escreveErro(
                    6, u"TABELA 605 - CHEQUES DAS NOTAS DE PAGAMENTOS"_s,
                    u"ESTA TABELA PRECISA SER PREENCHIDA"_s, u"TABELA VAZIA"_s,
                    u"FAÇA O RATEIO NO MENU DO SISTEMA CONTAS > CONTA CORRENTE > 6-ORDEM DE PAGAMENTO > "
                    u"8-EFETUAR RATEIO DOS CHEQUES"_s);
            },
    };
}

// ---------------------------------------------------------------- 606 AE.DCD

const QString kSql606 = uR"(
SELECT
  B.ORGAO,
  B.UNIDADE,
  Z.EMPRESA,
  A.NEMPG,
  A.PKEMP,
  A.DATAE,
  A.PKEMPA,
  A.TPEM,
  A.PRODU,
  E.DATAE AS DTEMP,
  E.NEMPG AS "E_NEMPG",
  E.VADEM AS "E_VALOR",
  EXTRACT(YEAR FROM A.DATAE) AS "ANO",
  EXTRACT(MONTH FROM A.DATAE) AS "MES",
  (COALESCE( A.SATUA,0) + COALESCE(A.VADEM,0)) AS "ANTERIOR",
  A.VADEM,
  A.SATUA
FROM
  DESPES A
  INNER JOIN DESDIS B     ON B.FICHA   = A.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = B.EMPRESA
  INNER JOIN DESPES E     ON E.PKEMP   = A.PKEMPA
WHERE
  (A.VADEM < 0)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (B.EXTRA = 'N')
  AND (A.DATAE >= :DataInicial AND A.DATAE <= :DataFinal)
ORDER BY 1, 2, 4, 5)"_s;

RecordLayout record606() {
    return {
        .code = u"606"_s,
        .sql = kSql606,
        .fields = inicio(u"606"_s) +
                  std::vector<Field>{fld::date(u"DTEMP"_s), fld::digitsCode(u"E_NEMPG"_s, 8),
                                     fld::digitsCode(u"NEMPG"_s, 8), mesDocumento(), fld::date(u"DATAE"_s),
                                     // T: the whole commitment is cancelled; P: part of it.
                                     fld::fn({FieldShape::Text, 1},
                                             [](const Row& r, const RunContext&) {
                                                 const bool total =
                                                     (dec(r, u"VADEM"_s) + dec(r, u"E_VALOR"_s)).isZero();
                                                 return FormataCampo(total ? u"T"_s : u"P"_s, 1);
                                             }),
                                     fld::text(u"PRODU"_s, 255), fld::money(u"ANTERIOR"_s),
                                     fld::money(u"VADEM"_s), fld::money(u"SATUA"_s)},
        .after = {chk::minLength(12, u"HISTORICO DA ANULAÇÃO DA NOTA DE EMPENHO"_s, chk::col(u"PRODU"_s))},
    };
}

// ---------------------------------------------------------------- 607 EF.DCD

// Transfers between bank accounts and between entities, by day; transfers
// out of cash (bank "000") are left out. ORIGEM tells the two kinds apart so
// that the transfers of one day always come in the same order (accounts
// first, then entities, each by its number).
const QString kSql607 = uR"(
SELECT
  T.NTRANSF AS "LANC",
  CAST(T.DTLAN AS DATE) AS "DATA" ,
  CAST('T' AS VARCHAR(1)) AS "TIPO",
  CAST(CO.BANCO AS VARCHAR(4)) AS "BANCO_ORIG",
  CAST(CO.AGENCIA AS VARCHAR(20)) AS "AGENCIA_ORIG",
  CAST(CO.CONTAC AS VARCHAR(20)) AS "CONTA_ORIG",
  CAST(T.CHEQN AS VARCHAR(30)) AS "CHEQUE",
  CAST(CD.BANCO AS VARCHAR(4)) AS "BANCO_DEST",
  CAST(CD.AGENCIA AS VARCHAR(20)) AS "AGENCIA_DEST",
  CAST(CD.CONTAC AS VARCHAR(20)) AS "CONTA_DEST",
  CAST(T.VALOR AS DOUBLE PRECISION) AS VALOR,
  CAST(T.NOME AS VARCHAR(255)) AS "HISTO",
  CAST(1 AS SMALLINT) AS "ORIGEM"
FROM
  TRANSFERENCIA T
  INNER JOIN DESCON CO    ON CO.CONTA  = T.CONTAORIGEM
  INNER JOIN DESCON CD    ON CD.CONTA  = T.CONTADESTINO
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = CO.EMPRESA
WHERE
  (T.DTLAN >= :DataInicial AND T.DTLAN <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (CO.BANCO <> '000')
UNION ALL
SELECT
  T.TRANSFENTIDADE,
  CAST(T.DTLAN AS DATE),
  CAST('T' AS VARCHAR(1)),
  CAST(CO.BANCO AS VARCHAR(4)),
  CAST(CO.AGENCIA AS VARCHAR(20)),
  CAST(CO.CONTAC AS VARCHAR(20)),
  CAST(T.CHEQUE AS VARCHAR(30)),
  CAST(CD.BANCO AS VARCHAR(4)),
  CAST(CD.AGENCIA AS VARCHAR(20)),
  CAST(CD.CONTAC AS VARCHAR(20)),
  CAST(T.VALOR AS DOUBLE PRECISION),
  CAST(T.HISTO AS VARCHAR(255)),
  CAST(2 AS SMALLINT)
FROM
  TRANSFENTIDADE T
  INNER JOIN DESCON CO    ON CO.CONTA  = T.CONTAORIGEM
  INNER JOIN DESCON CD    ON CD.CONTA  = T.CONTADESTINO
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = CO.EMPRESA
WHERE
  (T.DTLAN >= :DataInicial AND T.DTLAN <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (CO.BANCO <> '000')
ORDER BY 2, 13, 1)"_s;

// Day of the previous line of 607, for the sequence within the day.
const QString kDiaAnterior607 = u"dcd/607/dia anterior"_s;

// A cheque: its number and check digit, zero-filled to 20, kind 1.
// Otherwise the transfer's number, zero-filled to 20, kind 2.
bool comCheque607(const Row& r) {
    return chequeValido(str(r, u"CHEQUE"_s));
}
QString documento607(const Row& r) {
    if (comCheque607(r)) {
        const QString cheque = trimBlank(str(r, u"CHEQUE"_s));
        return ZeroEsquerda(20, cheque + DigitoVerificador(cheque));
    }
    return ZeroEsquerda(20, str(r, u"LANC"_s));
}

RecordLayout record607() {
    return {
        .code = u"607"_s,
        .sql = kSql607,
        .fields = {fld::record(u"607"_s), fld::municipio(), fld::date(u"DATA"_s),
                   fld::fn({FieldShape::Number},
                           [](const Row&, const RunContext& c) { return QString::number(c.Sequencial); }),
                   fld::text(u"TIPO"_s, 1), fld::code(u"BANCO_ORIG"_s, 4),
                   fld::digitsCode(u"AGENCIA_ORIG"_s, 6), fld::digitsCode(u"CONTA_ORIG"_s, 10),
                   fld::fn({FieldShape::Text, 20},
                           [](const Row& r, const RunContext&) { return FormataCampo(documento607(r), 20); }),
                   fld::code(u"BANCO_DEST"_s, 4), fld::digitsCode(u"AGENCIA_DEST"_s, 6),
                   fld::digitsCode(u"CONTA_DEST"_s, 10), fld::money(u"VALOR"_s), fld::text(u"HISTO"_s, 255),
                   fld::fn({FieldShape::Number, 1},
                           [](const Row& r, const RunContext&) { return comCheque607(r) ? u"1"_s : u"2"_s; }),
                   fld::anoMes()},
        .after = {chk::minLength(14, u"DESCRIÇÃO DO MOTIVO P/ O ESTORNO OU TRANSFERENCIA FINANCEIRA"_s,
                                 chk::col(u"HISTO"_s))},
        .beforeQuery = [](SimRun& run) { run.cache().remove(kDiaAnterior607); },
        // The transfers of each day are numbered 1, 2, 3 ...
        .beforeRow =
            [](SimRun& run, const Row& r) {
                const QString dia = DataAAAAMMDD(r[u"DATA"_s].toDate());
                const auto it = run.cache().constFind(kDiaAnterior607);
                RunContext& c = run.ctx();
                c.Sequencial = it != run.cache().constEnd() && it->toString() == dia ? c.Sequencial + 1 : 1;
            },
        .afterRow =
            [](SimRun& run, const Row& r) {
                run.cache().insert(kDiaAnterior607, DataAAAAMMDD(r[u"DATA"_s].toDate()));
            },
    };
}

// ---------------------------------------------------------------- 609 DP.DCD

// Deductions credited to extra-budget revenue accounts, with the payments
// of the commitment in the month: a deduction gives a line for every payment
// of its commitment in the month. Organ and unit are those of the unit whose
// court managing-unit code is the entity's number; a unit whose code is not a
// number matches no entity and is reported. The account is joined on
// "E.FICHA + 0" so that the deductions are reached from the month's payments
// (see 604), not the payments from every deduction of the year's
// extra-budget accounts.
const QString kSql609 = uR"(
SELECT
  UNIDADE_DA_ENTIDADE(R.EMPRESA, ORGAO) AS ORGAO,
  UNIDADE_DA_ENTIDADE(R.EMPRESA, UNIDADE) AS UNIDADE,
  Z.EMPRESA,
  B.DTPAG AS DTEMP,
  B.NEMPG,
  A.NUMSUB,
  A.PKEMP,
  R.BALCO_TCE AS COD_TCE,
  EXTRACT(YEAR FROM A.DTPAG) AS ANO,
  EXTRACT(MONTH FROM A.DTPAG) AS MES,
  E.VALOR,
  R.EXTRA
FROM
  DESCSUB E
  INNER JOIN VIEWVAPAG A  ON A.PKEMP   =  E.PKEMP
  INNER JOIN DESPES B     ON B.PKEMP   =  A.PKEMP
  INNER JOIN RECDIS R     ON R.FICHA   =  E.FICHA + 0
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA =  R.EMPRESA
  JUNTA_UNIDADES(R.EMPRESA)
WHERE
  (A.DTPAG + 0 >= :DataInicial AND A.DTPAG + 0 <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (R.EXTRA = 'S')
ORDER BY 1, 2, 5, 6, A.PKEMP, E.NUMSUB, E.FICHA, UNIDADE_DA_ENTIDADE(R.EMPRESA, PODER))"_s;

RecordLayout record609() {
    return {
        .code = u"609"_s,
        .sql = kSql609,
        .fields = inicio(u"609"_s) +
                  std::vector<Field>{
                      fld::date(u"DTEMP"_s), fld::digitsCode(u"NEMPG"_s, 8), fld::code(u"NUMSUB"_s, 3),
                      fld::digits(u"PKEMP"_s, 8),
                      fld::fn({FieldShape::Number},
                              [](const Row& r, const RunContext&) {
                                  return SoDigitos(ConverteConta(str(r, u"COD_TCE"_s), u"CE"_s, QString()));
                              }),
                      mesDocumento(), fld::money(u"VALOR"_s),
                      // E extra-budget, O budget revenue (always E: only extra-budget accounts are read).
                      fld::fn({FieldShape::Text, 1},
                              [](const Row& r, const RunContext&) {
                                  return FormataCampo(str(r, u"EXTRA"_s) == "S"_L1 ? u"E"_s : u"O"_s, 1);
                              })},
        .unitCodes = UnitCodeReport{4},
    };
}

// ---------------------------------------------------------------- 610 EL.DCD

// Liquidation reversals of the month with the date of the liquidation each
// one reverses (NUMSUBA is the reversed liquidation's NUMSUB).
const QString kSql610 = uR"(
SELECT
  B.ORGAO,
  B.UNIDADE,
  B.CODLO,
  D.DATAE AS DTEMP,
  D.NEMPG,
  Q.DATAE AS "DTLIQ",
  A.DATAE AS "DTEST",
  EXTRACT(YEAR FROM A.DATAE) AS ANO,
  EXTRACT(MONTH FROM A.DATAE) AS MES,
  SUM(A.VADEM*-1) AS VALOR
FROM
  VIEWLIQ A
  INNER JOIN DESPES D     ON D.PKEMP    = A.PKEMP
  INNER JOIN DESDIS B     ON B.FICHA    = D.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA  = B.EMPRESA
  INNER JOIN DESFOR C     ON C.CODIF    = D.CODIF
  LEFT  JOIN VIEWLIQ Q    ON Q.PKEMP    = A.PKEMP AND Q.NUMSUB = A.NUMSUBA
WHERE
  (A.DATAE >= :DataInicial AND A.DATAE <= :DataFinal)
  AND (A.VADEM < 0)
  AND (Z.EMPRESA IN (:ListaEntidades))
GROUP BY 1,2,3,4,5,6,7,8,9
ORDER BY 1,2,5,4,7,6,3)"_s;

RecordLayout record610() {
    return {
        .code = u"610"_s,
        .sql = kSql610,
        .fields = inicio(u"610"_s) +
                  std::vector<Field>{fld::date(u"DTEMP"_s), fld::digitsCode(u"NEMPG"_s, 8),
                                     fld::date(u"DTLIQ"_s), fld::date(u"DTEST"_s), mesDocumento(),
                                     gestorNome(), fld::fixed(FormataCampo(u"ESTORNO DE LIQUIDACAO"_s, 255))},
        .beforeRow = gestorDaLinha,
    };
}

// ---------------------------------------------------------------- 611 EG.DCD

// Payment reversals of the month: the payments with a negative amount. (A
// commitment with a negative value is a cancellation, which is never paid,
// so the reversals are told by the payment's sign, not the commitment's.)
const QString kSql611 = uR"(
SELECT
  C.ORGAO,
  C.UNIDADE,
  C.CODLO,
  B.DATAE AS DTEMP,
  B.NEMPG,
  A.NUMSUB,
  A.PKEMP,
  EXTRACT(YEAR FROM A.DTPAG) AS ANO,
  EXTRACT(MONTH FROM A.DTPAG) AS MES,
  A.DTPAG,
  SUM(A.VAPAG*-1) AS "VAPAG"
FROM
  VIEWVAPAG A
  INNER JOIN DESPES B     ON B.PKEMP   = A.PKEMP + 0
  INNER JOIN DESFOR D     ON D.CODIF   = B.CODIF
  INNER JOIN DESDIS C     ON C.FICHA   = B.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = C.EMPRESA
WHERE
  (A.DTPAG + 0 >= :DataInicial AND A.DTPAG + 0 <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (C.EXTRA = 'N')
  AND (A.VAPAG < 0)
GROUP BY 1,2,3,4,5,6,7,8,9,10
ORDER BY 1,2,5,6,7,10)"_s;

RecordLayout record611() {
    return {
        .code = u"611"_s,
        .sql = kSql611,
        .fields =
            inicio(u"611"_s) + std::vector<Field>{fld::date(u"DTEMP"_s), fld::digitsCode(u"NEMPG"_s, 8),
                                                  fld::code(u"NUMSUB"_s, 3), fld::digits(u"PKEMP"_s, 8),
                                                  fld::date(u"DTPAG"_s), mesDocumento(), gestorNome(),
                                                  fld::fixed(FormataCampo(u"ESTORNO DO PAGAMENTO"_s, 255))},
        // Only commitments the month-end situation has (see 604).
        .adjustRow = [](SimRun& run, const Row& r) { return comSituacao(run, r, {u"VAPAG"_s}); },
        .beforeRow = gestorDaLinha,
    };
}

// ---------------------------------------------------------------- 612 LQ.DCD

// The liquidations of the month, with their payroll type ("00": none).
const QString kSql612 = uR"(
SELECT
  B.ORGAO,
  B.UNIDADE,
  D.CATEC,
  B.CODLO,
  Z.EMPRESA,
  D.DATAE,
  D.NEMPG,
  D.CATEGORIA,
  D.GRUPO,
  A.DATAE AS DTLIQ,
  EXTRACT(YEAR FROM A.DATAE) AS ANO,
  EXTRACT(MONTH FROM A.DATAE) AS MES,
  A.NUMSUB,
  CAST(COALESCE(A.TCMCE_TIPOFOLHA,'00') AS VARCHAR(2)) AS "TIPO",
  SUM(A.VADEM) AS VADEM
FROM
  VIEWLIQ A
  INNER JOIN DESPES D     ON D.PKEMP      = A.PKEMP
  INNER JOIN DESDIS B     ON B.FICHA      = D.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA    = B.EMPRESA
  INNER JOIN DESFOR C     ON C.CODIF      = D.CODIF
WHERE
  (A.DATAE >= :DataInicial AND A.DATAE <= :DataFinal)
  AND (B.EXTRA = 'N')
  AND (A.VADEM > 0)
  AND (Z.EMPRESA IN (:ListaEntidades))
GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14
ORDER BY 1,2,7,13,5,6,10,3,4,8,9,11,12,14)"_s;

// A liquidation with a payroll type (not "00", not empty).
bool folha612(const Row& r) {
    const QString tipo = str(r, u"TIPO"_s);
    return !Vazio(tipo) && tipo != "00"_L1;
}

void zeraTotaisFolha(QHash<QString, Decimal>& totais) {
    totais[kFolhaTodos] = Decimal();
    for (const QString& t : kTiposFolha)
        totais[chaveFolha(t)] = Decimal();
}

// Adds a liquidation's value to the totals it belongs to.
void somaFolha(QHash<QString, Decimal>& totais, const Row& r) {
    if (!folha612(r)) return;
    const Decimal v = dec(r, u"VADEM"_s);
    totais[kFolhaTodos] += v;
    const QString tipo = str(r, u"TIPO"_s);
    if (kTiposFolha.contains(tipo)) totais[chaveFolha(tipo)] += v;
}

// Fields 14 to 17: payroll month, type, date and value, or 0, "", 0, 0.00.
std::vector<Field> camposFolha() {
    auto campo = [](FieldShape shape, const QString& semFolha, std::function<QString(const Row&)> f) {
        return fld::fn(
            shape, [semFolha, f](const Row& r, const RunContext&) { return folha612(r) ? f(r) : semFolha; });
    };
    return {
        campo({FieldShape::Other}, u"0"_s, anoMesLinha),
        campo({FieldShape::Text, 2}, u"\"\""_s,
              [](const Row& r) { return FormataCampo(str(r, u"TIPO"_s), 2); }),
        campo({FieldShape::Date}, u"0"_s, [](const Row& r) { return DataAAAAMMDD(r[u"DTLIQ"_s].toDate()); }),
        campo({FieldShape::Money, 0, 2}, u"0.00"_s,
              [](const Row& r) { return FormataValor(2, dec(r, u"VADEM"_s)); })};
}

RecordLayout record612() {
    return {
        .code = u"612"_s,
        .sql = kSql612,
        .fields = inicio(u"612"_s) +
                  std::vector<Field>{fld::date(u"DATAE"_s), fld::digitsCode(u"NEMPG"_s, 8),
                                     fld::date(u"DTLIQ"_s), mesDocumento(), gestorCpf(), gestorNome(),
                                     fld::code(u"NUMSUB"_s, 3), fld::money(u"VADEM"_s)} +
                  camposFolha(),
        .after = {chk::minLength(10, u"NOME DO RESPONSAVEL PELA LIQUIDAÇÃO DA DESPESA"_s,
                                 [](const Row&, const RunContext& c) { return c.GestorNome; })},
        // The payroll totals start again with every production of 612, rows or not.
        .beforeQuery = [](SimRun& run) { zeraTotaisFolha(run.ctx().totais); },
        .beforeRow = gestorDaLinha,
        .afterRow =
            [](SimRun& run, const Row& r) {
                RunContext& c = run.ctx();
                c.Valor1 += dec(r, u"VADEM"_s);
                if (folha612(r)) c.Valor2 += dec(r, u"VADEM"_s);
                somaFolha(c.totais, r);
            },
        .oficio =
            [](SimRun& run) {
                run.escreveOficio(2, run.ctx().Valor1, u"Total"_s);
                run.escreveOficio(3, run.ctx().Valor2, u"Folha"_s);
            },
    };
}

// ---------------------------------------------------------------- 613 PF.DCD

// Payments of personnel expenses (elements "3.1...") whose liquidation has a
// payroll type.
const QString kSql613 = uR"(
SELECT DISTINCT
  C.ORGAO,
  C.UNIDADE,
  Z.EMPRESA,
  B.DATAE AS DTEMP,
  B.NEMPG,
  A.NUMSUB,
  A.PKEMP,
  EXTRACT(YEAR FROM A.DTPAG) AS ANO,
  EXTRACT(MONTH FROM A.DTPAG) AS MES,
  A.DTPAG,
  Z.CPF_ORDENA,
  Z.NOME_ORDENA,
  F.TCMCE_TIPOFOLHA AS TIPO,
  SUM(A.VAPAG) AS "VAPAG"
FROM
  VIEWVAPAG A
  INNER JOIN DESPES B     ON B.PKEMP   = A.PKEMP
  INNER JOIN DESFOR D     ON D.CODIF   = B.CODIF
  INNER JOIN DESDIS C     ON C.FICHA   = B.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = C.EMPRESA
  INNER JOIN DESSUB E     ON E.PKEMP   = A.PKEMP AND E.NUMSUB = A.NUMSUB
  INNER JOIN VIEWLIQ F    ON F.PKEMP   = E.PKEMP AND F.NUMSUB = E.NUMLIQ
WHERE
  (A.DTPAG >= :DataInicial AND A.DTPAG <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (B.VADEM > 0)
  AND (SUBSTRING(B.CATEC FROM 1 FOR 3) = '3.1')
  AND (F.TCMCE_TIPOFOLHA IS NOT NULL AND F.TCMCE_TIPOFOLHA <> '')
GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13
ORDER BY 1,2,5,6,7,10,13,3,4,8,9,11,12)"_s;

RecordLayout record613() {
    return {
        .code = u"613"_s,
        .sql = kSql613,
        .fields = inicio(u"613"_s) + std::vector<Field>{fld::date(u"DTEMP"_s), fld::digitsCode(u"NEMPG"_s, 8),
                                                        fld::code(u"NUMSUB"_s, 3), fld::digits(u"PKEMP"_s, 8),
                                                        mesDocumento(), fld::text(u"TIPO"_s, 2),
                                                        fld::date(u"DTPAG"_s), mesDocumento(),
                                                        fld::money(u"VAPAG"_s)},
    };
}

// ---------------------------------------------------------------- 614 XD.DCD

// Payment lines of the month of extra-budget expenses. Lines whose cheque
// text is DESCONTO (in any case) are discounts: they are not listed, and the
// sum of a commitment's discount lines in the month is written on each of
// its other lines. Identical lines collapse. The payment line, the
// allocation and the entity are inner joins: the conditions on them leave
// out every row they would have left empty. The statement starts from the
// extra-budget allocations (the outer side of LEFT JOINs that the WHERE turns
// back into inner ones, see 304): the engine would otherwise take the month's
// payment lines of every allocation and look each one's allocation up.
const QString kSql614 = uR"(
SELECT DISTINCT
  SUBSTRING(B.CODLO FROM 1 FOR 2) AS ORGAO,
  SUBSTRING(B.CODLO FROM 3 FOR 2) AS UNIDADE,
  A.NEMPG, Z.CODIGO_ORG, Z.EMPRESA, D.BANCO, D.AGENCIA, D.CONTAC,
  COALESCE(B.BALCO_TCE, B.BALCO) AS COD_TCE,
  R.CHEQN, EXTRACT(YEAR FROM A.DATAE) AS "ANO", EXTRACT(MONTH FROM A.DATAE) AS "MES",
  R.DTLAN, R.ID, D.BALCO AS "BALCO_CONTA", F.NOME,
  R.VALOR,
  COALESCE((
    SELECT
      SUM(DES_R.VALOR)
    FROM
      RATEIO_PAGAMENTO DES_R
    WHERE
      (DES_R.DTLAN >= :DataInicial AND DES_R.DTLAN <= :DataFinal)
      AND (UPPER(DES_R.CHEQN) = UPPER('DESCONTO'))
      AND (DES_R.PKEMP = A.PKEMP)
  ), 0) AS "DESCO",
  A.ANO_RESTO
FROM
  DESDIS B
  INNER JOIN TABEMPRESA Z       ON Z.EMPRESA = B.EMPRESA
  LEFT  JOIN DESPES A           ON A.FICHA   = B.FICHA
  LEFT  JOIN RATEIO_PAGAMENTO R ON R.PKEMP   = A.PKEMP
  LEFT  JOIN DESCON D           ON D.CONTA   = R.CONTA
  LEFT  JOIN EXTRA  X           ON X.EXTRA   = B.FICHA
  LEFT  JOIN DESFOR F           ON F.CODIF   = A.CODIF
WHERE
  (B.EXTRA = 'S')
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (A.PKEMP IS NOT NULL)
  AND (R.PKEMP IS NOT NULL)
  AND (R.DTLAN + 0 >= :DataInicial AND R.DTLAN + 0 <= :DataFinal)
  AND (UPPER(R.CHEQN) <> UPPER('DESCONTO') OR (R.CHEQN IS NULL))
ORDER BY 1, 2, 3, 14)"_s;

// Paid from a cash account (ledger "3111..."): bank, branch and account of 9s.
bool caixa614(const Row& r) {
    return str(r, u"BALCO_CONTA"_s).left(4) == "3111"_L1;
}
bool comCheque614(const Row& r) {
    return chequeValido(str(r, u"CHEQN"_s));
}

// The account code of 614 and 615: ConverteConta with the carried-over
// commitment's year as complement.
QString contaExtra(const Row& r) {
    return ConverteConta(str(r, u"COD_TCE"_s), u"CE"_s, str(r, u"ANO_RESTO"_s));
}

RecordLayout record614() {
    auto bancario = [](int width, const QString& column, const QString& noves) {
        return fld::fn({FieldShape::Code, width}, [=](const Row& r, const RunContext&) {
            const QString v = caixa614(r) ? noves : (width == 4 ? str(r, column) : SoDigitos(str(r, column)));
            return FormataCampo(ZeroEsquerda(width, v), width);
        });
    };
    return {
        .code = u"614"_s,
        .sql = kSql614,
        .fields =
            inicio(u"614"_s) +
            std::vector<Field>{fld::fn({FieldShape::Other, 9},
                                       [](const Row& r, const RunContext&) {
                                           return ZeroEsquerda(9, SoDigitos(contaExtra(r)));
                                       }),
                               bancario(4, u"BANCO"_s, u"9999"_s), bancario(6, u"AGENCIA"_s, u"999999"_s),
                               bancario(10, u"CONTAC"_s, u"9999999999"_s),
                               fld::fn({FieldShape::Code, 20},
                                       [](const Row& r, const RunContext&) {
                                           const QString cheque = trimBlank(str(r, u"CHEQN"_s));
                                           const QString doc = comCheque614(r)
                                                                   ? cheque + DigitoVerificador(cheque)
                                                                   : str(r, u"ID"_s);
                                           return FormataCampo(ZeroEsquerda(20, doc), 20);
                                       }),
                               mesDocumento(), fld::text(u"ID"_s, 8), fld::date(u"DTLAN"_s),
                               fld::money(u"VALOR"_s), fld::money(u"DESCO"_s),
                               // 1 cheque, 9 cash, 2 anything else.
                               fld::fn({FieldShape::Number, 1},
                                       [](const Row& r, const RunContext&) {
                                           return comCheque614(r) ? u"1"_s : caixa614(r) ? u"9"_s : u"2"_s;
                                       }),
                               fld::text(u"NOME"_s, 60)},
        .after = {chk::minLength(17, u"NOME DO CREDOR"_s, chk::col(u"NOME"_s))},
        .afterRow = [](SimRun& run, const Row& r) { run.ctx().Valor1 += dec(r, u"VALOR"_s); },
        .oficio = [](SimRun& run) { run.escreveOficio(1, run.ctx().Valor1, QString()); },
    };
}

// ---------------------------------------------------------------- 615 XE.DCD

// Reversals of extra-budget expenses entered in the month, with their
// payment lines.
const QString kSql615 = uR"(
SELECT
  SUBSTRING(B.CODLO FROM 1 FOR 2) AS ORGAO,
  SUBSTRING(B.CODLO FROM 3 FOR 2) AS UNIDADE,
  Z.EMPRESA,
  COALESCE(B.BALCO_TCE, B.BALCO) AS COD_TCE,
  D.BANCO,
  D.AGENCIA,
  D.CONTAC,
  R.CHEQN,
  EXTRACT(YEAR FROM A.DATAE) AS "ANO",
  EXTRACT(MONTH FROM A.DATAE) AS "MES",
  R.DTLAN,
  R.ID,
  R.VALOR,
  A.PRODU,
  B.CODLO,
  A.ANO_RESTO
FROM
  DESPES A
  INNER JOIN RATEIO_PAGAMENTO R ON R.PKEMP   = A.PKEMP
  INNER JOIN DESCON D           ON D.CONTA   = R.CONTA
  INNER JOIN DESDIS B           ON B.FICHA   = A.FICHA
  INNER JOIN TABEMPRESA Z       ON Z.EMPRESA = B.EMPRESA
WHERE
  (B.EXTRA = 'S')
  AND (A.VADEM < 0)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (A.DATAE >= :DataInicial AND A.DATAE <= :DataFinal)
ORDER BY 1, 2, R.ID)"_s;

RecordLayout record615() {
    return {
        .code = u"615"_s,
        .sql = kSql615,
        .fields =
            inicio(u"615"_s) +
            std::vector<Field>{
                fld::fn({FieldShape::Other, 9},
                        [](const Row& r, const RunContext&) { return ZeroEsquerda(9, contaExtra(r)); }),
                fld::code(u"BANCO"_s, 4), fld::digitsCode(u"AGENCIA"_s, 6), fld::digitsCode(u"CONTAC"_s, 10),
                // The cheque without its check digit, or the payment line.
                fld::fn({FieldShape::Text, 20},
                        [](const Row& r, const RunContext&) {
                            const QString cheque = str(r, u"CHEQN"_s);
                            return FormataCampo(chequeValido(cheque) ? trimBlank(cheque) : str(r, u"ID"_s),
                                                20);
                        }),
                fld::date(u"DTLAN"_s), mesDocumento(), gestorNome(), fld::text(u"PRODU"_s, 255)},
        .after = {chk::minLength(13, u"NOME DO RESPONSAVEL PELO ESTORNO"_s,
                                 [](const Row&, const RunContext& c) { return c.GestorNome; }),
                  chk::minLength(14, u"JUSTIFICATIVA PARA O ESTORNO DA DESPESA EXTRA"_s,
                                 chk::col(u"PRODU"_s))},
        .beforeRow = gestorDaLinha,
    };
}

} // namespace

// ---------------------------------------------------------------- payroll totals

QString chaveFolha(const QString& tipo) {
    return u"FOLHA_612_"_s + tipo;
}

namespace {
TotaisFolha lerTotaisFolha(const QHash<QString, Decimal>& totais) {
    TotaisFolha t;
    t.todos = totais.value(kFolhaTodos);
    for (const QString& tipo : kTiposFolha)
        t.porTipo.insert(tipo, totais.value(chaveFolha(tipo)));
    return t;
}
} // namespace

TotaisFolha calculaTotaisFolha(SimRun& run) {
    QHash<QString, Decimal>& totais = run.ctx().totais;
    zeraTotaisFolha(totais);
    for (const Row& r : run.consulta(kSql612))
        somaFolha(totais, r);
    return lerTotaisFolha(totais);
}

TotaisFolha totaisFolha(SimRun& run) {
    if (!run.ctx().totais.contains(kFolhaTodos)) return calculaTotaisFolha(run);
    return lerTotaisFolha(run.ctx().totais);
}

const std::vector<RecordLayout>& dcdLayouts() {
    static const std::vector<RecordLayout> layouts = {
        record601(), record602(), record603(), record604(), record605(), record606(), record607(),
        record609(), record610(), record611(), record612(), record613(), record614(), record615()};
    return layouts;
}

} // namespace velm::records
