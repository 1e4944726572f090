/*
 * Holds the code lists, table and list definitions for the managers register (TCMCE_GEST) and the
 * single-row responsible-persons record (TCMCE_RESP), the lookup of host units, and the import of
 * a managers file. The import runs in stages. leArquivoGestores or leGestores decodes the bytes,
 * splits each line with itensLinhaBas and checks it into a GestorLido, refusing the whole file at
 * the first bad line. importaGestores then calls preparaImportacao, which maps each line's three
 * court codes to a CODLO through UnidadesPorCodigoTce, reserves a block of keys and fills the
 * RowSet, and then applies it. mensagemImportacaoRecusada turns a refusal into the user's message.
 */
#include "registers/gestores.h"

#include "core/cp1252.h"
#include "registers/textoexterno.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace velm::registers {

namespace {

// The shown text is built from a UTF-16 literal so that accented letters survive, while the stored
// code is plain ASCII read as Latin-1.
QPair<QString, QString> par(const char16_t* shown, const char* code) {
    return {QString::fromUtf16(shown), QString::fromLatin1(code)};
}

// A unit qualifies only through a DESDIS row with EXTRA = 'N'. DISTINCT keeps a unit with several
// such rows from appearing once per row. The ORDER BY is kept apart so that unidadePorCodloSql can
// add its condition before it.
const QString kUnidadesSelect = QStringLiteral(
    "SELECT DISTINCT U.PODER, U.ORGAO, U.UNIDADE, U.NOME, U.CODLO FROM TABUNIDADE U INNER JOIN DESDIS D ON "
    "D.PODER = U.PODER AND D.ORGAO = U.ORGAO AND D.UNIDADE = U.UNIDADE WHERE D.EXTRA = 'N'");
const QString kUnidadesOrdem = QStringLiteral(" ORDER BY U.PODER, U.ORGAO, U.UNIDADE, U.NOME");

// Reads the columns by name, so the row must come from a select that yields the five columns of
// kUnidadesSelect.
Unidade unidadeDe(const db::Row& r) {
    return {r["PODER"].toString(), r["ORGAO"].toString(), r["UNIDADE"].toString(), r["NOME"].toString(),
            r["CODLO"].toString()};
}

// Accepts only 1 to 18 ASCII digits, with no sign and no blanks, so " 12" and "-3" are rejected
// and *out is left untouched. Eighteen nines is below the qint64 maximum, which has 19 digits, so
// toLongLong cannot overflow. Leading zeros are allowed: "007" gives 7.
bool wholeNumber(const QString& s, qint64* out) {
    if (s.isEmpty() || s.size() > 18) return false;
    for (QChar c : s)
        if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    *out = s.toLongLong();
    return true;
}

} // namespace

// Each code list is a function-local static built on the first call and returned by reference. Its
// order is the order the combo box shows.
const CodeList& ingressoCodes() {
    static const CodeList l = {
        par(u"Nomeação de Cargo Efetivo", "C"),
        par(u"Admissão em Emprego Público", "M"),
        par(u"Nomeação de Cargo Comissionado", "N"),
        par(u"Contratação por Tempo Determinado", "T"),
        par(u"Regime Especial", "R"),
        par(u"Contratação por Temporária (autônomos)", "D"),
        par(u"Estágio ou Bolsa", "G"),
        par(u"Eleição", "E"),
        par(u"Beneficiário de pensão", "P"),
        par(u"Convênio", "V"),
        par(u"Cargo Político Administrativo", "S"),
    };
    return l;
}

// The final pair, with both texts empty, gives the combo an entry whose stored code is empty.
const CodeList& vinculoCodes() {
    static const CodeList l = {
        par(u"Cargo Efetivo", "J"),
        par(u"Emprego Público", "M"),
        par(u"Cargo Comissionado", "E"),
        par(u"Cargo Eletivo", "L"),
        par(u"Estagiário ou Bolsista", "F"),
        par(u"Prestador de Serviço (contratos)", "H"),
        par(u"Regime Especial", "I"),
        par(u"Pensionista", "P"),
        par(u"Conveniado", "V"),
        par(u"Político Administrativo", "S"),
        par(u"Cargo Efetivo – Ativ. Adicional", "A"),
        par(u"Emprego Público – Ativ. Adicional", "B"),
        par(u"Prestação de Serviço (contratos) – Ativ. Adicional", "C"),
        par(u"Regime Especial – Ativ. Adicional", "D"),
        {QString(), QString()},
    };
    return l;
}

