#pragma once
// A save-file dialog with its filters written as "Excel|*.xlsx|Html|*.htm" (caption, pattern, ...), the file
// name it opens with and gives back, and the chosen filter's number from 1. Tests install an executor that
// answers in place of a person.
#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

class TSaveDialog {
public:
    using Executor = std::function<bool(TSaveDialog &)>;

    QString FileName;
    QString Filter;
    int FilterIndex = 1;

    // The filter's patterns in order ("*.xlsx", ...) and the dialog's forms ("Excel (*.xlsx)", ...).
    QStringList Patterns() const;
    QStringList NameFilters() const;

    // True when a file was chosen; FileName and FilterIndex then hold the choice.
    bool Execute(QWidget *owner);

    // An empty executor brings the real dialog back.
    static Executor SetExecutor(Executor executor);
};
