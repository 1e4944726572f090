// Basic-information records (.BAS): organs, budget units, managers, bank
// accounts, extra-budget accounts, managing units, authorising officers.
#include "records/records.h"

#include "engine/recordlayout.h"

#include <optional>

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

const QString kMenuOrgaos = QStringLiteral("INFORME NO MENU CADASTROS > DADOS DOS ORGÃOS (OR.BAS - 103)");
const QString kCampoVazio = QStringLiteral("CAMPO VAZIO");

// "<what> \"<organ>-<name>\" PRECISA SER INFORMADO", with the raw column values.
chk::Text orgaoMessage(const QString& what) {
    return [what](const Row& r, const RunContext&) {
        return what + QStringLiteral(" \"") + str(r, QStringLiteral("ORGAO")) + QLatin1Char('-') +
               str(r, QStringLiteral("NOME")) + QStringLiteral("\" PRECISA SER INFORMADO");
    };
}

RecordLayout record103() {
    RecordLayout s;
    s.code = QStringLiteral("103");
    s.query = [](SimRun& run) {
        return Query{
            QStringLiteral(
                "SELECT DISTINCT   D.ORGAO,   E.TIPO_TCE,   E.CODMUNTCE,   E.CGC,   E.NOME,   "
                "CAST(E.ENDERECO||COALESCE((', '||E.BAIRRO),E.BAIRRO) AS VARCHAR(255)) AS \"ENDERECO\",   "
                "E.CEP,   E.FONE,   E.FAX,   E.EMAIL_EMPRESA FROM   TABEMPRESA E   INNER JOIN DESDIS D ON "
                "D.EMPRESA = E.EMPRESA WHERE   (D.EXTRA = 'N')   AND (E.EMPRESA IN (") +
                run.ctx().ListaEntidades + QStringLiteral(")) ORDER BY 1"),
            {}};
    };
    s.fields = {fld::record(s.code),
                fld::municipio(),
                fld::exercicio00(),
                fld::code(QStringLiteral("ORGAO"), 2),
                fld::code(QStringLiteral("TIPO_TCE"), 2),
                fld::text(QStringLiteral("NOME"), 80),
                fld::digits(QStringLiteral("CGC"), 14),
                fld::text(QStringLiteral("ENDERECO"), 255),
                fld::text(QStringLiteral("CEP"), 8),
                fld::digitsCode(QStringLiteral("FONE"), 11),
                fld::digitsCode(QStringLiteral("FAX"), 11),
                fld::text(QStringLiteral("EMAIL_EMPRESA"), 50)};
    s.after = {
        chk::error(7, chk::noDigits(QStringLiteral("CGC")), QStringLiteral("NUMERO CNPJ DO ORGÃO"),
                   orgaoMessage(QStringLiteral("O CNPJ DO ORGÃO")), chk::lit(QStringLiteral("CAMPO VAZIO")),
                   kMenuOrgaos),
        chk::error(8, chk::empty(QStringLiteral("ENDERECO")), QStringLiteral("ENDEREÇO DO ORGÃO"),
                   orgaoMessage(QStringLiteral("O ENDEREÇO DO ORGÃO")),
                   chk::lit(QStringLiteral("CAMPO VAZIO")), kMenuOrgaos),
        chk::error(9, chk::noDigits(QStringLiteral("CEP")), QStringLiteral("CEP DO ORGÃO"),
                   orgaoMessage(QStringLiteral("O CEP DO ORGÃO")), chk::lit(QStringLiteral("CAMPO VAZIO")),
                   kMenuOrgaos),
        chk::minLength(6, QStringLiteral("NOME DO ORGÃO"), chk::col(QStringLiteral("NOME"))),
        chk::minLength(8, QStringLiteral("ENDERECO DO ORGÃO"), chk::col(QStringLiteral("ENDERECO"))),
    };
    return s;
}

// ---- managers (101) and authorising officers (109)

const QString kSolucaoUG = QStringLiteral("INFORME NO MENU RELACIONAMENTOS > UNIDADE GESTORA ");
const QString kErroUG = QStringLiteral("O CÓDIGO DA UNIDADE GESTORA PRECISA SER PARAMETRIZADO");
const QString kIdUG = QStringLiteral("CÓDIGO DA UNIDADE GESTORA");

// The court managing-unit code (TABUNIDADE.CODTCE) read as an integer and
// written in decimal; nothing when it is blank or not a whole number.
std::optional<QString> ugInteiro(const QString& ug) {
    bool ok = false;
    const qint64 n = trimBlank(ug).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return QString::number(n);
}

