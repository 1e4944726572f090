// Demo data: one fictitious municipality of Ceará (São Tomé do Sertão, court
// code 057) with its Prefeitura, Câmara and health fund, and a whole exercise
// of budget, revenue, expense, bank and extra-budget movements. Everything is
// drawn from a generator seeded with the year and the scale, so the same
// arguments always give the same rows.
#include "standin.h"

#include "db/firebird.h"
#include "demo_assets.h"
#include "demo_catalog.h"
#include "demo_dcd.h"
#include "demo_folha.h"
#include "demo_lco.h"
#include "demo_out.h"
#include "demo_rpp.h"
#include "demo_support.h"

#include <QDateTime>
#include <algorithm>
#include <map>
#include <set>

namespace velm::hostdb {

namespace {

using namespace demo;

// Converts a UTF-8 literal to QString; the accented Portuguese texts of the tables and statements
// all go through it so their characters survive.
QString u(const char* s) {
    return QString::fromUtf8(s);
}
// Turns a count of cents into a two-place Decimal, so 12345 becomes 123.45. Every amount in the
// builder stays in cents until it reaches a statement.
Decimal money(qint64 cents) {
    return Decimal(cents, 2);
}
// An empty string is written as SQL NULL rather than as '', so optional columns such as fax,
// agency, cheque or inscription stay null.
db::Value text(const QString& s) {
    return s.isEmpty() ? db::Value() : db::Value(s);
}
// Invalid dates, such as an unpaid payment's date or the last payment of a commitment never paid,
// are written as NULL.
db::Value day(QDate d) {
    return d.isValid() ? db::Value(d) : db::Value();
}
// Zero or negative ids become NULL. It is used for optional references where 0 means none: a
// receipt without a creditor, a commitment not carried over or not tied to an entity transfer, or
// a liquidation that reverses nothing.
db::Value key(int v) {
    return v > 0 ? db::Value(v) : db::Value();
}
// Share of a total in thousandths, rounded half up for non-negative totals. For example,
// permille(12345, 110) is (1357950 + 500) / 1000 = 1358. Negative totals truncate toward zero
// instead, because C++ integer division does.
qint64 permille(qint64 total, int pm) {
    return (total * pm + 500) / 1000;
}
// Whole hundreds of reais, at least one hundred.
qint64 hundreds(qint64 cents) {
    // Truncates to whole hundreds of reais and enforces the floor. For example, 123456 cents (R$
    // 1,234.56) gives 120000, while 5000, zero or any negative amount gives 10000.
    return std::max<qint64>(10000, cents / 10000 * 10000);
}
QString dmy(QDate d) {
    // Dates cited inside histories use day/month/year with leading zeros.
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}
QString monthYear(QDate d) {
    // Month names are upper case as in the rest of the texts. The date must be valid, because its
    // month indexes this table directly.
    static const char* const names[] = {"JANEIRO",  "FEVEREIRO", "MARÇO",    "ABRIL",
                                        "MAIO",     "JUNHO",     "JULHO",    "AGOSTO",
                                        "SETEMBRO", "OUTUBRO",   "NOVEMBRO", "DEZEMBRO"};
    // For example, a date in March 2023 gives "MARÇO/2023".
    return u(names[d.month() - 1]) + QLatin1Char('/') + QString::number(d.year());
}
// Business day on or before the day.
QDate weekdayBack(QDate d) {
    // Steps back one day at a time until businessDay accepts the date. A date that is already a
    // business day comes back unchanged.
    while (!businessDay(d))
        d = d.addDays(-1);
    return d;
}

// A drawn name, upper-cased, and a CPF that is unique within the run.
struct Person {
    QString nome;
    QString cpf;
};

// One per unit definition, kept in unitDefs order. Several places address units by position: 2 for
// the Prefeitura's finance unit and the extra-budget commitments, 8 for the health procurement
// officer. codlo is the organ code followed by the unit code.
struct Unit {
    UnitDef def;
    QString codlo;
    Person officer; // authorizing officer of the unit
    // Start of the officer's term, written as DT_INICIO in TCMCE_GEST.
    QDate officerSince;
};

// unit is an index into units_. The strings are the budget classification codes, the action's
// name, its resource source and its optional indicator.
struct Action {
    int unit;
    Kind kind;
    QString funcao, subfuncao, programa, projativ, nome, fonte, indicador;
};

// An appropriation line. ficha is numbered from 1 in creation order, action is an index into
// actions_, and dotac is the initial appropriation in cents.
struct Line {
    int ficha;
    int action;
    QString catec;
    qint64 dotac;
    int usage; // permille of the appropriation committed in the year
    // Donor lines are the ones decrees reduce, and they commit a smaller share of their
    // appropriation. annulled accumulates those reductions so that later decrees respect the caps
    // in makeDecrees.
    bool donor;
    qint64 annulled = 0;
};

// codif is the 1-based position in suppliers_, which is why lookups use suppliers_[codif - 1].
// codtip is "01" for a company and "02" for a person.
struct Supplier {
    int codif;
    QString nome, doc, codtip, tipoEmpresa, inest, ender, telef, cep, city, uf;
};

// A bank or cash account. saldo is the opening balance in cents. banco "000" marks a cash account
// with no agency or account number. Accounts of tipo "CV" are agreement accounts, picked by
// opening date in accountFor and in covenant receipts.
struct Account {
    QString conta;
    int empresa;
    QString banco, agencia, contac;
    QDate opened;
    qint64 saldo;
    QString tipo, balco, recur, vingrupo, vincodigo, orgaoTce, unidadeTce;
};

// extra is also used as the ficha of the account's DESDIS and RECDIS rows and of its deductions
// and receipts. codre is filled from balcoTce. expenseSide and revenueSide decide whether the
// account gets an expense row, a revenue row or both.
struct ExtraAccount {
    int extra;
    int empresa;
    int unit;
    QString balco, balcoTce, descricao, codre;
    qint64 saldo;
    bool expenseSide, revenueSide;
};

// The order must match the what[] table in writeRevenue, which indexes it by the enum's integer
// value.
enum class Withhold { Inss, Irrf, Iss, Consignacao };

// A ficha of 90000 or more is an extra-budget account, and anything lower is a budget revenue
// line. makeRemittances and estimateRevenue split deductions on that boundary.
struct Deduction {
    Withhold kind;
    int ficha; // revenue allocation credited
    qint64 value;
};

// qtdMilli is in thousandths of a unit, unitTenThousandths is the unit price in ten-thousandths of
// a real, and total is in cents. They are written as Decimals with 3, 4 and 2 places.
struct Item {
    int product;
    qint64 qtdMilli;
    qint64 unitTenThousandths;
    qint64 total;
};

// numsub is the liquidation's 1-based position in its commitment, set by number(). A non-zero
// numsuba marks a reversal and holds the numsub of the liquidation it reverses. numliq is the
// entity-wide sequence by date. A negative value marks a reversal.
struct Liquidation {
    int numsub = 0;
    int numsuba = 0;
    QDate date;
    qint64 value = 0;
    int numliq = 0;
    bool payroll = false;
    std::vector<Item> items;
    QString nota; // invoice number, empty when none
};

// A negative value is a reversal. An invalid dtpag means the payment was ordered but not paid in
// the year. dtlan is the liquidation's date.
struct Payment {
    int numsub = 0;
    int liq = 0; // index into the commitment's liquidations
    QDate dtlan, dtpag;
    qint64 value = 0;
    QString conta, cheque;
    std::vector<Deduction> deductions;
    bool ordered = true; // has a payment order (SUBORD)
};

// line is -1 for commitments without an appropriation line (carried over, remittances, duodécimo).
// Those get no running balance and are paid as source 001. cancelOf is the index of the commitment
// a cancellation reduces.
struct Commitment {
    int empresa = 0;
    int ficha = 0;
    int line = -1;
    int unit = 0;
    int codif = 0;
    QString catec, tpem, produ, licit;
    QDate date;
    qint64 value = 0; // negative for a cancellation
    int cancelOf = -1;
    int anoResto = 0;
    int transfEntidade = 0;
    // Carried-over commitments keep this number as NEMPG instead of taking one from the year's
    // sequence.
    int prevNumber = 0; // number given in the previous exercise (carried-over commitments)
    bool payroll = false;
    QDate dtpag; // last payment
    std::vector<Liquidation> liqs;
    std::vector<Payment> pays;
    // numbering
    int pkemp = 0;
    int nempg = 0;
    bool hasSatua = false;
    qint64 satua = 0;
};

// Revenue comes from the revenue definitions. Withholding is a deduction on a payment. Duodecimo
// is the Câmara's monthly share. Reversal is a negative entry that cancels another.
enum class ReceiptKind { Revenue, Withholding, Duodecimo, Reversal };

// commitment is an index into commits_, set only for withholdings. It is written as that
// commitment's pkemp. nlanc and pkrec are assigned by number() after sorting by date.
struct Receipt {
    int ficha;
    int empresa;
    QString conta;
    int codif = 0;
    int commitment = -1;
    QDate date;
    qint64 value;
    QString cheque;
    QString histo;
    ReceiptKind kind = ReceiptKind::Revenue;
    Withhold withhold = Withhold::Inss;
    int nlanc = 0;
    int pkrec = 0;
};

// ficha is def + 1, so revenueDefs()[ficha - 1] finds the definition of any budget revenue ficha.
struct RevenueLine {
    int ficha;
    int def;
    qint64 estimate;
};

struct Decree {
    QString numero;
    QDate date;
};

// decree indexes decrees_ and line indexes lines_. ie is the change type written to DESALD. value
// is negative for a reduction and positive for an addition.
struct BalanceMove {
    int decree;
    int ficha;
    int line;
    int ie;
    qint64 value;
    QString histo;
};

// Serves both the bank-to-bank transfers and the transfers between entities. origem and destino
// are account codes of accounts_.
struct Transfer {
    QDate date;
    QString origem, destino, cheque, histo;
    qint64 value;
};

// The demo municipality of a court code: São Tomé do Sertão is 057; another
// code gets a name of its own and other draws (a second client of a firm).
QString cityOf(int municipality) {
    // The demo court code gets its fixed name. Any other code takes one of four names by its
    // remainder modulo 4.
    static const char* const others[] = {"SANTA LUZIA DO BOQUEIRÃO", "NOVA ESPERANÇA DO ARARIPE",
                                         "BOA VISTA DO JAGUARIBE", "SÃO JOSÉ DAS PEDRAS"};
    return municipality == kDemoMunicipality ? u("SÃO TOMÉ DO SERTÃO") : u(others[municipality % 4]);
}
std::uint32_t municipalitySeed(int municipality) {
    // Zero leaves the constructor's XOR untouched, so the demo municipality draws depend only on
    // year and scale. Other codes are multiplied by an odd constant to give a distinct stream.
    return municipality == kDemoMunicipality ? 0u : std::uint32_t(municipality) * 2246822519u;
}

// build() draws every row into the vectors and numbers them, and write() only reads them, so
// build() must come first. All draws follow a fixed call order, so any extra draw added to a step
// changes every later value. That is why decree shifts, duplicated receipts and daily allowances
// use generators of their own.
class Builder {
  public:
    // rng_ mixes year, scale and municipality. allowanceRng_ mixes only year and scale, so daily
    // allowance draws are the same for every municipality of a given year and scale.
    Builder(int year, int scale, int municipality)
        : rng_(std::uint32_t(year) * 2654435761u ^ (std::uint32_t(scale) * 40503u + 0x5EEDu) ^
               municipalitySeed(municipality)),
          allowanceRng_(std::uint32_t(year) * 2246822519u ^ (std::uint32_t(scale) * 3266489917u + 0xD1A5u)),
          year_(year), scale_(scale), municipality_(municipality), cidade_(cityOf(municipality)) {}

    void build();
    void write(db::Transaction& tx);
    QString commitmentRef(const Commitment& c) const;
    void writeEntities(db::Transaction& tx);
    void writeClassifications(db::Transaction& tx);
    void writeBudget(db::Transaction& tx);
    void writeBanks(db::Transaction& tx);
    void writeCreditors(db::Transaction& tx);
    void writeRevenue(db::Transaction& tx);
    void writeExpense(db::Transaction& tx);
    void writeRegisters(db::Transaction& tx);

  private:
    // drawing
    QString newCpf();
    QString newCnpj();
    // Draws the name before the CPF. Swapping the two would change every later draw.
    Person newPerson(bool female, int maxLen = 40) {
        return {personName(rng_, female, maxLen).toUpper(), newCpf()};
    }
    int addSupplier(const QString& nome, const QString& doc, bool company, int city = 0);
    void makePeople();
    void makeSuppliers();
    void makeStructure();
    void makeAccounts();
    void makeExtras();
    void makeDecrees();
    void makeCommitments();
    void commitLine(int lineIdx);
    void addCancellation(int ci, bool total);
    void liquidateAndPay(int ci, qint64 value, const QDate& from, const QDate& until, int parts);
    void payLiquidation(int ci, int li, QDate dtpag, bool allowSplit);
    void addPayment(int ci, int li, QDate dtlan, QDate dtpag, qint64 value, bool deductions);
    void addInvoice(int ci, int li);
    void makeCarriedOver();
    void makeRemittances();
    void makeDuodecimo();
    void makeRevenue();
    void estimateRevenue();
    void makeTransfers();
    void number();

    int supplierFor(Pool pool);
    QString accountFor(int empresa, const QString& fonte, bool payroll, QDate when);
    int extraFicha(int empresa, Withhold w) const;
    int revenueFicha(const char* codre, int empresa) const;
    // Day 0 is 1 January, so yearDay(340) falls in December.
    QDate yearDay(int dayOfYear) const { return QDate(year_, 1, 1).addDays(dayOfYear); }
    // Only dates past the year are pulled back to 31 December. Earlier dates stay as they are.
    QDate clampYear(QDate d) const { return d.year() > year_ ? QDate(year_, 12, 31) : d; }

    Rng rng_;
    Rng allowanceRng_; // the daily allowances' draws
    int year_;
    int scale_;
    int municipality_; // court code (TABEMPRESA.CODMUNTCE)
    QString cidade_;
    std::set<qint64> usedCpf_, usedCnpj_;
    std::set<QString> usedSupplierNames_;

    Person mayor_, president_, healthSecretary_, accountant_, adviser_, assetsOfficer_, procurementOfficer_,
        healthProcurement_;
    QString firmCnpj_, adviserCnpj_;
    QString cnpj_[4];

