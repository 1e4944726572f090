// Balance records (.BAL): for the reference month, the budget revenue (301),
// the budget expense (302, from the expense balance annex), the extra-budget
// revenue (303) and the extra-budget expense (304), each line with the amount
// of the month and the amount accumulated since the start of the exercise.
// Every line carries LetraResponsavel, which the run driver sets before the
// group ("C" Prefeitura, "G" Câmara and managing units).
#include "records/records.h"

#include "balance/balancetedespesa.h"
#include "balance/totais.h"
#include "engine/recordlayout.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

const QString kCampoVazio = QStringLiteral("CAMPO VAZIO");

// The host unit whose court managing-unit code (TABUNIDADE.CODTCE, free text)
// equals an entity number. The join casts the code to a number; only a code
// made of digits is cast, so one unit with a code such as "UG01" no longer
// fails the whole statement with a conversion error (such a unit simply
// matches no entity, and record 301 reports it).
QString codigoUnidadeNumerico(const QString& alias) {
    return QStringLiteral("CASE WHEN TRIM(") + alias + QStringLiteral(".CODTCE) SIMILAR TO '[0-9]{1,18}' THEN CAST(") +
           alias + QStringLiteral(".CODTCE AS BIGINT) END");
}

QString zero() {
    return FormataValor(2, Decimal());
}

Field anoMesInicial() {
    return fld::fn([](const Row&, const RunContext& c) { return c.AnoMesInicial; });
}

Field letraResponsavel() {
    return fld::fn([](const Row&, const RunContext& c) { return FormataCampo(c.LetraResponsavel, 1); });
}

// ---------------------------------------------------------------- 301 BR.BAL

QString sql301(const RunContext& c) {
    const QString colunas = QStringLiteral(
        "SELECT   A.FICHA,   COALESCE(A.N6, A.N5, A.N4, A.N3, A.N2) AS CODRE,   TU.ORGAO,   TU.UNIDADE,   CASE     "
        "WHEN FGT.FONTIPO = '1' THEN '1'     ELSE '2'   END as GrupoFonte,    FG.FONGRUPOTCE as EspecFonte,");
    const QString procedimento =
        QStringLiteral("FROM   RECEITA_NIVEL(") + c.DataInicial + QLatin1Char(',') + c.DataFinal + QStringLiteral(") A ");
    const QString juncoes =
        QStringLiteral("  INNER JOIN RECDIS R        ON R.FICHA      = A.FICHA "
                       "  INNER JOIN RECTAB T        ON T.CODRE      = R.CODRE "
                       "  INNER JOIN TABEMPRESA E    ON E.EMPRESA    = R.EMPRESA "
                       "  LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO  = R.FONGRUPO "
                       "  LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO  = FG.FONTIPO "
                       "  LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO = R.FONCODIGO "
                       "  LEFT JOIN TABUNIDADE TU    ON ") +
        codigoUnidadeNumerico(QStringLiteral("TU")) + QStringLiteral(" = R.EMPRESA ");
    return colunas +
           QStringLiteral("   SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL,   SUM(A.MES) AS MES,   SUM(A.ATUAL) AS ATUAL,   "
                          "CAST(0 AS DOUBLE PRECISION) AS MES_ANULA,   CAST(0 AS DOUBLE PRECISION) AS ATUAL_ANULA ") +
           procedimento + juncoes + QStringLiteral("WHERE   (R.EXTRA = 'N')   AND (E.EMPRESA IN (") + c.ListaEntidades +
           QStringLiteral(")) GROUP BY 1, 2, 3, 4, 5, 6  UNION ALL  ") + colunas +
           QStringLiteral("   SUM(A.ORCADA_INICIAL) AS ORCADA_INICIAL,    CAST(0 AS DOUBLE PRECISION) AS MES,    "
                          "CAST(0 AS DOUBLE PRECISION) AS ATUAL,    SUM(A.MES) AS MES_ANULA,    SUM(A.ATUAL) AS "
                          "ATUAL_ANULA ") +
           procedimento + juncoes + QStringLiteral("WHERE   (R.EXTRA = 'N')   AND (A.MES < 0)   AND (E.EMPRESA IN (") +
           c.ListaEntidades + QStringLiteral(")) GROUP BY 1, 2, 3, 4, 5, 6 HAVING SUM(A.ORCADA_INICIAL) > 0");
}

