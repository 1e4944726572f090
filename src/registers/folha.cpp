/*
 * Keeps the payroll types register and its category lookup, and reads and imports a month's
 * payroll files into their staging tables. The nine file types are built once into a static list,
 * and its order fixes the order of every per-type result. Each type's staging table lists the
 * items of a line as text columns of fixed width. leArquivosFolha finds each file and passes its
 * bytes to leConteudoFolha, which splits lines with itensLinhaFolha and checks them, stopping at
 * the first refusal. importaFolha then writes an error-free reading in one transaction. The
 * register helpers read the RowSet again after each save, so it shows what the database holds.
 */
#include "registers/folha.h"

#include "core/cp1252.h"
#include "core/ini.h"
#include "registers/diarias.h"
#include "registers/textoexterno.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velm::registers {

// ---- payroll types ------------------------------------------------------------

const CodeList& tiposRelacaoFolha() {
    // TIPO stores the second text of each pair; the first is the text shown for it.
    static const CodeList l = {{QStringLiteral("FOLHA DE PAGAMENTO"), QStringLiteral("F")},
                               {QStringLiteral("DIÁRIAS"), QStringLiteral("D")}};
    return l;
}

const CodeList& tiposFolhaPagamento() {
    // The payroll kinds the personnel records reconcile (PD included, which
    // record 958 compares as the others).
    static const CodeList l = {{QStringLiteral("AN - Ativo Normal"), QStringLiteral("AN")},
                               {QStringLiteral("AC - Ativo Complementar"), QStringLiteral("AC")},
                               {QStringLiteral("AD - Ativo 13º Salário"), QStringLiteral("AD")},
                               {QStringLiteral("IN - Inativo Normal"), QStringLiteral("IN")},
                               {QStringLiteral("IC - Inativo Complementar"), QStringLiteral("IC")},
                               {QStringLiteral("ID - Inativo 13º Salário"), QStringLiteral("ID")},
                               {QStringLiteral("PN - Pensionista Normal"), QStringLiteral("PN")},
                               {QStringLiteral("PC - Pensionista Complementar"), QStringLiteral("PC")},
                               {QStringLiteral("PD - Pensionista 13º Salário"), QStringLiteral("PD")}};
    return l;
}

TableDefinition folhaTable() {
    TableDefinition t;
    t.table = QStringLiteral("TCMCE_FOLHA");
    // TIPO_FOLHA is the only column outside the key (CATEC, TIPO), and it is marked required.
    Column tipoFolha = column("TIPO_FOLHA", ColumnType::Text, 2);
    tipoFolha.required = true;
    t.columns = {keyColumn("CATEC", ColumnType::Text, 12), keyColumn("TIPO", ColumnType::Text, 2), tipoFolha};
    t.selectSql = QStringLiteral("SELECT CATEC, TIPO, TIPO_FOLHA FROM TCMCE_FOLHA ORDER BY CATEC, TIPO");
    return t;
}

// Spaces become "_": the mask "3.1.9 .  .  " gives "3.1.9_.__.__". categoriaMascarada undoes this.
// The two functions undo each other only for texts that hold no "_" or space of their own.
QString categoriaPadrao(const QString& mascarada) {
    QString c = mascarada;
    c.replace(QLatin1Char(' '), QLatin1Char('_'));
    return c;
}

QString categoriaMascarada(const QString& padrao) {
    QString c = padrao;
    c.replace(QLatin1Char('_'), QLatin1Char(' '));
    return c;
}

// Returns true at the first digit found. A mask of blanks and dots alone gives false.
bool categoriaInformada(const QString& mascarada) {
    for (QChar c : mascarada)
        if (c.isDigit()) return true;
    return false;
}

