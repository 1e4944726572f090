#pragma once
// The record groups of a SIM submission, one row each: the group's file
// extension, the caption of its box on the generation screen, the record
// codes the run calls for the budget reference ("00") and for a month, in
// call order, and whether the budget reference ticks its box. The run, the
// generation screen, the command line and the archive all read this table.
#include <QString>
#include <QStringList>
#include <vector>

namespace velm::sim {

struct RecordGroup {
    QString extensao;                // "BAS": the files' extension without the dot
    QString legenda;                 // caption of the group's box: "Inf. Básicas (.BAS)"
    int caixa = 0;                   // position of the box on the screen (0 first)
    QStringList codigosOrcamento;    // codes called for the budget reference, in order
    QStringList codigosMes;          // codes called for a month, in order
    bool marcadoNoOrcamento = false; // the budget reference ticks (and enables) the box
    bool marcadoNoMes = true;        // a month ticks (and enables) the box

    bool marcado(bool orcamento) const { return orcamento ? marcadoNoOrcamento : marcadoNoMes; }
    const QStringList& codigos(bool orcamento) const { return orcamento ? codigosOrcamento : codigosMes; }
};

// Every group, in the order the run calls them (a group that a reference
// does not call has no codes for it).
const std::vector<RecordGroup>& recordGroups();

// The group with this extension ("BAS", upper case), or nullptr.
const RecordGroup* findRecordGroup(const QString& extensao);

// Extensions in the order of the screen's boxes: ORC, BAS, BAL, DCR, ...
QStringList groupExtensionsOnScreen();

// Extensions whose box a reference ticks ("00" ticks ORC, CPF and BAS).
QStringList groupsTickedBy(bool orcamento);

// File masks of the submission archive: every group's "*.<ext>", plus "*.DOC".
QStringList archiveMasks();

} // namespace velm::sim
