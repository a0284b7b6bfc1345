/*
 * Runs either the installed executor or a Qt file dialog, then applies the same file check to both
 * answers.
 */
#include "shell/OpenDialog.h"

#include <utility>

#include <QFileDialog>
#include <QFileInfo>

#include "shell/SaveDialog.h"

namespace {

// One executor serves all dialogs of the process.
TOpenDialog::Executor &ExecutorAtual() {
    static TOpenDialog::Executor executor;
    return executor;
}

} // namespace

bool TOpenDialog::Execute(QWidget *owner) {
    bool escolheu = false;
    if (ExecutorAtual()) {
        escolheu = ExecutorAtual()(*this);
    } else {
        QFileDialog dialog(owner);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // A save dialog object is created just to split the filter text; it is not shown.
        TSaveDialog filtros;
        filtros.Filter = Filter;
        dialog.setNameFilters(filtros.NameFilters());
        dialog.setDefaultSuffix(DefaultExt);
        if (!InitialDir.isEmpty()) dialog.setDirectory(InitialDir);
        escolheu = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        // Cancelling leaves FileName as it was.
        if (escolheu) FileName = dialog.selectedFiles().constFirst();
    }
    // The path and the file must exist, whoever answered.
    return escolheu && QFileInfo(FileName).isFile();
}

TOpenDialog::Executor TOpenDialog::SetExecutor(Executor executor) {
    // Returns the previous executor, so that a caller can put it back afterwards.
    return std::exchange(ExecutorAtual(), std::move(executor));
}
