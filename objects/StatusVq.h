#pragma once
// The payment-link status codes of a transaction (field StatusVq of Tran).
#include <cstdint>

#include <QString>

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

// "Criando Link", "Aguardando Pagamento", ...; empty for a code the payment-link list does not show.
inline QString DescricaoStatusVq(int aStatus) {
    switch (aStatus) {
    case svqCriando:
        return QStringLiteral("Criando Link");
    case svqAguardando:
        return QStringLiteral("Aguardando Pagamento");
    case svqPago:
        return QStringLiteral("Pagamento Efetuado");
    case svqPagamentoCancelado:
        return QStringLiteral("Pagamento Cancelado");
    case svqErroPagamento:
        return QStringLiteral("Erro no Pagamento");
    case svqEmAndamento:
        return QStringLiteral("Pagamento em Andamento");
    case svqErroCriacao:
        return QStringLiteral("Erro ao Criar Pagamento");
    default:
        return {};
    }
}
