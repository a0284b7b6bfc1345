#include "purchases/RegistraCompras.h"

#include "products/GanchosProdutos.h"
#include "products/qzaFrmPesqFor.h"
#include "purchases/qzaFrmCadFornecedor.h"
#include "purchases/qzafbFornecedores.h"
#include "shell/GanchosPri.h"

void RegistraCompras() {
    TFrmPesqFor::NovoFornecedor() = [](QWidget *aDono, const TqzEmitenteNFe *aEmit) {
        return TFrmCadFornecedor::Novo(aDono, aEmit);
    };
    FramesPri::Registra(QStringLiteral("TfbFornecedores"), ClasseFrm<TfbFornecedores>());
    GanchosProdutos().Fornecedores = [] { return &ClasseFrm<TfbFornecedores>(); };
}
