// Procurement and contract records (.LCO): the procurement processes
// homologated in the month with their publications, bidders, items and the
// allocations they use, the procurement commissions and their members, and
// the contracts published in the month with the contracted parties.
//
// These lines do not carry the exercise as their third field: a process
// date, a member's CPF or a manager's CPF stands there, and every line ends
// with the reference month (yyyymm).
#include "records/lco.h"

#include "records/gestor.h"
#include "records/records.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace lco {

QString modalidade(const QString& modlic) {
    if (modlic == "CCO2"_L1 || modlic == "CCO5"_L1) return u"1"_s;
    if (modlic == "TOM3"_L1 || modlic == "TOM6"_L1) return u"2"_s;
    if (modlic == "CON4"_L1 || modlic == "CON7"_L1) return u"3"_s;
    if (modlic == "PP01"_L1 || modlic == "PE01"_L1) return u"6"_s;
    return {};
}

QString criterioJulgamento(const QString& discr7) {
    if (discr7 == "Menor Preco Unitario"_L1 || discr7 == "Menor Preco Global"_L1) return u"1"_s;
    if (discr7 == "Melhor Tecnica"_L1) return u"2"_s;
    if (discr7 == "Tecnica e Preco"_L1) return u"3"_s;
    return {};
}

QString veiculoPublicacao(const QString& tipopubl) {
    static const std::pair<QString, QString> vehicles[] = {
        {u"Diário Oficial da União"_s, u"1"_s},
        {u"Diário Oficial do Estado"_s, u"2"_s},
        {u"Diário Oficial do Município"_s, u"3"_s},
        {u"Jornal de Grande Circulação"_s, u"4"_s},
        {u"Jornal Regional"_s, u"3"_s},
        {u"Quadro de Aviso"_s, u"5"_s},
        {u"Outros"_s, u"9"_s},
    };
    for (const auto& [text, code] : vehicles)
        if (tipopubl == text) return code;
    return {};
}

QString tipoComissao(const QString& tipo) {
    return tipo == "P"_L1 ? u"1"_s : u"2"_s;
}

QString funcaoMembro(const QString& cargo) {
    const QString c = upperAscii(cargo);
    if (c.contains("PRESIDENTE"_L1)) return u"1"_s;
    if (c.contains("MEMBRO"_L1)) return u"2"_s;
    if (c.contains("SUPLENTE"_L1)) return u"3"_s;
    return {};
}

QString tipoContrato(const QString& tipoco) {
    return tipoco == "O1"_L1 ? u"E"_s : u"O"_s;
}

QString horaAbertura(const db::Value& horabe) {
    const auto& s = horabe.storage();
    QTime t;
    if (const QTime* time = std::get_if<QTime>(&s))
        t = *time;
    else if (const QDateTime* dt = std::get_if<QDateTime>(&s))
        t = dt->time();
    else if (!horabe.isNull())
        t = QTime::fromString(horabe.toString().trimmed().left(5), u"HH:mm"_s);
    return t.isValid() ? t.toString(u"HH:mm"_s) : QString();
}

} // namespace lco

