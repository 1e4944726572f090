// Balance records (.BAL): for the reference month, the budget revenue (301),
// the budget expense (302, from the expense balance annex), the extra-budget
// revenue (303) and the extra-budget expense (304), each line with the amount
// of the month and the amount accumulated since the start of the exercise.
// Every line carries LetraResponsavel, which the run driver sets before the
// group ("C" Prefeitura, "G" Câmara and managing units).
#include "records/bal.h"
#include "records/records.h"

#include "balance/balancetedespesa.h"
#include "balance/totais.h"

#include <map>
#include <memory>
#include <tuple>

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

const QString kCampoVazio = u"CAMPO VAZIO"_s;

QString zero() {
    return FormataValor(2, Decimal());
}

Field letraResponsavel() {
    return fld::fn({FieldShape::Text, 1},
                   [](const Row&, const RunContext& c) { return FormataCampo(c.LetraResponsavel, 1); });
}

// ---------------------------------------------------------------- 301 BR.BAL

// The revenue of the month and of the year by revenue account, source and
// unit; a second part lists the month's reversals (never written: the line
// takes the month and the year of the first part, and the reversals' part
// only counts where the account also had an initial estimate). The unit is
// the host unit whose court managing-unit code, as a number, is the entity.
//
// Both parts come from one reading of the host's RECEITA_NIVEL procedure:
// each of its rows goes to part 1, and also to part 2 when its month is
// negative (the join to the two-row table of parts); grouped by part first,
// the lines come part 1 then part 2, each in the order of its grouping, as a
// UNION ALL of the two gave them. The amounts of the month and of the year
// are DOUBLE PRECISION, as that union made them.
const QString kSql301 = uR"(
SELECT
  G.FICHA,
  G.CODRE,
  G.ORGAO,
  G.UNIDADE,
  G.GrupoFonte,
  G.EspecFonte,
  SUM(G.ORCADA_INICIAL) AS ORCADA_INICIAL,
  CAST(SUM(CASE WHEN P.PARTE = 1 THEN G.MES ELSE 0 END) AS DOUBLE PRECISION) AS MES,
  CAST(SUM(CASE WHEN P.PARTE = 1 THEN G.ATUAL ELSE 0 END) AS DOUBLE PRECISION) AS ATUAL,
  CAST(SUM(CASE WHEN P.PARTE = 2 THEN G.MES ELSE 0 END) AS DOUBLE PRECISION) AS MES_ANULA,
  CAST(SUM(CASE WHEN P.PARTE = 2 THEN G.ATUAL ELSE 0 END) AS DOUBLE PRECISION) AS ATUAL_ANULA,
  P.PARTE
FROM
  (SELECT
     A.FICHA,
     COALESCE(A.N6, A.N5, A.N4, A.N3, A.N2) AS CODRE,
     UNIDADE_DA_ENTIDADE(R.EMPRESA, ORGAO) AS ORGAO,
     UNIDADE_DA_ENTIDADE(R.EMPRESA, UNIDADE) AS UNIDADE,
     CASE WHEN FGT.FONTIPO = '1' THEN '1' ELSE '2' END AS GrupoFonte,
     FG.FONGRUPOTCE AS EspecFonte,
     A.ORCADA_INICIAL,
     A.MES,
     A.ATUAL
   FROM
     RECEITA_NIVEL(:DataInicial, :DataFinal) A
     INNER JOIN RECDIS R        ON R.FICHA      = A.FICHA
     INNER JOIN RECTAB T        ON T.CODRE      = R.CODRE
     INNER JOIN TABEMPRESA E    ON E.EMPRESA    = R.EMPRESA
     LEFT JOIN FONGRUPO FG      ON FG.FONGRUPO  = R.FONGRUPO
     LEFT JOIN FONGRUPOTIPO FGT ON FGT.FONTIPO  = FG.FONTIPO
     LEFT JOIN FONCODIGO FC     ON FC.FONCODIGO = R.FONCODIGO
     JUNTA_UNIDADES(R.EMPRESA)
   WHERE
     (R.EXTRA = 'N')
     AND (E.EMPRESA IN (:ListaEntidades))) G
  LEFT JOIN (SELECT 1 AS PARTE FROM RDB$DATABASE
             UNION ALL
             SELECT 2 FROM RDB$DATABASE) P ON P.PARTE = 1 OR G.MES < 0
GROUP BY P.PARTE, 1, 2, 3, 4, 5, 6
HAVING P.PARTE = 1 OR SUM(G.ORCADA_INICIAL) > 0)"_s;

