// Asset register of the demo municipality. The Prefeitura and the health fund
// keep their assets by destination (one per budget unit) and sector; the
// opening inventory holds the buildings of schools, health posts and other
// sites, some vacant land, furniture, equipment and vehicles bought in earlier
// years. In the exercise the equipment bought (element 4.4.90.52) is
// incorporated item by item from the liquidations, finished works from their
// commitments, and small durable goods from material purchases; every month
// brings some revaluations or write-offs, and each quarter the depreciation of
// a few vehicles and machines.
#include "demo_assets.h"

#include "db/firebird.h"
#include "demo_catalog.h"
#include "demo_support.h"

#include <algorithm>
#include <map>
#include <set>

namespace velm::hostdb::demo {

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}
Decimal money(qint64 cents) {
    return Decimal(cents, 2);
}
db::Value text(const QString& s) {
    return s.isEmpty() ? db::Value() : db::Value(s);
}
db::Value key(int v) {
    return v > 0 ? db::Value(v) : db::Value();
}
// Rounds half up to the nearest unit: total 1999 with pm 100 gives (199900 + 500) / 1000 = 200.
qint64 permille(qint64 total, int pm) {
    return (total * pm + 500) / 1000;
}
// Converts whole reais to cents, the unit of every money amount kept in this builder.
qint64 reais(int v) {
    return qint64(v) * 100;
}

// Cents of a money column.
qint64 cents(const db::Value& v) {
    if (v.isNull()) return 0;
    return v.toDecimal().toString(2).remove(QLatin1Char('.')).toLongLong();
}

// Millionths of a degree as a decimal text ("-5.183512").
QString degrees(qint64 micro) {
    const qint64 a = micro < 0 ? -micro : micro;
    return (micro < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 1000000) + QLatin1Char('.') +
           QString::number(a % 1000000).rightJustified(6, QLatin1Char('0'));
}

// Centre of the town, where its land and buildings are drawn around.
constexpr qint64 kLatitude = -5183500;
constexpr qint64 kLongitude = -39291400;
// Written to CIDADE_PAT of every asset, movable or not.
const char* const kCity = "SÃO TOMÉ DO SERTÃO";

// Asset categories: the host's type code (PT_CADPAT.CODIGO_TIP_PAT), the
// useful life in years and the residual value in permille of the cost.
enum class Cat { Furniture, Machine, Computer, Vehicle, Land, Building };
struct CatDef {
    int tipo;
    int life;
    int residual;
};
// The table is indexed by the ordinal of Cat, so its rows must follow the enum's order. Vehicle
// gives {4, 5, 200}: a five-year life and a residual of 20% of cost. Land has life 0, which makes
// bookValue return the cost unchanged.
const CatDef& catDef(Cat c) {
    static const CatDef defs[] = {{1, 10, 100}, {2, 10, 100}, {3, 5, 100},
                                  {4, 5, 200},  {5, 0, 0},    {6, 25, 100}};
    return defs[int(c)];
}
// Only movable goods can be written off (see disposable) and only they get the "bem" wording in
// monthly revaluations.
bool movable(Cat c) {
    return c != Cat::Land && c != Cat::Building;
}

// A kind of good with its category and a price range in whole reais; newMovable and
// incorporateSmallGoods turn the range into cents with reais() before drawing.
struct KindDef {
    Cat cat;
    const char* nome;
    int minReais, maxReais;
};

// What any office has.
const std::vector<KindDef>& officeKinds() {
    // Built once on first call; the returned reference stays valid for the whole run.
    static const std::vector<KindDef> v = {
        {Cat::Furniture, "MESA PARA ESCRITÓRIO EM MDF COM 2 GAVETAS", 350, 900},
        {Cat::Furniture, "CADEIRA FIXA ESTOFADA SEM BRAÇOS", 120, 300},
        {Cat::Furniture, "CADEIRA GIRATÓRIA COM BRAÇOS", 390, 690},
        {Cat::Furniture, "ARMÁRIO DE AÇO COM 2 PORTAS", 600, 1200},
        {Cat::Furniture, "ARQUIVO DE AÇO COM 4 GAVETAS", 500, 1000},
        {Cat::Furniture, "ESTANTE DE AÇO COM 6 PRATELEIRAS", 250, 500},
        {Cat::Furniture, "LONGARINA COM 3 LUGARES", 400, 900},
        {Cat::Machine, "CONDICIONADOR DE AR SPLIT 12.000 BTU", 1400, 2200},
        {Cat::Machine, "BEBEDOURO ELÉTRICO DE PRESSÃO", 500, 900},
        {Cat::Machine, "REFRIGERADOR DUPLEX 340 LITROS", 1300, 2200},
        {Cat::Computer, "COMPUTADOR DESKTOP PROCESSADOR 4 NÚCLEOS 8GB", 2500, 3900},
        {Cat::Computer, "MONITOR DE VÍDEO LED 19 POLEGADAS", 400, 700},
        {Cat::Computer, "IMPRESSORA MULTIFUNCIONAL LASER", 900, 1900},
        {Cat::Computer, "NOTEBOOK 14 POLEGADAS 8GB", 2800, 4200},
        {Cat::Computer, "NOBREAK 1,2 KVA", 500, 900},
    };
    return v;
}

