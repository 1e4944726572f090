// Registers of daily allowances and of public works of the demo
// municipality. Every liquidation of an allowance commitment (element 14)
// gets its allowance: the ordinance that granted it a day or two before the
// commitment, the reason and destination of the travel, the servant who
// travelled (the commitment's creditor) and the days at the daily rate
// whose product is the amount liquidated. Every public work of a works
// contract enters the register under its number in the host's works table,
// and the building-maintenance services (element 3.3.90.39 contracts) are
// registered as engineering services, each under a new number of that
// table; the register names the court budget unit of the commitments, an
// engineer and the contracted firm, and the work enters the submission of
// the month it starts. The commitments of those contracts are linked to
// their work (DESPES.CODOBRA).
#include "demo_out.h"

#include "db/firebird.h"
#include "demo_support.h"

#include <cmath>
#include <map>

namespace velm::hostdb::demo {

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}
db::Value text(const QString& s) {
    return s.isEmpty() ? db::Value() : db::Value(s);
}
// Cents of a money column.
qint64 cents(const db::Value& v) {
    if (v.isNull()) return 0;
    return v.toDecimal().toString(2).remove(QLatin1Char('.')).toLongLong();
}
QDate businessBack(QDate d) {
    while (!businessDay(d))
        d = d.addDays(-1);
    return d;
}

struct Viagem {
    const char* motivo;
    const char* cidade;
    const char* uf;
};
const Viagem kViagens[] = {
    {"PARTICIPAÇÃO EM REUNIÃO TÉCNICA NA SECRETARIA DA SAÚDE DO ESTADO", "FORTALEZA", "CE"},
    {"ENTREGA DE DOCUMENTOS E ACOMPANHAMENTO DE PROCESSOS NO TRIBUNAL DE CONTAS DOS MUNICÍPIOS", "FORTALEZA",
     "CE"},
    {"PARTICIPAÇÃO EM CURSO DE CAPACITAÇÃO EM GESTÃO PÚBLICA MUNICIPAL", "SOBRAL", "CE"},
    {"ACOMPANHAMENTO DE CONVÊNIO JUNTO À SECRETARIA DAS CIDADES", "FORTALEZA", "CE"},
    {"PARTICIPAÇÃO NO ENCONTRO REGIONAL DE SECRETÁRIOS MUNICIPAIS DE EDUCAÇÃO", "JUAZEIRO DO NORTE", "CE"},
    {"TRATAR DE ASSUNTOS DE INTERESSE DO MUNICÍPIO JUNTO AOS MINISTÉRIOS", "BRASÍLIA", "DF"},
    {"PARTICIPAÇÃO EM SEMINÁRIO SOBRE O SISTEMA ÚNICO DE ASSISTÊNCIA SOCIAL", "RECIFE", "PE"},
};

// The daily rates the allowances are granted at, in cents, highest first.
const int kDiarias[] = {25000, 22000, 18000, 15000, 12000, 9000};

class Registers {
  public:
    Registers(db::Transaction& tx, int year, int scale)
        : tx_(tx), rng_(std::uint32_t(year) * 3266489917u ^ (std::uint32_t(scale) * 668265263u + 0x0B5Eu)),
          year_(year) {}

    void allowances();
    void works();

  private:
    struct Engenheiro {
        QString nome, cpf, registro;
        QDate inicio;
    };
    Engenheiro engenheiro();
    void obra(int codigo, const QString& tipo, const QString& descricao, QDate inicio,
              const db::Row& contrato, const db::Row& empenho);

    db::Transaction& tx_;
    Rng rng_;
    int year_;
};

