#include "products/RegistraProdutos.h"

#include "products/qzafbProdEst.h"
#include "shell/GanchosDados.h"
#include "shell/GanchosPri.h"

void RegistraProdutos() {
    FramesPri::Registra(QStringLiteral("TfbProdEst"), ClasseFrm<TfbProdEst>());
    GanchosDados().RefreshTranProdEst = [](TFrmBase &aAtivo) {
        if (auto *c = qobject_cast<TfbProdEst *>(&aAtivo)) c->RefreshTran();
    };
}
