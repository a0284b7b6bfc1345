// A second process for the concurrency test: posts increments of one counter under table-lock transactions.
// Usage: qz_db_post_helper URL PROCESS COUNT ORDER, ORDER "ab" or "ba" (the order of its lock list).
#include <cstdio>

#include <QString>

#include "TestStoreSchema.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"

using namespace qz;
using namespace qz::db;

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s URL PROCESS COUNT ORDER\n", argv[0]);
        return 2;
    }
    try {
        auto db = Database::open(QString::fromLocal8Bit(argv[1]));
        db->setSchema(&qz::test::testSchema());
        const int proc = QString::fromLocal8Bit(argv[2]).toInt();
        const int count = QString::fromLocal8Bit(argv[3]).toInt();
        const bool ab = QString::fromLocal8Bit(argv[4]) == QLatin1String("ab");
        const QStringList locks = ab ? QStringList{QStringLiteral("Contador"), QStringLiteral("Registro")}
                                     : QStringList{QStringLiteral("Registro"), QStringLiteral("Contador")};
        Table counter(*db, QStringLiteral("Contador"), QStringLiteral("IID"));
        Table log(*db, QStringLiteral("Registro"));
        counter.open();
        log.open();
        for (int i = 0; i < count; ++i) {
            TransactionGuard tran(*db, locks);
            tran.watch(counter);
            tran.watch(log);
            if (!counter.findKey({1})) throw Error(QStringLiteral("contador ausente"));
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
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