// What the units of a theme have besides.
const std::vector<KindDef>& themeKinds(Theme t) {
    // Themes with no entry here fall through to the empty list, and every caller then draws from
    // officeKinds only.
    static const std::map<Theme, std::vector<KindDef>> v = {
        {Theme::Cabinet,
         {{Cat::Vehicle, "VEÍCULO DE PASSEIO 1.0 FLEX, 5 PORTAS", 35000, 55000},
          {Cat::Furniture, "MESA DE REUNIÃO OVAL PARA 10 LUGARES", 1500, 3000},
          {Cat::Machine, "TELEVISOR LED 42 POLEGADAS", 1500, 2500}}},
        {Theme::Finance,
         {{Cat::Furniture, "COFRE DE AÇO COM SEGREDO", 1500, 3000},
          {Cat::Machine, "FRAGMENTADORA DE PAPEL", 600, 1500},
          {Cat::Vehicle, "CAMIONETE PICK-UP CABINE DUPLA 4X4 DIESEL", 110000, 160000},
          {Cat::Computer, "SERVIDOR DE REDE COM 2 PROCESSADORES", 9000, 18000}}},
        {Theme::Education,
         {{Cat::Furniture, "CONJUNTO ESCOLAR PARA ALUNO (MESA E CADEIRA)", 150, 280},
          {Cat::Furniture, "QUADRO BRANCO 3,00 X 1,20 M", 300, 600},
          {Cat::Machine, "FOGÃO INDUSTRIAL 6 BOCAS", 900, 1800},
          {Cat::Machine, "FREEZER HORIZONTAL 400 LITROS", 1800, 2800},
          {Cat::Computer, "PROJETOR MULTIMÍDIA 3.000 LUMENS", 1800, 3200},
          {Cat::Vehicle, "ÔNIBUS ESCOLAR RURAL 29 LUGARES", 180000, 240000}}},
        {Theme::Infrastructure,
         {{Cat::Vehicle, "CAMINHÃO BASCULANTE 6 M³", 220000, 320000},
          {Cat::Vehicle, "CAMINHÃO COMPACTADOR DE LIXO 15 M³", 280000, 380000},
          {Cat::Machine, "RETROESCAVADEIRA 4X4", 250000, 350000},
          {Cat::Machine, "BETONEIRA 400 LITROS", 2500, 4000},
          {Cat::Machine, "ROÇADEIRA LATERAL A GASOLINA", 1200, 2200},
          {Cat::Machine, "MOTOSSERRA A GASOLINA", 1500, 2500}}},
        {Theme::Assistance,
         {{Cat::Machine, "TELEVISOR LED 42 POLEGADAS", 1500, 2500},
          {Cat::Machine, "APARELHO DE SOM COM MICROFONE SEM FIO", 600, 1200},
          {Cat::Furniture, "MESA PARA REFEITÓRIO COM 8 LUGARES", 700, 1400},
          {Cat::Vehicle, "VEÍCULO DE PASSEIO 1.0 FLEX, 5 PORTAS", 35000, 55000}}},
        {Theme::Rural,
         {{Cat::Vehicle, "TRATOR AGRÍCOLA 75 CV", 120000, 180000},
          {Cat::Machine, "GRADE ARADORA 14 DISCOS", 9000, 15000},
          {Cat::Machine, "PLANTADEIRA ADUBADEIRA 4 LINHAS", 12000, 22000},
          {Cat::Machine, "PULVERIZADOR COSTAL 20 LITROS", 200, 400}}},
        {Theme::Culture,
         {{Cat::Machine, "MESA DE SOM 16 CANAIS", 2500, 5000},
          {Cat::Machine, "CAIXA DE SOM AMPLIFICADA 400W", 1200, 2500},
          {Cat::Furniture, "ESTANTE DE AÇO DUPLA FACE PARA BIBLIOTECA", 700, 1400},
          {Cat::Machine, "TABELA DE BASQUETE COM ARO E REDE", 1500, 3500}}},
        {Theme::Health,
         {{Cat::Furniture, "MACA HOSPITALAR COM RODAS", 900, 2000},
          {Cat::Machine, "CADEIRA ODONTOLÓGICA COMPLETA", 9000, 18000},
          {Cat::Machine, "AUTOCLAVE HORIZONTAL 21 LITROS", 3000, 6000},
          {Cat::Machine, "ELETROCARDIÓGRAFO DIGITAL 12 CANAIS", 6000, 12000},
          {Cat::Machine, "NEBULIZADOR ULTRASSÔNICO", 300, 700},
          {Cat::Machine, "BALANÇA ANTROPOMÉTRICA PARA ADULTOS", 600, 1200},
          {Cat::Machine, "CÂMARA REFRIGERADA PARA VACINAS 280 LITROS", 8000, 14000},
          {Cat::Vehicle, "AMBULÂNCIA TIPO A - SIMPLES REMOÇÃO", 90000, 140000}}},
    };
    // A static empty vector lets the function return a reference even for themes with no entry.
    static const std::vector<KindDef> none;
    const auto it = v.find(t);
    return it == v.end() ? none : it->second;
}

// Durable goods of small value that come with the material purchases.
const std::vector<KindDef>& smallKinds() {
    // Drawn by incorporateSmallGoods; their value is further capped by the material liquidation
    // that brings them.
    static const std::vector<KindDef> v = {
        {Cat::Machine, "VENTILADOR DE COLUNA 60 CM", 200, 450},
        {Cat::Machine, "LIQUIDIFICADOR INDUSTRIAL 4 LITROS", 400, 900},
        {Cat::Machine, "FURADEIRA DE IMPACTO 650W", 250, 500},
        {Cat::Machine, "CARRINHO DE MÃO COM PNEU E CÂMARA", 150, 300},
        {Cat::Furniture, "ESCADA DE ALUMÍNIO COM 7 DEGRAUS", 200, 400},
        {Cat::Machine, "FORNO DE MICRO-ONDAS 30 LITROS", 400, 700},
        {Cat::Machine, "APARELHO TELEFÔNICO SEM FIO", 150, 300},
        {Cat::Furniture, "JOGO DE 10 CADEIRAS PLÁSTICAS COM BRAÇOS", 400, 800},
    };
    return v;
}

// Sectors of a unit: `count` of them (one more every `every` scale steps),
// named after the localities when the name has a %1; a site has a building
// of its own in the inventory.
struct SectorDef {
    const char* nome;
    bool site;
    int count;
    int every;
};
const std::vector<SectorDef>& sectorDefs(Theme t) {
    static const std::map<Theme, std::vector<SectorDef>> v = {
        {Theme::Cabinet,
         {{"GABINETE DO PREFEITO", false, 1, 0},
          {"ASSESSORIA JURÍDICA", false, 1, 0},
          {"ASSESSORIA DE COMUNICAÇÃO", false, 1, 0}}},
        {Theme::Finance,
         {{"PAÇO MUNICIPAL - SEDE DA PREFEITURA", true, 1, 0},
          {"DEPARTAMENTO DE CONTABILIDADE", false, 1, 0},
          {"TESOURARIA", false, 1, 0},
          {"SETOR DE TRIBUTOS", false, 1, 0},
          {"SETOR DE RECURSOS HUMANOS", false, 1, 0},
          {"SETOR DE LICITAÇÕES E CONTRATOS", false, 1, 0},
          {"ALMOXARIFADO CENTRAL", true, 1, 0}}},
        {Theme::Education,
         {{"SEDE DA SECRETARIA DE EDUCAÇÃO", false, 1, 0},
          {"ESCOLA MUNICIPAL DE ENSINO FUNDAMENTAL %1", true, 2, 1},
          {"CRECHE MUNICIPAL %1", true, 1, 3},
          {"SETOR DE TRANSPORTE ESCOLAR", false, 1, 0}}},
        {Theme::Infrastructure,
         {{"SEDE DA SECRETARIA DE INFRAESTRUTURA", false, 1, 0},
          {"GARAGEM MUNICIPAL", true, 1, 0},
          {"SETOR DE LIMPEZA URBANA", false, 1, 0},
          {"MERCADO PÚBLICO MUNICIPAL", true, 1, 0},
          {"CEMITÉRIO MUNICIPAL", true, 1, 0}}},
        {Theme::Assistance,
         {{"SEDE DA SECRETARIA DE TRABALHO E ASSISTÊNCIA SOCIAL", false, 1, 0},
          {"CRAS - CENTRO DE REFERÊNCIA DE ASSISTÊNCIA SOCIAL %1", true, 1, 4},
          {"CONSELHO TUTELAR", false, 1, 0}}},
        {Theme::Rural,
         {{"SEDE DA SECRETARIA DE AGRICULTURA", false, 1, 0},
          {"PATRULHA MECANIZADA", false, 1, 0},
          {"VIVEIRO MUNICIPAL DE MUDAS", true, 1, 0}}},
        {Theme::Culture,
         {{"SEDE DA SECRETARIA DE CULTURA, ESPORTE E JUVENTUDE", false, 1, 0},
          {"BIBLIOTECA PÚBLICA MUNICIPAL", true, 1, 0},
          {"GINÁSIO POLIESPORTIVO MUNICIPAL", true, 1, 0},
          {"QUADRA POLIESPORTIVA %1", true, 0, 3}}},
        {Theme::Health,
         {{"SEDE DA SECRETARIA DE SAÚDE", false, 1, 0},
          {"HOSPITAL MUNICIPAL", true, 1, 0},
          {"UNIDADE BÁSICA DE SAÚDE %1", true, 2, 1},
          {"CAPS - CENTRO DE ATENÇÃO PSICOSSOCIAL", true, 1, 0},
          {"CENTRAL DE ABASTECIMENTO FARMACÊUTICO", false, 1, 0},
          {"SETOR DE TRANSPORTE SANITÁRIO", false, 1, 0}}},
    };
    // Static empty list returned for themes not in the map; such units get no sectors.
    static const std::vector<SectorDef> none;
    const auto it = v.find(t);
    return it == v.end() ? none : it->second;
}

