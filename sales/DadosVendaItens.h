#pragma once
// What the per-item view shows of each line's sale (fiscal status, delivery, customer, seller, payment kind,
// clerk): the item rows carry only their sale's number.
#include "platform/widgets/GridSnapshot.h"

namespace qz::db {
class Database;
}

// aLinhas with the columns StatusNFE, Entregar, NomeCliente, Vendedor, NomePagEsp and Func read from each
// row's Tran, one bound statement per batch of sales (empty, StatusNFE 0, when the sale is not found).
qz::widgets::GridSnapshot ComDadosDaVenda(qz::widgets::GridSnapshot aLinhas, qz::db::Database &aDb);