const CodeList& cargoCodes() {
    // Built once by a lambda that prefixes each title with its code: {"03", "Secretário"} becomes
    // ("03 - Secretário", "03"). The codes are not contiguous, so an entry's index is not its
    // code.
    static const CodeList l = [] {
        const std::pair<const char*, const char16_t*> cargos[] = {
            {"00", u"Prefeito"},
            {"01", u"Vice-Prefeito"},
            {"02", u"Presidente da Câmara"},
            {"03", u"Secretário"},
            {"04", u"Coordenador ou Gerente de Fundo"},
            {"05", u"Superintendente de Órgão"},
            {"06", u"Presidente de Órgão"},
            {"10", u"Procurador Municipal"},
            {"11", u"Diretor Geral de Órgão"},
            {"20", u"Subsecretário"},
            {"30", u"Coordenador"},
            {"31", u"Diretor"},
            {"32", u"Diretor de Departamento"},
            {"33", u"Diretor de Divisão"},
            {"40", u"Gerente de Célula"},
            {"41", u"Diretor de Núcleo"},
            {"42", u"Diretor de Centro"},
            {"50", u"Diretor de Função"},
            {"51", u"Diretor de Programa"},
            {"52", u"Diretor de Sub-programa"},
            {"53", u"Gerente de Projeto"},
            {"54", u"Coordenador de Atividade"},
            {"55", u"Diretor de Subfunção"},
            {"56", u"Agente Público"},
            {"57", u"Pensionista"},
            {"58", u"Vereador"},
            {"90", u"Outros Cargos"},
        };
        CodeList out;
        for (const auto& [code, title] : cargos)
            out.push_back({QString::fromLatin1(code) + QStringLiteral(" - ") + QString::fromUtf16(title),
                           QString::fromLatin1(code)});
        return out;
    }();
    return l;
}

const CodeList& tipoCodes() {
    static const CodeList l = {
        par(u"ORDENADOR DE DESPESA", "1"),
        par(u"RESPONSÁVEL PATRIMONIO", "2"),
        par(u"RESPONSÁVEL LICITAÇÃO", "3"),
    };
    return l;
}

// These column widths are also the limits leGestores enforces on an imported line's texts. UNIDADE
// is not a stored column of TCMCE_GEST; the sub-select below supplies it. The select binds one
// parameter, the CODIGO.
TableDefinition gestorTable() {
    TableDefinition t;
    t.table = QStringLiteral("TCMCE_GEST");
    t.columns = {keyColumn("CODIGO", ColumnType::Integer, 10), column("CODLO", ColumnType::Text, 8),
                 shownColumn("UNIDADE", ColumnType::Text, 60), column("CPF", ColumnType::Text, 18),
                 column("NOME", ColumnType::Text, 40),         column("INGRESSO", ColumnType::Text, 1),
                 column("VINCULO", ColumnType::Text, 1),       column("NOMEACAO", ColumnType::Text, 10),
                 column("NUMEXP", ColumnType::Text, 10),       column("DT_INICIO", ColumnType::Date, 10),
                 column("DT_FIM", ColumnType::Date, 10),       column("CARGO", ColumnType::Text, 2),
                 column("TIPO", ColumnType::Text, 1)};
    // The unit's name comes from a sub-select, so that two host units with
    // the same CODLO cannot show one manager twice.
    t.selectSql =
        QStringLiteral("SELECT G.*, (SELECT FIRST 1 T.NOME FROM TABUNIDADE T WHERE T.CODLO = G.CODLO "
                       "ORDER BY T.PODER, T.ORGAO, T.UNIDADE) AS UNIDADE FROM TCMCE_GEST G "
                       "WHERE G.CODIGO = ?");
    return t;
}

// Columns take their type and width from gestorTable through columnOf. CODLO is listed without a
// header text of its own.
ListDefinition gestorList() {
    const TableDefinition t = gestorTable();
    ListDefinition l;
    l.select = QStringLiteral("SELECT CODIGO, NOME, DT_INICIO, DT_FIM, TIPO, CODLO FROM TCMCE_GEST");
    l.orderBy = QStringLiteral("ORDER BY NOME");
    l.order = QStringLiteral("NOME");
    l.codeColumn = QStringLiteral("CODIGO");
    l.nameColumn = QStringLiteral("NOME");
    l.columns = {columnOf(t, "CODIGO", " CÓDIGO"),
                 columnOf(t, "NOME", " NOME"),
                 columnOf(t, "DT_INICIO", " DT INÍCIO"),
                 columnOf(t, "DT_FIM", " DT FIM"),
                 columnOf(t, "TIPO", " TP"),
                 columnOf(t, "CODLO")};
    return l;
}