// Share of the inventory of movable goods each theme holds.
int themeWeight(Theme t) {
    // Used as draw weights in makeOpeningInventory: every other theme weighs 5, so an Education
    // destination is six times as likely as one of them.
    switch (t) {
    case Theme::Education:
        return 30;
    case Theme::Health:
        return 25;
    case Theme::Finance:
        return 12;
    case Theme::Infrastructure:
        return 10;
    case Theme::Assistance:
        return 7;
    case Theme::Cabinet:
        return 6;
    default:
        return 5;
    }
}

// codigo is the destination's position in dests_ plus one. sectors lists indexes into sectors_ in
// creation order, and sites is the subset whose sector has a building of its own.
struct Destination {
    int codigo;
    const UnitDef* unit;
    std::vector<int> sectors; // indexes into the sectors
    std::vector<int> sites;
};

// codigo is the index in sectors_ plus one; dest is an index into dests_, not a code.
struct Sector {
    int codigo;
    int dest;
    QString nome;
    bool site;
};

// Amounts are in cents. assets_ indexes are used everywhere until write() gives each asset its
// key.
struct Asset {
    int key = 0; // CODIGO_PAT, given in order of entry
    int empresa = 0;
    int sector = 0;
    Cat cat = Cat::Furniture;
    QString discr;
    qint64 value = 0;
    QDate dtlan;
    QString nempg;
    QString origin; // history of the incorporation
    // land and buildings
    int street = 0, district = 0, registry = 0;
    QString numero, latitude, longitude, nregis;
    // Written through money(), so 12000 hundredths is stored as 120.00 m².
    qint64 area = 0; // square metres, in hundredths
    QDate gone;      // written off on
};

// value is in cents. The 'A' incorporation moves are not kept here; write() makes one per asset
// from its cost and origin.
struct Move {
    int asset;
    QDate date;
    char tipo; // A, R or B
    qint64 value;
    QString historico;
    bool depreciation = false;
};

// A liquidation of a purchase or of works, as the host keeps it.
struct Liquidation {
    int pkemp, numsub, nempg, empresa, dest;
    QString catec, acao;
    QDate date;
    qint64 value;
};

// Fields mirror the TCMCE_GEST columns that write() fills for the person in charge of a
// destination's assets.
struct Officer {
    QString cpf, nome, ingresso, vinculo, nomeacao, numexp, cargo;
    QDate since;
};

// Builds the whole register in memory and then inserts it in one pass. run() fixes the order of
// steps, since later steps read what earlier ones put in dests_, sectors_, assets_ and liqs_.
class AssetBuilder {
  public:
    // The seed depends only on year and scale.
    AssetBuilder(db::Transaction& tx, int year, int scale)
        : tx_(tx), rng_(std::uint32_t(year) * 2246822519u ^ (std::uint32_t(scale) * 3266489917u + 0xA55E7u)),
          year_(year), scale_(scale) {}
    void run();

  private:
    void readHost();
    void makeSectors();
    void makeOpeningInventory();
    void makePriorMovements();
    void incorporatePurchases();
    void incorporateWorks();
    void incorporateSmallGoods();
    void makeMonthlyMovements();
    void write();

    // Returns the index in assets_, not CODIGO_PAT; keys are given only in write().
    int newAsset(int sector, Cat cat, const QString& discr, qint64 value, QDate dtlan, const QString& nempg,
                 const QString& origin);
    int newMovable(int sector, const KindDef& k, QDate dtlan, const QString& nempg, const QString& origin);
    void locate(Asset& a, bool registered);
    QString detail(Cat cat, QDate dtlan);
    QString oldCommitment(int empresa);
    // Draws a day of the given year, leap days included through daysInYear, and passes it through
    // workday().
    QDate dayOfYear(int year) {
        return workday(QDate(year, 1, 1).addDays(rng_.below(QDate(year, 1, 1).daysInYear())));
    }
    // fits is a plain function pointer, so lambdas passed here must capture nothing.
    int pickAsset(QDate date, bool (*fits)(const Asset&));
    qint64 bookValue(const Asset& a, QDate date) const;
    QString newCpf();
    // Follows the sector to its destination and then to the unit's entity; every asset inherits
    // EMPRESA from its sector this way.
    int empresaOf(int sector) const { return dests_[size_t(sectors_[size_t(sector)].dest)].unit->empresa; }

    db::Transaction& tx_;
    Rng rng_;
    int year_;
    int scale_;

    std::vector<Destination> dests_;
    // Filled by makeSectors and read by readHost, which is why run() calls makeSectors first.
    std::map<QString, int> destByUnit_; // ORGAO + UNIDADE
    std::vector<Sector> sectors_;
    std::vector<Asset> assets_;
    std::vector<Move> moves_;
    std::vector<Liquidation> liqs_;
    std::map<std::pair<int, int>, std::vector<db::Row>> items_; // (PKEMP, NUMSUB) -> items
    std::map<int, std::vector<int>> nempgs_;                    // commitment numbers of each entity
    // Holds the first nine digits of each CPF already in use, the same base that newCpf draws.
    std::set<qint64> usedCpf_;
    Officer centralOfficer_; // the assets officer already registered, if any
    // Next free supplier code; the two registry offices take their codes from it in run().
    int nextCodif_ = 1;
    int nextGestor_ = 1;
    // Filled in run() before the inventory is made; locate() reads it for registered properties.
    int registry_[2] = {0, 0}; // registry offices: the town's and the district seat's
    // Running number of the reports cited by makePriorMovements, formatted as 001, 002 and so on.
    int laudo_ = 0;            // number of the last valuation report
};

// ---------------------------------------------------------------------------
// what the host already holds

