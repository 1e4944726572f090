#pragma once
// What the run engine needs from its front end (the generation screen or the
// command line): showing progress, rows and messages, asking yes/no
// questions and passing on a cancel request.
#include "core/errorlog.h"
#include "core/statuslist.h"

#include <QString>

namespace velm::engine {

enum class Icon { Information, Warning, Error, Question };

// Controls a failed parameter check sends the focus to.
enum class Focus { None, Diretorio, Municipio, Empresa, Referencia, Responsavel, TipoEnvio };

class RunHost {
  public:
    virtual ~RunHost() = default;

    // A modal message with its exact text, title and icon.
    virtual void message(const QString& text, const QString& title, Icon icon) = 0;
    // A yes/no confirmation; true for yes.
    virtual bool ask(const QString& text, const QString& title) = 0;
    virtual void focus(Focus) {}

    // Run state: start (controls blocked) and end (controls released).
    virtual void runStarted() {}
    virtual void runFinished() {}

    // "Gerando Arquivo: " label; empty text clears it.
    virtual void currentFile(const QString& codeAndTitle) { Q_UNUSED(codeAndTitle); }
    virtual void partialProgress(int done, int total) {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }
    virtual void totalProgress(int done, int total) {
        Q_UNUSED(done);
        Q_UNUSED(total);
    }

    virtual void statusRowAdded(const StatusRow& row) { Q_UNUSED(row); }
    virtual void statusRowChanged(int index, const StatusRow& row) {
        Q_UNUSED(index);
        Q_UNUSED(row);
    }
    virtual void statusCleared() {}

    virtual void logRowAdded(const LogRow& row) { Q_UNUSED(row); }
    virtual void logFileLabelAdded(const QString& label) { Q_UNUSED(label); }
    virtual void errorLabel(const QString& text) { Q_UNUSED(text); }
    // Show the "Log de Erros" tab with its rows ("Imprimir Erros" visible).
    virtual void showLog() {}

    // A writer's SELECT, for the "SQL do Arquivo" tab.
    virtual void sqlText(const QString& text) { Q_UNUSED(text); }
    virtual void sqlCleared() {}

    // Lets pending window messages run (end of each file, a cancel press).
    virtual void processEvents() {}
    // True once the user asked to cancel.
    virtual bool cancelRequested() { return false; }

    // Saves the screen's parameters (start of every run).
    virtual void saveParameters() {}
};

} // namespace velm::engine
