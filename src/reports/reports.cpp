/*
 * Lays out, paints and saves the three PDF documents: the cover letter, the disc labels and the
 * error report. The letter and the report are built as lists of Faixa strips whose heights are
 * measured up front. imprime first assigns those strips to pages, keeping keepWithNext chains
 * together and repeating table titles, and only then paints each page with its Moldura header and
 * footer, so "Página N de M" already knows M. Texto wraps and measures text for the target device,
 * and Folha supplies the usable width and the millimetre conversion. Each write function hands a
 * paint callback to gravaPdf, which paints into memory and replaces the file only after painting
 * succeeds.
 */
#include "reports/reports.h"

#include "core/encoders.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace velm::reports {

namespace {

// ---------------------------------------------------------------------------
// Layout helpers

QFont fonte(qreal pontos, bool negrito = false, bool italico = false) {
    // The families are tried in order, so the same layout still works on a system without Arial.
    QFont f(QStringList{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                        QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    f.setItalic(italico);
    // Any letter spacing turns ligatures off: "fi" stays two letters for
    // whoever copies or searches the text of a PDF.
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.05);
    return f;
}

// A text laid out in lines of a given width for one paint device, wrapping at
// word boundaries and, for words longer than the line, anywhere. The first
// line may start further in (paragraph indent).
class Texto {
  public:
    // A default Texto has no layout: it draws nothing and has height 0.
    Texto() = default;
    Texto(const QString& text, const QFont& font, qreal width, const QPaintDevice* device,
          Qt::Alignment align = Qt::AlignLeft, qreal recuo = 0) {
        QString t = text;
        // CR LF and lone LF both become a forced line break inside one paragraph, because
        // QTextLayout treats QChar::LineSeparator as a hard break.
        t.remove(QChar(u'\r'));
        t.replace(QChar(u'\n'), QChar::LineSeparator);
        // The layout is held through a shared_ptr so that a Texto can be returned by value and
        // copied into drawing lambdas, with all copies sharing one layout.
        layout_ = std::make_shared<QTextLayout>(t, font, device);
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_->setTextOption(option);
        layout_->beginLayout();
        qreal y = 0;
        for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
            // Only the first line is shifted; with recuo of 15 mm, that line is 15 mm narrower and
            // starts 15 mm in.
            const qreal x = line.lineNumber() == 0 ? recuo : 0;
            // The width is kept at least 1 so that an indent wider than the box still leaves each
            // line a positive width.
            line.setLineWidth(qMax<qreal>(width - x, 1));
            line.setPosition(QPointF(x, y));
            y += line.height();
        }
        layout_->endLayout();
        // An empty value still takes one line, so rows keep their rhythm.
        height_ = qMax(y, QFontMetricsF(font, device).height());
    }
    qreal height() const { return height_; }
    // The layout's line positions are relative, so (x, y) is the top-left corner of the text
    // block.
    void draw(QPainter& p, qreal x, qreal y) const {
        if (layout_) layout_->draw(&p, QPointF(x, y));
    }

  private:
    std::shared_ptr<QTextLayout> layout_;
    qreal height_ = 0;
};

// The printable area of the device's pages, in device units, with the
// conversion from millimetres.
struct Folha {
    // Device units per millimetre come from the horizontal DPI; at 1200 dpi one mm is about 47.24
    // units. The device's width() and height() are used as the area that strips and rules may
    // fill.
    explicit Folha(const QPagedPaintDevice& d)
        : device(&d), pxPorMm(d.logicalDpiX() / 25.4), largura(d.width()), altura(d.height()) {}
    qreal mm(qreal v) const { return v * pxPorMm; }
    Texto texto(const QString& text, const QFont& font, qreal width, Qt::Alignment align = Qt::AlignLeft,
                qreal recuo = 0) const {
        return Texto(text, font, width, device, align, recuo);
    }
    QPen caneta(qreal espessuraMm, const QColor& cor = Qt::black) const { return QPen(cor, mm(espessuraMm)); }
    // A negative x1 draws the rule to the right edge; save/restore keeps the caller's pen.
    void linha(QPainter& p, qreal y, qreal espessuraMm = 0.3, qreal x0 = 0, qreal x1 = -1) const {
        p.save();
        p.setPen(caneta(espessuraMm));
        p.drawLine(QPointF(x0, y), QPointF(x1 < 0 ? largura : x1, y));
        p.restore();
    }

