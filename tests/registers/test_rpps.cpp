// The pension-regime registers: rows written back by their key whatever
// their amounts and empty columns hold, a change whose row is gone refused,
// the required fields in their order, the CPF check, the field checks with
// what is typed bound, the generic search's filter and the totals.
#include "registers/rpps.h"
#include "support/fixture.h"
#include "support/printers.h"

#include <gtest/gtest.h>

using namespace velm;
using namespace velm::registers;

namespace {

using test::consulta;

// A row of each register that may be saved: every column the register
// requires, and nothing else (the other columns stay NULL). Amounts are
// floating values that no text reads back exactly.
void preencheMinimo(RegistroRpps r, RowSet& t, int linha) {
    // A fixed date and a CPF that the check-digit test below accepts, both used across the
    // registers.
    const QDate d(2015, 3, 10);
    const QString cpf = QStringLiteral("529.982.247-25");
    std::vector<std::pair<const char*, db::Value>> v;
    switch (r) {
    case RegistroRpps::Comite:
        v = {{"COD_COMITE", 1},   {"ENTIDADE", 1}, {"CPF_GESTOR", cpf},
             {"DATA_CRIACAO", d}, {"DATA_REF", d}, {"NUM_INSTR_LEGAL", 10}};
        break;
    case RegistroRpps::ComiteMembro:
        v = {{"COD_COMITE", 1},    {"COD_MEMBRO", 1}, {"CPF", cpf},           {"NOME", "ANA"},
             {"DATA_ADMISSAO", d}, {"DATA_REF", d},   {"NUM_INSTR_LEGAL", 10}};
        break;
    case RegistroRpps::Investimento:
        v = {{"ENTIDADE", 1},
             {"COD_INVEST", 1},
             {"CNPJ_FUNDO", "11.222.333/0001-81"},
             {"ALOCACAO", "101"},
             {"DATA_REF", d},
             {"DESCR_INVEST", "FUNDO DI"},
             {"COD_CONTA", "2001"},
             {"VALOR_APLIC", 1234.5678901234}};
        break;
    case RegistroRpps::Conselho:
        v = {{"COD_CONSELHO", 1}, {"ENTIDADE", 1},         {"CPF_GESTOR", cpf},   {"DATA_CRIACAO", d},
             {"DATA_REF", d},     {"NUM_INSTR_LEGAL", 10}, {"TIPO_CONSELHO", "F"}};
        break;
    case RegistroRpps::ConselhoMembro:
        v = {{"COD_CONSELHO", 1}, {"COD_MEMBROS", 1},   {"CPF", cpf},   {"TIPO_REPRES", "1"},
             {"NOME", "ANA"},     {"DATA_ADMISSAO", d}, {"DATA_REF", d}};
        break;
    case RegistroRpps::Legislacao:
        v = {{"NUM_INSTR_LEGAL", 10},
             {"FUNCAO", "1"},
             {"TIPO", "L"},
             {"DATA_PUBL", d},
             {"EMENTA", "CRIA O RPPS"}};
        break;
    case RegistroRpps::AlocacaoRecursos:
        // CODIGO is typed as 0 here and for instalments; a later test shows the saved rows get
        // nonzero, distinct codes, so the database supplies the key on insert.
        v = {{"CODIGO", 0}, {"ENTIDADE", 1}, {"DATA_APROV", d}, {"DATA_REF", d}, {"PERC_TES_NAC", 0.1 + 0.2}};
        break;
    case RegistroRpps::Parcelamento:
        v = {{"CODIGO", 0},
             {"ENTIDADE", 1},
             {"NUMERO_LEI", "12/2014"},
             {"DATA_PUBL", d},
             {"COMPET_PARC", "01/2014 A 12/2014"},
             {"DATA_REF", d},
             {"VALOR_PARCELA", 1234.5678901234}};
        break;
    }
    // Each pair is set on the given row by column name; the names are plain ASCII, read as
    // Latin-1.
    for (const auto& [coluna, valor] : v)
        t.setValue(linha, QString::fromLatin1(coluna), valor);
}

// A column that the minimal row leaves NULL and a value for it.
std::pair<QString, db::Value> colunaVazia(const RowSet& t) {
    // Scans the columns in declared order and returns the first non-key column that row 0 holds as
    // NULL, with a value of its type, so the update below writes into a column that was empty.
    for (int c = 0; c < t.columnCount(); ++c) {
        const Column& col = t.columns()[size_t(c)];
        // Key columns are skipped because the row is found again by them.
        if (col.key || !t.value(0, c).isNull()) continue;
        switch (col.type) {
        case ColumnType::Text:
            return {col.name, db::Value(QStringLiteral("N"))};
        case ColumnType::Date:
            return {col.name, db::Value(QDate(2015, 4, 1))};
        case ColumnType::Time:
            return {col.name, db::Value(QTime(8, 30))};
        case ColumnType::Integer:
            return {col.name, db::Value(7)};
        case ColumnType::Double:
        case ColumnType::Decimal:
            // Double and Decimal both get 2.5, which binary floating point holds exactly, so the
            // value read back compares equal.
            return {col.name, db::Value(2.5)};
        }
    }
    // Reached only when every non-key column of row 0 holds a value; ADD_FAILURE fails the test
    // but lets it go on.
    ADD_FAILURE() << "no empty column";
    return {};
}

} // namespace

