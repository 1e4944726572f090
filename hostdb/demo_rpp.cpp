// The demo municipality's pension regime. São Tomé do Sertão has kept its
// own regime since 2005 (law 456), run by a pension fund that is a managing
// unit of the Prefeitura. In March of the demo year a decree restructures
// the investment committee (revoking the decree of 2013 that created it),
// two ordinances appoint the committee's and the councils' members, the
// allocation policy approved in December is registered, and the first
// instalment agreement authorised by a law of February is signed; a second
// agreement follows in August and a law on contributions in June. The
// fund's investments are registered every month, one row per investment
// fund, their balances moving with applications, redemptions and income.
#include "demo_rpp.h"

#include "db/firebird.h"
#include "demo_catalog.h"
#include "demo_support.h"

#include <QDateTime>
#include <algorithm>
#include <string_view>
#include <vector>

namespace velm::hostdb::demo {

namespace {

// Converts a UTF-8 literal, so the accented Portuguese text of the registers keeps its letters.
QString u(const char* s) {
    return QString::fromUtf8(s);
}
// Converts whole cents to reais for the money columns, e.g. 1234567 cents become 12345.67. The
// amounts are computed in integer cents, so carried balances stay exact until this last step.
double reais(qint64 cents) {
    return double(cents) / 100.0;
}
// A demo-calendar date moved onto a business day by workday, within its year. Legal instruments
// and terms therefore never fall on a weekend or a fixed national holiday.
QDate dia(int year, int month, int day) {
    return workday(QDate(year, month, day));
}

// One investment fund: its name, the allocation code written to ALOCACAO, and its account. The
// account is always one of the two accounts writeUnit creates, 1201 or 1202.
struct Fundo {
    const char* nome;
    const char* alocacao;
    const char* conta; // the fund's bank account of the regime
};

// Investment funds the regime applies in; the scale adds series of them.
const std::vector<Fundo>& fundos() {
    // Built once on first call. writeCreditors and writeInvestments both index it by position
    // modulo its size, so the order of the entries ties each monthly row to its fund's CNPJ and
    // name.
    static const std::vector<Fundo> v = {
        {"BB PREVIDENCIÁRIO RENDA FIXA IMA-B TÍTULOS PÚBLICOS FI", "102", "1201"},
        {"CAIXA BRASIL IRF-M 1 TÍTULOS PÚBLICOS FI RENDA FIXA", "102", "1202"},
        {"BB PREVIDENCIÁRIO RENDA FIXA IDKA 2 FI", "104", "1201"},
        {"CAIXA BRASIL REFERENCIADO DI LONGO PRAZO FI", "104", "1202"},
        {"BB PREVIDENCIÁRIO RENDA FIXA FLUXO FIC", "105", "1201"},
        {"CAIXA FI AÇÕES BRASIL IBX-50", "203", "1202"},
        {"BB MULTIMERCADO PREVIDENCIÁRIO LP FI", "204", "1201"},
    };
    return v;
}

// A generated person, filled by pessoa() for the manager and for every committee and council
// member.
struct Pessoa {
    QString nome, cpf, endereco, email, telefone;
};

// Writes the whole regime through one transaction and one random stream. The methods share the
// manager, the funds' CNPJs and names, and the legal dates through fields, so they rely on the
// order write() calls them in.
class Regime {
  public:
    Regime(db::Transaction& tx, int year, int scale)
        : tx_(tx), year_(year), scale_(scale),
          rng_(std::uint32_t(year) * 7919u + std::uint32_t(scale) * 104729u + 965u) {}

    // writeCreditors fills gestor_, cnpjs_ and nomes_, which the committee, councils and
    // investments read. writeLegislation sets the dates the later registers cite. Every step draws
    // from rng_, so moving one step changes every value drawn after it.
    void write() {
        writeUnit();
        writeCreditors();
        writeLegislation();
        writeCommittee();
        writeCouncils();
        writeInvestments();
        writeAllocation();
        writeInstalments();
    }

