#pragma once
// The submission checker: reads SIM files as the court receives them and
// checks every file, line and field before they are sent. What a field may
// hold comes from the record layouts that write the files (the shape of each
// `engine::Field`), not from a table of its own:
// - the file name is a catalogue file's (prefix, year, month, extension) and
//   every line is a record of that file;
// - the bytes are Windows-1252 text without undefined bytes or control
//   characters, every line ends in CR LF, no line is empty;
// - each line has its record's number of fields, each field the shape its
//   encoder writes (quoted upper-case text no wider than its width, codes of
//   their width, bare numbers, amounts with their decimals, dates that exist);
// - the municipality and the exercise agree across all files of the
//   submission;
// - the totals the writers reconcile agree where both files are present
//   (401 with 301's month revenue, 958 with 612's payroll totals).
// Every problem is a row of the error log (SEQ, STATUS, TIPO, ID, ERRO,
// CORRIGIR, SOLUCAO, LINHA), its ID naming the file and the line.
#include "core/errorlog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace velm::checker {

// One file to check: its name and its bytes.
struct SimFile {
    QString name; // as in the folder or the archive (a path inside an archive)
    QByteArray bytes;
};

// What the check found in one file.
struct FileSummary {
    QString name;
    QString code;  // record code of its catalogue row; empty for a name outside the catalogue
    QString title; // title of its catalogue row
    int lines = 0;
    int errors = 0;
    int warnings = 0;
};

// One log row and the file it is about.
struct Finding {
    QString file; // FileSummary::name
    LogRow row;
};

struct Report {
    std::vector<Finding> findings;
    std::vector<FileSummary> files;
    // What could not be read: path and reason, one per entry.
    QStringList unreadable;

    int errors() const;
    int warnings() const;
    bool clean() const { return unreadable.isEmpty() && errors() == 0; }
};

// Checks the files as the files of one submission.
Report checkSubmission(const std::vector<SimFile>& files);

// Checks what `path` names: a submission folder (its SIM files, those of one
// year and month checked together as one submission), one SIM file, or a
// submission archive (.zip, its SIM files as one submission).
Report checkPath(const QString& path);

// Checks the SIM files of a folder (not its sub-folders): those of `period`
// (yyyymm, as in the file names) as one submission, or, without a period,
// those of each year and month as a submission of its own.
Report checkFolder(const QString& path, const QString& period = {});

// The SIM file extensions (the record groups'), upper case: "BAS", "ORC", ...
const QStringList& simExtensions();

} // namespace velm::checker
