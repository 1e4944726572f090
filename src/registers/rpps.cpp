/*
 * Describes the RPPS registers: the code lists, the table layouts and the per-register definitions
 * that pair a table with its panel fields and required-field rules. It also holds the checks and
 * lookups that run against those definitions. definicaoRpps builds every definition once and
 * returns it from a cache. faltaObrigatorio and resumoRpps then work on a definition plus a loaded
 * RowSet. Each field's BuscaRpps picks a search grid from pesquisaRpps and a direct lookup of a
 * typed value from confereRpps, and passaFiltroPesquisa filters that grid's rows. Column names
 * must match across tables, fields and rules, because every check finds columns by name.
 */
#include "registers/rpps.h"

#include "core/encoders.h"

#include <QRegularExpression>
#include <stdexcept>

namespace velm::registers {

namespace {

// Builds one code-list entry: first is the text shown to the user, second is the code stored in
// the column, e.g. par(u"L - Lei", "L") gives {"L - Lei", "L"}.
QPair<QString, QString> par(const char16_t* shown, const char* code) {
    return {QString::fromUtf16(shown), QString::fromLatin1(code)};
}

// A plain column with required set to true. The caller's title passes through unchanged, including
// nullptr.
Column requerida(const char* name, ColumnType type, int width, const char* title) {
    Column c = column(name, type, width, title);
    c.required = true;
    return c;
}

// Thin wrapper over keyColumn. Its title defaults to nullptr, so key columns can be declared
// without a caption.
Column chave(const char* name, ColumnType type, int width, const char* title = nullptr) {
    return keyColumn(name, type, width, title);
}

// The select text is derived from the table name. For example, "RPPS_COMITE" gives "Select * from
// RPPS_COMITE". The order string is kept as given for the grid's sort.
TableDefinition tabela(const char* nome, std::vector<Column> colunas, const char* ordem) {
    TableDefinition t;
    t.table = QString::fromLatin1(nome);
    t.columns = std::move(colunas);
    t.selectSql = QStringLiteral("Select * from ") + t.table;
    t.order = QString::fromLatin1(ordem);
    return t;
}

// The same columns, read-only, for a search.
TableDefinition leitura(TableDefinition t, const QString& sql) {
    // Clearing the table name, and below the key and writable flags and the order, leaves a
    // definition that only shows the rows returned by sql. The copy passed in by value is what
    // gets changed, so the original layout is untouched.
    t.table.clear();
    t.selectSql = sql;
    for (Column& c : t.columns) {
        c.key = false;
        c.writable = false;
    }
    t.order.clear();
    return t;
}

// Parses an optional minus sign and 1 to 18 digits after trimming. For example, "  42 " gives 42,
// while "4a", "" and a 19-digit string give nullopt.
std::optional<qint64> inteiro(const QString& texto) {
    // Eighteen digits is at most 999,999,999,999,999,999, below the qint64 limit, so toLongLong
    // below cannot overflow. The static regex is compiled once and reused on every call.
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]{1,18}$"));
    const QString t = texto.trimmed();
    if (!numero.match(t).hasMatch()) return std::nullopt;
    return t.toLongLong();
}

// Decides whether a required value counts as absent. Null is always absent. Date and text columns
// have further rules. Any other type, numbers included, is absent only when null, so a stored 0
// counts as filled.
bool faltando(const Column& c, const db::Value& v) {
    if (v.isNull()) return true;
    // A date is judged on its displayed text after sim::SoNumero and sim::TiraEspacos. A date
    // whose display keeps none of that text is treated as empty even though the value is not null.
    if (c.type == ColumnType::Date) return sim::Vazio(sim::TiraEspacos(sim::SoNumero(displayText(c, v))));
    // Text goes to sim::Vazio as stored, without the trimming that dates get here.
    if (c.type == ColumnType::Text) return sim::Vazio(v.toString());
    return false;
}

// The date and text column builders with the panel's and the grid's words.
CampoRpps campo(const char* coluna, const char16_t* rotulo, CampoRpps::Tipo tipo = CampoRpps::Texto,
                BuscaRpps busca = BuscaRpps::Nenhuma, int limite = 0) {
    // limite defaults to 0, and only the code fields below pass 10. Callers that omit tipo get a
    // Texto field with no search.
    CampoRpps c;
    c.coluna = QString::fromLatin1(coluna);
    c.rotulo = QString::fromUtf16(rotulo);
    c.tipo = tipo;
    c.busca = busca;
    c.limite = limite;
    return c;
}

// Builds a field of type Lista that offers the entries of codigos.
CampoRpps lista(const char* coluna, const char16_t* rotulo, const CodeList& codigos) {
    CampoRpps c = campo(coluna, rotulo, CampoRpps::Lista);
    // Only a pointer is kept, so codigos must outlive the field. Every caller here passes one of
    // the *Codes() lists, which are function-local statics that live until the program ends.
    c.codigos = &codigos;
    return c;
}

// Every register except the two member registers starts with this field. It is numeric, searched
// with BuscaRpps::Entidade, and carries a hint text.
CampoRpps entidade() {
    CampoRpps c = campo("ENTIDADE", u"Entidade", CampoRpps::Numero, BuscaRpps::Entidade);
    c.dica = QStringLiteral("Informe o Código da Entidade");
    return c;
}

// Builds one rule for faltaObrigatorio. When seInformado is given, the rule applies only while
// that other column is filled. Otherwise seInformado stays empty and the rule always applies.
ObrigatorioRpps obrigatorio(const char* coluna, const char16_t* mensagem, const char* seInformado = nullptr) {
    ObrigatorioRpps o;
    o.coluna = QString::fromLatin1(coluna);
    o.mensagem = QString::fromUtf16(mensagem);
    if (seInformado) o.seInformado = QString::fromLatin1(seInformado);
    return o;
}

// The CPF rule turns on the extra cpfValido check in faltaObrigatorio, after the presence check
// passes.
ObrigatorioRpps cpfMembro() {
    ObrigatorioRpps o = obrigatorio("CPF", u"Campo CPF do Membro Obrigatório!");
    o.cpf = true;
    return o;
}

// Message returned by faltaObrigatorio when a present CPF fails cpfValido. It is separate from the
// "Obrigatório" message used when the CPF is missing.
const QString kCpfInvalido = QStringLiteral("CPF do Membro Inválido!");

// The allocation percentages, in the court's order, with the category each one is of.
struct Percentual {
    // Column name used both for the RPPS_ALOCACAO_RECURSOS table column and for its panel field.
    const char* coluna;
    int categoria; // index in alocacaoCodes(), -1 for the others
};
// The order here sets the column order of the allocation table and the field order of its panel.
// Categories 0 to 14 must keep matching the first fifteen entries of alocacaoCodes(), because
// alocacaoRecursos takes each field's label from that index.
constexpr Percentual kPercentuais[] = {
    {"PERC_TES_NAC", 0},
    {"PERC_TIT_TN", 1},
    {"PERC_OPER_COMPROM", 2},
    {"PERC_RENDAFIXA_REF", 3},
    {"PERC_RENDA_FIXA", 4},
    {"PERC_POUPANCA", 5},
    {"PERC_DIREITOS_CRED_ABERTO", 6},
    {"PERC_DIREITOS_CRED_FECHADO", 7},
    {"PERC_RENDA_FIXA_PRIVADO", 8},
    {"PERC_ACOES_REFER", 9},
    {"PERC_IND_REFER_ACOES", 10},
    {"PERC_ACOES", 11},
    {"PERC_MULTIMERCADO", 12},
    {"PERC_PARTICIPACOES", 13},
    {"PERC_IMOBILIARIO", 14},
    {"PERC_OUTROS_INVESTIMENTOS", -1},
};

} // namespace

