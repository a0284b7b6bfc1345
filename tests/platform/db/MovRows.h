#pragma once
// Seven movement rows written with plain SQL, and a reader of a table's IDs in cursor order.
#include <optional>
#include <vector>

#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace qz::test {

struct MovRow {
    int produto;
    std::optional<double> dataHora; // null: a pending row
    int tran;
    int item;
    bool cancelado;
    bool pend;
    const char *descr;
};

// IDs 1..7 in this order. IProduto order: 2 1 3 5 7 4 6; IDataDesc order: 7 3 5 4 1 6 2.
inline const std::vector<MovRow> &sevenRows() {
    static const std::vector<MovRow> rows = {
        {1, 10.0, 1, 1, false, false, "b"}, {1, std::nullopt, 1, 2, false, true, "A"},
        {1, 20.0, 2, 1, false, false, "c"}, {2, 15.0, 2, 2, true, false, "a"},
        {1, 20.0, 3, 1, false, false, "B"}, {3, 5.0, 3, 2, false, false, "d"},
        {1, 30.0, 4, 1, true, false, "e"},
    };
    return rows;
}

inline void insertMov(qz::db::Database &db, const MovRow &r) {
    qz::db::Query q(db,
                    QStringLiteral("INSERT INTO Mov (Produto, DataHora, Tran, Item, Cancelado, Pend, Descr) "
                                   "VALUES (:p, :dh, :t, :i, :c, :pend, :d)"));
    q.setParam(QStringLiteral("p"), r.produto);
    if (r.dataHora)
        q.setParam(QStringLiteral("dh"), qz::DateTime(*r.dataHora));
    else
        q.setNull(QStringLiteral("dh"));
    q.setParam(QStringLiteral("t"), r.tran);
    q.setParam(QStringLiteral("i"), r.item);
    q.setParam(QStringLiteral("c"), r.cancelado);
    q.setParam(QStringLiteral("pend"), r.pend);
    q.setParam(QStringLiteral("d"), QString::fromUtf8(r.descr));
    q.exec();
}

inline void insertSeven(qz::db::Database &db) {
    for (const MovRow &r : sevenRows())
        insertMov(db, r);
}

// IDs from the current row to the end.
inline std::vector<int> idsFromHere(qz::db::Table &t) {
    std::vector<int> ids;
    for (; !t.eof(); t.next())
        ids.push_back(t.field(QStringLiteral("ID")).asInt());
    return ids;
}

inline std::vector<int> allIds(qz::db::Table &t) {
    t.first();
    return idsFromHere(t);
}

} // namespace qz::test