void Registers::allowances() {
    const db::ResultSet rs = tx_.query(QStringLiteral(
        "SELECT L.PKEMP, L.NUMSUB, L.DATAE, L.VADEM, P.DATAE AS DTEMP, F.NOME, F.INSMF FROM DESLIQ L "
        "INNER JOIN DESPES P ON P.PKEMP = L.PKEMP INNER JOIN DESFOR F ON F.CODIF = P.CODIF "
        "WHERE P.ELEMENTO = '14' AND L.VADEM > 0 ORDER BY L.DATAE, L.PKEMP, L.NUMSUB"));
    int portaria = 0;
    for (const db::Row& r : rs) {
        // The days (half days count) and the daily rate of the amount.
        const qint64 valor = cents(r["VADEM"]);
        qint64 meiasDiarias = 0;
        int diaria = 0;
        for (int d : kDiarias) {
            if ((2 * valor) % d == 0 && 2 * valor / d >= 1 && 2 * valor / d <= 8) {
                meiasDiarias = 2 * valor / d;
                diaria = d;
                break;
            }
        }
        if (diaria == 0) { // one allowance of the whole amount
            meiasDiarias = 2;
            diaria = int(valor);
        }
        const double qtd = double(meiasDiarias) / 2.0;
        const QDate liquidacao = r["DATAE"].toDate();
        QDate dtPortaria = businessBack(r["DTEMP"].toDate().addDays(-rng_.between(0, 2)));
        if (dtPortaria.year() != year_) dtPortaria = r["DTEMP"].toDate();
        const QDate saida = workday(liquidacao.addDays(rng_.between(1, 3)));
        const QDate chegada = saida.addDays(qint64(std::floor(qtd)));
        const Viagem& v = kViagens[rng_.below(int(std::size(kViagens)))];
        tx_.execute(QStringLiteral(
                        "INSERT INTO TCMCE_DIARIA (PKEMP, NUMSUB, PORTARIA, DT_PORTARIA, MOTIVO, CIDADE, UF, "
                        "DT_SAIDA, DT_CHEGADA, MATRICULA, NOME, CPF, HORA_SAIDA, HORA_CHEGADA, QTD, VLR_UNI, "
                        "VLR_TOTAL, DT_EMISSAO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                    {r["PKEMP"], r["NUMSUB"],
                     QStringLiteral("%1/%2").arg(++portaria, 3, 10, QLatin1Char('0')).arg(year_), dtPortaria,
                     u(v.motivo), u(v.cidade), u(v.uf), saida, chegada,
                     QString::number(rng_.between(10000, 99999)), fit(r["NOME"].toString(), 80),
                     digitsOf(r["INSMF"].toString()).left(11),
                     QTime(rng_.chance(50) ? 6 : 7, rng_.chance(50) ? 0 : 30),
                     QTime(rng_.between(17, 21), rng_.chance(50) ? 0 : 30), qtd, double(diaria) / 100.0,
                     double(valor) / 100.0, liquidacao});
    }
}

Registers::Engenheiro Registers::engenheiro() {
    Engenheiro e;
    e.nome = personName(rng_, rng_.chance(30), 40).toUpper();
    e.cpf = digitsOf(cpfFromBase(rng_.between64(100000000, 999999999)));
    e.registro = QStringLiteral("CE-%1/D").arg(rng_.between(1000, 99999), 6, 10, QLatin1Char('0'));
    e.inicio = workday(QDate(year_ - rng_.between(1, 8), rng_.between(1, 12), rng_.between(1, 28)));
    return e;
}

// One work of the register: `contrato` the contract with its firm,
// `empenho` its first commitment with the court codes of its budget unit.
void Registers::obra(int codigo, const QString& tipo, const QString& descricao, QDate inicio,
                     const db::Row& contrato, const db::Row& empenho) {
    const Engenheiro e = engenheiro();
    tx_.execute(
        QStringLiteral(
            "INSERT INTO TCMCE_OBRA (CODIGO_OBR, TIPO_OBR, DATA_INI_OBR, ORGAO_OBR, DESCRICAO_OBR, "
            "TIPO_EXEC_OBR, "
            "DATA_TERMINO_OBR, VALOR_OBR, REGISTRO_OBR, DATA_PRESTACAO_OBR, REG_ENGENHEIRO_OBR, "
            "NOME_ENGENHEIRO_OBR, CPF_ENGENHEIRO_OBR, DATA_INI_ENGENHEIRO_OBR, CNPJ_EMP_ENGENHEIRO_OBR, "
            "NOME_EMP_ENGENHEIRO_OBR, REG_EMP_OBR, FONE_EMP_OBR, ENDERECO_EMP_OBR, CEP_EMP_OBR, "
            "CIDADE_EMP_OBR, "
            "UF_EMP_OBR, DATA_CAD_OBR) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {codigo,
         tipo,
         inicio,
         empenho["PODERTCE"].toString().trimmed() + empenho["ORGAOTCE"].toString().trimmed(),
         descricao,
         QStringLiteral("I"),
         contrato["VIGENF"],
         contrato["VALCON"].toDouble(),
         QStringLiteral("ART %1%2").arg(year_).arg(rng_.between(100000, 999999)),
         inicio,
         e.registro,
         e.nome,
         e.cpf,
         e.inicio,
         text(contrato["INSMF"].toString()),
         text(contrato["NOME"].toString()),
         QStringLiteral("CE-%1").arg(rng_.between(1000, 99999), 6, 10, QLatin1Char('0')),
         text(digitsOf(contrato["TELEF"].toString()).left(11)),
         text(fit(contrato["ENDER"].toString(), 225)),
         text(digitsOf(contrato["CEP"].toString()).left(8)),
         text(fit(contrato["CEPCI"].toString(), 30)),
         text(contrato["UF"].toString()),
         contrato["DTASSI"]});
}

