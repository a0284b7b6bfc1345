/*
 * Binds the values before opening, then returns the open query by value.
 */
#include "Consulta.h"

namespace qz::test {

db::Query consulta(db::Database &db, const QString &sql, const Params &params) {
    db::Query q(db, sql);
    for (const auto &[n, v] : params)
        q.setParam(n, v);
    q.open();
    return q;
}

} // namespace qz::test