// Units whose court managing-unit code is not a number: the statements of
// the balance records skip them, and the user is told to correct the code.
void reportaCodigosInvalidos(SimRun& run) {
    const db::ResultSet invalidos = run.consulta(
        QStringLiteral("SELECT TU.ORGAO, TU.UNIDADE, TU.NOME, TU.CODTCE FROM TABUNIDADE TU WHERE TU.CODTCE IS NOT "
                       "NULL AND NOT (TRIM(TU.CODTCE) SIMILAR TO '[0-9]{1,18}') ORDER BY TU.PODER, TU.ORGAO, "
                       "TU.UNIDADE"));
    for (const db::Row& r : invalidos) {
        run.escreveErro(4, QStringLiteral("CÓDIGO DA UNIDADE GESTORA"),
                        QStringLiteral("O CÓDIGO DA UNIDADE GESTORA \"") + str(r, QStringLiteral("ORGAO")) +
                            QLatin1Char('.') + str(r, QStringLiteral("UNIDADE")) + QLatin1Char('-') +
                            str(r, QStringLiteral("NOME")) + QStringLiteral("\" PRECISA SER NUMÉRICO"),
                        QStringLiteral("CÓDIGO INVÁLIDO. VALOR DO CAMPO: \"") + str(r, QStringLiteral("CODTCE")) +
                            QStringLiteral("\" "),
                        QStringLiteral("INFORME NO MENU RELACIONAMENTOS > UNIDADE GESTORA "));
        run.ctx().StatusArquivo = Status::ComErros;
    }
}

RecordLayout record301() {
    RecordLayout s;
    s.code = QStringLiteral("301");
    s.query = [](SimRun& run) {
        // TotalReceitaMes starts again with every production of 301, rows or not.
        run.ctx().totais[balance::kReceitaMes] = Decimal();
        reportaCodigosInvalidos(run);
        return Query{sql301(run.ctx()), {}};
    };
    s.fields = {fld::record(s.code),
                fld::municipio(),
                fld::exercicio00(),
                fld::code(QStringLiteral("ORGAO"), 2),
                fld::code(QStringLiteral("UNIDADE"), 2),
                fld::fn([](const Row& r, const RunContext&) {
                    return FormataCampo(SoDigitos(str(r, QStringLiteral("CODRE"))) + QStringLiteral("00"), 12);
                }),
                fld::code(QStringLiteral("GRUPOFONTE"), 1),
                fld::code(QStringLiteral("ESPECFONTE"), 2),
                anoMesInicial(),
                letraResponsavel(),
                fld::money(QStringLiteral("ORCADA_INICIAL")),
                fld::fixed(zero()),
                fld::fixed(zero()),
                fld::money(QStringLiteral("MES")),
                fld::money(QStringLiteral("ATUAL"))};
    // Before the line: the log shows the previous line.
    s.before = {
        chk::error(
            4,
            [](const Row& r, const RunContext&) {
                return Vazio(str(r, QStringLiteral("ORGAO"))) || Vazio(str(r, QStringLiteral("UNIDADE")));
            },
            QStringLiteral("CÓDIGO DO ORGÃO E UNIDADE ORÇAMENTÁRIA"),
            chk::lit(QStringLiteral("O CÓDIGO DO ORGÃO E UNIDADE ORÇAMENTÁRIA PRECISA SER PARAMETRIZADO PARA AS "
                                    "RECEITAS")),
            chk::lit(kCampoVazio), QStringLiteral("INFORME NO MENU RELACIONAMENTOS > UNIDADE ORÇAMENTÁRIA P/ RECEITAS ")),
        chk::error(8, chk::empty(QStringLiteral("ESPECFONTE")), QStringLiteral("ESPECIFICAÇÃO DA FONTE"),
                   chk::lit(QStringLiteral("O CÓDIGO DA FONTE DE RECURSO PRECISA SER PARAMETRIZADO")),
                   chk::lit(kCampoVazio), QStringLiteral("INFORME NO MENU RELACIONAMENTOS > FONTE DE RECURSO ")),
    };
    s.afterRow = [](SimRun& run, const Row& r) {
        run.ctx().totais[balance::kReceitaMes] += dec(r, QStringLiteral("MES"));
        run.ctx().Valor1 += dec(r, QStringLiteral("ATUAL"));
    };
    s.oficio = [](SimRun& run) { run.escreveOficio(1, run.ctx().Valor1, QString()); };
    return s;
}

