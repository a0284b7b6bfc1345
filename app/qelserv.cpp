// The store server program.
#include <QCoreApplication>

#include "server/ServerProgram.h"

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qelserv"));
    return qz::server::runServerProgram();
}
