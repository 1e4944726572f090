/*
 * Compares the month's payroll liquidations in the database with an external payroll file. The
 * send scope (municipality, sending party, entity, consolidation) comes from the parameters INI
 * through escopoDosParametros and is checked by confereEscopo. The scope picks the entity filter
 * that liquidacoesFolhaSql splices into one statement, whose positional parameters it appends in
 * order. leComparacao parses the external file into lines and a total, rejecting the whole file at
 * its first bad item, and valoresConferem compares the two totals at four decimals. Table
 * definitions, row builders and a data-packet writer show or save the parsed lines, and
 * copiaArquivoFolha copies the file into the month's folder.
 */
#include "registers/comparafolha.h"

#include "core/datapacket.h"
#include "core/encoders.h"
#include "core/ini.h"
#include "registers/folha.h"
#include "registers/textoexterno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace velm::registers {

// For example, (2024, 1) gives 2 January 2024 through the last day that UltimoDiaMes reports for
// that month, while (2024, 3) starts on 1 March.
PeriodoFolha periodoComparacao(int ano, int mes) {
    // January starts on its second day (the first is the opening of the year).
    return {QDate(ano, mes, mes == 1 ? 2 : 1), QDate(ano, mes, sim::UltimoDiaMes(mes, ano))};
}

namespace {

// The payroll liquidations of the period, per category, body, entity,
// commitment, liquidation date and payroll kind. A commitment is payroll
// when the most specific pattern of TCMCE_FOLHA its category matches (the
// one with the fewest "_", as the commitment record decides) says payroll
// ('F') for the commitment's own payroll kind.
const QString kLiquidacoesFolha = QStringLiteral(R"(
SELECT
  D.CATEC,
  Z.CODIGO_ORG,
  Z.EMPRESA,
  D.DATAE,
  D.NEMPG,
  A.DATAE AS DTLIQ,
  EXTRACT(YEAR FROM A.DATAE) AS ANO,
  EXTRACT(MONTH FROM A.DATAE) AS MES,
  CAST('000' AS VARCHAR(3)) AS NUMSUB,
  CAST(COALESCE(NULLIF(TRIM(SUBSTRING(D.TCMCE_TIPOFOLHA FROM 1 FOR 2)), ''), '00') AS VARCHAR(2)) AS TIPO,
  SUM(A.VADEM) AS VADEM
FROM
  VIEWLIQ A
  INNER JOIN DESPES D          ON D.PKEMP      = A.PKEMP
  INNER JOIN DESDIS B          ON B.FICHA      = D.FICHA
  INNER JOIN TABEMPRESA Z      ON Z.EMPRESA    = B.EMPRESA
  INNER JOIN ORGAO_PRESTACAO O ON O.CODIGO_ORG = Z.CODIGO_ORG
  INNER JOIN DESFOR C          ON C.CODIF      = D.CODIF
WHERE
  (A.DATAE >= ? AND A.DATAE <= ?)
  AND (B.EXTRA = 'N')
  AND (A.VADEM > 0)
  AND (O.CODMUNTCE = CAST(? AS INTEGER))
  AND (Z.EMPRESA IN (SELECT E.EMPRESA FROM TABEMPRESA E WHERE %1))
  AND ((SELECT FIRST 1 F.TIPO || '|' || F.TIPO_FOLHA
        FROM TCMCE_FOLHA F
        WHERE D.CATEC LIKE F.CATEC
        ORDER BY CHAR_LENGTH(F.CATEC) - CHAR_LENGTH(REPLACE(F.CATEC, '_', '')), F.CATEC, F.TIPO)
       = 'F|' || TRIM(SUBSTRING(D.TCMCE_TIPOFOLHA FROM 1 FOR 2)))
GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10
ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)");

} // namespace

