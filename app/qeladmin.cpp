// The admin program.
#include "customers/RegistraCaixa.h"
#include "fiscal/RegistraFiscal.h"
#include "payments/RegistraPagamentos.h"
#include "platform/core/NumberLocale.h"
#include "printing/InstalaImpressao.h"
#include "products/RegistraProdutos.h"
#include "purchases/RegistraCompras.h"
#include "sales/RegistraVendas.h"
#include "shell/AplicacaoAdmin.h"
#include "shell/Inicializacao.h"
#include "shell/UsoAdmin.h"

// Answers usage arguments first and exits with their code if there is one. Otherwise it builds the
// application, sets its name and the number locale, installs printing and runs the module
// registrations, all before ExecutaAdmin, whose result becomes the exit code.
int main(int argc, char **argv) {
    // Before the application object: the usage needs no display.
    if (const auto rc = TrataUsoAdmin(argc, argv)) return *rc;
    TAplicacaoAdmin app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qeladmin"));
    qz::setProcessNumberLocale();
    InstalaImpressao();
    RegistraVendas();
    RegistraCaixa();
    RegistraProdutos();
    RegistraPagamentos();
    RegistraFiscal();
    RegistraCompras();
    return ExecutaAdmin();
}
