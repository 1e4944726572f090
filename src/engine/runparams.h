#pragma once
// Parameters of one SIM run, as chosen on the generation screen or on the
// command line. They are copied when the run starts and do not change after.
#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace velm::engine {

// Item texts of the screen's choice lists.
QStringList referenciaItems();  // "00 - Gerar Orçamento", "01 - Janeiro", ...
QStringList tipoEnvioItems();   // "X - Padrão", "O - ...", ...
QStringList responsavelItems(); // "PR - Prefeitura", "CA - Câmara Municipal", "UG - Unidades Gestoras"

struct RunParams {
    QString diretorio;    // output directory (files go to its "PAAAA" sub-folder)
    QString municipio;    // "Cód. Município" as typed
    QString empresa;      // "Cód. Entidade" as typed
    int referencia = -1;  // index: 0 = "00", 1..12 = months; -1 none
    int tipoEnvio = 0;    // index into tipoEnvioItems; -1 none
    int responsavel = -1; // index into responsavelItems; -1 none
    bool consolidar = true;
    QSet<QString> grupos;      // ticked document groups ("BAS", "ORC", ...)
    QSet<QString> desmarcados; // codes unticked in the file list
    bool zipar = false;

    QString programDir; // where the saved datasets go
    QString workDir;    // fallback for them when programDir is not writable
    QString exercicio;  // exercise year ("mexer" of the client row); read when empty

    // For reproducible runs (tests): the batch number and today's date.
    std::optional<int> lote;
    QDate hoje;
    // For tests only: a replacement of the catalogue text.
    std::optional<QStringList> catalogo;

    QString referenciaText() const;  // "03 - Março" or ""
    QString mes() const;             // "03" ("01" for the budget)
    QString referenciaCode() const;  // "00".."12"
    QString tipoLetter() const;      // "X" when none
    QString responsavelCode() const; // "PR"/"CA"/"UG" or ""
};

} // namespace velm::engine
