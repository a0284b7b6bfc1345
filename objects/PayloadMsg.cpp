#include "objects/PayloadMsg.h"

#include <mutex>

void InstalaPostaMsgAlvos() {
    static std::once_flag uma;
    std::call_once(uma, [] {
        SetPostaMsg([](TJanelaMsg H, int Msg, std::uintptr_t WParam, TDadoMsg Dado) {
            // A target that is gone frees the payload with the refused message.
            qz::ui::MessageTarget::post(H, Msg, WParam, 0, std::make_unique<TPayloadMsg>(std::move(Dado)));
        });
    });
}