    const QPagedPaintDevice* device;
    qreal pxPorMm;
    qreal largura;
    qreal altura;
};

// A horizontal strip of a page body: its height and how to draw it at a given
// top. keepWithNext keeps a heading on the page of what follows it; a strip
// that opens a page draws `repete` above itself first (the column titles of
// the table it belongs to).
struct Faixa {
    qreal altura = 0;
    // Called with the strip's top; the next strip is placed at that top plus altura, so drawing
    // should stay inside that height.
    std::function<void(QPainter&, qreal)> desenha;
    bool keepWithNext = false;
    // A single shared object is used by every row of a table, so the titles are measured once.
    std::shared_ptr<const Faixa> repete;
};

// What repeats on every page: header at the top, footer at the bottom.
struct Moldura {
    qreal alturaCabecalho = 0;
    qreal alturaRodape = 0;
    // The header draws from y = 0, and the footer receives the top of its area, which is the page
    // height minus alturaRodape.
    std::function<void(QPainter&, int pagina, int paginas)> cabecalho;
    std::function<void(QPainter&, qreal topo, int pagina, int paginas)> rodape;
};

// Distributes the strips over pages, then paints every page: the page count
// is known before the first header is drawn.
int imprime(QPainter& p, QPagedPaintDevice& device, const Folha& folha, const Moldura& moldura,
            const std::vector<Faixa>& faixas) {
    // The body runs from the bottom of the header to the top of the footer.
    const qreal topo = moldura.alturaCabecalho;
    const qreal base = folha.altura - moldura.alturaRodape;

    // Each page is a list of strips, each paired with its top; nothing is drawn during this pass.
    std::vector<std::vector<std::pair<const Faixa*, qreal>>> paginas(1);
    qreal y = topo;
    for (std::size_t i = 0; i < faixas.size(); ++i) {
        qreal precisa = faixas[i].altura;
        // Adds the heights of the strips chained by keepWithNext. A heading 50 high followed by a
        // row 80 high needs 130, so with y = 900 and base = 1000 both move to a new page.
        for (std::size_t j = i; faixas[j].keepWithNext && j + 1 < faixas.size(); ++j)
            precisa += faixas[j + 1].altura;
        // A strip only moves on when the current page already holds something, so a strip taller
        // than the body still lands on an empty page instead of opening new pages forever.
        if (y + precisa > base && !paginas.back().empty()) {
            paginas.emplace_back();
            y = topo;
            // Repeated titles are placed at the top of the new page and push the strip down by
            // their height.
            if (const Faixa* titulos = faixas[i].repete.get()) {
                paginas.back().emplace_back(titulos, y);
                y += titulos->altura;
            }
        }
        paginas.back().emplace_back(&faixas[i], y);
        y += faixas[i].altura;
    }

    const int total = int(paginas.size());
    for (int n = 0; n < total; ++n) {
        // If a new page cannot be opened, the result is 0, which callers treat as failure.
        if (n > 0 && !device.newPage()) return 0;
        // Each page starts with a black pen, whatever the previous page left set.
        p.setPen(Qt::black);
        if (moldura.cabecalho) moldura.cabecalho(p, n + 1, total);
        for (const auto& [faixa, topoFaixa] : paginas[std::size_t(n)])
            faixa->desenha(p, topoFaixa);
        if (moldura.rodape) moldura.rodape(p, base, n + 1, total);
    }
    return total;
}

QString paginaDe(int pagina, int paginas) {
    return QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas);
}

// Groups items by a key in the order the keys first appear.
template <class T, class Key>
std::vector<std::pair<QString, std::vector<const T*>>> agrupa(const std::vector<const T*>& itens, Key chave) {
    // Groups are kept in a vector for their order; the hash maps a key to its group's position.
    // For keys A, B, A this gives A with items 1 and 3, then B with item 2.
    std::vector<std::pair<QString, std::vector<const T*>>> grupos;
    QHash<QString, std::size_t> indice;
    for (const T* item : itens) {
        const QString k = chave(*item);
        auto it = indice.constFind(k);
        if (it == indice.constEnd()) {
            it = indice.insert(k, grupos.size());
            grupos.emplace_back(k, std::vector<const T*>{});
        }
        grupos[*it].second.push_back(item);
    }
    return grupos;
}

// The pointers point into v and stay valid only while v is neither destroyed nor resized.
template <class T> std::vector<const T*> ponteiros(const std::vector<T>& v) {
    std::vector<const T*> out;
    out.reserve(v.size());
    for (const T& x : v)
        out.push_back(&x);
    return out;
}

// Callers may pass a null error pointer when they do not want the message.
void defineErro(QString* error, const QString& text) {
    if (error) *error = text;
}

// Paints into memory first and then writes the file in one go, so that a
// failure never leaves half a PDF where the user expects the document.
bool gravaPdf(const QString& path, Documento documento, const QString& titulo, QString* error,
              const std::function<int(QPagedPaintDevice&)>& pinta) {
    // The whole PDF is built in a memory buffer before any file is touched.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int paginas = 0;
    {
        // The writer lives only inside this block, so it is gone before the buffer's bytes are
        // read; pinta opens and closes its own painter on it.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(pageLayout(documento));
        writer.setTitle(titulo);
        writer.setCreator(QStringLiteral("VELM - SIM TCM-CE"));
        paginas = pinta(writer);
    }
    const QString nome = QDir::toNativeSeparators(path);
    // A page count of 0 means painting failed; the target file is not touched in that case.
    if (paginas == 0) {
        defineErro(error, QStringLiteral("Não foi possível montar o documento \"%1\".").arg(titulo));
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an existing
    // file survives any of the failures below.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        defineErro(error,
                   QStringLiteral("Não foi possível criar o arquivo %1.\n%2").arg(nome, file.errorString()));
        return false;
    }
    const QByteArray& bytes = buffer.data();
    // On a short write, the reason is read before cancelWriting and the pending file is discarded.
    if (file.write(bytes) != bytes.size()) {
        const QString motivo = file.errorString();
        file.cancelWriting();
        defineErro(error, QStringLiteral("Não foi possível gravar o arquivo %1.\n%2").arg(nome, motivo));
        return false;
    }
    if (!file.commit()) {
        defineErro(error,
                   QStringLiteral("Não foi possível gravar o arquivo %1.\n%2").arg(nome, file.errorString()));
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

QPageLayout pageLayout(Documento documento) {
    // The error report is printed in landscape with 12 mm side margins; every other document is
    // portrait.
    if (documento == Documento::RelatorioErros)
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 10, 12, 10),
                           QPageLayout::Millimeter);
    // Margins are given as left, top, right and bottom, so this is a 20 mm left margin and 15 mm
    // on the other sides.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 15, 15),
                       QPageLayout::Millimeter);
}