Field ugField() {
    return fld::fn([](const Row& r, const RunContext&) {
        return ugInteiro(str(r, QStringLiteral("UG"))).value_or(QString());
    });
}

// The managing-unit code is blank or not a number: reported on column 4
// with its value (blank: "CAMPO VAZIO"); only record 101 cancels the run.
Check ugCheck(bool cancels) {
    Check c = chk::error(
        4, [](const Row& r, const RunContext&) { return !ugInteiro(str(r, QStringLiteral("UG"))); }, kIdUG,
        chk::lit(kErroUG),
        [](const Row& r, const RunContext&) {
            const QString ug = str(r, QStringLiteral("UG"));
            if (Vazio(ug)) return kCampoVazio;
            return QStringLiteral("CAMPO NÃO NUMÉRICO. VALOR DO CAMPO: \"") + ug + QStringLiteral("\" ");
        },
        kSolucaoUG);
    c.cancels = cancels;
    return c;
}

// A blank code that makes the rest of the submission meaningless.
Check blankCodeCancels(int column, const QString& col, const QString& what, const QString& menu) {
    Check c = chk::error(column, chk::empty(col), QStringLiteral("CÓDIGO ") + what,
                         chk::lit(QStringLiteral("O CÓDIGO ") + what + QStringLiteral(" PRECISA SER PARAMETRIZADO")),
                         chk::lit(kCampoVazio), QStringLiteral("INFORME NO MENU RELACIONAMENTOS > ") + menu);
    c.cancels = true;
    return c;
}

// ANO then MES zero-filled to 2 (yyyymm; "00" for a manager without a start date).
Field anoMesInicio() {
    return fld::fn([](const Row& r, const RunContext&) {
        return str(r, QStringLiteral("ANO")) + ZeroEsquerda(2, str(r, QStringLiteral("MES")));
    });
}

// Managers of the exported entities' units; `ordenadores` keeps only the
// authorising officers (TIPO "1").
QString gestoresSql(const RunContext& c, bool ordenadores) {
    return QStringLiteral(
               "SELECT DISTINCT   T.ORGAO,   T.UNIDADE,   T.CODTCE AS \"UG\",   G.CPF, G.INGRESSO, G.VINCULO, "
               "G.NUMEXP, G.DT_INICIO, G.DT_FIM, G.NOME, G.CARGO, G.TIPO,   EXTRACT(YEAR FROM G.DT_INICIO) AS ANO,   "
               "EXTRACT(MONTH FROM G.DT_INICIO) AS MES FROM   TABUNIDADE T   INNER JOIN DESDIS D     ON D.PODER = "
               "T.PODER AND D.ORGAO = T.ORGAO AND D.UNIDADE = T.UNIDADE   INNER JOIN TCMCE_GEST G ON G.CODLO = "
               "T.CODLO WHERE   (D.EXTRA = 'N')") +
           (ordenadores ? QStringLiteral("   AND (G.TIPO = '1')") : QString()) +
           QStringLiteral("   AND (D.EMPRESA IN (") + c.ListaEntidades + QStringLiteral(")) ORDER BY 3");
}

RecordLayout record101() {
    RecordLayout s;
    s.code = QStringLiteral("101");
    s.query = [](SimRun& run) { return Query{gestoresSql(run.ctx(), false), {}}; };
    s.fields = {fld::record(s.code),
                fld::municipio(),
                fld::exercicio00(),
                ugField(),
                fld::code(QStringLiteral("ORGAO"), 2),
                fld::code(QStringLiteral("UNIDADE"), 2),
                fld::digits(QStringLiteral("CPF"), 11),
                fld::text(QStringLiteral("INGRESSO"), 1),
                fld::text(QStringLiteral("VINCULO"), 1),
                fld::text(QStringLiteral("NUMEXP"), 10),
                fld::date(QStringLiteral("DT_INICIO")),
                anoMesInicio(),
                fld::text(QStringLiteral("NOME"), 40),
                fld::date(QStringLiteral("DT_FIM")),
                fld::code(QStringLiteral("CARGO"), 2),
                fld::fn([](const Row& r, const RunContext&) {
                    return str(r, QStringLiteral("TIPO")) == QLatin1String("1") ? QStringLiteral("1")
                                                                                 : QStringLiteral("0");
                })};
    s.after = {
        ugCheck(true),
        blankCodeCancels(5, QStringLiteral("ORGAO"), QStringLiteral("DO ORGÃO"), QStringLiteral("ORGÃOS ")),
        blankCodeCancels(6, QStringLiteral("UNIDADE"), QStringLiteral("DA UNIDADE ORÇAMENTÁRIA"),
                         QStringLiteral("UNIDADE ORÇAMENTÁRIA ")),
        chk::error(10, chk::empty(QStringLiteral("NUMEXP")), QStringLiteral("NOMEAÇÃO OU POSSE"),
                   [](const Row& r, const RunContext&) {
                       return QStringLiteral("O NUMERO DO EXPEDIENTE DE NOMEAÇÃO OU POSSE DO CPF ") +
                              str(r, QStringLiteral("CPF")) + QStringLiteral(" NÃO FOI INFORMADO");
                   },
                   chk::lit(kCampoVazio), QStringLiteral("INFORME NO MENU CADASTRO > GESTORES E ORDENADORES")),
        chk::minLength(13, QStringLiteral("NOME DO GESTOR"), chk::col(QStringLiteral("NOME"))),
    };
    s.required = true;
    s.requiredSolution = QStringLiteral("VERIFIQUE O CADASTRO DOS GESTORES PARA ESTA ENTIDADE NO MENU \"CADASTRO > "
                                        "GESTORES E ORDENADORES\" DESTE SISTEMA.");
    return s;
}

