#pragma once
// What each poster of the concurrency tests does, in a second process or in a thread of the test: raises
// counter 1 and logs the value it wrote, count times, each time under a lock of the listed tables.
#include <cstdint>

#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"

namespace qz::test {

inline void postIncrements(db::Database &db, int proc, int count, const QStringList &locks) {
    db::Table counter(db, QStringLiteral("Contador"), QStringLiteral("IID"));
    db::Table log(db, QStringLiteral("Registro"));
    counter.open();
    log.open();
    for (int i = 0; i < count; ++i) {
        db::TransactionGuard tran(db, locks);
        tran.watch(counter);
        tran.watch(log);
        if (!counter.findKey({1})) throw db::Error(QStringLiteral("contador ausente"));
        counter.edit();
        const std::int64_t value = counter.field(QStringLiteral("Valor")).asInt64() + 1;
        counter.field(QStringLiteral("Valor")).setInt64(value);
        counter.post();
        log.append();
        log.field(QStringLiteral("Proc")).setInt(proc);
        log.field(QStringLiteral("Valor")).setInt64(value);
        log.post();
        tran.commit();
    }
}

} // namespace qz::test