QString dataPorExtenso(const QDate& data) {
    static const char16_t* const meses[] = {u"janeiro",  u"fevereiro", u"março",    u"abril",
                                            u"maio",     u"junho",     u"julho",    u"agosto",
                                            u"setembro", u"outubro",   u"novembro", u"dezembro"};
    // An invalid date gives an empty string; otherwise month 3 picks "março" through index 2.
    if (!data.isValid()) return {};
    return QStringLiteral("%1 de %2 de %3")
        .arg(data.day())
        .arg(QString::fromUtf16(meses[data.month() - 1]))
        .arg(data.year(), 4, 10, QChar(u'0'));
}

QString formataValor(const Decimal& valor) {
    // trimmed drops any spaces left around the formatted text by the mask.
    return sim::FormataMascara(QStringLiteral("###.###.###.###.###.##0,00"), valor).trimmed();
}

// ---------------------------------------------------------------------------
// Cover letter

namespace {

// Fonts and columns of the cover letter.
struct LayoutOficio {
    // Members are initialised in declaration order, and each column is computed from the one
    // declared before it, so reordering the fields would read values not yet set. On a 175 mm wide
    // portrait page, xSoma is at 145 mm and larguraDesc is 145 − 77 − 1.5 = 66.5 mm.
    explicit LayoutOficio(const Folha& f)
        : folga(f.mm(1.5)), xLin(f.mm(36)), xArq(xLin + f.mm(14)), xDesc(xArq + f.mm(27)),
          larguraSoma(f.mm(30)), xSoma(f.largura - larguraSoma), larguraDesc(xSoma - xDesc - folga),
          xRotulo(xDesc + f.mm(4)), larguraRotulo(larguraDesc - f.mm(4)) {}

