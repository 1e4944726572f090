/*
 * Holds the fixed catalogue of the demo municipality: budget units, programs, actions, theme
 * templates, expense elements with their parent categories, funding sources, revenues and
 * products. Each accessor builds its table in a function-local static on first call and keeps it
 * for the rest of the program, so callers may hold the returned references. The tables refer to
 * each other by string codes, so a code that appears in one table has to match an entry in the
 * table it points to. themeDef and element search their tables linearly and throw std::logic_error
 * when nothing matches. productsFor cuts allProducts into groups by position.
 */
#include "demo_catalog.h"

#include <stdexcept>

namespace velm::hostdb::demo {

// Nine units, and every Theme used here has an entry in themeDef, so themeDef never throws for a
// theme taken from this table. kPrefeitura appears on seven rows, so a unit is told apart by its
// code strings and not by its first field alone.
const std::vector<UnitDef>& unitDefs() {
    // The static is built once on first use, and C++11 makes that first build safe even if several
    // threads call at once. Every later call returns the same vector.
    static const std::vector<UnitDef> v = {
        {kCamara, "01", "01", "01", "CÂMARA MUNICIPAL DE SÃO TOMÉ DO SERTÃO", "2", 1, 1959,
         Theme::Legislative},
        {kPrefeitura, "02", "02", "01", "GABINETE DO PREFEITO", "4", 512, 2005, Theme::Cabinet},
        {kPrefeitura, "02", "02", "02", "SECRETARIA DE ADMINISTRAÇÃO E FINANÇAS", "1", 512, 2005,
         Theme::Finance},
        {kPrefeitura, "02", "02", "03", "SECRETARIA DE EDUCAÇÃO", "5", 512, 2005, Theme::Education},
        {kPrefeitura, "02", "02", "04", "SECRETARIA DE INFRAESTRUTURA E SERVIÇOS URBANOS", "6", 689, 2009,
         Theme::Infrastructure},
        {kPrefeitura, "02", "02", "05", "SECRETARIA DE TRABALHO E ASSISTÊNCIA SOCIAL", "7", 689, 2009,
         Theme::Assistance},
        {kPrefeitura, "02", "02", "06", "SECRETARIA DE AGRICULTURA E MEIO AMBIENTE", "8", 689, 2009,
         Theme::Rural},
        {kPrefeitura, "02", "02", "07", "SECRETARIA DE CULTURA, ESPORTE E JUVENTUDE", "9", 801, 2013,
         Theme::Culture},
        {kFundoSaude, "02", "03", "01", "FUNDO MUNICIPAL DE SAÚDE", "3", 318, 1997, Theme::Health},
    };
    return v;
}

// Each program code used by actionDefs ("0000" to "0011") appears here exactly once. Renaming a
// code here without changing the actions leaves those actions pointing at no program.
const std::vector<ProgramDef>& programDefs() {
    static const std::vector<ProgramDef> v = {
        {"0000", "OPERAÇÕES ESPECIAIS"},
        {"0001", "PROCESSO LEGISLATIVO"},
        {"0002", "GESTÃO ADMINISTRATIVA E PLANEJAMENTO"},
        {"0003", "GESTÃO FINANCEIRA E TRIBUTÁRIA"},
        {"0004", "EDUCAÇÃO BÁSICA DE QUALIDADE"},
        {"0005", "CIDADE LIMPA, ILUMINADA E PAVIMENTADA"},
        {"0006", "PROTEÇÃO SOCIAL BÁSICA"},
        {"0007", "DESENVOLVIMENTO RURAL SUSTENTÁVEL"},
        {"0008", "CULTURA, ESPORTE E LAZER PARA TODOS"},
        {"0009", "ATENÇÃO BÁSICA À SAÚDE"},
        {"0010", "ASSISTÊNCIA HOSPITALAR E AMBULATORIAL"},
        {"0011", "VIGILÂNCIA EM SAÚDE"},
    };
    return v;
}

// The leading integer runs from 0 to 8, and each action's title names the unit at that position of
// unitDefs, for example 3 pairs with the education rows and 8 with the health fund. Reordering
// unitDefs therefore changes which unit every action belongs to.
const std::vector<ActionDef>& actionDefs() {
    using K = Kind;
    // The code strings in each row match other tables. The fifth string matches a programDefs
    // code, and the eighth matches a sourceDefs code; for example the FUNDEB personnel action uses
    // "0004" and "004". Some actions share their function and subfunction codes: several personnel
    // rows repeat "04", "122", and they differ only by their own action code.
    static const std::vector<ActionDef> v = {
        {0, K::Personnel, "01", "031", "0001", "2001", "MANUTENÇÃO DO PODER LEGISLATIVO - PESSOAL E ENCARGOS",
         "001", "Subsídios dos vereadores e remuneração dos servidores da Câmara pagos em dia"},
        {0, K::Maintenance, "01", "031", "0001", "2002", "MANUTENÇÃO DAS ATIVIDADES DA CÂMARA MUNICIPAL",
         "001", "Sessões ordinárias realizadas no exercício"},
        {0, K::Works, "01", "031", "0001", "1001", "REFORMA E AMPLIAÇÃO DO PRÉDIO DA CÂMARA MUNICIPAL", "001",
         "Área reformada em metros quadrados"},
        {1, K::Personnel, "04", "122", "0002", "2003", "REMUNERAÇÃO DO PESSOAL DO GABINETE DO PREFEITO",
         "001", "Folhas de pagamento processadas no mês"},
        {1, K::Maintenance, "04", "122", "0002", "2004", "MANUTENÇÃO DO GABINETE DO PREFEITO", "001",
         "Atendimentos ao cidadão registrados"},
        {1, K::Maintenance, "04", "131", "0002", "2005",
         "DIVULGAÇÃO DOS ATOS OFICIAIS E PUBLICIDADE INSTITUCIONAL", "001", "Atos oficiais publicados"},
        {2, K::Personnel, "04", "122", "0002", "2006", "REMUNERAÇÃO DO PESSOAL DA ADMINISTRAÇÃO E FINANÇAS",
         "001", "Servidores ativos remunerados"},
        {2, K::Maintenance, "04", "122", "0002", "2007",
         "MANUTENÇÃO DA SECRETARIA DE ADMINISTRAÇÃO E FINANÇAS", "001",
         "Processos administrativos concluídos"},
        {2, K::Maintenance, "04", "123", "0003", "2008", "MODERNIZAÇÃO DA ADMINISTRAÇÃO TRIBUTÁRIA", "001",
         "Crescimento da receita tributária própria"},
        {2, K::Debt, "28", "843", "0000", "0001", "AMORTIZAÇÃO E ENCARGOS DA DÍVIDA CONTRATUAL", "001",
         "Parcelas da dívida pagas no vencimento"},
        {2, K::Pasep, "28", "846", "0000", "0002", "CONTRIBUIÇÃO PARA O PASEP", "001",
         "Recolhimentos mensais efetuados"},
        {3, K::Personnel, "12", "361", "0004", "2009",
         "REMUNERAÇÃO DOS PROFISSIONAIS DO MAGISTÉRIO - FUNDEB 60%", "004",
         "Professores em efetivo exercício remunerados"},
        {3, K::Personnel, "12", "361", "0004", "2010",
         "REMUNERAÇÃO DO PESSOAL DE APOIO DO ENSINO FUNDAMENTAL", "002", "Servidores de apoio remunerados"},
        {3, K::Maintenance, "12", "361", "0004", "2011", "MANUTENÇÃO DO ENSINO FUNDAMENTAL", "002",
         "Alunos matriculados no ensino fundamental"},
        {3, K::Maintenance, "12", "361", "0004", "2012", "TRANSPORTE ESCOLAR", "007",
         "Alunos transportados por dia"},
        {3, K::Maintenance, "12", "306", "0004", "2013", "ALIMENTAÇÃO ESCOLAR", "007",
         "Refeições servidas por dia"},
        {3, K::Maintenance, "12", "365", "0004", "2014", "MANUTENÇÃO DA EDUCAÇÃO INFANTIL", "002",
         "Crianças atendidas em creches e pré-escolas"},
        {3, K::Works, "12", "361", "0004", "1002", "CONSTRUÇÃO E AMPLIAÇÃO DE ESCOLAS", "006",
         "Salas de aula entregues"},
        {4, K::Personnel, "15", "451", "0005", "2015", "REMUNERAÇÃO DO PESSOAL DA INFRAESTRUTURA", "001",
         "Servidores ativos remunerados"},
        {4, K::Maintenance, "15", "452", "0005", "2016", "LIMPEZA PÚBLICA E COLETA DE RESÍDUOS SÓLIDOS",
         "001", "Toneladas de resíduos coletadas"},
        {4, K::Maintenance, "25", "752", "0005", "2017", "MANUTENÇÃO DA ILUMINAÇÃO PÚBLICA", "001",
         "Pontos de iluminação em funcionamento"},
        {4, K::Works, "15", "451", "0005", "1003", "PAVIMENTAÇÃO EM PEDRA TOSCA DE VIAS URBANAS", "006",
         "Metros quadrados pavimentados"},
        {5, K::Personnel, "08", "244", "0006", "2018", "REMUNERAÇÃO DO PESSOAL DA ASSISTÊNCIA SOCIAL", "001",
         "Servidores ativos remunerados"},
        {5, K::Maintenance, "08", "244", "0006", "2019",
         "MANUTENÇÃO DO CENTRO DE REFERÊNCIA DE ASSISTÊNCIA SOCIAL", "001",
         "Famílias acompanhadas pelo CRAS"},
        {5, K::Social, "08", "244", "0006", "2020", "CONCESSÃO DE BENEFÍCIOS EVENTUAIS", "001",
         "Benefícios eventuais concedidos"},
        {6, K::Personnel, "20", "606", "0007", "2021", "REMUNERAÇÃO DO PESSOAL DA AGRICULTURA", "001",
         "Servidores ativos remunerados"},
        {6, K::Maintenance, "20", "606", "0007", "2022", "APOIO AO PEQUENO PRODUTOR RURAL", "001",
         "Produtores assistidos"},
        {6, K::Works, "18", "544", "0007", "1004", "CONSTRUÇÃO DE PASSAGENS MOLHADAS E CISTERNAS", "006",
         "Obras hídricas concluídas"},
        {7, K::Maintenance, "13", "392", "0008", "2023",
         "REALIZAÇÃO DE EVENTOS CULTURAIS E FESTEJOS POPULARES", "001", "Eventos culturais realizados"},
        {7, K::Maintenance, "27", "812", "0008", "2024", "APOIO AO DESPORTO AMADOR", "001",
         "Competições esportivas apoiadas"},
        {8, K::Personnel, "10", "301", "0009", "2025", "REMUNERAÇÃO DOS PROFISSIONAIS DA ATENÇÃO BÁSICA",
         "003", "Profissionais de saúde remunerados"},
        {8, K::Maintenance, "10", "301", "0009", "2026", "MANUTENÇÃO DA ESTRATÉGIA SAÚDE DA FAMÍLIA", "005",
         "Cobertura populacional das equipes de saúde da família"},
        {8, K::Maintenance, "10", "302", "0010", "2027", "MANUTENÇÃO DO HOSPITAL MUNICIPAL", "003",
         "Internações realizadas"},
        {8, K::Maintenance, "10", "305", "0011", "2028",
         "AÇÕES DE VIGILÂNCIA EPIDEMIOLÓGICA E CONTROLE DE ENDEMIAS", "005",
         "Imóveis visitados pelos agentes de endemias"},
        {8, K::Works, "10", "301", "0009", "1005", "CONSTRUÇÃO DE UNIDADE BÁSICA DE SAÚDE", "006",
         "Unidades básicas de saúde entregues"},
    };
    return v;
}

// The table holds one template per Theme. Its two titles carry a %1 placeholder for the caller to
// fill in. The result is a reference into the static, so it stays valid for the rest of the
// program.
const ThemeDef& themeDef(Theme t) {
    static const std::vector<ThemeDef> v = {
        {Theme::Legislative, "AUDIÊNCIAS PÚBLICAS DA CÂMARA MUNICIPAL - %1",
         "REFORMA DO POSTO DE ATENDIMENTO DA CÂMARA - %1", "01", "031", "0001", "001", "001", 1},
        {Theme::Cabinet, "APOIO ADMINISTRATIVO AO DISTRITO DE %1", "REFORMA DO PRÉDIO DA SUBPREFEITURA DE %1",
         "04", "122", "0002", "001", "001", 2},
        {Theme::Finance, "ATUALIZAÇÃO DO CADASTRO IMOBILIÁRIO - SETOR %1",
         "IMPLANTAÇÃO DE POSTO DE ATENDIMENTO TRIBUTÁRIO - %1", "04", "123", "0003", "001", "001", 2},
        {Theme::Education, "MANUTENÇÃO DA ESCOLA MUNICIPAL %1", "REFORMA E AMPLIAÇÃO DA ESCOLA MUNICIPAL %1",
         "12", "361", "0004", "002", "006", 4},
        {Theme::Infrastructure, "MANUTENÇÃO DE ESTRADAS VICINAIS - %1",
         "PAVIMENTAÇÃO DE VIAS DA LOCALIDADE DE %1", "15", "451", "0005", "001", "006", 4},
        {Theme::Assistance, "APOIO ÀS FAMÍLIAS EM SITUAÇÃO DE VULNERABILIDADE - %1",
         "CONSTRUÇÃO DE CENTRO COMUNITÁRIO - %1", "08", "244", "0006", "001", "006", 2},
        {Theme::Rural, "ASSISTÊNCIA TÉCNICA AO PRODUTOR RURAL - %1", "PERFURAÇÃO DE POÇOS PROFUNDOS - %1",
         "20", "606", "0007", "001", "006", 2},
        {Theme::Culture, "APOIO A GRUPOS CULTURAIS E ESPORTIVOS - %1",
         "CONSTRUÇÃO DE QUADRA POLIESPORTIVA - %1", "27", "812", "0008", "001", "006", 2},
        {Theme::Health, "MANUTENÇÃO DA UNIDADE BÁSICA DE SAÚDE %1", "REFORMA DA UNIDADE BÁSICA DE SAÚDE %1",
         "10", "301", "0009", "005", "006", 4},
    };
    // The search is linear over the nine entries and returns the first match, so if a theme
    // appeared twice the later entry would never be reached.
    for (const ThemeDef& d : v)
        if (d.theme == t) return d;
    // This line is reached only when a Theme value has no row above. Adding an enumerator without
    // adding a row makes every lookup of that theme throw.
    throw std::logic_error("theme without definition");
}

// Codes follow a five-part dotted pattern ending in ".00". Every element's first three parts,
// padded with zeros, have a matching row in categoryParents. For example "3.3.90.30.00" has the
// parents "3.0.00.00.00", "3.3.00.00.00" and "3.3.90.00.00".
const std::vector<ElementDef>& elementDefs() {
    using P = Pattern;
    static const std::vector<ElementDef> v = {
        {"3.1.90.04.00", "CONTRATAÇÃO POR TEMPO DETERMINADO", 200, 900, P::Payroll, Pool::Payroll, false,
         false, "PAGAMENTO DE PESSOAL CONTRATADO POR TEMPO DETERMINADO"},
        {"3.1.90.11.00", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL", 600, 1800, P::Payroll,
         Pool::Payroll, false, false, "PAGAMENTO DE VENCIMENTOS E VANTAGENS FIXAS DOS SERVIDORES"},
        {"3.1.90.13.00", "OBRIGAÇÕES PATRONAIS", 100, 400, P::Payroll, Pool::Inss, false, false,
         "RECOLHIMENTO DAS OBRIGAÇÕES PATRONAIS AO INSS"},
        {"3.2.90.21.00", "JUROS SOBRE A DÍVIDA POR CONTRATO", 40, 120, P::Monthly, Pool::Bank, false, false,
         "PAGAMENTO DE JUROS DO CONTRATO DE FINANCIAMENTO"},
        {"3.3.90.14.00", "DIÁRIAS - CIVIL", 8, 40, P::Single, Pool::Servant, false, false,
         "CONCESSÃO DE DIÁRIAS PARA VIAGEM A SERVIÇO"},
        {"3.3.90.30.00", "MATERIAL DE CONSUMO", 30, 400, P::Single, Pool::Commerce, true, false,
         "AQUISIÇÃO DE MATERIAL DE CONSUMO"},
        {"3.3.90.32.00", "MATERIAL, BEM OU SERVIÇO PARA DISTRIBUIÇÃO GRATUITA", 40, 180, P::Single,
         Pool::Commerce, true, false, "AQUISIÇÃO DE BENS PARA DISTRIBUIÇÃO GRATUITA"},
        {"3.3.90.33.00", "PASSAGENS E DESPESAS COM LOCOMOÇÃO", 5, 30, P::Single, Pool::Services, false, true,
         "AQUISIÇÃO DE PASSAGENS RODOVIÁRIAS E AÉREAS"},
        {"3.3.90.35.00", "SERVIÇOS DE CONSULTORIA", 20, 150, P::Global, Pool::Services, false, true,
         "CONTRATAÇÃO DE SERVIÇOS DE CONSULTORIA E ASSESSORIA TÉCNICA"},
        {"3.3.90.36.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA", 10, 120, P::Single, Pool::Person,
         false, false, "PRESTAÇÃO DE SERVIÇOS POR PESSOA FÍSICA"},
        {"3.3.90.37.00", "LOCAÇÃO DE MÃO-DE-OBRA", 50, 300, P::Global, Pool::Services, false, true,
         "CONTRATAÇÃO DE EMPRESA PARA LOCAÇÃO DE MÃO-DE-OBRA"},
        {"3.3.90.39.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA", 40, 600, P::Global, Pool::Services,
         false, true, "CONTRATAÇÃO DE SERVIÇOS DE TERCEIROS PESSOA JURÍDICA"},
        {"3.3.90.40.00", "SERVIÇOS DE TECNOLOGIA DA INFORMAÇÃO E COMUNICAÇÃO", 10, 80, P::Global,
         Pool::Services, false, true, "LOCAÇÃO DE SISTEMAS E SERVIÇOS DE TECNOLOGIA DA INFORMAÇÃO"},
        {"3.3.90.47.00", "OBRIGAÇÕES TRIBUTÁRIAS E CONTRIBUTIVAS", 200, 500, P::Monthly, Pool::Revenue, false,
         false, "RECOLHIMENTO DA CONTRIBUIÇÃO PARA O PASEP"},
        {"3.3.90.48.00", "OUTROS AUXÍLIOS FINANCEIROS A PESSOAS FÍSICAS", 20, 150, P::Single, Pool::Person,
         false, false, "CONCESSÃO DE AUXÍLIO FINANCEIRO A FAMÍLIA CARENTE"},
        {"3.3.90.93.00", "INDENIZAÇÕES E RESTITUIÇÕES", 2, 20, P::Single, Pool::Person, false, false,
         "RESTITUIÇÃO DE VALORES PAGOS INDEVIDAMENTE"},
        {"4.4.90.51.00", "OBRAS E INSTALAÇÕES", 200, 2000, P::Global, Pool::Works, false, true,
         "EXECUÇÃO DE OBRA DE ENGENHARIA"},
        {"4.4.90.52.00", "EQUIPAMENTOS E MATERIAL PERMANENTE", 20, 250, P::Single, Pool::Commerce, true,
         false, "AQUISIÇÃO DE EQUIPAMENTOS E MATERIAL PERMANENTE"},
        {"4.6.90.71.00", "PRINCIPAL DA DÍVIDA CONTRATUAL RESGATADO", 150, 450, P::Monthly, Pool::Bank, false,
         false, "AMORTIZAÇÃO DO PRINCIPAL DO CONTRATO DE FINANCIAMENTO"},
    };
    return v;
}

const ElementDef& element(const QString& catec) {
    for (const ElementDef& e : elementDefs())
        if (catec == QLatin1String(e.catec)) return e;
    // The function throws instead of returning a fallback element, so a misspelled code stops the
    // caller at once.
    throw std::logic_error("unknown expense element");
}

// The table lists the group and subgroup rows above the elements, with zeros filling the parts
// below each level. The labels repeat, for example "APLICAÇÕES DIRETAS" appears five times, so a
// label alone does not identify a row; only the code does.
const std::vector<CategoryDef>& categoryParents() {
    static const std::vector<CategoryDef> v = {
        {"3.0.00.00.00", "DESPESAS CORRENTES"},    {"3.1.00.00.00", "PESSOAL E ENCARGOS SOCIAIS"},
        {"3.1.90.00.00", "APLICAÇÕES DIRETAS"},    {"3.2.00.00.00", "JUROS E ENCARGOS DA DÍVIDA"},
        {"3.2.90.00.00", "APLICAÇÕES DIRETAS"},    {"3.3.00.00.00", "OUTRAS DESPESAS CORRENTES"},
        {"3.3.90.00.00", "APLICAÇÕES DIRETAS"},    {"4.0.00.00.00", "DESPESAS DE CAPITAL"},
        {"4.4.00.00.00", "INVESTIMENTOS"},         {"4.4.90.00.00", "APLICAÇÕES DIRETAS"},
        {"4.6.00.00.00", "AMORTIZAÇÃO DA DÍVIDA"}, {"4.6.90.00.00", "APLICAÇÕES DIRETAS"},
    };
    return v;
}

// The list holds eight element codes as raw C strings, and each one resolves through element().
// Their order is kept as written. Any new code added here must also exist in elementDefs, or
// element() will throw for it.
const std::vector<const char*>& maintenanceExtras() {
    static const std::vector<const char*> v = {"3.3.90.36.00", "3.3.90.14.00", "4.4.90.52.00",
                                               "3.3.90.33.00", "3.3.90.40.00", "3.3.90.35.00",
                                               "3.3.90.37.00", "3.3.90.93.00"};
    return v;
}

// The first code is the one action and revenue rows refer to, for example "005" for the SUS
// transfers. The two-digit code and the trailing integer are extra fields of the same source.
const std::vector<SourceDef>& sourceDefs() {
    static const std::vector<SourceDef> v = {
        {"001", "00", "RECURSOS ORDINÁRIOS", 1},
        {"002", "01", "RECEITA DE IMPOSTOS E TRANSFERÊNCIAS - EDUCAÇÃO (MDE 25%)", 1},
        {"003", "02", "RECEITA DE IMPOSTOS E TRANSFERÊNCIAS - SAÚDE (ASPS 15%)", 1},
        {"004", "03", "TRANSFERÊNCIAS DO FUNDEB", 2},
        {"005", "04", "TRANSFERÊNCIAS FUNDO A FUNDO DO SUS", 2},
        {"006", "05", "TRANSFERÊNCIAS DE CONVÊNIOS", 2},
        {"007", "06", "TRANSFERÊNCIAS DO FNDE (SALÁRIO-EDUCAÇÃO, PNAE, PNATE)", 2},
    };
    return v;
}

// The code "1325010000" appears twice, once for kPrefeitura and once for kFundoSaude, so a revenue
// is unique only as the pair of entity and code. Each source code used here ("001" to "007")
// exists in sourceDefs.
const std::vector<RevenueDef>& revenueDefs() {
    using R = Rhythm;
    static const std::vector<RevenueDef> v = {
        {kPrefeitura, "1112020000", "IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA - IPTU", "001",
         80, R::Taxes, "1004", Payer::None},
        {kPrefeitura, "1112043100", "IMPOSTO DE RENDA RETIDO NA FONTE SOBRE RENDIMENTOS DO TRABALHO", "001",
         150, R::Withholding, "1004", Payer::None},
        {kPrefeitura, "1112080000", "IMPOSTO SOBRE TRANSMISSÃO INTER VIVOS DE BENS IMÓVEIS - ITBI", "001", 40,
         R::Sporadic, "1004", Payer::None},
        {kPrefeitura, "1113050000", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA - ISS", "001", 200, R::Taxes,
         "1004", Payer::None},
        {kPrefeitura, "1121250000", "TAXA DE LICENÇA PARA LOCALIZAÇÃO E FUNCIONAMENTO", "001", 30, R::Taxes,
         "1004", Payer::None},
        {kPrefeitura, "1122900000", "OUTRAS TAXAS PELA PRESTAÇÃO DE SERVIÇOS", "001", 20, R::Taxes, "1004",
         Payer::None},
        {kPrefeitura, "1325010000", "RECEITA DE REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "001", 30, R::Yield,
         "1011", Payer::None},
        {kPrefeitura, "1721010200", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS - FPM", "001", 3600,
         R::Decendial, "1002", Payer::Uniao},
        {kPrefeitura, "1721010500", "COTA-PARTE DO IMPOSTO SOBRE A PROPRIEDADE TERRITORIAL RURAL - ITR",
         "001", 10, R::Sporadic, "1002", Payer::Uniao},
        {kPrefeitura, "1721350000", "TRANSFERÊNCIAS DO SALÁRIO-EDUCAÇÃO", "007", 150, R::Monthly, "1008",
         Payer::Fnde},
        {kPrefeitura, "1721360000", "TRANSFERÊNCIAS DIRETAS DO FNDE - PNAE E PNATE", "007", 120, R::Monthly,
         "1009", Payer::Fnde},
        {kPrefeitura, "1722010100", "COTA-PARTE DO ICMS", "001", 1300, R::Weekly, "1003", Payer::Estado},
        {kPrefeitura, "1722010200", "COTA-PARTE DO IPVA", "001", 60, R::Weekly, "1003", Payer::Estado},
        {kPrefeitura, "1722010400", "COTA-PARTE DO IPI SOBRE EXPORTAÇÃO", "001", 10, R::Monthly, "1003",
         Payer::Estado},
        {kPrefeitura, "1724010000", "TRANSFERÊNCIAS DE RECURSOS DO FUNDEB", "004", 1900, R::Weekly, "1005",
         Payer::Estado},
        {kPrefeitura, "1762990000", "OUTROS CONVÊNIOS FIRMADOS COM O ESTADO", "006", 120, R::Covenant, "1004",
         Payer::Estado},
        {kPrefeitura, "2471990000", "OUTRAS TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO", "006", 350, R::Covenant,
         "1004", Payer::Uniao},
        {kPrefeitura, "1990990000", "OUTRAS RECEITAS DIVERSAS", "001", 30, R::Sporadic, "1004", Payer::None},
        {kFundoSaude, "1721330100", "TRANSFERÊNCIAS DO SUS - PISO DE ATENÇÃO BÁSICA", "005", 500, R::Monthly,
         "3002", Payer::Fns},
        {kFundoSaude, "1721330200", "TRANSFERÊNCIAS DO SUS - MÉDIA E ALTA COMPLEXIDADE", "005", 300,
         R::Monthly, "3003", Payer::Fns},
        {kFundoSaude, "1721330300", "TRANSFERÊNCIAS DO SUS - VIGILÂNCIA EM SAÚDE", "005", 60, R::Monthly,
         "3003", Payer::Fns},
        {kFundoSaude, "1722330000", "TRANSFERÊNCIAS DO ESTADO PARA PROGRAMAS DE SAÚDE", "003", 100,
         R::Monthly, "3001", Payer::Estado},
        {kFundoSaude, "1325010000", "RECEITA DE REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS", "003", 10, R::Yield,
         "3001", Payer::None},
    };
    return v;
}

// Product order matters. productsFor slices this vector by index, so the group comments mark the
// exact boundaries at positions 0, 6, 10, 14, 17, 21 and 23. Inserting or removing a row shifts
// every later group.
const std::vector<ProductDef>& allProducts() {
    static const std::vector<ProductDef> v = {
        // office and general supplies
        {"48025610", "PAPEL A4 75G/M2 - RESMA COM 500 FOLHAS", "RESMA", 1890, 2590},
        {"84439933", "CARTUCHO DE TONER PARA IMPRESSORA LASER", "UND", 18000, 32000},
        {"27101921", "ÓLEO DIESEL S10", "LITRO", 289, 329},
        {"27101259", "GASOLINA COMUM", "LITRO", 329, 369},
        {"28289011", "ÁGUA SANITÁRIA - FRASCO 1 LITRO", "UND", 250, 390},
        {"34022000", "DETERGENTE LÍQUIDO NEUTRO 500ML", "UND", 190, 290},
        // school meals and food
        {"10063021", "ARROZ BRANCO TIPO 1 - PACOTE 1KG", "PCT", 320, 420},
        {"07133319", "FEIJÃO CARIOCA TIPO 1 - PACOTE 1KG", "PCT", 590, 790},
        {"04012010", "LEITE INTEGRAL UHT - CAIXA 1 LITRO", "UND", 310, 390},
        {"02071400", "FRANGO CONGELADO EM CORTES", "KG", 890, 1190},
        // health
        {"30049099", "DIPIRONA SÓDICA 500MG - CAIXA COM 100 COMPRIMIDOS", "CX", 1200, 1900},
        {"40151900", "LUVA DE PROCEDIMENTO NÃO CIRÚRGICO - CAIXA COM 100", "CX", 1900, 2900},
        {"30049069", "AMOXICILINA 500MG - CAIXA COM 21 CÁPSULAS", "CX", 890, 1490},
        {"90183119", "SERINGA DESCARTÁVEL 5ML COM AGULHA", "UND", 45, 80},
        // works and maintenance
        {"25232910", "CIMENTO PORTLAND CP II - SACO 50KG", "SACO", 2490, 2990},
        {"85395000", "LÂMPADA DE LED 40W PARA ILUMINAÇÃO PÚBLICA", "UND", 8900, 14900},
        {"73084000", "TUBO DE AÇO GALVANIZADO 2 POLEGADAS", "UND", 9900, 15900},
        // permanent equipment
        {"84715010", "COMPUTADOR DESKTOP PROCESSADOR 4 NÚCLEOS 8GB", "UND", 289000, 389000},
        {"94013090", "CADEIRA GIRATÓRIA COM BRAÇOS", "UND", 39000, 69000},
        {"84151011", "CONDICIONADOR DE AR SPLIT 12.000 BTU", "UND", 149000, 219000},
        {"84433111", "IMPRESSORA MULTIFUNCIONAL LASER", "UND", 99000, 189000},
        // free distribution
        {"21069090", "CESTA BÁSICA DE ALIMENTOS", "UND", 7900, 11900},
        {"63025100", "KIT ENXOVAL PARA GESTANTE", "KIT", 12900, 18900},
    };
    return v;
}

// The element code is checked before the theme. For example "4.4.90.52.00" with Theme::Health
// returns the equipment group, while "3.3.90.30.00" with Theme::Health returns the health group.
const std::vector<ProductDef>& productsFor(const QString& catec, Theme theme) {
    // The groups are built once, on first call, from allProducts. Each group holds its own copies
    // of the ProductDef rows, because the vector is constructed from an iterator range.
    static const std::vector<std::vector<ProductDef>> groups = [] {
        const auto& p = allProducts();
        // The range [from, to) is half-open, and to must not exceed the size of allProducts.
        // range(21, 23) ends exactly at the end of the current 23 rows, so removing a product
        // would push it past the end.
        auto range = [&](int from, int to) {
            return std::vector<ProductDef>(p.begin() + from, p.begin() + to);
        };
        return std::vector<std::vector<ProductDef>>{range(0, 6),   range(6, 10),  range(10, 14),
                                                    range(14, 17), range(17, 21), range(21, 23)};
    }();
    // The check matches on a prefix, so any element code that starts with these four parts selects
    // the permanent equipment group, whatever the theme.
    if (catec.startsWith(QLatin1String("4.4.90.52"))) return groups[4];
    // Free-distribution elements get the food baskets and kits group, again before the theme is
    // considered.
    if (catec.startsWith(QLatin1String("3.3.90.32"))) return groups[5];
    // Infrastructure and Rural share the works group. Education and Health each have their own
    // group.
    switch (theme) {
    case Theme::Education:
        return groups[1];
    case Theme::Health:
        return groups[2];
    case Theme::Infrastructure:
    case Theme::Rural:
        return groups[3];
    // Every other theme, including Legislative, Cabinet, Finance, Assistance and Culture, falls
    // back to the office and general supplies group.
    default:
        return groups[0];
    }
}

} // namespace velm::hostdb::demo