void Registers::works() {
    // The commitments of the contracts, first of each contract first, with
    // the court codes of their budget unit and the unit's name.
    std::map<QString, db::Row> primeiro;
    std::map<QString, std::vector<int>> empenhos;
    for (const db::Row& r : tx_.query(QStringLiteral(
             "SELECT D.PKEMP, D.CONTRATO, D.CATEC, P.CODTCE AS PODERTCE, G.CODTCE AS ORGAOTCE, U.NOME AS "
             "UNIDADE "
             "FROM DESPES D INNER JOIN DESDIS X ON X.FICHA = D.FICHA "
             "LEFT JOIN TABPODER P ON P.PODER = X.PODER "
             "LEFT JOIN TABORGAO G ON G.PODER = X.PODER AND G.ORGAO = X.ORGAO "
             "LEFT JOIN TABUNIDADE U ON U.PODER = X.PODER AND U.ORGAO = X.ORGAO AND U.UNIDADE = X.UNIDADE "
             "WHERE D.CONTRATO IS NOT NULL AND D.VADEM > 0 ORDER BY D.PKEMP"))) {
        const QString contrato = r["CONTRATO"].toString();
        primeiro.emplace(contrato, r);
        empenhos[contrato].push_back(int(r["PKEMP"].toInt()));
    }
    const QString contratos =
        QStringLiteral("SELECT C.CODIGO, C.DTASSI, C.VIGENI, C.VIGENF, C.VALCON, C.NUMOBRA, F.NOME, F.INSMF, "
                       "F.ENDER, F.TELEF, "
                       "F.CEP, F.CEPCI, F.UF FROM CONTRATOS C INNER JOIN DESFOR F ON F.CODIF = C.CODIF ");
    auto liga = [&](int codigo, const QString& contrato) {
        for (int pkemp : empenhos[contrato])
            tx_.execute(QStringLiteral("UPDATE DESPES SET CODOBRA = ? WHERE PKEMP = ?"), {codigo, pkemp});
    };

    // The public works of the works contracts, under their number.
    for (const db::Row& c :
         tx_.query(contratos +
                   QStringLiteral("INNER JOIN CADOBRA O ON O.SEQUENCIAL = C.NUMOBRA ORDER BY C.NUMOBRA"))) {
        const QString codigo = c["CODIGO"].toString();
        const auto e = primeiro.find(codigo);
        if (e == primeiro.end()) continue;
        const db::Row o = tx_.first(
            QStringLiteral("SELECT DESCRICAO, DATAINI FROM CADOBRA WHERE SEQUENCIAL = ?"), {c["NUMOBRA"]});
        const int numero = int(c["NUMOBRA"].toInt());
        obra(numero, QStringLiteral("O"), o["DESCRICAO"].toString(), o["DATAINI"].toDate(), c, e->second);
        liga(numero, codigo);
    }

    // The building-maintenance services, as engineering services under new
    // numbers of the works table.
    int proximo =
        int(tx_.first(QStringLiteral("SELECT COALESCE(MAX(SEQUENCIAL), 0) FROM CADOBRA"))[0].toInt());
    for (const db::Row& c :
         tx_.query(contratos + QStringLiteral("WHERE C.TIPOCO = 'S1' ORDER BY C.DTASSI, C.CODIGO"))) {
        const QString codigo = c["CODIGO"].toString();
        const auto e = primeiro.find(codigo);
        if (e == primeiro.end() || e->second["CATEC"].toString() != QLatin1String("3.3.90.39.00")) continue;
        const int numero = ++proximo;
        const QString descricao = fit(u("MANUTENÇÃO PREDIAL E CONSERVAÇÃO DOS PRÓPRIOS MUNICIPAIS - ") +
                                          e->second["UNIDADE"].toString(),
                                      255);
        const QDate inicio = c["VIGENI"].toDate();
        tx_.execute(
            QStringLiteral("INSERT INTO CADOBRA (SEQUENCIAL, DESCRICAO, DATAINI, DATACON) VALUES (?,?,?,?)"),
            {numero, descricao, inicio, c["DTASSI"]});
        obra(numero, QStringLiteral("S"), descricao, inicio, c, e->second);
        liga(numero, codigo);
    }
}

} // namespace

void writeDemoWorksAndAllowances(db::Transaction& tx, int year, int scale) {
    Registers r(tx, year, std::max(1, scale));
    r.allowances();
    r.works();
}

} // namespace velm::hostdb::demo