RecordLayout record109() {
    RecordLayout s;
    s.code = QStringLiteral("109");
    s.query = [](SimRun& run) { return Query{gestoresSql(run.ctx(), true), {}}; };
    s.fields = {fld::record(s.code),
                fld::municipio(),
                fld::exercicio00(),
                ugField(),
                fld::code(QStringLiteral("ORGAO"), 2),
                fld::code(QStringLiteral("UNIDADE"), 2),
                fld::date(QStringLiteral("DT_INICIO")),
                fld::digits(QStringLiteral("CPF"), 11),
                fld::text(QStringLiteral("INGRESSO"), 1),
                fld::text(QStringLiteral("VINCULO"), 1),
                fld::text(QStringLiteral("NUMEXP"), 10),
                fld::date(QStringLiteral("DT_INICIO")),
                anoMesInicio(),
                fld::text(QStringLiteral("NOME"), 40),
                fld::date(QStringLiteral("DT_FIM")),
                fld::code(QStringLiteral("CARGO"), 2)};
    s.after = {
        ugCheck(false),
        chk::minLength(14, QStringLiteral("NOME DO ORDENADOR"), chk::col(QStringLiteral("NOME"))),
    };
    s.required = true;
    s.requiredSolution = QStringLiteral("VERIFIQUE O CADASTRO DOS ORDENADORES PARA ESTA ENTIDADE NO MENU "
                                        "\"CADASTRO > GESTORES E ORDENADORES\" DESTE SISTEMA.");
    return s;
}

// ---- budget units (104)

RecordLayout record104() {
    RecordLayout s;
    s.code = QStringLiteral("104");
    s.query = [](SimRun& run) {
        return Query{
            QStringLiteral("SELECT DISTINCT   D.ORGAO,   D.UNIDADE,   U.NOME, E.TIPO_TCE, E.ADM FROM   TABEMPRESA E   "
                           "INNER JOIN DESDIS D ON D.EMPRESA = E.EMPRESA   INNER JOIN TABUNIDADE U ON U.PODER = "
                           "D.PODER AND U.ORGAO = D.ORGAO AND U.UNIDADE = D.UNIDADE WHERE   (D.EXTRA = 'N')   AND "
                           "(E.EMPRESA IN (") +
                run.ctx().ListaEntidades +
                QStringLiteral(")) UNION SELECT 'AA',  'AA', C.CLNT1, '00', 'D' from   CADCLI C ORDER BY 1, 2"),
            {}};
    };
    s.fields = {fld::record(s.code),
                fld::municipio(),
                fld::exercicio00(),
                fld::code(QStringLiteral("ORGAO"), 2),
                fld::code(QStringLiteral("UNIDADE"), 2),
                fld::code(QStringLiteral("TIPO_TCE"), 2),
                fld::text(QStringLiteral("NOME"), 80),
                fld::text(QStringLiteral("ADM"), 1)};
    s.after = {chk::minLength(7, QStringLiteral("NOME DA UNIDADE ORÇAMENTÁRIA"), chk::col(QStringLiteral("NOME")))};
    return s;
}

// ---- bank accounts (106)

// Accounts of the ledger group "3121" are written as kind 2, without class
// and description.
bool contaTipo2(const Row& r) {
    return str(r, QStringLiteral("BALCO")).left(4) == QLatin1String("3121");
}

