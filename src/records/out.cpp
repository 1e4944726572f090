// Other-document and public-works records: the daily allowances paid in the
// month (805) and the federal and state transfers received (807), the .OUT
// group; the municipal public works and engineering services (901), their
// measurements (902) and their status (903), the .OSE group.
//
// 805, 901 and 902 read the module's own registers (TCMCE_DIARIA,
// TCMCE_OBRA) joined with the host's commitments and payments; 807 reads the
// revenue receipts. The works register has no entity column: 901 and 902
// report every registered work, whatever entities the run covers.
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

// ANO bare, then MES zero-filled to 2 (yyyymm).
Field anoMes(QString (*mes)(const QString&)) {
    return fld::fn({FieldShape::YearMonth}, [mes](const Row& r, const RunContext&) {
        return str(r, u"ANO"_s) + mes(str(r, u"MES"_s));
    });
}

// ---------------------------------------------------------------- 805 DA.OUT

// The allowances paid in the month: each allowance of the register is the
// detail of a liquidation instalment, paid by one or more payments. A line
// per payment of the month, when the liquidation is dated in that month or
// earlier: an allowance liquidated on 20 February and paid on 12 March is
// reported in March, one liquidated in March and paid in April in April
// (and not in March). Lines by body, unit and ordinance date, then by the
// allowance and the payment.
const QString kSql805 = uR"(
SELECT
  C.ORGAO,
  C.UNIDADE,
  Z.EMPRESA,
  D.CPF,
  D.PORTARIA,
  D.DT_PORTARIA,
  EXTRACT(YEAR FROM P.DTPAG) AS ANO,
  EXTRACT(MONTH FROM P.DTPAG) AS MES,
  D.MOTIVO,
  D.CIDADE,
  D.UF,
  D.DT_SAIDA,
  D.DT_CHEGADA,
  D.QTD,
  D.VLR_UNI,
  D.VLR_TOTAL,
  B.DATAE AS DTEMP,
  B.NEMPG,
  P.NUMSUB,
  P.ORDPGSEQ
FROM
  TCMCE_DIARIA D
  INNER JOIN VIEWLIQ A    ON D.PKEMP      = A.PKEMP AND D.NUMSUB = A.NUMSUB
  INNER JOIN DESSUB       ON DESSUB.PKEMP = A.PKEMP AND DESSUB.NUMLIQ = A.NUMSUB
  INNER JOIN VIEWVAPAG_ORDPG(:DataInicial, :DataFinal) P
                          ON P.PKEMP = DESSUB.PKEMP AND P.NUMSUB = DESSUB.NUMSUB
  INNER JOIN DESPES B     ON B.PKEMP   = A.PKEMP
  INNER JOIN DESDIS C     ON C.FICHA   = B.FICHA
  INNER JOIN TABEMPRESA Z ON Z.EMPRESA = C.EMPRESA
WHERE
  (A.DATAE <= :DataFinal)
  AND (Z.EMPRESA IN (:ListaEntidades))
  AND (C.EXTRA = 'N')
ORDER BY 1, 2, 6, D.PKEMP, D.NUMSUB, P.NUMSUB)"_s;

RecordLayout record805() {
    return {
        .code = u"805"_s,
        .sql = kSql805,
        .fields = {fld::record(u"805"_s),
                   fld::municipio(),
                   fld::exercicio00(),
                   fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2),
                   fld::digits(u"CPF"_s, 11),
                   fld::text(u"PORTARIA"_s, 10),
                   fld::date(u"DT_PORTARIA"_s),
                   anoMes([](const QString& m) { return ZeroEsquerda(2, m); }),
                   fld::text(u"MOTIVO"_s, 255),
                   fld::text(u"CIDADE"_s, 40),
                   fld::text(u"UF"_s, 2),
                   fld::date(u"DT_SAIDA"_s),
                   fld::date(u"DT_CHEGADA"_s),
                   fld::money(u"QTD"_s, 1),
                   fld::money(u"VLR_UNI"_s),
                   fld::money(u"VLR_TOTAL"_s),
                   fld::date(u"DTEMP"_s),
                   fld::digitsCode(u"NEMPG"_s, 8),
                   fld::code(u"NUMSUB"_s, 3),
                   fld::digits(u"ORDPGSEQ"_s, 8)},
        .after = {{.column = 7,
                   .when = chk::empty(u"PORTARIA"_s),
                   .id =
                       [](const Row& r, const RunContext&) {
                           return u"EMPENHO: "_s + str(r, u"NEMPG"_s) + u" - ENTIDADE: "_s +
                                  str(r, u"EMPRESA"_s);
                       },
                   .erro = u"Numero da Portaria da Diária não foi Informado."_s,
                   .valorCampo = chk::col(u"PORTARIA"_s),
                   .solucao =
                       u"Verifique a Diária no Sistema de Contas > Liquidação ou no Menu Cadastro > Diárias "
                       u"deste Sistema."_s},
                  chk::minLength(10, u"DESCRIÇÃO DO MOTIVO DA DIÁRIA"_s, chk::col(u"MOTIVO"_s)),
                  chk::minLength(11, u"NOME DA CIDADE DESTINO DA DIÁRIA"_s, chk::col(u"CIDADE"_s))},
    };
}