// These are display columns for the liquidation rows. Their order differs from the statement's
// SELECT order.
TableDefinition liquidacoesFolhaTable() {
    TableDefinition t;
    t.columns = {shownColumn("CATEC", ColumnType::Text, 12),
                 shownColumn("TIPO", ColumnType::Text, 2),
                 shownColumn("CODIGO_ORG", ColumnType::Text, 2, "ORGÃO"),
                 shownColumn("EMPRESA", ColumnType::Integer, 4, "ENT."),
                 shownColumn("DATAE", ColumnType::Date, 10, "DATA"),
                 shownColumn("NEMPG", ColumnType::Integer, 8, "EMPENHO"),
                 shownColumn("NUMSUB", ColumnType::Text, 3, "PARCELA"),
                 shownColumn("DTLIQ", ColumnType::Date, 10, "DT LIQ."),
                 shownColumn("ANO", ColumnType::Integer, 4),
                 shownColumn("MES", ColumnType::Integer, 2),
                 shownColumn("VADEM", ColumnType::Decimal, 14, "VALOR")};
    return t;
}

// The three parameters pushed first fill the statement's first three "?" marks: period start,
// period end and municipality, in that order. For UG the entity filter's own "?" comes after them
// in the text, so the entity is appended last. The caller's params must not already hold values
// for this statement.
QString liquidacoesFolhaSql(const PeriodoFolha& periodo, const EscopoFolha& escopo, db::Params* params) {
    params->emplace_back(periodo.inicio);
    params->emplace_back(periodo.fim);
    params->emplace_back(escopo.municipio);
    QString entidades;
    // CA keeps only entities of TIPO 2. UG keeps exactly one entity. Any other responsavel,
    // consolidated, keeps every entity except TIPO 2 and 99; not consolidated, it keeps only TIPO
    // 1.
    if (escopo.responsavel == QLatin1String("CA")) {
        entidades = QStringLiteral("E.TIPO = 2");
    } else if (escopo.responsavel == QLatin1String("UG")) {
        entidades = QStringLiteral("E.EMPRESA = CAST(? AS BIGINT)");
        params->emplace_back(escopo.empresa);
    } else {
        entidades =
            escopo.consolidar ? QStringLiteral("E.TIPO NOT IN (2, 99)") : QStringLiteral("E.TIPO = 1");
    }
    // %1 is the only placeholder in the statement, so arg() substitutes only the entity filter.
    return kLiquidacoesFolha.arg(entidades);
}

// If the INI has no TCMCE entries, municipio and empresa come back empty, responsavel is PR (the
// default 0 falls to the last branch) and consolidar is true.
EscopoFolha escopoDosParametros(const QString& arquivoParametros) {
    IniFile ini(arquivoParametros);
    ini.load();
    const QString secao = QStringLiteral("TCMCE");
    EscopoFolha e;
    e.municipio = ini.readString(secao, QStringLiteral("UNIDADE")).trimmed();
    e.empresa = ini.readString(secao, QStringLiteral("EMPRESA")).trimmed();
    // The party list of the generation screen: Prefeitura, Câmara, managing units.
    const int responsavel = ini.readInteger(secao, QStringLiteral("RESPONSAVELENVIO"), 0);
    // 1 maps to Câmara (CA), 2 to a managing unit (UG), and every other value, including 0 and
    // unknown codes, to Prefeitura (PR).
    e.responsavel = responsavel == 1   ? QStringLiteral("CA")
                    : responsavel == 2 ? QStringLiteral("UG")
                                       : QStringLiteral("PR");
    e.consolidar = ini.readBool(secao, QStringLiteral("CheckConsolidar"), true);
    return e;
}