void AssetBuilder::readHost() {
    // The two entity codes, placed into the IN clauses of the queries below.
    const QString units = QStringLiteral("%1, %2").arg(kPrefeitura).arg(kFundoSaude);
    for (const db::Row& r :
         tx_.query(QStringLiteral(
                       "SELECT P.PKEMP, P.NEMPG, P.CATEC, D.EMPRESA, D.ORGAO, D.UNIDADE, L.NUMSUB, L.DATAE, "
                       "L.VADEM, A.NOME AS ACAO FROM DESLIQ L INNER JOIN DESPES P ON P.PKEMP = L.PKEMP "
                       "INNER JOIN DESDIS D ON D.FICHA = P.FICHA LEFT JOIN TABPROJATIV A ON A.PROJATIV = "
                       "D.PROJATIV WHERE D.EXTRA = 'N' AND D.EMPRESA IN (%1) AND P.ANO_RESTO IS NULL "
                       "AND L.VADEM > 0 AND L.NUMSUBA IS NULL AND NOT EXISTS (SELECT 1 FROM DESLIQ R "
                       "WHERE R.PKEMP = L.PKEMP AND R.NUMSUBA = L.NUMSUB) AND (P.CATEC STARTING WITH "
                       "'4.4.90.5' OR P.CATEC STARTING WITH '3.3.90.30') ORDER BY L.DATAE, L.PKEMP, "
                       "L.NUMSUB")
                       .arg(units))) {
        // Units that makeSectors did not register have no destination, so their liquidations are
        // ignored.
        const auto d = destByUnit_.find(r["ORGAO"].toString() + r["UNIDADE"].toString());
        if (d == destByUnit_.end()) continue;
        liqs_.push_back({int(r["PKEMP"].toInt()), int(r["NUMSUB"].toInt()), int(r["NEMPG"].toInt()),
                         int(r["EMPRESA"].toInt()), d->second, r["CATEC"].toString(), r["ACAO"].toString(),
                         r["DATAE"].toDate(), cents(r["VADEM"])});
    }
    // Rows are grouped in ITEM order under (PKEMP, NUMSUB). Items of liquidations dropped above
    // are loaded too but never looked up.
    for (const db::Row& r : tx_.query(
             QStringLiteral("SELECT I.PKEMP, I.NUMSUB, I.ITEM, I.DESCR, I.QTD, I.CADPRO, I.VLUNIT, I.VLTOTAL "
                            "FROM DESLIQ_ITEM I INNER JOIN DESPES P ON P.PKEMP = I.PKEMP "
                            "WHERE P.CATEC STARTING WITH '4.4.90.52' ORDER BY I.PKEMP, I.NUMSUB, I.ITEM")))
        items_[{int(r["PKEMP"].toInt()), int(r["NUMSUB"].toInt())}].push_back(r);
    // DISTINCT and sorted commitment numbers of each entity; oldCommitment draws from them to give
    // opening assets a commitment number.
    for (const db::Row& r :
         tx_.query(QStringLiteral("SELECT DISTINCT D.EMPRESA, P.NEMPG FROM DESPES P INNER JOIN DESDIS D ON "
                                  "D.FICHA = P.FICHA WHERE D.EMPRESA IN (%1) AND P.VADEM > 0 ORDER BY 1, 2")
                       .arg(units)))
        nempgs_[int(r[0].toInt())].push_back(int(r[1].toInt()));

    // Gathers CPFs of managers and of suppliers with CODTIP '02'. Only values with 11 digits are
    // kept, so that newCpf never produces one already present.
    for (const db::Row& r : tx_.query(QStringLiteral("SELECT CPF FROM TCMCE_GEST UNION ALL SELECT INSMF FROM "
                                                     "DESFOR WHERE CODTIP = '02'"))) {
        const QString d = digitsOf(r[0].toString());
        if (d.size() == 11) usedCpf_.insert(d.left(9).toLongLong());
    }
    // New supplier and manager codes continue after the highest ones already in the host.
    nextCodif_ = int(tx_.first(QStringLiteral("SELECT MAX(CODIF) FROM DESFOR"))[0].toInt()) + 1;
    nextGestor_ = int(tx_.first(QStringLiteral("SELECT MAX(CODIGO) FROM TCMCE_GEST"))[0].toInt()) + 1;
    // The first manager of type '2' by code becomes the officer reused for the Finance
    // destinations in write().
    const db::Row o =
        tx_.first(QStringLiteral("SELECT FIRST 1 CPF, NOME, INGRESSO, VINCULO, NOMEACAO, NUMEXP, "
                                 "CARGO, DT_INICIO FROM TCMCE_GEST WHERE TIPO = '2' ORDER BY CODIGO"));
    // With no such row, centralOfficer_ keeps an empty cpf, and write() then draws a new officer
    // for Finance as well.
    if (o.size() > 0)
        centralOfficer_ = {o[0].toString(), o[1].toString(), o[2].toString(), o[3].toString(),
                           o[4].toString(), o[5].toString(), o[6].toString(), o[7].toDate()};
}

QString AssetBuilder::newCpf() {
    // Redraws until the base is new; insert both tests and reserves it, so two calls never give
    // the same CPF.
    for (;;) {
        const qint64 base = rng_.between64(100000000, 999999999);
        if (usedCpf_.insert(base).second) return cpfFromBase(base);
    }
}

// ---------------------------------------------------------------------------
// destinations and sectors

