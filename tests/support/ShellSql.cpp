/*
 * Pipes a SQL script into sqlite3 or psql, chosen by the connection's backend, and turns a
 * non-zero exit into a fatal test failure.
 */
#include "ShellSql.h"

#include <QProcess>
#include <gtest/gtest.h>

#include "platform/db/ConnectionInfo.h"
#include "platform/db/Database.h"

namespace qz::test {

void shellSql(qz::db::Database &db, const QString &script) {
    const qz::db::ConnectionInfo &where = db.info();
    QProcess p;
    // Both clients are told to stop at the first error; otherwise psql would run on and still exit
    // with 0.
    if (where.backend == qz::db::Backend::Sqlite)
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), QStringLiteral("-cmd"),
                                            QStringLiteral(".timeout 10000"), where.path});
    else
        p.start(QStringLiteral("psql"),
                {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                 QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), where.toUrl()});
    ASSERT_TRUE(p.waitForStarted()) << "shell client did not start";
    p.write(script.toUtf8());
    // End of input is what makes the client finish.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString() << "\n" << script.toStdString();
}

} // namespace qz::test