// Returns an empty string when the scope is usable, otherwise a reason in Portuguese. The entity
// is checked only for UG, the only scope whose statement uses it. Its limit of 18 digits keeps it
// within what the statement's BIGINT cast takes.
QString confereEscopo(const EscopoFolha& escopo) {
    static const QRegularExpression tresDigitos(QStringLiteral("^[0-9]{3}$"));
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,18}$"));
    if (!tresDigitos.match(escopo.municipio).hasMatch())
        return QStringLiteral("o código do município (\"%1\") precisa ter 3 dígitos").arg(escopo.municipio);
    if (escopo.responsavel == QLatin1String("UG") && !numero.match(escopo.empresa).hasMatch())
        return QStringLiteral("o código da entidade (\"%1\") precisa ser um número").arg(escopo.empresa);
    return {};
}

// Municipality "123" with UG and entity "4" gives "Município 123 - Unidade Gestora (entidade 4)".
QString descricaoEscopo(const EscopoFolha& escopo) {
    QString quem;
    if (escopo.responsavel == QLatin1String("CA"))
        quem = QStringLiteral("Câmara Municipal");
    else if (escopo.responsavel == QLatin1String("UG"))
        quem = QStringLiteral("Unidade Gestora (entidade ") + escopo.empresa + QLatin1Char(')');
    else
        quem = escopo.consolidar ? QStringLiteral("Prefeitura (consolidado)") : QStringLiteral("Prefeitura");
    return QStringLiteral("Município ") + escopo.municipio + QStringLiteral(" - ") + quem;
}

// Sums the VADEM column over every row. An empty row set gives a default-constructed Decimal.
Decimal totalLiquidacoesFolha(const RowSet& liquidacoes) {
    Decimal total;
    const int c = liquidacoes.columnIndex(QStringLiteral("VADEM"));
    for (int i = 0; i < liquidacoes.rowCount(); ++i)
        total += liquidacoes.value(i, c).toDecimal();
    return total;
}

QString LeituraComparacao::mensagem() const {
    QString onde;
    if (linha > 0) {
        onde = QStringLiteral("Linha %1").arg(linha);
        if (item >= 0) onde += QStringLiteral(", item %1").arg(item);
        onde += QStringLiteral(": ");
    }
    return onde + motivo;
}

namespace {

// Checks the exact length and ASCII '0' to '9' only, so digits from other scripts, signs and
// spaces all fail.
bool soDigitos(const QString& s, int n) {
    if (s.size() != n) return false;
    for (QChar c : s)
        if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    return true;
}

} // namespace