RecordLayout record301() {
    return {
        .code = u"301"_s,
        .sql = kSql301,
        .fields = {fld::record(u"301"_s), fld::municipio(), fld::exercicio00(), fld::code(u"ORGAO"_s, 2),
                   fld::code(u"UNIDADE"_s, 2),
                   fld::fn({FieldShape::Text, 12},
                           [](const Row& r, const RunContext&) {
                               return FormataCampo(SoDigitos(str(r, u"CODRE"_s)) + u"00"_s, 12);
                           }),
                   fld::code(u"GRUPOFONTE"_s, 1), fld::code(u"ESPECFONTE"_s, 2), fld::anoMesInicial(),
                   letraResponsavel(), fld::money(u"ORCADA_INICIAL"_s), fld::fixed(zero()),
                   fld::fixed(zero()), fld::money(u"MES"_s), fld::money(u"ATUAL"_s)},
        // Before the line: the log shows the previous line.
        .before =
            {
                {.column = 4,
                 .when =
                     [](const Row& r, const RunContext&) {
                         return Vazio(str(r, u"ORGAO"_s)) || Vazio(str(r, u"UNIDADE"_s));
                     },
                 .id = u"CÓDIGO DO ORGÃO E UNIDADE ORÇAMENTÁRIA"_s,
                 .erro =
                     u"O CÓDIGO DO ORGÃO E UNIDADE ORÇAMENTÁRIA PRECISA SER PARAMETRIZADO PARA AS RECEITAS"_s,
                 .valorCampo = kCampoVazio,
                 .solucao = u"INFORME NO MENU RELACIONAMENTOS > UNIDADE ORÇAMENTÁRIA P/ RECEITAS "_s},
                {.column = 8,
                 .when = chk::empty(u"ESPECFONTE"_s),
                 .id = u"ESPECIFICAÇÃO DA FONTE"_s,
                 .erro = u"O CÓDIGO DA FONTE DE RECURSO PRECISA SER PARAMETRIZADO"_s,
                 .valorCampo = kCampoVazio,
                 .solucao = u"INFORME NO MENU RELACIONAMENTOS > FONTE DE RECURSO "_s},
            },
        .unitCodes = UnitCodeReport{4},
        // TotalReceitaMes starts again with every production of 301, rows or not.
        .beforeQuery = [](SimRun& run) { run.ctx().totais[balance::kReceitaMes] = Decimal(); },
        .afterRow =
            [](SimRun& run, const Row& r) {
                run.ctx().totais[balance::kReceitaMes] += dec(r, u"MES"_s);
                run.ctx().Valor1 += dec(r, u"ATUAL"_s);
            },
        .oficio = [](SimRun& run) { run.escreveOficio(1, run.ctx().Valor1, QString()); },
    };
}

// ---------------------------------------------------------------- 302 BD.BAL

QString linha302(const balance::LinhaQuadro& q, const RunContext& c) {
    QStringList f;
    f.reserve(43);
    f << FormataCampo(u"302"_s, 3) << FormataCampo(c.Municipio, 3) << c.exercicio00()
      << FormataCampo(ZeroEsquerda(2, q.ORGAO), 2) << FormataCampo(ZeroEsquerda(2, q.UNIDADE), 2)
      << FormataCampo(ZeroEsquerda(2, q.FUNCAO), 2) << FormataCampo(ZeroEsquerda(3, q.SUBFUNCAO), 3)
      << FormataCampo(ZeroEsquerda(4, q.PROGRAMA), 4) << FormataCampo(q.PROJTIP, 1)
      << FormataCampo(ZeroEsquerda(3, q.PROJATIV), 3) << FormataCampo(ZeroEsquerda(4, q.ACAO), 4)
      << FormataCampo(SoDigitos(q.CATEC), 8) << FormataCampo(ZeroEsquerda(1, q.GrupoFonte), 1)
      << FormataCampo(ZeroEsquerda(2, q.EspecFonte), 2) << SoDigitos(q.REFERENCIA)
      << FormataCampo(c.LetraResponsavel, 1);
    for (const Decimal& v : q.valores)
        f << FormataValor(2, v);
    for (int i = 0; i < 4; ++i)
        f << u"0.00"_s;
    return f.join(c.Separador);
}