// The record select is fixed on CODIGO=1, so this record screen only ever reaches that one row,
// which openResponsavel creates when needed.
TableDefinition responsavelTable() {
    TableDefinition t;
    t.table = QStringLiteral("TCMCE_RESP");
    t.columns = {keyColumn("CODIGO", ColumnType::Integer, 10), column("GESTOR_CPF", ColumnType::Text, 18),
                 column("GESTOR_NOME", ColumnType::Text, 40),  column("GESTOR_CARGO", ColumnType::Text, 2),
                 column("CONT_CPF", ColumnType::Text, 18),     column("CONT_NOME", ColumnType::Text, 40),
                 column("CONT_CRC", ColumnType::Text, 18),     column("EMP_CNPJ", ColumnType::Text, 18),
                 column("EMP_NOME", ColumnType::Text, 60),     column("INF_CPF", ColumnType::Text, 18),
                 column("INF_NOME", ColumnType::Text, 40),     column("INF_CNPJ", ColumnType::Text, 18),
                 column("INF_EMPRESA", ColumnType::Text, 60)};
    t.selectSql = QStringLiteral("SELECT * FROM TCMCE_RESP WHERE CODIGO=1");
    return t;
}

ListDefinition responsavelList() {
    const TableDefinition t = responsavelTable();
    ListDefinition l;
    l.select = QStringLiteral("SELECT CODIGO, GESTOR_NOME, GESTOR_CARGO FROM TCMCE_RESP");
    l.orderBy = QStringLiteral("ORDER BY GESTOR_NOME");
    l.order = QStringLiteral("GESTOR_NOME");
    l.codeColumn = QStringLiteral("CODIGO");
    l.nameColumn = QStringLiteral("GESTOR_NOME");
    l.columns = {columnOf(t, "CODIGO", " CÓDIGO"), columnOf(t, "GESTOR_NOME", " NOME GESTOR"),
                 columnOf(t, "GESTOR_CARGO", " CARGO GESTOR")};
    return l;
}

// The list is opened only to learn whether TCMCE_RESP has any row at all. If it has, a default
// ApplyResult is returned and nothing is written. Otherwise the row with CODIGO 1 is appended to
// the already opened `table` and applied at once, so that later reads with the fixed select find
// it.
ApplyResult openResponsavel(db::Connection& conn, RowSet& table) {
    RowSet list(listTable(responsavelList()));
    list.open(conn);
    table.open(conn);
    if (list.rowCount() > 0) return {};
    const int row = table.appendRow();
    table.setValue(row, QStringLiteral("CODIGO"), db::Value(1));
    return table.apply(conn);
}

QString unidadesSql() {
    return kUnidadesSelect + kUnidadesOrdem;
}

QString unidadePorCodloSql() {
    return kUnidadesSelect + QStringLiteral(" AND U.CODLO = ?") + kUnidadesOrdem;
}

// Reads every unit in a read-committed transaction that is committed once the rows are copied out.
std::vector<Unidade> unidades(db::Connection& conn) {
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    std::vector<Unidade> out;
    for (const db::Row& r : tx.query(unidadesSql()))
        out.push_back(unidadeDe(r));
    tx.commit();
    return out;
}

// tx.first yields a row with no columns when nothing matches, which becomes nullopt. When several
// units share a CODLO, the first in the lookup's order is taken.
std::optional<Unidade> unidadePorCodlo(db::Connection& conn, const QString& codlo) {
    db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
    const db::Row r = tx.first(unidadePorCodloSql(), {codlo});
    tx.commit();
    if (r.size() == 0) return std::nullopt;
    return unidadeDe(r);
}

// ---- managers file ----------------------------------------------------------

