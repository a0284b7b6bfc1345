/*
 * Runs the option pages and, once the dialog has closed, compares the global code length with the
 * one noted before it opened to decide whether the products need a rewrite.
 */
#include "products/OpcoesProdutos.h"

#include "objects/qzConfig.h"
#include "products/qzaFrmAjustaTamCod.h"
#include "products/qzaFrmConfigCodBarBal.h"
#include "products/qzaFrmConfigCodProdutoDuplicado.h"
#include "products/qzaFrmConfigPrecoAuto.h"
#include "products/qzaFrmConfigQuickCad.h"
#include "products/qzaFrmConfig_TamCodigoAuto.h"
#include "shell/Dados.h"
#include "shell/qzaFrmOpcoes.h"

bool OpcoesProdutos(QWidget *aOwner) {
    // Has to be read before the dialog runs, as the pages can change the global setting and the
    // old length would be lost.
    const int tamAntes = ConfigGlobal().TamCodigoAuto;
    // The sale-without-stock page belongs to the sales options and is offered there.
    const bool salvou =
        TFrmOpcoes::Editar(QStringLiteral("Opções para Produtos"),
                           {ClasseOpcao<TFrmConfig_TamCodigoAuto>(), ClasseOpcao<TFrmConfigQuickCad>(),
                            ClasseOpcao<TFrmConfigCodProdutoDuplicado>(), ClasseOpcao<TFrmConfigPrecoAuto>(),
                            ClasseOpcao<TFrmConfigCodBarBal>()},
                           false, aOwner);
    // The rewrite depends on the changed length and not on salvou, and without an open store
    // database it is skipped.
    TDados *d = TDados::Dados();
    if (d && d->DBAberto() && ConfigGlobal().TamCodigoAuto != tamAntes)
        TFrmAjustaTamCod::Executar(d->Db(), ConfigGlobal().TamCodigoAuto, aOwner);
    return salvou;
}