ApplyResult adicionaTipoFolha(db::Connection& conn, RowSet& tabela, const QString& categoria,
                              const QString& tipo, const QString& tipoFolha) {
    // Reading the table first makes the key search below run against the saved rows rather than
    // earlier unsaved edits.
    tabela.open(conn);
    // The key is compared in stored form, with "_" for blank places, because that is how CATEC
    // holds it.
    const QString catec = categoriaPadrao(categoria);
    int linha = -1;
    // A linear search that stops at the first row whose CATEC and TIPO both match. linha stays -1
    // when the key is new.
    for (int i = 0; i < tabela.rowCount() && linha < 0; ++i)
        if (tabela.value(i, QStringLiteral("CATEC")).toString() == catec &&
            tabela.value(i, QStringLiteral("TIPO")).toString() == tipo)
            linha = i;
    if (linha < 0) {
        // Only a new row gets the key columns. An existing row keeps its key, and only TIPO_FOLHA
        // changes below.
        linha = tabela.appendRow();
        tabela.setValue(linha, QStringLiteral("CATEC"), catec);
        tabela.setValue(linha, QStringLiteral("TIPO"), tipo);
    }
    tabela.setValue(linha, QStringLiteral("TIPO_FOLHA"), tipoFolha);
    ApplyResult r = tabela.apply(conn);
    if (!r.ok) {
        // The refusal is the caller's to show; the table shows what is saved.
        const ApplyResult recusa = r;
        // Reading again after a refusal drops the unsaved row or change, so the table shows the
        // saved state. The refusal itself is still returned to the caller.
        tabela.open(conn);
        return recusa;
    }
    // On success the reload shows the row as the database stored it.
    tabela.open(conn);
    return r;
}

ApplyResult excluiTipoFolha(db::Connection& conn, RowSet& tabela, int linha) {
    // An index outside the rows returns a default ApplyResult without touching the table or the
    // database.
    if (linha < 0 || linha >= tabela.rowCount()) return {};
    tabela.deleteRow(linha);
    const ApplyResult r = tabela.apply(conn);
    // The table is read again whatever apply reported, so a refused delete brings the row back
    // into view.
    tabela.open(conn);
    return r;
}

TableDefinition categoriasTable() {
    TableDefinition t;
    t.columns = {shownColumn("CATEC", ColumnType::Text, 12), shownColumn("NOME", ColumnType::Text, 60)};
    t.selectSql = QStringLiteral("SELECT CATEC, NOME FROM TABCATEC ORDER BY CATEC");
    return t;
}

QString categoriasSql(const QString& codigoMascarado, const QString& nome, db::Params* params) {
    // The code box takes digits only, in the mask's places: a blank place
    // stands for any digit ("_"), and the code found may go on after it.
    QString codigo = categoriaPadrao(codigoMascarado).trimmed();
    // A typed "%" would let the code match anything after it, so it is removed. "_" stays as the
    // wildcard for one place.
    codigo.remove(QLatin1Char('%'));
    QString sql = QStringLiteral("SELECT CATEC, NOME FROM TABCATEC WHERE CATEC LIKE CAST(? AS VARCHAR(20))");
    // The code is cut to the mask's 12 places and followed by "%", so it matches codes that begin
    // with it. For example, "3.1.9_.__.__%" finds codes starting with "3.1.9" followed by any
    // characters. An empty code gives "%", which matches every category.
    params->emplace_back(codigo.left(12) + QLatin1Char('%'));
    if (!nome.trimmed().isEmpty()) {
        // The name is trimmed, cut to 60 characters and escaped, so it has at most 122 characters
        // and stays within the cast.
        sql += QStringLiteral(" AND NOME LIKE CAST(? AS VARCHAR(250)) ESCAPE '\\'");
        params->emplace_back(padraoContem(nome.trimmed().left(60)));
    }
    return sql + QStringLiteral(" ORDER BY CATEC");
}

// ---- payroll files --------------------------------------------------------------