// ---------------------------------------------------------------- 302 BD.BAL

QString linha302(const balance::LinhaQuadro& q, const RunContext& c) {
    QStringList f;
    f.reserve(43);
    f << FormataCampo(QStringLiteral("302"), 3) << FormataCampo(c.Municipio, 3) << c.exercicio00()
      << FormataCampo(ZeroEsquerda(2, q.ORGAO), 2) << FormataCampo(ZeroEsquerda(2, q.UNIDADE), 2)
      << FormataCampo(ZeroEsquerda(2, q.FUNCAO), 2) << FormataCampo(ZeroEsquerda(3, q.SUBFUNCAO), 3)
      << FormataCampo(ZeroEsquerda(4, q.PROGRAMA), 4) << FormataCampo(q.PROJTIP, 1)
      << FormataCampo(ZeroEsquerda(3, q.PROJATIV), 3) << FormataCampo(ZeroEsquerda(4, q.ACAO), 4)
      << FormataCampo(SoDigitos(q.CATEC), 8) << FormataCampo(ZeroEsquerda(1, q.GrupoFonte), 1)
      << FormataCampo(ZeroEsquerda(2, q.EspecFonte), 2) << SoDigitos(q.REFERENCIA)
      << FormataCampo(c.LetraResponsavel, 1);
    for (const Decimal& v : q.valores) f << FormataValor(2, v);
    for (int i = 0; i < 4; ++i) f << QStringLiteral("0.00");
    return f.join(c.Separador);
}

void writer302(SimRun& run) {
    if (!run.iniciaArquivo(QStringLiteral("302"))) return;
    RunContext& ctx = run.ctx();

    balance::TBalanceteDespesa anexo(run.tx(), &run.host());
    anexo.ExercicioBalancete = ctx.Exercicio;
    anexo.DataInicialBalancete = ctx.DataInicial;
    anexo.DataFinalBalancete = ctx.DataFinal;
    std::vector<balance::LinhaQuadro> quadro;
    balance::Estatisticas est;
    {
        // The annex shows its wait text in the file label while it works.
        struct Rotulo {
            SimRun& run;
            ~Rotulo() {
                run.host().currentFile(run.ctx().CodigoArquivo + QStringLiteral(" - ") + run.ctx().TituloArquivo);
            }
        } rotulo{run};
        est = anexo.GeraQuadro(quadro, ctx.ListaEntidades);
    }
    ctx.totais[balance::kAnexoComandos] = Decimal(est.comandos);
    ctx.totais[balance::kAnexoSegundos] = Decimal::fromDouble(est.segundos, 3);
    ctx.totais[balance::kAnexoLinhas] = Decimal(est.linhas);

    if (quadro.empty()) {
        ctx.StatusArquivo = Status::SemInformacao;
    } else {
        Decimal empenhado, liquidado, pago, suplementado, anulado;
        const int total = int(quadro.size());
        run.iniciaLeitura();
        run.host().partialProgress(0, total);
        int feitas = 0;
        for (const balance::LinhaQuadro& q : quadro) {
            ctx.HouveDados = true;
            run.gravaLinha(linha302(q, ctx));
            empenhado += q[balance::VLREMPENHO_MES];
            liquidado += q[balance::VLRLIQ_MES];
            pago += q[balance::VLRPAGO_MES];
            suplementado += q[balance::VLRSUPLEMENTADO_MES];
            anulado += q[balance::VLRANULACAODOTAC_MES];
            run.proximoRegistro(); // counts the row for the cover letter
            run.host().partialProgress(++feitas, total);
        }
        run.escreveOficio(2, empenhado, QStringLiteral("Empenhado"));
        run.escreveOficio(3, liquidado, QStringLiteral("Liquidado"));
        run.escreveOficio(4, pago, QStringLiteral("Pago"));
        run.escreveOficio(5, suplementado, QStringLiteral("Suplementado"));
        run.escreveOficio(6, anulado, QStringLiteral("Dot. anulação"));
    }
    run.finalizaArquivo();
}

