/*
 * Holds the fixed table of SIM record groups and builds the views other code reads from it. The
 * table is a function-local static built on first use, and its row order is the call order.
 * findRecordGroup() returns pointers into it, which stay valid for the program's life.
 * groupExtensionsOnScreen() reorders the extensions by box position; groupsTickedBy() filters that
 * order by the reference's tick flag; archiveMasks() turns the extensions into file masks.
 */
#include "core/recordgroups.h"

#include <algorithm>

namespace velm::sim {

// Rows fill the fields in order; omitted flags keep the defaults false for the budget and true for
// a month, so BAL ticks only for a month and ORC only for the budget.
const std::vector<RecordGroup>& recordGroups() {
    // clang-format off
    static const std::vector<RecordGroup> groups = {
        {"BAS", "Inf. Básicas (.BAS)",         1, {"103", "104"}, {"101", "106", "107", "108", "109"}, true},
        {"ORC", "Orçamento (.ORC)",            0, {"200", "201", "202", "203", "204", "205"}, {}, true, false},
        {"BAL", "Balancetes (.BAL)",           2, {}, {"301", "302", "303", "304"}},
        {"DCR", "Compr. Receita (.DCR)",       3, {}, {"401", "402", "403", "404"}},
        {"LCO", "Proc. Aquis. Contr. (.LCO)",  4, {}, {"501", "502", "503", "504", "505", "506", "507", "511", "513"}},
        {"DCD", "Compr. Despesa (.DCD)",       5, {}, {"601", "602", "603", "604", "605", "606", "607",
                                                        "609", "610", "611", "612", "613", "614", "615"}},
        {"CRD", "Abert. Cred. Adic. (.CRD)",   6, {}, {"701", "702", "703", "704", "705"}},
        {"OUT", "Outros Tipos Docs. (.OUT)",  11, {}, {"805", "807"}},
        {"OSE", "Obras Serv. Engenh. (.OSE)", 10, {}, {"901", "902", "903"}},
        // The budget reference ticks the box but calls none of its records.
        {"CPF", "Cad. Pessoal Folha (.CPF)",   9, {}, {"951", "952", "953", "954", "955", "956", "957", "958", "959"}, true},
        {"PAT", "Contr. Patrimonio (.PAT)",    8, {}, {"980", "981", "982", "983", "984"}},
        {"RPP", "Documentação RPPS (.RPP)",   12, {}, {"965", "966", "967", "968", "969", "970", "971", "972", "973", "974"}},
        {"CTR", "Controle (.CTR)",             7, {}, {"999"}},
    };
    // clang-format on
    return groups;
}

const RecordGroup* findRecordGroup(const QString& extensao) {
    // Matching is exact and with case, so "bas" finds nothing.
    for (const RecordGroup& g : recordGroups())
        if (g.extensao == extensao) return &g;
    return nullptr;
}

QStringList groupExtensionsOnScreen() {
    std::vector<const RecordGroup*> v;
    for (const RecordGroup& g : recordGroups())
        v.push_back(&g);
    // All caixa values are distinct, so the order is fixed: ORC (0), BAS (1), BAL (2) and so on,
    // with RPP (12) last.
    std::sort(v.begin(), v.end(),
              [](const RecordGroup* a, const RecordGroup* b) { return a->caixa < b->caixa; });
    QStringList out;
    for (const RecordGroup* g : v)
        out << g->extensao;
    return out;
}

QStringList groupsTickedBy(bool orcamento) {
    QStringList out;
    for (const QString& e : groupExtensionsOnScreen())
        if (findRecordGroup(e)->marcado(orcamento)) out << e;
    return out;
}

QStringList archiveMasks() {
    // "*.DOC" comes first and belongs to no group; the group masks follow in table order.
    QStringList out{QStringLiteral("*.DOC")};
    for (const RecordGroup& g : recordGroups())
        out << QStringLiteral("*.") + g.extensao;
    return out;
}

} // namespace velm::sim