// The lines come from the expense balance annex, not from one statement.
void writer302(SimRun& run, const RecordLayout& layout) {
    if (!run.iniciaArquivo(layout.code)) return;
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
                run.host().currentFile(run.ctx().CodigoArquivo + u" - "_s + run.ctx().TituloArquivo);
            }
        } rotulo{run};
        est = anexo.GeraQuadro(quadro, ctx.ListaEntidades);
    }
    ctx.totais[balance::kAnexoComandos] = Decimal(est.comandos);
    ctx.totais[balance::kAnexoSegundos] = Decimal::fromDouble(est.segundos, 3);
    ctx.totais[balance::kAnexoLinhas] = Decimal(est.linhas);

    if (quadro.empty()) {
        ctx.StatusArquivo = FileState::SemInformacao;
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
        run.escreveOficio(2, empenhado, u"Empenhado"_s);
        run.escreveOficio(3, liquidado, u"Liquidado"_s);
        run.escreveOficio(4, pago, u"Pago"_s);
        run.escreveOficio(5, suplementado, u"Suplementado"_s);
        run.escreveOficio(6, anulado, u"Dot. anulação"_s);
    }
    run.finalizaArquivo();
}

// The fields of linha302, for what reads the layouts (the submission
// checker): the writer builds its lines from the annex rows itself.
std::vector<Field> campos302() {
    std::vector<Field> f = {
        fld::record(u"302"_s),
        fld::municipio(),
        fld::exercicio00(),
        fld::code(u"ORGAO"_s, 2),
        fld::code(u"UNIDADE"_s, 2),
        fld::code(u"FUNCAO"_s, 2),
        fld::code(u"SUBFUNCAO"_s, 3),
        fld::code(u"PROGRAMA"_s, 4),
        fld::text(u"PROJTIP"_s, 1),
        fld::code(u"PROJATIV"_s, 3),
        fld::code(u"ACAO"_s, 4),
        fld::digits(u"CATEC"_s, 8),
        fld::code(u"GRUPOFONTE"_s, 1),
        fld::code(u"ESPECFONTE"_s, 2),
        fld::fn({FieldShape::YearMonth},
                [](const Row& r, const RunContext&) { return SoDigitos(str(r, u"REFERENCIA"_s)); }),
        letraResponsavel()};
    for (int v = 0; v < balance::NumValores; ++v)
        f.push_back(fld::money(balance::nomeValor(balance::Valor(v))));
    for (int i = 0; i < 4; ++i)
        f.push_back(fld::fixed(zero()));
    return f;
}

RecordLayout record302() {
    return {.code = u"302"_s, .fields = campos302(), .custom = writer302};
}

// ---------------------------------------------------------------- 303 RX.BAL

// The month's sub-select matches on entity and account code only; it does
// not join the units (whose columns it never read), since two units with the
// entity's code multiplied the month's amount. The year's receipts are summed
// per entity and account first, and the units (their court code read as a
// number) joined to those few sums, not to every receipt: a unit matched
// twice still counts the sums twice, as when it was joined to the receipts.
const QString kSql303 = uR"(
SELECT
  X.EMPRESA,
  X.COD_TCE,
  UNIDADE_DA_ENTIDADE(X.EMPRESA, ORGAO) AS ORGAO,
  UNIDADE_DA_ENTIDADE(X.EMPRESA, UNIDADE) AS UNIDADE,
  CAST(SUM(X.ACUMULADO) AS DOUBLE PRECISION) AS "ACUMULADO",
  COALESCE((
    SELECT
      CAST(SUM(MA.VAREC) AS DOUBLE PRECISION)
    FROM
      RECEIT MA
      INNER JOIN RECDIS     MR ON MR.FICHA = MA.FICHA
      INNER JOIN RECTAB     MT ON MT.CODRE = MR.CODRE
      INNER JOIN TABEMPRESA ME ON ME.EMPRESA = MR.EMPRESA
    WHERE
      (MR.EXTRA='S')
      AND (MA.DTLAN >= :DataInicial AND MA.DTLAN <= :DataFinal)
      AND (ME.EMPRESA = X.EMPRESA)
      AND (COALESCE(MR.BALCO_TCE, MR.BALCO) = X.COD_TCE)
  ), 0) AS "MES"
FROM
  (SELECT
     E.EMPRESA,
     COALESCE(R.BALCO_TCE, R.BALCO) AS COD_TCE,
     SUM(A.VAREC) AS ACUMULADO
   FROM
     RECEIT A
     INNER JOIN RECDIS     R ON R.FICHA   = A.FICHA
     INNER JOIN RECTAB     T ON T.CODRE   = R.CODRE
     INNER JOIN TABEMPRESA E ON E.EMPRESA = R.EMPRESA
   WHERE
     (R.EXTRA='S')
     AND (A.DTLAN <= :DataFinal)
     AND (E.EMPRESA IN (:ListaEntidades))
   GROUP BY 1, 2) X
  JUNTA_UNIDADES(X.EMPRESA)