// ---------------------------------------------------------------- 303 RX.BAL

QString sql303(const RunContext& c) {
    // The month's sub-select matches on entity and account code only; it no
    // longer joins the units (whose columns it never read), since two units
    // with the entity's code multiplied the month's amount.
    return QStringLiteral(
               "SELECT   E.EMPRESA,   COALESCE(R.BALCO_TCE, R.BALCO) AS COD_TCE,   TU.ORGAO,   TU.UNIDADE,   "
               "CAST(SUM(A.VAREC) AS DOUBLE PRECISION) AS \"ACUMULADO\",   COALESCE ((     SELECT       "
               "CAST(SUM(MA.VAREC) AS DOUBLE PRECISION)     FROM       RECEIT MA       INNER JOIN RECDIS     MR ON "
               "MR.FICHA = MA.FICHA       INNER JOIN RECTAB     MT ON MT.CODRE = MR.CODRE       INNER JOIN TABEMPRESA "
               "ME ON ME.EMPRESA = MR.EMPRESA     WHERE       (MR.EXTRA='S')       AND (MA.DTLAN >= ") +
           c.DataInicial + QStringLiteral(" AND  MA.DTLAN <= ") + c.DataFinal +
           QStringLiteral(")       AND (ME.EMPRESA = E.EMPRESA)        AND (COALESCE(MR.BALCO_TCE, MR.BALCO)= "
                          "COALESCE(R.BALCO_TCE, R.BALCO))   ), 0) AS \"MES\" FROM   RECEIT A   INNER JOIN RECDIS     "
                          "R ON R.FICHA   = A.FICHA   INNER JOIN RECTAB     T ON T.CODRE   = R.CODRE   INNER JOIN "
                          "TABEMPRESA E ON E.EMPRESA = R.EMPRESA   LEFT JOIN TABUNIDADE TU ON ") +
           codigoUnidadeNumerico(QStringLiteral("TU")) +
           QStringLiteral(" = R.EMPRESA WHERE   (R.EXTRA='S')   AND (A.DTLAN <= ") + c.DataFinal +
           QStringLiteral(")   AND (E.EMPRESA IN (") + c.ListaEntidades +
           QStringLiteral(")) GROUP BY 1, COALESCE(R.BALCO_TCE, R.BALCO), 3, 4 ORDER BY 3, 4, 2");
}

// Fields 4 to 12 of 303 and 304: organ, unit, account, first month, party,
// two zero amounts, the month and the accumulated amount.
std::vector<Field> camposExtra(const QString& code, std::function<QString(const Row&)> complemento) {
    return {fld::record(code),
            fld::municipio(),
            fld::exercicio00(),
            fld::code(QStringLiteral("ORGAO"), 2),
            fld::code(QStringLiteral("UNIDADE"), 2),
            fld::fn([complemento](const Row& r, const RunContext&) {
                return SoDigitos(ConverteConta(str(r, QStringLiteral("COD_TCE")), QStringLiteral("CE"), complemento(r)));
            }),
            anoMesInicial(),
            letraResponsavel(),
            fld::fixed(zero()),
            fld::fixed(zero()),
            fld::money(QStringLiteral("MES")),
            fld::money(QStringLiteral("ACUMULADO"))};
}

void somaAcumulado(SimRun& run, const Row& r) {
    run.ctx().Valor1 += dec(r, QStringLiteral("ACUMULADO"));
}

void oficioAcumulado(SimRun& run) {
    run.escreveOficio(1, run.ctx().Valor1, QString());
}

RecordLayout record303() {
    RecordLayout s;
    s.code = QStringLiteral("303");
    s.query = [](SimRun& run) { return Query{sql303(run.ctx()), {}}; };
    s.fields = camposExtra(s.code, [](const Row&) { return QString(); });
    s.afterRow = somaAcumulado;
    s.oficio = oficioAcumulado;
    return s;
}

// ---------------------------------------------------------------- 304 DX.BAL