// ---------------------------------------------------------------- code lists

const CodeList& funcaoLegislacaoCodes() {
    // Function-local static: built on first call and then shared. Returned references, and
    // pointers taken by lista, stay valid for the whole run.
    static const CodeList l = {par(u"1 - Criação do RPPS", "1"), par(u"2 - Reestruturação/Alteração", "2"),
                               par(u"3 - Extinção", "3")};
    return l;
}

const CodeList& tipoInstrumentoCodes() {
    static const CodeList l = {par(u"L - Lei", "L"), par(u"D - Decreto", "D"), par(u"P - Portaria", "P"),
                               par(u"R - Resolução", "R"), par(u"I - Instrução Normativa", "I")};
    return l;
}

const CodeList& tipoConselhoCodes() {
    static const CodeList l = {par(u"F - Conselho Fiscal", "F"),
                               par(u"A - Conselho Administrativo/Previdenciário", "A")};
    return l;
}

const CodeList& representatividadeCodes() {
    static const CodeList l = {par(u"1 - Poder Executivo", "1"), par(u"2 - Poder Legislativo", "2"),
                               par(u"3 - Servidores Ativos", "3"), par(u"4 - Servidores Inativos", "4"),
                               par(u"9 - Outros", "9")};
    return l;
}

// Entry positions 0 to 14 are the categories used by kPercentuais. Adding or moving an entry
// shifts the labels of the allocation fields.
const CodeList& alocacaoCodes() {
    static const CodeList l = {
        par(u"101 - Títulos Tesouro Nacional - SELIC - Art. 7º, I, \"a\"", "101"),
        par(u"102 - FI 100% títulos TN - Art. 7º, I, \"b\"", "102"),
        par(u"103 - Operações Compromissadas - Art. 7º, II", "103"),
        par(u"104 - FI Renda Fixa/Referenciados RF - Art. 7º, III", "104"),
        par(u"105 - FI de Renda Fixa - Art. 7º, IV", "105"),
        par(u"106 - Poupança - Art. 7º, V", "106"),
        par(u"107 - FI em Direitos Creditórios – Aberto - Art. 7º, VI", "107"),
        par(u"108 - FI em Direitos Creditórios – Fechado - Art. 7º, VII, \"a\"", "108"),
        par(u"109 - FI Renda Fixa \"Crédito Privado\" - Art. 7º, VII, \"b\"", "109"),
        par(u"201 - FI Ações referenciados - Art. 8º, I", "201"),
        par(u"202 - FI de Índices Referenciados em Ações - Art. 8º, II", "202"),
        par(u"203 - FI em Ações - Art. 8º, III", "203"),
        par(u"204 - FI Multimercado - aberto - Art. 8º, IV", "204"),
        par(u"205 - FI em Participações - fechado - Art. 8º, V", "205"),
        par(u"206 - FI Imobiliário - cotas negociadas em bolsa - Art. 8º, VI", "206"),
        par(u"999 - Outros", "999"),
    };
    return l;
}

// ---------------------------------------------------------------- tables

TableDefinition rppsLegislacaoTable() {
    // Keyed and ordered by the instrument number. This same layout is reused read-only by the
    // Instrumento searches through leitura.
    return tabela("RPPS_LEGISLACAO",
                  {chave("NUM_INSTR_LEGAL", ColumnType::Integer, 10, "Nº Instrum. Legal"),
                   column("DATA_PUBL", ColumnType::Date, 10, "Data Public."),
                   column("FUNCAO", ColumnType::Text, 1, "Função"),
                   column("EMENTA", ColumnType::Text, 200, "Ementa"),
                   column("TIPO", ColumnType::Text, 1, "Tipo Instr."),
                   column("NUM_LEGIS_REVOG", ColumnType::Text, 10, "Nº Legisl. Revog."),
                   column("DATA_LEGIS_REVOG", ColumnType::Date, 10, "Data Legisl. Revog.")},
                  "NUM_INSTR_LEGAL");
}

// ENTIDADE is marked required at column level, in addition to the panel rule in comite(). The
// layout also backs the Comite search.
TableDefinition rppsComiteTable() {
    return tabela("RPPS_COMITE",
                  {chave("COD_COMITE", ColumnType::Integer, 10, "Cód. Comitê"),
                   requerida("ENTIDADE", ColumnType::Integer, 10, "Entidade"),
                   column("DATA_CRIACAO", ColumnType::Date, 10, "Data Criação"),
                   column("CPF_GESTOR", ColumnType::Text, 14, "CPF Gestor"),
                   column("NUM_INSTR_LEGAL", ColumnType::Integer, 10, "Nº Instr. Legal"),
                   column("NUM_INSTR_LEGAL_EXTINCAO", ColumnType::Integer, 10, "Nº Instr. Extinção"),
                   column("DATA_EXTINCAO", ColumnType::Date, 10, "Data Extinção"),
                   column("DATA_REF", ColumnType::Date, 10, "Data Referente")},
                  "COD_COMITE");
}