QStringList itensLinhaBas(const QString& line) {
    QStringList items;
    const qsizetype n = line.size();
    // The i < n test lets the skipping loops below stop at the end of the line. Every character up
    // to ' ' counts as blank.
    auto blank = [&](qsizetype i) { return i < n && line[i].unicode() <= u' '; };
    qsizetype i = 0;
    while (blank(i))
        ++i;
    // Worked trace of `  12, "a ""b"", c" ,x,`. The leading blanks are skipped and "12" ends at
    // the comma. The quoted item gives `a "b", c`. The blank after the closing quote is skipped
    // before the comma. "x" follows, and the final comma adds an empty fourth item.
    while (i < n) {
        QString item;
        if (line[i] == QLatin1Char('"')) {
            // Quoted: up to the closing quote; "" inside stands for one quote.
            ++i;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += line[i++];
            }
        } else {
            // An unquoted item stops at a blank or a comma, so blanks outside quotes separate
            // items: "a b" gives "a" and "b". Text right after a closing quote with no separator
            // starts a new item.
            const qsizetype from = i;
            while (i < n && line[i].unicode() > u' ' && line[i] != QLatin1Char(','))
                ++i;
            item = line.mid(from, i - from);
        }
        // Trimming also removes blanks just inside quotes: `" a "` gives "a".
        items << item.trimmed();
        while (blank(i))
            ++i;
        // A comma directly followed by another comma leaves i on that comma, so the next pass
        // reads an empty unquoted item. A comma at the very end would end the loop, so the empty
        // last item is added here instead.
        if (i < n && line[i] == QLatin1Char(',')) {
            if (i + 1 == n) items << QString(); // a final comma: one more, empty item
            do {
                ++i;
            } while (blank(i));
        }
    }
    return items;
}

QString ErroArquivoGestores::mensagem() const {
    QString where;
    if (linha > 0) {
        where = QStringLiteral("Linha %1").arg(linha);
        if (item >= 0) where += QStringLiteral(", item %1").arg(item);
        where += QStringLiteral(": ");
    }
    return QStringLiteral("Erro ao importar arquivo.\n") + where + motivo;
}

// Reads every line before returning, so the caller gets either all managers or none. codificacao
// is set before any refusal, so it is available even when the file is refused.
LeituraGestores leGestores(const QByteArray& content) {
    LeituraGestores out;
    // Clearing gestores before recording the error means a refused read never carries managers
    // from the earlier lines. The lambda returns a copy of `out`.
    auto refuse = [&](int linha, int item, const QString& motivo) {
        out.gestores.clear();
        out.erro = ErroArquivoGestores{linha, item, motivo};
        return out;
    };
    const TextoExterno texto = leTextoExterno(content);
    out.codificacao = texto.codificacao;
    // Only the part of leTextoExterno's message after its first ": " is kept. The line travels
    // separately in linhaErro, and the item is -1 because the fault is not tied to an item.
    if (!texto.ok) return refuse(texto.linhaErro, -1, texto.erro.section(QStringLiteral(": "), 1));

    // The texts an item must fit: the widths of their columns in TCMCE_GEST.
    const TableDefinition tabela = gestorTable();
    // Pairs an item index with the width of its TCMCE_GEST column, so the limits follow the table
    // definition. For example, item 12 is checked against NOME's width of 40.
    struct Largura {
        int item;
        int max;
    };
    std::vector<Largura> larguras;
    for (const auto& [item, coluna] : {std::pair{6, "CPF"},
                                       {7, "INGRESSO"},
                                       {8, "VINCULO"},
                                       {9, "NOMEACAO"},
                                       {12, "NOME"},
                                       {14, "CARGO"},
                                       {15, "TIPO"}})
        larguras.push_back({item, columnOf(tabela, QString::fromLatin1(coluna)).width});

    const QStringList& lines = texto.linhas;
    for (int l = 0; l < lines.size(); ++l) {
        // Lines are numbered from 1 and blank lines keep their number. This matters because the
        // number becomes part of the posted CODIGO.
        const int linha = l + 1;
        if (lines[l].trimmed().isEmpty()) continue;
        // The database keeps its texts in Windows-1252: a character it cannot
        // hold would be stored as something else.
        for (QChar c : lines[l])
            if (!cp1252::representable(QString(c)))
                return refuse(
                    linha, -1,
                    QStringLiteral("o caractere \"%1\" (U+%2) não pode ser gravado no banco (Windows-1252).")
                        .arg(c)
                        .arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
        const QStringList it = itensLinhaBas(lines[l]);
        // Fewer than 16 items is refused. Extra items are accepted and ignored, and items 0, 1, 2,
        // 11 and 13 are checked only for being present.
        if (it.size() < kItensLinhaGestor)
            return refuse(linha, -1,
                          QStringLiteral("a linha tem %1 itens; são necessários %2.")
                              .arg(it.size())
                              .arg(kItensLinhaGestor));
        GestorLido g;
        g.linha = linha;
        // Pointers into g let one loop fill ug, poder and orgao from items 3, 4 and 5, in that
        // order. The refused item index is the failing one.
        qint64* codes[] = {&g.ug, &g.poder, &g.orgao};
        for (int k = 0; k < 3; ++k)
            if (!wholeNumber(it[3 + k], codes[k]))
                return refuse(linha, 3 + k,
                              QStringLiteral("o código \"%1\" não é um número.").arg(it[3 + k]));
        // Lengths are counted in UTF-16 units after itensLinhaBas has trimmed the item.
        for (const Largura& w : larguras)
            if (it[w.item].size() > w.max)
                return refuse(linha, w.item,
                              QStringLiteral("\"%1\" tem mais de %2 caracteres.").arg(it[w.item]).arg(w.max));
        const QString data = it[10];
        // Only an item of exactly 8 characters is parsed. Any other length, empty included, leaves
        // dtInicio null without an error. Eight characters with a non-digit produce a null QDate,
        // and a month of 13 produces an invalid one; both are refused.
        if (data.size() == 8) {
            bool digits = true;
            for (QChar c : data)
                digits = digits && c.unicode() >= u'0' && c.unicode() <= u'9';
            const QDate d =
                digits ? QDate(data.left(4).toInt(), data.mid(4, 2).toInt(), data.right(2).toInt()) : QDate();
            if (!d.isValid())
                return refuse(linha, 10, QStringLiteral("a data \"%1\" não é válida (AAAAMMDD).").arg(data));
            g.dtInicio = d;
        }
        g.cpf = it[6];
        g.ingresso = it[7];
        g.vinculo = it[8];
        g.nomeacao = it[9];
        g.nome = it[12];
        g.cargo = it[14];
        g.tipo = it[15];
        out.gestores.push_back(std::move(g));
    }
    return out;
}

LeituraGestores leArquivoGestores(const QString& path) {
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        LeituraGestores out;
        out.erro = ErroArquivoGestores{
            0, -1, QStringLiteral("não foi possível ler o arquivo ") + path + QLatin1Char('.')};
        return out;
    }
    return leGestores(f.readAll());
}