LeituraComparacao leComparacao(const QByteArray& conteudo) {
    LeituraComparacao out;
    // Each rejection clears the lines and the total, so a refused reading carries no partial data.
    // The detected encoding is kept.
    auto recusa = [&](int linha, int item, const QString& motivo) {
        out.ok = false;
        out.linhas.clear();
        out.total = Decimal();
        out.linha = linha;
        out.item = item;
        out.motivo = motivo;
        return out;
    };
    const TextoExterno texto = leTextoExterno(conteudo);
    out.codificacao = texto.codificacao;
    // Drops the text before the first ": " of the reader's error, keeping only the reason, since
    // mensagem adds its own line prefix.
    if (!texto.ok) return recusa(texto.linhaErro, -1, texto.erro.section(QStringLiteral(": "), 1));
    // Blank lines are skipped but still counted, so reported line numbers match the file's
    // physical lines, starting at 1. Reported item numbers are the zero-based index into the
    // line's items.
    for (int l = 0; l < texto.linhas.size(); ++l) {
        const int numero = l + 1;
        if (texto.linhas[l].trimmed().isEmpty()) continue;
        const ItensFolha it = itensLinhaFolha(texto.linhas[l]);
        if (it.aspasAbertas >= 0)
            return recusa(numero, it.aspasAbertas, QStringLiteral("as aspas deste item não foram fechadas."));
        const QStringList& i = it.itens;
        // Items 2 and 8 are never read. Text items are cut to 10 characters, and the type to 2.
        if (i.size() < 10)
            return recusa(
                numero, -1,
                QStringLiteral("a linha tem %1 itens; a folha de pagamento tem ao menos 10.").arg(i.size()));
        LinhaComparacao c;
        c.arq = i[0].left(10);
        c.mun = i[1].left(10);
        c.orgao = i[3].left(10);
        c.unid = i[4].left(10);
        c.tipo = i[6].left(2);
        const QString ref = i[5];
        // The reference must be six ASCII digits with a month from 01 to 12. "202403" becomes
        // "03/2024", while "202413" and "2024-3" are rejected.
        if (!soDigitos(ref, 6) || ref.mid(4, 2).toInt() < 1 || ref.mid(4, 2).toInt() > 12)
            return recusa(numero, 5, QStringLiteral("\"%1\" não é um mês (AAAAMM).").arg(ref));
        c.ref = ref.mid(4, 2) + QLatin1Char('/') + ref.left(4);
        const QString data = i[7];
        // A date that is not eight digits leaves c.data invalid, and so does an impossible one
        // such as "20240230" through QDate. Both cases are rejected below.
        if (soDigitos(data, 8))
            c.data = QDate(data.left(4).toInt(), data.mid(4, 2).toInt(), data.right(2).toInt());
        if (!c.data.isValid())
            return recusa(numero, 7, QStringLiteral("\"%1\" não é uma data (AAAAMMDD).").arg(data));
        // An empty value item leaves c.valor at its default and still adds the line. Otherwise the
        // value must parse with a point as decimal separator and is rounded to four places before
        // it joins the total.
        if (!i[9].isEmpty()) {
            const std::optional<Decimal> v = Decimal::fromString(i[9]);
            if (!v)
                return recusa(
                    numero, 9,
                    QStringLiteral("\"%1\" não é um valor (ponto como separador decimal).").arg(i[9]));
            c.valor = v->rounded(4);
        }
        out.total += c.valor;
        out.linhas.push_back(std::move(c));
    }
    out.ok = true;
    return out;
}

LeituraComparacao leArquivoComparacao(const QString& caminho) {
    QFile f(caminho);
    // A missing path, a directory or a failed open returns a reading holding only the reason. It
    // never reaches leComparacao, so no encoding is set.
    if (!QFileInfo(caminho).isFile() || !f.open(QIODevice::ReadOnly)) {
        LeituraComparacao out;
        out.motivo = QStringLiteral("não foi possível ler o arquivo ") + caminho +
                     (f.errorString().isEmpty() ? QString() : QStringLiteral(" (") + f.errorString() + u')') +
                     QLatin1Char('.');
        return out;
    }
    return leComparacao(f.readAll());
}

// The column order matches the row order built by linhasComparacao.
TableDefinition arquivoComparacaoTable() {
    TableDefinition t;
    t.columns = {shownColumn("ARQ", ColumnType::Text, 10, "ARQUIVO"),
                 shownColumn("MUN", ColumnType::Text, 10, "MUNICIPIO"),
                 shownColumn("ORGAO", ColumnType::Text, 10, "ÓRGÃO"),
                 shownColumn("UNID", ColumnType::Text, 10, "UNIDADE"),
                 shownColumn("REF", ColumnType::Text, 10, "REFÊRENCIA"),
                 shownColumn("DATA", ColumnType::Date, 10),
                 shownColumn("TIPO", ColumnType::Text, 2),
                 shownColumn("VALOR", ColumnType::Decimal, 14)};
    return t;
}

std::vector<std::vector<db::Value>> linhasComparacao(const LeituraComparacao& leitura) {
    std::vector<std::vector<db::Value>> rows;
    rows.reserve(leitura.linhas.size());
    for (const LinhaComparacao& l : leitura.linhas)
        rows.push_back({l.arq, l.mun, l.orgao, l.unid, l.ref, l.data, l.tipo, l.valor});
    return rows;
}