TableDefinition rppsConselhoTable() {
    return tabela("RPPS_CONSELHO",
                  {chave("COD_CONSELHO", ColumnType::Integer, 10, "Cód. Conselho"),
                   requerida("ENTIDADE", ColumnType::Integer, 10, "Entidade"),
                   column("DATA_CRIACAO", ColumnType::Date, 10, "Data Criação"),
                   column("CPF_GESTOR", ColumnType::Text, 14, "CPF Gestor"),
                   column("TIPO_CONSELHO", ColumnType::Text, 1, "Tipo de Conselho"),
                   column("NUM_INSTR_LEGAL", ColumnType::Integer, 10, "Nº Instr. Legal"),
                   column("NUM_INSTR_LEGAL_EXTINCAO", ColumnType::Integer, 10, "Nº Instr. Extinção"),
                   column("DATA_EXTINCAO", ColumnType::Date, 10, "Data Extinção"),
                   column("DATA_REF", ColumnType::Date, 10, "Data Referente")},
                  "COD_CONSELHO");
}

namespace {
// The columns the two member tables share, in the grid's order.
std::vector<Column> membros(Column membro, Column colegiado) {
    // The member key and the council key come first as given by the caller. Comite members use
    // COD_MEMBRO and council members use COD_MEMBROS, so each table's rules and fields must use
    // the matching name.
    return {membro,
            colegiado,
            column("CPF", ColumnType::Text, 14, "CPF Membro"),
            column("NOME", ColumnType::Text, 60, "Nome"),
            column("ENDERECO", ColumnType::Text, 255, "Endereço"),
            column("EMAIL", ColumnType::Text, 100, "E-Mail"),
            column("TELEFONE", ColumnType::Text, 11, "Telefone"),
            column("DATA_ADMISSAO", ColumnType::Date, 10, "Data Admissão"),
            column("DATA_DEMISSAO", ColumnType::Date, 10, "Data Demissão")};
}
} // namespace

// Comite members also carry the legal instrument and the extinction publication date, which the
// council member table does not have.
TableDefinition rppsComiteMembrosTable() {
    std::vector<Column> c = membros(chave("COD_MEMBRO", ColumnType::Integer, 10, "Cód. Membro"),
                                    chave("COD_COMITE", ColumnType::Integer, 10, "Cód. Comitê"));
    c.push_back(column("NUM_INSTR_LEGAL", ColumnType::Integer, 10, "Nº Instr. Legal"));
    c.push_back(column("DATA_PUBL_EXTINCAO", ColumnType::Date, 10, "Data Publ. Extinção"));
    c.push_back(column("DATA_REF", ColumnType::Date, 10, "Data Referente"));
    // The grid order is by committee code, not by member code, so the members of one committee
    // appear together.
    TableDefinition t = tabela("RPPS_COMITE_MEMBROS", std::move(c), "COD_COMITE");
    return t;
}

// The key is COD_MEMBROS, with an S. camposMembro(true) and conselhoMembro() use the same
// spelling, which faltaObrigatorio needs to find the column.
TableDefinition rppsConselhoMembrosTable() {
    std::vector<Column> c = membros(chave("COD_MEMBROS", ColumnType::Integer, 10, "Cód. Membro"),
                                    chave("COD_CONSELHO", ColumnType::Integer, 10, "Cód. Conselho"));
    c.push_back(column("DATA_REF", ColumnType::Date, 10, "Data Referente"));
    c.push_back(column("TIPO_REPRES", ColumnType::Text, 1, "Represent. Conselho"));
    return tabela("RPPS_CONSELHO_MEMBROS", std::move(c), "COD_CONSELHO");
}

// COD_CONTA is text of width 12, matching the twelve characters confereRpps keeps when it looks up
// a typed account.
TableDefinition rppsInvestimentoTable() {
    return tabela("RPPS_INVESTIMENTO",
                  {chave("COD_INVEST", ColumnType::Integer, 10, "Cód. Invest."),
                   requerida("ENTIDADE", ColumnType::Integer, 10, "Entidade"),
                   requerida("COD_CONTA", ColumnType::Text, 12, "Conta Corrente"),
                   column("CNPJ_FUNDO", ColumnType::Text, 18, "CNPJ do Fundo"),
                   column("DATA_REF", ColumnType::Date, 10, "Data Referente"),
                   column("DESCR_INVEST", ColumnType::Text, 50, "Descrição"),
                   column("ALOCACAO", ColumnType::Text, 3, "Alocação"),
                   column("VALOR_APLIC", ColumnType::Double, 15, "Valor da Aplicação"),
                   column("VALOR_RESGATE", ColumnType::Double, 15, "Valor do Resgate"),
                   column("VALOR_RENDIMENTO", ColumnType::Double, 15, "Valor do Rendimento"),
                   column("SALDO_ATUAL", ColumnType::Double, 15, "Valor do Saldo Atual")},
                  "COD_INVEST");
}

// The first four columns have no captions. The fifteen-plus-one percentage columns are appended
// from kPercentuais in its order, all as Double of width 15.
TableDefinition rppsAlocacaoRecursosTable() {
    std::vector<Column> c = {
        chave("CODIGO", ColumnType::Integer, 10), requerida("ENTIDADE", ColumnType::Integer, 10, nullptr),
        requerida("DATA_APROV", ColumnType::Date, 10, nullptr), column("DATA_REF", ColumnType::Date, 10)};
    // One column per kPercentuais entry, so the table and the panel built in alocacaoRecursos stay
    // aligned by construction.
    for (const Percentual& p : kPercentuais)
        c.push_back(column(p.coluna, ColumnType::Double, 15));
    return tabela("RPPS_ALOCACAO_RECURSOS", std::move(c), "CODIGO");
}

