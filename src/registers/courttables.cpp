/*
 * Reads, writes, imports and exports the court's two code tables. A table file is a data packet of
 * CODIGO and DESCRICAO rows: carrega parses it, with DataPacket::load for UTF-8 bytes and with
 * lePacoteWindows for anything else, and grava writes the rows back through a fresh packet from
 * pacoteVazio. Text goes the other way: leTexto turns fixed-width lines into rows, and
 * importaTexto checks both paths and writes the table only after the whole text has been accepted.
 * montaTexto and gravaTexto turn rows into Windows-1252 CR LF lines. For the extra-budget list,
 * linhasExportacao adds after the listed rows the host codes from codigosExtraHost that the table
 * lacks.
 */
#include "registers/courttables.h"

#include "core/cp1252.h"
#include "core/datapacket.h"
#include "core/encoders.h"
#include "core/textohelpers.h"
#include "db/firebird.h"
#include "registers/rowset.h"
#include "registers/textoexterno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>

namespace velm::registers {

namespace {
const QString kCodigo = QStringLiteral("CODIGO");
const QString kDescricao = QStringLiteral("DESCRICAO");

// The widths match the text layout's 20 and 250 characters, so a packet written here has the
// columns the import's lines fill; garanteTabela and grava both start from it.
DataPacket pacoteVazio() {
    DataPacket p;
    p.fields = {{kCodigo, QStringLiteral("string"), kLarguraCodigo},
                {kDescricao, QStringLiteral("string"), kLarguraDescricao}};
    return p;
}

// Fills `linhas` from a packet holding CODIGO and DESCRICAO.
bool dePacote(const DataPacket& p, std::vector<CodigoTCE>* linhas, QString* erro) {
    // Columns are found by name, so extra fields or another column order do not matter; a row
    // shorter than the field list gets empty strings for its missing cells.
    const int c = p.fieldIndex(kCodigo);
    const int d = p.fieldIndex(kDescricao);
    if (c < 0 || d < 0) {
        if (erro) *erro = QStringLiteral("a tabela não tem as colunas CODIGO e DESCRICAO");
        return false;
    }
    linhas->clear();
    linhas->reserve(p.rows.size());
    for (const QStringList& r : p.rows)
        linhas->push_back({c < r.size() ? r[c] : QString(), d < r.size() ? r[d] : QString()});
    return true;
}

// Data packets written by other programs may carry Windows-1252 bytes under
// an XML declaration without an encoding; those are read here as such.
bool lePacoteWindows(const QByteArray& bytes, DataPacket* p) {
    // The bytes are decoded as Windows-1252 before parsing, so any encoding named in the
    // declaration is not used. A ROW's cells are read from attributes named after the FIELDs seen
    // so far, so a ROW before any FIELD gives an empty row, and an absent attribute gives an empty
    // cell.
    QXmlStreamReader r(cp1252::decode(bytes));
    p->fields.clear();
    p->rows.clear();
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = r.attributes();
        if (r.name() == QLatin1String("FIELD")) {
            p->fields.push_back({a.value(QLatin1String("attrname")).toString(),
                                 a.value(QLatin1String("fieldtype")).toString(),
                                 a.value(QLatin1String("WIDTH")).toInt()});
        } else if (r.name() == QLatin1String("ROW")) {
            QStringList row;
            for (const DataField& f : p->fields)
                row << a.value(f.name).toString();
            p->rows.push_back(row);
        }
    }
    // Only malformed XML fails here; a document with no FIELD elements passes and is refused
    // afterwards by dePacote.
    return !r.hasError();
}

bool ehUtf8Valido(const QByteArray& bytes) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works when its result is converted; only then can it tell.
    const QString texto = dec.decode(bytes);
    return !dec.hasError();
}

// The detail follows a line break after the fixed prefix.
QString mensagemImportacao(const QString& detalhe) {
    return QStringLiteral("Erro ao fazer a Importação. \nErro: ") + detalhe;
}
} // namespace

QString nomeLista(ListaTCE lista) {
    // Any value other than ExtraOrc gives "FONTE_RECURSO".
    return lista == ListaTCE::ExtraOrc ? QStringLiteral("EXTRA_ORC") : QStringLiteral("FONTE_RECURSO");
}