QString textoCodificacao(const LeituraGestores& l) {
    return QStringLiteral("Codificação do arquivo: ") + l.codificacao;
}

// Joins each unit to its body and power to get all three court codes. Rows come in host order and
// emplace never replaces an existing key, so when units share a triple, the first one's CODLO is
// kept. Because codes are compared as numbers, "007" and "7" give the same key.
UnidadesPorCodigoTce::UnidadesPorCodigoTce(db::Transaction& tx) {
    const db::ResultSet rs = tx.query(QStringLiteral(
        "SELECT U.CODLO, U.CODTCE AS UG, P.CODTCE AS PODER, O.CODTCE AS ORGAO FROM TABUNIDADE U INNER JOIN "
        "TABORGAO O "
        "ON O.PODER = U.PODER AND O.ORGAO = U.ORGAO INNER JOIN TABPODER P ON P.PODER = U.PODER "
        "ORDER BY U.PODER, U.ORGAO, U.UNIDADE"));
    for (const db::Row& r : rs) {
        // The court codes of a host row are free text; only whole numbers
        // take part in a comparison with a number.
        qint64 ug = 0, poder = 0, orgao = 0;
        if (!wholeNumber(r["UG"].toString().trimmed(), &ug) ||
            !wholeNumber(r["PODER"].toString().trimmed(), &poder) ||
            !wholeNumber(r["ORGAO"].toString().trimmed(), &orgao))
            continue;
        codlos_.emplace(std::tuple{ug, poder, orgao}, r["CODLO"].toString()); // the first one stays
    }
}

QString UnidadesPorCodigoTce::codlo(qint64 ug, qint64 poder, qint64 orgao) const {
    const auto it = codlos_.find({ug, poder, orgao});
    // Returns an empty string both when the triple is unknown and when the unit's CODLO is blank.
    // preparaImportacao then posts the CODLO as NULL.
    return it == codlos_.end() || it->second.trimmed().isEmpty() ? QString() : it->second;
}

