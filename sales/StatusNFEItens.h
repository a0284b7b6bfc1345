#pragma once
// The fiscal status of each item line's sale, for the "NF" column of the per-item view: the item rows carry
// only their sale's number.
#include "platform/widgets/GridSnapshot.h"

namespace qz::db {
class Database;
}

// aLinhas with a column StatusNFE read from each row's Tran (0 when the sale is not found).
qz::widgets::GridSnapshot ComStatusNFE(qz::widgets::GridSnapshot aLinhas, qz::db::Database &aDb);
