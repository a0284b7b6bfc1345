#include "purchases/RegistraCompras.h"

#include "products/qzaFrmPesqFor.h"
#include "purchases/qzaFrmCadFornecedor.h"

void RegistraCompras() {
    TFrmPesqFor::NovoFornecedor() = [](QWidget *aDono, const TqzEmitenteNFe *aEmit) {
        return TFrmCadFornecedor::Novo(aDono, aEmit);
    };
}