// ---------------------------------------------------------------- 807 TF.OUT

// The federal (revenue codes 1721...) and state (1722...) transfers received
// in the month, grouped by receipt; receipts into cash accounts (bank "000")
// are left out. The name of the granting body is that of the budget unit of
// the budget line whose number is the revenue allocation's. Lines in the
// order of the grouped columns.
const QString kSql807 = uR"(
SELECT
  E.EMPRESA,
  D.FUNCAO,
  R.CODRE,
  A.NLANC,
  EXTRACT(YEAR FROM A.DTLAN) AS ANO,
  EXTRACT(MONTH FROM A.DTLAN) AS MES,
  A.HISTO,
  C.BANCO,
  C.AGENCIA,
  C.CONTAC,
  T.NOME AS NOMEORGAO,
  '1' AS TIPOTRANSF,
  A.DTLAN AS DATAREF,
  A.DTREC AS DATAINI,
  A.DTREC AS DATAFIM,
  '' AS ORGAOREP,
  '' AS NUMCONV,
  '' AS NUMOBRA,
  SUM(R.TOTOR) AS VALORPREV,
  SUM(A.VAREC) AS VALORCONT
FROM
  RECEIT A
  LEFT JOIN RECDIS R          ON R.FICHA      = A.FICHA
  LEFT JOIN TABEMPRESA E      ON E.EMPRESA    = R.EMPRESA
  LEFT JOIN ORGAO_PRESTACAO O ON O.CODIGO_ORG = E.CODIGO_ORG
  LEFT JOIN DESCON C          ON C.CONTA      = A.CONTA
  LEFT JOIN DESORC D          ON D.FICHA      = A.FICHA
  LEFT JOIN TABUNIDADE T      ON T.PODER = D.PODER AND T.ORGAO = D.ORGAO AND T.UNIDADE = D.UNIDADE
WHERE
  (R.EXTRA = 'N')
  AND (A.DTLAN >= :DataInicial AND A.DTLAN <= :DataFinal)
  AND (R.EMPRESA IN (:ListaEntidades))
  AND (A.VAREC > 0)
  AND ((R.CODRE LIKE '1721%') OR (R.CODRE LIKE '1722%'))
  AND (C.BANCO <> '000')
GROUP BY
  1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18
ORDER BY
  1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18)"_s;

// "FED" for a federal transfer (revenue code 1721...), else "EST", then the
// receipt's entry number, the exercise and the reference month, filled on
// the left with zeros to 12 characters.
QString identificadorTransferencia(const Row& r, const RunContext& c) {
    const QString prefixo = str(r, u"CODRE"_s).left(4) == "1721"_L1 ? u"FED"_s : u"EST"_s;
    return prefixo + CompletaZeros(str(r, u"NLANC"_s) + c.Exercicio +
                                       QStringLiteral("%1").arg(c.inicio.month(), 2, 10, QLatin1Char('0')),
                                   12);
}

RecordLayout record807() {
    return {
        .code = u"807"_s,
        .sql = kSql807,
        .fields = {fld::record(u"807"_s), fld::municipio(),
                   fld::fn({FieldShape::Text, 15},
                           [](const Row& r, const RunContext& c) {
                               return FormataCampo(identificadorTransferencia(r, c), 15);
                           }),
                   anoMes([](const QString& m) { return CompletaZeros(m, 2); }),
                   fld::fn({FieldShape::Text, 12},
                           [](const Row& r, const RunContext&) {
                               return FormataCampo(SoNumero(str(r, u"CODRE"_s) + u"00"_s), 12);
                           }),
                   fld::text(u"FUNCAO"_s, 2), fld::raw(u"TIPOTRANSF"_s), fld::text(u"NOMEORGAO"_s, 60),
                   fld::text(u"HISTO"_s, 255), fld::code(u"BANCO"_s, 4), fld::digitsCode(u"AGENCIA"_s, 6),
                   fld::digitsCode(u"CONTAC"_s, 10), fld::date(u"DATAREF"_s), fld::date(u"DATAINI"_s),
                   fld::date(u"DATAFIM"_s), fld::money(u"VALORPREV"_s), fld::money(u"VALORCONT"_s)},
        .after = {chk::minLength(8, u"NOME OU RAZÃO SOCIAL DO ORGÃO"_s, chk::col(u"NOMEORGAO"_s)),
                  chk::minLength(9, u"DESCRIÇÃO DO OBJETO DE TRANSFERENCIA"_s, chk::col(u"HISTO"_s))},
        // No cover-letter row.
        .oficio = [](SimRun&) {},
    };
}