// For every register, on a fresh database: insert the minimal row, read it back, fill one empty
// column, then delete the row, each step saved by key.
TEST(RegistrosRpps, CadaRegistroGravaAlteraEExcluiPelaChave) {
    for (RegistroRpps r : registrosRpps()) {
        const DefinicaoRpps& def = definicaoRpps(r);
        SCOPED_TRACE(def.codigo.toStdString());
        test::Fixture fx;
        RowSet t(def.tabela);
        t.open(*fx.conn);
        const int nova = t.appendRow();
        preencheMinimo(r, t, nova);
        // The minimal row must pass the required-field check before it is saved; on failure the
        // message names the missing field.
        ASSERT_FALSE(faltaObrigatorio(def, t, nova).has_value())
            << faltaObrigatorio(def, t, nova)->mensagem.toStdString();
        ApplyResult res = t.apply(*fx.conn);
        ASSERT_TRUE(res.ok) << res.refusal()->message.toStdString();

        // Read back: a floating amount and NULL columns do not keep the row
        // from being found again, by its key.
        t.open(*fx.conn);
        ASSERT_EQ(t.rowCount(), 1);
        const auto [vazia, valor] = colunaVazia(t);
        t.setValue(0, vazia, valor);
        res = t.apply(*fx.conn);
        ASSERT_TRUE(res.ok) << res.refusal()->message.toStdString();
        EXPECT_EQ(res.modified, 1);
        // The stored value of the column filled in equals the value typed.
        EXPECT_EQ(consulta(*fx.conn, QStringLiteral("SELECT %1 FROM %2").arg(vazia, def.tabela.table))[0][0],
                  valor);

        // The deletion is also found by key, and leaves the table empty.
        t.deleteRow(0);
        res = t.apply(*fx.conn);
        ASSERT_TRUE(res.ok) << res.refusal()->message.toStdString();
        EXPECT_EQ(
            consulta(*fx.conn, QStringLiteral("SELECT COUNT(*) FROM %1").arg(def.tabela.table))[0][0].toInt(),
            0);
    }
}

TEST(RegistrosRpps, LinhasIguaisSaoAlteradasUmaAUma) {
    // Two instalment agreements that no column tells apart: each has its
    // own number from the sequence, and a change reaches only its row.
    test::Fixture fx;
    const DefinicaoRpps& def = definicaoRpps(RegistroRpps::Parcelamento);
    RowSet t(def.tabela);
    t.open(*fx.conn);
    // Both rows are filled with the same minimal values and saved in one apply.
    for (int i = 0; i < 2; ++i)
        preencheMinimo(RegistroRpps::Parcelamento, t, t.appendRow());
    ApplyResult res = t.apply(*fx.conn);
    ASSERT_TRUE(res.ok) << res.refusal()->message.toStdString();
    // After the save the rows carry the codes the database gave, not the 0 typed.
    EXPECT_NE(t.value(0, "CODIGO").toInt(), 0) << "the keys the database gave are on the rows";
    EXPECT_NE(t.value(0, "CODIGO"), t.value(1, "CODIGO"));

    // Changing the second row must update only that row: one stored row with T-2.
    t.setValue(1, "NUMERO_TERMO", db::Value(QStringLiteral("T-2")));
    res = t.apply(*fx.conn);
    ASSERT_TRUE(res.ok) << res.refusal()->message.toStdString();
    EXPECT_EQ(
        consulta(*fx.conn, "SELECT COUNT(*) FROM RPPS_PARCELAMENTO WHERE NUMERO_TERMO = 'T-2'")[0][0].toInt(),
        1);
}

