#pragma once
// The rows of the cash statement of one session: every transaction that moves value and is not cancelled,
// in session order (the closing row last), with its description, the session balance after it, and per
// payment kind its movement (the balance before closing on the closing row). Zero amounts are Null, so that
// they show blank.
#include <cstdint>
#include <vector>

#include "platform/widgets/GridSnapshot.h"

namespace qz::db {
class Database;
}

namespace qz::customers {

class ExtratoCaixa {
public:
    // "especie_<id>".
    static QString Coluna(int aEspecie);
    static qz::widgets::GridSnapshot linhas(qz::db::Database &aDb, std::int64_t aCaixa,
                                            const std::vector<int> &aEspecies);
    // The columns among aColunas with a value other than zero in some row.
    static std::vector<QString> ComMovimento(const qz::widgets::GridSnapshot &aLinhas,
                                             const std::vector<QString> &aColunas);
};

} // namespace qz::customers