// ---------------------------------------------------------------- 901 OS.OSE

// The works whose accountability date falls in the month. ORGAO_OBR holds
// the court body code followed by the court budget-unit code. Lines by that
// code and the budget unit, then by the work.
const QString kSql901 = uR"(
SELECT
  SUBSTRING(O.ORGAO_OBR FROM 1 FOR 2) AS ORGAO,
  SUBSTRING(O.ORGAO_OBR FROM 3 FOR 2) AS UNIDADE,
  O.UNI_ORCAMENTARIA_OBR,
  O.CODIGO_OBR,
  O.DATA_INI_OBR,
  O.TIPO_OBR,
  O.NUMERO_OBR,
  O.DESCRICAO_OBR,
  O.TIPO_EXEC_OBR,
  O.DATA_TERMINO_OBR,
  O.VALOR_OBR,
  O.REGISTRO_OBR,
  O.REG_ENGENHEIRO_OBR,
  O.NOME_ENGENHEIRO_OBR,
  O.CPF_ENGENHEIRO_OBR,
  O.DATA_INI_ENGENHEIRO_OBR,
  O.CNPJ_EMP_ENGENHEIRO_OBR,
  O.NOME_EMP_ENGENHEIRO_OBR,
  O.REG_EMP_OBR,
  O.FONE_EMP_OBR,
  O.ENDERECO_EMP_OBR,
  O.CEP_EMP_OBR,
  O.CIDADE_EMP_OBR,
  O.UF_EMP_OBR,
  '' AS CLASSBEM,
  '' AS TOMBOTERR,
  '' AS TOMBOCONS,
  '' AS LICAMB,
  '' AS ORGLICAMB,
  '' AS DATLICAMB,
  '' AS NUMCEI
FROM
  TCMCE_OBRA O
WHERE
  (O.DATA_PRESTACAO_OBR >= :DataInicial AND O.DATA_PRESTACAO_OBR <= :DataFinal)
ORDER BY O.ORGAO_OBR, O.UNI_ORCAMENTARIA_OBR, O.CODIGO_OBR)"_s;

RecordLayout record901() {
    return {
        .code = u"901"_s,
        .sql = kSql901,
        .fields = {fld::record(u"901"_s),
                   fld::municipio(),
                   fld::date(u"DATA_INI_OBR"_s),
                   fld::text(u"TIPO_OBR"_s, 1),
                   fld::code(u"CODIGO_OBR"_s, 4),
                   fld::exercicio00(),
                   fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2),
                   fld::text(u"DESCRICAO_OBR"_s, 510),
                   fld::text(u"CLASSBEM"_s, 9),
                   fld::text(u"TIPO_EXEC_OBR"_s, 1),
                   fld::date(u"DATA_TERMINO_OBR"_s),
                   fld::money(u"VALOR_OBR"_s),
                   fld::text(u"REGISTRO_OBR"_s, 25),
                   fld::text(u"REG_ENGENHEIRO_OBR"_s, 15),
                   fld::text(u"NOME_ENGENHEIRO_OBR"_s, 40),
                   fld::text(u"CPF_ENGENHEIRO_OBR"_s, 11),
                   fld::date(u"DATA_INI_ENGENHEIRO_OBR"_s),
                   fld::text(u"CNPJ_EMP_ENGENHEIRO_OBR"_s, 25),
                   fld::text(u"NOME_EMP_ENGENHEIRO_OBR"_s, 60),
                   fld::text(u"REG_EMP_OBR"_s, 25),
                   fld::text(u"FONE_EMP_OBR"_s, 11),
                   fld::text(u"ENDERECO_EMP_OBR"_s, 255),
                   fld::text(u"CEP_EMP_OBR"_s, 8),
                   fld::text(u"CIDADE_EMP_OBR"_s, 30),
                   fld::text(u"UF_EMP_OBR"_s, 2),
                   fld::text(u"TOMBOTERR"_s, 20),
                   fld::text(u"TOMBOCONS"_s, 20),
                   fld::text(u"LICAMB"_s, 12),
                   fld::text(u"ORGLICAMB"_s, 6),
                   fld::text(u"DATLICAMB"_s, 8),
                   fld::text(u"NUMCEI"_s, 12)},
        // The columns the log names: from the engineer's name on, one less
        // than the field's place in the line.
        .after = {chk::minLength(9, u"DESCRIÇÃO DA OBRA OU SERVIÇO DE ENGENHARIA"_s,
                                 chk::col(u"DESCRICAO_OBR"_s)),
                  chk::minLength(15, u"NOME DO ENGENHEIRO RESPONSAVEL PELA OBRA"_s,
                                 chk::col(u"NOME_ENGENHEIRO_OBR"_s)),
                  chk::minLength(19, u"NOME DA EMPRESA DE ENGENHARIA"_s,
                                 chk::col(u"NOME_EMP_ENGENHEIRO_OBR"_s)),
                  chk::minLength(22, u"ENDEREÇO DA EMPRESA DE ENGENHARIA"_s, chk::col(u"ENDERECO_EMP_OBR"_s)),
                  chk::minLength(24, u"NOME DO MUNICIPIO EM QUE ESTA A EMPRESA DE ENGENHARIA"_s,
                                 chk::col(u"CIDADE_EMP_OBR"_s))},
    };
}

