// A second process for the concurrency test: posts increments of one counter under table-lock transactions.
// Usage: qz_db_post_helper URL PROCESS COUNT ORDER, ORDER "ab" or "ba" (the order of its lock list).
#include <cstdio>

#include <QString>

#include "PostIncrements.h"
#include "TestStoreSchema.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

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
        qz::test::postIncrements(*db, proc, count, locks);
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