namespace {

// ---- fields shared by the procurement lines

// A quoted text field that is always the same (FormataCampo of `text`).
Field quoted(const QString& text, int width) {
    return fld::fn({FieldShape::Text, width},
                   [q = FormataCampo(text, width)](const Row&, const RunContext&) { return q; });
}

// A one-character court code mapped from a host column (blank when unmapped).
Field mapped(const QString& column, QString (*map)(const QString&)) {
    return fld::fn({FieldShape::Text, 1},
                   [=](const Row& r, const RunContext&) { return FormataCampo(map(str(r, column)), 1); });
}

// The manager loaded by CarregaGestor: CPF digits zero-filled to 11, name.
Field gestorCpf() {
    return fld::fn({FieldShape::Code, 11}, [](const Row&, const RunContext& c) {
        return FormataCampo(ZeroEsquerda(11, SoDigitos(c.GestorCPF)), 11);
    });
}
Field gestorNome() {
    return fld::fn({FieldShape::Text, 40},
                   [](const Row&, const RunContext& c) { return FormataCampo(c.GestorNome, 40); });
}

// A supplier's company type is a number kept as text (DESFOR.TIPO_EMPRESA,
// or the supplier kind DESFOR.CODTIP). The statements read it through
// NUMERO_TCE, so one mistyped value ("PJ") leaves that line's field blank
// instead of failing the whole statement; the supplier and the value are
// reported. `numero` is the value read as a number, `informado` the text as
// stored, `nome` the supplier's name column (with CODIF beside it), `what`
// the value as the messages name it.
Check tipoEmpresaNaoNumerico(int column, const QString& id, const QString& what, const QString& numero,
                             const QString& informado, const QString& nome) {
    return {.column = column,
            .when = [=](const Row& r,
                        const RunContext&) { return r[numero].isNull() && !Vazio(str(r, informado)); },
            .id = id,
            .erro =
                [=](const Row& r, const RunContext&) {
                    return u"O "_s + what + u" \""_s + str(r, u"CODIF"_s) + u'-' + str(r, nome) +
                           u"\" PRECISA SER NUMÉRICO"_s;
                },
            .valorCampo =
                [=](const Row& r, const RunContext&) {
                    return u"CAMPO NÃO NUMÉRICO. VALOR DO CAMPO: \""_s + str(r, informado) + u"\" "_s;
                },
            .solucao = u"CORRIJA O "_s + what + u" NO CADASTRO DE FORNECEDORES"_s};
}

// ---- 501 LI.LCO: procurement processes

// The legal-opinion and homologating officer of every process is the
// manager registered for the host managing unit "030110".
const QString kUnidadeHomologacao = u"030110"_s;

RecordLayout record501() {
    return {
        .code = u"501"_s,
        // A process judged by a commission gives one line per member.
        .sql = uR"(
SELECT
  A.NUMLIC, A.MODLIC, A.DISCR7, A.DTPUB, A.NROPUBL, A.DISCR, A.NUMPRO,
  EXTRACT(YEAR FROM A.DATAE) AS ANO,
  EXTRACT(MONTH FROM A.DATAE) AS MES,
  A.VALOR, A.DTHOM, A.DTENV, A.DATAE, A.HORABE,
  M.CODCOMISS, M.DATA,
  B.CPF, B.NOME
FROM
  CADLIC A
  LEFT JOIN LICITCOMISS C ON C.NUMLIC    = A.NUMLIC
  INNER JOIN COMISSAO   M ON M.CODCOMISS = C.CODCOMISS
  INNER JOIN MEMBROS    B ON B.CODCOMISS = M.CODCOMISS
WHERE
  (A.DTADJ IS NOT NULL)
  AND (A.DTHOM >= :DataInicial AND A.DTHOM <= :DataFinal)
ORDER BY A.NUMLIC, M.CODCOMISS, B.CPF)"_s,
        .fields = {fld::record(u"501"_s), fld::municipio(), fld::date(u"DTENV"_s), fld::text(u"NUMLIC"_s, 15),
                   quoted(u"1"_s, 1), fld::text(u"DISCR"_s, 512), fld::money(u"VALOR"_s), gestorCpf(),
                   gestorNome(), fld::digitsCode(u"CPF"_s, 11), fld::date(u"DATA"_s),
                   fld::digitsCode(u"CODCOMISS"_s, 2), gestorCpf(), gestorNome(), fld::date(u"DTHOM"_s),
                   // "HH:MM": FormataCampo drops the colon, leaving hhmm
                   fld::fn({FieldShape::Text, 5},
                           [](const Row& r, const RunContext&) {
                               return FormataCampo(lco::horaAbertura(r[u"HORABE"_s]), 5);
                           }),
                   fld::date(u"DATAE"_s), mapped(u"MODLIC"_s, lco::modalidade),
                   mapped(u"DISCR7"_s, lco::criterioJulgamento),
                   fld::fn({FieldShape::Money, 0, 2},
                           [](const Row&, const RunContext&) { return FormataValor(2, Decimal()); }),
                   quoted(QString(), 510), quoted(QString(), 510), quoted(QString(), 255),
                   quoted(QString(), 255), fld::anoMes()},
        .after =
            {
                chk::minLength(6, u"Descrição do Objeto do Processo Admin."_s, chk::col(u"DISCR"_s)),
                chk::minLength(9, u"Nome do Responsável pelo Parecer Jurídico"_s,
                               [](const Row&, const RunContext& c) { return c.GestorNome; }),
                chk::minLength(14, u"Nome do Responsável pela Homol. Ratif."_s,
                               [](const Row&, const RunContext& c) { return c.GestorNome; }),
            },
        // The officer is loaded once, before the first row.
        .beforeRow =
            [](SimRun& run, const Row&) {
                if (run.linhasProcessadas() == 0) CarregaGestor(run, kUnidadeHomologacao);
            },
    };
}

