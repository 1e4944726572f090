#pragma once
// The generation screen's print buttons: cover letter, labels and error
// report, each in a print preview, from the datasets the last run saved.

namespace velm::app {

// Connects the print buttons of every generation screen to the previews.
void InstalaImpressoes();

} // namespace velm::app