QString sql304(const RunContext& c) {
    const QString codlo = QStringLiteral(
        "      AND (SUBSTRING(MB.CODLO FROM 1 FOR 2) = SUBSTRING(B.CODLO FROM 1 FOR 2))       AND (SUBSTRING(MB.CODLO "
        "FROM 3 FOR 2) = SUBSTRING(B.CODLO FROM 3 FOR 2)) ");
    return QStringLiteral(
               "SELECT   B.CODLO,   E.EMPRESA, B.FICHA_EXTRA,    B.ORGAO, B.UNIDADE,   COALESCE(B.BALCO_TCE, B.BALCO) "
               "AS COD_TCE,   COALESCE((    SELECT       SUM(MA.VAPAG)     FROM       VIEWVAPAG MA       LEFT JOIN "
               "DESDIS     MB ON MB.FICHA   = MA.FICHA       LEFT JOIN TABEMPRESA ME ON ME.EMPRESA = MB.EMPRESA     "
               "WHERE       (MB.EXTRA = 'S')       AND (MA.DTPAG >= ") +
           c.DataInicial + QStringLiteral(" AND MA.DTPAG <= ") + c.DataFinal +
           QStringLiteral(")       AND (ME.EMPRESA = E.EMPRESA) ") + codlo +
           QStringLiteral("        AND COALESCE(MB.BALCO_TCE, MB.BALCO) = COALESCE(B.BALCO_TCE, B.BALCO)   ), 0) AS "
                          "\"MES\",   COALESCE((    SELECT       SUM(MA.VAPAG)     FROM       VIEWVAPAG MA       LEFT "
                          "JOIN DESDIS     MB ON MB.FICHA   = MA.FICHA       LEFT JOIN TABEMPRESA ME ON ME.EMPRESA = "
                          "MB.EMPRESA     WHERE       (MB.EXTRA = 'S')       AND (MA.DTPAG <= ") +
           c.DataFinal + QStringLiteral(")       AND (ME.EMPRESA = E.EMPRESA) ") + codlo +
           QStringLiteral("      AND COALESCE(MB.BALCO_TCE, MB.BALCO) = COALESCE(B.BALCO_TCE, B.BALCO)   ), 0) AS "
                          "\"ACUMULADO\",   D.ANO_RESTO FROM   VIEWVAPAG A   LEFT JOIN DESDIS          B ON B.FICHA      "
                          "= A.FICHA   LEFT JOIN EXTRA           X ON X.EXTRA      = B.FICHA   LEFT JOIN TABEMPRESA      E "
                          "ON E.EMPRESA    = B.EMPRESA   LEFT JOIN DESPES D ON D.PKEMP = A.PKEMP   LEFT JOIN "
                          "TRANSFENTIDADE F ON F.TRANSFENTIDADE=D.TRANSFENTIDADE   LEFT JOIN TABUNIDADE TU    ON ") +
           codigoUnidadeNumerico(QStringLiteral("TU")) +
           QStringLiteral(" = B.EMPRESA WHERE   (B.EXTRA = 'S')   AND (A.DTPAG <= ") + c.DataFinal +
           QStringLiteral(")   AND (E.EMPRESA IN (") + c.ListaEntidades +
           QStringLiteral(")) GROUP BY 1,2,3,4,5, COALESCE(B.BALCO_TCE, B.BALCO), D.ANO_RESTO ORDER BY 1,2,5");
}

RecordLayout record304() {
    RecordLayout s;
    s.code = QStringLiteral("304");
    s.query = [](SimRun& run) { return Query{sql304(run.ctx()), {}}; };
    s.fields = camposExtra(s.code, [](const Row& r) { return str(r, QStringLiteral("ANO_RESTO")); });
    s.afterRow = somaAcumulado;
    s.oficio = oficioAcumulado;
    return s;
}

} // namespace

void addBal(WriterSet& set) {
    static const RecordLayout r301 = record301();
    static const RecordLayout r303 = record303();
    static const RecordLayout r304 = record304();
    set[r301.code] = [](SimRun& run) { runRecord(run, r301); };
    set[QStringLiteral("302")] = writer302;
    set[r303.code] = [](SimRun& run) { runRecord(run, r303); };
    set[r304.code] = [](SimRun& run) { runRecord(run, r304); };
}

} // namespace velm::records