// ---- 502 PE.LCO: publications of the processes

RecordLayout record502() {
    return {
        .code = u"502"_s,
        // One publication per process, numbered across the file.
        .sql = uR"(
SELECT
  A.NUMLIC, A.DATAE, A.TIPOPUBL, A.NOMPUBL, A.DTPUB
FROM
  CADLIC A
WHERE
  (A.DTADJ IS NOT NULL)
  AND (A.DTHOM >= :DataInicial AND A.DTHOM <= :DataFinal)
ORDER BY A.NUMLIC)"_s,
        .fields = {fld::record(u"502"_s), fld::municipio(), fld::date(u"DATAE"_s), fld::text(u"NUMLIC"_s, 15),
                   // the number with at least two digits, cut to two ("100" gives "10")
                   fld::fn({FieldShape::Text, 2},
                           [](const Row&, const RunContext& c) {
                               return FormataCampo(
                                   QString::number(c.Sequencial).rightJustified(2, QLatin1Char('0')), 2);
                           }),
                   mapped(u"TIPOPUBL"_s, lco::veiculoPublicacao), fld::text(u"NOMPUBL"_s, 255),
                   fld::date(u"DTPUB"_s), fld::anoMes()},
        .after = {chk::minLength(7, u"DESCRIÇÃO DO VEICULO DE PUBLICAÇÃO"_s, chk::col(u"NOMPUBL"_s))},
        .afterRow = [](SimRun& run, const Row&) { ++run.ctx().Sequencial; },
    };
}

// ---- 503 CL.LCO: procurement commissions (one line per member)

RecordLayout record503() {
    return {
        .code = u"503"_s,
        .sql = uR"(
SELECT
  M.CPF, C.DATA, C.CODCOMISS, C.PORTARIA, C.TIPO, C.DT_FIM_PI
FROM
  COMISSAO C
  INNER JOIN MEMBROS M ON M.CODCOMISS = C.CODCOMISS
ORDER BY C.CODCOMISS, M.CPF)"_s,
        .fields = {fld::record(u"503"_s), fld::municipio(), fld::digitsCode(u"CPF"_s, 11),
                   fld::date(u"DATA"_s), fld::code(u"CODCOMISS"_s, 2), fld::text(u"PORTARIA"_s, 15),
                   mapped(u"TIPO"_s, lco::tipoComissao), fld::date(u"DT_FIM_PI"_s),
                   fld::text(u"PORTARIA"_s, 15), fld::anoMes()},
    };
}

// ---- 504 MC.LCO: members of the commissions

RecordLayout record504() {
    return {
        .code = u"504"_s,
        .sql = uR"(
SELECT
  M.CPF, C.DATA, C.CODCOMISS, M.NOME, M.ENDERECO, M.TELEFONE, M.CARGO, C.DT_INI_PI, C.DT_FIM_PI
FROM
  MEMBROS M
  INNER JOIN COMISSAO C ON M.CODCOMISS = C.CODCOMISS
ORDER BY C.CODCOMISS, M.CPF)"_s,
        .fields = {fld::record(u"504"_s), fld::municipio(), fld::digitsCode(u"CPF"_s, 11),
                   fld::date(u"DATA"_s), fld::code(u"CODCOMISS"_s, 2), fld::digitsCode(u"CPF"_s, 11),
                   fld::text(u"NOME"_s, 60), fld::text(u"ENDERECO"_s, 255), fld::text(u"TELEFONE"_s, 11),
                   mapped(u"CARGO"_s, lco::funcaoMembro), fld::date(u"DT_INI_PI"_s),
                   fld::date(u"DT_FIM_PI"_s), fld::anoMes()},
        .after = {chk::minLength(7, u"NOME DO MEMBRO DA COMISSÃO DE LICITAÇÃO"_s, chk::col(u"NOME"_s)),
                  chk::minLength(8, u"ENDEREÇO DO MEMBRO DA COMISSÃO DE LICITAÇÃO"_s,
                                 chk::col(u"ENDERECO"_s))},
    };
}

// ---- 505 LT.LCO: bidders and suppliers