GROUP BY 1, 2, 3, 4
ORDER BY 3, 4, 2, 1)"_s;

// Fields of 303 and 304: organ, unit, account, first month, party, two zero
// amounts, the month and the accumulated amount.
std::vector<Field> camposExtra(const QString& code, std::function<QString(const Row&)> complemento,
                               Field mes = fld::money(u"MES"_s),
                               Field acumulado = fld::money(u"ACUMULADO"_s)) {
    return {fld::record(code),
            fld::municipio(),
            fld::exercicio00(),
            fld::code(u"ORGAO"_s, 2),
            fld::code(u"UNIDADE"_s, 2),
            fld::fn({FieldShape::Number},
                    [complemento](const Row& r, const RunContext&) {
                        return SoDigitos(ConverteConta(str(r, u"COD_TCE"_s), u"CE"_s, complemento(r)));
                    }),
            fld::anoMesInicial(),
            letraResponsavel(),
            fld::fixed(zero()),
            fld::fixed(zero()),
            std::move(mes),
            std::move(acumulado)};
}

void somaAcumulado(SimRun& run, const Row& r) {
    run.ctx().Valor1 += dec(r, u"ACUMULADO"_s);
}

void oficioAcumulado(SimRun& run) {
    run.escreveOficio(1, run.ctx().Valor1, QString());
}

RecordLayout record303() {
    return {
        .code = u"303"_s,
        .sql = kSql303,
        .fields = camposExtra(u"303"_s, [](const Row&) { return QString(); }),
        .unitCodes = UnitCodeReport{4},
        .afterRow = somaAcumulado,
        .oficio = oficioAcumulado,
    };
}

// ---------------------------------------------------------------- 304 DX.BAL

// The lines: one per managing unit, entity, extra-budget allocation, organ,
// unit, account code and remainder year of the payments up to the last day.
// The organ and unit are the allocation's own (DESDIS), not a unit found by
// its court code. The amounts come from kSql304Pagamentos.
//
// Both statements start from the extra-budget allocations (a handful) and
// reach their payments through the commitments: the allocation is the outer
// side of a LEFT JOIN that the WHERE turns back into an inner one (a payment
// row must be there), so the engine cannot start from the year's payments
// whatever its index statistics say (a two-valued EXTRA index looks like half
// of the allocations to it). The allocation and entity conditions in the
// WHERE already dropped every row those LEFT JOINs could add; the lines are
// distinct rows, so the joins to EXTRA and TRANSFENTIDADE change nothing.
const QString kSql304 = uR"(
SELECT
  B.CODLO,
  E.EMPRESA, B.FICHA_EXTRA,
  B.ORGAO, B.UNIDADE,
  COALESCE(B.BALCO_TCE, B.BALCO) AS COD_TCE,
  D.ANO_RESTO
FROM
  DESDIS B
  INNER JOIN TABEMPRESA     E ON E.EMPRESA    = B.EMPRESA
  LEFT JOIN VIEWVAPAG       A ON A.FICHA      = B.FICHA
  LEFT JOIN EXTRA           X ON X.EXTRA      = B.FICHA
  LEFT JOIN DESPES D ON D.PKEMP = A.PKEMP
  LEFT JOIN TRANSFENTIDADE F ON F.TRANSFENTIDADE=D.TRANSFENTIDADE
WHERE
  (B.EXTRA = 'S')
  AND (A.PKEMP IS NOT NULL)
  AND (A.DTPAG + 0 <= :DataFinal)
  AND (E.EMPRESA IN (:ListaEntidades))
GROUP BY 1,2,3,4,5, COALESCE(B.BALCO_TCE, B.BALCO), D.ANO_RESTO
ORDER BY 1,2,5)"_s;

// The amounts of a line are the payments of the extra-budget allocations of
// the same entity, the same first four characters of the managing unit
// (compared as two pairs) and the same account code: the month's and those
// up to the last day. One pass over the payments sums them by that key; each
// line then finds its sums in memory.
const QString kSql304Pagamentos = uR"(
SELECT
  ME.EMPRESA,
  SUBSTRING(MB.CODLO FROM 1 FOR 2) AS CODLO_1,
  SUBSTRING(MB.CODLO FROM 3 FOR 2) AS CODLO_2,
  COALESCE(MB.BALCO_TCE, MB.BALCO) AS COD_TCE,
  SUM(CASE WHEN MA.DTPAG >= :DataInicial THEN MA.VAPAG END) AS MES,
  SUM(MA.VAPAG) AS ACUMULADO