namespace {

// One item of a payroll line: its column name and its width in characters.
struct Col {
    const char* nome;
    int largura;
};

// Every column is text, in the order given. The select lists the columns in that same order, so a
// stored row reads back in item order.
TableDefinition staging(const char* tabela, const std::vector<Col>& cols) {
    TableDefinition t;
    t.table = QString::fromLatin1(tabela);
    QStringList nomes;
    for (const Col& c : cols) {
        t.columns.push_back(column(c.nome, ColumnType::Text, c.largura));
        nomes << QString::fromLatin1(c.nome);
    }
    t.selectSql =
        QStringLiteral("SELECT ") + nomes.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t.table;
    return t;
}

// Items 0 to 8 of 951, 952, 953, 956 and 957 (the agent key and the
// appointment's number), then the type's own.
TableDefinition comAgente(const char* tabela, const std::vector<Col>& resto) {
    // The nine shared leading items come first, so item 0 is TPDOCUMENT in every type built here,
    // followed by the type's own items.
    std::vector<Col> todas = {{"TPDOCUMENT", 5}, {"CDTCMCE", 5},    {"DTVERORCA", 10},
                              {"CDORGAO", 5},    {"CDUNIDADE", 5},  {"CDCPFAGENT", 14},
                              {"FRMINGRESS", 5}, {"TIPOVINCUL", 5}, {"NUEXPENOME", 20}};
    todas.insert(todas.end(), resto.begin(), resto.end());
    return staging(tabela, todas);
}

// 954 and 955 share this same item layout, each in its own table.
TableDefinition itensRemuneratorios(const char* tabela) {
    return staging(tabela, {{"TPDOCUMENT", 5},
                            {"CDTCMCE", 5},
                            {"CDITEMREMU", 10},
                            {"TPITEMREMU", 5},
                            {"DEITEMREMU", 200},
                            {"TIPOAMPARO", 5},
                            {"NUMEAMPARO", 15},
                            {"DATAAMPARO", 10},
                            {"DTPBAMPARO", 10},
                            {"NUDECRETO", 15},
                            {"DTDECRETO", 10},
                            {"DTPBDECRET", 10},
                            {"CLASSIITEM", 5},
                            {"DTREFEDOCU", 8}});
}

// Each entry holds the record code, the file name prefix, the screen label and the staging table.
// Every table built here has a DTREFEDOCU column, which the reading compares with the month.
std::vector<ArquivoFolha> montaArquivos() {
    std::vector<ArquivoFolha> v;
    v.push_back(
        {QStringLiteral("951"), QStringLiteral("AP"), QStringLiteral("Agentes Públicos Municipais  (951)"),
         comAgente("SIM951", {{"TPEXPENOME", 5},  {"DTEXPENOME", 10},  {"TIPOAMPARO", 5},  {"NUMEAMPARO", 15},
                              {"DATAAMPARO", 10}, {"DTPBAMPARO", 10},  {"DTPOSSE", 10},    {"MATRMUNICI", 20},
                              {"SITUAFUNCI", 5},  {"REGIMEJURI", 5},   {"REGIMEPREV", 5},  {"CODCBO", 10},
                              {"CDCARGAGEN", 5},  {"CARHORSEMA", 10},  {"TPPISPASEP", 5},  {"CDPISPASEP", 15},
                              {"NUIDENTAGE", 20}, {"SGORGEXAGE", 15},  {"TITELEIAGE", 20}, {"STCIVILAGE", 5},
                              {"GRINSTRAGE", 5},  {"SEXOAGENTE", 5},   {"NOMEAGENTE", 80}, {"NOMEMAE", 80},
                              {"NOMEPAI", 80},    {"ENDEREAGEN", 255}, {"FONEAGENTE", 15}, {"DTNASCAGEN", 10},
                              {"NUDEPENDEN", 5},  {"DTREFEDOCU", 8}})});
    v.push_back({QStringLiteral("952"), QStringLiteral("DS"),
                 QStringLiteral("Desligamento de Agentes Públicos (952)"),
                 comAgente("SIM952", {{"NUEXPEDESL", 20},
                                      {"TPDESLIGA", 5},
                                      {"TPEXPEDESL", 5},
                                      {"DTEXPEDESL", 10},
                                      {"DTPBEXDESL", 10},
                                      {"CDCPFPENSI", 14},
                                      {"NOMEPENSIO", 80},
                                      {"ENDEREPENS", 255},
                                      {"FONEPENSIO", 15},
                                      {"DTREFEDOCU", 8}})});
    v.push_back({QStringLiteral("953"), QStringLiteral("RA"),
                 QStringLiteral("Reingressos de Agentes Públicos (953)"),
                 comAgente("SIM953", {{"NUEXPEDESL", 20},
                                      {"NUEXPEREIN", 20},
                                      {"TPREINGRES", 5},
                                      {"TPEXPEREIN", 5},
                                      {"DTEXPEREIN", 10},
                                      {"DTPBEXREIN", 10},
                                      {"TIPOAMPARO", 5},
                                      {"NUMEAMPARO", 15},
                                      {"DATAAMPARO", 10},
                                      {"DTPBAMPARO", 10},
                                      {"DTREFEDOCU", 8}})});
    v.push_back({QStringLiteral("954"), QStringLiteral("IR"), QStringLiteral("Itens Remuneratórios (954)"),
                 itensRemuneratorios("SIM954")});
    v.push_back({QStringLiteral("955"), QStringLiteral("ER"),
                 QStringLiteral("Extinção de Itens Remuneratórios (955)"), itensRemuneratorios("SIM955")});
    v.push_back({QStringLiteral("956"), QStringLiteral("CR"),
                 QStringLiteral("Concessão de Itens Remuneratórios a Agentes Públicos (956)"),
                 comAgente("SIM956", {{"CDITEMREMU", 10},
                                      {"NUEXPECONS", 20},
                                      {"TPEXPECONS", 5},
                                      {"DTEXPECONS", 10},
                                      {"DTPBEXCONS", 10},
                                      {"DTREFEDOCU", 8}})});
    v.push_back({QStringLiteral("957"), QStringLiteral("SR"),
                 QStringLiteral("Suspensão de Itens Remuneratórios de Agentes Públicos (957)"),
                 comAgente("SIM957", {{"CDITEMREMU", 10},
                                      {"NUEXPESUSP", 20},
                                      {"TPEXPESUSP", 5},
                                      {"DTEXPESUSP", 10},
                                      {"DTPBEXSUSP", 10},
                                      {"DTREFEDOCU", 8}})});
    v.push_back({QStringLiteral("958"), QStringLiteral("FP"), QStringLiteral("Folhas de Pagamento (958)"),
                 staging("SIM958", {{"TPDOCUMENT", 5},
                                    {"CDTCMCE", 5},
                                    {"DTVERORCA", 10},
                                    {"CDORGAO", 5},
                                    {"CDUNIDADE", 5},
                                    {"DTCOMPFPAG", 10},
                                    {"TPFOPAGAME", 5},
                                    {"DTEMISFPAG", 10},
                                    {"DTREFEDOCU", 8},
                                    {"TTPROVORCA", 20},
                                    {"TTDEDUCOES", 20},
                                    {"TTPROVEXTR", 20},
                                    {"VAL_BCALC_RPPS", 20},
                                    {"VAL_CONSIG_RPPS", 20},
                                    {"VAL_PATRON_RPPS", 20},
                                    {"PER_BENEF_RPPS", 20},
                                    {"PER_PATRON_RPPS", 20}})});
    v.push_back({QStringLiteral("959"), QStringLiteral("AF"),
                 QStringLiteral("Agentes Públicos da Folha (959)"),
                 staging("SIM959", {{"TPDOCUMENT", 5},
                                    {"CDTCMCE", 5},
                                    {"DTVERORCA", 10},
                                    {"CDORGAO", 5},
                                    {"CDUNIDADE", 5},
                                    {"DTCOMPFPAG", 10},
                                    {"TPFOPAGAME", 5},
                                    {"DTEMISFPAG", 10},
                                    {"CDCPFAGENT", 14},
                                    {"FRMINGRESS", 5},
                                    {"TIPOVINCUL", 5},
                                    {"NUEXPENOME", 20},
                                    {"CDITEMREMU", 10},
                                    {"VLITEMREMU", 20},
                                    {"CLASSIITEM", 5},
                                    {"DTREFEDOCU", 8},
                                    {"CARGA_HORARIA", 10}})});
    return v;
}

// Returns the position of the column with exactly this name, or -1 when the definition has none.
int indiceColuna(const TableDefinition& t, const char* nome) {
    for (int i = 0; i < int(t.columns.size()); ++i)
        if (t.columns[size_t(i)].name == QLatin1String(nome)) return i;
    return -1;
}

} // namespace