// Court account class by the host class (TIPO), already quoted.
QString classeConta(const QString& tipo) {
    static const QStringList doze = {"ED", "EA", "FU", "FA", "QE", "CE", "DD", "TE"};
    if (doze.contains(tipo)) return QStringLiteral("\"12\"");
    if (tipo == QLatin1String("SD") || tipo == QLatin1String("SA")) return QStringLiteral("\"10\"");
    if (tipo == QLatin1String("PR") || tipo == QLatin1String("AA")) return QStringLiteral("\"09\"");
    return QStringLiteral("\"00\"");
}

RecordLayout record106() {
    RecordLayout s;
    s.code = QStringLiteral("106");
    s.query = [](SimRun& run) {
        const RunContext& c = run.ctx();
        // January lists every account with an opening balance; later months
        // only the accounts entered in the month.
        const int mes = c.Referencia.toInt();
        const QString filtro = mes >= 2 ? QStringLiteral(" AND (C.DTLAN >= ") + c.DataInicial +
                                              QStringLiteral(" AND C.DTLAN <= ") + c.DataFinal + QStringLiteral(") ")
                                        : QString();
        return Query{
            QStringLiteral("SELECT   C.ORGAO_TCE AS ORGAO,   C.UNIDADE_TCE AS UNIDADE,   C.BANCO,   C.AGENCIA,   "
                           "C.CONTA,   C.CONTAC,   C.DTLAN,   C.SALDOINICIAL,   C.TIPO,   C.BALCO,   C.RECUR AS "
                           "\"DESCRICAO\" FROM   DESCON C   LEFT JOIN VINGRUPO G  ON G.VINGRUPO = C.VINGRUPO   LEFT "
                           "JOIN VINCODIGO V ON V.VINGRUPO = C.VINGRUPO AND V.VINCODIGO = C.VINCODIGO WHERE   "
                           "(C.SALDOINICIAL > 0)   AND (C.EMPRESA IN (") +
                c.ListaEntidades + QStringLiteral("))   AND (C.BANCO <> '000') ") + filtro,
            {}};
    };
    s.fields = {fld::record(s.code),
                fld::municipio(),
                fld::exercicio00(),
                fld::code(QStringLiteral("ORGAO"), 2),
                fld::code(QStringLiteral("UNIDADE"), 2),
                fld::code(QStringLiteral("BANCO"), 4),
                fld::digitsCode(QStringLiteral("AGENCIA"), 6),
                fld::code(QStringLiteral("CONTAC"), 10),
                fld::anoMes(),
                fld::date(QStringLiteral("DTLAN")),
                fld::money(QStringLiteral("SALDOINICIAL")),
                fld::fn([](const Row& r, const RunContext&) {
                    return contaTipo2(r) ? QStringLiteral("2") : QStringLiteral("1");
                }),
                fld::fn([](const Row& r, const RunContext&) {
                    return contaTipo2(r) ? QStringLiteral("\"\"") : classeConta(str(r, QStringLiteral("TIPO")));
                }),
                fld::fn([](const Row& r, const RunContext&) {
                    return contaTipo2(r) ? QStringLiteral("\"\"")
                                         : FormataCampo(str(r, QStringLiteral("DESCRICAO")), 255);
                })};
    const QString menu = QStringLiteral("INFORME NO MENU RELACIONAMENTOS > CONTA BANCARIA");
    s.after = {
        chk::error(5, chk::empty(QStringLiteral("ORGAO")), QStringLiteral("CÓDIGO DO ORGÃO"),
                   chk::lit(QStringLiteral("O CÓDIGO DO ORGÃO PRECISA SER PARAMETRIZADO")), chk::lit(kCampoVazio),
                   menu),
        chk::error(6, chk::empty(QStringLiteral("UNIDADE")), QStringLiteral("CÓDIGO DA UNIDADE ORÇAMENTÁRIA"),
                   chk::lit(QStringLiteral("O CÓDIGO DA UNIDADE ORÇAMENTÁRIA PRECISA SER PARAMETRIZADO")),
                   chk::lit(kCampoVazio), menu),
    };
    return s;
}

// ---- extra-budget accounts (107)

