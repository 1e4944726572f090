// Basic-information records (.BAS): organs, budget units, managers, bank
// accounts, extra-budget accounts, managing units, authorising officers.
#include "records/records.h"

#include "engine/recordspec.h"

namespace velm::records {

using namespace velm::engine;
using namespace velm::sim;

namespace {

const QString kMenuOrgaos = QStringLiteral("INFORME NO MENU CADASTROS > DADOS DOS ORGÃOS (OR.BAS - 103)");

// "<what> \"<organ>-<name>\" PRECISA SER INFORMADO", with the raw column values.
chk::Text orgaoMessage(const QString& what) {
    return [what](const Row& r, const RunContext&) {
        return what + QStringLiteral(" \"") + str(r, QStringLiteral("ORGAO")) + QLatin1Char('-') +
               str(r, QStringLiteral("NOME")) + QStringLiteral("\" PRECISA SER INFORMADO");
    };
}

RecordSpec record103() {
    RecordSpec s;
    s.code = QStringLiteral("103");
    s.query = [](SimRun& run) {
        return Query{
            QStringLiteral(
                "SELECT DISTINCT   D.ORGAO,   E.TIPO_TCE,   E.CODMUNTCE,   E.CGC,   E.NOME,   "
                "CAST(E.ENDERECO||COALESCE((', '||E.BAIRRO),E.BAIRRO) AS VARCHAR(255)) AS \"ENDERECO\",   "
                "E.CEP,   E.FONE,   E.FAX,   E.EMAIL_EMPRESA FROM   TABEMPRESA E   INNER JOIN DESDIS D ON "
                "D.EMPRESA = E.EMPRESA WHERE   (D.EXTRA = 'N')   AND (E.EMPRESA IN (") +
                run.ctx().ListaEntidades + QStringLiteral(")) ORDER BY 1"),
            {}};
    };
    s.fields = {fld::record(s.code),
                fld::municipio(),
                fld::exercicio00(),
                fld::code(QStringLiteral("ORGAO"), 2),
                fld::code(QStringLiteral("TIPO_TCE"), 2),
                fld::text(QStringLiteral("NOME"), 80),
                fld::digits(QStringLiteral("CGC"), 14),
                fld::text(QStringLiteral("ENDERECO"), 255),
                fld::text(QStringLiteral("CEP"), 8),
                fld::digitsCode(QStringLiteral("FONE"), 11),
                fld::digitsCode(QStringLiteral("FAX"), 11),
                fld::text(QStringLiteral("EMAIL_EMPRESA"), 50)};
    s.after = {
        chk::error(7, chk::noDigits(QStringLiteral("CGC")), QStringLiteral("NUMERO CNPJ DO ORGÃO"),
                   orgaoMessage(QStringLiteral("O CNPJ DO ORGÃO")), chk::lit(QStringLiteral("CAMPO VAZIO")),
                   kMenuOrgaos),
        chk::error(8, chk::empty(QStringLiteral("ENDERECO")), QStringLiteral("ENDEREÇO DO ORGÃO"),
                   orgaoMessage(QStringLiteral("O ENDEREÇO DO ORGÃO")),
                   chk::lit(QStringLiteral("CAMPO VAZIO")), kMenuOrgaos),
        chk::error(9, chk::noDigits(QStringLiteral("CEP")), QStringLiteral("CEP DO ORGÃO"),
                   orgaoMessage(QStringLiteral("O CEP DO ORGÃO")), chk::lit(QStringLiteral("CAMPO VAZIO")),
                   kMenuOrgaos),
        chk::minLength(6, QStringLiteral("NOME DO ORGÃO"), chk::col(QStringLiteral("NOME"))),
        chk::minLength(8, QStringLiteral("ENDERECO DO ORGÃO"), chk::col(QStringLiteral("ENDERECO"))),
    };
    return s;
}

} // namespace

void addBas(WriterSet& set) {
    static const RecordSpec r103 = record103();
    set[r103.code] = [](SimRun& run) { runRecord(run, r103); };
}

} // namespace velm::records
