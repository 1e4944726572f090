#pragma once
// Small text and file helpers of the register and relationship screens (the
// SIM field encoders are in encoders.h). Blanks are, as everywhere in the
// module, the characters up to and including ' '.
#include <QString>

namespace velm::sim {

// Leading blanks removed.
QString TiraEspacosEsquerda(const QString& text);

// The letters a-z upper-cased; every other character (accented letters
// included) unchanged.
QString Maiusculas(const QString& text);

// The ASCII digits of the text, zero-filled on the left to n and then cut
// to their last n characters: NumeroComZeros("1.2", 2) == "12",
// NumeroComZeros("7", 2) == "07", NumeroComZeros("123", 2) == "23".
QString NumeroComZeros(const QString& text, int n);

// Padded with blanks on the right to n characters, or cut to its first n.
QString CompletaEspacos(const QString& text, int n);

// Number of lines of a text file (a final line break does not start another
// line; CR LF, LF and CR all end a line); -1 when the file cannot be read.
int ContaLinhas(const QString& path);

// Deletes every ordinary file of the mask's folder whose name matches the
// mask's wildcards ("C:/saida/*.BAS", "/tmp/out/GE*.BAS"); folders and links
// are left alone. Answers the number of files deleted.
int ApagaArquivos(const QString& mask);

} // namespace velm::sim
