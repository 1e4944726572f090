// Court codes of the procurement records (.LCO): the host's free texts are
// matched exactly, except the member's role, looked for inside the text.
// The lines themselves are checked by the golden cases lco-*.
#include "records/lco.h"

#include <gtest/gtest.h>

using namespace velm;
using namespace velm::records;

// Each case maps a host text to a court code, and an expected empty string means no match.
// Matching is exact: "pe01", "PE01 ", the accented "Técnica e Preço" and the upper-case "MENOR
// PRECO GLOBAL" all give empty. tipoComissao gives "2" for anything but "P", and tipoContrato
// gives "O" for anything but "O1". funcaoMembro finds the role inside the text: "Vice-Presidente"
// gives 1 and "Membro Suplente" gives 2.
TEST(LcoCodes, HostTextsMatchExactly) {
    struct Case {
        QString (*map)(const QString&);
        const char* host;
        const char* court;
    };
    const Case cases[] = {
        {lco::modalidade, "CCO2", "1"},
        {lco::modalidade, "CCO5", "1"},
        {lco::modalidade, "TOM3", "2"},
        {lco::modalidade, "TOM6", "2"},
        {lco::modalidade, "CON4", "3"},
        {lco::modalidade, "CON7", "3"},
        {lco::modalidade, "PP01", "6"},
        {lco::modalidade, "PE01", "6"},
        {lco::modalidade, "pe01", ""},
        {lco::modalidade, "PE01 ", ""},
        {lco::modalidade, "", ""},
        {lco::criterioJulgamento, "Menor Preco Unitario", "1"},
        {lco::criterioJulgamento, "Menor Preco Global", "1"},
        {lco::criterioJulgamento, "Melhor Tecnica", "2"},
        {lco::criterioJulgamento, "Tecnica e Preco", "3"},
        {lco::criterioJulgamento, "Técnica e Preço", ""},
        {lco::criterioJulgamento, "MENOR PRECO GLOBAL", ""},
        {lco::veiculoPublicacao, "Diário Oficial da União", "1"},
        {lco::veiculoPublicacao, "Diário Oficial do Estado", "2"},
        {lco::veiculoPublicacao, "Diário Oficial do Município", "3"},
        {lco::veiculoPublicacao, "Jornal de Grande Circulação", "4"},
        {lco::veiculoPublicacao, "Jornal Regional", "3"},
        {lco::veiculoPublicacao, "Quadro de Aviso", "5"},
        {lco::veiculoPublicacao, "Outros", "9"},
        {lco::veiculoPublicacao, "Diario Oficial do Municipio", ""},
        {lco::veiculoPublicacao, "Quadro de Avisos", ""},
        {lco::tipoComissao, "P", "1"},
        {lco::tipoComissao, "E", "2"},
        {lco::tipoComissao, "p", "2"},
        {lco::tipoComissao, "", "2"},
        {lco::funcaoMembro, "Presidente", "1"},
        {lco::funcaoMembro, "Vice-Presidente", "1"},
        {lco::funcaoMembro, "membro", "2"},
        {lco::funcaoMembro, "Membro Suplente", "2"},
        {lco::funcaoMembro, "Suplente", "3"},
        {lco::funcaoMembro, "Pregoeiro", ""},
        {lco::tipoContrato, "O1", "E"},
        {lco::tipoContrato, "o1", "O"},
        {lco::tipoContrato, "S1", "O"},
        {lco::tipoContrato, "", "O"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.map(QString::fromUtf8(c.host)), QString::fromUtf8(c.court)) << c.host;
}

// horaAbertura accepts a time, a date-time or a text. It keeps zero-padded hours and minutes and
// drops the seconds. A null value gives an empty string.
TEST(LcoCodes, OpeningTimeInHoursAndMinutes) {
    EXPECT_EQ(lco::horaAbertura(QTime(14, 5, 30)), QStringLiteral("14:05"));
    EXPECT_EQ(lco::horaAbertura(QTime(0, 0)), QStringLiteral("00:00"));
    EXPECT_EQ(lco::horaAbertura(QDateTime(QDate(2015, 3, 2), QTime(9, 7))), QStringLiteral("09:07"));
    EXPECT_EQ(lco::horaAbertura(QStringLiteral("08:30:00")), QStringLiteral("08:30"));
    EXPECT_EQ(lco::horaAbertura(db::Value()), QString());
}
