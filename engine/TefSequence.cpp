#include "engine/TefSequence.h"

#include "objects/qzErros.h"
#include "platform/db/Query.h"

namespace qz::engine {

std::uint32_t reservaCodSeqTef(qz::db::Database &aDb) {
    // The one settings row is the lowest ID; a second row left by an import must not split the sequence.
    qz::db::Query q(aDb, QStringLiteral("UPDATE TEF_Config SET CodSeq = COALESCE(CodSeq, 0) + 1 "
                                        "WHERE ID = (SELECT MIN(ID) FROM TEF_Config) RETURNING CodSeq"));
    q.open();
    if (q.eof()) throw EVeltrin(QStringLiteral("O TEF não está configurado nesta loja."));
    return std::uint32_t(q.field(QStringLiteral("CodSeq")).asInt64());
}

} // namespace qz::engine