RecordLayout record505() {
    return {
        .code = u"505"_s,
        .sql = uR"(
SELECT
  PROLIC.NUMLIC,
  CADLIC.DATAE,
  NUMERO_TCE(DESFOR.TIPO_EMPRESA) AS "TIPO_EMPRESA",
  DESFOR.TIPO_EMPRESA AS "TIPO_EMPRESA_INFORMADO",
  DESFOR.CODIF,
  DESFOR.NOME AS "FORNECEDOR",
  DESFOR.INSMF, PROLIC.NOME, DESFOR.ENDER, DESFOR.TELEF, DESFOR.CEP, DESFOR.CEPCI, DESFOR.UF
FROM
  PROLIC
  INNER JOIN CADLIC ON CADLIC.NUMLIC = PROLIC.NUMLIC
  INNER JOIN DESFOR ON DESFOR.CODIF  = PROLIC.CODIF
WHERE
  (CADLIC.DTHOM IS NOT NULL)
  AND (CADLIC.DTHOM >= :DataInicial AND CADLIC.DTHOM <= :DataFinal)
ORDER BY PROLIC.NUMLIC, DESFOR.NOME, PROLIC.CODIF)"_s,
        .fields = {fld::record(u"505"_s), fld::municipio(), fld::date(u"DATAE"_s), fld::text(u"NUMLIC"_s, 15),
                   fld::text(u"TIPO_EMPRESA"_s, 1), fld::digits(u"INSMF"_s, 25), fld::text(u"NOME"_s, 60),
                   fld::text(u"ENDER"_s, 255), fld::text(u"TELEF"_s, 11), fld::text(u"CEP"_s, 8),
                   fld::text(u"CEPCI"_s, 30), fld::text(u"UF"_s, 2), fld::anoMes()},
        .after = {chk::minLength(7, u"NOME DO LICITANTE OU FORNECEDOR"_s, chk::col(u"NOME"_s)),
                  chk::minLength(8, u"ENDEREÇO DO LICITANTE OU FORNECEDOR"_s, chk::col(u"ENDER"_s)),
                  tipoEmpresaNaoNumerico(5, u"TIPO DE EMPRESA DO LICITANTE OU FORNECEDOR"_s,
                                         u"TIPO DE EMPRESA DO FORNECEDOR"_s, u"TIPO_EMPRESA"_s,
                                         u"TIPO_EMPRESA_INFORMADO"_s, u"FORNECEDOR"_s)},
    };
}

// ---- 506 TL.LCO: items won

RecordLayout record506() {
    return {
        .code = u"506"_s,
        // The company type of this record is the supplier kind (CODTIP).
        .sql = uR"(
SELECT
  CADLIC.DATAE, CADPRO.NUMLIC, DESFOR.INSMF, CADPRO.ITEM, CADEST.DISC1,
  NUMERO_TCE(DESFOR.CODTIP) AS "TIPO_EMPRESA",
  DESFOR.CODTIP, DESFOR.CODIF, DESFOR.NOME AS "FORNECEDOR",
  CADEST.UNID1, CADPRO.QUAN1, CADPRO.VAUN1,
  COALESCE((CADPRO.QUAN1 * CADPRO.VAUN1), 0) AS VALOR
FROM
  CADPRO
  INNER JOIN CADLIC ON CADLIC.NUMLIC = CADPRO.NUMLIC
  INNER JOIN CADEST ON CADPRO.CADPRO = CADEST.CADPRO
  INNER JOIN DESFOR ON DESFOR.CODIF  = CADPRO.CODIF
WHERE
  (CADLIC.DTADJ IS NOT NULL)
  AND (CADPRO.SUBEM = 1)
  AND (CADLIC.DTHOM >= :DataInicial AND CADLIC.DTHOM <= :DataFinal)
ORDER BY
  CADLIC.DATAE, CADPRO.NUMLIC, DESFOR.INSMF, CADPRO.ITEM,
  CADEST.DISC1, DESFOR.TIPO_EMPRESA, DESFOR.INSMF, CADPRO.CODIF)"_s,
        .fields = {fld::record(u"506"_s), fld::municipio(), fld::date(u"DATAE"_s), fld::text(u"NUMLIC"_s, 15),
                   fld::raw(u"ITEM"_s), fld::text(u"DISC1"_s, 255), fld::text(u"UNID1"_s, 10),
                   fld::money(u"QUAN1"_s), fld::money(u"VAUN1"_s), fld::money(u"VALOR"_s),
                   fld::text(u"TIPO_EMPRESA"_s, 1), fld::digits(u"INSMF"_s, 25), fld::anoMes()},
        .after = {chk::minLength(6, u"DESCRIÇÃO DO ITEM QUE COMPÕE O BEM OU SERVIÇO"_s, chk::col(u"DISC1"_s)),
                  tipoEmpresaNaoNumerico(11, u"TIPO DO FORNECEDOR DO ITEM"_s, u"TIPO DO FORNECEDOR"_s,
                                         u"TIPO_EMPRESA"_s, u"CODTIP"_s, u"FORNECEDOR"_s)},
    };
}