RecordLayout record107() {
    RecordLayout s;
    s.code = QStringLiteral("107");
    s.query = [](SimRun&) {
        return Query{QStringLiteral("SELECT DISTINCT   E.BALCO,   E.BALCO_TCE,   E.DESCRICAO,   E.SALDO_INICIAL AS "
                                    "SALDO FROM   EXTRA E   LEFT JOIN DESDIS D ON D.FICHA_EXTRA = E.EXTRA AND "
                                    "D.EMPRESA = E.EMPRESA   LEFT JOIN RECDIS R ON R.FICHA_EXTRA = E.EXTRA AND "
                                    "R.EMPRESA = E.EMPRESA WHERE   R.EXTRA = 'S'   AND D.EXTRA = 'S' "),
                     {}};
    };
    s.fields = {fld::record(s.code),
                fld::municipio(),
                fld::exercicio00(),
                fld::fn([](const Row& r, const RunContext&) {
                    return SoDigitos(ConverteConta(str(r, QStringLiteral("BALCO_TCE")), QStringLiteral("CE")));
                }),
                fld::fn([](const Row&, const RunContext& c) { return c.Exercicio + c.DataInicial.mid(4, 2); }),
                fld::text(QStringLiteral("DESCRICAO"), 80),
                fld::money(QStringLiteral("SALDO"))};
    // The ID names the account, so this check is written by hand.
    s.afterRow = [](SimRun& run, const Row& r) {
        if (!Vazio(str(r, QStringLiteral("BALCO_TCE")))) return;
        run.escreveErro(8,
                        QStringLiteral("BALCO: ") + str(r, QStringLiteral("BALCO")) + QLatin1Char('-') +
                            str(r, QStringLiteral("DESCRICAO")),
                        QStringLiteral("A CONTA NÃO FOI PARAMETRIZADA."), kCampoVazio,
                        QStringLiteral("PARAMETRIZE PELO MENU RELACIONAMENTOS > EXTRA ORÇAMENTARIA"));
        run.ctx().StatusArquivo = Status::ComErros;
    };
    return s;
}

// ---- managing units (108)

RecordLayout record108() {
    RecordLayout s;
    s.code = QStringLiteral("108");
    s.query = [](SimRun& run) {
        return Query{
            QStringLiteral("SELECT DISTINCT   T.ORGAO,   T.UNIDADE,   T.CODTCE AS \"UG\",   T.NOME,   T.LEI_NUMERO, "
                           "EXTRACT(YEAR FROM T.DT_LEI) AS \"DT_LEI\" FROM   TABUNIDADE T   INNER JOIN DESDIS D ON "
                           "D.PODER = T.PODER AND D.ORGAO = T.ORGAO AND D.UNIDADE = T.UNIDADE   inner join TABPODER "
                           "P ON P.PODER = D.PODER   INNER JOIN TABORGAO B ON B.PODER = D.PODER AND B.ORGAO = "
                           "D.ORGAO WHERE   (D.EXTRA = 'N')   AND (D.EMPRESA IN (") +
                run.ctx().ListaEntidades +
                QStringLiteral("))   AND (T.CODTCE IS NOT NULL AND T.CODTCE <> '') ORDER BY 3"),
            {}};
    };
    auto camara = [](const RunContext& c) { return c.Responsavel == QLatin1String("CA"); };
    s.fields = {fld::record(s.code),
                fld::municipio(),
                fld::exercicio00(),
                fld::fn([camara](const Row& r, const RunContext& c) {
                    return camara(c) ? QStringLiteral("99")
                                     : ugInteiro(str(r, QStringLiteral("UG"))).value_or(QString());
                }),
                fld::code(QStringLiteral("ORGAO"), 2),
                fld::code(QStringLiteral("UNIDADE"), 2),
                fld::fn([](const Row&, const RunContext& c) { return c.DataInicioExercicio; }),
                fld::fn([](const Row&, const RunContext& c) { return c.AnoMesInicial; }),
                fld::text(QStringLiteral("NOME"), 80),
                fld::fn([](const Row&, const RunContext& c) { return c.DataInicioExercicio; }),
                fld::fn([](const Row& r, const RunContext&) {
                    return FormataCampo(CompletaZeros(str(r, QStringLiteral("LEI_NUMERO")), 3) + QLatin1Char('/') +
                                            CompletaZeros(str(r, QStringLiteral("DT_LEI")), 4),
                                        10);
                })};
    // The query leaves out units without a code; a code that is not a number
    // is reported (the Câmara writes 99 and does not read it).
    Check ug = ugCheck(false);
    ug.fails = [camara](const Row& r, const RunContext& c) {
        return !camara(c) && !ugInteiro(str(r, QStringLiteral("UG")));
    };
    s.after = {ug, chk::minLength(9, QStringLiteral("NOME DA UNIDADE GESTORA"), chk::col(QStringLiteral("NOME")))};
    return s;
}

} // namespace

void addBas(WriterSet& set) {
    static const RecordLayout layouts[] = {record101(), record103(), record104(), record106(),
                                       record107(), record108(), record109()};
    for (const RecordLayout& s : layouts)
        set[s.code] = [&s](SimRun& run) { runRecord(run, s); };
}

} // namespace velm::records
