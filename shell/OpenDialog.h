#pragma once
// An open-file dialog for one file that must exist, with its filters written as "Arquivos de Som |*.wav"
// (caption, pattern, ...), a default extension and the folder it starts in. Tests install an executor that
// answers in place of a person.
#include <functional>

#include <QString>

class QWidget;

class TOpenDialog {
public:
    using Executor = std::function<bool(TOpenDialog &)>;

    QString FileName;
    QString Filter;
    QString DefaultExt;
    // Where the dialog starts; empty: where it was left.
    QString InitialDir;

    // True when an existing file was chosen; FileName then holds it.
    bool Execute(QWidget *owner);

    // An empty executor brings the real dialog back.
    static Executor SetExecutor(Executor executor);
};