// ---- 507 DL.LCO: allocations used by the processes of the month

RecordLayout record507() {
    return {
        .code = u"507"_s,
        // The month is the process date's; the entities are every entity of
        // the municipality (by its court code), whatever the run exports.
        .sql = uR"(
SELECT
  DESDIS.ORGAO,
  DESDIS.UNIDADE,
  TABEMPRESA.EMPRESA,
  DESDIS.FUNCAO,
  DESDIS.SUBFUNCAO,
  DESDIS.PROGRAMA,
  SUBSTRING(DESDIS.PROJATIV FROM 1 FOR 1) AS PROJTIP,
  SUBSTRING(DESDIS.PROJATIV FROM 2 FOR 3) AS PROJATIV,
  DESDIS.ACAO,
  DESDIS.CATEC,
  CADPRO.NUMLIC,
  CADLIC.DATAE,
  CADPRO.FICHA,
  CASE
    WHEN FGT.FONTIPO = '1' THEN '1'
    ELSE '2'
  END as GrupoFonte,
  FG.FONGRUPOTCE as EspecFonte,
  SUM(CADPRO.VATO1) AS VALOR
FROM
  CADPRO
  INNER JOIN CADLIC          ON CADLIC.NUMLIC        = CADPRO.NUMLIC
  INNER JOIN DESDIS          ON DESDIS.FICHA         = CADPRO.FICHA
  INNER JOIN TABEMPRESA      ON TABEMPRESA.EMPRESA   = DESDIS.EMPRESA
  INNER JOIN TABPROJATIV     ON TABPROJATIV.PROJATIV = DESDIS.PROJATIV
  LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO          = DESDIS.FONGRUPO
  LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO          = FG.FONTIPO
  LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO         = DESDIS.FONCODIGO
WHERE
  (CADLIC.DATAE >= :DataInicial AND CADLIC.DATAE <= :DataFinal)
  AND (TABEMPRESA.CODMUNTCE = :Municipio)
GROUP BY 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15
ORDER BY 1, 2, 11, 13)"_s,
        .fields = {fld::record(u"507"_s), fld::municipio(), fld::date(u"DATAE"_s), fld::text(u"NUMLIC"_s, 15),
                   fld::exercicio00(), fld::code(u"ORGAO"_s, 2), fld::code(u"UNIDADE"_s, 2),
                   fld::code(u"FUNCAO"_s, 2), fld::code(u"SUBFUNCAO"_s, 3), fld::code(u"PROGRAMA"_s, 4),
                   fld::text(u"PROJTIP"_s, 1), fld::code(u"PROJATIV"_s, 3), fld::code(u"ACAO"_s, 4),
                   fld::digits(u"CATEC"_s, 8), fld::code(u"GRUPOFONTE"_s, 1), fld::code(u"ESPECFONTE"_s, 2),
                   fld::money(u"VALOR"_s), fld::anoMes()},
    };
}

// ---- 511 CO.LCO: contracts, and 513 CT.LCO: contracted parties

// The contracts of the exported entities published in the month, with the
// manager of the unit of each commitment made under them (the first one
// registered for the unit, as CarregaGestor answers). A contract with
// several commitments gives one line per distinct manager: rows that would
// write the same line are one row, so the file and its cover-letter count
// agree.
const QString kContratosFrom = uR"(
FROM
  CONTRATOS
  INNER JOIN DESPES     ON DESPES.CONTRATO     = CONTRATOS.CODIGO
  INNER JOIN DESDIS     ON DESDIS.FICHA        = DESPES.FICHA{desfor}
  INNER JOIN TABEMPRESA ON TABEMPRESA.EMPRESA  = CONTRATOS.EMPRESA
  LEFT  JOIN CADOBRA    ON CADOBRA.SEQUENCIAL  = CONTRATOS.NUMOBRA
  LEFT  JOIN TCMCE_GEST G ON G.CODIGO = (SELECT MIN(G1.CODIGO) FROM TCMCE_GEST G1
                                         WHERE G1.CODLO = DESDIS.CODLO)
