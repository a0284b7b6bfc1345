/*
 * Scans the arguments for a reason not to start, then prints the text and returns the exit code,
 * or returns nothing so that the program goes on.
 */
#include "shell/UsoAdmin.h"

#include <cstdio>

namespace {

const QString Uso =
    QStringLiteral("Uso: qeladmin [--home PASTA] [afterinst | afterlogoff | docmgr | novoterminal]\n"
                   "       qeladmin --help\n");

} // namespace

std::optional<TUsoAdmin> UsoAdmin(const QStringList &aArgs) {
    // Starts at 1 to pass over the program's name. The first deciding argument wins: "--foo
    // --help" ends with code 2, not the help.
    for (int i = 1; i < aArgs.size(); ++i) {
        const QString &a = aArgs.at(i);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) return TUsoAdmin{0, Uso, false};
        if (a == QLatin1String("--home")) {
            if (i + 1 >= aArgs.size())
                return TUsoAdmin{2, QStringLiteral("qeladmin: falta a pasta depois de --home\n") + Uso, true};
            // Skips the folder, so in "--home --help" the second word is taken as the folder.
            ++i;
            continue;
        }
        if (a.startsWith(QLatin1String("--home="))) continue;
        if (a.startsWith(u'-'))
            return TUsoAdmin{2, QStringLiteral("qeladmin: opção desconhecida: %1\n").arg(a) + Uso, true};
    }
    // Words without a leading dash are not checked here.
    return std::nullopt;
}

std::optional<int> TrataUsoAdmin(int argc, char **argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const std::optional<TUsoAdmin> uso = UsoAdmin(args);
    if (!uso) return std::nullopt;
    std::fputs(uso->Texto.toLocal8Bit().constData(), uso->Erro ? stderr : stdout);
    return uso->Codigo;
}
