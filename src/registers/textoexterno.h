#pragma once
// Text files that come from outside the module (managers files GE*.BAS,
// court code tables in their fixed-width text form): decoded and split into
// lines once, the same way for every reader, before any item is looked at.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velm::registers {

struct TextoExterno {
    bool ok = false;
    QStringList linhas;  // without their line ends
    QString codificacao; // "UTF-8" or "Windows-1252"
    int linhaErro = 0;   // 1-based line of the problem
    QString erro;        // "Linha N: ..." when not ok
};

inline const QString kUtf8 = QStringLiteral("UTF-8");
inline const QString kWindows1252 = QStringLiteral("Windows-1252");

// Reads the bytes of a text file:
// - trailing Ctrl-Z characters (the end-of-file mark of old DOS programs)
//   are dropped;
// - a file with the UTF-8 byte-order mark, or one that is valid UTF-8 and
//   holds non-ASCII text, is UTF-8; any other is Windows-1252; a UTF-16 file
//   is refused;
// - lines end with CR LF, LF or CR alone; a final line end starts no line;
// - a control character other than the tab (NUL included), or a byte that
//   Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D), refuses the
//   whole file, naming its line.
TextoExterno leTextoExterno(const QByteArray& bytes);

} // namespace velm::registers