  private:
    Pessoa pessoa() {
        Pessoa p;
        // Half the people are women; the flag only chooses the first-name list.
        const bool mulher = rng_.chance(50);
        p.nome = personName(rng_, mulher, 60);
        p.cpf = cpfFromBase(rng_.between64(100000000, 999999999));
        // The address reads "street, number - district", with the number drawn from 10 to 1500.
        p.endereco = rng_.pick(streets()) + u(", ") + QString::number(rng_.between(10, 1500)) + u(" - ") +
                     rng_.pick(districts());
        // The mailbox joins the first and last word of the name, lowercased and stripped of
        // accents, e.g. "Maria ... Lima" gives "maria.lima" before the municipality's domain.
        const QString primeiro = p.nome.section(QLatin1Char(' '), 0, 0).toLower();
        const QString ultimo = p.nome.section(QLatin1Char(' '), -1).toLower();
        p.email = TiraAcentoSimples(primeiro) + QLatin1Char('.') + TiraAcentoSimples(ultimo) +
                  u("@saotome.ce.gov.br");
        // The phone is the prefix 88 followed by nine digits drawn from 991000000 to 999999999,
        // eleven digits in all.
        p.telefone = QStringLiteral("88%1").arg(rng_.between(991000000, 999999999));
        return p;
    }
    // Mailbox names in plain letters.
    static QString TiraAcentoSimples(const QString& s) {
        QString out;
        // Decomposition splits a letter such as "ã" into "a" plus a combining mark. The mark is
        // outside ASCII and is dropped, as are spaces, digits and apostrophes, so "joão" becomes
        // "joao".
        for (QChar c : s.normalized(QString::NormalizationForm_D))
            if (c.unicode() < 128 && c.isLetter()) out += c;
        return out;
    }