std::optional<ListaTCE> listaPorNome(const QString& nome) {
    // Surrounding spaces are ignored, so " extra_orc " gives ExtraOrc.
    const QString n = nome.trimmed();
    if (n.compare(QLatin1String("EXTRA_ORC"), Qt::CaseInsensitive) == 0) return ListaTCE::ExtraOrc;
    if (n.compare(QLatin1String("FONTE_RECURSO"), Qt::CaseInsensitive) == 0) return ListaTCE::FonteRecurso;
    return std::nullopt;
}

QString arquivoTabela(ListaTCE lista) {
    return QStringLiteral("TCMCE_") + nomeLista(lista) + QStringLiteral(".XML");
}

QString caminhoTabela(const QString& pasta, ListaTCE lista) {
    return QDir(pasta).filePath(arquivoTabela(lista));
}

QString caminhoTexto(const QString& caminhoTabela) {
    // The last three characters are cut whatever they are: "d/TCMCE_FONTE_RECURSO.XML" becomes
    // "d/TCMCE_FONTE_RECURSO.TXT", and a path shorter than three characters becomes just "TXT".
    return caminhoTabela.left(std::max<qsizetype>(0, caminhoTabela.size() - 3)) + QStringLiteral("TXT");
}

bool TabelaTCE::carrega(const QString& caminho, QString* erro) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        if (erro) *erro = caminho + QStringLiteral(": ") + f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // Whitespace before '<' is allowed. Anything else, an empty file included, is refused with a
    // hint to import the TXT.
    if (!bytes.trimmed().startsWith('<')) {
        // Not the XML form: a table in another program's binary form is
        // rebuilt from its text file through the import.
        if (erro)
            *erro = caminho +
                    QStringLiteral(": formato de tabela não reconhecido; importe a tabela do arquivo TXT");
        return false;
    }
    DataPacket p;
    QString motivo;
    bool lido = false;
    // UTF-8 bytes go to DataPacket::load, which is given the path rather than the bytes already
    // read. Pure ASCII also takes this branch.
    if (ehUtf8Valido(bytes)) {
        lido = p.load(caminho, &motivo);
    } else {
        lido = lePacoteWindows(bytes, &p);
        if (!lido) motivo = QStringLiteral("XML inválido");
    }
    // The rows are built in a local vector and moved in only after every check passes, so a failed
    // load leaves linhas as it was.
    std::vector<CodigoTCE> novas;
    if (!lido || !dePacote(p, &novas, &motivo)) {
        if (erro) *erro = caminho + QStringLiteral(": ") + motivo;
        return false;
    }
    linhas = std::move(novas);
    return true;
}

bool TabelaTCE::grava(const QString& caminho, QString* erro) const {
    DataPacket p = pacoteVazio();
    p.rows.reserve(linhas.size());
    // Rows keep the order of linhas; nothing is sorted or deduplicated here.
    for (const CodigoTCE& c : linhas)
        p.rows.push_back({c.codigo, c.descricao});
    QString motivo;
    if (!p.save(caminho, &motivo)) {
        if (erro) *erro = caminho + QStringLiteral(": ") + motivo;
        return false;
    }
    return true;
}

bool TabelaTCE::contem(const QString& codigo) const {
    // The comparison is exact and case-sensitive, with no trimming.
    return std::any_of(linhas.begin(), linhas.end(), [&](const CodigoTCE& c) { return c.codigo == codigo; });
}

std::vector<int> TabelaTCE::pesquisa(const QString& texto) const {
    std::vector<int> idx;
    // A blank text, as sim::Vazio judges it, selects every row. Otherwise both sides are
    // upper-cased, so "água" finds "ÁGUA". stable_sort keeps rows with equal codes in table order.
    const bool todos = sim::Vazio(texto);
    const QString alvo = texto.toUpper();
    for (int i = 0; i < int(linhas.size()); ++i)
        if (todos || linhas[i].descricao.toUpper().contains(alvo)) idx.push_back(i);
    std::stable_sort(idx.begin(), idx.end(),
                     [&](int a, int b) { return compareTexts(linhas[a].codigo, linhas[b].codigo) < 0; });
    return idx;
}

TableDefinition definicaoTabelaTCE() {
    TableDefinition t;
    t.columns = {column("CODIGO", ColumnType::Text, kLarguraCodigo, " Código"),
                 column("DESCRICAO", ColumnType::Text, kLarguraDescricao, " Descrição")};
    // Grids built from this definition order rows by CODIGO.
    t.order = kCodigo;
    return t;
}

