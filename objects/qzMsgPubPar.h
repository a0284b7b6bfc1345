#pragma once
// Parameters the maker's service publishes to the store; a Null field was not sent. The record travels as the
// wParam of message 1026 to the code that stores the values in the configuration.
#include "platform/core/Variant.h"

class TmsgPubPar {
public:
    TmsgPubPar() { Limpa(); }

    qz::Variant pbBRT;
    qz::Variant pbHPOpenBef;
    qz::Variant pbExCookie;
    qz::Variant pbHPUrl;
    qz::Variant pbHPPar;
    qz::Variant pbHPConta;
    qz::Variant pbHPTab;
    qz::Variant pbBanners;
    qz::Variant pbBotoes;
    qz::Variant pbQelApp;
    qz::Variant pbCloudBK;
    qz::Variant pbStoreData;

    // Every field Null.
    void Limpa();
    bool AllNull() const;
};
