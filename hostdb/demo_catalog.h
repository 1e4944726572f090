#pragma once
// The fixed part of the demo municipality: its units, programmes, actions,
// expense elements, revenue natures and products. The volumes grow with the
// scale; these tables do not.
#include <QString>
#include <vector>

namespace velm::hostdb::demo {

constexpr int kPrefeitura = 1;
constexpr int kCamara = 2;
constexpr int kFundoSaude = 3;

// Unit themes, used to pick names, functions and products.
enum class Theme {
    Legislative,
    Cabinet,
    Finance,
    Education,
    Infrastructure,
    Assistance,
    Rural,
    Culture,
    Health
};

struct UnitDef {
    int empresa;
    const char* poder;
    const char* orgao;
    const char* unidade;
    const char* nome;
    const char* codtce; // court managing-unit code
    int lei;            // law that created the unit
    int leiYear;
    Theme theme;
};
const std::vector<UnitDef>& unitDefs();

struct ProgramDef {
    const char* code;
    const char* nome;
};
const std::vector<ProgramDef>& programDefs();

enum class Kind { Personnel, Maintenance, Works, Social, Debt, Pasep };

struct ActionDef {
    int unit; // index into unitDefs()
    Kind kind;
    const char* funcao;
    const char* subfuncao;
    const char* programa;
    const char* projativ;
    const char* nome;
    const char* fonte;
    const char* indicador;
};
const std::vector<ActionDef>& actionDefs();

// Templates of the further actions a larger municipality has, per theme: a
// maintenance activity and a works project for each locality.
struct ThemeDef {
    Theme theme;
    const char* activity; // %1 = locality
    const char* project;
    const char* funcao;
    const char* subfuncao;
    const char* programa;
    const char* fonteActivity;
    const char* fonteProject;
    int perScale; // further actions of each unit of the theme per scale step
};
const ThemeDef& themeDef(Theme t);

// How an element is committed, liquidated and paid.
enum class Pattern {
    Single,  // ordinary commitment, one liquidation (sometimes two parts)
    Global,  // global commitment with monthly liquidations
    Payroll, // estimate for the year, liquidated and paid monthly
    Monthly, // one ordinary commitment a month (debt service, PASEP)
};
// Who is paid.
enum class Pool { Commerce, Services, Works, Person, Servant, Bank, Revenue, Payroll, Inss };

struct ElementDef {
    const char* catec;
    const char* nome;
    int minThousands; // appropriation range of one line, in thousands of reais
    int maxThousands;
    Pattern pattern;
    Pool pool;
    bool goods;         // invoices with items
    bool services;      // service invoices
    const char* object; // what the commitment buys, for its description
};
const std::vector<ElementDef>& elementDefs();
const ElementDef& element(const QString& catec);
// Parent levels shown in the economic-category table besides the elements.
struct CategoryDef {
    const char* catec;
    const char* nome;
};
const std::vector<CategoryDef>& categoryParents();

// Elements of a maintenance action beyond the first two, in the order they are added.
const std::vector<const char*>& maintenanceExtras();

struct SourceDef {
    const char* fongrupo;
    const char* tce;
    const char* nome;
    int fontipo;
};
const std::vector<SourceDef>& sourceDefs();

enum class Payer { None, Uniao, Estado, Fns, Fnde };
// Receipt rhythm of a revenue.
enum class Rhythm {
    Decendial,   // three a month (FPM)
    Weekly,      // every week
    Monthly,     // once a month, more at larger scales
    Taxes,       // many small daily collections
    Sporadic,    // a few a year
    Covenant,    // instalments of agreements into their own accounts
    Yield,       // monthly bank yield
    Withholding, // only from withholdings on payments
};
struct RevenueDef {
    int empresa;
    const char* codre;
    const char* nome;
    const char* fonte;
    int weight; // share of the estimate, per ten thousand
    Rhythm rhythm;
    const char* conta;
    Payer payer;
};
const std::vector<RevenueDef>& revenueDefs();

struct ProductDef {
    const char* code; // product code (NCM)
    const char* nome;
    const char* und;
    int minCents; // unit price range
    int maxCents;
};
// Products bought under an element by a unit of the theme.
const std::vector<ProductDef>& productsFor(const QString& catec, Theme theme);
const std::vector<ProductDef>& allProducts();

} // namespace velm::hostdb::demo
