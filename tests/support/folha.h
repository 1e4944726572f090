#pragma once
// Payroll rows the payroll tests share: a good month of payroll files (one
// line of each record type, every item quoted) and host liquidations for
// the comparison.
#include "core/cp1252.h"
#include "support/fixture.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <map>

namespace velm::test {

// A SIM line of the given items, each in double quotes.
inline QString linhaFolha(const QStringList& itens) {
    QStringList q;
    for (const QString& i : itens)
        q << QLatin1Char('"') + i + QLatin1Char('"');
    return q.join(QLatin1Char(','));
}

// The items of a good line of each record type for municipality 057 and the
// month `anoMes` (yyyymm); 958's total is `total`.
inline std::map<QString, QStringList> itensFolhaBons(const QString& anoMes = QStringLiteral("201503"),
                                                     const QString& total = QStringLiteral("1000.00")) {
    const QStringList agente = {"057", "201500", "02", "01", "12345678909", "C", "J", "PORT 12/2010"};
    std::map<QString, QStringList> m;
    m["AP"] = QStringList{"951"} + agente +
              QStringList{"1",
                          "20100301",
                          "1",
                          "123",
                          "20030315",
                          "20030316",
                          "20100315",
                          "000123",
                          "1",
                          "1",
                          "2",
                          "411005",
                          "56",
                          "40",
                          "2",
                          "12345678901",
                          "2001009012345",
                          "SSP/CE",
                          "012345678901",
                          "1",
                          "7",
                          "M",
                          "JOÃO DA SILVA, O SAURO",
                          "MARIA DA SILVA",
                          "JOSÉ SAURO",
                          "RUA DAS FLORES, 123, CENTRO",
                          "88999990000",
                          "19800512",
                          "2",
                          anoMes};
    m["DS"] = QStringList{"952"} + agente +
              QStringList{"2015000031", "E", "1", "20150310", "20150311", "", "", "", "", anoMes};
    m["RA"] = QStringList{"953"} + agente + QStringList{"2014000077", "2015000032", "2",   "1",
                                                        "20150310",   "20150311",   "3",   "123",
                                                        "20030315",   "20030316",   anoMes};
    const QStringList item = {"057",      "1",  "VENCIMENTO BASE", "1",        "45", "20120210",
                              "20120211", "45", "20120220",        "20120221", "1"};
    m["IR"] = QStringList{"954", "057", "1001"} + item.mid(1) + QStringList{anoMes};
    m["ER"] = QStringList{"955", "057", "1099"} + item.mid(1) + QStringList{anoMes};
    m["CR"] =
        QStringList{"956"} + agente + QStringList{"1001", "2010000123", "1", "20100315", "20100316", anoMes};
    m["SR"] =
        QStringList{"957"} + agente + QStringList{"1002", "2015000033", "1", "20150310", "20150311", anoMes};
    const QStringList folha = {"057", "201500", "02", "01", anoMes, "AN", "20150331"};
    m["FP"] = QStringList{"958"} + folha +
              QStringList{anoMes, total, "110.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"};
    m["AF"] = QStringList{"959"} + folha +
              QStringList{"12345678909", "C", "J", "PORT 12/2010", "1001", total, "1", anoMes, "40"};
    return m;
}

// The files of a month: prefix + yyyymm + ".CPF" -> Windows-1252 bytes, CR LF.
inline std::map<QString, QByteArray> arquivosFolhaBons(const QString& anoMes = QStringLiteral("201503"),
                                                       const QString& total = QStringLiteral("1000.00")) {
    std::map<QString, QByteArray> out;
    for (const auto& [prefixo, itens] : itensFolhaBons(anoMes, total))
        out[prefixo + anoMes + QStringLiteral(".CPF")] = cp1252::encode(linhaFolha(itens)) + "\r\n";
    return out;
}

inline void gravaArquivosFolha(const QString& pasta, const std::map<QString, QByteArray>& arquivos) {
    QDir().mkpath(pasta);
    for (const auto& [nome, bytes] : arquivos) {
        QFile f(QDir(pasta).filePath(nome));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    }
}

// Payroll liquidations for the comparison (municipality 057):
//   entities 1 Prefeitura, 2 Câmara, 3 a fund (body 01, municipality 57),
//   4 an entity of municipality 058;
//   payroll types: 3.1.90.11.__ payroll AN, 3.1.90.04.01 payroll AC,
//   3.1.90.16.__ payroll AN but 3.1.90.16.01 allowances;
//   March liquidations: 1000.00 (entity 1, AN), 200.00 (entity 1,
//   3.1.90.04.01, AC), 400.00 (entity 3, AN) payroll of the consolidated
//   Prefeitura (1600.00); 300.00 of the Câmara; left out: 50.00 (kind AC in
//   a category that is AN), 70.00 (a category that is allowances), 500.00
//   (municipality 058), 60.00 (no kind), 80.00 (extra-budget);
//   January: 11.00 on the 1st and 22.00 on the 2nd (entity 1, AN).
inline void semeiaLiquidacoesFolha(Fixture& fx) {
    fx.exec("INSERT INTO ORGAO_PRESTACAO (CODIGO_ORG, NOME, CODMUNTCE) VALUES ('01', 'EXECUTIVO', 57)");
    fx.exec("INSERT INTO ORGAO_PRESTACAO (CODIGO_ORG, NOME, CODMUNTCE) VALUES ('02', 'CÂMARA', 57)");
    fx.exec("INSERT INTO ORGAO_PRESTACAO (CODIGO_ORG, NOME, CODMUNTCE) VALUES ('03', 'OUTRO', 58)");
    const char* empresas[] = {"(1, 'PREFEITURA', 1, '01', '01')", "(2, 'CÂMARA', 2, '02', '02')",
                              "(3, 'FUNDO', 3, '01', '01')", "(4, 'OUTRO MUNICÍPIO', 3, '01', '03')"};
    for (const char* e : empresas)
        fx.exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, PODER, CODIGO_ORG) VALUES ") +
                QLatin1String(e));
    fx.exec("INSERT INTO DESFOR (CODIF, NOME) VALUES (1, 'SERVIDORES')");
    const char* fichas[] = {"(11, 1, 'N')", "(12, 2, 'N')", "(13, 3, 'N')", "(14, 4, 'N')", "(15, 1, 'S')"};
    for (const char* f : fichas)
        fx.exec(QStringLiteral("INSERT INTO DESDIS (FICHA, EMPRESA, EXTRA) VALUES ") + QLatin1String(f));
    fx.exec("INSERT INTO TCMCE_FOLHA (CATEC, TIPO, TIPO_FOLHA) VALUES ('3.1.90.11.__', 'F', 'AN')");
    fx.exec("INSERT INTO TCMCE_FOLHA (CATEC, TIPO, TIPO_FOLHA) VALUES ('3.1.90.04.01', 'F', 'AC')");
    fx.exec("INSERT INTO TCMCE_FOLHA (CATEC, TIPO, TIPO_FOLHA) VALUES ('3.1.90.16.__', 'F', 'AN')");
    fx.exec("INSERT INTO TCMCE_FOLHA (CATEC, TIPO, TIPO_FOLHA) VALUES ('3.1.90.16.01', 'D', 'AN')");
    struct Emp {
        int pkemp, ficha;
        const char *catec, *tipo, *data, *valor;
    };
    const Emp emps[] = {{101, 11, "3.1.90.11.01", "AN", "2015-03-31", "1000.00"},
                        {102, 11, "3.1.90.11.02", "AC", "2015-03-31", "50.00"},
                        {103, 11, "3.1.90.04.01", "AC", "2015-03-31", "200.00"},
                        {104, 11, "3.1.90.16.01", "AN", "2015-03-31", "70.00"},
                        {105, 12, "3.1.90.11.01", "AN", "2015-03-31", "300.00"},
                        {106, 13, "3.1.90.11.01", "AN", "2015-03-31", "400.00"},
                        {107, 14, "3.1.90.11.01", "AN", "2015-03-31", "500.00"},
                        {108, 11, "3.3.90.30.01", nullptr, "2015-03-31", "60.00"},
                        {109, 15, "3.1.90.11.01", "AN", "2015-03-31", "80.00"},
                        {110, 11, "3.1.90.11.01", "AN", "2015-01-01", "11.00"},
                        {111, 11, "3.1.90.11.01", "AN", "2015-01-02", "22.00"}};
    for (const Emp& e : emps) {
        fx.exec("INSERT INTO DESPES (PKEMP, NEMPG, FICHA, CODIF, CATEC, DATAE, VADEM, TCMCE_TIPOFOLHA) "
                "VALUES (?, ?, ?, 1, ?, '2015-01-02', ?, ?)",
                {e.pkemp, e.pkemp, e.ficha, e.catec, e.valor, e.tipo ? db::Value(e.tipo) : db::Value()});
        fx.exec("INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM, TCMCE_TIPOFOLHA) VALUES (?, 1, ?, "
                "?, ?, ?)",
                {e.pkemp, e.pkemp, e.data, e.valor, e.tipo ? db::Value(e.tipo) : db::Value()});
    }
}

} // namespace velm::test
