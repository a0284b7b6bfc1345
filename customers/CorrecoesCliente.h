#pragma once
// The customer list's corrections of one customer's balances: the question, then the request to the store
// server, which posts it and updates the customer. Each checks its right here as the server does there.
#include <cstdint>

class TDados;

namespace qz::customers {

// "Corrigir quantidade de pontos fidelidade": true when a correction was sent.
bool corrigePontos(TDados &aDados, std::int32_t aCliente);
// "Corrigir crédito do cliente": true when a change was sent (nothing is sent for an unchanged value).
bool corrigeCredito(TDados &aDados, std::int32_t aCliente);

} // namespace qz::customers
