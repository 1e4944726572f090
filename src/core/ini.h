#pragma once
// INI files as the host product writes them: Windows-1252 bytes, section and
// key names compared without regard to case, values kept verbatim (backslashes
// are path separators, not escapes). Writing keeps the order, the comments and
// the spelling of the entries that were already in the file.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velm {

class IniFile {
  public:
    IniFile() = default;
    explicit IniFile(QString path) : path_(std::move(path)) {}

    // Loads the file; false when it is missing or unreadable (the file then
    // reads as empty). A missing file is not an error for readers that have
    // defaults for every key.
    bool load();
    bool load(const QString& path);
    // Writes atomically (temporary file then rename). False on failure, with
    // the reason in errorString().
    bool save();
    bool save(const QString& path);

    QString path() const { return path_; }
    QString errorString() const { return error_; }

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);

    bool hasSection(const QString& section) const;
    QStringList keys(const QString& section) const;

    // Parse from / serialise to Windows-1252 text with CR LF line ends.
    void parse(const QByteArray& bytes);
    QByteArray serialise() const;

  private:
    struct Line {
        enum Kind { Blank, Comment, Section, Entry } kind = Blank;
        QString raw;   // original text for blanks and comments
        QString name;  // section or key
        QString value; // entry value
    };
    int findSection(const QString& section) const;
    int findEntry(int sectionLine, const QString& key) const;

    QString path_;
    QString error_;
    std::vector<Line> lines_;
};

// Finds a file in a folder without regard to the case of its name
// ("Velm.ini" and "velm.ini" may both be asked for the same file). Returns the
// path of the existing file, or folder/name when there is none.
QString findFileNoCase(const QString& folder, const QString& name);

} // namespace velm