TEST(RegistrosRpps, AlteracaoDeLinhaQueNaoExisteMaisEhRecusada) {
    test::Fixture fx;
    // The row is inserted with just its key, its entity and its reference date, then deleted after
    // it has been read.
    fx.exec("INSERT INTO RPPS_COMITE (COD_COMITE, ENTIDADE, DATA_REF) VALUES (5, 1, '2015-03-01')");
    RowSet t(definicaoRpps(RegistroRpps::Comite).tabela);
    t.open(*fx.conn);
    t.setValue(0, "CPF_GESTOR", db::Value(QStringLiteral("52998224725")));
    fx.exec("DELETE FROM RPPS_COMITE"); // another user deleted it meanwhile
    const ApplyResult res = t.apply(*fx.conn);
    ASSERT_FALSE(res.ok);
    // A change whose row is gone is a Conflict, like a row changed by another user.
    EXPECT_EQ(res.refusal()->kind, FailureKind::Conflict);
    EXPECT_FALSE(res.refusal()->message.isEmpty());
    EXPECT_EQ(t.refusal(0), res.refusal()->message) << "the refused row carries its message";
    EXPECT_TRUE(t.hasPendingChanges()) << "the change stays for the user to decide";
}

TEST(RegistrosRpps, DeclaracoesTemAChaveDoBanco) {
    // The keys the rows are written back by are the tables' primary keys.
    test::Fixture fx;
    for (RegistroRpps r : registrosRpps()) {
        const TableDefinition& t = definicaoRpps(r).tabela;
        SCOPED_TRACE(t.table.toStdString());
        QStringList chave, declarada;
        // ORDER BY 1 sorts the key names, and the declared names are sorted too, so the two lists
        // compare in the same order.
        for (const db::Row& row : consulta(
                 *fx.conn,
                 "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C JOIN RDB$INDEX_SEGMENTS S ON "
                 "S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE C.RDB$RELATION_NAME = ? AND "
                 "C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY 1",
                 {t.table}))
            chave << row[0].toString();
        for (const Column& c : t.columns)
            if (c.key) declarada << c.name;
        declarada.sort();
        EXPECT_EQ(declarada, chave);
        // Without this, a table with no primary key would pass because both lists would be empty.
        EXPECT_FALSE(chave.isEmpty());
    }
}

TEST(RegistrosRpps, ObrigatoriosNaOrdemComSuasMensagens) {
    const DefinicaoRpps& def = definicaoRpps(RegistroRpps::Comite);
    RowSet t(def.tabela);
    // On an all-empty row the first missing field reported is Entidade.
    const int l = t.appendRow();
    auto falta = [&] {
        const auto f = faltaObrigatorio(def, t, l);
        return f ? f->mensagem : QString();
    };
    EXPECT_EQ(falta(), QStringLiteral("Campo Entidade Obrigatório!"));
    preencheMinimo(RegistroRpps::Comite, t, l);
    // Three spaces count as a missing CPF.
    t.setValue(l, "CPF_GESTOR", db::Value(QStringLiteral("   ")));
    EXPECT_EQ(falta(), QStringLiteral("Campo CPF Gestor Obrigatório!")) << "blanks are no CPF";
    // Unformatted digits are accepted as well as the formatted CPF.
    t.setValue(l, "CPF_GESTOR", db::Value(QStringLiteral("52998224725")));
    EXPECT_EQ(falta(), QString());
    // The extinction date only once an extinguishing instrument is given.
    t.setValue(l, "NUM_INSTR_LEGAL_EXTINCAO", db::Value(11));
    EXPECT_EQ(falta(),
              QStringLiteral("Campo Data Extinção Obrigatório quando o Cód. do Instrum. Extinção for "
                             "Informado!"));
    t.setValue(l, "DATA_EXTINCAO", db::Value(QDate(2015, 6, 1)));
    EXPECT_EQ(falta(), QString());

    // Members: a CPF present but with wrong check digits, after the code fields.
    const DefinicaoRpps& m = definicaoRpps(RegistroRpps::ConselhoMembro);
    RowSet tm(m.tabela);
    const int lm = tm.appendRow();
    preencheMinimo(RegistroRpps::ConselhoMembro, tm, lm);
    // The last check digit is 4 instead of 5, so the CPF is present but invalid.
    tm.setValue(lm, "CPF", db::Value(QStringLiteral("529.982.247-24")));
    const auto f = faltaObrigatorio(m, tm, lm);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mensagem, QStringLiteral("CPF do Membro Inválido!"));
    // The result also names the column at fault, not just the message.
    EXPECT_EQ(f->coluna, QStringLiteral("CPF"));
    // With the member code cleared, its absence is reported ahead of the invalid CPF, since the
    // code fields are checked first.
    tm.setValue(lm, "COD_MEMBROS", db::Value());
    EXPECT_EQ(faltaObrigatorio(m, tm, lm)->mensagem, QStringLiteral("Campo Código do Membro Obrigatório!"));
}