// NUMERO_LEI and ENTIDADE are required at column level. CODIGO is the key and the grid order.
TableDefinition rppsParcelamentoTable() {
    return tabela(
        "RPPS_PARCELAMENTO",
        {chave("CODIGO", ColumnType::Integer, 10), requerida("NUMERO_LEI", ColumnType::Text, 10, nullptr),
         requerida("ENTIDADE", ColumnType::Integer, 10, nullptr), column("DATA_PUBL", ColumnType::Date, 10),
         column("NUMERO_TERMO", ColumnType::Text, 10), column("DATA_TERMO", ColumnType::Date, 10),
         column("COMPET_PARC", ColumnType::Text, 200), column("VALOR_PARCELA", ColumnType::Double, 15),
         column("NUMERO_TERMO_REVOG", ColumnType::Text, 10), column("DATA_REVOG_PARC", ColumnType::Date, 10),
         column("DATA_REF", ColumnType::Date, 10)},
        "CODIGO");
}

// ---------------------------------------------------------------- registers

namespace {

// Shared panel fields for Comite (false) and Conselho (true). Only the code column name and label
// differ, and the council gets the TIPO_CONSELHO list appended last.
std::vector<CampoRpps> camposColegiado(bool conselho) {
    std::vector<CampoRpps> c = {
        entidade(),
        conselho ? campo("COD_CONSELHO", u"Cód. Conselho", CampoRpps::Numero, BuscaRpps::Nenhuma, 10)
                 : campo("COD_COMITE", u"Cód. Comitê", CampoRpps::Numero, BuscaRpps::Nenhuma, 10),
        campo("DATA_CRIACAO", u"Data Criação", CampoRpps::Data),
        campo("CPF_GESTOR", u"CPF do Gestor", CampoRpps::Texto, BuscaRpps::Gestor),
        campo("NUM_INSTR_LEGAL", u"Cód. Instrum. Legal", CampoRpps::Numero, BuscaRpps::Instrumento),
        campo("NUM_INSTR_LEGAL_EXTINCAO", u"Cód. Instrum. Extinção", CampoRpps::Numero,
              BuscaRpps::InstrumentoExtincao),
        campo("DATA_EXTINCAO", u"Data da Extinção", CampoRpps::Data),
        campo("DATA_REF", u"Data Referencia", CampoRpps::Data),
    };
    // Appended after DATA_REF, so in the council panel the type list comes at the end.
    if (conselho) c.push_back(lista("TIPO_CONSELHO", u"Tipo de Conselho", tipoConselhoCodes()));
    return c;
}

// Shared panel fields for the two member registers. The parent code field searches Conselho or
// Comite and the member code has a limit of 10. Each variant then appends its own extra fields.
std::vector<CampoRpps> camposMembro(bool conselho) {
    std::vector<CampoRpps> c = {
        conselho ? campo("COD_CONSELHO", u"Cód. Conselho", CampoRpps::Numero, BuscaRpps::Conselho)
                 : campo("COD_COMITE", u"Cód. Comitê", CampoRpps::Numero, BuscaRpps::Comite),
        campo(conselho ? "COD_MEMBROS" : "COD_MEMBRO", u"Cód. Membro", CampoRpps::Numero, BuscaRpps::Nenhuma,
              10),
        campo("CPF", u"CPF do Membro"),
        campo("NOME", u"Nome"),
        campo("ENDERECO", u"Endereço"),
        campo("EMAIL", u"E-Mail"),
        campo("TELEFONE", u"Telefone"),
        campo("DATA_ADMISSAO", u"Data Admissão", CampoRpps::Data),
        campo("DATA_DEMISSAO", u"Data Demissão", CampoRpps::Data),
        campo("DATA_REF", u"Data Referencia", CampoRpps::Data),
    };
    // Council members pick a representativeness code from the list. Committee members instead
    // record the legal instrument, searched through Instrumento, and the extinction publication
    // date.
    if (conselho) {
        c.push_back(lista("TIPO_REPRES", u"Representatividade do Conselho", representatividadeCodes()));
    } else {
        c.push_back(
            campo("NUM_INSTR_LEGAL", u"Cód. Instrum. Legal", CampoRpps::Numero, BuscaRpps::Instrumento));
        c.push_back(campo("DATA_PUBL_EXTINCAO", u"Data Public. Extinção", CampoRpps::Data));
    }
    return c;
}

// Rules are checked in this order and only the first failure is reported. The last rule applies
// DATA_EXTINCAO only when NUM_INSTR_LEGAL_EXTINCAO is filled.
DefinicaoRpps comite() {
    DefinicaoRpps d{RegistroRpps::Comite,
                    QStringLiteral("965"),
                    QStringLiteral("FrmRPPSComite"),
                    QStringLiteral("Comitê do RPPS"),
                    QStringLiteral("Digitação do Comitê do RPPS"),
                    rppsComiteTable(),
                    camposColegiado(false),
                    {obrigatorio("ENTIDADE", u"Campo Entidade Obrigatório!"),
                     obrigatorio("COD_COMITE", u"Campo Código do Comitê Obrigatório!"),
                     obrigatorio("CPF_GESTOR", u"Campo CPF Gestor Obrigatório!"),
                     obrigatorio("DATA_CRIACAO", u"Campo Data da Criação Obrigatório!"),
                     obrigatorio("DATA_REF", u"Campo Data Referencia Obrigatório!"),
                     obrigatorio("NUM_INSTR_LEGAL", u"Campo Instrução Legal Obrigatório!"),
                     obrigatorio("DATA_EXTINCAO",
                                 u"Campo Data Extinção Obrigatório quando o Cód. do Instrum. Extinção for "
                                 u"Informado!",
                                 "NUM_INSTR_LEGAL_EXTINCAO")},
                    {},
                    {}};
    return d;
}

// cpfMembro() sits third, so a missing or invalid CPF is reported only after both codes are
// present.
DefinicaoRpps comiteMembro() {
    return {RegistroRpps::ComiteMembro,
            QStringLiteral("966"),
            QStringLiteral("FrmRPPSComiteMembro"),
            QStringLiteral("Membros do Comitê do RPPS"),
            QStringLiteral("Digitação de Membros do Comitê do RPPS"),
            rppsComiteMembrosTable(),
            camposMembro(false),
            {obrigatorio("COD_COMITE", u"Campo Código do Comitê Obrigatório!"),
             obrigatorio("COD_MEMBRO", u"Campo Código do Membro Obrigatório!"), cpfMembro(),
             obrigatorio("NOME", u"Campo Nome do Membro Obrigatório!"),
             obrigatorio("DATA_ADMISSAO", u"Campo Data da Admissão Obrigatório!"),
             obrigatorio("DATA_REF", u"Campo Data Referencia Obrigatório!"),
             obrigatorio("NUM_INSTR_LEGAL", u"Campo Instrução Legal Obrigatório!")},
            {},
            {}};
}

// Fields for investments. COD_CONTA searches bank accounts, CNPJ_FUNDO searches suppliers through
// Fundo, and ALOCACAO uses the full allocation code list.
DefinicaoRpps investimento() {
    std::vector<CampoRpps> campos = {
        entidade(),
        campo("COD_INVEST", u"Cód. Investim.", CampoRpps::Numero, BuscaRpps::Nenhuma, 10),
        campo("COD_CONTA", u"Conta Bancária", CampoRpps::Texto, BuscaRpps::Conta),
        campo("CNPJ_FUNDO", u"CNPJ do Fundo de Invest.", CampoRpps::Texto, BuscaRpps::Fundo),
        campo("DATA_REF", u"Data Referencia", CampoRpps::Data),
        campo("DESCR_INVEST", u"Descrição do Investimento"),
        lista("ALOCACAO", u"Alocação dos Investimentos", alocacaoCodes()),
        campo("VALOR_APLIC", u"Valor da Aplicação", CampoRpps::Valor),
        campo("VALOR_RESGATE", u"Valor do Resgate", CampoRpps::Valor),
        campo("VALOR_RENDIMENTO", u"Valor do Rendimento", CampoRpps::Valor),
        campo("SALDO_ATUAL", u"Valor do Saldo Atual", CampoRpps::Valor),
    };
    // The four monetary columns are listed in the last position of the definition, next to the
    // required-field rules.
    return {RegistroRpps::Investimento,
            QStringLiteral("967"),
            QStringLiteral("FrmRPPSInvestimento"),
            QStringLiteral("Investimentos do RPPS"),
            QStringLiteral("Digitação dos Investimentos do RPPS"),
            rppsInvestimentoTable(),
            std::move(campos),
            {obrigatorio("ENTIDADE", u"Campo Entidade Obrigatório!"),
             obrigatorio("COD_INVEST", u"Campo Código do Investimento Obrigatório!"),
             obrigatorio("CNPJ_FUNDO", u"Campo CNPJ do Fundo Obrigatório!"),
             obrigatorio("ALOCACAO", u"Campo Alocação Obrigatório!"),
             obrigatorio("DATA_REF", u"Campo Data Referencia Obrigatório!"),
             obrigatorio("DESCR_INVEST", u"Campo Descrição Obrigatório!"),
             obrigatorio("COD_CONTA", u"Campo Conta Bancaria Obrigatório!"),
             obrigatorio("VALOR_APLIC", u"Campo Valor da Aplicação Obrigatório!")},
            {},
            {QStringLiteral("VALOR_APLIC"), QStringLiteral("VALOR_RESGATE"),
             QStringLiteral("VALOR_RENDIMENTO"), QStringLiteral("SALDO_ATUAL")}};
}

// Same fields as comite() through camposColegiado(true), plus a required TIPO_CONSELHO. It also
// has the conditional DATA_EXTINCAO rule.
DefinicaoRpps conselho() {
    return {RegistroRpps::Conselho,
            QStringLiteral("968"),
            QStringLiteral("FrmRPPSConselho"),
            QStringLiteral("Conselho do RPPS"),
            QStringLiteral("Digitação do Conselho do RPPS"),
            rppsConselhoTable(),
            camposColegiado(true),
            {obrigatorio("ENTIDADE", u"Campo Entidade Obrigatório!"),
             obrigatorio("COD_CONSELHO", u"Campo Código do Comitê Obrigatório!"),
             obrigatorio("CPF_GESTOR", u"Campo CPF Gestor Obrigatório!"),
             obrigatorio("DATA_CRIACAO", u"Campo Data da Criação Obrigatório!"),
             obrigatorio("DATA_REF", u"Campo Data Referencia Obrigatório!"),
             obrigatorio("NUM_INSTR_LEGAL", u"Campo Instrução Legal Obrigatório!"),
             obrigatorio("TIPO_CONSELHO", u"Campo Tipo de Conselho Obrigatório!"),
             obrigatorio("DATA_EXTINCAO",
                         u"Campo Data Extinção Obrigatório quando o Cód. do Instrum. Extinção for Informado!",
                         "NUM_INSTR_LEGAL_EXTINCAO")},
            {},
            {}};
}

// The member code column is COD_MEMBROS here, matching rppsConselhoMembrosTable().
DefinicaoRpps conselhoMembro() {
    return {RegistroRpps::ConselhoMembro,
            QStringLiteral("969"),
            QStringLiteral("FrmRPPSConselhoMembro"),
            QStringLiteral("Membros do Conselho do RPPS"),
            QStringLiteral("Digitação de Membros do Conselho do RPPS"),
            rppsConselhoMembrosTable(),
            camposMembro(true),
            {obrigatorio("COD_CONSELHO", u"Campo Código do Conselho Obrigatório!"),
             obrigatorio("COD_MEMBROS", u"Campo Código do Membro Obrigatório!"), cpfMembro(),
             obrigatorio("TIPO_REPRES", u"Campo Representatividade do Conselho Obrigatório!"),
             obrigatorio("NOME", u"Campo Nome do Membro Obrigatório!"),
             obrigatorio("DATA_ADMISSAO", u"Campo Data da Admissão Obrigatório!"),
             obrigatorio("DATA_REF", u"Campo Data Referencia Obrigatório!")},
            {},
            {}};
}

// The only register without an ENTIDADE field. EMENTA is a Memo field and FUNCAO and TIPO are code
// lists.
DefinicaoRpps legislacao() {
    CampoRpps ementa = campo("EMENTA", u"Ementa", CampoRpps::Memo);
    return {
        RegistroRpps::Legislacao,
        QStringLiteral("970"),
        QStringLiteral("FrmRPPSLegislacao"),
        QStringLiteral("Legislação do RPPS"),
        QStringLiteral("Digitação da Legislação do RPPS"),
        rppsLegislacaoTable(),
        {campo("NUM_INSTR_LEGAL", u"Numero", CampoRpps::Numero, BuscaRpps::Nenhuma, 10),
         lista("FUNCAO", u"Função", funcaoLegislacaoCodes()), lista("TIPO", u"Tipo", tipoInstrumentoCodes()),
         ementa, campo("DATA_PUBL", u"Data da Publicação", CampoRpps::Data),
         campo("NUM_LEGIS_REVOG", u"Nº da Revogação"),
         campo("DATA_LEGIS_REVOG", u"Data da Revogação", CampoRpps::Data)},
        {obrigatorio("NUM_INSTR_LEGAL", u"Campo Numero de Instrução Obrigatório!"),
         obrigatorio("FUNCAO", u"Campo Função Obrigatório!"), obrigatorio("TIPO", u"Campo Tipo Obrigatório!"),
         obrigatorio("DATA_PUBL", u"Campo Data da Publicação Obrigatório!"),
         obrigatorio("EMENTA", u"Campo Ementa Obrigatório!")},
        {},
        {}};
}

// The three fixed fields come first, then one Valor field per percentage column in kPercentuais
// order.
DefinicaoRpps alocacaoRecursos() {
    std::vector<CampoRpps> campos = {entidade(), campo("DATA_APROV", u"Data Aprovação", CampoRpps::Data),
                                     campo("DATA_REF", u"Data Referencia", CampoRpps::Data)};
    // Fields are built directly rather than through campo, so they get no search and a limite of
    // 0.
    for (const Percentual& p : kPercentuais) {
        CampoRpps c;
        c.coluna = QString::fromLatin1(p.coluna);
        // A category index selects the label from the allocation list. For example, PERC_POUPANCA
        // with categoria 5 gets the sixth entry, "106 - Poupança - Art. 7º, V". The -1 entry gets
        // the fixed "Outros Investimentos" label.
        c.rotulo = p.categoria >= 0 ? alocacaoCodes()[size_t(p.categoria)].first
                                    : QStringLiteral("Outros Investimentos");
        c.tipo = CampoRpps::Valor;
        campos.push_back(c);
    }
    return {RegistroRpps::AlocacaoRecursos,
            QStringLiteral("971"),
            QStringLiteral("FrmRPPSAlocacaoRecursos"),
            QStringLiteral("Alocação de Recursos do RPPS"),
            QStringLiteral("Digitação da Alocação de Recursos do RPPS"),
            rppsAlocacaoRecursosTable(),
            std::move(campos),
            {obrigatorio("ENTIDADE", u"Campo Entidade Obrigatório!"),
             obrigatorio("DATA_APROV", u"Data de Aprovação Obrigatório!"),
             obrigatorio("DATA_REF", u"Campo Data Referencia Obrigatório!")},
            {QStringLiteral("CODIGO")},
            {}};
}

// COMPET_PARC is a Memo field. VALOR_PARCELA is the only monetary column, listed in the last
// position of the definition.
DefinicaoRpps parcelamento() {
    return {RegistroRpps::Parcelamento,
            QStringLiteral("972"),
            QStringLiteral("FrmRPPSParcelamento"),
            QStringLiteral("Parcelamentos do RPPS"),
            QStringLiteral("Digitação do Parcelamento do RPPS"),
            rppsParcelamentoTable(),
            {entidade(), campo("NUMERO_LEI", u"Numero Lei"),
             campo("DATA_PUBL", u"Data da Publicação", CampoRpps::Data),
             campo("NUMERO_TERMO", u"Numero Termo"), campo("DATA_TERMO", u"Data do Termo", CampoRpps::Data),
             campo("COMPET_PARC", u"Competências Parceladas", CampoRpps::Memo),
             campo("VALOR_PARCELA", u"Valor do Parcelamento", CampoRpps::Valor),
             campo("NUMERO_TERMO_REVOG", u"Nº Termo Revogação"),
             campo("DATA_REVOG_PARC", u"Data da Revogação", CampoRpps::Data),
             campo("DATA_REF", u"Data da Referencia", CampoRpps::Data)},
            {obrigatorio("ENTIDADE", u"Campo Entidade Obrigatório!"),
             obrigatorio("NUMERO_LEI", u"Campo Numero Lei Obrigatório!"),
             obrigatorio("DATA_PUBL", u"Campo Data da Publicação Obrigatório!"),
             obrigatorio("COMPET_PARC", u"Campo Competencias Parceladas Obrigatório!"),
             obrigatorio("DATA_REF", u"Campo Data de Referencia Obrigatório!")},
            {QStringLiteral("CODIGO")},
            {QStringLiteral("VALOR_PARCELA")}};
}

} // namespace