    const QFont corpo = fonte(10);
    const QFont titulo = fonte(8.5, true);
    const QFont dado = fonte(8.5);
    const QFont dadoNegrito = fonte(8.5, true);
    const QFont rotulo = fonte(8, false, true);
    const qreal folga;
    const qreal xLin;  // "Nº lin."
    const qreal xArq;  // "Nome Arquivo"
    const qreal xDesc; // "Descrição do Arquivo"
    const qreal larguraSoma;
    const qreal xSoma; // "Somatório", right-aligned
    const qreal larguraDesc;
    const qreal xRotulo; // the label of an amount, under the description
    const qreal larguraRotulo;
};

Faixa faixaTexto(const Folha& f, const QString& text, const QFont& font, qreal antes, qreal x = 0,
                 Qt::Alignment align = Qt::AlignLeft, qreal primeira = 0) {
    // The text wraps between x and the right edge; `antes` adds blank space above it inside the
    // strip's height.
    auto t = std::make_shared<Texto>(f.texto(text, font, f.largura - x, align, primeira));
    Faixa faixa;
    faixa.altura = antes + t->height();
    // The shared Texto is captured by value, so copies of the strip draw the same layout.
    faixa.desenha = [t, antes, x](QPainter& q, qreal y) { t->draw(q, x, y + antes); };
    return faixa;
}

// What every page carries: the copy and the page number, the letter's
// number and the place and date, the date always on one line.
Moldura cabecalhoOficio(const Folha& f, const LayoutOficio& l, const ClienteInfo& cliente,
                        const QDate& hoje) {
    const qreal W = f.largura;
    const QString textoNumero = QStringLiteral("Ofício nº. ______/ _____");
    const QString cidade = cliente.cidade.trimmed();
    // With a blank city, only the date is shown, without a leading comma.
    const QString local =
        cidade.isEmpty() ? dataPorExtenso(hoje) : cidade + QStringLiteral(", ") + dataPorExtenso(hoje);
    const QFontMetricsF fm(l.corpo, f.device);
    const qreal espaco = f.mm(5);
    // Beside the number when both fit on the line, else on a line of its own.
    const qreal larguraLocal = fm.horizontalAdvance(local) + f.mm(1);
    const bool aoLado = fm.horizontalAdvance(textoNumero) + espaco + larguraLocal <= W;

    // "1ª. VIA" sits in the left half of the line and the page number in the right half.
    auto via = std::make_shared<Texto>(f.texto(QStringLiteral("1ª. VIA"), fonte(10, true), W / 2));
    auto numero = std::make_shared<Texto>(f.texto(textoNumero, l.corpo, W));
    auto localData = std::make_shared<Texto>(f.texto(local, l.corpo, W, Qt::AlignRight));
    const QFont corpo = l.corpo;
    // The page-number line is measured with a sample "Página 1 de 1"; the real text is built on
    // each page.
    const qreal yNumero = qMax(via->height(), f.texto(paginaDe(1, 1), corpo, W / 2).height());
    const qreal yLocal = aoLado ? yNumero : yNumero + numero->height();

    Moldura m;
    // The header ends 8 mm below the place and date line.
    m.alturaCabecalho = yLocal + localData->height() + f.mm(8);
    // The lambda keeps f by reference, so the Folha must outlive imprime; paintOficio holds both
    // in one scope.
    m.cabecalho = [=, &f](QPainter& q, int pagina, int paginas) {
        via->draw(q, 0, 0);
        // Built on every page because the text depends on the page count.
        f.texto(paginaDe(pagina, paginas), corpo, W / 2, Qt::AlignRight).draw(q, W / 2, 0);
        numero->draw(q, 0, yNumero);
        localData->draw(q, 0, yLocal);
    };
    return m;
}

// The opening of the letter, on its first page only: the salutation and the
// three paragraphs.
void aberturaOficio(std::vector<Faixa>& faixas, const Folha& f, const LayoutOficio& l,
                    const ClienteInfo& cliente, const QString& tipoDocumentacao) {
    const QString cidade = cliente.cidade.trimmed();
    const QString municipio = cidade.isEmpty() ? QStringLiteral("deste Município")
                                               : QStringLiteral("do Município de %1").arg(cidade);
    // A blank fiscal year drops the whole ", relativa ao exercício de ..." clause.
    const QString exercicio =
        cliente.exercicio.trimmed().isEmpty()
            ? QString()
            : QStringLiteral(", relativa ao exercício de %1").arg(cliente.exercicio.trimmed());
    // The salutation has no space above it, since it opens the page body.
    faixas.push_back(faixaTexto(f, QStringLiteral("SENHOR PRESIDENTE,"), fonte(11, true), 0));
    const qreal recuo = f.mm(15);
    qreal antes = f.mm(4);
    for (const QString& t : {
             QStringLiteral("Em cumprimento ao disposto no art. 42 da Constituição do Estado do Ceará, "
                            "encaminhamos a Vossa Excelência a documentação %1%2, em arquivos digitais "
                            "gravados em meio eletrônico.")
                 .arg(municipio, exercicio),
             QStringLiteral("Os dois jogos de mídias, identificados como ORIGINAL e BACKUP, têm o "
                            "conteúdo relacionado a seguir."),
             QStringLiteral("A presente remessa é do tipo %1, conforme o Manual do SIM - Sistema de "
                            "Informações Municipais.")
                 .arg(tipoDocumentacao),
         }) {
        // The paragraphs are justified with a 15 mm first-line indent; the first has 4 mm above it
        // and the later ones 2 mm.
        faixas.push_back(faixaTexto(f, t, l.corpo, antes, 0, Qt::AlignJustify, recuo));
        antes = f.mm(2);
    }
}

// The column titles of the file table, between two rules.
std::shared_ptr<const Faixa> titulosTabela(const Folha& f, const LayoutOficio& l) {
    auto grupo =
        std::make_shared<Texto>(f.texto(QStringLiteral("Arquivos por Grupo"), l.titulo, l.xLin - l.folga));
    auto lin =
        std::make_shared<Texto>(f.texto(QStringLiteral("Nº lin."), l.titulo, l.xArq - l.xLin - l.folga));
    auto arq = std::make_shared<Texto>(
        f.texto(QStringLiteral("Nome Arquivo"), l.titulo, l.xDesc - l.xArq - l.folga));
    auto desc =
        std::make_shared<Texto>(f.texto(QStringLiteral("Descrição do Arquivo"), l.titulo, l.larguraDesc));
    auto soma = std::make_shared<Texto>(
        f.texto(QStringLiteral("Somatório"), l.titulo, l.larguraSoma, Qt::AlignRight));
    // The row height follows the tallest title, so a title that wraps makes the whole row taller.
    const qreal altura =
        std::max({grupo->height(), lin->height(), arq->height(), desc->height(), soma->height()});
    const qreal antes = f.mm(3);
    auto faixa = std::make_shared<Faixa>();
    faixa->altura = antes + altura + f.mm(3);
    // The titles always stay on the page of the first row that follows them.
    faixa->keepWithNext = true;
    faixa->desenha = [=, &f, &l](QPainter& q, qreal y) {
        const qreal topo = y + antes;
        // Rules are drawn 1 mm above the text and 1 mm below the tallest title.
        f.linha(q, topo - f.mm(1), 0.4);
        grupo->draw(q, 0, topo);
        lin->draw(q, l.xLin, topo);
        arq->draw(q, l.xArq, topo);
        desc->draw(q, l.xDesc, topo);
        soma->draw(q, l.xSoma, topo);
        f.linha(q, topo + altura + f.mm(1), 0.4);
    };
    return faixa;
}

// One amount with its label (the remark of a cover-letter row), the label
// under the description and the amount beside it.
Faixa linhaValor(const Folha& f, const LayoutOficio& l, const QString& obs, const Decimal& valor) {
    auto texto = std::make_shared<Texto>(f.texto(obs, l.rotulo, l.larguraRotulo));
    auto v = std::make_shared<Texto>(f.texto(formataValor(valor), l.dado, l.larguraSoma, Qt::AlignRight));
    // On the amount's baseline.
    const qreal abaixo =
        qMax<qreal>(0, QFontMetricsF(l.dado, f.device).ascent() - QFontMetricsF(l.rotulo, f.device).ascent());
    Faixa faixa;
    // The strip takes whichever is taller, the shifted label or the amount, plus 0.5 mm.
    faixa.altura = qMax(abaixo + texto->height(), v->height()) + f.mm(0.5);
    faixa.desenha = [=, &l](QPainter& q, qreal y) {
        texto->draw(q, l.xRotulo, y + abaixo);
        v->draw(q, l.xSoma, y);
    };
    return faixa;
}

// The file table: the rows of the cover-letter data by group (TIPO) and file
// (ARQUIVO) in the order they first appear. A file's heading carries its line
// count, name and title; its summary amount stands on the heading line, or,
// when it has a remark, on a line of its own beside the remark, like the
// detail amounts that follow.
void tabelaArquivos(std::vector<Faixa>& faixas, const Folha& f, const LayoutOficio& l,
                    const CoverData& cover) {
    const std::shared_ptr<const Faixa> titulos = titulosTabela(f, l);
    // A copy opens the table; inicio is taken after it so that the opening titles are not given
    // themselves as `repete`.
    faixas.push_back(*titulos);
    const std::size_t inicio = faixas.size();

    bool primeiroGrupo = true;
    for (const auto& [tipo, linhasGrupo] :
         agrupa(ponteiros(cover.oficio), [](const OficioRow& r) { return r.tipo; })) {
        // Groups after the first are separated by a rule that keeps with the group it opens.
        if (!primeiroGrupo) {
            Faixa separador;
            separador.altura = f.mm(2.5);
            separador.desenha = [&f](QPainter& q, qreal y) { f.linha(q, y + f.mm(1), 0.3); };
            separador.keepWithNext = true;
            faixas.push_back(std::move(separador));
        }
        primeiroGrupo = false;

        bool primeiroArquivo = true;
        for (const auto& [arquivo, linhasArquivo] :
             agrupa(linhasGrupo, [](const OficioRow& r) { return r.arquivo; })) {
            // The heading row is the first row with ordem 1 or 2; when none exists, it is the
            // file's first row.
            const OficioRow* cab = linhasArquivo.front();
            for (const OficioRow* r : linhasArquivo) {
                if (r->ordem <= 2) {
                    cab = r;
                    break;
                }
            }
            // The amount is shown when it is positive, or always for a heading of ordem 2, even
            // when zero.
            const bool mostraValor = cab->valor.sign() > 0 || cab->ordem == 2;
            // A remark on a shown amount moves that amount off the heading line onto a line of its
            // own with the remark.
            const bool comRotulo = mostraValor && !cab->obs.trimmed().isEmpty();

            auto grupo = std::make_shared<Texto>(
                f.texto(primeiroArquivo ? tipo : QString(), l.dadoNegrito, l.xLin - l.folga));
            auto linhas =
                std::make_shared<Texto>(f.texto(QStringLiteral("%1").arg(cab->linhas, 6, 10, QChar(u'0')),
                                                l.dado, l.xArq - l.xLin - l.folga));
            auto nome = std::make_shared<Texto>(f.texto(arquivo, l.dado, l.xDesc - l.xArq - l.folga));
            auto desc = std::make_shared<Texto>(f.texto(cab->descricao, l.dado, l.larguraDesc));
            auto valor = std::make_shared<Texto>(
                f.texto(mostraValor && !comRotulo ? formataValor(cab->valor) : QString(), l.dado,
                        l.larguraSoma, Qt::AlignRight));
            Faixa cabecalho;
            cabecalho.altura = std::max({grupo->height(), linhas->height(), nome->height(), desc->height(),
                                         valor->height()}) +
                               f.mm(comRotulo ? 0.3 : 1);
            cabecalho.desenha = [=, &l](QPainter& q, qreal y) {
                grupo->draw(q, 0, y);
                linhas->draw(q, l.xLin, y);
                nome->draw(q, l.xArq, y);
                desc->draw(q, l.xDesc, y);
                valor->draw(q, l.xSoma, y);
            };
            faixas.push_back(std::move(cabecalho));
            primeiroArquivo = false;

            if (comRotulo) {
                faixas.back().keepWithNext = true; // the heading stays with its amount
                faixas.push_back(linhaValor(f, l, cab->obs, cab->valor));
            }
            // Rows with ordem greater than 2 are the detail amounts, printed in their order under
            // the heading.
            for (const OficioRow* r : linhasArquivo)
                if (r->ordem > 2) faixas.push_back(linhaValor(f, l, r->obs, r->valor));
        }
    }
    // A row that opens a page has the column titles above it; the closing
    // rule stays with the last row.
    for (std::size_t i = inicio; i < faixas.size(); ++i)
        faixas[i].repete = titulos;
    faixas.back().keepWithNext = true;
    Faixa fim;
    // The closing rule's strip; the last row's keepWithNext set just above keeps it on that row's
    // page.
    fim.altura = f.mm(3);
    fim.desenha = [&f](QPainter& q, qreal y) { f.linha(q, y + f.mm(1), 0.4); };
    faixas.push_back(std::move(fim));
}

// After the table: the entities, the batch, the attestation, the signatures
// and the addressee.
void encerramentoOficio(std::vector<Faixa>& faixas, const Folha& f, const LayoutOficio& l,
                        const CoverData& cover) {
    const qreal W = f.largura;
    Faixa unidades =
        faixaTexto(f,
                   QStringLiteral("Unidades Administrativas Munícipais Representadas na Documentação "
                                  "Descriminada Anteriormente:"),
                   fonte(10, true), f.mm(3));
    // The heading never ends a page without its first entity.
    unidades.keepWithNext = true;
    faixas.push_back(std::move(unidades));
    QStringList lotes;
    for (const EntidadeRow& e : cover.entidades) {
        faixas.push_back(faixaTexto(f, e.nome, l.corpo, f.mm(1), f.mm(8)));
        // Batch values are trimmed, and each is kept once, in order of first appearance.
        if (!e.lote.trimmed().isEmpty() && !lotes.contains(e.lote.trimmed())) lotes << e.lote.trimmed();
    }
    // With no batch value, the line reads "Valor do Lote: " with nothing after it.
    faixas.push_back(faixaTexto(f, QStringLiteral("Valor do Lote: ") + lotes.join(QStringLiteral(", ")),
                                l.corpo, f.mm(3)));
    faixas.push_back(
        faixaTexto(f,
                   QStringLiteral("Finalmente, atesto a legitimidade, veracidade e tempestividade das "
                                  "informações dos arquivos digitais, constantes nos disquetes aqui "
                                  "relacionados."),
                   l.corpo, f.mm(5), 0, Qt::AlignJustify, f.mm(15)));
    faixas.push_back(faixaTexto(f, QStringLiteral("Cordialmente,"), l.corpo, f.mm(5)));

    // Three signature lines: the two advisers side by side, the mayor below.
    const qreal largura = W * 0.4;
    auto contabil = std::make_shared<Texto>(
        f.texto(QStringLiteral("Assessoria Contábil"), l.corpo, largura, Qt::AlignHCenter));
    auto informatica = std::make_shared<Texto>(
        f.texto(QStringLiteral("Assessoria de informática"), l.corpo, largura, Qt::AlignHCenter));
    auto prefeito =
        std::make_shared<Texto>(f.texto(QStringLiteral("Prefeito"), l.corpo, largura, Qt::AlignHCenter));
    const qreal linha1 = f.mm(15);
    // The mayor's line sits 15 mm below the advisers' labels, and the advisers' lines sit 15 mm
    // below the top of the strip.
    const qreal linha2 = linha1 + contabil->height() + f.mm(15);
    Faixa assinaturas;
    assinaturas.altura = linha2 + prefeito->height();
    assinaturas.desenha = [=, &f](QPainter& q, qreal y) {
        // On a 175 mm page, each line is 70 mm long: the right one starts at 105 mm and the
        // mayor's at 52.5 mm.
        const qreal xDireita = W - largura;
        const qreal xMeio = (W - largura) / 2;
        f.linha(q, y + linha1, 0.3, 0, largura);
        f.linha(q, y + linha1, 0.3, xDireita, W);
        contabil->draw(q, 0, y + linha1 + f.mm(0.5));
        informatica->draw(q, xDireita, y + linha1 + f.mm(0.5));
        f.linha(q, y + linha2, 0.3, xMeio, xMeio + largura);
        prefeito->draw(q, xMeio, y + linha2 + f.mm(0.5));
    };
    faixas.push_back(std::move(assinaturas));

    // The lines are joined with LF, which Texto turns into forced breaks of one paragraph, 12 mm
    // below the signatures.
    faixas.push_back(
        faixaTexto(f,
                   QStringList{QStringLiteral("Exmo. Sr."),
                               QStringLiteral("Presidente do Tribunal de Contas dos Municípios do "
                                              "Estado do Ceará"),
                               QStringLiteral("Tribunal de Contas dos Municípios do Estado do Ceará"),
                               QStringLiteral("Fortaleza - CE")}
                       .join(QChar(u'\n')),
                   l.corpo, f.mm(12)));
}

} // namespace

