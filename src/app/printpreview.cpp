/*
 * Opens a Qt print preview for each of the three documents. Each public function wraps its painter
 * from reports in a callback and passes it to mostra. mostra sets up a high-resolution printer
 * with the document's page layout, repaints through the callback on each paintRequested, starts at
 * 100 % and runs the dialog modally. The callbacks capture their arguments by reference, which
 * holds because exec() returns before the caller's arguments go away.
 */
#include "app/printpreview.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <functional>

namespace velm::reports {

namespace {

// Starts the preview at 100 % instead of "fit page". The dialog's own zoom box
// is used when it offers "100%", so that its buttons and box agree with the
// page shown; otherwise the preview widget is zoomed directly.
void zoomCem(QPrintPreviewDialog& dialog) {
    if (auto* zoom = dialog.findChild<QComboBox*>()) {
        const int cem = zoom->findText(QStringLiteral("100%"));
        if (cem >= 0) {
            zoom->setCurrentIndex(cem);
            return;
        }
    }
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
        // Each checked action whose name starts with "fit" is unchecked. Its group is made
        // non-exclusive first, so that no fit mode stays selected while the zoom factor is set by
        // hand.
        for (auto* fit : dialog.findChildren<QAction*>()) {
            if (fit->objectName().startsWith(QStringLiteral("fit")) && fit->isChecked()) {
                if (fit->actionGroup()) fit->actionGroup()->setExclusive(false);
                fit->setChecked(false);
            }
        }
        preview->setZoomFactor(1.0);
    }
}

void mostra(QWidget* parent, Documento documento, const QString& titulo,
            const std::function<void(QPrinter&)>& pinta) {
    // The printer is declared before the dialog, so the dialog is destroyed first and never
    // outlives the printer it previews.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout(documento));
    printer.setDocName(titulo);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(titulo);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&pinta](QPrinter* p) { pinta(*p); });
    zoomCem(dialog);
    // The maximised flag is added to the current state rather than replacing it.
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
}

} // namespace

void previewOficio(QWidget* parent, const CoverData& cover, const ClienteInfo& cliente, const QDate& hoje,
                   const QString& tipoDocumentacao) {
    mostra(parent, Documento::Oficio, QStringLiteral("Ofício"),
           [&](QPrinter& p) { paintOficio(p, cover, cliente, hoje, tipoDocumentacao); });
}

void previewEtiqueta(QWidget* parent, const std::optional<EtiquetaRow>& etiqueta) {
    // Without a label row, only the warning is shown and no preview dialog is created.
    if (!etiqueta) {
        QMessageBox::warning(parent, QStringLiteral("Atenção"), kSemEtiqueta);
        return;
    }
    mostra(parent, Documento::Etiqueta, QStringLiteral("Etiquetas"),
           [&](QPrinter& p) { paintEtiqueta(p, *etiqueta); });
}

void previewRelatorioErros(QWidget* parent, const std::vector<LogRow>& rows, const ClienteInfo& cliente) {
    mostra(parent, Documento::RelatorioErros, QStringLiteral("Relatório de Erros"),
           [&](QPrinter& p) { paintRelatorioErros(p, rows, cliente); });
}

} // namespace velm::reports