FROM
  DESDIS MB
  INNER JOIN TABEMPRESA ME ON ME.EMPRESA = MB.EMPRESA
  LEFT JOIN VIEWVAPAG   MA ON MA.FICHA   = MB.FICHA
WHERE
  (MB.EXTRA = 'S')
  AND (MA.PKEMP IS NOT NULL)
  AND (MA.DTPAG + 0 <= :DataFinal)
  AND (ME.EMPRESA IN (:ListaEntidades))
  AND (MB.CODLO IS NOT NULL)
  AND (COALESCE(MB.BALCO_TCE, MB.BALCO) IS NOT NULL)
GROUP BY 1, 2, 3, 4)"_s;

// Text compared as SQL compares it: trailing blanks do not count.
QString semBrancosFinais(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' '))
        --n;
    return s.left(n);
}

// Entity, the two pairs of the managing unit and the account code.
using ChavePagamento = std::tuple<qint64, QString, QString, QString>;
struct SomaPagamentos {
    Decimal mes, acumulado;
};
using Pagamentos = std::map<ChavePagamento, SomaPagamentos>;

const QString kPagamentos304 = u"bal/304 pagamentos"_s;
// The amounts of the current line (set before each line, read by its fields).
const QString kMes304 = u"DX.BAL MES"_s;
const QString kAcumulado304 = u"DX.BAL ACUMULADO"_s;

void carregaPagamentos304(SimRun& run) {
    auto pagamentos = std::make_shared<Pagamentos>();
    for (const Row& r : run.consulta(kSql304Pagamentos)) {
        // Groups that SQL keeps apart but compares equal (a trailing blank)
        // add up.
        SomaPagamentos& s =
            (*pagamentos)[{r[u"EMPRESA"_s].toInt(), semBrancosFinais(str(r, u"CODLO_1"_s)),
                           semBrancosFinais(str(r, u"CODLO_2"_s)), semBrancosFinais(str(r, u"COD_TCE"_s))}];
        s.mes += dec(r, u"MES"_s);
        s.acumulado += dec(r, u"ACUMULADO"_s);
    }
    run.cache().insert(kPagamentos304, QVariant::fromValue(std::shared_ptr<const Pagamentos>(pagamentos)));
}

// The sums of the line's key; none (zero) when the managing unit or the
// account code is NULL, which equals nothing in SQL.
SomaPagamentos pagamentos304(SimRun& run, const Row& r) {
    const db::Value& codlo = r[u"CODLO"_s];
    const db::Value& conta = r[u"COD_TCE"_s];
    if (codlo.isNull() || conta.isNull()) return {};
    const auto pagamentos = run.cache().value(kPagamentos304).value<std::shared_ptr<const Pagamentos>>();
    if (!pagamentos) return {};
    const QString c = codlo.toString();
    const auto it = pagamentos->find({r[u"EMPRESA"_s].toInt(), semBrancosFinais(c.mid(0, 2)),
                                      semBrancosFinais(c.mid(2, 2)), semBrancosFinais(conta.toString())});
    return it == pagamentos->end() ? SomaPagamentos{} : it->second;
}

Field valorDaLinha(const QString& chave) {
    return fld::fn({FieldShape::Money, 0, 2}, [chave](const Row&, const RunContext& c) {
        return FormataValor(2, c.totais.value(chave));
    });
}

RecordLayout record304() {
    return {
        .code = u"304"_s,
        .sql = kSql304,
        .fields = camposExtra(
            u"304"_s, [](const Row& r) { return str(r, u"ANO_RESTO"_s); }, valorDaLinha(kMes304),
            valorDaLinha(kAcumulado304)),
        .beforeQuery = carregaPagamentos304,
        .beforeRow =
            [](SimRun& run, const Row& r) {
                const SomaPagamentos s = pagamentos304(run, r);
                run.ctx().totais[kMes304] = s.mes;
                run.ctx().totais[kAcumulado304] = s.acumulado;
            },
        .afterRow = [](SimRun& run,
                       const Row&) { run.ctx().Valor1 += run.ctx().totais.value(kAcumulado304); },
        .oficio = oficioAcumulado,
    };
}

} // namespace

Decimal totalReceitaMes(SimRun& run) {
    const auto it = run.ctx().totais.constFind(balance::kReceitaMes);
    if (it != run.ctx().totais.constEnd()) return *it;
    Decimal total;
    for (const Row& r : run.consulta(kSql301))
        total += dec(r, u"MES"_s);
    return total;
}

const std::vector<RecordLayout>& balLayouts() {
    static const std::vector<RecordLayout> layouts = {record301(), record302(), record303(), record304()};
    return layouts;
}

} // namespace velm::records