TEST(RegistrosRpps, DigitosDoCpf) {
    // Punctuation and surrounding spaces are accepted; a wrong check digit, all digits equal, ten
    // or twelve digits, a letter and empty text are refused.
    const struct {
        const char* cpf;
        bool valido;
    } casos[] = {
        {"52998224725", true},   {"529.982.247-25", true},  {" 529.982.247-25 ", true},
        {"52998224724", false},  {"11111111111", false},    {"5299822472", false},
        {"529982247250", false}, {"529.982.247-2X", false}, {"", false},
        {"12345678909", true},   {"00000000191", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cpfValido(QString::fromLatin1(c.cpf)), c.valido) << c.cpf;
}

TEST(RegistrosRpps, ConferenciasLigamOQueFoiDigitado) {
    test::Fixture fx;
    // Seeds one entity, two suppliers of different CODTIP (one with a CPF, one with a company
    // number), an account, an instrument and a committee.
    fx.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, PODER) VALUES (1, 'PREFEITURA', '02')");
    fx.exec(
        "INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'JOANA D''ARC', '02', '529.982.247-25')");
    fx.exec(
        "INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (2, 'FUNDO X', '05', '11.222.333/0001-81')");
    fx.exec("INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC) VALUES ('2001', '001', '1234-5', '4567-8')");
    fx.exec("INSERT INTO RPPS_LEGISLACAO (NUM_INSTR_LEGAL) VALUES (10)");
    fx.exec("INSERT INTO RPPS_COMITE (COD_COMITE, ENTIDADE) VALUES (3, 1)");
    const struct {
        BuscaRpps busca;
        const char* texto;
        bool encontrado;
        const char* descricao;
    } casos[] = {
        {BuscaRpps::Entidade, "1", true, "PREFEITURA"},
        {BuscaRpps::Entidade, "1' OR '1'='1", false, ""},
        {BuscaRpps::Entidade, "2", false, ""},
        {BuscaRpps::Instrumento, "10", true, ""},
        {BuscaRpps::InstrumentoExtincao, "ABC", false, ""},
        {BuscaRpps::Comite, "3", true, ""},
        {BuscaRpps::Conselho, "3", false, ""},
        {BuscaRpps::Gestor, "529.982.247-25", true, "JOANA D'ARC"},
        {BuscaRpps::Fundo, "529.982.247-25", false, ""}, // an individual is no fund
        {BuscaRpps::Fundo, "11.222.333/0001-81", true, "FUNDO X"},
        {BuscaRpps::Gestor, "x' OR CODTIP <> '", false, ""},
        {BuscaRpps::Conta, "2001", true, "Banco: 001 - Agencia: 1234-5 - Conta: 4567-8"},
        {BuscaRpps::Conta, "20%", false, ""},
    };
    // Each case checks both the found flag and the description; a case that finds nothing must
    // also return an empty description.
    for (const auto& c : casos) {
        const ConferenciaRpps r = confereRpps(*fx.conn, c.busca, QString::fromUtf8(c.texto));
        EXPECT_EQ(r.encontrado, c.encontrado) << c.texto;
        EXPECT_EQ(r.descricao, QString::fromUtf8(c.descricao)) << c.texto;
    }
}

