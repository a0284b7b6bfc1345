#pragma once
// The identification numbers of the TEF requests (TEF_Config.CodSeq), shared by every terminal of the store.
#include <cstdint>

namespace qz::db {
class Database;
}

namespace qz::engine {

// Takes the next number in one statement, so two terminals never get the same one. Throws when the store has
// no TEF settings yet.
std::uint32_t reservaCodSeqTef(qz::db::Database &aDb);

} // namespace qz::engine
