#pragma once
// Catalogue of the SIM record types: one "|"-separated text per record type
// (code, file, the parties and the types of submission that produce it, title)
// and the rule that decides, for a run's submitting party and type of
// submission, whether a record type's file is produced.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velm::sim {

// One catalogue text split into its ten columns. Columns 1 to 9 carry no
// blanks; the title keeps its inner blanks (404 has two in a row) and loses
// the trailing ones.
struct CatalogueRow {
    QString codigo;     // record code, 3 digits
    QString arquivo;    // "GE.BAS": 2-letter prefix, '.', group extension
    QString pr, ca, ug; // "PR"/"CA"/"UG" when that party produces it, else "--"
    QString o, m, e, a; // the type letter when that type includes it, else "-"
    QString titulo;
    bool complete = false; // the text had exactly ten columns
};

// The 79 catalogue texts, in the order the run writes the files' groups.
const QStringList& catalogueText();

// The first text that starts with `code` (a plain prefix test on the raw
// text, so "10" finds the 101 row and a text "1011|..." answers "101"; the
// caller compares column 1 with the code to catch such a mismatch).
std::optional<QString> findCatalogueText(const QString& code, const QStringList& texts = catalogueText());

// Splits at "|" only; blanks are no separators. Missing columns stay empty
// and `complete` is false when the text does not have exactly ten columns.
CatalogueRow parseCatalogueRow(const QString& text);

// Every catalogue text parsed, in catalogue order.
QList<CatalogueRow> catalogueRows();

enum class CatalogueCheck {
    Produced,     // the file belongs to this party and type of submission
    NotForParty,  // the party is not among columns 3 to 5
    NotForType,   // the type letter is not among columns 6 to 9
    Unknown,      // no text for the code: the run is cancelled
    Inconsistent, // the text found does not hold the code in column 1, or
                  // does not have ten columns: the run is cancelled
};

struct CatalogueDecision {
    CatalogueCheck check = CatalogueCheck::Unknown;
    CatalogueRow row; // empty for Unknown
    QString message;  // for Unknown/Inconsistent: the text of the warning box
                      // (lines separated by "\n"); empty otherwise
    bool produced() const { return check == CatalogueCheck::Produced; }
    bool cancelsRun() const {
        return check == CatalogueCheck::Unknown || check == CatalogueCheck::Inconsistent;
    }
};

// Whether the file of record `code` is produced. `party` is the submitting
// party choice ("PR", "CA", "UG", or the whole choice text, of which the
// first two characters count); `type` is the type-of-submission choice, of
// which the first character counts: "X" (standard) lets every file of the
// party pass, any other letter must appear in columns 6 to 9.
CatalogueDecision checkCatalogue(const QString& code, const QString& party, const QString& type,
                                 const QStringList& texts = catalogueText());

// SIM file name: prefix, yyyymm, then the rest of the catalogue file name
// (GE.BAS with 201503 gives GE201503.BAS).
QString simFileName(const CatalogueRow& row, const QString& yyyymm);

// The group extension without the dot ("BAS").
QString groupExtension(const CatalogueRow& row);

// Entry of the file tick list: "GE.BAS 101-GESTORES".
QString tickListEntry(const CatalogueRow& row);

} // namespace velm::sim