    // The fund, a managing unit of the Prefeitura without budget of its own
    // in the demo, and its bank accounts, whose balances the fund reports
    // through the investments register (no opening balance in the host).
    void writeUnit() {
        // The fund enters as unit 08 of organ 02 under power 02, with court code 10 and law 456 of
        // date kLeiRpps.
        tx_.execute(
            QStringLiteral("INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, NOME, CODLO, CODTCE, LEI_NUMERO, "
                           "DT_LEI) VALUES (?,?,?,?,?,?,?,?)"),
            {QStringLiteral("02"), QStringLiteral("02"), QStringLiteral("08"),
             u("FUNDO MUNICIPAL DE PREVIDÊNCIA SOCIAL DOS SERVIDORES"), QStringLiteral("0208"),
             QStringLiteral("10"), 456, kLeiRpps});
        const QString sql = QStringLiteral(
            "INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, DTLAN, SALDOINICIAL, TIPO, BALCO, "
            "RECUR, "
            "VINGRUPO, VINCODIGO, ORGAO_TCE, UNIDADE_TCE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        // One account per bank. Their numbers match the funds' conta values, so every monthly
        // investment row points at an account that exists.
        const struct {
            const char *conta, *banco, *recur;
        } contas[] = {{"1201", "001", "RPPS - BB"}, {"1202", "104", "RPPS - CAIXA"}};
        // The agency and account numbers are random with a one-digit suffix, e.g. "0357-4". The
        // opening balance is zero and the entry date fixed, so these accounts carry money only
        // through the investments register.
        for (const auto& c : contas)
            tx_.execute(sql, {u(c.conta), kPrefeitura, u(c.banco),
                              QStringLiteral("%1-%2")
                                  .arg(rng_.between(100, 4999), 4, 10, QLatin1Char('0'))
                                  .arg(rng_.below(10)),
                              QStringLiteral("%1-%2").arg(rng_.between(10000, 99999)).arg(rng_.below(10)),
                              QDateTime(QDate(2006, 1, 2), QTime(0, 0)), 0.0, QStringLiteral("PR"),
                              QStringLiteral("311200"), u(c.recur), QStringLiteral("01"),
                              QStringLiteral("0001"), QStringLiteral("02"), QStringLiteral("08")});
    }

    // The regime's manager (an individual) and the investment funds
    // (companies) in the host's creditor register.
    void writeCreditors() {
        // New creditor codes continue from the highest code already in DESFOR, so the regime's
        // creditors follow the other demo creditors without clashing.
        int codif = int(tx_.first(QStringLiteral("SELECT MAX(CODIF) FROM DESFOR"))[0].toInt());
        const QString sql =
            QStringLiteral("INSERT INTO DESFOR (CODIF, NOME, CODTIP, TIPO_EMPRESA, INSMF, ENDER, "
                           "TELEF, CEP, CEPCI, UF) VALUES (?,?,?,?,?,?,?,?,?,?)");
        // Kept in gestor_ because the committee and both councils cite the manager's CPF, and the
        // committee lists the manager as its first member.
        gestor_ = pessoa();
        tx_.execute(sql, {++codif, gestor_.nome.left(50), QStringLiteral("02"), db::Value(), gestor_.cpf,
                          gestor_.endereco, gestor_.telefone, QStringLiteral("62960-000"),
                          u("SÃO TOMÉ DO SERTÃO"), QStringLiteral("CE")});
        // The seven base funds plus two per scale step above 1. Example: scale 3 gives 11, and
        // indices 7 to 10 reuse the first four funds with " - SÉRIE 2" added to the name.
        const int n = int(fundos().size()) + 2 * (scale_ - 1);
        for (int i = 0; i < n; ++i) {
            const Fundo& f = fundos()[size_t(i) % fundos().size()];
            const int serie = i / int(fundos().size());
            QString nome = u(f.nome);
            if (serie > 0) nome += u(" - SÉRIE ") + QString::number(serie + 1);
            // Each fund gets its own CNPJ root, 1013 apart by index, with the check digits from
            // cnpjFromBase. cnpjs_ and nomes_ grow together, so index i of both describes fund i.
            const QString cnpj = cnpjFromBase(13077415 + i * 1013);
            cnpjs_.push_back(cnpj);
            nomes_.push_back(nome);
            tx_.execute(sql, {++codif, nome.left(50), QStringLiteral("01"), QStringLiteral("05"), cnpj,
                              u("SBS QUADRA 1, BLOCO A"), QStringLiteral("(61) 3493-9000"),
                              QStringLiteral("70073-900"), u("BRASÍLIA"), QStringLiteral("DF")});
        }
    }

    // Records one legal instrument. An empty revoking number and an invalid revocation date are
    // stored as NULL, so only revoked instruments carry those columns.
    void lei(int numero, const char* funcao, const char* tipo, const char* ementa, QDate publicacao,
             const QString& revogadaPor = {}, QDate revogacao = {}) {
        tx_.execute(
            QStringLiteral("INSERT INTO RPPS_LEGISLACAO (NUM_INSTR_LEGAL, FUNCAO, TIPO, EMENTA, DATA_PUBL, "
                           "NUM_LEGIS_REVOG, DATA_LEGIS_REVOG) VALUES (?,?,?,?,?,?,?)"),
            {numero, u(funcao), u(tipo), u(ementa), publicacao,
             revogadaPor.isEmpty() ? db::Value() : db::Value(revogadaPor),
             revogacao.isValid() ? db::Value(revogacao) : db::Value()});
    }

    void writeLegislation() {
        // These dates are read later by the committee, councils, allocation and instalments, so
        // this step must run before them.
        decretoComite_ = dia(year_, 3, 9);
        portariaComite_ = dia(year_, 3, 16);
        portariaConselhos_ = dia(year_, 3, 18);
        leiParcelamento_ = dia(year_, 2, 23);
        politica_ = dia(year_ - 1, 12, 15);
        lei(456, "1", "L",
            "DISPÕE SOBRE O REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL DOS SERVIDORES PÚBLICOS DO MUNICÍPIO E CRIA "
            "O "
            "FUNDO MUNICIPAL DE PREVIDÊNCIA SOCIAL",
            kLeiRpps);
        // The 2013 decree that created the committee is written as revoked by kDecretoComite on
        // the date of the restructuring.
        lei(1301, "2", "D", "INSTITUI O COMITÊ DE INVESTIMENTOS DO FUNDO MUNICIPAL DE PREVIDÊNCIA SOCIAL",
            dia(2013, 4, 8), QString::number(kDecretoComite), decretoComite_);
        lei(kDecretoComite, "2", "D",
            "REESTRUTURA O COMITÊ DE INVESTIMENTOS DO FUNDO MUNICIPAL DE PREVIDÊNCIA SOCIAL E REVOGA O "
            "DECRETO "
            "Nº 1.301/2013",
            decretoComite_);
        lei(kPortariaComite, "2", "P",
            "NOMEIA OS MEMBROS DO COMITÊ DE INVESTIMENTOS DO FUNDO MUNICIPAL DE "
            "PREVIDÊNCIA SOCIAL",
            portariaComite_);
        lei(kPortariaConselhos, "2", "P",
            "NOMEIA OS MEMBROS DOS CONSELHOS FISCAL E DE ADMINISTRAÇÃO DO FUNDO MUNICIPAL DE PREVIDÊNCIA "
            "SOCIAL",
            portariaConselhos_);
        // The allocation policy is a resolution of the previous December; writeAllocation uses the
        // same date as its approval.
        lei(3, "2", "R",
            "APROVA A POLÍTICA ANUAL DE INVESTIMENTOS DOS RECURSOS DO REGIME PRÓPRIO DE PREVIDÊNCIA",
            politica_);
        lei(kLeiParcelamento, "2", "L",
            "AUTORIZA O PARCELAMENTO DE DÉBITOS DO MUNICÍPIO COM O REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL",
            leiParcelamento_);
        lei(715, "2", "L", "ALTERA AS ALÍQUOTAS DE CONTRIBUIÇÃO AO REGIME PRÓPRIO DE PREVIDÊNCIA SOCIAL",
            dia(year_, 6, 12));
    }

    void writeCommittee() {
        // A single committee, code 1, created by decree 1301 in April 2013. It has no extinction
        // and refers to the restructuring date.
        tx_.execute(
            QStringLiteral("INSERT INTO RPPS_COMITE (COD_COMITE, ENTIDADE, DATA_CRIACAO, CPF_GESTOR, "
                           "NUM_INSTR_LEGAL, NUM_INSTR_LEGAL_EXTINCAO, DATA_EXTINCAO, DATA_REF) "
                           "VALUES (?,?,?,?,?,?,?,?)"),
            {1, kPrefeitura, dia(2013, 4, 8), gestor_.cpf, 1301, db::Value(), db::Value(), decretoComite_});
        const QString sql = QStringLiteral(
            "INSERT INTO RPPS_COMITE_MEMBROS (COD_MEMBRO, COD_COMITE, CPF, NOME, ENDERECO, EMAIL, TELEFONE, "
            "DATA_ADMISSAO, DATA_DEMISSAO, NUM_INSTR_LEGAL, DATA_PUBL_EXTINCAO, DATA_REF) "
            "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
        // Four members: the manager first, then three new people drawn in turn.
        for (int m = 1; m <= 4; ++m) {
            const Pessoa p = m == 1 ? gestor_ : pessoa();
            // The fourth member leaves the committee with the restructuring.
            const bool sai = m == 4;
            // The leaving member keeps a 2013 admission date, and is dismissed with the extinction
            // published on the ordinance's date. The other members are admitted on that date and
            // have no dismissal.
            tx_.execute(sql, {m, 1, p.cpf, p.nome, p.endereco, p.email, p.telefone,
                              sai ? dia(2013, 4, 15) : portariaComite_,
                              sai ? db::Value(portariaComite_) : db::Value(), kPortariaComite,
                              sai ? db::Value(portariaComite_) : db::Value(), portariaComite_});
        }
    }

    void writeCouncils() {
        const QString sql = QStringLiteral(
            "INSERT INTO RPPS_CONSELHO (COD_CONSELHO, ENTIDADE, DATA_CRIACAO, CPF_GESTOR, NUM_INSTR_LEGAL, "
            "NUM_INSTR_LEGAL_EXTINCAO, DATA_EXTINCAO, DATA_REF, TIPO_CONSELHO) VALUES (?,?,?,?,?,?,?,?,?)");
        const QString membro = QStringLiteral(
            "INSERT INTO RPPS_CONSELHO_MEMBROS (COD_MEMBROS, COD_CONSELHO, CPF, NOME, ENDERECO, EMAIL, "
            "TELEFONE, "
            "DATA_ADMISSAO, DATA_DEMISSAO, DATA_REF, TIPO_REPRES) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        // The fiscal council (F) and the administration council (A), with the representation code
        // of each member: three members in council 1 and five in council 2.
        const struct {
            int codigo;
            const char* tipo;
            std::vector<const char*> representados;
        } conselhos[] = {{1, "F", {"1", "3", "4"}}, {2, "A", {"1", "2", "3", "4", "9"}}};
        for (const auto& c : conselhos) {
            // Both councils date from July 2005 under law 456 and refer to the councils'
            // ordinance. Member codes restart at 1 in each council.
            tx_.execute(sql, {c.codigo, kPrefeitura, dia(2005, 7, 1), gestor_.cpf, 456, db::Value(),
                              db::Value(), portariaConselhos_, u(c.tipo)});
            int m = 0;
            for (const char* r : c.representados) {
                const Pessoa p = pessoa();
                tx_.execute(membro, {++m, c.codigo, p.cpf, p.nome, p.endereco, p.email, p.telefone,
                                     portariaConselhos_, db::Value(), portariaConselhos_, u(r)});
            }
        }
    }

    // One row a month for every investment fund, with the balance carried.
    void writeInvestments() {
        const QString sql = QStringLiteral("INSERT INTO RPPS_INVESTIMENTO (COD_INVEST, ENTIDADE, COD_CONTA, "
                                           "CNPJ_FUNDO, DATA_REF, DESCR_INVEST, "
                                           "ALOCACAO, VALOR_APLIC, VALOR_RESGATE, VALOR_RENDIMENTO, "
                                           "SALDO_ATUAL) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
        std::vector<qint64> saldo;
        for (size_t i = 0; i < cnpjs_.size(); ++i)
            saldo.push_back(qint64(rng_.between(80, 300)) * 1000000 + rng_.between(0, 99999));
        for (int mes = 1; mes <= 12; ++mes) {
            // Each row refers to the last calendar day of its month, which may be a weekend.
            const QDate ref(year_, mes, QDate(year_, mes, 1).daysInMonth());
            for (size_t i = 0; i < cnpjs_.size(); ++i) {
                const Fundo& f = fundos()[i % fundos().size()];
                // Applications in 40 % of the months, from 10,000.00 to 200,000.00 reais.
                // Redemptions in 20 %, capped at a tenth of the balance, so a redemption alone
                // never empties a fund.
                const qint64 aplicacao = rng_.chance(40) ? qint64(rng_.between(10, 200)) * 100000 : 0;
                const qint64 resgate =
                    rng_.chance(20) ? std::min<qint64>(saldo[i] / 10, qint64(rng_.between(5, 80)) * 100000)
                                    : 0;
                // Income of -0.3 % to 1.2 % of the balance (shares can lose).
                const int porDezMil =
                    std::string_view(f.alocacao) >= "200" ? rng_.between(-150, 180) : rng_.between(-30, 120);
                // Income is counted in hundredths of a percent of the month's opening balance.
                // Funds whose allocation code compares as a string at or above "200" (here 203 and
                // 204) range from -1.5 % to 1.8 %. Example: 100,000,000 cents at 50 gives 500,000
                // cents, i.e. 5,000.00 reais; the division truncates toward zero.
                const qint64 rendimento = saldo[i] * porDezMil / 10000;
                saldo[i] += aplicacao - resgate + rendimento;
                // COD_INVEST encodes the month and the fund position, e.g. March and index 2 give
                // 3003. The codes stay distinct while there are fewer than 1000 funds.
                tx_.execute(sql, {mes * 1000 + int(i) + 1, kPrefeitura, u(f.conta), cnpjs_[i], ref,
                                  nomes_[i].left(50), u(f.alocacao), reais(aplicacao), reais(resgate),
                                  reais(rendimento), reais(saldo[i])});
            }
        }
    }

    // The investment policy of the year, approved in December.
    void writeAllocation() {
        // Approved on the December policy date, with reference date in March. CODIGO is the
        // literal 0, and the sixteen percentages sum to 100: 50 + 17.5 + 15 + 2.5 + 5 + 3 + 5 + 2.
        tx_.execute(
            QStringLiteral(
                "INSERT INTO RPPS_ALOCACAO_RECURSOS (CODIGO, ENTIDADE, DATA_APROV, DATA_REF, PERC_TES_NAC, "
                "PERC_TIT_TN, PERC_OPER_COMPROM, PERC_RENDAFIXA_REF, PERC_RENDA_FIXA, PERC_POUPANCA, "
                "PERC_DIREITOS_CRED_ABERTO, PERC_DIREITOS_CRED_FECHADO, PERC_RENDA_FIXA_PRIVADO, "
                "PERC_ACOES_REFER, "
                "PERC_IND_REFER_ACOES, PERC_ACOES, PERC_MULTIMERCADO, PERC_PARTICIPACOES, PERC_IMOBILIARIO, "
                "PERC_OUTROS_INVESTIMENTOS) VALUES (0,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {kPrefeitura, politica_, dia(year_, 3, 20), 0.0, 50.0, 0.0, 17.5, 15.0, 0.0, 0.0, 0.0, 2.5, 5.0,
             0.0, 3.0, 5.0, 0.0, 2.0, 0.0});
    }

    void writeInstalments() {
        const QString sql =
            QStringLiteral("INSERT INTO RPPS_PARCELAMENTO (CODIGO, NUMERO_LEI, ENTIDADE, DATA_PUBL, "
                           "NUMERO_TERMO, DATA_TERMO, "
                           "COMPET_PARC, VALOR_PARCELA, NUMERO_TERMO_REVOG, DATA_REVOG_PARC, DATA_REF) "
                           "VALUES (0,?,?,?,?,?,?,?,?,?,?)");
        // Both agreements cite the February law as "702/<year>".
        const QString numeroLei = QStringLiteral("%1/%2").arg(kLeiParcelamento).arg(year_);
        const QDate primeiro = dia(year_, 3, 25), segundo = dia(year_, 8, 14);
        // The first agreement, signed in March, covers the employer contributions of the two
        // previous years, with an instalment from 8,000.00 to 15,000.99 reais. Neither agreement
        // is revoked.
        tx_.execute(sql,
                    {numeroLei, kPrefeitura, leiParcelamento_, QStringLiteral("001/%1").arg(year_), primeiro,
                     u("CONTRIBUIÇÕES PATRONAIS DE 01/%1 A 12/%2, EM 60 PARCELAS MENSAIS")
                         .arg(year_ - 2)
                         .arg(year_ - 1),
                     reais(qint64(rng_.between(8000, 15000)) * 100 + rng_.below(100)), db::Value(),
                     db::Value(), primeiro});
        // The second agreement, signed in August, covers employee contributions withheld and not
        // passed on from March to June of the previous year, with instalments from 2,000.00 to
        // 6,000.99 reais.
        tx_.execute(sql,
                    {numeroLei, kPrefeitura, leiParcelamento_, QStringLiteral("002/%1").arg(year_), segundo,
                     u("CONTRIBUIÇÕES DOS SEGURADOS DESCONTADAS E NÃO REPASSADAS DE 03/%1 A 06/%1, EM 24 "
                       "PARCELAS")
                         .arg(year_ - 1),
                     reais(qint64(rng_.between(2000, 6000)) * 100 + rng_.below(100)), db::Value(),
                     db::Value(), segundo});
    }

    // Numbers of instruments that several registers cite, kept as constants so the legislation,
    // committee, councils and instalments agree.
    static constexpr int kDecretoComite = 1512;
    static constexpr int kPortariaComite = 87;
    static constexpr int kPortariaConselhos = 88;
    static constexpr int kLeiParcelamento = 702;
    // Date of law 456, shared by the unit row, the legislation register and the councils' legal
    // basis.
    inline static const QDate kLeiRpps{2005, 6, 15};

    db::Transaction& tx_;
    int year_;
    int scale_;
    Rng rng_;
    // Set by writeCreditors and read by the committee and councils.
    Pessoa gestor_;
    // Parallel lists indexed by fund position, filled by writeCreditors and read by
    // writeInvestments.
    std::vector<QString> cnpjs_, nomes_;
    // Set by writeLegislation; the dates stay invalid until it runs.
    QDate decretoComite_, portariaComite_, portariaConselhos_, leiParcelamento_, politica_;
};

} // namespace

void writeDemoRpp(db::Transaction& tx, int year, int scale) {
    // A scale below 1 is raised to 1, so the regime always has at least the seven base funds.
    Regime(tx, year, std::max(1, scale)).write();
}

} // namespace velm::hostdb::demo
