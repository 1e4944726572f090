/*
 * Turns the screen's list indexes kept in RunParams into the codes a run uses. Each accessor looks
 * its index up in the matching list of item texts and cuts the code from the start of that text.
 * An index outside the list gives an empty text, except the submission type, which gives "X".
 */
#include "engine/runparams.h"

namespace velm::engine {

QStringList referenciaItems() {
    return {QStringLiteral("00 - Gerar Orçamento"), QStringLiteral("01 - Janeiro"),
            QStringLiteral("02 - Fevereiro"),       QStringLiteral("03 - Março"),
            QStringLiteral("04 - Abril"),           QStringLiteral("05 - Maio"),
            QStringLiteral("06 - Junho"),           QStringLiteral("07 - Julho"),
            QStringLiteral("08 - Agosto"),          QStringLiteral("09 - Setembro"),
            QStringLiteral("10 - Outubro"),         QStringLiteral("11 - Novembro"),
            QStringLiteral("12 - Dezembro")};
}

QStringList tipoEnvioItems() {
    return {QStringLiteral("X - Padrão"), QStringLiteral("O - Envio por Alterações Estruturais do Orçamento"),
            QStringLiteral("M - Mensal"), QStringLiteral("E - Motivos Especificos"),
            QStringLiteral("A - Reenvios Devido a Atualizações de Dados")};
}

QStringList responsavelItems() {
    return {QStringLiteral("PR - Prefeitura"), QStringLiteral("CA - Câmara Municipal"),
            QStringLiteral("UG - Unidades Gestoras")};
}

QString RunParams::referenciaText() const {
    const QStringList items = referenciaItems();
    // The bounds check covers -1 (nothing chosen) and any index past the 13 items; both give an
    // empty text, which checkParameters refuses as no reference chosen.
    return referencia >= 0 && referencia < items.size() ? items[referencia] : QString();
}

QString RunParams::referenciaCode() const {
    // The two leading characters of the item: index 3 gives "03 - Março" and so "03". An empty
    // text stays empty.
    return referenciaText().left(2);
}

QString RunParams::mes() const {
    const QString r = referenciaCode();
    // The budget reference "00" is read as month "01", so the run's date arithmetic always gets a
    // real month.
    return r == QLatin1String("00") ? QStringLiteral("01") : r;
}

QString RunParams::tipoLetter() const {
    const QStringList items = tipoEnvioItems();
    // The item's first letter; an index out of range falls back to "X", the first item's letter.
    return tipoEnvio >= 0 && tipoEnvio < items.size() ? items[tipoEnvio].left(1) : QStringLiteral("X");
}

QString RunParams::responsavelCode() const {
    const QStringList items = responsavelItems();
    return responsavel >= 0 && responsavel < items.size() ? items[responsavel].left(2) : QString();
}

} // namespace velm::engine
