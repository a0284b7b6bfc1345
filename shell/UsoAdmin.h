#pragma once
// The admin program's command line before anything starts: "--help" prints the usage and ends the program,
// an unknown option prints it with the error; neither creates a window, a settings file or a log.
#include <optional>

#include <QString>
#include <QStringList>

struct TUsoAdmin {
    int Codigo = 0;    // the program's exit code: 0 for the help, 2 for an unknown option
    QString Texto;     // what to print
    bool Erro = false; // printed on standard error
};

// Nothing when the arguments start the program.
std::optional<TUsoAdmin> UsoAdmin(const QStringList &aArgs);
// Prints it and answers the exit code; nothing when the program starts.
std::optional<int> TrataUsoAdmin(int argc, char **argv);
