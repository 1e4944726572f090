#pragma once
// Small in-memory datasets saved to XML files beside the program (the error
// log, the cover-letter, entity and label data, the court code tables).
// Format: <DATAPACKET><METADATA><FIELD NAME=".." TYPE=".." WIDTH=".."/>...
// </METADATA><ROWDATA><ROW NAME="value" .../></ROWDATA></DATAPACKET>,
// UTF-8. Files are written atomically.
#include <QString>
#include <QStringList>
#include <vector>

namespace velm {

struct DataField {
    QString name;
    QString type; // "string", "integer", "money", "memo"
    int width = 0;
};

struct DataPacket {
    std::vector<DataField> fields;
    std::vector<QStringList> rows; // values in field order

    int fieldIndex(const QString& name) const;
    QString value(int row, const QString& field) const;

    bool save(const QString& path, QString* error = nullptr) const;
    bool load(const QString& path, QString* error = nullptr);
};

} // namespace velm
