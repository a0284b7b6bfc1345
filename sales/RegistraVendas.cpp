#include "sales/RegistraVendas.h"

#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmPagEspecie.h"
#include "shell/DialogosDados.h"

void RegistraVendas() {
    DialogosDados().TFrmME2_Editar = &TFrmME2::EditarTran;
    DialogosDados().TFrmPagEspecie_Editar =
        [](const QString &aUID, bool aNovo, TqzPagEspecies &aPagEsp, TqzDebCredValidator &aValidator,
           qz::Currency aProdutos, qz::Currency aFrete, bool aPodeDesconto, qz::Currency &aDescRat,
           double &aDescPerc, bool &aDescPorPerc, bool &aImprimir, const TGetTaxEvent &aOnGetTax, bool &aLP,
           bool &aPagDebito, bool aPodeSalvar, bool aPodeDebito, bool aPodeCredito, bool aPedido) {
            return TFrmPagEspecie::Editar(aUID, aNovo, aPagEsp, &aValidator, aProdutos, aFrete, aPodeDesconto,
                                          aDescRat, aDescPerc, aDescPorPerc, aImprimir, aOnGetTax, aLP,
                                          aPagDebito, aPodeSalvar, aPodeDebito, aPodeCredito, aPedido);
        };
}