// Lists every register once, in the same order as the definitions built in definicaoRpps.
const std::vector<RegistroRpps>& registrosRpps() {
    static const std::vector<RegistroRpps> r = {RegistroRpps::Comite,           RegistroRpps::ComiteMembro,
                                                RegistroRpps::Investimento,     RegistroRpps::Conselho,
                                                RegistroRpps::ConselhoMembro,   RegistroRpps::Legislacao,
                                                RegistroRpps::AlocacaoRecursos, RegistroRpps::Parcelamento};
    return r;
}

// Returns a reference into a static vector, valid for the rest of the run.
const DefinicaoRpps& definicaoRpps(RegistroRpps registro) {
    // Built on the first call, which runs all eight builders and their table layouts. Every later
    // call only searches.
    static const std::vector<DefinicaoRpps> defs = {comite(),           comiteMembro(),   investimento(),
                                                    conselho(),         conselhoMembro(), legislacao(),
                                                    alocacaoRecursos(), parcelamento()};
    // Linear search over the eight entries. The first definition whose registro matches wins.
    for (const DefinicaoRpps& d : defs)
        if (d.registro == registro) return d;
    // A value with no definition, for example one added to RegistroRpps without a builder here,
    // throws instead of returning a reference to nothing.
    throw std::out_of_range("definicaoRpps");
}