const std::vector<ArquivoFolha>& arquivosFolha() {
    // The list is built once, on the first call, and lives until the program ends. So the pointers
    // to its entries kept in ArquivoFolhaLido stay valid.
    static const std::vector<ArquivoFolha> v = montaArquivos();
    return v;
}

// The year is padded to four digits and the month to two: prefix "AP", year 7 and month 3 give
// "AP000703.CPF".
QString nomeArquivoFolha(const ArquivoFolha& a, int ano, int mes) {
    return a.prefixo +
           QStringLiteral("%1%2.CPF").arg(ano, 4, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0'));
}

ItensFolha itensLinhaFolha(const QString& linha) {
    ItensFolha out;
    QStringList& items = out.itens;
    const qsizetype n = linha.size();
    // Any character at or below the space counts as blank, control characters included. A position
    // past the end is never blank, so the skip loops stop there.
    auto blank = [&](qsizetype i) { return i < n && linha[i].unicode() <= u' '; };
    qsizetype i = 0;
    while (blank(i))
        ++i;
    while (i < n) {
        QString item;
        // A quote starts an item only at its first character. A quote later in an unquoted item
        // stays part of that item.
        if (linha[i] == QLatin1Char('"')) {
            // Quoted: up to the closing quote; "" inside stands for one quote.
            ++i;
            bool fechada = false;
            while (i < n) {
                if (linha[i] == QLatin1Char('"')) {
                    if (i + 1 < n && linha[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    fechada = true;
                    break;
                }
                item += linha[i++];
            }
            // Only the first unclosed quote is recorded, at the index this item is about to take.
            // An unclosed quote uses up the rest of the line, so there can be only one.
            if (!fechada && out.aspasAbertas < 0) out.aspasAbertas = int(items.size());
        } else {
            // An unquoted item ends at a blank or a comma, so it never holds a comma. The comma
            // removal below therefore only changes quoted items.
            const qsizetype from = i;
            while (i < n && linha[i].unicode() > u' ' && linha[i] != QLatin1Char(','))
                ++i;
            item = linha.mid(from, i - from);
        }
        // The first comma of an item goes; then the blanks around it.
        const qsizetype virgula = item.indexOf(QLatin1Char(','));
        if (virgula >= 0) item.remove(virgula, 1);
        // For example, the quoted item "A,B,C" ends up as "AB,C".
        items << item.trimmed();
        while (blank(i))
            ++i;
        // Only one comma is taken as a separator here. With "1,,2" the second comma ends an empty
        // unquoted item, giving "1", "" and "2". With "1 2" there is no comma, and the blanks
        // alone separate two items.
        if (i < n && linha[i] == QLatin1Char(',')) {
            if (i + 1 == n) items << QString(); // a final comma: one more, empty item
            do {
                ++i;
            } while (blank(i));
        }
    }
    return out;
}

QString ErroArquivoFolha::mensagem() const {
    QString onde = QStringLiteral("Arquivo ") + arquivo;
    if (linha > 0) {
        onde += QStringLiteral(", linha %1").arg(linha);
        if (item >= 0) onde += QStringLiteral(", item %1").arg(item);
    }
    return QStringLiteral("Erro ao importar arquivo. ") + tabela + QLatin1Char('\n') + onde +
           QStringLiteral(": ") + motivo;
}

QString LeituraFolha::anoMes() const {
    // Year 7 and month 3 give "000703", the same digits nomeArquivoFolha puts after the prefix.
    return QStringLiteral("%1%2").arg(ano, 4, 10, QLatin1Char('0')).arg(mes, 2, 10, QLatin1Char('0'));
}

ArquivoFolhaLido leConteudoFolha(const ArquivoFolha& tipo, const QByteArray& conteudo, const QString& anoMes,
                                 std::optional<ErroArquivoFolha>* erro) {
    ArquivoFolhaLido out;
    out.arquivo = &tipo;
    out.presente = true;
    // The year and month are taken back from anoMes only to name the file in an error message.
    const QString nome = nomeArquivoFolha(tipo, anoMes.left(4).toInt(), anoMes.mid(4, 2).toInt());
    // Each refusal clears the lines read so far and fills *erro, so a refused file returns no rows
    // while still being marked present.
    auto recusa = [&](int linha, int item, const QString& motivo) {
        out.linhas.clear();
        *erro = ErroArquivoFolha{nome, tipo.tabela.table, linha, item, motivo};
        return out;
    };
    // The error is cleared first, so a success leaves no error behind from an earlier use of the
    // same optional.
    erro->reset();
    const TextoExterno texto = leTextoExterno(conteudo);
    out.codificacao = texto.codificacao;
    // The reader's line number is kept, and its message keeps only the part after the first ": "
    // as the reason.
    if (!texto.ok) return recusa(texto.linhaErro, -1, texto.erro.section(QStringLiteral(": "), 1));

    const int itens = tipo.itens();
    // Every type has a DTREFEDOCU column, so this index is never -1 for the types in
    // arquivosFolha.
    const int referencia = indiceColuna(tipo.tabela, "DTREFEDOCU");
    for (int l = 0; l < texto.linhas.size(); ++l) {
        const QString& linha = texto.linhas[l];
        const int numero = l + 1;
        // Blank lines are skipped, but l still advances, so line numbers in messages match the
        // file's own lines.
        if (linha.trimmed().isEmpty()) continue;
        // The database keeps its texts in Windows-1252: a character it cannot
        // hold would be stored as something else.
        for (QChar c : linha)
            if (!cp1252::representable(QString(c)))
                return recusa(
                    numero, -1,
                    QStringLiteral("o caractere \"%1\" (U+%2) não pode ser gravado no banco (Windows-1252).")
                        .arg(c)
                        .arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
        const ItensFolha it = itensLinhaFolha(linha);
        // This check comes before the count, because an unclosed quote takes in the rest of the
        // line and a count mismatch would point to the wrong cause.
        if (it.aspasAbertas >= 0)
            return recusa(numero, it.aspasAbertas, QStringLiteral("as aspas deste item não foram fechadas."));
        // The count is checked before any item is indexed, so the width and reference checks below
        // always stay within the list.
        if (it.itens.size() != itens)
            return recusa(numero, -1,
                          QStringLiteral("a linha tem %1 itens; o registro %2 tem %3.")
                              .arg(it.itens.size())
                              .arg(tipo.registro)
                              .arg(itens));
        // Item 0 (TPDOCUMENT) must hold the type's record code, for example "951" in an AP file.
        if (it.itens[0] != tipo.registro)
            return recusa(numero, 0,
                          QStringLiteral("o registro \"%1\" não é o deste arquivo (%2).")
                              .arg(it.itens[0], tipo.registro));
        for (int i = 0; i < itens; ++i) {
            const Column& c = tipo.tabela.columns[size_t(i)];
            // The trimmed item's length in characters is compared with the column width. This
            // check comes before the reference, so an overlong DTREFEDOCU is reported by width.
            if (it.itens[i].size() > c.width)
                return recusa(numero, i,
                              QStringLiteral("\"%1\" tem mais de %2 caracteres (%3).")
                                  .arg(it.itens[i])
                                  .arg(c.width)
                                  .arg(c.name));
        }
        // DTREFEDOCU must equal the month read, for example "000703". importaFolha later looks for
        // and deletes the month's rows by this same value.
        if (it.itens[referencia] != anoMes)
            return recusa(numero, referencia,
                          QStringLiteral("a referência \"%1\" (DTREFEDOCU) não é a do mês importado (%2).")
                              .arg(it.itens[referencia], anoMes));
        out.linhas.push_back(it.itens);
    }
    return out;
}

LeituraFolha leArquivosFolha(const QString& pasta, int ano, int mes) {
    LeituraFolha out;
    out.ano = ano;
    out.mes = mes;
    const QString anoMes = out.anoMes();
    for (const ArquivoFolha& tipo : arquivosFolha()) {
        const QString nome = nomeArquivoFolha(tipo, ano, mes);
        // A path that is not a regular file leaves this entry marked not present, and importaFolha
        // reports it as Ausente without touching its table.
        const QString caminho = findFileNoCase(pasta, nome);
        ArquivoFolhaLido lido;
        lido.arquivo = &tipo;
        lido.caminho = caminho;
        if (QFileInfo(caminho).isFile()) {
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly)) {
                out.erro = ErroArquivoFolha{nome, tipo.tabela.table, 0, -1,
                                            QStringLiteral("não foi possível ler o arquivo (") +
                                                f.errorString() + QStringLiteral(").")};
                out.arquivos.clear();
                return out;
            }
            std::optional<ErroArquivoFolha> erro;
            lido = leConteudoFolha(tipo, f.readAll(), anoMes, &erro);
            // leConteudoFolha returns a new entry without the path, so the path is set again.
            lido.caminho = caminho;
            if (erro) {
                out.erro = erro;
                // Emptying the list ensures that a refused reading carries no file that could be
                // imported.
                out.arquivos.clear();
                return out;
            }
        }
        // Missing files are pushed too, so an accepted reading always has the nine types in the
        // order of arquivosFolha.
        out.arquivos.push_back(std::move(lido));
    }
    return out;
}

ImportacaoFolha importaFolha(db::Connection& conn, const LeituraFolha& leitura, bool mantemExistentes) {
    ImportacaoFolha out;
    const QString anoMes = leitura.anoMes();
    try {
        // All nine types are written in this one transaction, which is committed only after the
        // last one.
        db::Transaction tx = conn.begin(db::TxKind::ReadCommitted);
        for (const ArquivoFolhaLido& a : leitura.arquivos) {
            const TableDefinition& t = a.arquivo->tabela;
            int gravados = 0;
            if (!a.presente) {
                out.situacao.push_back(SituacaoFolha::Ausente);
                out.registros.push_back(0);
                continue;
            }
            // One row whose DTREFEDOCU equals the month is enough to count the month as already
            // held.
            const bool temMes = tx.first(QStringLiteral("SELECT FIRST 1 1 FROM ") + t.table +
                                             QStringLiteral(" WHERE DTREFEDOCU = CAST(? AS VARCHAR(8))"),
                                         {anoMes})
                                    .size() > 0;
            // When existing rows are kept, a table that holds the month gets no delete and no
            // insert, and 0 rows are recorded for it.
            if (temMes && mantemExistentes) {
                out.situacao.push_back(SituacaoFolha::Preservado);
                out.registros.push_back(0);
                continue;
            }
            // Deleting the month's old rows first means importing the same file twice leaves one
            // copy of its rows. Other months are not touched.
            if (temMes)
                tx.execute(QStringLiteral("DELETE FROM ") + t.table +
                               QStringLiteral(" WHERE DTREFEDOCU = CAST(? AS VARCHAR(8))"),
                           {anoMes});
            // The insert names every column in item order. leConteudoFolha checked that each line
            // has exactly that many items, so each placeholder gets one item.
            QStringList nomes, marcas;
            for (const Column& c : t.columns) {
                nomes << c.name;
                marcas << QStringLiteral("?");
            }
            const QString insert = QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") +
                                   nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                   marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
            for (const QStringList& linha : a.linhas) {
                db::Params p;
                p.reserve(size_t(linha.size()));
                for (const QString& item : linha)
                    p.emplace_back(item);
                tx.execute(insert, p);
                // Counts the lines inserted, so an empty file present is still Importado, with 0
                // rows.
                ++gravados;
            }
            out.situacao.push_back(SituacaoFolha::Importado);
            out.registros.push_back(gravados);
        }
        tx.commit();
        out.ok = true;
    } catch (const db::DbError& e) {
        out.ok = false;
        out.erro = e.message();
        out.situacao.clear();
        out.registros.clear();
    }
    return out;
}

} // namespace velm::registers