WHERE
  (CONTRATOS.DTPUBL >= :DataInicial AND CONTRATOS.DTPUBL <= :DataFinal)
  AND (TABEMPRESA.EMPRESA IN (:ListaEntidades))
ORDER BY CONTRATOS.CODIGO, G.CPF)"_s;

QString contratosFrom(bool desfor) {
    return QString(kContratosFrom)
        .replace(u"{desfor}"_s, desfor
                                    ? u"\n  INNER JOIN DESFOR     ON DESFOR.CODIF        = CONTRATOS.CODIF"_s
                                    : QString());
}

RecordLayout record511() {
    return {
        .code = u"511"_s,
        .sql = uR"(
SELECT DISTINCT
  CONTRATOS.CODIGO,
  CONTRATOS.DTASSI,
  CONTRATOS.TIPOCO,
  CONTRATOS.VIGENI,
  CONTRATOS.VIGENF,
  CONTRATOS.OBJETO,
  CONTRATOS.VALCON,
  CONTRATOS.NUMOBRA,
  CADOBRA.DATAINI,
  CADOBRA.DATACON,
  G.CPF AS "GESTOR_CPF")"_s +
               contratosFrom(false),
        .fields = {fld::record(u"511"_s), fld::municipio(), fld::digitsCode(u"GESTOR_CPF"_s, 11),
                   fld::digits(u"CODIGO"_s, 12), fld::date(u"DTASSI"_s),
                   mapped(u"TIPOCO"_s, lco::tipoContrato), quoted(u"OR"_s, 2), fld::digits(u"CODIGO"_s, 12),
                   fld::date(u"DTASSI"_s), fld::date(u"VIGENI"_s), fld::date(u"VIGENF"_s),
                   fld::text(u"OBJETO"_s, 255), fld::money(u"VALCON"_s), fld::date(u"DATAINI"_s),
                   quoted(u"O"_s, 1), fld::code(u"NUMOBRA"_s, 4), fld::date(u"DATACON"_s), fld::anoMes()},
        .after = {chk::minLength(12, u"DESCRIÇÃO DO OBJETO DO CONTRATO"_s, chk::col(u"OBJETO"_s))},
    };
}

RecordLayout record513() {
    return {
        .code = u"513"_s,
        .sql = uR"(
SELECT DISTINCT
  CONTRATOS.CODIGO,
  CONTRATOS.DTASSI,
  NUMERO_TCE(DESFOR.TIPO_EMPRESA) AS "TIPO_EMPRESA",
  DESFOR.TIPO_EMPRESA AS "TIPO_EMPRESA_INFORMADO",
  DESFOR.CODIF,
  DESFOR.INSMF,
  DESFOR.NOME,
  DESFOR.ENDER,
  DESFOR.TELEF,
  DESFOR.CEP,
  DESFOR.CEPCI,
  DESFOR.UF,
  G.CPF AS "GESTOR_CPF")"_s +
               contratosFrom(true),
        .fields = {fld::record(u"513"_s), fld::municipio(), fld::digitsCode(u"GESTOR_CPF"_s, 11),
                   fld::digits(u"CODIGO"_s, 12), fld::date(u"DTASSI"_s), fld::digits(u"TIPO_EMPRESA"_s, 1),
                   fld::digits(u"INSMF"_s, 25), fld::text(u"NOME"_s, 60), fld::text(u"ENDER"_s, 255),
                   fld::text(u"TELEF"_s, 11), fld::text(u"CEP"_s, 8), fld::text(u"CEPCI"_s, 30),
                   fld::text(u"UF"_s, 2), fld::anoMes()},
        .after = {chk::minLength(8, u"NOME DO CONTRATADO"_s, chk::col(u"NOME"_s)),
                  chk::minLength(9, u"ENDEREÇO DO CONTRATADO"_s, chk::col(u"ENDER"_s)),
                  tipoEmpresaNaoNumerico(6, u"TIPO DE EMPRESA DO CONTRATADO"_s,
                                         u"TIPO DE EMPRESA DO FORNECEDOR"_s, u"TIPO_EMPRESA"_s,
                                         u"TIPO_EMPRESA_INFORMADO"_s, u"NOME"_s)},
    };
}

} // namespace

const std::vector<RecordLayout>& lcoLayouts() {
    static const std::vector<RecordLayout> layouts = {record501(), record502(), record503(),
                                                      record504(), record505(), record506(),
                                                      record507(), record511(), record513()};
    return layouts;
}

} // namespace velm::records