std::vector<std::vector<db::Value>> valoresTabelaTCE(const std::vector<CodigoTCE>& linhas) {
    std::vector<std::vector<db::Value>> out;
    out.reserve(linhas.size());
    for (const CodigoTCE& c : linhas)
        out.push_back({db::Value(c.codigo), db::Value(c.descricao)});
    return out;
}

std::vector<CodigoTCE> linhasTabelaTCE(const RowSet& linhas) {
    std::vector<CodigoTCE> out;
    out.reserve(size_t(linhas.rowCount()));
    for (int i = 0; i < linhas.rowCount(); ++i)
        out.push_back({linhas.value(i, 0).toString(), linhas.value(i, 1).toString()});
    return out;
}

bool garanteTabela(const QString& caminho, bool* criado, QString* erro) {
    if (criado) *criado = false;
    // An existing path is accepted without checking that it holds a table.
    if (QFileInfo::exists(caminho)) return true;
    QString motivo;
    if (!pacoteVazio().save(caminho, &motivo)) {
        if (erro) *erro = caminho + QStringLiteral(": ") + motivo;
        return false;
    }
    if (criado) *criado = true;
    return true;
}

QString linhaTexto(const CodigoTCE& c) {
    // The code fills the first kLarguraCodigo characters and the description follows, the layout
    // leTexto reads back with left and mid.
    return sim::CompletaEspacos(c.codigo, kLarguraCodigo) +
           sim::CompletaEspacos(c.descricao, kLarguraDescricao);
}

bool montaTexto(const std::vector<CodigoTCE>& linhas, QByteArray* saida, QString* erro) {
    // The bytes are built locally and stored in *saida only on success. The first row Windows-1252
    // cannot hold stops the whole build and leaves *saida untouched.
    QByteArray out;
    for (const CodigoTCE& c : linhas) {
        bool perda = false;
        out += cp1252::encode(linhaTexto(c), &perda);
        if (perda) {
            if (erro)
                *erro = QStringLiteral("O código %1 tem caracteres que o arquivo TXT não pode guardar.")
                            .arg(c.codigo.trimmed());
            return false;
        }
        // Every line ends in CR LF, the last one included; an empty list gives zero bytes.
        out += "\r\n";
    }
    *saida = out;
    return true;
}

