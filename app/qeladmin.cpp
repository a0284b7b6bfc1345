// The admin program.
#include "shell/AplicacaoAdmin.h"
#include "shell/Inicializacao.h"

int main(int argc, char **argv) {
    TAplicacaoAdmin app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qeladmin"));
    return ExecutaAdmin();
}
