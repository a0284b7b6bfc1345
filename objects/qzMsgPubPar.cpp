/*
 * Clears and tests the published parameters through two identical field lists; a new field must
 * join both, or Limpa skips it and AllNull ignores that it was sent.
 */
#include "objects/qzMsgPubPar.h"

#include <initializer_list>

void TmsgPubPar::Limpa() {
    for (qz::Variant *v : {&pbBRT, &pbHPOpenBef, &pbExCookie, &pbHPUrl, &pbHPPar, &pbHPConta, &pbHPTab,
                           &pbBanners, &pbBotoes, &pbQelApp, &pbCloudBK, &pbStoreData})
        *v = qz::Variant::null();
}

bool TmsgPubPar::AllNull() const {
    for (const qz::Variant *v : {&pbBRT, &pbHPOpenBef, &pbExCookie, &pbHPUrl, &pbHPPar, &pbHPConta, &pbHPTab,
                                 &pbBanners, &pbBotoes, &pbQelApp, &pbCloudBK, &pbStoreData})
        if (!v->isNull()) return false;
    return true;
}
