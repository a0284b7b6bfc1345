#pragma once

#include <utility>
#include <vector>

#include <QString>

#include "platform/core/Variant.h"
#include "platform/db/Query.h"

namespace qz::test {

using Params = std::vector<std::pair<QString, Variant>>;

// An open query with its values bound, for tests that check what was stored.
db::Query consulta(db::Database &db, const QString &sql, const Params &params = {});

} // namespace qz::test
