/*
 * Decides whether a document type's receipt may be printed, and opens the sales options container.
 * ConfereRecibo tests the options, lets an administrator edit the page of that document type, then
 * tests again, so its answer comes from the options themselves and not from how the dialog was
 * closed.
 */
#include "sales/ReciboVendas.h"

#include <vector>

#include "objects/qzConfig.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaFrmConfigRec.h"
#include "printing/qzaFrmConfig_Balanca.h"
#include "printing/qzaFrmConfig_Gaveta.h"
#include "products/qzaFrmConfigCodBarBal.h"
#include "products/qzaFrmConfigCodProdutoDuplicado.h"
#include "products/qzaFrmConfigQuickCad.h"
#include "sales/qzaFrmConfigComissao.h"
#include "sales/qzaFrmConfigEspecies.h"
#include "sales/qzaFrmConfigPosVenda.h"
#include "sales/qzaFrmConfigVendaProdSemSaldo.h"
#include "sales/qzaFrmConfig_ExigirVendedor.h"
#include "shell/FrmPri.h"
#include "shell/qzaFrmBaseOpcao.h"
#include "shell/qzaFrmOpcoes.h"

namespace {

// Both conditions must hold; with printing off, DocOk is not asked at all.
bool reciboUtilizavel(std::uint8_t aTipo) {
    return gRecibo().Imprimir(aTipo) && gRecibo().DocOk(aTipo);
}

// An order has its own option page; any other type falls back to the sale page.
bool editaPaginaRecibo(std::uint8_t aTipo) {
    if (aTipo == TipoDocRecibo::Pedido) {
        TFrmConfigRec_Pedido p;
        return p.Editar();
    }
    TFrmConfigRec_Venda p;
    return p.Editar();
}

} // namespace

bool ConfereRecibo(std::uint8_t aTipo, bool aParaSemPagina) {
    if (reciboUtilizavel(aTipo)) return true;
    if (!TFrmBaseOpcao::UsuarioAdmin()) {
        MsgInfo(QString::fromUtf8(
            "Ainda não foi feito a configuração da emissão de recibos. Somente um usuário com direitos de "
            "administrador é que poderá configurar."));
        return false;
    }
    if (!PerguntaSim(
            QString::fromUtf8("É necessário ajustar os parâmetros de impressão. Deseja fazer isso agora?")))
        return false;
    // A cancelled page ends the check here when aParaSemPagina is true. Otherwise the test below
    // still runs and decides.
    if (!editaPaginaRecibo(aTipo) && aParaSemPagina) return false;
    return reciboUtilizavel(aTipo);
}

void EditaOpcoesVendas() {
    std::vector<TClasseOpcao> paginas{ClasseOpcao<TFrmConfigRec_Venda>()};
    // The debit payment page is offered while DebitoCCAtivo() is false. It is pushed between the
    // sale and order pages because the vector's order is the order handed to the container.
    if (!ConfigGlobal().DebitoCCAtivo()) paginas.push_back(ClasseOpcao<TFrmConfigRec_PgDebito>());
    paginas.push_back(ClasseOpcao<TFrmConfigRec_Pedido>());
    for (const TClasseOpcao &c :
         {ClasseOpcao<TFrmConfigQuickCad>(), ClasseOpcao<TFrmConfigCodProdutoDuplicado>(),
          ClasseOpcao<TFrmConfigVendaProdSemSaldo>(), ClasseOpcao<TFrmConfig_ExigirVendedor>(),
          ClasseOpcao<TFrmConfigCodBarBal>(), ClasseOpcao<TFrmConfigComissao>(),
          ClasseOpcao<TFrmConfigPosVenda>(), ClasseOpcao<TFrmConfig_Gaveta>(),
          ClasseOpcao<TfrmConfig_Balanca>(), ClasseOpcao<TFrmConfigEspecies>()})
        paginas.push_back(c);
    TFrmOpcoes::Editar(QString::fromUtf8("Opções para Vendas"), paginas, false);
    // Runs however the dialog was closed, and is skipped when there is no main window.
    if (TFrmPri *pri = TFrmPri::FrmPri()) pri->AtualizaDireitos();
}
