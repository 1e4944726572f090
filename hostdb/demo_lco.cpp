// Procurement of the demo municipality. Every commitment of the year for
// goods, services or works above the waiver limit (the smaller ones are
// marked "Dispensa" by the expense data) comes from a procurement process:
// opened some weeks before, published in the vehicle its modality calls for,
// judged by one of the four commissions, with two to four bidders quoting the
// same items, adjudicated and homologated a few days before the contract is
// signed and the commitment made. Services and works always get a contract,
// larger purchases of goods too; works contracts name their public work. A
// month without such commitments still homologates a price registration for
// office supplies, so that every month has processes.
#include "demo_lco.h"

#include "db/firebird.h"
#include "demo_catalog.h"
#include "demo_support.h"

#include <algorithm>
#include <map>
#include <set>

namespace velm::hostdb::demo {

namespace {

// Turns a UTF-8 literal into a QString. The accented names and publication vehicles below need it,
// because QStringLiteral is not used for them.
QString u(const char* s) {
    return QString::fromUtf8(s);
}
// Builds a two-place Decimal from a count of cents, the unit every amount in this file is kept in
// until it is written.
Decimal money(qint64 cents) {
    return Decimal(cents, 2);
}
// An empty string becomes a null value, so optional columns such as NROPUBL and CONTRATO get NULL
// instead of an empty text.
db::Value text(const QString& s) {
    return s.isEmpty() ? db::Value() : db::Value(s);
}
// Formats the value with two decimals, drops the point and parses the rest, so "1500.00" gives
// 150000 and "-1.50" gives -150. A null value counts as zero cents.
qint64 cents(const db::Value& v) {
    if (v.isNull()) return 0;
    return v.toDecimal().toString(2).remove(QLatin1Char('.')).toLongLong();
}
// Integer division rounded up, for a >= 0 and b > 0. For example, 10 and 3 give 4.
qint64 ceilDiv(qint64 a, qint64 b) {
    return (a + b - 1) / b;
}
// Business day on or before / on or after the day.
QDate businessBack(QDate d) {
    while (!businessDay(d))
        d = d.addDays(-1);
    return d;
}
QDate businessOn(QDate d) {
    while (!businessDay(d))
        d = d.addDays(1);
    return d;
}

// The host managing unit whose officer gives the legal opinion on every
// process and homologates it.
const char* const kUnidadeHomologacao = "030110";

// Decides the modality thresholds, the shape of the items (catalogue products, months of service
// or one global item) and whether a contract follows.
enum class Family { Goods, Services, Works };

// Elements bought through procurement, with the catalogue item of the
// services and works (goods are bought from the product catalogue).
struct ElementBuy {
    // Expense element code, matched against DESPES.CATEC and DESDIS.CATEC.
    const char* catec;
    Family family;
    // Catalogue code of the single item of a service or work. It is null for goods, whose items
    // come from productsFor.
    const char* cadpro;
    const char* item;
    // Unit of that item, written with its description into CADEST.
    const char* unid;
};
// The eight elements form both the IN list of readHost's query and the catalogue rows write
// inserts. Only the five entries with a cadpro get a CADEST row.
const std::vector<ElementBuy>& elementsBought() {
    static const std::vector<ElementBuy> v = {
        {"3.3.90.30.00", Family::Goods, nullptr, nullptr, nullptr},
        {"3.3.90.32.00", Family::Goods, nullptr, nullptr, nullptr},
        {"4.4.90.52.00", Family::Goods, nullptr, nullptr, nullptr},
        {"3.3.90.35.00", Family::Services, "SV339035",
         "SERVIÇOS DE CONSULTORIA E ASSESSORIA TÉCNICA ESPECIALIZADA", "MÊS"},
        {"3.3.90.37.00", Family::Services, "SV339037",
         "LOCAÇÃO DE MÃO DE OBRA PARA SERVIÇOS DE LIMPEZA E CONSERVAÇÃO", "MÊS"},
        {"3.3.90.39.00", Family::Services, "SV339039",
         "PRESTAÇÃO DE SERVIÇOS DE MANUTENÇÃO, LOCAÇÃO E APOIO OPERACIONAL", "MÊS"},
        {"3.3.90.40.00", Family::Services, "SV339040", "LOCAÇÃO DE SISTEMAS INFORMATIZADOS DE GESTÃO PÚBLICA",
         "MÊS"},
        {"4.4.90.51.00", Family::Works, "OB449051",
         "EXECUÇÃO DE OBRA CONFORME PROJETO BÁSICO E PLANILHA ORÇAMENTÁRIA", "GLOBAL"},
    };
    return v;
}
// Linear search that returns null for an unknown code. Callers dereference the result, which holds
// because they only pass codes selected through the IN list built from this same table.
const ElementBuy* elementBought(const QString& catec) {
    for (const ElementBuy& e : elementsBought())
        if (catec == QLatin1String(e.catec)) return &e;
    return nullptr;
}

// Finds the unit definition with the same power, organ and unit codes. A unit not listed falls
// back to Finance.
Theme themeOf(const QString& poder, const QString& orgao, const QString& unidade) {
    for (const UnitDef& d : unitDefs())
        if (poder == u(d.poder) && orgao == u(d.orgao) && unidade == u(d.unidade)) return d.theme;
    return Theme::Finance;
}

// What one process buys: the commitment made from it, or (pkemp 0) a price
// registration that nothing has been committed against yet.
struct Purchase {
    // DESPES key of the commitment. Zero marks a price registration, and for those write skips the
    // DESPES update.
    int pkemp = 0;
    // Allocation the winner's items are charged to (CADPRO.FICHA on the winner's rows only).
    int ficha = 0;
    // Entity of the allocation. Comparing it with kCamara and kFundoSaude picks the commission and
    // the notice board.
    int empresa = 0;
    int codif = 0; // the winner
    QString catec, unitName, actionName;
    Theme theme = Theme::Finance;
    QDate needed; // the day of the commitment
    // Committed value in cents, which is the target the items are sized to.
    qint64 value = 0;
};

struct Item {
    QString cadpro;
    // Quantity × unitCents is the line total. The totals of the winner's items give the contract
    // value.
    qint64 qtd = 0;
    qint64 unitCents = 0;
};

struct Bid {
    int codif = 0;
    // Parallel to Process::items: element i is this bidder's price for item i.
    std::vector<qint64> unitCents; // per item
};

struct Process {
    Purchase p;
    const ElementBuy* element = nullptr;
    QString modlic, discr7, discr, tipopubl, nompubl, nropubl;
    QString numlic, numpro;
    QDate datae, dtenv, dtpub, dtadj, dthom;
    QTime horabe;
    // Estimated value in cents, 2% to 15% above the winning total.
    qint64 valor = 0;
    int comissao = 0;
    std::vector<Item> items;
    // Index 0 is the winner. write marks only that bid as awarded (SUBEM 1) and charges only it to
    // the allocation.
    std::vector<Bid> bids; // the winner's first
    bool contract = false;
    QString contrato, tipoco;
    QDate dtassi, dtpubl, vigenf;
    // Zero means no public work. A nonzero value becomes both the CADOBRA key and
    // CONTRATOS.NUMOBRA.
    int obra = 0; // the public work of a works contract
    QDate obraInicio;
};

struct Member {
    QString cpf, nome, endereco, telefone, cargo;
};

struct Commission {
    int codigo = 0;
    QDate data;
    QString portaria, tipo;
    QDate inicio, fim;
    std::vector<Member> members;
};

// Reads the host's commitments and suppliers, then builds commissions, one officer and a process
// per purchase in memory, numbers them and writes them in one pass. run fixes the order of these
// steps.
class ProcurementBuilder {
  public:
    // The seed depends only on year and scale, so the same database, year and scale draw the same
    // processes.
    ProcurementBuilder(db::Transaction& tx, int year, int scale)
        : tx_(tx), rng_(std::uint32_t(year) * 2246822519u ^ (std::uint32_t(scale) * 3266489917u + 0x1C0u)),
          year_(year) {}
    void run();