void AssetBuilder::makeSectors() {
    // Only units of the Prefeitura and the health fund become destinations; the other entities get
    // none.
    for (const UnitDef& d : unitDefs()) {
        if (d.empresa != kPrefeitura && d.empresa != kFundoSaude) continue;
        const int di = int(dests_.size());
        dests_.push_back({di + 1, &d, {}, {}});
        destByUnit_[u(d.orgao) + u(d.unidade)] = di;
        // Shared by all the %1 sectors of one unit, so its schools and creches are named after
        // different localities.
        int place = 0;
        for (const SectorDef& s : sectorDefs(d.theme)) {
            // (scale_ - 1) is never negative, because writeDemoAssets floors scale at 1.
            const int n = s.count + (s.every > 0 ? (scale_ - 1) / s.every : 0);
            for (int k = 0; k < n; ++k) {
                QString nome = u(s.nome);
                if (nome.contains(QLatin1String("%1"))) {
                    const QStringList& places = placeNames();
                    QString where = places[place % places.size()].toUpper();
                    // Once the list is used up, names repeat with a suffix: with five localities,
                    // place 5 is the first name plus " 2", and place 7 is the third name plus "
                    // 2".
                    if (place >= places.size()) where += QStringLiteral(" %1").arg(place / places.size() + 1);
                    ++place;
                    nome = nome.arg(where);
                }
                const int si = int(sectors_.size());
                // Names are cut to 60 characters with fit(); the index goes into the unit's
                // sectors, and into its sites when the definition is a site.
                sectors_.push_back({si + 1, di, fit(nome, 60), s.site});
                dests_.back().sectors.push_back(si);
                if (s.site) dests_.back().sites.push_back(si);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// assets

int AssetBuilder::newAsset(int sector, Cat cat, const QString& discr, qint64 value, QDate dtlan,
                           const QString& nempg, const QString& origin) {
    Asset a;
    a.empresa = empresaOf(sector);
    a.sector = sector;
    a.cat = cat;
    // Descriptions are cut to 512 characters and origins to 255 before storage.
    a.discr = fit(discr, 512);
    // Floors the value at one cent, so an item with a zero total still enters with a positive
    // value.
    a.value = std::max<qint64>(1, value);
    a.dtlan = dtlan;
    a.nempg = nempg;
    a.origin = fit(origin, 255);
    assets_.push_back(a);
    return int(assets_.size()) - 1;
}

// Gives the suffix that makes each description distinct: a colour for furniture, a serial for
// machines and computers, and model year, plate and RENAVAM for vehicles. Land and buildings get
// nothing.
QString AssetBuilder::detail(Cat cat, QDate dtlan) {
    switch (cat) {
    case Cat::Furniture: {
        static const char* const colours[] = {"CINZA", "PRETA", "AZUL", "BRANCA", "MARFIM", "TABACO"};
        return u(", COR ") + u(colours[rng_.below(6)]);
    }
    case Cat::Machine:
    case Cat::Computer:
        // An eight-digit number followed by one capital letter.
        return u(", Nº DE SÉRIE ") + QString::number(rng_.between(10000000, 99999999)) +
               QString(QChar(u'A' + rng_.below(26)));
    case Cat::Vehicle: {
        // The plate is "H", two letters, a dash and four digits; the model year is the year the
        // vehicle entered.
        QString plate = QStringLiteral("H");
        for (int i = 0; i < 2; ++i)
            plate += QChar(u'A' + rng_.below(26));
        return u(", ANO/MODELO ") + QString::number(dtlan.year()) + u(", PLACA ") + plate + QLatin1Char('-') +
               QString::number(rng_.between(1000, 9999)) + u(", RENAVAM ") +
               QString::number(rng_.between64(10000000000LL, 99999999999LL));
    }
    default:
        return QString();
    }
}

int AssetBuilder::newMovable(int sector, const KindDef& k, QDate dtlan, const QString& nempg,
                             const QString& origin) {
    // The price is drawn in cents within the kind's range: the swivel chair at 390 to 690 reais
    // gives 39000 to 69000 cents.
    const qint64 value = rng_.between64(reais(k.minReais), reais(k.maxReais));
    return newAsset(sector, k.cat, u(k.nome) + detail(k.cat, dtlan), value, dtlan, nempg, origin);
}

// Address, coordinates and, when registered, the registry entry of a property.
void AssetBuilder::locate(Asset& a, bool registered) {
    // Street and district are 1-based codes, the same ones write() gives to CADRUA and CADBAIRRO.
    a.street = rng_.between(1, int(streets().size()));
    a.district = rng_.between(1, int(districts().size()));
    // Sometimes the number is "S/N"; otherwise it is a house number drawn between 10 and 1999.
    a.numero = rng_.chance(12) ? QStringLiteral("S/N") : QString::number(rng_.between(10, 1999));
    a.latitude = degrees(kLatitude + rng_.between(-25000, 25000));
    a.longitude = degrees(kLongitude + rng_.between(-25000, 25000));
    // Unregistered properties, such as works that are neither construction nor reform, keep an
    // address but no registry entry.
    if (!registered) return;
    a.nregis = QString::number(rng_.between(800, 12000));
    // Properties entered before 1995 are recorded at the district seat's office (registry_[1]) and
    // later ones at the town's.
    a.registry = registry_[a.dtlan.year() < 1995 ? 1 : 0];
}

// Number of a commitment of an earlier exercise (the host keeps the number only).
QString AssetBuilder::oldCommitment(int empresa) {
    // operator[] adds an empty list for an entity with no commitments. The empty string then
    // becomes NULL through text() when written.
    const std::vector<int>& v = nempgs_[empresa];
    return v.empty() ? QString() : QString::number(rng_.pick(v));
}

void AssetBuilder::makeOpeningInventory() {
    const QString origin = u("INCORPORAÇÃO DO INVENTÁRIO DE BENS PATRIMONIAIS");
    // The buildings of the sites.
    for (const Sector& s : sectors_) {
        if (!s.site) continue;
        // The index is recovered from the code, since codigo = index + 1.
        const int si = s.codigo - 1;
        const QDate built = dayOfYear(rng_.between(year_ - 35, year_ - 1));
        const qint64 area = qint64(rng_.between(120, 2400)) * 100;
        // Value is whole square metres × price per m² in reais × 100. For example, 500 m² (area
        // 50000) at 800 reais gives 40,000,000 cents.
        const qint64 value = area / 100 * rng_.between(450, 1400) * 100;
        const int ai = newAsset(si, Cat::Building,
                                u("EDIFICAÇÃO EM ALVENARIA - ") + s.nome + u(", ÁREA CONSTRUÍDA DE ") +
                                    QString::number(area / 100) + u(" M²"),
                                value, built, oldCommitment(empresaOf(si)), origin);
        locate(assets_[size_t(ai)], true);
        assets_[size_t(ai)].area = area;
    }
    // Vacant land kept by the administration and by the works department.
    std::vector<int> holders;
    for (const Destination& d : dests_)
        if (d.unit->theme == Theme::Finance || d.unit->theme == Theme::Infrastructure)
            holders.push_back(d.sectors.front());
    // 2 + scale / 2 plots: two at scale 1, four at scale 4.
    for (int k = 0; k < 2 + scale_ / 2; ++k) {
        const int si = rng_.pick(holders);
        const qint64 area = qint64(rng_.between(300, 20000)) * 100;
        const int ai =
            newAsset(si, Cat::Land, QString(), area / 100 * rng_.between(15, 60) * 100,
                     dayOfYear(rng_.between(year_ - 30, year_ - 1)), oldCommitment(empresaOf(si)), origin);
        Asset& a = assets_[size_t(ai)];
        locate(a, true);
        a.area = area;
        // The description is written after locate(), because it names the street and district
        // drawn there; they are indexed with -1 since their codes are 1-based.
        a.discr = u("TERRENO URBANO SEM BENFEITORIAS COM ÁREA DE ") + QString::number(area / 100) +
                  u(" M², SITUADO NA ") + streets()[a.street - 1].toUpper() + u(", BAIRRO ") +
                  districts()[a.district - 1].toUpper();
    }
    // Furniture, equipment and vehicles.
    std::vector<int> weights;
    int total = 0;
    for (const Destination& d : dests_)
        total += weights.emplace_back(themeWeight(d.unit->theme));
    // Grows with the square of scale: 18 goods at scale 1, 42 at scale 2, 150 at scale 5.
    const int n = 15 * scale_ + 3 * scale_ * scale_;
    for (int k = 0; k < n; ++k) {
        // Weighted pick: weights are subtracted until w falls inside one. With weights {6, 12, 30}
        // and w = 20, 20 − 6 = 14 and 14 − 12 = 2 < 30, so destination 2 is chosen.
        int w = rng_.below(total), di = 0;
        while (w >= weights[size_t(di)])
            w -= weights[size_t(di++)];
        const Destination& d = dests_[size_t(di)];
        const std::vector<KindDef>& special = themeKinds(d.unit->theme);
        const KindDef& kind =
            special.empty() || rng_.chance(65) ? rng_.pick(officeKinds()) : rng_.pick(special);
        // Vehicles entered within the last 8 years; other goods within the last 12.
        const int from = kind.cat == Cat::Vehicle ? year_ - 8 : year_ - 12;
        const int si = rng_.pick(d.sectors);
        newMovable(si, kind, dayOfYear(rng_.between(from, year_ - 1)), oldCommitment(empresaOf(si)), origin);
    }
}

// ---------------------------------------------------------------------------
// incorporations of the year

void AssetBuilder::incorporatePurchases() {
    for (const Liquidation& l : liqs_) {
        if (!l.catec.startsWith(QLatin1String("4.4.90.52"))) continue;
        const Destination& d = dests_[size_t(l.dest)];
        const QString nempg = QString::number(l.nempg);
        const QString origin =
            u("INCORPORAÇÃO POR AQUISIÇÃO - EMPENHO Nº ") + nempg + QLatin1Char('/') + QString::number(year_);
        const auto it = items_.find({l.pkemp, l.numsub});
        // A liquidation with no items becomes a single asset carrying its whole value.
        if (it == items_.end()) {
            // No invoice items: the goods are described from the unit's kinds.
            const std::vector<KindDef>& special = themeKinds(d.unit->theme);
            const KindDef& kind =
                special.empty() || rng_.chance(50) ? rng_.pick(officeKinds()) : rng_.pick(special);
            newAsset(rng_.pick(d.sectors), kind.cat, u(kind.nome) + detail(kind.cat, l.date), l.value, l.date,
                     nempg, origin);
            continue;
        }
        for (const db::Row& item : it->second) {
            const QString ncm = item["CADPRO"].toString();
            // CADPRO is read as an NCM code: 8471 and 8443 give computers, chapter 94 gives
            // furniture, and anything else gives a machine.
            const Cat cat = ncm.startsWith(QLatin1String("8471")) || ncm.startsWith(QLatin1String("8443"))
                                ? Cat::Computer
                            : ncm.startsWith(QLatin1String("94")) ? Cat::Furniture
                                                                  : Cat::Machine;
            const qint64 total = cents(item["VLTOTAL"]);
            // Quantity is rounded half up with a floor of 1: 2.5 gives 3, and 0.3 gives 1.
            const int qty = std::max(1, int(item["QTD"].toDecimal().toDouble() + 0.5));
            const int si = rng_.pick(d.sectors);
            const QString descr = item["DESCR"].toString();
            // More than three units go in as one lot carrying the item's whole total.
            if (qty > 3) {
                // A lot registered under one number.
                newAsset(si, cat, descr + u(" - LOTE COM ") + QString::number(qty) + u(" UNIDADES"), total,
                         l.date, nempg, origin);
                continue;
            }
            // The split keeps the sum: a total of 100000 over 3 units gives 33333, 33333 and
            // 100000 − 66666 = 33334.
            const qint64 each = total / qty;
            for (int k = 0; k < qty; ++k)
                newAsset(si, cat, descr + detail(cat, l.date), k + 1 == qty ? total - each * (qty - 1) : each,
                         l.date, nempg, origin);
        }
    }
}

// Works finished in the year enter the inventory with their last liquidation.
void AssetBuilder::incorporateWorks() {
    std::map<int, std::pair<int, qint64>> works; // PKEMP -> (last liquidation, total)
    for (int i = 0; i < int(liqs_.size()); ++i) {
        const Liquidation& l = liqs_[size_t(i)];
        if (!l.catec.startsWith(QLatin1String("4.4.90.51"))) continue;
        auto& w = works[l.pkemp];
        // Overwritten at each row, so it ends on the latest one. For example, 50000, 80000 and
        // 20000 give one asset of 150000 dated at the third liquidation.
        w.first = i; // the liquidations come in date order
        w.second += l.value;
    }
    for (const auto& [pkemp, w] : works) {
        const Liquidation& l = liqs_[size_t(w.first)];
        const Destination& d = dests_[size_t(l.dest)];
        // A site of the destination is preferred; if it has none, the work goes to its first
        // sector.
        const int si = d.sites.empty() ? d.sectors.front() : rng_.pick(d.sites);
        const QString nempg = QString::number(l.nempg);
        const QString what = l.acao.isEmpty() ? u("OBRA DE ENGENHARIA") : l.acao;
        const int ai =
            newAsset(si, Cat::Building,
                     u("OBRA CONCLUÍDA: ") + what + u(" - EMPENHO Nº ") + nempg + QLatin1Char('/') +
                         QString::number(year_),
                     w.second, l.date, nempg, u("INCORPORAÇÃO DE OBRA CONCLUÍDA - EMPENHO Nº ") + nempg);
        Asset& a = assets_[size_t(ai)];
        // Only construction and reform actions get a registry entry; other works are located
        // without one.
        const bool building = what.startsWith(u("CONSTRUÇÃO")) || what.startsWith(u("REFORMA"));
        locate(a, building);
        a.area = qint64(rng_.between(150, 900)) * 100;
    }
}

// Months with few purchases of equipment still see durable goods come in with
// the material bought for the units.
void AssetBuilder::incorporateSmallGoods() {
    // Counts assets already entered this year per month, so this step must follow
    // incorporatePurchases and incorporateWorks.
    std::map<int, int> perMonth;
    for (const Asset& a : assets_)
        if (a.dtlan.year() == year_) ++perMonth[a.dtlan.month()];
    std::map<int, std::vector<int>> material; // month -> liquidations
    for (int i = 0; i < int(liqs_.size()); ++i)
        if (liqs_[size_t(i)].catec.startsWith(QLatin1String("3.3.90.30")))
            material[liqs_[size_t(i)].date.month()].push_back(i);
    // Every month with material liquidations is topped up to 2 + scale / 3 new assets. With a
    // target of 3, a month with one purchase gets two small goods. Months without material get
    // none.
    const int target = 2 + scale_ / 3;
    for (int m = 1; m <= 12; ++m) {
        const auto& pool = material[m];
        if (pool.empty()) continue;
        for (int k = perMonth[m]; k < target; ++k) {
            const Liquidation& l = liqs_[size_t(rng_.pick(pool))];
            const KindDef& kind = rng_.pick(smallKinds());
            // The value is capped at 30% of the liquidation: a 50000-cent liquidation caps it at
            // 15000, even when the draw gives 30000.
            const qint64 cap = permille(l.value, 300);
            const qint64 value = std::min(cap, rng_.between64(reais(kind.minReais), reais(kind.maxReais)));
            const Destination& d = dests_[size_t(l.dest)];
            const QString nempg = QString::number(l.nempg);
            newAsset(rng_.pick(d.sectors), kind.cat, u(kind.nome) + detail(kind.cat, l.date), value, l.date,
                     nempg,
                     u("INCORPORAÇÃO DE BEM ADQUIRIDO COM MATERIAL - EMPENHO Nº ") + nempg +
                         QLatin1Char('/') + QString::number(year_));
        }
    }
}

// ---------------------------------------------------------------------------
// revaluations, depreciation and write-offs

qint64 AssetBuilder::bookValue(const Asset& a, QDate date) const {
    // Straight-line wear from entry to date, from cost down to the residual. It uses the cost in
    // a.value, without the revaluations. For example, a vehicle costing 10,000,000 has a residual
    // of 2,000,000; after 730 of its 1825 days it has worn 8,000,000 × 730 / 1825 = 3,200,000,
    // leaving 6,800,000. Past its life it stays at the residual.
    const CatDef& c = catDef(a.cat);
    if (c.life == 0) return a.value;
    const qint64 residual = permille(a.value, c.residual);
    const qint64 days = a.dtlan.daysTo(date);
    const qint64 worn = (a.value - residual) * std::min<qint64>(days, c.life * 365) / (c.life * 365);
    return std::max<qint64>(1, a.value - worn);
}

// An asset in use on the day that fits, or -1.
int AssetBuilder::pickAsset(QDate date, bool (*fits)(const Asset&)) {
    // Up to 200 random tries for an asset entered before the date, not yet written off, that fits;
    // callers skip the movement on -1.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int i = rng_.below(int(assets_.size()));
        const Asset& a = assets_[size_t(i)];
        if (a.dtlan < date && !a.gone.isValid() && fits(a)) return i;
    }
    return -1;
}

// The categories the monthly revaluations may pick: buildings, land and vehicles.
bool revalued(const Asset& a) {
    return a.cat == Cat::Building || a.cat == Cat::Land || a.cat == Cat::Vehicle;
}
// The categories that receive the quarterly depreciation entries: vehicles and machines.
bool depreciated(const Asset& a) {
    return a.cat == Cat::Vehicle || a.cat == Cat::Machine;
}
bool disposable(const Asset& a) {
    return movable(a.cat);
}

// Movements of the year before. Although this runs after the year's incorporations, pickAsset's
// check that the asset entered before the date keeps those new assets out.
void AssetBuilder::makePriorMovements() {
    const int prior = year_ - 1;
    for (int k = 0; k < 1 + scale_ / 3; ++k) {
        const QDate date = dayInMonth(rng_, prior, rng_.between(3, 11), 2, 27);
        const int ai =
            pickAsset(date, [](const Asset& a) { return a.cat == Cat::Building || a.cat == Cat::Land; });
        if (ai < 0) continue;
        moves_.push_back(
            {ai, date, 'R', permille(assets_[size_t(ai)].value, rng_.between(80, 300)),
             u("REAVALIAÇÃO DO IMÓVEL PELO VALOR DE MERCADO CONFORME LAUDO DA COMISSÃO DE AVALIAÇÃO "
               "PATRIMONIAL Nº ") +
                 QStringLiteral("%1/%2").arg(++laudo_, 3, 10, QLatin1Char('0')).arg(prior)});
    }
    for (int k = 0; k < 1 + scale_ / 3; ++k) {
        const QDate date = dayInMonth(rng_, prior, rng_.between(3, 12), 2, 27);
        const int ai = pickAsset(date, disposable);
        if (ai < 0) continue;
        Asset& a = assets_[size_t(ai)];
        // Marked at once, so no later pick can revalue or write off the asset again.
        a.gone = date;
        moves_.push_back(
            {ai, date, 'B', bookValue(a, date),
             u("BAIXA POR INSERVIBILIDADE CONFORME LAUDO TÉCNICO Nº ") +
                 QStringLiteral("%1/%2").arg(rng_.between(1, 99), 3, 10, QLatin1Char('0')).arg(prior)});
    }
}

void AssetBuilder::makeMonthlyMovements() {
    // Numbers this year's reports 001/year, 002/year and so on, apart from the prior year's.
    int reports = 0;
    for (int m = 1; m <= 12; ++m) {
        int revaluations = rng_.between(0, 1 + scale_ / 3);
        int writeOffs = rng_.between(0, 1 + scale_ / 2);
        // Ensures every month has at least one movement: if both draws are 0, a coin chooses which
        // one becomes 1.
        if (revaluations + writeOffs == 0) (rng_.chance(50) ? revaluations : writeOffs) = 1;
        for (int k = 0; k < revaluations; ++k) {
            const QDate date = dayInMonth(rng_, year_, m, 2, 27);
            const int ai = pickAsset(date, revalued);
            if (ai < 0) continue;
            const Asset& a = assets_[size_t(ai)];
            const QString report = QStringLiteral("%1/%2").arg(++reports, 3, 10, QLatin1Char('0')).arg(year_);
            // Adds 5% to 25% of the book value on that date, not of the cost.
            moves_.push_back({ai, date, 'R', permille(bookValue(a, date), rng_.between(50, 250)),
                              movable(a.cat)
                                  ? u("REAVALIAÇÃO DO BEM PELO VALOR DE MERCADO CONFORME LAUDO DE "
                                      "AVALIAÇÃO Nº ") +
                                        report
                                  : u("REAVALIAÇÃO DO IMÓVEL CONFORME LAUDO DA COMISSÃO DE AVALIAÇÃO "
                                      "PATRIMONIAL Nº ") +
                                        report});
        }
        for (int k = 0; k < writeOffs; ++k) {
            const QDate date = dayInMonth(rng_, year_, m, 2, 27);
            const int ai = pickAsset(date, disposable);
            if (ai < 0) continue;
            Asset& a = assets_[size_t(ai)];
            a.gone = date;
            const QString doc =
                QStringLiteral("%1/%2").arg(rng_.between(1, 250), 3, 10, QLatin1Char('0')).arg(year_);
            QString why;
            // Vehicles with r < 6 go to auction, and other goods with r < 6 are unserviceable; 6
            // and 7 mean theft, and 8 and 9 donation. A vehicle is therefore never written off as
            // unserviceable here.
            const int r = rng_.below(10);
            if (a.cat == Cat::Vehicle && r < 6)
                why = u("BAIXA POR ALIENAÇÃO EM LEILÃO PÚBLICO - EDITAL Nº ") + doc;
            else if (r < 6)
                why = u("BAIXA POR INSERVIBILIDADE CONFORME LAUDO TÉCNICO Nº ") + doc;
            else if (r < 8)
                why = u("BAIXA POR FURTO CONFORME BOLETIM DE OCORRÊNCIA Nº ") + doc;
            else
                why = u("BAIXA POR DOAÇÃO A ASSOCIAÇÃO COMUNITÁRIA CONFORME TERMO DE DOAÇÃO Nº ") + doc;
            moves_.push_back({ai, date, 'B', bookValue(a, date), why});
        }
        // Depreciation runs in months 3, 6, 9 and 12.
        if (m % 3 == 0) {
            // Depreciation of the quarter, entered on its last business day.
            const QDate date = lastWorkday(year_, m);
            // A repeated pick is skipped rather than redrawn, so a quarter may end with fewer than
            // 1 + scale / 4 entries.
            std::set<int> done;
            for (int k = 0; k < 1 + scale_ / 4; ++k) {
                const int ai = pickAsset(date, depreciated);
                if (ai < 0 || !done.insert(ai).second) continue;
                const Asset& a = assets_[size_t(ai)];
                const CatDef& c = catDef(a.cat);
                // The quarterly quota is (cost − residual) / (life × 4). A machine of 500,000 with
                // a residual of 50,000 and a 10-year life gives 450,000 / 40 = 11,250. It is
                // stored as an 'R' move with the depreciation flag set.
                Move mv{ai, date, 'R',
                        std::max<qint64>(1, (a.value - permille(a.value, c.residual)) / (c.life * 4)),
                        u("DEPRECIAÇÃO DO ") + QString::number(m / 3) + u("º TRIMESTRE DE ") +
                            QString::number(year_) + u(" PELO MÉTODO DAS QUOTAS CONSTANTES, VIDA ÚTIL DE ") +
                            QString::number(c.life) + u(" ANOS")};
                mv.depreciation = true;
                moves_.push_back(mv);
            }
        }
    }
}

// ---------------------------------------------------------------------------

void AssetBuilder::write() {
    // Streets and districts of the town.
    for (int i = 0; i < int(streets().size()); ++i)
        tx_.execute(QStringLiteral("INSERT INTO CADRUA (CODIGO, DESCRICAO) VALUES (?,?)"),
                    {i + 1, streets()[i].toUpper()});
    // Codes are 1-based, matching the street and district codes drawn by locate().
    for (int i = 0; i < int(districts().size()); ++i)
        tx_.execute(QStringLiteral("INSERT INTO CADBAIRRO (CODIGO, DESCRICAO) VALUES (?,?)"),
                    {i + 1, districts()[i].toUpper()});

    // Destinations and sectors.
    for (const Destination& d : dests_)
        tx_.execute(
            QStringLiteral("INSERT INTO PT_CADPATD (CODIGO_DES, NOME_DES, PODER_DES, ORGAO_DES, UNIDADE_DES) "
                           "VALUES (?,?,?,?,?)"),
            {d.codigo, fit(u(d.unit->nome), 60), u(d.unit->poder), u(d.unit->orgao), u(d.unit->unidade)});
    // The destination is stored in sectors_ as an index, so its code is looked up here.
    for (const Sector& s : sectors_)
        tx_.execute(
            QStringLiteral("INSERT INTO PT_CADPATS (CODIGO_SET, NOME_SET, CODIGO_DES_SET) VALUES (?,?,?)"),
            {s.codigo, s.nome, dests_[size_t(s.dest)].codigo});

    // Assets, numbered in order of entry.
    std::vector<int> order(assets_.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[size_t(i)] = i;
    // A stable sort by entry date: assets entered on the same day keep their creation order, so
    // CODIGO_PAT follows the order of entry.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return assets_[size_t(a)].dtlan < assets_[size_t(b)].dtlan; });
    for (int k = 0; k < int(order.size()); ++k)
        assets_[size_t(order[size_t(k)])].key = k + 1;
    const QString city = u(kCity);
    for (int i : order) {
        const Asset& a = assets_[size_t(i)];
        // VALRES_PAT takes the residual computed from cost, and PERCENQTD_PAT takes the useful
        // life in years. AREATOT_PAT is NULL for assets with no area.
        const CatDef& c = catDef(a.cat);
        tx_.execute(
            QStringLiteral("INSERT INTO PT_CADPAT (CODIGO_PAT, DISCR_PAT, CODIGO_TIP_PAT, VALRES_PAT, "
                           "PERCENQTD_PAT, DTLAN_PAT, CODIGO_SET_ATU_PAT, EMPRESA_PAT, NEMPG_PAT, "
                           "CODIGO_RUA_PAT, NUMERO_RUA_PAT, CODIGO_BAIRRO_PAT, CIDADE_PAT, UF_PAT, "
                           "LATITUDE_PAT, LONGITUDE_PAT, NREGIS_PAT, CODIGO_CAR_PAT, AREATOT_PAT) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {a.key, a.discr, c.tipo, money(permille(a.value, c.residual)), c.life, a.dtlan,
             sectors_[size_t(a.sector)].codigo, a.empresa, text(a.nempg), key(a.street), text(a.numero),
             key(a.district), city, QStringLiteral("CE"), text(a.latitude), text(a.longitude), text(a.nregis),
             key(a.registry), a.area > 0 ? db::Value(money(a.area)) : db::Value()});
    }

    // Movements, numbered in date order: the incorporation first.
    std::vector<Move> all;
    // Every asset gets one 'A' move for its cost and origin.
    all.reserve(assets_.size() + moves_.size());
    for (int i : order) {
        const Asset& a = assets_[size_t(i)];
        all.push_back({i, a.dtlan, 'A', a.value, a.origin});
    }
    all.insert(all.end(), moves_.begin(), moves_.end());
    // On the same day and asset, the incorporation comes first, then revaluations, then the
    // write-off.
    auto rank = [](char t) { return t == 'A' ? 0 : t == 'R' ? 1 : 2; };
    std::stable_sort(all.begin(), all.end(), [&](const Move& x, const Move& y) {
        if (x.date != y.date) return x.date < y.date;
        const int kx = assets_[size_t(x.asset)].key, ky = assets_[size_t(y.asset)].key;
        if (kx != ky) return kx < ky;
        return rank(x.tipo) < rank(y.tipo);
    });
    // CODIGO_MOV is the position in date order plus one.
    for (int k = 0; k < int(all.size()); ++k) {
        const Move& m = all[size_t(k)];
        tx_.execute(QStringLiteral(
                        "INSERT INTO PT_MOVBEM (CODIGO_MOV, CODIGO_PAT_MOV, DATA_MOV, TIPO_MOV, VALOR_MOV, "
                        "HISTORICO_MOV, DEPRECIACAO_MOV) VALUES (?,?,?,?,?,?,?)"),
                    {k + 1, assets_[size_t(m.asset)].key, m.date, QString(QLatin1Char(m.tipo)),
                     money(m.value), fit(m.historico, 255),
                     m.tipo == 'R' ? db::Value(m.depreciation ? QStringLiteral("S") : QStringLiteral("N"))
                                   : db::Value()});
    }

    // The person in charge of the assets of each destination, registered under
    // the destination's power, body and unit.
    for (const Destination& d : dests_) {
        Officer o;
        // Finance destinations reuse the officer already registered, with the CPF reduced to its
        // digits.
        if (d.unit->theme == Theme::Finance && !centralOfficer_.cpf.isEmpty()) {
            o = centralOfficer_;
            o.cpf = digitsOf(o.cpf);
        } else {
            // An effective officer gets ingresso C, vinculo J and cargo 90; any other gets N, E
            // and 30.
            const bool effective = rng_.chance(70);
            o.nome = personName(rng_, rng_.chance(50)).toUpper();
            o.cpf = digitsOf(newCpf()); // as the register's screen takes it: 11 digits
            o.ingresso = effective ? QStringLiteral("C") : QStringLiteral("N");
            o.vinculo = effective ? QStringLiteral("J") : QStringLiteral("E");
            // The start date is 1 to 4 years back, and the appointment and process numbers are
            // numbered within that year.
            o.since = dayOfYear(rng_.between(year_ - 4, year_ - 1));
            o.nomeacao = QStringLiteral("%1/%2")
                             .arg(rng_.between(1, 400), 3, 10, QLatin1Char('0'))
                             .arg(o.since.year());
            o.numexp = QStringLiteral("%1/%2")
                           .arg(rng_.between(1, 2000), 4, 10, QLatin1Char('0'))
                           .arg(o.since.year());
            o.cargo = effective ? QStringLiteral("90") : QStringLiteral("30");
        }
        // CODLO joins power, body and unit. DT_FIM stays NULL, and TIPO '2' is the type readHost
        // looks for.
        tx_.execute(
            QStringLiteral("INSERT INTO TCMCE_GEST (CODIGO, CODLO, CPF, NOME, INGRESSO, VINCULO, NOMEACAO, "
                           "NUMEXP, DT_INICIO, DT_FIM, CARGO, TIPO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
            {nextGestor_++, u(d.unit->poder) + u(d.unit->orgao) + u(d.unit->unidade), o.cpf, fit(o.nome, 40),
             o.ingresso, o.vinculo, o.nomeacao, text(o.numexp),
             o.since.isValid() ? db::Value(o.since) : db::Value(), db::Value(), text(o.cargo),
             QStringLiteral("2")});
    }
}

void AssetBuilder::run() {
    // makeSectors must come first, because readHost maps each liquidation to a destination through
    // destByUnit_.
    makeSectors();
    readHost();
    // The registry offices where the properties are recorded.
    const QString office = QStringLiteral(
        "INSERT INTO DESFOR (CODIF, NOME, CODTIP, TIPO_EMPRESA, INSMF, ENDER, TELEF, CEP, CEPCI, UF) "
        "VALUES (?,?,?,?,?,?,?,?,?,?)");
    const City& town = cities()[0];
    const City& seat = cities()[2];
    // The office codes continue from nextCodif_, which readHost has just set.
    registry_[0] = nextCodif_++;
    tx_.execute(office, {registry_[0], u("CARTÓRIO DO 1º OFÍCIO - REGISTRO DE IMÓVEIS"), QStringLiteral("01"),
                         QStringLiteral("1"), cnpjFromBase(rng_.between(40000000, 44999999)),
                         u("RUA PADRE CÍCERO, 210 - CENTRO"), QStringLiteral("(88) 3411-0450"), town.cep,
                         town.name, QStringLiteral("CE")});
    registry_[1] = nextCodif_++;
    tx_.execute(office, {registry_[1], u("CARTÓRIO DO 2º OFÍCIO DE NOTAS E REGISTROS"), QStringLiteral("01"),
                         QStringLiteral("1"), cnpjFromBase(rng_.between(45000000, 49999999)),
                         u("RUA SANTOS DUMONT, 88 - CENTRO"), QStringLiteral("(88) 3412-0120"), seat.cep,
                         seat.name, QStringLiteral("CE")});

    // Inventory first, then the year's entries. Small goods come after purchases and works because
    // they count them. Movements follow so they can pick among all assets, and write() comes last
    // since it numbers the keys.
    makeOpeningInventory();
    incorporatePurchases();
    incorporateWorks();
    incorporateSmallGoods();
    makePriorMovements();
    makeMonthlyMovements();
    write();
}

} // namespace

void writeDemoAssets(db::Transaction& tx, int year, int scale) {
    // Scale is floored at 1 so that every count derived from it starts at its base value.
    AssetBuilder(tx, year, std::max(1, scale)).run();
}

} // namespace velm::hostdb::demo