// In the packet TIPO comes before DATA, unlike in the display table. Each row follows the packet's
// own field order, with the date as yyyyMMdd text and the value with four decimals.
bool gravaTabelaComparacao(const QString& caminho, const LeituraComparacao& leitura, QString* erro) {
    DataPacket p;
    p.fields = {{QStringLiteral("ARQ"), QStringLiteral("string"), 10},
                {QStringLiteral("MUN"), QStringLiteral("string"), 10},
                {QStringLiteral("ORGAO"), QStringLiteral("string"), 10},
                {QStringLiteral("UNID"), QStringLiteral("string"), 10},
                {QStringLiteral("REF"), QStringLiteral("string"), 10},
                {QStringLiteral("TIPO"), QStringLiteral("string"), 2},
                {QStringLiteral("DATA"), QStringLiteral("date"), 0},
                {QStringLiteral("VALOR"), QStringLiteral("money"), 0}};
    for (const LinhaComparacao& l : leitura.linhas)
        p.rows.push_back({l.arq, l.mun, l.orgao, l.unid, l.ref, l.tipo,
                          l.data.toString(QStringLiteral("yyyyMMdd")), l.valor.toString(4)});
    return p.save(caminho, erro);
}

// Both sides are rounded to four places first, so 10.00004 and 10.0000 count as equal.
bool valoresConferem(const Decimal& liquidacoes, const Decimal& arquivo) {
    return liquidacoes.rounded(4) == arquivo.rounded(4);
}

// An empty or blank folder gives an empty destination, which copiaArquivoFolha rejects. Month 3
// with source ".../folha.txt" gives "<pasta>/03/folha.txt".
QString destinoCopiaFolha(const QString& pastaGeracao, int mes, const QString& origem) {
    if (pastaGeracao.trimmed().isEmpty()) return {};
    return QDir(pastaGeracao)
        .filePath(QStringLiteral("%1/").arg(mes, 2, 10, QLatin1Char('0')) + QFileInfo(origem).fileName());
}

ResultadoCopia copiaArquivoFolha(const QString& origem, const QString& destino, QString* erro) {
    QFile entrada(origem);
    // A missing source is reported apart from other failures and leaves *erro untouched.
    if (!QFileInfo(origem).isFile()) return ResultadoCopia::OrigemNaoEncontrada;
    auto falha = [erro](const QString& motivo) {
        if (erro) *erro = motivo;
        return ResultadoCopia::Falhou;
    };
    if (destino.trimmed().isEmpty()) return falha(QStringLiteral("Informe o destino do arquivo."));
    const QString pasta = QFileInfo(destino).absolutePath();
    // QDir::mkdir creates only the last folder level, so the generation folder itself must already
    // exist.
    if (!QFileInfo(pasta).isDir() && !QDir().mkdir(pasta))
        return falha(QStringLiteral("Não foi possível criar a pasta ") + QDir::toNativeSeparators(pasta) +
                     QLatin1Char('.'));
    if (!entrada.open(QIODevice::ReadOnly))
        return falha(QStringLiteral("Não foi possível ler o arquivo ") + QDir::toNativeSeparators(origem) +
                     QStringLiteral(": ") + entrada.errorString());
    const QByteArray bytes = entrada.readAll();
    // readAll gives no failure signal of its own, so the device error is checked after reading.
    if (entrada.error() != QFileDevice::NoError)
        return falha(QStringLiteral("Não foi possível ler o arquivo ") + QDir::toNativeSeparators(origem) +
                     QStringLiteral(": ") + entrada.errorString());
    // QSaveFile writes to a temporary file and replaces the destination only on commit, so a
    // failed copy leaves any earlier destination file as it was.
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(bytes) != bytes.size() || !saida.commit())
        return falha(QStringLiteral("Não foi possível copiar o arquivo para ") +
                     QDir::toNativeSeparators(destino) + QStringLiteral(": ") + saida.errorString());
    return ResultadoCopia::Copiado;
}

} // namespace velm::registers