// The unit lookups and the key reservation happen in one short transaction that is committed
// before the table is reopened. codlos is kept parallel to gestores by index.
void preparaImportacao(db::Connection& conn, RowSet& table, const std::vector<GestorLido>& gestores) {
    std::vector<QString> codlos;
    codlos.reserve(gestores.size());
    qint64 inicio = 0;
    {
        db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
        const UnidadesPorCodigoTce unidades(tx);
        for (const GestorLido& g : gestores)
            codlos.push_back(unidades.codlo(g.ug, g.poder, g.orgao));
        // The largest line number is the size of the key block. When there are no managers,
        // nothing is reserved and inicio stays 0.
        int ultimaLinha = 0;
        for (const GestorLido& g : gestores)
            ultimaLinha = std::max(ultimaLinha, g.linha);
        if (ultimaLinha > 0) {
            // The sequence is moved past the keys already in the table (rows
            // posted with keys of their own), then hands this import a block.
            const qint64 maior =
                tx.first(QStringLiteral("SELECT COALESCE(MAX(CODIGO), 0) FROM TCMCE_GEST"))[0].toInt();
            const qint64 atual =
                tx.first(QStringLiteral("SELECT GEN_ID(GEN_TCMCE_GEST_CODIGO, 0) FROM RDB$DATABASE"))[0]
                    .toInt();
            const QString avanca =
                QStringLiteral("SELECT GEN_ID(GEN_TCMCE_GEST_CODIGO, CAST(? AS BIGINT)) FROM RDB$DATABASE");
            if (atual < maior) tx.first(avanca, {maior - atual});
            inicio = tx.first(avanca, {qint64(ultimaLinha)})[0].toInt() - ultimaLinha;
        }
        tx.commit();
    }
    table.open(conn, {-1});
    // Empty texts are posted as NULL rather than as empty strings.
    auto text = [](const QString& s) { return s.isEmpty() ? db::Value() : db::Value(s); };
    for (size_t i = 0; i < gestores.size(); ++i) {
        const GestorLido& g = gestores[i];
        const int row = table.appendRow();
        // Because blank lines keep their numbers, they leave gaps in the keys.
        table.setValue(row, QStringLiteral("CODIGO"), db::Value(inicio + g.linha));
        table.setValue(row, QStringLiteral("CODLO"), text(codlos[i]));
        table.setValue(row, QStringLiteral("CPF"), text(g.cpf));
        table.setValue(row, QStringLiteral("INGRESSO"), text(g.ingresso));
        table.setValue(row, QStringLiteral("VINCULO"), text(g.vinculo));
        table.setValue(row, QStringLiteral("NOMEACAO"), text(g.nomeacao));
        table.setValue(row, QStringLiteral("DT_INICIO"),
                       g.dtInicio.isValid() ? db::Value(g.dtInicio) : db::Value());
        table.setValue(row, QStringLiteral("NOME"), text(g.nome));
        table.setValue(row, QStringLiteral("CARGO"), text(g.cargo));
        table.setValue(row, QStringLiteral("TIPO"), text(g.tipo));
    }
}

// The catch covers both the preparation and the apply. A caught error becomes a refusal of row -1,
// so the message names no line of the file. A conflict is kept as Conflict, and every other kind
// is reported as Database.
ApplyResult importaGestores(db::Connection& conn, RowSet& table, const std::vector<GestorLido>& gestores) {
    try {
        preparaImportacao(conn, table, gestores);
        return table.apply(conn);
    } catch (const db::DbError& e) {
        // Looking units up or reserving keys: no row of the file is involved.
        ApplyResult r;
        r.ok = false;
        r.refusals.push_back(
            {-1, RowState::Unchanged,
             failureKind(e) == FailureKind::Conflict ? FailureKind::Conflict : FailureKind::Database,
             e.message(), e.sqlcode(), e.gdscode()});
        return r;
    }
}

QString mensagemImportacaoRecusada(const ApplyResult& r, const std::vector<GestorLido>& gestores) {
    const Refusal* f = r.refusal();
    if (!f) return {};
    const QString motivo = f->message.simplified();
    switch (f->kind) {
    case FailureKind::Row:
        // A row index outside gestores falls back to the message that names no line.
        if (f->row >= 0 && f->row < int(gestores.size()))
            return QStringLiteral("Nada foi gravado; a linha %1 do arquivo foi recusada: ")
                       .arg(gestores[size_t(f->row)].linha) +
                   motivo;
        return QStringLiteral("Nada foi gravado; uma linha do arquivo foi recusada: ") + motivo;
    case FailureKind::Conflict:
        return QStringLiteral(
                   "Nada foi gravado: conflito com outra gravação feita ao mesmo tempo nos gestores. "
                   "Tente novamente. (") +
               motivo + QLatin1Char(')');
    case FailureKind::Database:
        break;
    }
    return QStringLiteral("Nada foi gravado: falha do banco de dados, não do arquivo (") + motivo +
           QLatin1Char(')');
}

} // namespace velm::registers