// ---------------------------------------------------------------- checks

bool cpfValido(const QString& cpf) {
    // Only digits, dots, hyphens and whitespace are accepted. Anything with letters or slashes
    // fails here before the digits are taken.
    static const QRegularExpression forma(QStringLiteral("^\\s*[0-9.\\-\\s]+\\s*$"));
    if (!forma.match(cpf).hasMatch()) return false;
    // What sim::SoDigitos returns must be exactly eleven characters: nine base digits and two
    // check digits.
    const QString d = sim::SoDigitos(cpf);
    if (d.size() != 11) return false;
    // Rejects strings made of one repeated digit. These satisfy the checksum below, e.g.
    // 111.111.111-11 gives 540 % 11 = 1 for the first check digit, so they must be refused
    // explicitly.
    if (d.count(d.at(0)) == 11) return false;
    // The first pass (n = 9) weights the first nine digits 10 down to 2 to check digit 10. The
    // second pass (n = 10) weights the first ten digits 11 down to 2 to check digit 11.
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += d.at(i).digitValue() * (n + 1 - i);
        // Remainder of sum times 10 modulo 11. A remainder of 10 stands for a check digit of 0.
        // Worked example, 111.444.777-35: the first sum is 162, 1620 % 11 = 3, which matches 3.
        // The second sum is 204, 2040 % 11 = 5, which matches 5, so the CPF is valid.
        const int resto = soma * 10 % 11;
        if ((resto == 10 ? 0 : resto) != d.at(n).digitValue()) return false;
    }
    return true;
}

