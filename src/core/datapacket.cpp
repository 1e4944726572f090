/*
 * Stores a dataset as field definitions plus rows of strings kept in field order, and maps it to
 * and from DATAPACKET XML. value() finds a column by case-insensitive name and indexes into the
 * row list. save() streams the packet through QSaveFile. load() rebuilds fields and rows from the
 * FIELD and ROW elements, and leaves the packet empty whenever it fails after the file has been
 * opened.
 */
#include "core/datapacket.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velm {

// Linear and case-insensitive; the first field with the name wins, and -1 means the name is
// absent.
int DataPacket::fieldIndex(const QString& name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString DataPacket::value(int row, const QString& field) const {
    const int f = fieldIndex(field);
    // An unknown field, a row out of range or a row shorter than the field list all give an empty
    // string, which cannot be told apart from a stored empty value.
    if (f < 0 || row < 0 || row >= int(rows.size()) || f >= rows[row].size()) return {};
    return rows[row][f];
}

bool DataPacket::save(const QString& path, QString* error) const {
    // QSaveFile writes to a temporary file, and only commit() replaces the target, so a failed
    // save leaves the old file in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const DataField& d : fields) {
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), d.name);
        w.writeAttribute(QStringLiteral("fieldtype"), d.type);
        // Width 0 is left out; load reads a missing WIDTH back as 0.
        if (d.width > 0) w.writeAttribute(QStringLiteral("WIDTH"), QString::number(d.width));
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (const QStringList& r : rows) {
        w.writeEmptyElement(QStringLiteral("ROW"));
        // Values beyond the field count are dropped. A short row writes fewer attributes, which
        // load reads back as empty strings.
        for (size_t i = 0; i < fields.size() && int(i) < r.size(); ++i)
            w.writeAttribute(fields[i].name, r[int(i)]);
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    if (w.hasError() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

bool DataPacket::load(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    // Cleared only after open succeeds, so an unreadable path keeps the previous contents.
    fields.clear();
    rows.clear();
    QXmlStreamReader r(&f);
    bool raiz = true;
    while (!r.atEnd()) {
        // Only start elements matter. METADATA, FIELDS and ROWDATA match none of the names below
        // and are passed over, so nesting is not checked.
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        if (raiz) {
            // Any other XML document is not a dataset, not an empty one.
            if (r.name() != QLatin1String("DATAPACKET")) {
                if (error) *error = QStringLiteral("o arquivo não é um pacote de dados (DATAPACKET)");
                fields.clear();
                return false;
            }
            raiz = false;
        } else if (r.name() == QLatin1String("FIELD")) {
            if (!rows.empty()) {
                // The rows read so far would lack the new field.
                if (error)
                    *error = QStringLiteral("campo %1 depois das linhas do pacote de dados")
                                 .arg(r.attributes().value(QLatin1String("attrname")));
                fields.clear();
                rows.clear();
                return false;
            }
            const auto a = r.attributes();
            fields.push_back({a.value(QLatin1String("attrname")).toString(),
                              a.value(QLatin1String("fieldtype")).toString(),
                              a.value(QLatin1String("WIDTH")).toInt()});
        } else if (r.name() == QLatin1String("ROW")) {
            const auto a = r.attributes();
            QStringList row;
            for (const DataField& d : fields)
                row << a.value(d.name).toString();
            rows.push_back(row);
        }
    }
    // If raiz is still true, the document had no element at all, as with an empty file.
    if (r.hasError() || raiz) {
        if (error)
            *error =
                raiz ? QStringLiteral("o arquivo não tem um pacote de dados (DATAPACKET)") : r.errorString();
        fields.clear();
        rows.clear();
        return false;
    }
    return true;
}

} // namespace velm
