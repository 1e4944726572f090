/*
 * Writes and reads each part of CoverData as its own DataPacket XML file. Each save declares the
 * field list, then pushes one string row per record in the same order, cut to the declared widths.
 * Each load reads values back by field name and replaces the member only after the file has been
 * parsed.
 */
#include "core/coverdata.h"

#include "core/datapacket.h"

namespace velm {
namespace {
// Builds a DataField from Latin-1 literals. The default width 0 makes DataPacket::save omit the
// WIDTH attribute, as happens for the integer and money fields.
DataField f(const char* n, const char* t, int w = 0) {
    return {QLatin1String(n), QLatin1String(t), w};
}
} // namespace

bool CoverData::saveOficio(const QString& path, QString* error) const {
    DataPacket p;
    // The order here must match the order of the values pushed for each row, because DataPacket
    // stores rows by position.
    p.fields = {f("CODIGO", "string", 3),   f("ORDEM", "integer"),        f("TIPO", "string", 20),
                f("ARQUIVO", "string", 20), f("DESCRICAO", "string", 80), f("LINHAS", "integer"),
                f("VALOR", "money"),        f("OBS", "string", 80)};
    for (const OficioRow& r : oficio)
        p.rows.push_back({r.codigo.left(3), QString::number(r.ordem), r.tipo.left(20), r.arquivo.left(20),
                          r.descricao.left(80), QString::number(r.linhas), r.valor.toString(2),
                          r.obs.left(80)});
    return p.save(path, error);
}

bool CoverData::loadOficio(const QString& path, QString* error) {
    DataPacket p;
    // On a failed load, oficio keeps its previous rows, because clear() runs only after the file
    // has been parsed.
    if (!p.load(path, error)) return false;
    oficio.clear();
    for (int i = 0; i < int(p.rows.size()); ++i) {
        OficioRow r;
        r.codigo = p.value(i, QStringLiteral("CODIGO"));
        // A missing or non-numeric ORDEM or LINHAS reads as 0 through toInt.
        r.ordem = p.value(i, QStringLiteral("ORDEM")).toInt();
        r.tipo = p.value(i, QStringLiteral("TIPO"));
        r.arquivo = p.value(i, QStringLiteral("ARQUIVO"));
        r.descricao = p.value(i, QStringLiteral("DESCRICAO"));
        r.linhas = p.value(i, QStringLiteral("LINHAS")).toInt();
        // An empty or unparsable VALOR becomes a default Decimal instead of failing the load.
        r.valor = Decimal::fromString(p.value(i, QStringLiteral("VALOR"))).value_or(Decimal());
        r.obs = p.value(i, QStringLiteral("OBS"));
        oficio.push_back(r);
    }
    return true;
}

bool CoverData::saveEntidades(const QString& path, QString* error) const {
    DataPacket p;
    p.fields = {f("CODIGO", "string", 6), f("NOME", "string", 80), f("LOTE", "string", 10)};
    for (const EntidadeRow& r : entidades)
        p.rows.push_back({r.codigo.left(6), r.nome.left(80), r.lote.left(10)});
    return p.save(path, error);
}

bool CoverData::loadEntidades(const QString& path, QString* error) {
    DataPacket p;
    if (!p.load(path, error)) return false;
    entidades.clear();
    for (int i = 0; i < int(p.rows.size()); ++i)
        entidades.push_back({p.value(i, QStringLiteral("CODIGO")), p.value(i, QStringLiteral("NOME")),
                             p.value(i, QStringLiteral("LOTE"))});
    return true;
}

bool CoverData::saveEtiqueta(const QString& path, QString* error) const {
    DataPacket p;
    p.fields = {f("LISTA", "memo", 255),  f("MUNICIPIO", "string", 80), f("ENTIDADE", "string", 80),
                f("DISCO", "string", 80), f("BACKUP", "string", 80),    f("PREFEITO", "string", 80)};
    // With no label, the file is still written, with its fields and no rows.
    if (etiqueta) {
        const EtiquetaRow& e = *etiqueta;
        p.rows.push_back({e.lista.left(255), e.municipio.left(80), e.entidade.left(80), e.disco.left(80),
                          e.backup.left(80), e.prefeito.left(80)});
    }
    return p.save(path, error);
}

bool CoverData::loadEtiqueta(const QString& path, QString* error) {
    DataPacket p;
    if (!p.load(path, error)) return false;
    etiqueta.reset();
    // Only the first row is used; a file without rows leaves etiqueta empty.
    if (!p.rows.empty()) {
        etiqueta =
            EtiquetaRow{p.value(0, QStringLiteral("LISTA")),    p.value(0, QStringLiteral("MUNICIPIO")),
                        p.value(0, QStringLiteral("ENTIDADE")), p.value(0, QStringLiteral("DISCO")),
                        p.value(0, QStringLiteral("BACKUP")),   p.value(0, QStringLiteral("PREFEITO"))};
    }
    return true;
}

} // namespace velm
