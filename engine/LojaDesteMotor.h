#pragma once
// Whether every row of a store was written by this engine's rules: a store it created (marked in the same
// transaction that created the tables) or one it has brought up to date (its "lastver" is one of this
// engine's releases). The one-time conversions written for stores of older engines never run on such a
// store, whatever their own markers say.
#include <cstdint>

#include <QString>

namespace qz::db {
class Database;
}

// This engine's releases start here (older engines stayed below).
inline constexpr std::uint16_t kPrimeiraVersaoMotor = 500;

// Written inside the transaction that creates the store's tables.
void MarcaLojaCriada(qz::db::Database &db);
bool LojaCriadaPeloMotor(qz::db::Database &db);
bool LojaDesteMotor(qz::db::Database &db);
