#pragma once
// The payment-link status codes of a transaction (field StatusVq of Tran).
#include <cstdint>

enum StatusVqCodigo : std::uint8_t {
    svqCriando = 0,
    svqAguardando = 1,
    svqPago = 2,
    svqPagamentoCancelado = 3,
    svqErroPagamento = 4,
    svqEmAndamento = 5,
    svqErroCriacao = 6,
    // A paid link the shop confirmed at the counter.
    svqConfirmado = 100,
};
