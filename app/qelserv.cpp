// The store server program.
#include <QCoreApplication>

#include "platform/core/NumberLocale.h"
#include "server/ServerProgram.h"

// Sets the application name and number locale before the server program runs; its result is the
// exit code.
int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qelserv"));
    qz::setProcessNumberLocale();
    return qz::server::runServerProgram();
}