    std::vector<Unit> units_;
    std::vector<Action> actions_;
    std::vector<Line> lines_;
    std::vector<Supplier> suppliers_;
    std::vector<int> commerce_, services_, works_, persons_, servants_;
    int folha_ = 0, inss_ = 0, rfb_ = 0, caixaBank_ = 0, bancoBrasil_ = 0, camaraCreditor_ = 0,
        prefeituraPayer_ = 0;
    std::map<Payer, int> payers_;
    std::vector<Account> accounts_;
    std::vector<ExtraAccount> extras_;
    std::vector<RevenueLine> revenue_;
    std::vector<Decree> decrees_;
    std::vector<BalanceMove> moves_;
    std::vector<Commitment> commits_;
    std::vector<Receipt> receipts_;
    std::vector<Transfer> transfers_;
    std::vector<Transfer> entityTransfers_;
    std::map<int, int> invoiceCounter_;
    std::map<QString, int> chequeCounter_;
    std::map<int, qint64> withheld_; // withholdings credited to each budget revenue allocation
    QString budgetLaw_;
    QDate budgetLawDate_;
};

// ---------------------------------------------------------------------------
// drawing helpers

QString Builder::newCpf() {
    // Redraws until a 9-digit base not yet used in this run comes up, so no two people share a
    // CPF. cpfFromBase builds the formatted number from the base.
    for (;;) {
        const qint64 base = rng_.between64(100000000, 999999999);
        if (usedCpf_.insert(base).second) return cpfFromBase(base);
    }
}

// Company roots are unique in the run and always get branch 1.
QString Builder::newCnpj() {
    for (;;) {
        const qint64 root = rng_.between64(10000000, 39999999);
        if (usedCnpj_.insert(root).second) return cnpjFromBase(root, 1);
    }
}

// The supplier's code is its position plus one, so codes run 1, 2, 3... in the order suppliers are
// added. Every draw here (inscription, street, number, district, phone) advances rng_, so the
// order of addSupplier calls fixes all later data.
int Builder::addSupplier(const QString& nome, const QString& doc, bool company, int city) {
    Supplier s;
    s.codif = int(suppliers_.size()) + 1;
    s.nome = fit(nome, 50);
    s.doc = doc;
    s.codtip = company ? QStringLiteral("01") : QStringLiteral("02");
    // Suppliers without a document, such as the payroll creditor, get an empty company type, which
    // is written as NULL.
    s.tipoEmpresa = doc.isEmpty() ? QString() : (company ? QStringLiteral("1") : QStringLiteral("2"));
    // Only companies with a CNPJ get a state inscription.
    if (company && !doc.isEmpty())
        s.inest = QStringLiteral("06") + QString::number(rng_.between(1000000, 9999999));
    // city indexes the cities() table: callers pass 0 for local suppliers, 1 for the federal
    // bodies and banks, or a random index from 1 to 7.
    const City& c = cities()[size_t(city)];
    s.ender = (rng_.pick(streets()) + QStringLiteral(", ") + QString::number(rng_.between(10, 1999)) +
               QStringLiteral(" - ") + rng_.pick(districts()))
                  .toUpper();
    s.telef = QStringLiteral("(%1) %2-%3")
                  .arg(c.ddd)
                  .arg(rng_.between(3200, 3699))
                  .arg(rng_.between(0, 9999), 4, 10, QLatin1Char('0'));
    s.cep = c.cep;
    s.city = c.name;
    s.uf = QStringLiteral("CE");
    suppliers_.push_back(s);
    return s.codif;
}

// ---------------------------------------------------------------------------
// people, suppliers, structure

void Builder::makePeople() {
    // The draw order is fixed: officials, then the three entity CNPJs, then the accounting firm
    // and the adviser's company. Reordering it changes every name and document of the run.
    mayor_ = newPerson(false);
    president_ = newPerson(true);
    healthSecretary_ = newPerson(true);
    accountant_ = newPerson(false);
    adviser_ = newPerson(false);
    assetsOfficer_ = newPerson(rng_.chance(50));
    procurementOfficer_ = newPerson(rng_.chance(50));
    healthProcurement_ = newPerson(rng_.chance(50));
    // Slots 1 to 3 are the entity codes used as cnpj_[empresa] in the entity rows and creditors.
    // Slot 0 is never filled.
    for (int e = 1; e <= 3; ++e)
        cnpj_[e] = newCnpj();
    firmCnpj_ = newCnpj();
    adviserCnpj_ = newCnpj();
}

// The fixed creditors and payers come first, so they always get the same low codes whatever the
// scale. The revenue payers are kept in payers_ by payer kind for the receipts in build().
void Builder::makeSuppliers() {
    // Creditors and payers every municipality has.
    folha_ = addSupplier(u("FOLHA DE PAGAMENTO DOS SERVIDORES MUNICIPAIS"), QString(), false);
    inss_ = addSupplier(u("INSTITUTO NACIONAL DO SEGURO SOCIAL - INSS"), newCnpj(), true, 1);
    rfb_ = addSupplier(u("SECRETARIA DA RECEITA FEDERAL DO BRASIL"), newCnpj(), true, 1);
    caixaBank_ = addSupplier(u("CAIXA ECONÔMICA FEDERAL"), newCnpj(), true, 1);
    bancoBrasil_ = addSupplier(u("BANCO DO BRASIL S.A."), newCnpj(), true, 1);
    camaraCreditor_ = addSupplier(u("CÂMARA MUNICIPAL DE ") + cidade_, cnpj_[kCamara], true, 0);
    prefeituraPayer_ = addSupplier(u("PREFEITURA MUNICIPAL DE ") + cidade_, cnpj_[kPrefeitura], true, 0);
    payers_[Payer::Uniao] = addSupplier(u("SECRETARIA DO TESOURO NACIONAL"), newCnpj(), true, 1);
    payers_[Payer::Estado] = addSupplier(u("GOVERNO DO ESTADO DO CEARÁ"), newCnpj(), true, 1);
    payers_[Payer::Fns] = addSupplier(u("FUNDO NACIONAL DE SAÚDE"), newCnpj(), true, 1);
    payers_[Payer::Fnde] =
        addSupplier(u("FUNDO NACIONAL DE DESENVOLVIMENTO DA EDUCAÇÃO"), newCnpj(), true, 1);

    static const char* const commerceTrades[] = {"COMERCIAL", "DISTRIBUIDORA", "MERCANTIL", "PAPELARIA",
                                                 "FARMÁCIA",  "AUTO POSTO",    "MAGAZINE",  "ATACADÃO"};
    static const char* const serviceTrades[] = {
        "SERVIÇOS E LOCAÇÕES", "LOCADORA DE VEÍCULOS", "TRANSPORTES",           "GRÁFICA E EDITORA",
        "CONSULTORIA",         "INFORMÁTICA",          "LIMPEZA E CONSERVAÇÃO", "EVENTOS E PRODUÇÕES"};
    static const char* const worksTrades[] = {"CONSTRUTORA", "ENGENHARIA E CONSTRUÇÕES", "CONSTRUÇÕES"};
    static const char* const suffixes[] = {"LTDA", "LTDA - ME", "EIRELI", "ME", "LTDA - EPP"};
    // Draws a trade, a place name and a suffix, retrying up to 40 times until the name fits 50
    // characters and is new in usedSupplierNames_. From the 31st attempt the ordinal i + 1 is
    // appended so the name is more likely to be unique. If no attempt succeeds, the last drawn
    // name is kept.
    auto company = [&](const char* const* trades, int nTrades, std::vector<int>& pool, int count) {
        for (int i = 0; i < count; ++i) {
            QString name;
            for (int attempt = 0; attempt < 40; ++attempt) {
                name = u(trades[rng_.below(nTrades)]) + QLatin1Char(' ') + rng_.pick(placeNames()).toUpper() +
                       QLatin1Char(' ') + u(suffixes[rng_.below(5)]);
                if (attempt >= 30) name += QStringLiteral(" %1").arg(i + 1);
                if (name.size() <= 50 && usedSupplierNames_.insert(name).second) break;
            }
            // Most companies are local (city 0), and the rest take a city index from 1 to 7.
            pool.push_back(addSupplier(name, newCnpj(), true, rng_.chance(55) ? 0 : rng_.between(1, 7)));
        }
    };
    // At scale 1 this gives 18 commerce, 15 service and 6 works companies, and the loops below add
    // 25 private persons and 10 servants.
    company(commerceTrades, 8, commerce_, 12 + 6 * scale_);
    company(serviceTrades, 8, services_, 10 + 5 * scale_);
    company(worksTrades, 3, works_, 4 + 2 * scale_);
    for (int i = 0; i < 15 + 10 * scale_; ++i) {
        const Person p = newPerson(rng_.chance(50), 50);
        persons_.push_back(addSupplier(p.nome, p.cpf, false, rng_.chance(80) ? 0 : rng_.between(1, 7)));
    }
    for (int i = 0; i < 8 + 2 * scale_; ++i) {
        const Person p = newPerson(rng_.chance(50), 50);
        servants_.push_back(addSupplier(p.nome, p.cpf, false, 0));
    }
}

// Pools of people and companies draw a random member, and institutional pools always return their
// fixed creditor.
int Builder::supplierFor(Pool pool) {
    switch (pool) {
    case Pool::Commerce:
        return rng_.pick(commerce_);
    case Pool::Services:
        return rng_.pick(services_);
    case Pool::Works:
        return rng_.pick(works_);
    case Pool::Person:
        return rng_.pick(persons_);
    case Pool::Servant:
        return rng_.pick(servants_);
    case Pool::Bank:
        return caixaBank_;
    case Pool::Revenue:
        return rfb_;
    case Pool::Payroll:
        return folha_;
    case Pool::Inss:
        return inss_;
    }
    // Reached only for a value outside the listed cases, which falls back to the payroll creditor.
    return folha_;
}

void Builder::makeStructure() {
    // Start of the four-year term whose terms begin in 2013, 2017, 2021 and so on. The inner + 4
    // and % 4 keep the result right for years before 2013, where C++ gives a negative remainder.
    // For example, 2023 gives 2023 - 2 = 2021, and 2012 gives 2012 - 3 = 2009.
    const int termStart = year_ - (((year_ - 2013) % 4) + 4) % 4;
    for (const UnitDef& d : unitDefs()) {
        Unit un{d, u(d.orgao) + u(d.unidade), {}, {}};
        switch (d.theme) {
        case Theme::Legislative:
            un.officer = president_;
            // The presidency starts in odd years, so 2024 gives 1 January 2023.
            un.officerSince = QDate(year_ % 2 == 1 ? year_ : year_ - 1, 1, 1); // two-year presidency
            break;
        case Theme::Cabinet:
            un.officer = mayor_;
            un.officerSince = QDate(termStart, 1, 1);
            break;
        case Theme::Health:
            un.officer = healthSecretary_;
            // The health secretary starts some day within about 300 days of 2 January of the
            // term's first year.
            un.officerSince = workday(QDate(termStart, 1, 2).addDays(rng_.below(300)));
            break;
        default:
            un.officer = newPerson(rng_.chance(45));
            // In the first year of a term the range is only 30 days. Each later year adds 365
            // days.
            un.officerSince =
                workday(QDate(termStart, 1, 2).addDays(rng_.below(365 * (year_ - termStart) + 30)));
            break;
        }
        units_.push_back(un);
    }

    for (const ActionDef& a : actionDefs())
        actions_.push_back({a.unit, a.kind, u(a.funcao), u(a.subfuncao), u(a.programa), u(a.projativ),
                            u(a.nome), u(a.fonte), u(a.indicador)});

    // A larger municipality: more schools, health posts, roads... one activity
    // and one project per locality, numbered on from the base actions.
    int nextActivity = 101, nextProject = 101;
    std::map<int, int> localityOf;
    // Runs only when scale is above 1. Each step adds perScale actions per unit, numbered 101
    // onward separately for activities and projects and named after a locality. localityOf counts
    // per unit, so each unit walks the place list on its own.
    for (int step = 1; step < scale_; ++step) {
        for (int ui = 0; ui < int(units_.size()); ++ui) {
            const ThemeDef& t = themeDef(units_[size_t(ui)].def.theme);
            for (int k = 0; k < t.perScale; ++k) {
                // Odd k gives a project. A theme with a single action per step alternates instead:
                // activities on odd steps, projects on even ones.
                const bool project = (k % 2 == 1) || (t.perScale == 1 && step % 2 == 0);
                int& counter = project ? nextProject : nextActivity;
                // Once either counter has passed 999, further actions of that kind are skipped, so
                // at very large scales the count of added actions stops growing.
                if (counter > 999) continue; // the codes of this kind are used up
                // The locality counter still advances when an action is skipped, so the place
                // names of later actions do not shift.
                const int n = localityOf[ui]++;
                const QStringList& places = placeNames();
                QString place = places[n % places.size()].toUpper();
                // After the list is exhausted, names repeat with a stage suffix. With 20 places, n
                // = 25 gives place 5 and " - ETAPA 2".
                if (n >= places.size()) place += QStringLiteral(" - ETAPA %1").arg(n / places.size() + 1);
                Action a;
                a.unit = ui;
                a.kind = project ? Kind::Works : Kind::Maintenance;
                a.funcao = u(t.funcao);
                a.subfuncao = u(t.subfuncao);
                a.programa = u(t.programa);
                // Projects take codes starting with 1 and activities codes starting with 2,
                // followed by three digits, for example "1101" or "2101".
                a.projativ = (project ? QStringLiteral("1") : QStringLiteral("2")) +
                             QString::number(counter++).rightJustified(3, QLatin1Char('0'));
                a.nome = fit(u(project ? t.project : t.activity).arg(place), 120);
                a.fonte = u(project ? t.fonteProject : t.fonteActivity);
                actions_.push_back(a);
            }
        }
    }

    // Appropriation lines: one per action and expense element.
    int ficha = 1;
    // Each action gets one line per expense element of its kind, and fichas run from 1 in action
    // order, then element order.
    for (int ai = 0; ai < int(actions_.size()); ++ai) {
        const Action& a = actions_[size_t(ai)];
        const Theme theme = units_[size_t(a.unit)].def.theme;
        std::vector<QString> els;
        switch (a.kind) {
        case Kind::Personnel: {
            els = {QStringLiteral("3.1.90.11.00"), QStringLiteral("3.1.90.13.00")};
            const bool firstOfUnit = ai == 0 || actions_[size_t(ai - 1)].unit != a.unit;
            if (firstOfUnit && (theme == Theme::Education || theme == Theme::Health))
                els.push_back(QStringLiteral("3.1.90.04.00"));
            break;
        }
        case Kind::Maintenance: {
            els = {QStringLiteral("3.3.90.30.00"), QStringLiteral("3.3.90.39.00")};
            std::vector<const char*> extra = maintenanceExtras();
            rng_.shuffle(extra);
            // Maintenance actions add extra elements from a shuffled list. There is one from scale
            // 2, one more per 3 scale steps (at most 7 from that term), and sometimes one more by
            // chance. The total never exceeds the list size.
            const int more =
                std::min<int>(int(extra.size()),
                              (scale_ >= 2 ? 1 : 0) + std::min(7, scale_ / 3) + (rng_.chance(35) ? 1 : 0));
            for (int i = 0; i < more; ++i)
                els.push_back(u(extra[size_t(i)]));
            break;
        }
        case Kind::Works:
            els = {QStringLiteral("4.4.90.51.00")};
            if (scale_ >= 3 || rng_.chance(30)) els.push_back(QStringLiteral("4.4.90.52.00"));
            break;
        case Kind::Social:
            els = {QStringLiteral("3.3.90.32.00"), QStringLiteral("3.3.90.48.00")};
            break;
        case Kind::Debt:
            els = {QStringLiteral("4.6.90.71.00"), QStringLiteral("3.2.90.21.00")};
            break;
        case Kind::Pasep:
            els = {QStringLiteral("3.3.90.47.00")};
            break;
        }
        std::sort(els.begin(), els.end());
        qint64 salaries = 0;
        for (const QString& catec : els) {
            const ElementDef& e = element(catec);
            qint64 dotac = 0;
            // The ranges are in thousands of reais. Later tests override earlier ones: source 004
            // replaces the education range, and health replaces both.
            if (catec == QLatin1String("3.1.90.11.00")) {
                int lo = 500, hi = 1500;
                if (theme == Theme::Legislative) lo = 900, hi = 1500;
                if (theme == Theme::Education) lo = 1500, hi = 2500;
                if (a.fonte == QLatin1String("004")) lo = 4000, hi = 6500;
                if (theme == Theme::Health) lo = 2000, hi = 3500;
                // For example, a draw of 1800 and 345 gives 180000000 + 34500 = 180034500 cents,
                // which rounds down to 180030000, that is R$ 1,800,300.
                dotac = hundreds(qint64(rng_.between(lo, hi)) * 100000 + rng_.between(0, 999) * 100);
                salaries = dotac;
            } else if (catec == QLatin1String("3.1.90.13.00")) {
                // Employer obligations are 20% to 22.5% of the salaries line of the same action.
                // This relies on the salary line coming first, and gives the minimum when the
                // action has no salary line.
                dotac = hundreds(permille(salaries, rng_.between(200, 225)));
            } else {
                // Other elements use the range of their catalogue definition, also in thousands of
                // reais.
                dotac = hundreds(qint64(rng_.between(e.minThousands, e.maxThousands)) * 100000 +
                                 rng_.between(0, 999) * 100);
            }
            Line l;
            l.ficha = ficha++;
            l.action = ai;
            l.catec = catec;
            l.dotac = dotac;
            // Donors are drawn only outside personnel, debt and Pasep. The draw is skipped for
            // those kinds because the && short-circuits, which keeps the draw sequence tied to the
            // kinds.
            l.donor =
                a.kind != Kind::Personnel && a.kind != Kind::Debt && a.kind != Kind::Pasep && rng_.chance(25);
            l.usage = e.pattern == Pattern::Payroll ? rng_.between(950, 980)
                      : l.donor                     ? rng_.between(550, 700)
                                                    : rng_.between(780, 940);
            lines_.push_back(l);
        }
    }
}

// ---------------------------------------------------------------------------
// bank and extra-budget accounts

void Builder::makeAccounts() {
    // Opens the fixed accounts of the three entities on 1 January and then the agreement accounts
    // during the year. The opening entry in writeBanks counts only accounts opened on 1 January.
    const QDate jan1(year_, 1, 1);
    // Cash accounts, with banco "000", draw no agency or account number and keep them empty, so
    // they are written as NULL. Other accounts draw both with a check digit.
    auto add = [&](const QString& conta, int empresa, const char* banco, const QString& recur,
                   const char* tipo, const char* balco, const char* vg, const char* vc, const char* orgao,
                   const char* unidade, qint64 saldo, QDate opened) {
        Account a;
        a.conta = conta;
        a.empresa = empresa;
        a.banco = u(banco);
        if (a.banco != QLatin1String("000")) {
            a.agencia = QStringLiteral("%1-%2")
                            .arg(rng_.between(100, 4999), 4, 10, QLatin1Char('0'))
                            .arg(rng_.below(10));
            a.contac = QStringLiteral("%1-%2").arg(rng_.between(10000, 99999)).arg(rng_.below(10));
        }
        a.opened = opened;
        a.saldo = saldo;
        a.tipo = u(tipo);
        a.balco = u(balco);
        // Account names longer than 16 characters are cut by fit.
        a.recur = fit(recur, 16);
        a.vingrupo = u(vg);
        a.vincodigo = u(vc);
        a.orgaoTce = u(orgao);
        a.unidadeTce = u(unidade);
        accounts_.push_back(a);
    };
    // Draws between lo and hi thousand reais plus up to R$ 999.99. For example, saldo(1, 5) lies
    // between R$ 1,000.00 and R$ 5,999.99.
    auto saldo = [&](int lo, int hi) {
        return qint64(rng_.between(lo, hi)) * 100000 + rng_.between(0, 99999);
    };
    add("1001", kPrefeitura, "000", u("CAIXA"), "", "311100", "01", "0001", "02", "02", saldo(1, 5), jan1);
    add("1002", kPrefeitura, "001", u("FPM"), "PR", "311200", "01", "0001", "02", "02", saldo(300, 900),
        jan1);
    add("1003", kPrefeitura, "001", u("ICMS"), "PR", "311200", "01", "0001", "02", "02", saldo(150, 500),
        jan1);
    add("1004", kPrefeitura, "104", u("MOVIMENTO GERAL"), "PR", "311200", "01", "0001", "02", "02",
        saldo(200, 800), jan1);
    add("1005", kPrefeitura, "001", u("FUNDEB 60%"), "FU", "311200", "02", "0002", "02", "03",
        saldo(100, 400), jan1);
    add("1006", kPrefeitura, "001", u("FUNDEB 40%"), "FA", "311200", "02", "0002", "02", "03", saldo(50, 200),
        jan1);
    add("1007", kPrefeitura, "001", u("MDE 25%"), "ED", "311200", "02", "0001", "02", "03", saldo(80, 300),
        jan1);
    add("1008", kPrefeitura, "001", u("SALÁRIO-EDUCAÇÃO"), "QE", "311200", "02", "0003", "02", "03",
        saldo(30, 120), jan1);
    add("1009", kPrefeitura, "001", u("PNAE E PNATE"), "EA", "311200", "02", "0003", "02", "03",
        saldo(20, 90), jan1);
    add("1010", kPrefeitura, "001", u("ASSIST. SOCIAL"), "AS", "311200", "01", "0001", "02", "05",
        saldo(20, 90), jan1);
    add("1011", kPrefeitura, "001", u("APLICAÇÃO FINANC"), "PR", "312100", "01", "0001", "02", "02",
        saldo(500, 1500), jan1);
    add("2001", kCamara, "001", u("MOVIMENTO CÂMARA"), "PR", "311200", "01", "0001", "01", "01",
        saldo(20, 80), jan1);
    add("2002", kCamara, "000", u("CAIXA CÂMARA"), "", "311100", "01", "0001", "01", "01", saldo(0, 1), jan1);
    add("3001", kFundoSaude, "001", u("FMS - ASPS 15%"), "SD", "311200", "03", "0001", "03", "01",
        saldo(100, 400), jan1);
    add("3002", kFundoSaude, "001", u("FMS - PAB"), "SA", "311200", "03", "0002", "03", "01", saldo(50, 300),
        jan1);
    add("3003", kFundoSaude, "001", u("FMS - MAC"), "SD", "311200", "03", "0002", "03", "01", saldo(50, 300),
        jan1);
    add("3004", kFundoSaude, "000", u("CAIXA FMS"), "", "311100", "03", "0001", "03", "01", saldo(0, 1),
        jan1);

    // Agreement accounts opened along the year, each with its first deposit.
    int n = 1;
    // From February to December, each month opens 1 + scale/8 agreement accounts coded "11"
    // followed by a two-digit counter (1101, 1102, ...). Each is opened between days 2 and 26,
    // with a first deposit of R$ 1,000 to R$ 20,000.
    for (int m = 2; m <= 12; ++m) {
        const int count = 1 + scale_ / 8;
        for (int k = 0; k < count; ++k, ++n) {
            const QDate opened = dayInMonth(rng_, year_, m, 2, 26);
            add(QStringLiteral("11%1").arg(n, 2, 10, QLatin1Char('0')), kPrefeitura, "104",
                QStringLiteral("CONV. %1/%2").arg(n, 3, 10, QLatin1Char('0')).arg(year_), "CV", "311200",
                "04", "0001", "02", rng_.chance(50) ? "04" : "03", qint64(rng_.between(1000, 20000)) * 100,
                opened);
        }
    }
}

void Builder::makeExtras() {
    // The revenue code of an extra-budget account is its court balance code, so the three INSS
    // accounts share one code in RECTAB.
    auto add = [&](int extra, int empresa, int unit, const char* balco, const char* balcoTce,
                   const QString& desc, qint64 saldo, bool expense, bool revenue) {
        extras_.push_back(
            {extra, empresa, unit, u(balco), u(balcoTce), desc, u(balcoTce), saldo, expense, revenue});
    };
    auto saldo = [&](int lo, int hi) {
        return qint64(rng_.between(lo, hi)) * 100000 + rng_.between(0, 99999);
    };
    // The unit is a position in units_. It gives the organ and unit columns of the account's
    // DESDIS row and the unit of its remittance commitments.
    add(90001, kPrefeitura, 2, "218811", "218810111", u("INSS RETIDO NA FONTE - PREFEITURA"), saldo(20, 90),
        true, true);
    add(90002, kPrefeitura, 2, "218814", "218810104", u("CONSIGNAÇÕES - EMPRÉSTIMOS BANCÁRIOS"),
        saldo(10, 40), true, true);
    // The carried-over account opens at zero, and makeCarriedOver adds each previous-year
    // commitment to its balance.
    add(90003, kPrefeitura, 2, "321100", "321100000", u("RESTOS A PAGAR PROCESSADOS"), 0, true, false);
    add(90004, kPrefeitura, 2, "323711", "323710000", u("REPASSE DO DUODÉCIMO À CÂMARA MUNICIPAL"), 0, true,
        false);
    add(90011, kCamara, 0, "218811", "218810111", u("INSS RETIDO NA FONTE - CÂMARA"), saldo(3, 12), true,
        true);
    add(90012, kCamara, 0, "323710", "323710000", u("DUODÉCIMO RECEBIDO DA PREFEITURA"), 0, false, true);
    add(90021, kFundoSaude, 8, "218811", "218810111", u("INSS RETIDO NA FONTE - FUNDO MUNICIPAL DE SAÚDE"),
        saldo(10, 40), true, true);
}

// Consignations always go to the Prefeitura's account. INSS goes to the retained-INSS account of
// the paying entity.
int Builder::extraFicha(int empresa, Withhold w) const {
    if (w == Withhold::Consignacao) return 90002;
    return empresa == kCamara ? 90011 : empresa == kFundoSaude ? 90021 : 90001;
}

// Linear search by entity and revenue code. It returns 0 when no line matches, and the caller then
// drops the deduction. It needs revenue_ filled, hence makeRevenue before makeCommitments.
int Builder::revenueFicha(const char* codre, int empresa) const {
    for (const RevenueLine& r : revenue_) {
        const RevenueDef& d = revenueDefs()[size_t(r.def)];
        if (d.empresa == empresa && qstrcmp(d.codre, codre) == 0) return r.ficha;
    }
    return 0;
}

// Chooses the paying account from the entity and the line's resource source. Only some branches
// draw from rng_, so the draw count depends on the source.
QString Builder::accountFor(int empresa, const QString& fonte, bool payroll, QDate when) {
    if (empresa == kCamara) return QStringLiteral("2001");
    if (empresa == kFundoSaude) {
        if (fonte == QLatin1String("005"))
            return rng_.chance(60) ? QStringLiteral("3002") : QStringLiteral("3003");
        return QStringLiteral("3001");
    }
    if (fonte == QLatin1String("002")) return QStringLiteral("1007");
    if (fonte == QLatin1String("004")) return payroll ? QStringLiteral("1005") : QStringLiteral("1006");
    if (fonte == QLatin1String("007"))
        return rng_.chance(50) ? QStringLiteral("1008") : QStringLiteral("1009");
    // Source 006 uses the most recently opened agreement account open by the payment date, because
    // agreement accounts are appended in opening order. Otherwise, or when the chance draw fails,
    // it falls through to the general accounts.
    if (fonte == QLatin1String("006")) {
        QString latest;
        for (const Account& a : accounts_)
            if (a.tipo == QLatin1String("CV") && a.opened <= when) latest = a.conta;
        if (!latest.isEmpty() && rng_.chance(70)) return latest;
    }
    return rng_.chance(75) ? QStringLiteral("1004") : QStringLiteral("1002");
}

// ---------------------------------------------------------------------------
// budget changes

void Builder::makeDecrees() {
    // The budget law is dated in the previous year, between the 10th and the 20th of December,
    // moved back to a business day.
    budgetLaw_ = QStringLiteral("%1/%2").arg(rng_.between(600, 999)).arg(year_ - 1);
    budgetLawDate_ = weekdayBack(QDate(year_ - 1, 12, rng_.between(10, 20)));
    // Lines by entity, donors apart.
    std::map<int, std::vector<int>> donors, receivers;
    // Groups line indexes by entity. Decrees move value only from donor lines to non-donor lines
    // of the same entity.
    for (int i = 0; i < int(lines_.size()); ++i) {
        const Line& l = lines_[size_t(i)];
        const int emp = units_[size_t(actions_[size_t(l.action)].unit)].def.empresa;
        (l.donor ? donors : receivers)[emp].push_back(i);
    }
    // Decrees are numbered in the year, and the court's files add their year.
    int number = 1;
    // Decree numbers are three-digit and consecutive across the year ("001", "002", ...) in
    // creation order, which is not always date order.
    auto newDecree = [&](QDate date) {
        decrees_.push_back({QStringLiteral("%1").arg(number++, 3, 10, QLatin1Char('0')), date});
        return int(decrees_.size()) - 1;
    };
    // The reallocations and changes of source of each month are drawn from
    // their own generator, so that the rest of the year stays as it was.
    Rng shifts(std::uint32_t(year_) * 40503u ^ (std::uint32_t(scale_) * 2654435761u + 0xC4EDu));
    // From February to December, each month gets 1 + (scale - 1)/5 supplementary decrees: one up
    // to scale 5 and two from 6 to 10.
    for (int m = 2; m <= 12; ++m) {
        const int perMonth = 1 + (scale_ - 1) / 5;
        for (int k = 0; k < perMonth; ++k) {
            const QDate date = dayInMonth(rng_, year_, m, 3, 26);
            const int decree = newDecree(date);
            // Most decrees belong to the Prefeitura, some to the health fund and a few to the
            // Câmara.
            const int empresa = rng_.chance(6) ? kCamara : rng_.chance(22) ? kFundoSaude : kPrefeitura;
            auto& from = donors[empresa];
            auto& to = receivers[empresa];
            // The decree is already created at this point, so an entity without donors or
            // receivers leaves a decree with no moves.
            if (from.empty() || to.empty()) continue;
            // Each move takes 2% to 8% of a donor's appropriation, rounded to hundreds. The total
            // a donor gives here is capped at 20% of its appropriation. For example, with dotac
            // 100,000,000 cents and 18,500,000 already annulled, room is 1,500,000, so a draw of
            // 4,000,000 is cut to 1,500,000.
            const int pairs = 1 + rng_.below(2) + scale_ / 5;
            for (int p = 0; p < pairs; ++p) {
                Line& donor = lines_[size_t(rng_.pick(from))];
                const int target = rng_.pick(to);
                qint64 value = hundreds(permille(donor.dotac, rng_.between(20, 80)));
                const qint64 room = permille(donor.dotac, 200) - donor.annulled;
                if (value > room) value = room / 10000 * 10000;
                if (value <= 0) continue;
                donor.annulled += value;
                const bool reallocation = rng_.chance(20);
                const int ie = reallocation ? 8 : 1;
                const QString what = reallocation ? u("REMANEJAMENTO DE DOTAÇÃO") : u("CRÉDITO SUPLEMENTAR");
                // The donor's index is recovered from its address within lines_.
                moves_.push_back({decree, donor.ficha, int(&donor - lines_.data()), ie, -value,
                                  u("ANULAÇÃO PARCIAL DE DOTAÇÃO - ") + what + u(" - DECRETO ") +
                                      decrees_[size_t(decree)].numero});
                moves_.push_back(
                    {decree, lines_[size_t(target)].ficha, target, ie, value,
                     what + u(" POR ANULAÇÃO DE DOTAÇÃO - DECRETO ") + decrees_[size_t(decree)].numero});
            }
            // Outside the Câmara, a decree may also add R$ 20,000 to R$ 100,000 from financial
            // surplus to one line, with no matching reduction.
            if (empresa != kCamara && rng_.chance(30)) {
                const int target = rng_.pick(to);
                moves_.push_back({decree, lines_[size_t(target)].ficha, target, 3,
                                  qint64(rng_.between(20, 100)) * 100000,
                                  u("CRÉDITO SUPLEMENTAR POR SUPERÁVIT FINANCEIRO - DECRETO ") +
                                      decrees_[size_t(decree)].numero});
            }
        }
        // A reallocation or transposition between two lines of the Prefeitura
        // or the health fund, and a change of the resource source of part of
        // a line, each by its own decree, after the month's other decrees.
        QDate last = decrees_.empty() ? QDate() : decrees_.back().date;
        // These shifts draw only from the shifts generator. The main stream is used only before
        // them, so the draws of the rest of the year do not depend on them.
        for (int k = 0; k < perMonth; ++k) {
            const int empresa = shifts.chance(25) ? kFundoSaude : kPrefeitura;
            const auto& from = donors[empresa];
            const auto& to = receivers[empresa];
            if (from.empty() || to.empty()) continue;
            auto fonte = [&](int line) { return actions_[size_t(lines_[size_t(line)].action)].fonte; };
            // Shifts share the donor's annulled total with the decrees above, under a 28% cap. A
            // line already reduced by 20% can still give up to 8% more here.
            auto take = [&](int line, int lo, int hi) {
                Line& donor = lines_[size_t(line)];
                qint64 value = hundreds(permille(donor.dotac, shifts.between(lo, hi)));
                const qint64 room = permille(donor.dotac, 280) - donor.annulled;
                if (value > room) value = room / 10000 * 10000;
                if (value > 0) donor.annulled += value;
                return value;
            };
            // When this month already has a decree, the shift decrees start on its day. The source
            // change starts on the day of the transposition, so both come after the month's other
            // decrees in date.
            const int firstDay = last.isValid() && last.month() == m ? last.day() : 3;
            {
                const int decree = newDecree(last = dayInMonth(shifts, year_, m, firstDay, 28));
                const int donor = shifts.pick(from), target = shifts.pick(to);
                // The move is a transposition (type 9) or a reallocation (type 8) with even odds.
                const int ie = shifts.chance(50) ? 9 : 8;
                const QString what = ie == 9 ? u("TRANSPOSIÇÃO DE DOTAÇÃO") : u("REMANEJAMENTO DE DOTAÇÃO");
                const QString numero = decrees_[size_t(decree)].numero;
                if (const qint64 value = take(donor, 10, 40); value > 0) {
                    moves_.push_back({decree, lines_[size_t(donor)].ficha, donor, ie, -value,
                                      u("REDUÇÃO DE DOTAÇÃO - ") + what + u(" - DECRETO ") + numero});
                    moves_.push_back({decree, lines_[size_t(target)].ficha, target, ie, value,
                                      what + u(" - DECRETO ") + numero});
                }
            }
            {
                const int donor = shifts.pick(from);
                std::vector<int> others;
                // A change of source can only go to a receiving line whose action has a different
                // source. When there is none, no decree is made.
                for (int t : to)
                    if (fonte(t) != fonte(donor)) others.push_back(t);
                if (others.empty()) continue;
                const int decree = newDecree(last = dayInMonth(shifts, year_, m, last.day(), 28));
                const int target = shifts.pick(others);
                const QString numero = decrees_[size_t(decree)].numero;
                if (const qint64 value = take(donor, 10, 30); value > 0) {
                    moves_.push_back({decree, lines_[size_t(donor)].ficha, donor, 7, -value,
                                      u("ALTERAÇÃO DA FONTE DE RECURSOS DA DOTAÇÃO - DECRETO ") + numero});
                    moves_.push_back(
                        {decree, lines_[size_t(target)].ficha, target, 7, value,
                         u("DOTAÇÃO RECEBIDA POR ALTERAÇÃO DA FONTE DE RECURSOS - DECRETO ") + numero});
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// commitments, liquidations and payments

void Builder::addInvoice(int ci, int li) {
    // Gives a liquidation an invoice number, and goods liquidations also get product items. Only
    // goods or services elements paid to a company with a document qualify.
    Commitment& c = commits_[size_t(ci)];
    const ElementDef& e = element(c.catec);
    const Supplier& s = suppliers_[size_t(c.codif - 1)];
    if (!(e.goods || e.services) || s.codtip != QLatin1String("01") || s.doc.isEmpty()) return;
    Liquidation& l = c.liqs[size_t(li)];
    int& counter = invoiceCounter_[c.codif];
    // Each supplier's invoice numbers start at a random point between 100 and 8000 and rise by one
    // per invoice, so one supplier's notes never repeat. For example, counter 4566 gives "004567".
    if (counter == 0) counter = rng_.between(100, 8000);
    l.nota = QString::number(++counter).rightJustified(6, QLatin1Char('0'));
    // Services get only the invoice number. Goods go on to draw the items.
    if (!e.goods) return;
    // Items come either from the products of the commitment's unit theme or, sometimes, from the
    // finance theme's products.
    const auto& products = rng_.chance(40) ? productsFor(c.catec, Theme::Finance)
                                           : productsFor(c.catec, units_[size_t(c.unit)].def.theme);
    // One to three distinct products are used, capped at the size of the catalogue.
    const int n = std::min<int>(int(products.size()), 1 + rng_.below(3));
    std::vector<int> picks;
    for (int i = 0; i < int(products.size()); ++i)
        picks.push_back(i);
    rng_.shuffle(picks);
    qint64 left = l.value;
    for (int i = 0; i < n; ++i) {
        // Each item but the last takes 20% to 50% of the liquidation, and the last takes the
        // remainder. When the remainder is already zero or negative, the items stop before it.
        const qint64 total =
            i + 1 == n ? left : std::max<qint64>(1, permille(l.value, rng_.between(200, 500)));
        left -= total;
        if (total <= 0) break;
        const ProductDef& p = products[size_t(picks[size_t(i)])];
        const qint64 price = rng_.between(p.minCents, p.maxCents);
        // Quantity is the whole number of units the drawn price fits in the item's total, and at
        // least 1.
        const qint64 qty = std::max<qint64>(1, total / price);
        // The unit price is total / qty in ten-thousandths of a real, rounded half up, so quantity
        // times price stays close to the total. For example, 10000 cents with price 300 gives qty
        // 33 and unit 30303 (R$ 3.0303).
        const qint64 unit = (total * 100 * 1000 + qty * 500) / (qty * 1000);
        // the product's index in the whole catalogue
        int code = 0;
        // Finds the product's position in allProducts() by code, keeping the last match. The
        // position is what Item.product stores for writeExpense.
        for (int k = 0; k < int(allProducts().size()); ++k)
            if (qstrcmp(allProducts()[size_t(k)].code, p.code) == 0) code = k;
        l.items.push_back({code, qty * 1000, unit, total});
    }
}

// Appends one payment to a commitment and chooses its account, optional cheque and deductions. The
// ordered draw comes first and always happens, so it keeps its place in the draw sequence.
void Builder::addPayment(int ci, int li, QDate dtlan, QDate dtpag, qint64 value, bool deductions) {
    Commitment& c = commits_[size_t(ci)];
    Payment p;
    p.liq = li;
    p.dtlan = dtlan;
    p.dtpag = dtpag;
    p.value = value;
    p.ordered = !rng_.chance(3);
    // Commitments without an appropriation line are paid as source 001.
    const QString fonte =
        c.line >= 0 ? actions_[size_t(lines_[size_t(c.line)].action)].fonte : QStringLiteral("001");
    // An unpaid payment order chooses its account by the liquidation date.
    p.conta = accountFor(c.empresa, fonte, c.payroll, dtpag.isValid() ? dtpag : dtlan);
    // Half of the positive paid non-payroll payments get a cheque. Cheques are numbered per
    // account from a random start between 850000 and 859000.
    if (dtpag.isValid() && value > 0 && !c.payroll && rng_.chance(50)) {
        int& n = chequeCounter_[p.conta];
        if (n == 0) n = rng_.between(850000, 859000);
        p.cheque = QString::number(++n);
    }
    // Deductions apply only to positive paid payments of commitments with a line, and only when
    // the caller asks for them. They are computed on the gross value.
    if (deductions && dtpag.isValid() && value > 0 && c.line >= 0) {
        const QString el = c.catec.left(9);
        const bool pj = suppliers_[size_t(c.codif - 1)].codtip == QLatin1String("01");
        // IRRF and ISS credit the Prefeitura's budget revenue lines, and consignations credit
        // account 90002. For the Câmara and the health fund these get ficha 0 and are dropped, so
        // those entities only withhold INSS.
        auto add = [&](Withhold w, int pm) {
            const qint64 v = permille(value, pm);
            if (v <= 0) return;
            int ficha = 0;
            if (w == Withhold::Irrf)
                ficha = c.empresa == kPrefeitura ? revenueFicha("1112043100", kPrefeitura) : 0;
            else if (w == Withhold::Iss)
                ficha = c.empresa == kPrefeitura ? revenueFicha("1113050000", kPrefeitura) : 0;
            else if (w == Withhold::Consignacao)
                ficha = c.empresa == kPrefeitura ? 90002 : 0;
            else
                ficha = extraFicha(c.empresa, w);
            if (ficha) p.deductions.push_back({w, ficha, v});
        };
        // Salaries withhold INSS 11%, IRRF 4% and consignations 3%. For example, a payment of
        // 150000 cents gives 16500, 6000 and 4500.
        if (el == QLatin1String("3.1.90.11")) {
            add(Withhold::Inss, 110);
            add(Withhold::Irrf, 40);
            add(Withhold::Consignacao, 30);
        } else if (el == QLatin1String("3.1.90.04")) {
            add(Withhold::Inss, 110);
        } else if (el == QLatin1String("3.3.90.36")) {
            add(Withhold::Inss, 110);
            if (value > 200000) add(Withhold::Irrf, 75);
        } else if (el == QLatin1String("4.4.90.51")) {
            add(Withhold::Inss, 110);
            add(Withhold::Iss, 30);
        } else if (el == QLatin1String("3.3.90.37")) {
            add(Withhold::Inss, 110);
            add(Withhold::Iss, 50);
        } else if (pj && (el == QLatin1String("3.3.90.39") || el == QLatin1String("3.3.90.35") ||
                          el == QLatin1String("3.3.90.40"))) {
            add(Withhold::Iss, 50);
        }
    }
    c.pays.push_back(p);
}

// Pays one liquidation in one of several ways: not in the year, split in two,
// paid-reversed-repaid, or in a single payment. Only the final payment of each way carries
// deductions.
void Builder::payLiquidation(int ci, int li, QDate dtpag, bool allowSplit) {
    Commitment& c = commits_[size_t(ci)];
    const Liquidation l = c.liqs[size_t(li)];
    const QDate yearEnd(year_, 12, 31);
    // Without a payment date in the year, a payment order without payment is created only
    // sometimes. It is dated on the liquidation and has no deductions.
    if (!dtpag.isValid() || dtpag > yearEnd) {
        // Not paid in the year: sometimes the payment order is already issued.
        if (rng_.chance(40)) addPayment(ci, li, l.date, QDate(), l.value, false);
        return;
    }
    // A split pays 30% to 70% on the due date and the rest 5 to 15 days later. It applies only
    // when the second date stays within the year, and falls back otherwise.
    if (allowSplit && rng_.chance(12)) {
        const QDate second = workday(dtpag.addDays(rng_.between(5, 15)));
        if (second <= yearEnd) {
            const qint64 first = permille(l.value, rng_.between(300, 700));
            addPayment(ci, li, l.date, dtpag, first, true);
            addPayment(ci, li, l.date, second, l.value - first, true);
            return;
        }
    }
    // Payroll is never reversed this way. The reversal is a negative payment, and only the
    // repayment carries deductions.
    if (!c.payroll && rng_.chance(1)) {
        // Paid, reversed (wrong account) and paid again.
        const QDate back = workday(dtpag.addDays(rng_.between(1, 3)));
        const QDate again = workday(back.addDays(rng_.between(1, 5)));
        if (again <= yearEnd) {
            addPayment(ci, li, l.date, dtpag, l.value, false);
            addPayment(ci, li, l.date, back, -l.value, false);
            addPayment(ci, li, l.date, again, l.value, true);
            return;
        }
    }
    addPayment(ci, li, l.date, dtpag, l.value, true);
}

// Liquidates the commitment in `parts` monthly instalments from `from`, not after `until`.
void Builder::liquidateAndPay(int ci, qint64 value, const QDate& from, const QDate& until, int parts) {
    // Liquidates value in up to parts instalments of value/parts each, with the last taking the
    // remainder. For example, 1000 in 3 parts gives 333, 333 and 334. The loop stops at until or
    // the year's end, so later instalments may never be liquidated.
    const QDate yearEnd(year_, 12, 31);
    if (value <= 0) return;
    QDate when = from;
    qint64 left = value;
    for (int p = 0; p < parts && when <= until && when <= yearEnd; ++p) {
        const qint64 v = p + 1 == parts ? left : value / parts;
        left -= v;
        Liquidation l;
        l.date = when;
        l.value = v;
        Commitment& c = commits_[size_t(ci)];
        c.liqs.push_back(l);
        // li is the index of the liquidation that will be paid. A reversal moves it to the new
        // liquidation.
        int li = int(c.liqs.size()) - 1;
        addInvoice(ci, li);
        // The reversal is a negative liquidation whose numsuba points at the original. The redo
        // gets its own invoice and the payment. The original is never paid.
        if (!c.payroll && rng_.chance(2)) {
            // Reversed (wrong invoice) and liquidated again a few days later.
            const QDate back = workday(when.addDays(rng_.between(2, 5)));
            const QDate again = workday(back.addDays(rng_.between(1, 5)));
            if (again <= yearEnd) {
                Liquidation rev;
                rev.date = back;
                rev.value = -v;
                // number() sets numsub to position + 1, so li + 1 is the reversed liquidation's
                // number.
                rev.numsuba = li + 1; // numbered in order below
                commits_[size_t(ci)].liqs.push_back(rev);
                Liquidation redo;
                redo.date = again;
                redo.value = v;
                commits_[size_t(ci)].liqs.push_back(redo);
                li = int(commits_[size_t(ci)].liqs.size()) - 1;
                addInvoice(ci, li);
                // The next instalment's month follows the redo, not the original liquidation.
                when = again;
            }
        }
        // Payment falls 0 to 20 days after the liquidation. Dates past the year leave it unpaid,
        // or with an order only, in payLiquidation.
        const QDate due = workday(when.addDays(rng_.between(0, 20)));
        payLiquidation(ci, li, due, true);
        // The next instalment falls between the 3rd and the 25th of the following month, before
        // the workday adjustment.
        when = workday(QDate(when.year(), when.month(), 1).addMonths(1).addDays(rng_.between(2, 24)));
    }
}

// Appends a negative commitment that cancels all of another, or 10% to 40% of it with at least 100
// cents. It is dated 2 to 12 days later and clamped to 31 December. The copy is made before the
// push_back, which may move the vector.
void Builder::addCancellation(int ci, bool total) {
    Commitment cancel;
    const Commitment& c = commits_[size_t(ci)];
    cancel.empresa = c.empresa;
    cancel.ficha = c.ficha;
    cancel.line = c.line;
    cancel.unit = c.unit;
    cancel.codif = c.codif;
    cancel.catec = c.catec;
    cancel.tpem = c.tpem;
    cancel.date = clampYear(workday(c.date.addDays(rng_.between(2, 12))));
    cancel.value = total ? -c.value : -std::max<qint64>(100, permille(c.value, rng_.between(100, 400)));
    cancel.cancelOf = ci;
    commits_.push_back(cancel);
}

// Creates the commitments of one appropriation line by its element's pattern and liquidates and
// pays them. What is committed is the line's usage share of its initial appropriation. For
// example, dotac 10000000 with usage 850 gives 8500000.
void Builder::commitLine(int lineIdx) {
    const Line& line = lines_[size_t(lineIdx)];
    const Action& a = actions_[size_t(line.action)];
    const Unit& un = units_[size_t(a.unit)];
    const ElementDef& e = element(line.catec);
    const qint64 budget = permille(line.dotac, line.usage);
    const QDate yearEnd(year_, 12, 31);

    // Builds and appends a commitment on this line with a supplier drawn from the element's pool.
    // It returns the new commitment's index, not a reference, since later push_backs may move
    // commits_.
    auto newCommit = [&](QDate date, qint64 value, const char* tpem) {
        Commitment c;
        c.empresa = un.def.empresa;
        c.ficha = line.ficha;
        c.line = lineIdx;
        c.unit = a.unit;
        c.codif = supplierFor(e.pool);
        c.catec = line.catec;
        c.tpem = u(tpem);
        c.date = date;
        c.value = value;
        c.payroll = e.pool == Pool::Payroll;
        QString object = u(e.object);
        // Payroll and monthly elements add the exercise to their object text.
        if (e.pattern == Pattern::Payroll || e.pattern == Pattern::Monthly)
            object += u(" - EXERCÍCIO ") + QString::number(year_);
        c.produ = fit(
            object + u(", CONFORME A AÇÃO ") + a.projativ + u(" - ") + a.nome + u(" DA ") + un.def.nome, 512);
        // Single commitments up to R$ 8,000 to a company are marked as waived bidding.
        if (e.pattern == Pattern::Single && value <= 800000 && c.codif != folha_ &&
            suppliers_[size_t(c.codif - 1)].codtip == QLatin1String("01"))
            c.licit = u("Dispensa");
        commits_.push_back(c);
        return int(commits_.size()) - 1;
    };

    // Remembers where this line's commitments start, so daily allowances can drop the ones drawn
    // below.
    const size_t firstCommit = commits_.size();
    switch (e.pattern) {
    case Pattern::Payroll: {
        // Payroll: one commitment on the first workday after 1 January, with twelve monthly
        // liquidations on each month's last workday. For example, 1200005 gives 100000 a month and
        // 100005 in December. Salaries are paid on the liquidation day. Employer INSS is due on
        // the 20th of the next month, before the workday adjustment.
        const int ci = newCommit(workday(QDate(year_, 1, 2)), budget, "ES");
        const bool patronal = e.pool == Pool::Inss;
        qint64 left = budget;
        for (int m = 1; m <= 12; ++m) {
            Liquidation l;
            l.date = lastWorkday(year_, m);
            l.value = m == 12 ? left : budget / 12;
            l.payroll = !patronal;
            left -= l.value;
            commits_[size_t(ci)].liqs.push_back(l);
            const int li = int(commits_[size_t(ci)].liqs.size()) - 1;
            QDate pay = patronal ? workday(QDate(year_, m, 1).addMonths(1).addDays(19)) : l.date;
            // With no valid date, payLiquidation may only issue the order for December's
            // contribution.
            if (patronal && m == 12) pay = QDate(); // December's contribution is paid in January
            payLiquidation(ci, li, pay, false);
        }
        break;
    }
    case Pattern::Monthly: {
        for (int m = 1; m <= 12; ++m) {
            // Monthly: one commitment per month, liquidated on its date and paid 2 to 10 days
            // later. December takes budget - 11 × (budget/12), so the twelve add up to the budget.
            const qint64 v = m == 12 ? budget - budget / 12 * 11 : budget / 12;
            const QDate date = dayInMonth(rng_, year_, m, 3, 10);
            const int ci = newCommit(date, v, "OR");
            Liquidation l;
            l.date = date;
            l.value = v;
            commits_[size_t(ci)].liqs.push_back(l);
            payLiquidation(ci, 0, workday(date.addDays(rng_.between(2, 10))), false);
        }
        break;
    }
    case Pattern::Single:
    case Pattern::Global: {
        const bool global = e.pattern == Pattern::Global;
        // Global commitments (1 or 2, plus one per 4 scale steps) fall in January to August and
        // are liquidated in 3 to 8 monthly parts. Single ones (1 or 2, plus one per 3 steps) fall
        // anywhere up to day 340 and are liquidated once, or in two parts.
        int count = global ? 1 + rng_.below(2) + (scale_ - 1) / 4 : 1 + rng_.below(2) + (scale_ - 1) / 3;
        if (line.catec.startsWith(QLatin1String("3.3.90.48")) ||
            line.catec.startsWith(QLatin1String("3.3.90.14")))
            count *= 2; // many small grants and allowances
        std::vector<int> weights;
        int sum = 0;
        // Each commitment gets a weight from 50 to 150. Its value is budget × weight / sum, and
        // the last takes what is left, so values add up to the budget exactly.
        for (int i = 0; i < count; ++i)
            sum += weights.emplace_back(rng_.between(50, 150));
        std::vector<QDate> dates;
        for (int i = 0; i < count; ++i)
            dates.push_back(global ? dayInMonth(rng_, year_, rng_.between(1, 8), 2, 26)
                                   : workday(yearDay(rng_.between(4, 340))));
        // Sorting the dates gives the first commitment the earliest date.
        std::sort(dates.begin(), dates.end());
        qint64 left = budget;
        for (int i = 0; i < count; ++i) {
            const qint64 v = i + 1 == count ? left : budget * weights[size_t(i)] / sum;
            left -= v;
            if (v <= 0) continue;
            const int ci = newCommit(dates[size_t(i)], v, global ? "GL" : "OR");
            QDate start = workday(dates[size_t(i)].addDays(rng_.between(3, 25)));
            qint64 toLiquidate = v;
            // A few commitments are cancelled. A total cancellation leaves nothing to liquidate. A
            // partial one lowers the amount to liquidate (its value is negative) and delays the
            // start until after the cancellation.
            if (rng_.chance(4)) {
                const bool total = rng_.chance(40);
                addCancellation(ci, total);
                if (total) continue;
                toLiquidate += commits_.back().value; // the cancellation is negative
                start = std::max(start, workday(commits_.back().date.addDays(1)));
            }
            // A commitment whose liquidation would start after the year stays committed but never
            // liquidated.
            if (start > yearEnd) continue;
            const int parts = global ? rng_.between(3, 8) : rng_.chance(15) ? 2 : 1;
            liquidateAndPay(ci, toLiquidate, start, yearEnd, parts);
        }
        break;
    }
    }

    if (line.catec.startsWith(QLatin1String("3.3.90.14"))) {
        // Daily allowances are granted all year round: every month a few,
        // each of a number of days (half days count) at a daily rate,
        // liquidated when granted and paid some days later, and in even
        // months one granted late and paid in the next month. They take the
        // place of the commitments drawn above, whose draws are still made
        // so that every other line keeps its data; theirs come from a source
        // of their own.
        commits_.resize(firstCommit);
        // The swap makes every rng_ call below use the allowance stream. The second swap restores
        // both, so the allowance stream carries over to the next allowance line.
        std::swap(rng_, allowanceRng_);
        static const int rates[] = {9000, 12000, 15000, 18000, 22000, 25000}; // cents a day
        qint64 left = budget;
        auto grant = [&](QDate date, QDate pay) {
            const int rate = rates[rng_.below(6)];
            // The number of half days is reduced until the value fits what is left of the budget,
            // and the grant is skipped when none fits. For example, a rate of 15000 with 3 half
            // days gives 22500 cents.
            qint64 halfDays = rng_.between(1, 8);
            while (halfDays > 0 && halfDays * rate / 2 > left)
                --halfDays;
            if (halfDays == 0) return;
            const qint64 value = halfDays * rate / 2;
            left -= value;
            const int ci = newCommit(date, value, "OR");
            Liquidation l;
            l.date = date;
            l.value = value;
            commits_[size_t(ci)].liqs.push_back(l);
            payLiquidation(ci, 0, pay, false);
        };
        // Each month grants 1 + (scale - 1)/3 allowances between days 2 and 14, paid 1 to 6 days
        // later. Even months also grant one on days 22 to 27, paid in the first days of the next
        // month. December's late grant may therefore fall after the year and stay unpaid.
        for (int m = 1; m <= 12; ++m) {
            for (int k = 0; k < 1 + (scale_ - 1) / 3; ++k) {
                const QDate date = dayInMonth(rng_, year_, m, 2, 14);
                grant(date, workday(date.addDays(rng_.between(1, 6))));
            }
            if (m % 2 == 0) {
                const QDate date = dayInMonth(rng_, year_, m, 22, 27);
                grant(date, workday(QDate(year_, m, 1).addMonths(1).addDays(rng_.between(1, 5))));
            }
        }
        std::swap(rng_, allowanceRng_);
    }
}

// Lines are committed in ficha order. The order fixes the draws and so every commitment of the
// year.
void Builder::makeCommitments() {
    for (int i = 0; i < int(lines_.size()); ++i)
        commitLine(i);
}

// Commitments of the previous exercise paid in this one.
void Builder::makeCarriedOver() {
    // Commitments of the previous year, charged to the carried-over account 90003 under unit
    // position 2. Each is liquidated in the previous December, never before its own date, and most
    // are paid from January to April. None has a line, so none gets deductions or a running
    // balance.
    static const char* const catecs[] = {"3.3.90.30.00", "3.3.90.39.00", "4.4.90.51.00"};
    const int count = 4 + scale_;
    int number = rng_.between(1500, 1900);
    for (int i = 0; i < count; ++i) {
        Commitment c;
        c.empresa = kPrefeitura;
        c.ficha = 90003;
        c.unit = 2;
        c.catec = u(catecs[rng_.below(3)]);
        const ElementDef& e = element(c.catec);
        c.codif = supplierFor(e.pool);
        c.tpem = QStringLiteral("OR");
        c.date = dayInMonth(rng_, year_ - 1, rng_.between(10, 12), 1, 20);
        // Values run from R$ 2,000.00 to R$ 60,000.99.
        c.value = qint64(rng_.between(2000, 60000)) * 100 + rng_.below(100);
        c.anoResto = year_ - 1;
        // Previous-year numbers rise by 3 to 40 from a random start. number() keeps them as NEMPG
        // instead of numbering them in this year.
        c.prevNumber = number += rng_.between(3, 40);
        c.produ = fit(u(e.object) + u(" - RESTOS A PAGAR PROCESSADOS DO EXERCÍCIO DE ") +
                          QString::number(year_ - 1),
                      512);
        commits_.push_back(c);
        const int ci = int(commits_.size()) - 1;
        Liquidation l;
        l.date = std::max(c.date, dayInMonth(rng_, year_ - 1, 12, 1, 22));
        l.value = c.value;
        commits_[size_t(ci)].liqs.push_back(l);
        addInvoice(ci, 0);
        if (rng_.chance(80)) {
            const QDate pay = dayInMonth(rng_, year_, rng_.between(1, 4), 5, 28);
            addPayment(ci, 0, pay, pay, c.value, false);
        }
        // their saldo opens the extra-budget account
        for (ExtraAccount& x : extras_)
            if (x.extra == 90003) x.saldo += c.value;
    }
}

// Withholdings go to the extra-budget accounts and are paid over the next month.
void Builder::makeRemittances() {
    // Sums, per withholding account and month, what must be remitted. Month 0 holds the opening
    // balance of the accounts that both receive and pay, to be remitted in January.
    std::map<std::pair<int, int>, qint64> due; // (ficha, month) -> amount; month 0: the previous December
    // Only accounts with both sides and a positive opening balance are counted. The carried-over
    // and duodécimo accounts are excluded.
    for (const ExtraAccount& x : extras_)
        if (x.expenseSide && x.revenueSide && x.saldo > 0) due[{x.extra, 0}] += x.saldo;
    // Only extra-budget deductions (ficha 90000 or more) are remitted here. Budget withholdings
    // such as IRRF and ISS are revenue and are not paid on.
    for (const Commitment& c : commits_)
        for (const Payment& p : c.pays)
            for (const Deduction& d : p.deductions)
                if (d.ficha >= 90000) due[{d.ficha, p.dtpag.month()}] += d.value;
    // The map is ordered by account and then by month, so remittances are created in that order.
    for (const auto& [k, value] : due) {
        const auto [ficha, month] = k;
        // December's withholdings are not remitted in the year.
        if (month == 12) continue; // December's are paid in January
        const ExtraAccount* x = nullptr;
        for (const ExtraAccount& e : extras_)
            if (e.extra == ficha) x = &e;
        Commitment c;
        c.empresa = x->empresa;
        c.ficha = ficha;
        c.unit = x->unit;
        // Consignations are paid to the bank creditor, and every INSS account to the INSS.
        c.codif = ficha == 90002 ? bancoBrasil_ : inss_;
        c.tpem = QStringLiteral("OR");
        // The remittance falls between the 10th and the 19th of the month after the competence.
        // Month 0 gives January.
        c.date = dayInMonth(rng_, year_, month + 1, 10, 19);
        c.value = value;
        c.produ =
            (ficha == 90002 ? u("REPASSE DAS CONSIGNAÇÕES DE EMPRÉSTIMOS DESCONTADAS EM FOLHA - COMPETÊNCIA ")
                            : u("RECOLHIMENTO DO INSS RETIDO NA FONTE - COMPETÊNCIA ")) +
            (month == 0 ? QStringLiteral("12/%1").arg(year_ - 1)
                        : QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year_));
        commits_.push_back(c);
        const int ci = int(commits_.size()) - 1;
        Liquidation l;
        l.date = c.date;
        l.value = value;
        commits_[size_t(ci)].liqs.push_back(l);
        // addPayment still draws an account and maybe a cheque. Both are then overwritten with the
        // entity's general account and no cheque, so the draws only keep the sequence.
        addPayment(ci, 0, c.date, c.date, value, false);
        Payment& p = commits_[size_t(ci)].pays.back();
        p.conta = x->empresa == kCamara       ? QStringLiteral("2001")
                  : x->empresa == kFundoSaude ? QStringLiteral("3001")
                                              : QStringLiteral("1004");
        p.cheque.clear(); // paid by bank slip
    }
}

// The Prefeitura hands the Câmara its monthly share of the budget.
void Builder::makeDuodecimo() {
    // The Câmara's yearly share is the sum of its lines' initial appropriations, and decree
    // changes are not included. December takes the remainder so the twelve shares add up to it.
    qint64 camara = 0;
    for (const Line& l : lines_)
        if (units_[size_t(actions_[size_t(l.action)].unit)].def.empresa == kCamara) camara += l.dotac;
    const qint64 monthly = camara / 12;
    for (int m = 1; m <= 12; ++m) {
        const QDate date = dayInMonth(rng_, year_, m, 18, 20);
        const qint64 value = m == 12 ? camara - monthly * 11 : monthly;
        // Each monthly share is recorded three times: a transfer from account 1002 to 2001, a
        // Prefeitura commitment on account 90004 paid from 1002, and a receipt of the Câmara on
        // 90012. All three share the date and value.
        entityTransfers_.push_back({date, QStringLiteral("1002"), QStringLiteral("2001"), QString(),
                                    u("REPASSE DO DUODÉCIMO À CÂMARA MUNICIPAL - ") + monthYear(date),
                                    value});
        Commitment c;
        c.empresa = kPrefeitura;
        c.ficha = 90004;
        c.unit = 2;
        c.codif = camaraCreditor_;
        c.tpem = QStringLiteral("OR");
        c.date = date;
        c.value = value;
        // This is the 1-based position of the transfer just added. It works because
        // entityTransfers_ is never reordered: makeTransfers only appends after these.
        c.transfEntidade = int(entityTransfers_.size());
        c.produ = u("REPASSE DO DUODÉCIMO À CÂMARA MUNICIPAL REFERENTE A ") + monthYear(date);
        commits_.push_back(c);
        const int ci = int(commits_.size()) - 1;
        Liquidation l;
        l.date = date;
        l.value = value;
        commits_[size_t(ci)].liqs.push_back(l);
        addPayment(ci, 0, date, date, value, false);
        commits_[size_t(ci)].pays.back().conta = QStringLiteral("1002");
        commits_[size_t(ci)].pays.back().cheque.clear();

        Receipt r;
        r.ficha = 90012;
        r.empresa = kCamara;
        r.conta = QStringLiteral("2001");
        r.codif = prefeituraPayer_;
        r.date = date;
        r.value = value;
        r.kind = ReceiptKind::Duodecimo;
        r.histo = u("DUODÉCIMO RECEBIDO DA PREFEITURA MUNICIPAL REFERENTE A ") + monthYear(date);
        receipts_.push_back(r);
    }
}

// ---------------------------------------------------------------------------
// revenue

void Builder::makeRevenue() {
    // Every revenue definition gets a line with ficha equal to its position plus one. The
    // estimates stay zero until estimateRevenue.
    for (int i = 0; i < int(revenueDefs().size()); ++i)
        revenue_.push_back({i + 1, i, 0});
}

// The budget is balanced: the revenue estimates add up to the appropriations.
// Revenue that only comes from withholdings is estimated from the payments
// planned; the FPM takes what the rounding leaves.
void Builder::estimateRevenue() {
    // Balances revenue against expense. The withholding-only lines are estimated from what the
    // planned payments withhold, give or take 3%. The other lines share the rest by weight. The
    // FPM line takes the rounding difference, so the estimates add up to the total of initial
    // appropriations exactly.
    for (const Commitment& c : commits_)
        for (const Payment& p : c.pays)
            for (const Deduction& d : p.deductions)
                if (d.ficha < 90000) withheld_[d.ficha] += d.value;
    qint64 total = 0;
    // The total is the sum of initial appropriations, before any decree.
    for (const Line& l : lines_)
        total += l.dotac;
    qint64 weights = 0, rest = total;
    for (RevenueLine& r : revenue_) {
        const RevenueDef& d = revenueDefs()[size_t(r.def)];
        if (d.rhythm == Rhythm::Withholding) {
            r.estimate = hundreds(permille(withheld_[r.ficha], rng_.between(970, 1030)));
            rest -= r.estimate;
        } else {
            weights += d.weight;
        }
    }
    qint64 sum = 0;
    int fpm = 0;
    for (RevenueLine& r : revenue_) {
        const RevenueDef& d = revenueDefs()[size_t(r.def)];
        if (qstrcmp(d.codre, "1721010200") == 0) fpm = r.ficha - 1;
        // Each weighted share is truncated to whole hundreds. The few hundreds lost to rounding,
        // or gained by the minimum in hundreds, go to the FPM below.
        if (d.rhythm != Rhythm::Withholding) r.estimate = hundreds(rest * d.weight / weights);
        sum += r.estimate;
    }
    // For example, with appropriations of 1000000000 and estimates summing to 999950000, the FPM
    // line gains 50000. Without an FPM line, fpm stays 0 and the first line takes the difference.
    revenue_[size_t(fpm)].estimate += total - sum;
}

// Each month gets 3 + scale/4 transfers between the Prefeitura's and the health fund's accounts,
// on fixed routes with amounts drawn per route. There is also a monthly transfer of the health
// share from 1004 to the health fund.
void Builder::makeTransfers() {
    struct Route {
        const char* from;
        const char* to;
        const char* histo;
        int lo, hi;
    };
    static const Route routes[] = {
        {"1002", "1004", "TRANSFERÊNCIA DE RECURSOS DO FPM PARA A CONTA MOVIMENTO", 50, 300},
        {"1003", "1004", "TRANSFERÊNCIA DE RECURSOS DO ICMS PARA A CONTA MOVIMENTO", 30, 200},
        {"1011", "1004", "RESGATE DE APLICAÇÃO FINANCEIRA", 20, 150},
        {"1004", "1011", "APLICAÇÃO FINANCEIRA DE SALDO DISPONÍVEL", 20, 150},
        {"1005", "1006", "TRANSFERÊNCIA DA PARCELA DE 40% DO FUNDEB", 30, 120},
        {"1001", "1004", "DEPÓSITO DO NUMERÁRIO ARRECADADO NA TESOURARIA", 1, 20},
        {"3002", "3001", "TRANSFERÊNCIA ENTRE CONTAS DO FUNDO MUNICIPAL DE SAÚDE", 10, 80},
    };
    for (int m = 1; m <= 12; ++m) {
        const int n = 3 + scale_ / 4;
        for (int k = 0; k < n; ++k) {
            const Route& r = routes[rng_.below(7)];
            Transfer t;
            t.date = dayInMonth(rng_, year_, m, 1, 31);
            t.origem = u(r.from);
            t.destino = u(r.to);
            // Route bounds are in thousands of reais, plus up to R$ 999.99.
            t.value = qint64(rng_.between(r.lo, r.hi)) * 100000 + rng_.between(0, 99999);
            t.histo = u(r.histo);
            if (rng_.chance(30)) t.cheque = QString::number(rng_.between(900000, 999999));
            transfers_.push_back(t);
        }
        // the health fund's share of the municipal taxes
        const QDate date = dayInMonth(rng_, year_, m, 10, 14);
        // Appended after the twelve duodécimo transfers. The positions of those, which commitments
        // cite as TRANSFENTIDADE, stay unchanged.
        entityTransfers_.push_back(
            {date, QStringLiteral("1004"), QStringLiteral("3001"), QString(),
             u("TRANSFERÊNCIA FINANCEIRA AO FUNDO MUNICIPAL DE SAÚDE - ASPS 15% - ") + monthYear(date),
             qint64(rng_.between(150, 300)) * 100000});
    }
    // TRANSFERENCIA numbers are positions in this vector, so sorting by date numbers them in date
    // order. The stable sort keeps same-day transfers in creation order.
    std::stable_sort(transfers_.begin(), transfers_.end(),
                     [](const Transfer& a, const Transfer& b) { return a.date < b.date; });
}

// ---------------------------------------------------------------------------

void Builder::build() {
    // Order matters. Accounts and extras come before anything that pays or withholds, and revenue
    // lines before commitments. Carried-over balances come before remittances, and all
    // withholdings before the revenue estimate. Receipts come after the estimate, and numbering
    // comes last.
    makePeople();
    makeSuppliers();
    makeStructure();
    makeAccounts();
    makeExtras();
    makeDecrees();
    makeRevenue(); // the allocations first: withholdings on payments credit them
    makeCommitments();
    makeCarriedOver();
    makeRemittances();
    makeDuodecimo();
    estimateRevenue();

    // Receipts of the budget revenue.
    const QDate yearEnd(year_, 12, 31);
    // Spreads each non-withholding revenue line's realized amount over dates set by its rhythm.
    // Each date gets a weight from 60 to 140, and the last date takes the remainder.
    for (const RevenueLine& rl : revenue_) {
        const RevenueDef& d = revenueDefs()[size_t(rl.def)];
        if (d.rhythm == Rhythm::Withholding) continue;
        std::vector<QDate> dates;
        switch (d.rhythm) {
        // The FPM's three decêndios fall on the 10th, the 20th and the 30th, capped at the month's
        // length, so February uses its last day. Each date is moved back to a business day.
        case Rhythm::Decendial:
            for (int m = 1; m <= 12; ++m)
                for (int dd : {10, 20, 30})
                    dates.push_back(
                        weekdayBack(QDate(year_, m, std::min(dd, QDate(year_, m, 1).daysInMonth()))));
            break;
        case Rhythm::Weekly:
            // Weekly receipts start on 6 January and step seven days while the year lasts.
            for (QDate dd = QDate(year_, 1, 6); dd.year() == year_; dd = dd.addDays(7))
                dates.push_back(workday(dd));
            break;
        case Rhythm::Monthly:
            for (int m = 1; m <= 12; ++m)
                for (int k = 0; k < 1 + (scale_ - 1) / 4; ++k)
                    dates.push_back(dayInMonth(rng_, year_, m, 5, 25));
            break;
        case Rhythm::Taxes:
            for (int m = 1; m <= 12; ++m)
                for (int k = 0; k < 2 * scale_; ++k)
                    dates.push_back(dayInMonth(rng_, year_, m, 1, 31));
            break;
        case Rhythm::Sporadic:
            for (int k = 0; k < 3 + scale_; ++k)
                dates.push_back(workday(yearDay(rng_.between(5, 355))));
            break;
        case Rhythm::Covenant:
            for (int k = 0; k < 2 + scale_ / 2; ++k)
                dates.push_back(workday(yearDay(rng_.between(45, 350))));
            break;
        case Rhythm::Yield:
            for (int m = 1; m <= 12; ++m)
                dates.push_back(lastWorkday(year_, m));
            break;
        case Rhythm::Withholding:
            break;
        }
        std::sort(dates.begin(), dates.end());
        // what the withholdings bring in is not collected again
        const qint64 realized =
            std::max(permille(rl.estimate, rng_.between(900, 1060)) - withheld_[rl.ficha], rl.estimate / 10);
        std::vector<int> weights;
        qint64 sum = 0;
        for (const QDate& dd : dates) {
            int w = rng_.between(60, 140);
            // Revenue code 1112020000 collects three times as much in March and April.
            if (qstrcmp(d.codre, "1112020000") == 0 && (dd.month() == 3 || dd.month() == 4)) w *= 3;
            weights.push_back(w);
            sum += w;
        }
        qint64 left = realized;
        // The short name is the definition's name up to its first " - ", cut to 90 characters.
        const QString shortName = fit(u(d.nome).section(QStringLiteral(" - "), 0, 0), 90);
        for (int i = 0; i < int(dates.size()); ++i) {
            const qint64 v = i + 1 == int(dates.size()) ? left : realized * weights[size_t(i)] / sum;
            left -= v;
            if (v <= 0) continue;
            Receipt r;
            r.ficha = rl.ficha;
            r.empresa = d.empresa;
            r.conta = u(d.conta);
            r.date = dates[size_t(i)];
            r.value = v;
            if (d.payer != Payer::None) r.codif = payers_[d.payer];
            switch (d.rhythm) {
            case Rhythm::Decendial:
                // Dates come in sorted triples per month, so i % 3 numbers the decêndio 1, 2, 3.
                r.histo = u("COTA-PARTE DO FPM - ") + QString::number((i % 3) + 1) + u("º DECÊNDIO DE ") +
                          monthYear(r.date);
                break;
            case Rhythm::Taxes:
                // Some tax receipts of the Prefeitura go to the cash account 1001, and some ISS
                // receipts name a service company as payer.
                if (rng_.chance(15) && d.empresa == kPrefeitura) r.conta = QStringLiteral("1001");
                if (qstrcmp(d.codre, "1113050000") == 0 && rng_.chance(40)) r.codif = rng_.pick(services_);
                if (rng_.chance(6)) r.cheque = QString::number(rng_.between(100000, 999999));
                r.histo =
                    u("ARRECADAÇÃO DE ") + shortName + u(" CONFORME BOLETIM DE CAIXA DE ") + dmy(r.date);
                break;
            case Rhythm::Sporadic:
                if (qstrcmp(d.codre, "1112080000") == 0) r.codif = rng_.pick(persons_);
                r.histo = u("RECEBIMENTO DE ") + shortName + u(" EM ") + dmy(r.date);
                break;
            case Rhythm::Covenant: {
                // Covenant credits go to the most recently opened agreement account open by then.
                // Before any is open, they stay on the definition's account.
                QString latest;
                for (const Account& a : accounts_)
                    if (a.tipo == QLatin1String("CV") && a.opened <= r.date) latest = a.conta;
                if (!latest.isEmpty()) r.conta = latest;
                r.histo = u("CRÉDITO DE PARCELA DE CONVÊNIO - ") + shortName + u(" - ") + dmy(r.date);
                break;
            }
            case Rhythm::Yield:
                r.histo = u("RENDIMENTO DE APLICAÇÃO FINANCEIRA DO MÊS DE ") + monthYear(r.date);
                break;
            default:
                r.histo = shortName + u(" - CRÉDITO EM CONTA DE ") + dmy(r.date);
                break;
            }
            receipts_.push_back(r);
        }
    }
    // A few receipts entered twice and reversed.
    {
        std::vector<int> taxes;
        // Only budget revenue receipts can be picked here, so ficha - 1 is a valid index into
        // revenueDefs. Duodécimo receipts, on ficha 90012, are excluded by the kind check.
        for (int i = 0; i < int(receipts_.size()); ++i)
            if (receipts_[size_t(i)].kind == ReceiptKind::Revenue &&
                revenueDefs()[size_t(receipts_[size_t(i)].ficha - 1)].rhythm == Rhythm::Taxes)
                taxes.push_back(i);
        // Reverses copies of 2 + scale/2 distinct tax receipts, or fewer when there are not that
        // many. Each reversal falls 1 to 3 days later, not past 31 December, with the value
        // negated and no cheque.
        const int n = std::min<int>(int(taxes.size()), 2 + scale_ / 2);
        rng_.shuffle(taxes);
        for (int k = 0; k < n; ++k) {
            Receipt r = receipts_[size_t(taxes[size_t(k)])];
            r.date = std::min(yearEnd, workday(r.date.addDays(rng_.between(1, 3))));
            r.value = -r.value;
            r.cheque.clear();
            r.kind = ReceiptKind::Reversal;
            r.histo = u("ESTORNO DE RECEITA LANÇADA EM DUPLICIDADE EM ") + dmy(r.date);
            receipts_.push_back(r);
        }
    }
    // Withholdings enter as revenue (budget or extra-budget) on the day of the payment.
    for (int ci = 0; ci < int(commits_.size()); ++ci)
        for (const Payment& p : commits_[size_t(ci)].pays)
            for (const Deduction& d : p.deductions) {
                // Each deduction becomes a receipt on the payment's date and account, naming the
                // commitment's supplier. ficha is the budget revenue line or the extra-budget
                // account credited. writeRevenue builds the history text from the commitment.
                Receipt r;
                r.ficha = d.ficha;
                r.empresa = commits_[size_t(ci)].empresa;
                r.conta = p.conta;
                r.codif = commits_[size_t(ci)].codif;
                r.commitment = ci;
                r.date = p.dtpag;
                r.value = d.value;
                r.kind = ReceiptKind::Withholding;
                r.withhold = d.kind;
                receipts_.push_back(r);
            }
    // Every month a few budget receipts and extra-budget withholdings entered
    // twice and the second entry reversed (drawn from their own generator, so
    // that the rest of the year stays as it was).
    {
        // Duplicated entries draw only from this generator, and they come after every other
        // receipt, so the rest of the year's data do not depend on them.
        Rng twice(std::uint32_t(year_) * 69069u ^ (std::uint32_t(scale_) * 2246822519u + 0xD0C5u));
        const int perMonth = 1 + scale_ / 4;
        // Pools are indexed by month 1 to 12, and slot 0 is unused. They hold the positive budget
        // receipts and the positive extra-budget withholdings.
        std::vector<std::vector<int>> budget(13), extra(13);
        for (int i = 0; i < int(receipts_.size()); ++i) {
            const Receipt& r = receipts_[size_t(i)];
            if (r.kind == ReceiptKind::Revenue && r.value > 0) budget[size_t(r.date.month())].push_back(i);
            if (r.kind == ReceiptKind::Withholding && r.ficha >= 90000 && r.value > 0)
                extra[size_t(r.date.month())].push_back(i);
        }
        for (int m = 1; m <= 12; ++m)
            for (auto* pool : {&budget[size_t(m)], &extra[size_t(m)]})
                for (int k = 0; k < perMonth && !pool->empty(); ++k) {
                    // A copy, not a reference: the push_backs below may move receipts_ and would
                    // leave a reference dangling.
                    const Receipt first = receipts_[size_t(twice.pick(*pool))];
                    Receipt again = first;
                    again.cheque.clear();
                    receipts_.push_back(again);
                    Receipt back = again;
                    const QDate next = workday(first.date.addDays(1));
                    // The reversal goes on the next workday when that stays in the same month.
                    // Otherwise it goes on the original's date, so the pair stays in its month.
                    back.date = next.month() == m ? next : first.date;
                    back.value = -first.value;
                    back.kind = ReceiptKind::Reversal;
                    back.histo = (first.kind == ReceiptKind::Withholding
                                      ? u("ESTORNO DE RETENÇÃO LANÇADA EM DUPLICIDADE EM ")
                                      : u("ESTORNO DE RECEITA LANÇADA EM DUPLICIDADE EM ")) +
                                 dmy(first.date);
                    receipts_.push_back(back);
                }
    }
    // Transfers draw last from rng_, after every receipt.
    makeTransfers();
    // Numbering must follow every other step, because it sorts receipts and assigns the keys and
    // numbers that write() relies on.
    number();
}

// Numbers in date order, as the host gives them when the entries are made.
void Builder::number() {
    // Commitments: one key sequence, and one number sequence per entity.
    std::vector<int> order(commits_.size());
    // Commitment keys follow date order, with ties kept in creation order by the stable sort.
    // pkemp runs 1 to N across all entities, and nempg runs per entity.
    for (int i = 0; i < int(order.size()); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return commits_[size_t(a)].date < commits_[size_t(b)].date; });
    std::map<int, int> nempg;
    int pkemp = 0;
    for (int i : order) {
        Commitment& c = commits_[size_t(i)];
        c.pkemp = ++pkemp;
        // Carried-over commitments keep their previous-year number and take no place in the
        // entity's sequence.
        c.nempg = c.prevNumber ? c.prevNumber : ++nempg[c.empresa];
    }
    // Liquidations, payment orders and document numbers.
    struct Ref {
        QDate date;
        int c, i;
    };
    std::vector<Ref> liqs;
    for (int ci = 0; ci < int(commits_.size()); ++ci) {
        Commitment& c = commits_[size_t(ci)];
        for (int li = 0; li < int(c.liqs.size()); ++li) {
            // Liquidations are numbered by position within their commitment, which is the order
            // numsuba relies on. They are also collected for the entity-wide numbering below.
            c.liqs[size_t(li)].numsub = li + 1;
            liqs.push_back({c.liqs[size_t(li)].date, ci, li});
        }
        // Payments are ordered by payment date. Unpaid orders use their date a year later, which
        // puts them after every paid payment of the year. Each payment's liq index still points
        // into the unsorted liquidations.
        std::stable_sort(c.pays.begin(), c.pays.end(), [](const Payment& a, const Payment& b) {
            const QDate da = a.dtpag.isValid() ? a.dtpag : a.dtlan.addYears(1);
            const QDate db = b.dtpag.isValid() ? b.dtpag : b.dtlan.addYears(1);
            return da < db;
        });
        for (int pi = 0; pi < int(c.pays.size()); ++pi)
            c.pays[size_t(pi)].numsub = pi + 1;
        // The commitment's DTPAG is its latest positive paid payment. Reversals and unpaid orders
        // are ignored.
        for (const Payment& p : c.pays)
            if (p.dtpag.isValid() && p.value > 0 && (!c.dtpag.isValid() || p.dtpag > c.dtpag))
                c.dtpag = p.dtpag;
    }
    // NUMLIQ runs per entity in liquidation date order across all commitments, with ties in
    // commitment and position order.
    std::stable_sort(liqs.begin(), liqs.end(), [](const Ref& a, const Ref& b) { return a.date < b.date; });
    std::map<int, int> numliq;
    for (const Ref& r : liqs) {
        Commitment& c = commits_[size_t(r.c)];
        c.liqs[size_t(r.i)].numliq = ++numliq[c.empresa];
    }
    // Receipts: entry numbers per entity.
    std::stable_sort(receipts_.begin(), receipts_.end(),
                     [](const Receipt& a, const Receipt& b) { return a.date < b.date; });
    // After the stable date sort, PKREC is the global position and NLANC a per-entity count.
    // Receipts of one day keep their creation order.
    std::map<int, int> nlanc;
    for (int i = 0; i < int(receipts_.size()); ++i) {
        receipts_[size_t(i)].pkrec = i + 1;
        receipts_[size_t(i)].nlanc = ++nlanc[receipts_[size_t(i)].empresa];
    }
    // Balance of the appropriation after each commitment, budget changes included.
    struct Event {
        QDate date;
        int kind; // 0 budget change, 1 commitment
        int seq;
        qint64 delta;
        int commit;
    };
    // The running appropriation balance of each line counts the decree moves and the commitments,
    // the latter by negated value, so cancellations raise it. Each commitment stores the balance
    // just after it.
    std::vector<std::vector<Event>> events(lines_.size());
    for (int i = 0; i < int(moves_.size()); ++i) {
        const BalanceMove& m = moves_[size_t(i)];
        events[size_t(m.line)].push_back({decrees_[size_t(m.decree)].date, 0, i, m.value, -1});
    }
    for (int ci = 0; ci < int(commits_.size()); ++ci) {
        const Commitment& c = commits_[size_t(ci)];
        if (c.line >= 0) events[size_t(c.line)].push_back({c.date, 1, c.pkemp, -c.value, ci});
    }
    for (int li = 0; li < int(lines_.size()); ++li) {
        auto& ev = events[size_t(li)];
        // Events go by date. On the same date, budget changes come before commitments, then moves
        // in creation order and commitments by key.
        std::sort(ev.begin(), ev.end(), [](const Event& a, const Event& b) {
            if (a.date != b.date) return a.date < b.date;
            if (a.kind != b.kind) return a.kind < b.kind;
            return a.seq < b.seq;
        });
        // For example, dotac 100000, a +20000 supplement and a 30000 commitment on the same day
        // leave satua 90000. A later 30000 cancellation on the line brings the balance back to
        // 120000.
        qint64 balance = lines_[size_t(li)].dotac;
        for (const Event& e : ev) {
            balance += e.delta;
            if (e.commit >= 0) {
                commits_[size_t(e.commit)].satua = balance;
                commits_[size_t(e.commit)].hasSatua = true;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// writing

// NF-e access key: state, year and month, issuer, model, series, number,
// emission type, code and the modulo-11 check digit.
QString accessKey(QDate d, const QString& cnpj, int number, int code) {
    // Concatenates "23", the year and month of the note, the issuer's digits, model 55, series
    // 001, a 9-digit number, emission type 1 and an 8-digit code, then appends the check digit.
    QString k = QStringLiteral("23") + d.toString(QStringLiteral("yyMM")) + digitsOf(cnpj) +
                QStringLiteral("55001") + QString::number(number).rightJustified(9, QLatin1Char('0')) +
                QStringLiteral("1") + QString::number(code).rightJustified(8, QLatin1Char('0'));
    // Weights 2 to 9 cycle from the rightmost digit leftwards.
    int sum = 0, w = 2;
    for (int i = int(k.size()) - 1; i >= 0; --i) {
        sum += k.at(i).digitValue() * w;
        w = w == 9 ? 2 : w + 1;
    }
    // The check digit is 11 minus the remainder of the sum by 11. When that is 10 or 11 (remainder
    // 1 or 0), the digit is 0.
    const int dv = 11 - sum % 11;
    return k + QString::number(dv >= 10 ? 0 : dv);
}

// Municipality, entities, bodies and units.
void Builder::writeEntities(db::Transaction& tx) {
    const QString& cidade = cidade_;
    // The demo municipality uses its own mail domain, and any other one gets a domain built from
    // its three-digit court code.
    const QString mail = municipality_ == kDemoMunicipality
                             ? QStringLiteral("@saotome.ce.gov.br")
                             : QStringLiteral("@m%1.ce.gov.br").arg(municipality_, 3, 10, QLatin1Char('0'));
    const QString cep = QStringLiteral("62960-000");
    const QString endereco = u("RUA CORONEL ANTÔNIO BEZERRA, 120");
    // The ordering officer of the Prefeitura is the officer of unit position 2.
    const Person& finance = units_[2].officer;
    // One client row for the Prefeitura carries the exercise year (MEXER) and the mayor as its
    // head.
    tx.execute(
        QStringLiteral("INSERT INTO CADCLI (CGC, CLNT1, MEXER, CID, UF, PRE, ENDERE, CEP, FONE, TCECE_REC, "
                       "BLOQBANCO) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
        {cnpj_[kPrefeitura], u("PREFEITURA MUNICIPAL DE ") + cidade, year_, cidade, QStringLiteral("CE"),
         mayor_.nome, endereco + u(" - CENTRO"), cep, QStringLiteral("(88) 3411-0000"),
         QStringLiteral("0202"), QStringLiteral("N")});
    const QString op =
        QStringLiteral("INSERT INTO ORGAO_PRESTACAO (CODIGO_ORG, NOME, CNPJ, CODMUNTCE) VALUES (?,?,?,?)");
    tx.execute(op, {QStringLiteral("01"), u("MUNICÍPIO DE ") + cidade + u(" - PODER EXECUTIVO"),
                    cnpj_[kPrefeitura], municipality_});
    tx.execute(op, {QStringLiteral("02"), u("CÂMARA MUNICIPAL DE ") + cidade, cnpj_[kCamara], municipality_});

    struct EntityRow {
        int empresa;
        QString nome;
        int tipo, tipoTce;
        QString poder, org, email, fone, fax;
        Person authorizing, ordering;
    };
    // The three entities name their authorizing and ordering officers. In the Câmara and the
    // health fund both are the same person. The Câmara has no fax, which is written as NULL.
    const EntityRow entities[] = {
        {kPrefeitura, u("PREFEITURA MUNICIPAL DE ") + cidade, 1, 0, QStringLiteral("02"),
         QStringLiteral("01"), QStringLiteral("pm") + mail, QStringLiteral("(88) 3411-0000"),
         QStringLiteral("(88) 3411-0001"), mayor_, finance},
        {kCamara, u("CÂMARA MUNICIPAL DE ") + cidade, 2, 2, QStringLiteral("01"), QStringLiteral("02"),
         QStringLiteral("cm") + mail, QStringLiteral("(88) 3411-0200"), QString(), president_, president_},
        {kFundoSaude, u("FUNDO MUNICIPAL DE SAÚDE DE ") + cidade, 3, 4, QStringLiteral("02"),
         QStringLiteral("01"), QStringLiteral("fs") + mail, QStringLiteral("(88) 3411-0300"),
         QStringLiteral("(88) 3411-0301"), healthSecretary_, healthSecretary_},
    };
    for (const EntityRow& e : entities)
        tx.execute(
            QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, TIPO_TCE, ADM, CODMUNTCE, CGC, "
                           "ENDERECO, BAIRRO, CEP, FONE, FAX, EMAIL_EMPRESA, PODER, CODIGO_ORG, CPF_AUTORID, "
                           "CPF_ORDENA, NOME_ORDENA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {e.empresa, e.nome, e.tipo, e.tipoTce, QStringLiteral("D"), municipality_, cnpj_[e.empresa],
             e.empresa == kCamara ? u("RUA PADRE CÍCERO, 45") : endereco, u("CENTRO"), cep, e.fone,
             text(e.fax), e.email, e.poder, e.org, e.authorizing.cpf, e.ordering.cpf, e.ordering.nome});

    const QString tp = QStringLiteral("INSERT INTO TABPODER (PODER, NOME, CODTCE) VALUES (?,?,?)");
    tx.execute(tp, {QStringLiteral("01"), u("PODER LEGISLATIVO"), QStringLiteral("01")});
    tx.execute(tp, {QStringLiteral("02"), u("PODER EXECUTIVO"), QStringLiteral("02")});
    const QString to = QStringLiteral("INSERT INTO TABORGAO (PODER, ORGAO, NOME, CODTCE) VALUES (?,?,?,?)");
    tx.execute(to, {QStringLiteral("01"), QStringLiteral("01"), u("CÂMARA MUNICIPAL"), QStringLiteral("01")});
    tx.execute(to,
               {QStringLiteral("02"), QStringLiteral("02"), u("PREFEITURA MUNICIPAL"), QStringLiteral("02")});
    tx.execute(to, {QStringLiteral("02"), QStringLiteral("03"), u("FUNDO MUNICIPAL DE SAÚDE"),
                    QStringLiteral("03")});
    // The creation law's date is derived from its number: month 3 + lei % 9 and day 1 + lei % 27,
    // moved back to a business day. For example, law 125 gives month 11 and day 18.
    for (const Unit& un : units_)
        tx.execute(
            QStringLiteral("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE, LEI_NUMERO, "
                           "DT_LEI) VALUES (?,?,?,?,?,?,?,?)"),
            {u(un.def.poder), u(un.def.orgao), u(un.def.unidade), u(un.def.nome), un.codlo, u(un.def.codtce),
             un.def.lei, weekdayBack(QDate(un.def.leiYear, 3 + un.def.lei % 9, 1 + un.def.lei % 27))});
}

// Classifications.
void Builder::writeClassifications(db::Transaction& tx) {
    // Parent categories come first and then the elements, all in one classification table.
    const QString tc = QStringLiteral("INSERT INTO TABCATEC (CATEC, NOME) VALUES (?,?)");
    for (const CategoryDef& c : categoryParents())
        tx.execute(tc, {u(c.catec), u(c.nome)});
    for (const ElementDef& e : elementDefs())
        tx.execute(tc, {u(e.catec), u(e.nome)});
    for (const ProgramDef& p : programDefs())
        tx.execute(QStringLiteral("INSERT INTO TABPROGRAMA (PROGRAMA, NOME) VALUES (?,?)"),
                   {u(p.code), u(p.nome)});
    // Every action, including those added by scale, gets a project or activity row. An empty
    // indicator is written as NULL.
    for (const Action& a : actions_)
        tx.execute(QStringLiteral("INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR) VALUES (?,?,?)"),
                   {a.projativ, a.nome, text(a.indicador)});
    const QString ft = QStringLiteral("INSERT INTO FONGRUPOTIPO (FONTIPO, DESCRICAO) VALUES (?,?)");
    tx.execute(ft, {1, u("RECURSOS DO TESOURO")});
    tx.execute(ft, {2, u("RECURSOS DE OUTRAS FONTES")});
    // Each source group gets one detailed code, its group followed by "0000", matching the
    // FONCODIGO of the budget lines.
    for (const SourceDef& f : sourceDefs()) {
        tx.execute(
            QStringLiteral(
                "INSERT INTO FONGRUPO (FONGRUPO, FONGRUPOTCE, FONGRUPODESC, FONTIPO) VALUES (?,?,?,?)"),
            {u(f.fongrupo), u(f.tce), u(f.nome), f.fontipo});
        tx.execute(
            QStringLiteral("INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE, DESCRICAO) VALUES (?,?,?)"),
            {u(f.fongrupo) + QStringLiteral("0000"), u(f.tce), u(f.nome)});
    }
}

// Budget.
void Builder::writeBudget(db::Transaction& tx) {
    // The law row carries a percentage of 30.00. Its publication date is the next workday after
    // the law.
    tx.execute(QStringLiteral("INSERT INTO PARAMORC (LEI, PERCE, DTLEI, DTPUBLICACAO) VALUES (?,?,?,?)"),
               {budgetLaw_, Decimal(3000, 2), budgetLawDate_, workday(budgetLawDate_.addDays(1))});
    for (const Line& l : lines_) {
        const Action& a = actions_[size_t(l.action)];
        const Unit& un = units_[size_t(a.unit)];
        // Functions 08 and 10 are written with sphere 20 and all others with 30.
        const bool social = a.funcao == QLatin1String("08") || a.funcao == QLatin1String("10");
        tx.execute(
            QStringLiteral("INSERT INTO DESORC (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, "
                           "PROGRAMA, PROJATIV, ACAO, ESFERA, CATEC, FONGRUPO, FONCODIGO, DOTAC) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {l.ficha, un.def.empresa, u(un.def.poder), u(un.def.orgao), u(un.def.unidade), a.funcao,
             a.subfuncao, a.programa, a.projativ, a.projativ, social ? 20 : 30, l.catec, a.fonte,
             a.fonte + QStringLiteral("0000"), money(l.dotac)});
    }
    // The distributed budget repeats the budget lines marked EXTRA 'N'. It then adds a row for
    // each expense-side extra-budget account, marked 'S', with no program classification, source
    // 001 and zero appropriation.
    const QString dd =
        QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, CODLO, FUNCAO, SUBFUNCAO, "
                       "PROGRAMA, PROJATIV, "
                       "ACAO, CATEC, FONGRUPO, FONCODIGO, DOTAC, EXTRA, FICHA_EXTRA, BALCO, BALCO_TCE) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const Line& l : lines_) {
        const Action& a = actions_[size_t(l.action)];
        const Unit& un = units_[size_t(a.unit)];
        tx.execute(dd, {l.ficha, un.def.empresa, u(un.def.poder), u(un.def.orgao), u(un.def.unidade),
                        un.codlo, a.funcao, a.subfuncao, a.programa, a.projativ, a.projativ, l.catec, a.fonte,
                        a.fonte + QStringLiteral("0000"), money(l.dotac), QStringLiteral("N"), db::Value(),
                        db::Value(), db::Value()});
    }
    for (const ExtraAccount& x : extras_) {
        if (!x.expenseSide) continue;
        const Unit& un = units_[size_t(x.unit)];
        tx.execute(dd, {x.extra, x.empresa, u(un.def.poder), u(un.def.orgao), u(un.def.unidade), un.codlo,
                        db::Value(), db::Value(), db::Value(), db::Value(), db::Value(), db::Value(),
                        QStringLiteral("001"), QStringLiteral("0010000"), money(0), QStringLiteral("S"),
                        x.extra, x.balco, x.balcoTce});
    }
    // LEI takes the part of the budget law before the slash, so "812/2022" becomes "812".
    for (const Decree& d : decrees_)
        tx.execute(QStringLiteral("INSERT INTO CADDECRETO (DECRETO, DTDECRETO, LEI, DTLEI) VALUES (?,?,?,?)"),
                   {d.numero, d.date, budgetLaw_.section(QLatin1Char('/'), 0, 0), budgetLawDate_});
    {
        std::vector<int> order(moves_.size());
        for (int i = 0; i < int(order.size()); ++i)
            order[size_t(i)] = i;
        // Moves are written in decree date order, with each decree's moves kept in creation order.
        // IDs follow that order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return decrees_[size_t(moves_[size_t(a)].decree)].date <
                   decrees_[size_t(moves_[size_t(b)].decree)].date;
        });
        int id = 0;
        for (int i : order) {
            const BalanceMove& m = moves_[size_t(i)];
            const Decree& d = decrees_[size_t(m.decree)];
            tx.execute(QStringLiteral("INSERT INTO DESALD (ID, FICHA, DTLAN, DECRETO, IE, VALOR, HISTO) "
                                      "VALUES (?,?,?,?,?,?,?)"),
                       {++id, m.ficha, d.date, d.numero, m.ie, money(m.value), m.histo});
        }
    }
}

// Banks, extra-budget accounts, opening entry.
void Builder::writeBanks(db::Transaction& tx) {
    // The link groups and codes written here are the ones accounts_ refers to in VINGRUPO and
    // VINCODIGO.
    const QDate jan1(year_, 1, 1);
    const QString vg = QStringLiteral("INSERT INTO VINGRUPO (VINGRUPO, NOME) VALUES (?,?)");
    tx.execute(vg, {QStringLiteral("01"), u("RECURSOS ORDINÁRIOS")});
    tx.execute(vg, {QStringLiteral("02"), u("RECURSOS VINCULADOS À EDUCAÇÃO")});
    tx.execute(vg, {QStringLiteral("03"), u("RECURSOS VINCULADOS À SAÚDE")});
    tx.execute(vg, {QStringLiteral("04"), u("RECURSOS DE CONVÊNIOS")});
    const QString vc = QStringLiteral("INSERT INTO VINCODIGO (VINGRUPO, VINCODIGO, NOME) VALUES (?,?,?)");
    tx.execute(vc, {QStringLiteral("01"), QStringLiteral("0001"), u("TESOURO MUNICIPAL")});
    tx.execute(vc,
               {QStringLiteral("02"), QStringLiteral("0001"), u("MANUTENÇÃO E DESENVOLVIMENTO DO ENSINO")});
    tx.execute(vc, {QStringLiteral("02"), QStringLiteral("0002"), u("FUNDEB")});
    tx.execute(vc, {QStringLiteral("02"), QStringLiteral("0003"), u("FNDE - SALÁRIO-EDUCAÇÃO E PROGRAMAS")});
    tx.execute(vc, {QStringLiteral("03"), QStringLiteral("0001"), u("AÇÕES E SERVIÇOS PÚBLICOS DE SAÚDE")});
    tx.execute(vc, {QStringLiteral("03"), QStringLiteral("0002"), u("SUS - FUNDO A FUNDO")});
    tx.execute(vc, {QStringLiteral("04"), QStringLiteral("0001"), u("CONVÊNIOS")});
    // Unlike the other amounts, the opening balance is passed as a double in reais, and the
    // opening date as midnight of that day.
    for (const Account& a : accounts_)
        tx.execute(
            QStringLiteral("INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, DTLAN, SALDOINICIAL, "
                           "TIPO, BALCO, RECUR, VINGRUPO, VINCODIGO, ORGAO_TCE, UNIDADE_TCE) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {a.conta, a.empresa, a.banco, text(a.agencia), text(a.contac), QDateTime(a.opened, QTime(0, 0)),
             double(a.saldo) / 100.0, text(a.tipo), a.balco, a.recur, a.vingrupo, a.vincodigo, a.orgaoTce,
             a.unidadeTce});
    for (const ExtraAccount& x : extras_)
        tx.execute(
            QStringLiteral("INSERT INTO EXTRA (EXTRA, EMPRESA, BALCO, BALCO_TCE, DESCRICAO, SALDO_INICIAL) "
                           "VALUES (?,?,?,?,?,?)"),
            {x.extra, x.empresa, x.balco, x.balcoTce, x.descricao, money(x.saldo)});
    {
        // One opening entry per entity on 1 January. It debits cash and banks, and credits
        // retained withholdings, carried-over payables and the balancing equity. Entries run in
        // one NLANC sequence across the entities.
        int nlanc = 0;
        const QString histo =
            u("LANÇAMENTO DE ABERTURA DO BALANÇO PATRIMONIAL DO EXERCÍCIO DE ") + QString::number(year_);
        auto entry = [&](int empresa, const char* balco, const char* dc, qint64 value) {
            // Zero amounts are not written, so an entity without carried-over payables has no such
            // entry.
            if (value == 0) return;
            tx.execute(
                QStringLiteral("INSERT INTO CONDIA_TCE (NLANC, EMPRESA, DTLAN, IE, BALCO, DC, VALOR, HISTO) "
                               "VALUES (?,?,?,?,?,?,?,?)"),
                {++nlanc, empresa, jan1, 1, u(balco), u(dc), money(value), histo});
        };
        for (int e = 1; e <= 3; ++e) {
            qint64 cash = 0, banks = 0, retained = 0, carried = 0;
            // Only accounts opened on 1 January count. Agreement accounts opened during the year
            // stay out of the opening entry.
            for (const Account& a : accounts_)
                if (a.empresa == e && a.opened == jan1)
                    (a.banco == QLatin1String("000") ? cash : banks) += a.saldo;
            for (const ExtraAccount& x : extras_)
                if (x.empresa == e) (x.extra == 90003 ? carried : retained) += x.saldo;
            entry(e, "111110100", "D", cash);
            entry(e, "111110200", "D", banks);
            entry(e, "218810100", "C", retained);
            entry(e, "213110100", "C", carried);
            // The last credit makes credits equal debits. For example, cash 300000 and banks
            // 50000000, less retained 4000000 and carried 6000000, give 40300000.
            entry(e, "237110100", "C", cash + banks - retained - carried);
        }
    }
    for (int i = 0; i < int(transfers_.size()); ++i) {
        const Transfer& t = transfers_[size_t(i)];
        tx.execute(QStringLiteral(
                       "INSERT INTO TRANSFERENCIA (NTRANSF, DTLAN, CONTAORIGEM, CONTADESTINO, CHEQN, VALOR, "
                       "NOME) VALUES (?,?,?,?,?,?,?)"),
                   {i + 1, t.date, t.origem, t.destino, text(t.cheque), money(t.value), t.histo});
    }
    // TRANSFENTIDADE numbers are positions in entityTransfers_, the same numbers the duodécimo
    // commitments store.
    for (int i = 0; i < int(entityTransfers_.size()); ++i) {
        const Transfer& t = entityTransfers_[size_t(i)];
        tx.execute(
            QStringLiteral("INSERT INTO TRANSFENTIDADE (TRANSFENTIDADE, DTLAN, CONTAORIGEM, CONTADESTINO, "
                           "CHEQUE, VALOR, HISTO) VALUES (?,?,?,?,?,?,?)"),
            {i + 1, t.date, t.origem, t.destino, text(t.cheque), money(t.value), t.histo});
    }
}

// Creditors and payers.
void Builder::writeCreditors(db::Transaction& tx) {
    const QString cep = QStringLiteral("62960-000");
    // Suppliers without a document get NULL in INSMF.
    for (const Supplier& f : suppliers_)
        tx.execute(QStringLiteral(
                       "INSERT INTO DESFOR (CODIF, NOME, CODTIP, TIPO_EMPRESA, INSMF, INEST, ENDER, TELEF, "
                       "CEP, CEPCI, UF) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                   {f.codif, f.nome, f.codtip, text(f.tipoEmpresa), text(f.doc), text(f.inest), f.ender,
                    f.telef, f.cep, f.city, f.uf});
}

// Revenue.
// "<number>/<year>" of a commitment, as the demo's texts cite it.
QString Builder::commitmentRef(const Commitment& c) const {
    // Carried-over commitments cite their previous number and previous year, and all others the
    // number of this year. For example, nempg 1734 with anoResto 2022 gives "1734/2022". It needs
    // number() to have run.
    return QString::number(c.nempg) + QLatin1Char('/') + QString::number(c.anoResto ? c.anoResto : year_);
}

void Builder::writeRevenue(db::Transaction& tx) {
    {
        // Revenue names come from the definitions, plus extra-budget codes not already among them.
        // The three retained-INSS accounts share a code and so one row. The ordered map writes
        // each code once, in code order.
        std::map<QString, QString> names;
        for (const RevenueDef& d : revenueDefs())
            names[u(d.codre)] = u(d.nome);
        for (const ExtraAccount& x : extras_)
            if (x.revenueSide && !names.count(x.codre))
                names[x.codre] =
                    x.codre.startsWith(QLatin1String("2188101")) && x.codre.endsWith(QLatin1String("11"))
                        ? u("INSS RETIDO NA FONTE")
                        : x.descricao;
        for (const auto& [codre, nome] : names)
            tx.execute(QStringLiteral("INSERT INTO RECTAB (CODRE, NOMRE) VALUES (?,?)"), {codre, nome});
    }
    // Each budget revenue line is written to RECORC and again to RECDIS, marked EXTRA 'N'.
    // Revenue-side extra-budget accounts are added to RECDIS with 'S' and zero estimate.
    for (const RevenueLine& r : revenue_) {
        const RevenueDef& d = revenueDefs()[size_t(r.def)];
        tx.execute(QStringLiteral("INSERT INTO RECORC (FICHA, EMPRESA, CODRE, FONGRUPO, FONCODIGO, TOTOR) "
                                  "VALUES (?,?,?,?,?,?)"),
                   {r.ficha, d.empresa, u(d.codre), u(d.fonte), u(d.fonte) + QStringLiteral("0000"),
                    money(r.estimate)});
    }
    const QString rd =
        QStringLiteral("INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, FONGRUPO, FONCODIGO, EXTRA, "
                       "FICHA_EXTRA, BALCO, BALCO_TCE, TOTOR) VALUES (?,?,?,?,?,?,?,?,?,?)");
    for (const RevenueLine& r : revenue_) {
        const RevenueDef& d = revenueDefs()[size_t(r.def)];
        tx.execute(rd, {r.ficha, d.empresa, u(d.codre), u(d.fonte), u(d.fonte) + QStringLiteral("0000"),
                        QStringLiteral("N"), db::Value(), db::Value(), db::Value(), money(r.estimate)});
    }
    for (const ExtraAccount& x : extras_)
        if (x.revenueSide)
            tx.execute(rd, {x.extra, x.empresa, x.codre, QStringLiteral("001"), QStringLiteral("0010000"),
                            QStringLiteral("S"), x.extra, x.balco, x.balcoTce, money(0)});
    // Each receipt is written in the date order set by number(). Withholdings get a history naming
    // the tax, the commitment's number and the supplier, plus the commitment's key. Other receipts
    // keep their own history and have no key.
    for (const Receipt& r : receipts_) {
        QString histo = r.histo;
        if (r.kind == ReceiptKind::Withholding) {
            const Commitment& c = commits_[size_t(r.commitment)];
            static const char* const what[] = {"INSS", "IMPOSTO DE RENDA", "ISS", "CONSIGNAÇÃO"};
            histo = u("RETENÇÃO DE ") + u(what[int(r.withhold)]) + u(" SOBRE O PAGAMENTO DO EMPENHO Nº ") +
                    commitmentRef(c) + u(" - ") + suppliers_[size_t(c.codif - 1)].nome;
        }
        tx.execute(QStringLiteral(
                       "INSERT INTO RECEIT (PKREC, NLANC, FICHA, CONTA, CODIF, PKEMP, DTLAN, DTREC, HISTO, "
                       "CHEQUE, VAREC) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
                   {r.pkrec, r.nlanc, r.ficha, r.conta, key(r.codif),
                    r.commitment >= 0 ? db::Value(commits_[size_t(r.commitment)].pkemp) : db::Value(), r.date,
                    r.date, fit(histo, 255), text(r.cheque), money(r.value)});
    }
}

// Expense.
void Builder::writeExpense(db::Transaction& tx) {
    // Inverts pkemp to a commitment index, so every expense table is written in key order. This
    // relies on number() having given the keys 1 to N without gaps.
    std::vector<int> byKey(commits_.size());
    for (int i = 0; i < int(commits_.size()); ++i)
        byKey[size_t(commits_[size_t(i)].pkemp - 1)] = i;
    for (int i : byKey) {
        const Commitment& c = commits_[size_t(i)];
        QString produ = c.produ;
        // Cancellations cite the cancelled commitment. They count as total when the two values
        // cancel exactly, and as partial otherwise.
        if (c.cancelOf >= 0) {
            const Commitment& o = commits_[size_t(c.cancelOf)];
            produ = (c.value == -o.value ? u("ANULAÇÃO TOTAL DO EMPENHO Nº ")
                                         : u("ANULAÇÃO PARCIAL DO EMPENHO Nº ")) +
                    commitmentRef(o) + u(" POR NÃO EXECUÇÃO DO OBJETO CONTRATADO");
        }
        // The 12-character element codes give the split columns. For "3.3.90.30.00", ELEMENTO is
        // "30", CATEGORIA "3" and GRUPO "3". Commitments without an element get NULL in all four
        // columns.
        const bool el = c.catec.size() == 12;
        tx.execute(QStringLiteral(
                       "INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, CATEC, ELEMENTO, CATEGORIA, GRUPO, "
                       "DATAE, DTPAG, TPEM, PRODU, VADEM, SATUA, PKEMPA, LICIT, ANO_RESTO, TRANSFENTIDADE, "
                       "TCMCE_TIPOFOLHA) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                   {c.pkemp, c.nempg, c.ficha, c.codif, text(c.catec),
                    el ? db::Value(c.catec.mid(7, 2)) : db::Value(),
                    el ? db::Value(c.catec.left(1)) : db::Value(),
                    el ? db::Value(c.catec.mid(2, 1)) : db::Value(), c.date, day(c.dtpag), c.tpem, produ,
                    money(c.value), c.hasSatua ? db::Value(money(c.satua)) : db::Value(),
                    c.cancelOf >= 0 ? db::Value(commits_[size_t(c.cancelOf)].pkemp) : db::Value(),
                    text(c.licit), key(c.anoResto), key(c.transfEntidade),
                    c.payroll ? db::Value(QStringLiteral("AN")) : db::Value()});
    }
    for (int i : byKey) {
        const Commitment& c = commits_[size_t(i)];
        for (const Liquidation& l : c.liqs) {
            QString histo;
            // The history is chosen in order: reversal, payroll month, invoice, then plain
            // commitment reference. A reversal cites the entity-wide number of the liquidation it
            // reverses.
            if (l.numsuba)
                histo = u("ESTORNO DA LIQUIDAÇÃO Nº ") +
                        QString::number(c.liqs[size_t(l.numsuba - 1)].numliq) +
                        u(" POR ERRO NO DOCUMENTO FISCAL");
            else if (c.payroll)
                histo = u("FOLHA DE PAGAMENTO DO MÊS DE ") + monthYear(l.date);
            else if (!l.nota.isEmpty())
                histo = u("LIQUIDAÇÃO DA NOTA FISCAL Nº ") + l.nota + u(" - ") +
                        suppliers_[size_t(c.codif - 1)].nome;
            else
                histo = u("LIQUIDAÇÃO DO EMPENHO Nº ") + commitmentRef(c) + u(" - ") +
                        suppliers_[size_t(c.codif - 1)].nome;
            // The payroll sheet type is set only on positive payroll liquidations. Employer INSS
            // and reversals get NULL.
            tx.execute(QStringLiteral("INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, NUMLIQ, DATAE, VADEM, "
                                      "TCMCE_TIPOFOLHA, HISTO) VALUES (?,?,?,?,?,?,?,?)"),
                       {c.pkemp, l.numsub, key(l.numsuba), l.numliq, l.date, money(l.value),
                        l.payroll && l.value > 0 ? db::Value(QStringLiteral("AN")) : db::Value(),
                        fit(histo, 255)});
        }
    }
    for (int i : byKey) {
        const Commitment& c = commits_[size_t(i)];
        // Items are numbered from 1 within each liquidation.
        for (const Liquidation& l : c.liqs)
            for (int k = 0; k < int(l.items.size()); ++k) {
                const Item& it = l.items[size_t(k)];
                const ProductDef& p = allProducts()[size_t(it.product)];
                tx.execute(
                    QStringLiteral("INSERT INTO DESLIQ_ITEM (PKEMP, NUMSUB, ITEM, DESCR, UND, QTD, CADPRO, "
                                   "VLUNIT, VLTOTAL) VALUES (?,?,?,?,?,?,?,?,?)"),
                    {c.pkemp, l.numsub, k + 1, u(p.nome), u(p.und), Decimal(it.qtdMilli, 3), u(p.code),
                     Decimal(it.unitTenThousandths, 4), money(it.total)});
            }
    }
    // The product register is written whole, whether or not an item uses the product.
    for (const ProductDef& p : allProducts())
        tx.execute(QStringLiteral("INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES (?,?,?)"),
                   {u(p.code), u(p.nome), u(p.und)});
    struct PayRef {
        QDate date;
        int pkemp, numsub, c, p;
    };
    // orders collects the positive payments with a payment order and paid the positive payments
    // made. Reversals get only their DESSUB row.
    std::vector<PayRef> orders, paid;
    for (int i : byKey) {
        const Commitment& c = commits_[size_t(i)];
        for (int k = 0; k < int(c.pays.size()); ++k) {
            const Payment& p = c.pays[size_t(k)];
            // NUMLIQ in DESSUB is the liquidation's position within the commitment, while the
            // history cites its entity-wide number.
            const int numliq = c.liqs[size_t(p.liq)].numsub;
            QString histo = p.value < 0 ? u("ESTORNO DE PAGAMENTO POR DEVOLUÇÃO BANCÁRIA")
                                        : u("PAGAMENTO DA LIQUIDAÇÃO Nº ") +
                                              QString::number(c.liqs[size_t(p.liq)].numliq) +
                                              u(" DO EMPENHO Nº ") + commitmentRef(c);
            tx.execute(
                QStringLiteral("INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DTLAN, DTPAG, VADEM, HISTO) "
                               "VALUES (?,?,?,?,?,?,?)"),
                {c.pkemp, p.numsub, numliq, p.dtlan, day(p.dtpag), money(p.value), histo});
            if (p.value > 0 && p.ordered) orders.push_back({p.dtlan, c.pkemp, p.numsub, i, k});
            if (p.value > 0 && p.dtpag.isValid()) paid.push_back({p.dtpag, c.pkemp, p.numsub, i, k});
        }
    }
    // Ties on date are broken by key and then by payment number, so the sequences are the same
    // across runs.
    auto byDate = [](const PayRef& a, const PayRef& b) {
        if (a.date != b.date) return a.date < b.date;
        if (a.pkemp != b.pkemp) return a.pkemp < b.pkemp;
        return a.numsub < b.numsub;
    };
    std::sort(orders.begin(), orders.end(), byDate);
    std::sort(paid.begin(), paid.end(), byDate);
    // ORDPGSEQ runs from 1 over all payment orders in date order.
    for (int k = 0; k < int(orders.size()); ++k) {
        const PayRef& r = orders[size_t(k)];
        tx.execute(
            QStringLiteral("INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPGSEQ, DTLAN, VALOR) VALUES (?,?,?,?,?)"),
            {r.pkemp, r.numsub, k + 1, r.date, money(commits_[size_t(r.c)].pays[size_t(r.p)].value)});
    }
    for (int k = 0; k < int(paid.size()); ++k) {
        const PayRef& r = paid[size_t(k)];
        const Payment& p = commits_[size_t(r.c)].pays[size_t(r.p)];
        // The bank outflow is the gross value less its deductions. For example, 150000 with 27000
        // withheld gives 123000.
        qint64 net = p.value;
        for (const Deduction& d : p.deductions)
            net -= d.value;
        tx.execute(
            QStringLiteral("INSERT INTO RATEIO_PAGAMENTO (ID, PKEMP, NUMSUB, DTLAN, CONTA, CHEQN, VALOR) "
                           "VALUES (?,?,?,?,?,?,?)"),
            {k + 1, r.pkemp, r.numsub, r.date, p.conta, text(p.cheque), money(net)});
    }
    // One row per deduction of each paid payment, keyed by commitment and payment number.
    for (const PayRef& r : paid) {
        const Payment& p = commits_[size_t(r.c)].pays[size_t(r.p)];
        for (const Deduction& d : p.deductions)
            tx.execute(QStringLiteral("INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR) VALUES (?,?,?,?)"),
                       {r.pkemp, r.numsub, d.ficha, money(d.value)});
    }
    for (int i : byKey) {
        const Commitment& c = commits_[size_t(i)];
        for (const Liquidation& l : c.liqs) {
            // Only liquidations given an invoice in addInvoice get a note.
            if (l.nota.isEmpty()) continue;
            const Supplier& s = suppliers_[size_t(c.codif - 1)];
            const bool goods = element(c.catec).goods;
            const int number = l.nota.toInt();
            // Goods notes are NF-e with an access key and an authorization number, which is "223",
            // the note's two-digit year and pkemp × 100 + numsub on ten digits. Service notes are
            // NFS-e with ISS at 5% of the value. The key's 8-digit code is (pkemp × 7919 + number)
            // mod 100000000. For example, pkemp 12 and note 4567 give 99595.
            tx.execute(
                QStringLiteral(
                    "INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, DTLAN, CONTROLE, MODELO_NF, CHAVE_NOTA, "
                    "NFE_AUTORIZACAO, VALOR, VLR_BRUTO, VLR_DESCONTO, ISS_DESTACADO) "
                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                {c.pkemp, l.numsub, l.nota, l.date, goods ? QStringLiteral("V") : QStringLiteral("S"),
                 goods ? QStringLiteral("NF-e (ICMS)") : QStringLiteral("NFS-e"),
                 goods ? db::Value(accessKey(l.date, s.doc, number, (c.pkemp * 7919 + number) % 100000000))
                       : db::Value(),
                 goods ? db::Value(
                             QStringLiteral("223") + l.date.toString(QStringLiteral("yy")) +
                             QString::number(c.pkemp * 100 + l.numsub).rightJustified(10, QLatin1Char('0')))
                       : db::Value(),
                 money(l.value), money(l.value), money(0), money(goods ? 0 : permille(l.value, 50))});
        }
    }
}

// Module registers: managers, persons in charge, payroll elements.
void Builder::writeRegisters(db::Transaction& tx) {
    {
        // codigo counts managers in insertion order. Nomination and process numbers derive from
        // it: codigo 4 with a 2021 start gives "019/2021" and "0084/2021".
        int codigo = 0;
        auto manager = [&](const Unit& un, const Person& p, QDate since, const char* ingresso,
                           const char* vinculo, const char* cargo, const char* tipo) {
            ++codigo;
            tx.execute(
                QStringLiteral(
                    "INSERT INTO TCMCE_GEST (CODIGO, CODLO, CPF, NOME, INGRESSO, VINCULO, NOMEACAO, "
                    "NUMEXP, DT_INICIO, DT_FIM, CARGO, TIPO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                {codigo, un.codlo, p.cpf, fit(p.nome, 40), u(ingresso), u(vinculo),
                 QStringLiteral("%1/%2").arg(codigo * 3 + 7, 3, 10, QLatin1Char('0')).arg(since.year()),
                 QStringLiteral("%1/%2").arg(codigo * 11 + 40, 4, 10, QLatin1Char('0')).arg(since.year()),
                 since, db::Value(), u(cargo), u(tipo)});
        };
        // Every unit's officer is a manager. The Câmara and the cabinet are written as elected,
        // with cargo 02 and 00, and every other unit with cargo 03.
        for (const Unit& un : units_) {
            const Theme t = un.def.theme;
            if (t == Theme::Legislative)
                manager(un, un.officer, un.officerSince, "E", "L", "02", "1");
            else if (t == Theme::Cabinet)
                manager(un, un.officer, un.officerSince, "E", "L", "00", "1");
            else
                manager(un, un.officer, un.officerSince, "N", "E", "03", "1");
        }
        // The assets and procurement officers start on the first workday after 1 February of the
        // previous year. They sit at unit positions 2 and 8.
        const QDate since = workday(QDate(year_ - 1, 2, 1));
        manager(units_[2], assetsOfficer_, since, "C", "J", "90", "2");
        manager(units_[2], procurementOfficer_, since, "C", "J", "90", "3");
        manager(units_[8], healthProcurement_, since, "C", "J", "90", "3");
    }
    // One responsibility row holds the mayor, the accountant with the firm's CNPJ, and the adviser
    // with the adviser company's CNPJ.
    tx.execute(
        QStringLiteral("INSERT INTO TCMCE_RESP (CODIGO, GESTOR_CPF, GESTOR_NOME, GESTOR_CARGO, CONT_CPF, "
                       "CONT_NOME, CONT_CRC, EMP_CNPJ, EMP_NOME, INF_CPF, INF_NOME, INF_CNPJ, INF_EMPRESA) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {1, mayor_.cpf, fit(mayor_.nome, 40), QStringLiteral("00"), accountant_.cpf,
         fit(accountant_.nome, 40), QStringLiteral("CE-012345/O-8"), firmCnpj_,
         u("SERTÃO ASSESSORIA CONTÁBIL LTDA"), adviser_.cpf, fit(adviser_.nome, 40), adviserCnpj_,
         u("NORDESTE INFORMÁTICA PÚBLICA LTDA")});
    const QString tf = QStringLiteral("INSERT INTO TCMCE_FOLHA (CATEC, TIPO, TIPO_FOLHA) VALUES (?,?,?)");
    tx.execute(tf, {QStringLiteral("3.1.90.04.__"), QStringLiteral("F"), QStringLiteral("AN")});
    tx.execute(tf, {QStringLiteral("3.1.90.11.__"), QStringLiteral("F"), QStringLiteral("AN")});
}

// Parents come before the tables that refer to them: entities, classifications, budget, then banks
// and creditors, then revenue and expense, which cite fichas, accounts and suppliers.
void Builder::write(db::Transaction& tx) {
    writeEntities(tx);
    writeClassifications(tx);
    writeBudget(tx);
    writeBanks(tx);
    writeCreditors(tx);
    writeRevenue(tx);
    writeExpense(tx);
    writeRegisters(tx);
}

} // namespace

// Builds the whole exercise in memory before opening the transaction, then writes it and the other
// demo modules in one transaction that commits at the end.
void fillDemo(db::Connection& conn, int year, int scale, int municipality) {
    // A scale below 1 is raised to 1 for the builder. The other demo writers below receive year
    // and scale as passed.
    Builder b(year, std::max(1, scale), municipality);
    b.build();
    db::Transaction tx = conn.begin();
    b.write(tx);
    demo::writeDemoAssets(tx, year, scale);
    demo::writeDemoProcurement(tx, year, scale);
    demo::writeDemoExpenseDocuments(tx, year, scale);
    demo::writeDemoWorksAndAllowances(tx, year, scale);
    demo::writeDemoRpp(tx, year, scale);
    demo::writeDemoPayroll(tx, year);
    tx.commit();
}

} // namespace velm::hostdb