// ---------------------------------------------------------------- 902 MO.OSE

// One line per commitment of the month linked to a registered work
// (DESPES.CODOBRA). The register holds no measurements: their columns are
// written empty, 0.00 and 0. Lines by the work's body and unit, budget unit,
// code and start, then by the commitment.
const QString kSql902 = uR"(
SELECT
  SUBSTRING(O.ORGAO_OBR FROM 1 FOR 2) AS ORGAO,
  SUBSTRING(O.ORGAO_OBR FROM 3 FOR 2) AS UNIDADE,
  O.UNI_ORCAMENTARIA_OBR,
  O.CODIGO_OBR,
  O.DATA_INI_OBR,
  O.TIPO_OBR,
  O.NOME_ENGENHEIRO_OBR,
  O.CPF_ENGENHEIRO_OBR,
  D.DATAE AS DATAEMP,
  D.PKEMP AS NUMEROEMP,
  '' AS NUMEROMED,
  '' AS VALORMED,
  '' AS DATAMED,
  '' AS CPFMED,
  '' AS RESPMEDEMP,
  '' AS CPFRESPMED,
  '' AS RESPMEDMUN,
  '' AS NUMEROART,
  EXTRACT(YEAR FROM D.DATAE) || LPAD(EXTRACT(MONTH FROM D.DATAE), 2, '0') AS DATAREF
FROM
  TCMCE_OBRA O
  INNER JOIN DESPES D ON D.CODOBRA = O.CODIGO_OBR
WHERE
  (D.DATAE >= :DataInicial AND D.DATAE <= :DataFinal)
ORDER BY
  1, 2, 3, 4, 5, D.PKEMP)"_s;

RecordLayout record902() {
    return {
        .code = u"902"_s,
        .sql = kSql902,
        .fields = {fld::record(u"902"_s),
                   fld::municipio(),
                   fld::exercicio00(),
                   fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2),
                   fld::date(u"DATAEMP"_s),
                   fld::text(u"NUMEROEMP"_s, 8),
                   fld::date(u"DATA_INI_OBR"_s),
                   fld::text(u"TIPO_OBR"_s, 1),
                   fld::code(u"CODIGO_OBR"_s, 4),
                   fld::text(u"NUMEROMED"_s, 2),
                   fld::money(u"VALORMED"_s),
                   fld::date(u"DATAMED"_s),
                   fld::digits(u"CPFMED"_s, 11),
                   fld::text(u"RESPMEDEMP"_s, 40),
                   fld::digits(u"CPFRESPMED"_s, 11),
                   fld::text(u"RESPMEDMUN"_s, 40),
                   fld::digits(u"CPF_ENGENHEIRO_OBR"_s, 11),
                   fld::text(u"NOME_ENGENHEIRO_OBR"_s, 40),
                   fld::text(u"NUMEROART"_s, 12),
                   fld::text(u"DATAREF"_s, 6)},
    };
}

// ---------------------------------------------------------------- 903 SO.OSE

// The status of the works is asked only for the exercise 2025, and nothing
// the module keeps says it: the statement finds the client row of that
// exercise and the record stays without information in every exercise (no
// line, no file). A line would be the record code, an eleven-digit
// identification and a sixty-character name.
const QString kSql903 = uR"(select mexer from cadcli where mexer = 2025)"_s;

RecordLayout record903() {
    return {
        .code = u"903"_s,
        .sql = kSql903,
        .custom =
            [](SimRun& run, const RecordLayout& layout) {
                if (!run.iniciaArquivo(layout.code)) return;
                run.abreConsulta(layout.sql);
                run.ctx().StatusArquivo = FileState::SemInformacao;
                run.finalizaArquivo();
            },
    };
}

} // namespace

const std::vector<RecordLayout>& outLayouts() {
    static const std::vector<RecordLayout> layouts = {record805(), record807(), record901(), record902(),
                                                      record903()};
    return layouts;
}

} // namespace velm::records
