/*
 * Turns one "|"-separated filter string into the name filters a QFileDialog takes, runs that
 * dialog for saving and writes the choice back into the same object, unless a process-wide
 * executor is set, which then answers instead.
 */
#include "shell/SaveDialog.h"

#include <utility>

#include <QFileDialog>

namespace {
TSaveDialog::Executor &ExecutorSalvarAtual() {
    static TSaveDialog::Executor executor;
    return executor;
}
} // namespace

QStringList TSaveDialog::Patterns() const {
    QStringList out;
    const QStringList parts = Filter.split(u'|');
    // Patterns sit at the odd positions: "Excel|*.xlsx|Html|*.htm" gives "*.xlsx" and "*.htm".
    for (qsizetype i = 1; i < parts.size(); i += 2)
        out << parts[i];
    return out;
}

QStringList TSaveDialog::NameFilters() const {
    QStringList out;
    const QStringList parts = Filter.split(u'|');
    // The bound i + 1 drops a last caption that has no pattern. Qt separates patterns by spaces,
    // so "Html|*.htm;*.html" becomes "Html (*.htm *.html)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
    return out;
}

bool TSaveDialog::Execute(QWidget *owner) {
    if (ExecutorSalvarAtual()) return ExecutorSalvarAtual()(*this);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = NameFilters();
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
    dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    FileName = dialog.selectedFiles().constFirst();
    // A filter not found in the list gives -1 + 1 = 0, which the range check above skips on the
    // next call.
    FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
}

TSaveDialog::Executor TSaveDialog::SetExecutor(Executor executor) {
    return std::exchange(ExecutorSalvarAtual(), std::move(executor));
}
