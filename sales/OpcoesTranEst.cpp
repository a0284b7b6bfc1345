/*
 * Collects the option pages in display order, runs them in one TFrmOpcoes dialog and then has the
 * main window refresh its rights.
 */
#include "sales/OpcoesTranEst.h"

#include <vector>

#include "printing/qzaFrmConfigRec.h"
#include "printing/qzaFrmConfig_Gaveta.h"
#include "products/qzaFrmConfigCodBarBal.h"
#include "products/qzaFrmConfigCodProdutoDuplicado.h"
#include "products/qzaFrmConfigQuickCad.h"
#include "sales/qzaFrmConfigComissao.h"
#include "sales/qzaFrmConfigPosVenda.h"
#include "sales/qzaFrmConfigVendaProdSemSaldo.h"
#include "shell/Dados.h"
#include "shell/FrmPri.h"
#include "shell/qzaFrmBaseOpcao.h"
#include "shell/qzaFrmOpcoes.h"

void EditaOpcoesTranEst(QWidget *aOwner) {
    TDados *d = TDados::Dados();
    std::vector<TClasseOpcao> paginas;
    // No data module or a closed database counts as fiscal issuing off, so the page is then shown
    // too. The tests run in this order because each later one needs d, and it is pushed first to
    // lead the list.
    if (!d || !d->DBAberto() || !d->NFAtivo()) paginas.push_back(ClasseOpcao<TFrmConfigRec_Venda>());
    for (const TClasseOpcao &c :
         {ClasseOpcao<TFrmConfigRec_PgDebito>(), ClasseOpcao<TFrmConfigRec_Pedido>(),
          ClasseOpcao<TFrmConfig_Gaveta>(), ClasseOpcao<TFrmConfigQuickCad>(),
          ClasseOpcao<TFrmConfigCodProdutoDuplicado>(), ClasseOpcao<TFrmConfigVendaProdSemSaldo>(),
          ClasseOpcao<TFrmConfigCodBarBal>(), ClasseOpcao<TFrmConfigComissao>(),
          ClasseOpcao<TFrmConfigPosVenda>()})
        paginas.push_back(c);
    TFrmOpcoes::Editar(QString::fromUtf8("Opções para Transações de Estoque"), paginas, false, aOwner);
    // Runs after the dialog returns, whatever its outcome, and is skipped when there is no main
    // window.
    if (TFrmPri *pri = TFrmPri::FrmPri()) pri->AtualizaDireitos();
}