// Walks the definition's rules in their listed order and returns the first failure for row linha,
// or nullopt when all pass. The caller shows only that one message at a time.
std::optional<FaltaRpps> faltaObrigatorio(const DefinicaoRpps& def, const RowSet& rows, int linha) {
    for (const ObrigatorioRpps& o : def.obrigatorios) {
        const int c = rows.columnIndex(o.coluna);
        // A rule naming a column that the loaded rows lack is skipped silently, so a misspelled
        // column name disables its rule.
        if (c < 0) continue;
        // Conditional rule: if the controlling column is absent or empty in this row, the rule
        // does not apply and the loop moves on.
        if (!o.seInformado.isEmpty()) {
            const int s = rows.columnIndex(o.seInformado);
            if (s < 0 || faltando(rows.columns()[size_t(s)], rows.value(linha, s))) continue;
        }
        const db::Value& v = rows.value(linha, c);
        // The presence check comes first, so an empty CPF gets the "Obrigatório" message rather
        // than kCpfInvalido.
        if (faltando(rows.columns()[size_t(c)], v)) return FaltaRpps{o.coluna, o.mensagem};
        // Only rules built by cpfMembro() reach the digit check. The column value is passed as
        // text.
        if (o.cpf && !cpfValido(v.toString())) return FaltaRpps{o.coluna, kCpfInvalido};
    }
    return std::nullopt;
}

// Builds a status line: the row count, then one " | caption: total" part per column in def.totais.
// Columns that are not in rows are skipped.
QString resumoRpps(const DefinicaoRpps& def, const RowSet& rows) {
    // Starts with the count alone. For example, three rows with no totals give "3 Registros".
    QString out = QStringLiteral("%1 Registros").arg(rows.rowCount());
    for (const QString& coluna : def.totais) {
        const int c = rows.columnIndex(coluna);
        if (c < 0) continue;
        // The sum is kept as a Decimal and added row by row from each value's toDecimal().
        Decimal total;
        for (int i = 0; i < rows.rowCount(); ++i)
            total += rows.value(i, c).toDecimal();
        const Column& col = rows.columns()[size_t(c)];
        // The total is rounded to two places and then formatted with the column's own display
        // rules, so it reads like the grid's cells.
        out += QStringLiteral(" | ") + col.caption() + QStringLiteral(": ") +
               displayText(col, db::Value(total.rounded(2)));
    }
    return out;
}

// ---------------------------------------------------------------- searches

namespace {

// Read-only supplier grid over DESFOR, sorted by CODIF. The caller's condition is spliced into the
// where clause, and here only the two fixed CODTIP conditions are passed.
TableDefinition credores(const QString& condicao) {
    TableDefinition t;
    t.columns = {column("CODIF", ColumnType::Integer, 10), column("NOME", ColumnType::Text, 50),
                 column("INSMF", ColumnType::Text, 18),    column("CODTIP", ColumnType::Text, 2),
                 column("ENDER", ColumnType::Text, 120),   column("TELEF", ColumnType::Text, 15),
                 column("CEPCI", ColumnType::Text, 30),    column("UF", ColumnType::Text, 2)};
    for (Column& c : t.columns)
        c.writable = false;
    t.selectSql =
        QStringLiteral("SELECT * FROM DESFOR where ") + condicao + QStringLiteral(" ORDER BY CODIF");
    return t;
}

// Read-only bank-account grid over every row of DESCON, sorted by account.
TableDefinition contas() {
    TableDefinition t;
    t.columns = {column("CONTA", ColumnType::Text, 12),  column("EMPRESA", ColumnType::Integer, 10),
                 column("BANCO", ColumnType::Text, 3),   column("AGENCIA", ColumnType::Text, 6),
                 column("CONTAC", ColumnType::Text, 15), column("RECUR", ColumnType::Text, 16),
                 column("TIPO", ColumnType::Text, 2)};
    for (Column& c : t.columns)
        c.writable = false;
    t.selectSql = QStringLiteral("SELECT * FROM DESCON ORDER BY CONTA ");
    return t;
}

} // namespace