int paintOficio(QPagedPaintDevice& device, const CoverData& cover, const ClienteInfo& cliente,
                const QDate& hoje, const QString& tipoDocumentacao) {
    QPainter p;
    // When the painter cannot start on the device, the result is 0 pages.
    if (!p.begin(&device)) return 0;
    const Folha f(device);
    const LayoutOficio l(f);
    // The header is measured before the body strips, because its height sets where the body
    // starts.
    const Moldura moldura = cabecalhoOficio(f, l, cliente, hoje);
    std::vector<Faixa> faixas;
    aberturaOficio(faixas, f, l, cliente, tipoDocumentacao);
    tabelaArquivos(faixas, f, l, cover);
    encerramentoOficio(faixas, f, l, cover);
    const int paginas = imprime(p, device, f, moldura, faixas);
    // A painter that fails to finish gives 0 even though pages were laid out, so gravaPdf refuses
    // the result.
    return p.end() ? paginas : 0;
}

// ---------------------------------------------------------------------------
// Disc labels

int paintEtiqueta(QPagedPaintDevice& device, const EtiquetaRow& etiqueta) {
    QPainter p;
    if (!p.begin(&device)) return 0;
    const Folha f(device);
    const qreal W = f.largura;
    p.setPen(Qt::black);

    // The labels are not paginated: y is an absolute position on a single page.
    qreal y = 0;
    const Texto titulo =
        f.texto(QStringLiteral("ETIQUETAS A SEREM COLADAS NOS DISCOS"), fonte(14, true), W, Qt::AlignHCenter);
    titulo.draw(p, 0, y);
    y += titulo.height() + f.mm(4);
    for (const QString& instrucao : {QStringLiteral(" - responsável deve assinar nos locais indicados "),
                                     QStringLiteral(" - recortar as etiquetas abaixo, nas bordas das linhas"),
                                     QStringLiteral(" - colar nos discos gerados, se for o caso")}) {
        const Texto t = f.texto(instrucao, fonte(10), W);
        t.draw(p, 0, y);
        y += t.height() + f.mm(0.5);
    }
    y += f.mm(8);

    // The two labels, framed so they can be cut along the lines.
    const qreal largura = qMin(W, f.mm(130));
    const qreal x0 = (W - largura) / 2;
    const qreal margem = f.mm(4);
    const qreal interna = largura - 2 * margem;
    // Two identical labels are drawn, differing only in the disc name (main and backup).
    for (const QString& disco : {etiqueta.disco, etiqueta.backup}) {
        const Texto tDisco = f.texto(disco, fonte(11, true), interna);
        const Texto tLegenda =
            f.texto(QStringLiteral("arquivos contidos no disco"), fonte(8, false, true), interna);
        const Texto tLista = f.texto(etiqueta.lista, fonte(9), interna);
        const Texto tMunicipio = f.texto(etiqueta.municipio, fonte(10, true), interna);
        const Texto tEntidade = f.texto(etiqueta.entidade, fonte(10), interna);
        const qreal larguraAssinatura = interna * 0.8;
        const Texto tPrefeito = f.texto(etiqueta.prefeito, fonte(9), larguraAssinatura, Qt::AlignHCenter);

        qreal yy = y + margem;
        tDisco.draw(p, x0 + margem, yy);
        yy += tDisco.height() + f.mm(3);
        tLegenda.draw(p, x0 + margem, yy);
        yy += tLegenda.height() + f.mm(1);
        tLista.draw(p, x0 + margem, yy);
        // The file list gets at least 20 mm, so a short list still leaves the label its full size.
        yy += qMax(tLista.height(), f.mm(20)) + f.mm(3);
        tMunicipio.draw(p, x0 + margem, yy);
        yy += tMunicipio.height() + f.mm(0.5);
        tEntidade.draw(p, x0 + margem, yy);
        // The 14 mm gap is the space to sign above the line.
        yy += tEntidade.height() + f.mm(14);
        const qreal xAssinatura = x0 + (largura - larguraAssinatura) / 2;
        f.linha(p, yy, 0.3, xAssinatura, xAssinatura + larguraAssinatura);
        tPrefeito.draw(p, xAssinatura, yy + f.mm(0.5));
        yy += f.mm(0.5) + tPrefeito.height() + margem;

        // The frame is drawn last because its height is known only after the contents are placed.
        p.save();
        p.setPen(f.caneta(0.4));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(x0, y, largura, yy - y));
        p.restore();
        y = yy + f.mm(12);
    }
    // One page on success.
    return p.end() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Error report

