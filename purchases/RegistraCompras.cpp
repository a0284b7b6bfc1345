#include "purchases/RegistraCompras.h"

#include "products/GanchosProdutos.h"
#include "products/qzaFrmPesqFor.h"
#include "products/qzaFrmProduto.h"
#include "purchases/qzaFrmCadFornecedor.h"
#include "purchases/qzaFrmListaFornecedores.h"
#include "purchases/qzafbFornecedores.h"
#include "shell/GanchosPri.h"

void RegistraCompras() {
    TFrmPesqFor::NovoFornecedor() = [](QWidget *aDono, const TqzEmitenteNFe *aEmit) {
        return TFrmCadFornecedor::Novo(aDono, aEmit);
    };
    FramesPri::Registra(QStringLiteral("TfbFornecedores"), ClasseFrm<TfbFornecedores>());
    TFrmProduto::Ganchos().TFrmListaFornecedores_Pesquisar = [](TFrmProduto &aProduto) {
        TFrmListaFornecedores::Pesquisar(aProduto);
    };
    GanchosProdutos().Fornecedores = [] { return &ClasseFrm<TfbFornecedores>(); };
}