// Maps a field's search kind to a title, a read-only grid definition and the column whose value
// identifies the chosen row. Nenhuma, or any kind not listed, yields a default-constructed result.
PesquisaRpps pesquisaRpps(BuscaRpps busca) {
    switch (busca) {
    case BuscaRpps::Entidade: {
        TableDefinition t;
        t.columns = {column("EMPRESA", ColumnType::Integer, 10), column("NOME", ColumnType::Text, 80)};
        for (Column& c : t.columns)
            c.writable = false;
        t.selectSql = QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA ORDER BY EMPRESA");
        // Entities come from TABEMPRESA and are identified by EMPRESA.
        return {QStringLiteral("Pesquisar Entidades"), t, QStringLiteral("EMPRESA")};
    }
    case BuscaRpps::Instrumento:
    case BuscaRpps::InstrumentoExtincao:
        // Both instrument searches show the same legislation rows under the legislation layout
        // made read-only. Only the title differs.
        return {busca == BuscaRpps::Instrumento ? QStringLiteral("Pesquisar Instruções Legais")
                                                : QStringLiteral("Pesquisar Instruções Legais de Extinção"),
                leitura(rppsLegislacaoTable(),
                        QStringLiteral("SELECT * FROM RPPS_LEGISLACAO ORDER BY NUM_INSTR_LEGAL ")),
                QStringLiteral("NUM_INSTR_LEGAL")};
    case BuscaRpps::Gestor:
        // Managers are suppliers whose CODTIP is '02', and funds are all other suppliers. Both are
        // identified by INSMF.
        return {QStringLiteral("Pesquisar Fornecedor "), credores(QStringLiteral("CODTIP = '02'")),
                QStringLiteral("INSMF")};
    case BuscaRpps::Fundo:
        return {QStringLiteral("Pesquisar Fornecedor "), credores(QStringLiteral("CODTIP <> '02'")),
                QStringLiteral("INSMF")};
    case BuscaRpps::Conta:
        return {QStringLiteral("Pesquisar Contas Bancárias"), contas(), QStringLiteral("CONTA")};
    case BuscaRpps::Comite:
        return {QStringLiteral("Pesquisar Comitês"),
                leitura(rppsComiteTable(), QStringLiteral("SELECT * FROM RPPS_COMITE ORDER BY COD_COMITE")),
                QStringLiteral("COD_COMITE")};
    case BuscaRpps::Conselho:
        return {
            QStringLiteral("Pesquisar Conselhos"),
            leitura(rppsConselhoTable(), QStringLiteral("SELECT * FROM RPPS_CONSELHO ORDER BY COD_CONSELHO")),
            QStringLiteral("COD_CONSELHO")};
    case BuscaRpps::Nenhuma:
        break;
    }
    // Reached only for Nenhuma, or a value not handled above, and returns an empty search.
    return {};
}

// Checks one typed value against its source without opening the grid. It returns encontrado and,
// for some kinds, a description. Numeric kinds with unparsable text return an empty result without
// touching the database.
ConferenciaRpps confereRpps(db::Connection& conn, BuscaRpps busca, const QString& texto) {
    QString sql;
    db::Params params;
    // Shared helper for the numeric lookups. It parses texto with inteiro and, on success, sets
    // the query and its single integer parameter. It returns false for text such as "12a" or for
    // more than 18 digits.
    auto numero = [&](const char* consulta) {
        const std::optional<qint64> n = inteiro(texto);
        if (!n) return false;
        sql = QString::fromLatin1(consulta);
        params = {*n};
        return true;
    };
    switch (busca) {
    case BuscaRpps::Entidade:
        if (!numero("select empresa, nome from TABEMPRESA where empresa = ?")) return {};
        break;
    case BuscaRpps::Instrumento:
    case BuscaRpps::InstrumentoExtincao:
        if (!numero("select NUM_INSTR_LEGAL from RPPS_LEGISLACAO where NUM_INSTR_LEGAL = ?")) return {};
        break;
    case BuscaRpps::Comite:
        if (!numero("select COD_COMITE from RPPS_COMITE where COD_COMITE = ?")) return {};
        break;
    case BuscaRpps::Conselho:
        if (!numero("select COD_CONSELHO from RPPS_CONSELHO where COD_CONSELHO = ?")) return {};
        break;
    case BuscaRpps::Gestor:
    case BuscaRpps::Fundo:
        // The CODTIP condition is fixed text chosen by kind, and only the typed INSMF is a
        // parameter. FIRST 1 with ORDER BY CODIF takes the lowest-coded supplier when several
        // share one INSMF.
        sql = QStringLiteral("select FIRST 1 INSMF, NOME FROM DESFOR where INSMF = ? and CODTIP ") +
              (busca == BuscaRpps::Gestor ? QStringLiteral("= '02'") : QStringLiteral("<> '02'")) +
              QStringLiteral(" ORDER BY CODIF");
        // Truncated to 18 characters, the INSMF width in the supplier grid, so longer input
        // compares only its first 18 characters.
        params = {texto.left(18)};
        break;
    case BuscaRpps::Conta:
        sql = QStringLiteral("select CONTA, BANCO, AGENCIA, CONTAC from DESCON where CONTA = ?");
        // Truncated to 12 characters, the width of CONTA and of COD_CONTA.
        params = {texto.left(12)};
        break;
    case BuscaRpps::Nenhuma:
        return {};
    }
    // A short read-committed transaction wraps the single read, and it is committed before the row
    // is inspected.
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    const db::Row r = tx.first(sql, params);
    tx.commit();
    ConferenciaRpps out;
    // An empty row means no match, and descricao then stays empty.
    out.encontrado = r.size() > 0;
    if (!out.encontrado) return out;
    // Suppliers and entities are described by NOME. Accounts are described as, for example,
    // "Banco: 001 - Agencia: 1234 - Conta: 5678". Instruments, committees and councils only report
    // that they were found.
    if (busca == BuscaRpps::Gestor || busca == BuscaRpps::Fundo)
        out.descricao = r["NOME"].toString();
    else if (busca == BuscaRpps::Conta)
        out.descricao = QStringLiteral("Banco: ") + r["BANCO"].toString() + QStringLiteral(" - Agencia: ") +
                        r["AGENCIA"].toString() + QStringLiteral(" - Conta: ") + r["CONTAC"].toString();
    else if (busca == BuscaRpps::Entidade)
        out.descricao = r["NOME"].toString();
    return out;
}

// Row filter for a search grid: decides whether one cell passes the user's filter text.
bool passaFiltroPesquisa(const Column& coluna, const db::Value& valor, const QString& texto) {
    // A blank or all-space filter lets every row through.
    if (texto.trimmed().isEmpty()) return true;
    if (coluna.type == ColumnType::Integer) {
        const std::optional<qint64> n = inteiro(texto);
        // Integer columns need an exact numeric match. "12" matches 12 but not 120. Null cells and
        // non-numeric filter text never match.
        return n && !valor.isNull() && valor.toInt() == *n;
    }
    // Other columns match when their displayed text contains the filter, ignoring case. For
    // example, "ana" matches "Mariana". The filter is not trimmed here, so surrounding spaces take
    // part in the match.
    return displayText(coluna, valor).contains(texto, Qt::CaseInsensitive);
}

} // namespace velm::registers