int paintRelatorioErros(QPagedPaintDevice& device, const std::vector<LogRow>& rows,
                        const ClienteInfo& cliente) {
    QPainter p;
    if (!p.begin(&device)) return 0;
    const Folha f(device);
    const qreal W = f.largura;

    // The fiscal year sits at the top left within a quarter of the width, while the title is
    // centred across the full width on the same top line.
    const Texto exercicio = f.texto(QStringLiteral("Exercício: ") + cliente.exercicio, fonte(9), W / 4);
    const Texto titulo =
        f.texto(QStringLiteral("RELATORIO DE ERROS - EXPORTAÇÃO SIM"), fonte(13, true), W, Qt::AlignHCenter);
    const Texto nome = f.texto(cliente.nome, fonte(11, true), W, Qt::AlignHCenter);
    const QString endereco =
        cliente.endereco.trimmed().isEmpty() ? QStringLiteral("Não Informado") : cliente.endereco.trimmed();
    const Texto enderecoCnpj = f.texto(QStringLiteral("Endereço: %1 - CNPJ: %2").arg(endereco, cliente.cnpj),
                                       fonte(9), W, Qt::AlignHCenter);
    // The entity's name starts below the taller of the two, plus 1 mm.
    const qreal yNome = qMax(exercicio.height(), titulo.height()) + f.mm(1);
    const qreal yEndereco = yNome + nome.height();
    const qreal yLinha = yEndereco + enderecoCnpj.height() + f.mm(2);

    const QFont rodape = fonte(8);
    Moldura moldura;
    moldura.alturaCabecalho = yLinha + f.mm(3);
    // The lambdas capture the local Texto objects by reference; they stay alive because imprime
    // runs within this function.
    moldura.cabecalho = [&](QPainter& q, int, int) {
        exercicio.draw(q, 0, 0);
        titulo.draw(q, 0, 0);
        nome.draw(q, 0, yNome);
        enderecoCnpj.draw(q, 0, yEndereco);
        f.linha(q, yLinha, 0.5);
    };
    // The footer area is a 3 mm gap plus one line of 8 pt text; its rule sits 1.5 mm into that
    // area.
    moldura.alturaRodape = f.mm(3) + QFontMetricsF(rodape, &device).height();
    moldura.rodape = [&](QPainter& q, qreal topo, int pagina, int paginas) {
        f.linha(q, topo + f.mm(1.5), 0.3);
        f.texto(paginaDe(pagina, paginas), rodape, W, Qt::AlignRight).draw(q, 0, topo + f.mm(2.5));
    };

    const QFont rotulo = fonte(8.5, true);
    const QFont valor = fonte(8.5);
    const qreal recuoId = f.mm(5);
    const qreal recuoLinha = f.mm(10);
    const qreal larguraRotulo = f.mm(30);
    const qreal larguraCampo = f.mm(35);
    // In landscape A4 (273 mm usable), values start at 40 mm, the Campo column at 238 mm, and the
    // error text gets 238 − 40 − 2 = 196 mm.
    const qreal xValor = recuoLinha + larguraRotulo;
    const qreal xCampo = W - larguraCampo;
    const Texto rErro = f.texto(QStringLiteral("Erro:"), rotulo, larguraRotulo);
    const Texto rSolucao = f.texto(QStringLiteral("Solução:"), rotulo, larguraRotulo);
    const Texto rValor = f.texto(QStringLiteral("Valor do Campo:"), rotulo, larguraRotulo);
    // The field label is 15 mm wide; the value beside it starts right after that.
    const Texto rCampo = f.texto(QStringLiteral("Campo:"), rotulo, f.mm(15));

    std::vector<Faixa> faixas;
    // Adds a "label: value" heading strip; the shaded type heading gets 2.5 mm above it, the ID
    // heading 1 mm, and both stay with what follows.
    auto titulo2 = [&](const QString& r, const QString& v, qreal x, qreal tamanho, bool fundo) {
        auto tr = std::make_shared<Texto>(f.texto(r, fonte(tamanho, true), f.mm(12)));
        auto tv = std::make_shared<Texto>(f.texto(v, fonte(tamanho, true), W - x - f.mm(12)));
        Faixa faixa;
        const qreal antes = f.mm(fundo ? 2.5 : 1);
        const qreal altura = qMax(tr->height(), tv->height());
        faixa.altura = antes + altura + f.mm(1);
        faixa.keepWithNext = true;
        faixa.desenha = [=, &f](QPainter& q, qreal y) {
            if (fundo)
                q.fillRect(QRectF(0, y + antes - f.mm(0.5), W, altura + f.mm(1)), QColor(225, 225, 225));
            tr->draw(q, x, y + antes);
            tv->draw(q, x + f.mm(12), y + antes);
        };
        faixas.push_back(std::move(faixa));
    };

    // Rows are grouped by type, then by ID, in order of first appearance; rows that are apart but
    // share a key are brought together, with no other sorting.
    for (const auto& [tipo, porTipo] : agrupa(ponteiros(rows), [](const LogRow& r) { return r.tipo; })) {
        titulo2(QStringLiteral("Tipo:"), tipo, 0, 9.5, true);
        for (const auto& [id, porId] : agrupa(porTipo, [](const LogRow& r) { return r.id; })) {
            titulo2(QStringLiteral("ID:"), id, recuoId, 8.5, false);
            for (const LogRow* r : porId) {
                auto erro = std::make_shared<Texto>(f.texto(r->erro, valor, xCampo - xValor - f.mm(2)));
                // The Campo column shows the row's seq number.
                auto campo = std::make_shared<Texto>(f.texto(QString::number(r->seq), valor, f.mm(20)));
                auto solucao = std::make_shared<Texto>(f.texto(r->solucao, valor, W - xValor));
                auto corrigir = std::make_shared<Texto>(f.texto(r->corrigir, valor, W - xValor));
                const qreal y1 = f.mm(0.5);
                // Each of the three lines is as tall as its tallest part, whether label or wrapped
                // value.
                const qreal y2 = y1 + std::max({erro->height(), campo->height(), rErro.height()});
                const qreal y3 = y2 + qMax(solucao->height(), rSolucao.height());
                const qreal fim = y3 + qMax(corrigir->height(), rValor.height()) + f.mm(1);
                Faixa faixa;
                faixa.altura = fim + f.mm(0.5);
                // The label Textos are captured by reference, so every row shares the ones built
                // once above.
                faixa.desenha = [=, &f, &rErro, &rSolucao, &rValor, &rCampo](QPainter& q, qreal y) {
                    rErro.draw(q, recuoLinha, y + y1);
                    erro->draw(q, xValor, y + y1);
                    rCampo.draw(q, xCampo, y + y1);
                    campo->draw(q, xCampo + f.mm(15), y + y1);
                    rSolucao.draw(q, recuoLinha, y + y2);
                    solucao->draw(q, xValor, y + y2);
                    rValor.draw(q, recuoLinha, y + y3);
                    corrigir->draw(q, xValor, y + y3);
                    q.save();
                    q.setPen(f.caneta(0.2, QColor(170, 170, 170)));
                    // A thin grey rule under each error spans from the indent to the right edge.
                    q.drawLine(QPointF(recuoLinha, y + fim), QPointF(W, y + fim));
                    q.restore();
                };
                faixas.push_back(std::move(faixa));
            }
        }
    }

    const int paginas = imprime(p, device, f, moldura, faixas);
    return p.end() ? paginas : 0;
}

