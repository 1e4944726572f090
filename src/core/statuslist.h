#pragma once
// The status list of a run: one row per produced file with its state image,
// line count, date, size and path.
#include <QDate>
#include <QString>
#include <vector>

namespace velm {

struct StatusRow {
    QString arquivo;    // "Arquivo Gerado": GE201503.BAS
    QString descricao;  // "Descrição do Arquivo": code "-" title
    QString linhas;     // "Linhas": count, "-" for no information
    QString data;       // "Data": dd/mm/yyyy
    QString tamanho;    // "Tamanho": "2,00 Kb"
    QString caminho;    // "Arquivo Salvo em...": full path
    int image = 2;      // state image: the file's status code
    // Extra facts for reports (not columns of the list).
    int lineCount = 0;
    qint64 bytes = 0;
    QString code;
    QString title;
};

// Legend captions by state image.
QString statusCaption(int image);

// Size column text: bytes / 1024 with two decimals in pt-BR form and " Kb".
QString formatKb(qint64 bytes);

// Lines of a finished file (CR LF or LF line ends; a last line without an
// end counts); -1 when it cannot be read.
int countLines(const QString& path);

} // namespace velm
