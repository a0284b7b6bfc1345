#pragma once
// The table numbers that a table-changed notice carries (request TableUpdated, event 11046, window message
// 1127): a screen that writes a shared table directly announces it, and the windows of every terminal that
// show it read it again.
#include <cstdint>

inline constexpr std::uint8_t tbVendas = 1;
inline constexpr std::uint8_t tbOrcamentos = 2;
inline constexpr std::uint8_t tbTransportadoras = 3;
// The product list (table Produto), the number the store's documents give that table.
inline constexpr std::uint8_t tbProdutos = 12;
inline constexpr std::uint8_t tbInutilizacao = 62;
inline constexpr std::uint8_t tbInventario = 70;
// The product editor's lists of categories and units of measure.
inline constexpr std::uint8_t tbCategoria = 80;
inline constexpr std::uint8_t tbUnidade = 81;