// ---------------------------------------------------------------------------
// Files

bool writeOficioPdf(const QString& path, const CoverData& cover, const ClienteInfo& cliente,
                    const QDate& hoje, QString* error, const QString& tipoDocumentacao) {
    // Painting runs inside gravaPdf, on its in-memory writer.
    return gravaPdf(path, Documento::Oficio, QStringLiteral("Ofício"), error, [&](QPagedPaintDevice& d) {
        return paintOficio(d, cover, cliente, hoje, tipoDocumentacao);
    });
}

bool writeEtiquetaPdf(const QString& path, const std::optional<EtiquetaRow>& etiqueta, QString* error) {
    if (!etiqueta) {
        // Without label data, no file is created and the error message is set.
        defineErro(error, kSemEtiqueta);
        return false;
    }
    return gravaPdf(path, Documento::Etiqueta, QStringLiteral("Etiquetas"), error,
                    [&](QPagedPaintDevice& d) { return paintEtiqueta(d, *etiqueta); });
}

bool writeRelatorioErrosPdf(const QString& path, const std::vector<LogRow>& rows, const ClienteInfo& cliente,
                            QString* error) {
    return gravaPdf(path, Documento::RelatorioErros, QStringLiteral("Relatório de Erros"), error,
                    [&](QPagedPaintDevice& d) { return paintRelatorioErros(d, rows, cliente); });
}

} // namespace velm::reports
