#pragma once
// The status list of a run: one row per produced file with its state image,
// line count, date, size and path.
#include <QDate>
#include <QString>
#include <vector>

namespace velm {

// State of a file of the run; its number is also the state image of the
// file's status row and the code the status list and reports show.
enum class FileState {
    ComErros = 0,      // has errors (the file remains)
    Sucesso = 1,       // written without errors
    Preenchendo = 2,   // being filled
    SemInformacao = 3, // no information (the file is deleted when finished)
    NaoGerado = 4,     // listed, but this module does not write it (no file)
};

// Whether a report is counted as an error or only recorded as a warning.
enum class Severity { Erro, Advertencia };

struct StatusRow {
    QString arquivo;                           // "Arquivo Gerado": GE201503.BAS
    QString descricao;                         // "Descrição do Arquivo": code "-" title
    QString linhas;                            // "Linhas": count, "-" for no information
    QString data;                              // "Data": dd/mm/yyyy
    QString tamanho;                           // "Tamanho": "2,00 Kb"
    QString caminho;                           // "Arquivo Salvo em...": full path
    FileState estado = FileState::Preenchendo; // the state image
    // Extra facts for reports (not columns of the list).
    int lineCount = 0;
    qint64 bytes = 0;
    QString code;
    QString title;
};

// Legend captions by state image.
QString statusCaption(FileState estado);

// Size column text: bytes / 1024 with two decimals in pt-BR form and " Kb".
QString formatKb(qint64 bytes);

// Lines of a finished file (CR LF or LF line ends; a last line without an
// end counts); -1 when it cannot be read.
int countLines(const QString& path);

} // namespace velm