bool gravaTexto(const QString& caminho, const std::vector<CodigoTCE>& linhas, QString* erro) {
    QByteArray bytes;
    if (!montaTexto(linhas, &bytes, erro)) return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, short write or commit leaves any older file in place.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (erro) *erro = caminho + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

std::vector<CodigoTCE> codigosExtraHost(db::Transaction& tx) {
    // The ledger code joins the selected columns so that the rows can be
    // ordered by it under DISTINCT.
    const db::ResultSet rs = tx.query(QStringLiteral(
        "SELECT DISTINCT EXTRA.BALCO_TCE, EXTRA.DESCRICAO, EXTRA.BALCO FROM EXTRA "
        "LEFT JOIN DESDIS ON DESDIS.FICHA_EXTRA = EXTRA.EXTRA AND DESDIS.EMPRESA = EXTRA.EMPRESA "
        "LEFT JOIN RECDIS ON RECDIS.FICHA_EXTRA = EXTRA.EXTRA AND RECDIS.EMPRESA = EXTRA.EMPRESA "
        "where RECDIS.EXTRA = 'S' and DESDIS.extra = 'S' and EXTRA.BALCO_TCE is not null ORDER BY "
        "EXTRA.BALCO"));
    std::vector<CodigoTCE> out;
    // DISTINCT also covers BALCO, and trimming can make distinct rows equal, so one (code,
    // description) pair can arrive more than once; this set keeps the first of each in ledger
    // order.
    QSet<QString> vistos;
    for (const db::Row& r : rs) {
        const QString codigo = sim::trimBlank(r[0].toString());
        const QString descricao = sim::trimBlank(r[1].toString());
        if (codigo.isEmpty()) continue;
        // The NUL separator keeps ("AB", "C") and ("A", "BC") from sharing a key.
        const QString chave = codigo + QChar(0) + descricao;
        if (vistos.contains(chave)) continue;
        vistos.insert(chave);
        out.push_back({codigo, descricao});
    }
    return out;
}

std::vector<CodigoTCE> linhasExportacao(ListaTCE lista, const TabelaTCE& tabela,
                                        const std::vector<int>& indices,
                                        const std::vector<CodigoTCE>& codigosHost) {
    std::vector<CodigoTCE> out;
    out.reserve(indices.size() + codigosHost.size());
    // Out-of-range indices are skipped, and a repeated index repeats its row.
    for (int i : indices)
        if (i >= 0 && i < int(tabela.linhas.size())) out.push_back(tabela.linhas[i]);
    if (lista == ListaTCE::ExtraOrc) {
        // Only the code is compared with the table, so two host rows with the same missing code
        // and different descriptions are both added.
        for (const CodigoTCE& c : codigosHost)
            if (!tabela.contem(c.codigo)) out.push_back(c);
    }
    return out;
}

LeituraTexto leTexto(const QByteArray& bytes, const std::function<void(int, int)>& progresso) {
    LeituraTexto r;
    // Decoding, line splitting and the check for non-text characters happen in leTextoExterno; on
    // its refusal only its line, message and encoding are passed on.
    const TextoExterno texto = leTextoExterno(bytes);
    r.codificacao = texto.codificacao;
    if (!texto.ok) {
        r.linhaErro = texto.linhaErro;
        r.erro = texto.erro;
        return r;
    }
    r.totalLinhas = int(texto.linhas.size());
    for (int n = 0; n < r.totalLinhas; ++n) {
        const QString& linha = texto.linhas[n];
        const int numero = n + 1;
        // A blank line still counts toward the line numbers but adds no row.
        if (!sim::Vazio(linha)) {
            // Beyond the description's last character the line is cut.
            const QString codigo = sim::trimBlank(linha.left(kLarguraCodigo));
            // mid(20, 250) takes characters 21 to 270, so a line of 20 characters or fewer gets an
            // empty description.
            const QString descricao = sim::trimBlank(linha.mid(kLarguraCodigo, kLarguraDescricao));
            if (codigo.isEmpty()) {
                // Rows already gathered are dropped, so a refused reading never returns partial
                // rows.
                r.linhas.clear();
                r.linhaErro = numero;
                r.erro = QStringLiteral("Linha %1: código em branco (caracteres 1 a 20).").arg(numero);
                return r;
            }
            r.linhas.push_back({codigo, descricao});
        }
        // Progress is reported for blank lines too, so the last call is (total, total).
        if (progresso) progresso(numero, r.totalLinhas);
    }
    r.ok = true;
    return r;
}

ResultadoImportacao importaTexto(const QString& caminhoTexto, const QString& caminhoTabela, QString* erro,
                                 int* linhasImportadas, const std::function<void(int, int)>& progresso) {
    auto falha = [&](ResultadoImportacao res, const QString& msg) {
        if (erro) *erro = msg;
        return res;
    };
    if (linhasImportadas) *linhasImportadas = 0;
    // isFile is false both for a missing path and for a folder.
    if (!QFileInfo(caminhoTexto).isFile())
        return falha(ResultadoImportacao::Recusada,
                     QStringLiteral("Arquivo TXT não foi encontrado na pasta Escolhida. Verifique!"));
    // The import never creates the table file; it must already exist.
    if (!QFileInfo::exists(caminhoTabela))
        return falha(ResultadoImportacao::Recusada,
                     QStringLiteral("Arquivo ") + caminhoTabela +
                         QStringLiteral(" não foi encontrado na pasta Padrão do Banco de Dados. Verifique!"));
    QFile f(caminhoTexto);
    if (!f.open(QIODevice::ReadOnly))
        return falha(ResultadoImportacao::Falha,
                     mensagemImportacao(caminhoTexto + QStringLiteral(": ") + f.errorString()));
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it managed to read, so a read error is caught through the device's
    // error state.
    if (f.error() != QFileDevice::NoError)
        return falha(ResultadoImportacao::Falha,
                     mensagemImportacao(caminhoTexto + QStringLiteral(": ") + f.errorString()));
    f.close();

    const LeituraTexto lido = leTexto(bytes, progresso);
    if (!lido.ok) return falha(ResultadoImportacao::Recusada, mensagemImportacao(lido.erro));

    TabelaTCE tabela;
    tabela.linhas = lido.linhas;
    QString motivo;
    // The table is written only after the whole text has been accepted, so a refused text leaves
    // the table file untouched.
    if (!tabela.grava(caminhoTabela, &motivo))
        return falha(ResultadoImportacao::Falha, mensagemImportacao(motivo));
    if (linhasImportadas) *linhasImportadas = int(lido.linhas.size());
    // On success *erro is cleared, so a message left by an earlier call does not linger.
    if (erro) erro->clear();
    return ResultadoImportacao::Concluida;
}

} // namespace velm::registers