TEST(RegistrosRpps, PesquisasLeemSeusRegistros) {
    test::Fixture fx;
    // Entities 12 and 112 make sure that a code filter of 12 does not also match 112 by
    // containment.
    fx.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, PODER) VALUES (12, 'FUNDO DE PREVIDÊNCIA', '02')");
    fx.exec("INSERT INTO TABEMPRESA (EMPRESA, NOME, PODER) VALUES (112, 'OUTRA', '02')");
    const PesquisaRpps p = pesquisaRpps(BuscaRpps::Entidade);
    EXPECT_EQ(p.titulo, QStringLiteral("Pesquisar Entidades"));
    RowSet t(p.tabela);
    t.open(*fx.conn);
    ASSERT_EQ(t.rowCount(), 2);
    const Column& empresa = t.columns()[size_t(t.columnIndex("EMPRESA"))];
    const Column& nome = t.columns()[size_t(t.columnIndex("NOME"))];
    // A whole number equals; a text holds, letter case aside.
    EXPECT_TRUE(passaFiltroPesquisa(empresa, t.value(0, "EMPRESA"), "12"));
    EXPECT_FALSE(passaFiltroPesquisa(empresa, t.value(1, "EMPRESA"), "12"));
    EXPECT_FALSE(passaFiltroPesquisa(empresa, t.value(0, "EMPRESA"), "1%"));
    // A text column passes when it contains the filter, letter case aside, and a blank filter
    // passes every row.
    EXPECT_TRUE(passaFiltroPesquisa(nome, t.value(0, "NOME"), "previdência"));
    EXPECT_TRUE(passaFiltroPesquisa(nome, t.value(1, "NOME"), "  "));
    EXPECT_FALSE(passaFiltroPesquisa(nome, t.value(1, "NOME"), "PREV"));

    // Every search's statement runs on the host schema.
    for (BuscaRpps b : {BuscaRpps::Instrumento, BuscaRpps::InstrumentoExtincao, BuscaRpps::Gestor,
                        BuscaRpps::Fundo, BuscaRpps::Conta, BuscaRpps::Comite, BuscaRpps::Conselho}) {
        // Each search's statement must run on the fixture's schema; the result is read-only and
        // has the column the search names.
        RowSet s(pesquisaRpps(b).tabela);
        EXPECT_NO_THROW(s.open(*fx.conn)) << pesquisaRpps(b).tabela.selectSql.toStdString();
        EXPECT_TRUE(s.readOnly());
        EXPECT_GE(s.columnIndex(pesquisaRpps(b).coluna), 0);
    }
}

TEST(RegistrosRpps, ResumoContaESomaOsValores) {
    const DefinicaoRpps& def = definicaoRpps(RegistroRpps::Investimento);
    RowSet t(def.tabela);
    // An empty row set gives a count of 0 and every sum as 0,00.
    EXPECT_EQ(resumoRpps(def, t),
              QStringLiteral("0 Registros | Valor da Aplicação: 0,00 | Valor do Resgate: 0,00 | "
                             "Valor do Rendimento: 0,00 | Valor do Saldo Atual: 0,00"));
    // 1000.1 + 234.46 makes 1234.56, and the balances 1000100 + 234460 make 1234560, shown as
    // 1.234.560,00; the other two amounts stay NULL and sum to 0,00.
    for (double v : {1000.1, 234.46}) {
        const int l = t.appendRow();
        t.setValue(l, "VALOR_APLIC", db::Value(v));
        t.setValue(l, "SALDO_ATUAL", db::Value(v * 1000));
    }
    EXPECT_EQ(resumoRpps(def, t),
              QStringLiteral("2 Registros | Valor da Aplicação: 1.234,56 | Valor do Resgate: 0,00 | "
                             "Valor do Rendimento: 0,00 | Valor do Saldo Atual: 1.234.560,00"));
    const DefinicaoRpps& lei = definicaoRpps(RegistroRpps::Legislacao);
    // A register with no amounts shows only its count.
    EXPECT_EQ(resumoRpps(lei, RowSet(lei.tabela)), QStringLiteral("0 Registros"));
}