  private:
    void readHost();
    void makeCommissions();
    void makeOfficer();
    Process makeProcess(const Purchase& p, bool priceRegistration);
    void makeProcesses();
    void number();
    void write();
    QString newCpf();
    Member newMember(const QString& cargo);

    // usedCpf_ holds the first nine digits of every CPF already taken, so newCpf never repeats
    // one. pools_ lists distinct winning suppliers per family, sorted by code.
    db::Transaction& tx_;
    Rng rng_;
    int year_;
    std::set<qint64> usedCpf_;
    std::map<int, QString> supplierNames_;
    std::map<Family, std::vector<int>> pools_; // companies that sell each kind
    std::vector<Purchase> purchases_;
    std::vector<Purchase> supplies_; // office-supply allocations for price registrations
    std::vector<Commission> commissions_;
    std::vector<Process> processes_;
    // One past the highest TCMCE_GEST code and CADOBRA sequence, read by readHost.
    int nextGestor_ = 1;
    int nextObra_ = 1;
};

// ---------------------------------------------------------------------------
// what the host already holds

void ProcurementBuilder::readHost() {
    // Quoted element codes for the IN list, e.g. '3.3.90.30.00','3.3.90.32.00',…
    QStringList catecs;
    for (const ElementBuy& e : elementsBought())
        catecs << QLatin1Char('\'') + u(e.catec) + QLatin1Char('\'');
    // Selects the year's positive commitments that are not remainders, not yet tied to a
    // procurement (LICIT null) and on non-extra allocations, from suppliers of type '01' with an
    // INSMF, in the bought elements. The date order makes processes and their random draws come in
    // commitment order.
    const QString sql =
        QStringLiteral("SELECT P.PKEMP, P.FICHA, P.CODIF, P.CATEC, P.DATAE, P.VADEM, D.EMPRESA, D.PODER, "
                       "D.ORGAO, D.UNIDADE, U.NOME AS UNIDADE_NOME, A.NOME AS ACAO_NOME "
                       "FROM DESPES P INNER JOIN DESDIS D ON D.FICHA = P.FICHA "
                       "INNER JOIN DESFOR F ON F.CODIF = P.CODIF "
                       "LEFT JOIN TABUNIDADE U ON U.PODER = D.PODER AND U.ORGAO = D.ORGAO "
                       "AND U.UNIDADE = D.UNIDADE LEFT JOIN TABPROJATIV A ON A.PROJATIV = D.PROJATIV "
                       "WHERE P.VADEM > 0 AND P.ANO_RESTO IS NULL AND P.LICIT IS NULL AND D.EXTRA = 'N' "
                       "AND F.CODTIP = '01' AND F.INSMF IS NOT NULL AND P.CATEC IN (%1) "
                       "ORDER BY P.DATAE, P.PKEMP")
            .arg(catecs.join(QLatin1Char(',')));
    for (const db::Row& r : tx_.query(sql)) {
        Purchase p;
        p.pkemp = int(r["PKEMP"].toInt());
        p.ficha = int(r["FICHA"].toInt());
        p.empresa = int(r["EMPRESA"].toInt());
        p.codif = int(r["CODIF"].toInt());
        p.catec = r["CATEC"].toString();
        p.unitName = r["UNIDADE_NOME"].toString();
        p.actionName = r["ACAO_NOME"].toString();
        p.theme = themeOf(r["PODER"].toString(), r["ORGAO"].toString(), r["UNIDADE"].toString());
        p.needed = r["DATAE"].toDate();
        p.value = cents(r["VADEM"]);
        purchases_.push_back(p);
        // Adds the winner to its family's pool once. The pool later supplies the losing bidders of
        // other processes of the same family.
        std::vector<int>& pool = pools_[elementBought(p.catec)->family];
        if (std::find(pool.begin(), pool.end(), p.codif) == pool.end()) pool.push_back(p.codif);
    }
    // Sorting by code makes later shuffles and picks independent of the commitment order the pools
    // were filled in.
    for (auto& [family, pool] : pools_)
        std::sort(pool.begin(), pool.end());
    // Names of all suppliers, for PROLIC.NOME of winners and losers alike.
    for (const db::Row& r : tx_.query(QStringLiteral("SELECT CODIF, NOME FROM DESFOR ORDER BY CODIF")))
        supplierNames_[int(r[0].toInt())] = r[1].toString();
    // Non-extra office-supply allocations of every entity except 2. makeProcesses draws from these
    // for the price registrations of months without procurement.
    for (const db::Row& r : tx_.query(QStringLiteral(
             "SELECT D.FICHA, D.EMPRESA, D.PODER, D.ORGAO, D.UNIDADE, U.NOME AS UNIDADE_NOME, "
             "A.NOME AS ACAO_NOME FROM DESDIS D LEFT JOIN TABUNIDADE U ON U.PODER = D.PODER AND "
             "U.ORGAO = D.ORGAO AND U.UNIDADE = D.UNIDADE LEFT JOIN TABPROJATIV A ON A.PROJATIV = D.PROJATIV "
             "WHERE D.EXTRA = 'N' AND D.CATEC = '3.3.90.30.00' AND D.EMPRESA <> 2 ORDER BY D.FICHA"))) {
        Purchase p;
        p.ficha = int(r["FICHA"].toInt());
        p.empresa = int(r["EMPRESA"].toInt());
        p.catec = QStringLiteral("3.3.90.30.00");
        p.unitName = r["UNIDADE_NOME"].toString();
        p.actionName = r["ACAO_NOME"].toString();
        p.theme = themeOf(r["PODER"].toString(), r["ORGAO"].toString(), r["UNIDADE"].toString());
        supplies_.push_back(p);
    }
    // Collects CPFs of existing officers and of type-'02' suppliers. Only values with 11 digits
    // count, keyed by their first nine digits, the base newCpf draws.
    for (const db::Row& r : tx_.query(QStringLiteral("SELECT CPF FROM TCMCE_GEST UNION ALL SELECT INSMF FROM "
                                                     "DESFOR WHERE CODTIP = '02'"))) {
        const QString d = digitsOf(r[0].toString());
        if (d.size() == 11) usedCpf_.insert(d.left(9).toLongLong());
    }
    // Codes continue after the highest ones already in TCMCE_GEST and CADOBRA, so the inserted
    // rows do not collide with existing keys.
    nextGestor_ = int(tx_.first(QStringLiteral("SELECT MAX(CODIGO) FROM TCMCE_GEST"))[0].toInt()) + 1;
    nextObra_ = int(tx_.first(QStringLiteral("SELECT MAX(SEQUENCIAL) FROM CADOBRA"))[0].toInt()) + 1;
}

// Draws nine-digit bases until one is not taken. A successful insert both tests and reserves it,
// so members and the officer all get distinct CPFs.
QString ProcurementBuilder::newCpf() {
    for (;;) {
        const qint64 base = rng_.between64(100000000, 999999999);
        if (usedCpf_.insert(base).second) return cpfFromBase(base);
    }
}

Member ProcurementBuilder::newMember(const QString& cargo) {
    Member m;
    // Names are upper-cased and cut to 60 characters. The draw inside chance(50) picks the gender
    // passed to personName.
    m.nome = fit(personName(rng_, rng_.chance(50), 60).toUpper(), 60);
    m.cpf = newCpf();
    m.endereco = (rng_.pick(streets()) + QStringLiteral(", ") + QString::number(rng_.between(10, 1999)) +
                  QStringLiteral(" - ") + rng_.pick(districts()))
                     .toUpper();
    // "889" followed by eight zero-padded digits, e.g. a draw of 42 gives 88900000042.
    m.telefone = QStringLiteral("889%1").arg(rng_.between(0, 99999999), 8, 10, QLatin1Char('0'));
    m.cargo = cargo;
    return m;
}

// ---------------------------------------------------------------------------
// commissions and the homologating officer

void ProcurementBuilder::makeCommissions() {
    // Every commission stays valid from its act's day to the end of the year.
    const QDate yearEnd(year_, 12, 31);
    // Registers a commission with one member per role, in role order. The act number is a
    // zero-padded draw over the year, e.g. 7 gives "007/" plus the year.
    auto commission = [&](int codigo, QDate data, const char* tipo, const std::vector<QString>& roles) {
        Commission c;
        c.codigo = codigo;
        c.data = data;
        c.portaria =
            QStringLiteral("%1/%2").arg(rng_.between(1, 60), 3, 10, QLatin1Char('0')).arg(data.year());
        c.tipo = u(tipo);
        c.inicio = data;
        c.fim = yearEnd;
        for (const QString& role : roles)
            c.members.push_back(newMember(role));
        commissions_.push_back(c);
    };
    const QString presidente = QStringLiteral("PRESIDENTE");
    const QString membro = QStringLiteral("MEMBRO");
    const QString suplente = QStringLiteral("SUPLENTE");
    // 1 permanent commission of the Prefeitura, 2 the auction team, 3 the
    // Câmara's commission, 4 the health fund's special commission.
    commission(1, workday(QDate(year_, 1, 2)), "P", {presidente, membro, membro, suplente});
    commission(2, workday(QDate(year_, 1, 2)), "P",
               {QStringLiteral("PRESIDENTE (PREGOEIRO)"), QStringLiteral("MEMBRO DA EQUIPE DE APOIO"),
                QStringLiteral("MEMBRO DA EQUIPE DE APOIO"), suplente});
    commission(3, workday(QDate(year_, 2, 2)), "P", {presidente, membro, membro});
    commission(4, workday(QDate(year_, 1, 5)), "E", {presidente, membro, membro, suplente});
}

// Registers the officer of kUnidadeHomologacao who gives opinions on and homologates every
// process, open-ended (DT_FIM null).
void ProcurementBuilder::makeOfficer() {
    const QString cpf = digitsOf(newCpf()); // as the register's screen takes it
    const QString nome = personName(rng_, rng_.chance(50)).toUpper();
    // The term starts on the first workday of the latest year at or before year_ that is 2013 plus
    // a multiple of four, e.g. 2016 gives 2013 and 2017 gives 2017.
    const QDate since = workday(QDate(year_ - (year_ - 2013) % 4, 1, 2));
    tx_.execute(
        QStringLiteral("INSERT INTO TCMCE_GEST (CODIGO, CODLO, CPF, NOME, INGRESSO, VINCULO, NOMEACAO, "
                       "NUMEXP, DT_INICIO, DT_FIM, CARGO, TIPO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
        {nextGestor_++, u(kUnidadeHomologacao), cpf, fit(nome, 40), QStringLiteral("N"), QStringLiteral("E"),
         QStringLiteral("%1/%2").arg(rng_.between(1, 300), 3, 10, QLatin1Char('0')).arg(since.year()),
         QStringLiteral("%1/%2").arg(rng_.between(1, 2000), 4, 10, QLatin1Char('0')).arg(since.year()), since,
         db::Value(), QStringLiteral("90"), QStringLiteral("3")});
}

// ---------------------------------------------------------------------------
// processes

Process ProcurementBuilder::makeProcess(const Purchase& p, bool priceRegistration) {
    Process pr;
    pr.p = p;
    pr.element = elementBought(p.catec);
    const Family family = pr.element->family;
    // Catalogue definition of the element, whose object text begins the process description.
    const ElementDef& e = element(p.catec);
    const qint64 v = p.value;

    // modality, criterion and the days the notice must be out
    int noticeDays = 10;
    // Thresholds in cents: a work up to 150,000.00 is CCO5, up to 1,500,000.00 is TOM6, and above
    // that CON7.
    if (family == Family::Works) {
        pr.modlic = v <= 15000000    ? QStringLiteral("CCO5")
                    : v <= 150000000 ? QStringLiteral("TOM6")
                                     : QStringLiteral("CON7");
        pr.discr7 = QStringLiteral("Menor Preco Global");
    } else if (p.catec == QLatin1String("3.3.90.35.00")) {
        pr.modlic = v <= 8000000 ? QStringLiteral("CCO2") : QStringLiteral("TOM3");
        pr.discr7 = v <= 8000000 ? QStringLiteral("Menor Preco Global") : QStringLiteral("Tecnica e Preco");
    } else {
        if (v <= 8000000 && rng_.chance(40))
            pr.modlic = QStringLiteral("CCO2");
        else if (family == Family::Services && v > 65000000 && rng_.chance(50))
            pr.modlic = QStringLiteral("CON4");
        else
            pr.modlic = rng_.chance(75) ? QStringLiteral("PP01") : QStringLiteral("PE01");
        pr.discr7 = family == Family::Goods ? QStringLiteral("Menor Preco Unitario")
                                            : QStringLiteral("Menor Preco Global");
    }
    // The first three letters group modalities, e.g. CCO2 and CCO5 both give CCO, and set the
    // minimum notice days.
    const QString kind = pr.modlic.left(3);
    if (kind == QLatin1String("CCO")) noticeDays = 7;
    if (kind == QLatin1String("TOM")) noticeDays = pr.discr7 == QLatin1String("Tecnica e Preco") ? 32 : 17;
    if (kind == QLatin1String("CON")) noticeDays = 35;

    // publication
    const bool camara = p.empresa == kCamara;
    // PE01 is tested before the TOM and CON kinds and ahead of the random branch. PP01 reaches the
    // last two branches: the municipal gazette eight times in ten, else a regional paper.
    if (kind == QLatin1String("CCO")) {
        pr.tipopubl = u("Quadro de Aviso");
        pr.nompubl = camara ? u("QUADRO DE AVISOS DA CÂMARA MUNICIPAL")
                            : u("QUADRO DE AVISOS DA PREFEITURA MUNICIPAL");
    } else if (pr.modlic == QLatin1String("PE01")) {
        pr.tipopubl = u("Outros");
        pr.nompubl = u("PORTAL DE LICITAÇÕES DOS MUNICÍPIOS DO CEARÁ");
    } else if (kind == QLatin1String("TOM")) {
        pr.tipopubl = u("Diário Oficial do Estado");
        pr.nompubl = u("DIÁRIO OFICIAL DO ESTADO DO CEARÁ");
    } else if (kind == QLatin1String("CON")) {
        const bool union_ = rng_.chance(50);
        pr.tipopubl = union_ ? u("Diário Oficial da União") : u("Jornal de Grande Circulação");
        pr.nompubl = union_ ? u("DIÁRIO OFICIAL DA UNIÃO - SEÇÃO 3") : u("JORNAL GAZETA DO CEARÁ");
    } else if (rng_.chance(80)) {
        pr.tipopubl = u("Diário Oficial do Município");
        pr.nompubl = u("DIÁRIO OFICIAL DO MUNICÍPIO DE SÃO TOMÉ DO SERTÃO");
    } else {
        pr.tipopubl = u("Jornal Regional");
        pr.nompubl = u("JORNAL FOLHA DO SERTÃO CENTRAL");
    }
    // The first kind (CCO) carries no publication number, which text() writes as NULL.
    pr.nropubl = kind == QLatin1String("CCO") ? QString() : QString::number(rng_.between(1200, 3900));

    // dates, backwards from the day the commitment is made
    pr.dtassi = businessBack(p.needed.addDays(-rng_.between(0, 3)));
    pr.dthom = businessBack(pr.dtassi.addDays(-rng_.between(1, 4)));
    pr.dtadj = businessBack(pr.dthom.addDays(-rng_.between(0, 2)));
    const QDate session = businessBack(pr.dtadj.addDays(-rng_.between(0, 2)));
    pr.dtpub = businessBack(session.addDays(-(noticeDays + rng_.between(0, 8))));
    pr.datae = businessBack(pr.dtpub.addDays(-rng_.between(3, 12)));
    // The dispatch lies one or two business days before publication, but never before the opening.
    pr.dtenv = std::max(pr.datae, businessBack(pr.dtpub.addDays(-rng_.between(1, 2))));
    // Opening hour between 8:00 and 15:55, in five-minute steps.
    pr.horabe = QTime(rng_.between(8, 15), rng_.between(0, 11) * 5);

    // The Câmara's commission wins even over the auction team. Auctions of other entities go to
    // team 2, the health fund's other processes to 4, and all the rest to 1.
    pr.comissao = camara                                                                     ? 3
                  : pr.modlic == QLatin1String("PP01") || pr.modlic == QLatin1String("PE01") ? 2
                  : p.empresa == kFundoSaude                                                 ? 4
                                                                                             : 1;

    // the object
    const QString paraUnidade =
        (p.unitName.startsWith(u("GABINETE")) || p.unitName.startsWith(u("FUNDO")) ? u(" PARA O ")
                                                                                   : u(" PARA A ")) +
        p.unitName;
    if (family == Family::Works)
        pr.discr = u("EXECUÇÃO DA OBRA DE ") + p.actionName;
    else if (priceRegistration)
        pr.discr = u("REGISTRO DE PREÇOS PARA ") + u(e.object) + paraUnidade;
    else
        pr.discr = u(e.object) + paraUnidade;
    // Cut to 512 characters, the room CADLIC.DISCR gets. Contracts cut it again to 255.
    pr.discr = fit(pr.discr, 512);

    // the items won
    if (family == Family::Goods) {
        const std::vector<ProductDef>& products = productsFor(p.catec, p.theme);
        std::vector<int> pick(products.size());
        for (int i = 0; i < int(pick.size()); ++i)
            pick[size_t(i)] = i;
        rng_.shuffle(pick);
        pick.resize(size_t(std::min<int>(int(pick.size()), rng_.between(1, 4))));
        std::sort(pick.begin(), pick.end());
        std::vector<int> weights;
        int sum = 0;
        for (size_t i = 0; i < pick.size(); ++i)
            sum += weights.emplace_back(rng_.between(50, 150));
        for (size_t i = 0; i < pick.size(); ++i) {
            const ProductDef& d = products[size_t(pick[i])];
            const qint64 unit = rng_.between(d.minCents, d.maxCents);
            pr.items.push_back({u(d.code), std::max<qint64>(1, ceilDiv(v * weights[i] / sum, unit)), unit});
        }
    } else if (family == Family::Services) {
        // A service runs 3 to 12 monthly items at the value divided by the months, rounded up. For
        // 100,000 over 7 months that is 14,286 each, a total of 100,002.
        const int months = rng_.between(3, 12);
        pr.items.push_back({u(pr.element->cadpro), months, ceilDiv(v, months)});
    } else {
        // A work is one global item worth the whole commitment.
        pr.items.push_back({u(pr.element->cadpro), 1, v});
    }
    // Rounding up makes the total slightly above the commitment for goods and services, and
    // exactly equal for works.
    qint64 total = 0;
    for (const Item& it : pr.items)
        total += it.qtd * it.unitCents;
    pr.valor = total * (1000 + rng_.between(20, 150)) / 1000;

    // the bids: the winner's prices, then the others', a little higher
    Bid won{p.codif, {}};
    for (const Item& it : pr.items)
        won.unitCents.push_back(it.unitCents);
    pr.bids.push_back(won);
    std::vector<int> others;
    for (int c : pools_[family])
        if (c != p.codif) others.push_back(c);
    rng_.shuffle(others);
    const int losers = kind == QLatin1String("CCO") ? 2 : rng_.between(1, 3);
    for (int i = 0; i < losers && i < int(others.size()); ++i) {
        Bid b{others[size_t(i)], {}};
        for (const Item& it : pr.items)
            b.unitCents.push_back(it.unitCents * (1000 + rng_.between(15, 180)) / 1000);
        pr.bids.push_back(b);
    }

    // the contract
    pr.contract = !priceRegistration && (family != Family::Goods || total > 5000000 || rng_.chance(30));
    if (pr.contract) {
        pr.dtpubl = businessOn(pr.dtassi.addDays(rng_.between(0, 3)));
        pr.tipoco = family == Family::Works      ? QStringLiteral("O1")
                    : family == Family::Services ? QStringLiteral("S1")
                                                 : QStringLiteral("C1");
        // A work runs 4 to 10 months from signing. Services run a year and goods six months, each
        // ending the day before the anniversary.
        pr.vigenf = family == Family::Works
                        ? pr.dtassi.addMonths(rng_.between(4, 10))
                        : pr.dtassi.addMonths(family == Family::Services ? 12 : 6).addDays(-1);
        // Works take the next CADOBRA sequence and start 5 to 20 days after signing, on a business
        // day.
        if (family == Family::Works) {
            pr.obra = nextObra_++;
            pr.obraInicio = businessOn(pr.dtassi.addDays(rng_.between(5, 20)));
        }
    }
    return pr;
}

// Builds one process per commitment. The months counted are those whose homologation falls in
// year_, so a process homologated in the previous year does not cover its month.
void ProcurementBuilder::makeProcesses() {
    std::set<int> monthsWithProcess;
    for (const Purchase& p : purchases_) {
        processes_.push_back(makeProcess(p, false));
        const QDate h = processes_.back().dthom;
        if (h.year() == year_) monthsWithProcess.insert(h.month());
    }
    // A month without procurement homologates a price registration for
    // office supplies of one of the units.
    if (supplies_.empty() || pools_[Family::Goods].empty()) return;
    for (int m = 1; m <= 12; ++m) {
        if (monthsWithProcess.count(m)) continue;
        // A random unit's allocation and goods supplier, needed from day 16 to 22 of the month,
        // for 20,000.00 to 60,000.00 in steps of 100.00. Its pkemp stays 0.
        Purchase p = supplies_[size_t(rng_.below(int(supplies_.size())))];
        p.codif = rng_.pick(pools_[Family::Goods]);
        p.needed = businessOn(QDate(year_, m, rng_.between(16, 22)));
        p.value = qint64(rng_.between(200, 600)) * 10000;
        processes_.push_back(makeProcess(p, true));
    }
}

// Process numbers by modality and year, in the order the processes were
// opened; contract numbers by year, in the order they were signed.
void ProcurementBuilder::number() {
    std::vector<int> order(processes_.size());
    for (int i = 0; i < int(order.size()); ++i)
        order[size_t(i)] = i;
    // The stable sort keeps creation order among processes opened on the same day.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return processes_[size_t(a)].datae < processes_[size_t(b)].datae; });
    std::map<QString, int> counters;
    for (int i : order) {
        Process& pr = processes_[size_t(i)];
        const QString year = QString::number(pr.datae.year());
        // Every modality code makeProcess produces maps here. An unknown one would throw from
        // at().
        static const std::map<QString, QString> prefixes = {{QStringLiteral("CCO"), QStringLiteral("CV")},
                                                            {QStringLiteral("TOM"), QStringLiteral("TP")},
                                                            {QStringLiteral("CON"), QStringLiteral("CC")},
                                                            {QStringLiteral("PP0"), QStringLiteral("PP")},
                                                            {QStringLiteral("PE0"), QStringLiteral("PE")}};
        const QString prefix = prefixes.at(pr.modlic.left(3));
        // Both sequences share one map, e.g. keys "CV" plus the year and the bare year. The third
        // invitation of a year becomes "CV 003/" plus the year, while numpro counts every process
        // of that year.
        const int n = ++counters[prefix + year];
        pr.numlic = QStringLiteral("%1 %2/%3").arg(prefix).arg(n, 3, 10, QLatin1Char('0')).arg(year);
        pr.numpro = QStringLiteral("%1/%2").arg(++counters[year], 4, 10, QLatin1Char('0')).arg(year);
    }
    // Contract numbers restart each signing year and follow signing order. Processes without a
    // contract keep an empty number.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return processes_[size_t(a)].dtassi < processes_[size_t(b)].dtassi;
    });
    std::map<int, int> contracts;
    for (int i : order) {
        Process& pr = processes_[size_t(i)];
        if (!pr.contract) continue;
        pr.contrato = QStringLiteral("%1/%2")
                          .arg(++contracts[pr.dtassi.year()], 3, 10, QLatin1Char('0'))
                          .arg(pr.dtassi.year());
    }
}

// ---------------------------------------------------------------------------
// writing

void ProcurementBuilder::write() {
    // Inserts commissions and members first, then the service and work items, then each process
    // with its commission, bids and bid items, its work, its contract and finally the link on its
    // commitment.
    for (const Commission& c : commissions_) {
        tx_.execute(
            QStringLiteral("INSERT INTO COMISSAO (CODCOMISS, DATA, PORTARIA, TIPO, DT_INI_PI, DT_FIM_PI) "
                           "VALUES (?,?,?,?,?,?)"),
            {c.codigo, c.data, c.portaria, c.tipo, c.inicio, c.fim});
        for (const Member& m : c.members)
            tx_.execute(
                QStringLiteral("INSERT INTO MEMBROS (CODCOMISS, CPF, NOME, ENDERECO, TELEFONE, CARGO) "
                               "VALUES (?,?,?,?,?,?)"),
                {c.codigo, m.cpf, m.nome, m.endereco, m.telefone, m.cargo});
    }
    for (const ElementBuy& e : elementsBought())
        if (e.cadpro)
            tx_.execute(QStringLiteral("INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES (?,?,?)"),
                        {u(e.cadpro), u(e.item), u(e.unid)});
    for (const Process& pr : processes_) {
        tx_.execute(
            QStringLiteral("INSERT INTO CADLIC (NUMLIC, NUMPRO, MODLIC, DISCR7, DISCR, VALOR, DATAE, DTENV, "
                           "DTHOM, DTADJ, HORABE, TIPOPUBL, NOMPUBL, NROPUBL, DTPUB) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {pr.numlic, pr.numpro, pr.modlic, pr.discr7, pr.discr, money(pr.valor), pr.datae, pr.dtenv,
             pr.dthom, pr.dtadj, pr.horabe, pr.tipopubl, pr.nompubl, text(pr.nropubl), pr.dtpub});
        tx_.execute(QStringLiteral("INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES (?,?)"),
                    {pr.numlic, pr.comissao});
        // Every bidder gets a PROLIC row and one CADPRO row per item at its own prices. Only bid 0
        // is marked awarded and charged to the allocation.
        for (size_t b = 0; b < pr.bids.size(); ++b) {
            const Bid& bid = pr.bids[b];
            tx_.execute(QStringLiteral("INSERT INTO PROLIC (NUMLIC, CODIF, NOME) VALUES (?,?,?)"),
                        {pr.numlic, bid.codif, supplierNames_[bid.codif]});
            for (size_t i = 0; i < pr.items.size(); ++i) {
                const Item& it = pr.items[i];
                const qint64 unit = bid.unitCents[i];
                tx_.execute(
                    QStringLiteral("INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, QUAN1, VAUN1, VATO1, "
                                   "SUBEM, FICHA) VALUES (?,?,?,?,?,?,?,?,?)"),
                    {pr.numlic, bid.codif, int(i) + 1, it.cadpro, Decimal(it.qtd, 0), money(unit),
                     money(it.qtd * unit), b == 0 ? 1 : 0, b == 0 ? db::Value(pr.p.ficha) : db::Value()});
            }
        }
        // The work is written before the contract that refers to it through NUMOBRA.
        if (pr.obra)
            tx_.execute(QStringLiteral("INSERT INTO CADOBRA (SEQUENCIAL, DESCRICAO, DATAINI, DATACON) "
                                       "VALUES (?,?,?,?)"),
                        {pr.obra, fit(pr.p.actionName, 255), pr.obraInicio, pr.dtassi});
        // The contract value is the winner's total, not the estimated value pr.valor.
        if (pr.contract) {
            qint64 total = 0;
            for (const Item& it : pr.items)
                total += it.qtd * it.unitCents;
            tx_.execute(
                QStringLiteral("INSERT INTO CONTRATOS (CODIGO, EMPRESA, CODIF, NUMLIC, DTASSI, DTPUBL, "
                               "TIPOCO, VIGENI, VIGENF, OBJETO, VALCON, NUMOBRA) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
                {pr.contrato, pr.p.empresa, pr.p.codif, pr.numlic, pr.dtassi, pr.dtpubl, pr.tipoco, pr.dtassi,
                 pr.vigenf, fit(pr.discr, 255), money(total), pr.obra ? db::Value(pr.obra) : db::Value()});
        }
        // Only commitments are linked back. Price registrations have no DESPES row, and a missing
        // contract number is stored as NULL.
        if (pr.p.pkemp)
            tx_.execute(QStringLiteral("UPDATE DESPES SET NUMLIC = ?, CONTRATO = ? WHERE PKEMP = ?"),
                        {pr.numlic, text(pr.contrato), pr.p.pkemp});
    }
}

// readHost must come first, because it fills the pools, allocations, taken CPFs and next codes.
// number needs every process's dates, and write needs the numbers. Keeping this order also keeps
// the random draws, and so the data, reproducible.
void ProcurementBuilder::run() {
    readHost();
    makeCommissions();
    makeOfficer();
    makeProcesses();
    number();
    write();
}

} // namespace

// Scale is clamped to at least 1 and only enters the random seed.
void writeDemoProcurement(db::Transaction& tx, int year, int scale) {
    ProcurementBuilder(tx, year, std::max(1, scale)).run();
}

} // namespace velm::hostdb::demo
