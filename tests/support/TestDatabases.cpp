/*
 * Creates scratch databases for the tests, hands out connections to them and removes them again.
 * DbTest::SetUp asks ScratchDatabase::create for one and opens it. On PostgreSQL the new database
 * may be cloned from a template that storeTemplate builds on first use and later test processes
 * share. The ScratchDatabase owns its database, so connections should be closed before it is
 * destroyed, which is the order TearDown follows.
 */
#include "TestDatabases.h"

#include <atomic>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>

#include "engine/LojaDesteMotor.h"
#include "engine/qzSchema.h"
#include "platform/db/ConnectionInfo.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace qz::test {

std::string dbKindName(const ::testing::TestParamInfo<DbKind> &info) {
    return info.param == DbKind::Sqlite ? "SQLite" : "PostgreSQL";
}

namespace {

// The template of this test program's build: made once, under an advisory lock, by whichever test process
// first needs it; its name changes with the program file, so a rebuilt schema never meets an old template.
QString storeTemplate(qz::db::Database &admin, const QString &adminUrl, ScratchContent content) {
    // The requested content is part of the key, so StoreSchema and NewStore get separate
    // templates.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QByteArray key =
        (program.canonicalFilePath() + QString::number(program.size()) +
         QString::number(program.lastModified().toMSecsSinceEpoch()) + QString::number(int(content)))
            .toUtf8();
    // Prefix and digits are all lower case, which matters because the name goes unquoted into
    // CREATE and ALTER, where PostgreSQL folds it, but is compared exactly with datname. Its 13 +
    // 16 = 29 characters stay below PostgreSQL's 63-byte limit, also with the "_b" suffix.
    const QString name =
        QStringLiteral("qzt_template_") +
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
    const auto exists = [&] {
        qz::db::Query q(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"));
        q.setParam(QStringLiteral("n"), name);
        q.open();
        return !q.isEmpty();
    };
    // The common path: once the template exists, no lock is taken.
    if (exists()) return name;
    admin.execute(QStringLiteral("SELECT pg_advisory_lock(726354)"));
    try {
        // Asked again under the lock, since another process may have finished the template while
        // this one waited.
        if (!exists()) {
            // Made under another name and renamed when whole, so no process clones a half-made template.
            const QString building = name + QStringLiteral("_b");
            // Clears what a process that died halfway may have left under the building name.
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + building +
                          QStringLiteral(" WITH (FORCE)"));
            admin.execute(QStringLiteral("CREATE DATABASE ") + building);
            {
                // This connection must close at the end of the block: PostgreSQL refuses to rename
                // a database that still has sessions.
                auto db = qz::db::Database::open(
                    qz::db::ConnectionInfo::parse(adminUrl).withDatabase(building).toUrl());
                qz::db::TransactionGuard tr(*db, {});
                upgradeStoreDatabase(*db);
                if (content == ScratchContent::NewStore) MarcaLojaCriada(*db);
                tr.commit();
            }
            admin.execute(QStringLiteral("ALTER DATABASE ") + building + QStringLiteral(" RENAME TO ") +
                          name);
        }
    } catch (...) {
        // A session-level advisory lock outlasts a failed statement, so it is released here before
        // the error goes on to the caller.
        admin.execute(QStringLiteral("SELECT pg_advisory_unlock(726354)"));
        throw;
    }
    admin.execute(QStringLiteral("SELECT pg_advisory_unlock(726354)"));
    return name;
}

} // namespace

std::unique_ptr<ScratchDatabase> ScratchDatabase::create(DbKind kind, QString *unavailable,
                                                         ScratchContent content) {
    std::unique_ptr<ScratchDatabase> s(new ScratchDatabase());
    s->m_kind = kind;
    if (kind == DbKind::Sqlite) {
        s->m_dir = std::make_unique<QTemporaryDir>();
        s->m_url = QStringLiteral("sqlite:") + s->m_dir->filePath(QStringLiteral("store.db"));
        return s;
    }
    const QString admin = qEnvironmentVariable("QZ_TEST_PG");
    if (admin.isEmpty()) {
        if (unavailable) *unavailable = QStringLiteral("QZ_TEST_PG is not set");
        return nullptr;
    }
    static std::atomic<int> counter{0};
    s->m_adminUrl = admin;
    // The process id separates parallel test programs, the counter separates calls within one, and
    // the random part makes a clash with a leftover of a reused process id unlikely. Process 4321
    // on its first call with random 57 gives qzt_4321_0_57.
    s->m_pgName = QStringLiteral("qzt_%1_%2_%3")
                      .arg(QCoreApplication::applicationPid())
                      .arg(counter.fetch_add(1))
                      .arg(QRandomGenerator::global()->bounded(1000000));
    {
        auto a = qz::db::Database::open(admin);
        QString sql = QStringLiteral("CREATE DATABASE ") + s->m_pgName;
        // The template is looked up or built over this same admin connection before the clone is
        // requested.
        if (content != ScratchContent::Empty)
            sql += QStringLiteral(" TEMPLATE ") + storeTemplate(*a, admin, content);
        a->execute(sql);
    }
    s->m_url = qz::db::ConnectionInfo::parse(admin).withDatabase(s->m_pgName).toUrl();
    return s;
}

ScratchDatabase::~ScratchDatabase() {
    // The name is empty for SQLite, whose file goes away with m_dir. It is set before CREATE
    // DATABASE runs, so this destructor also runs when creation throws; IF EXISTS covers that
    // case.
    if (m_pgName.isEmpty()) return;
    try {
        auto a = qz::db::Database::open(m_adminUrl);
        a->execute(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName + QStringLiteral(" WITH (FORCE)"));
    } catch (const qz::db::Error &) {
        // a database left behind is dropped with the throwaway server
    }
}

std::unique_ptr<qz::db::Database> ScratchDatabase::open(const qz::db::OpenOptions &options) const {
    return qz::db::Database::open(m_url, options);
}

void DbTest::SetUp() {
    QString why;
    scratch = ScratchDatabase::create(GetParam(), &why, m_content);
    if (!scratch) {
        // FAIL and GTEST_SKIP both return from SetUp, so db stays null and the test body does not
        // run.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "PostgreSQL is required under CI: " << why.toStdString();
        GTEST_SKIP() << why.toStdString();
    }
    db = scratch->open();
}

void DbTest::TearDown() {
    // The connection goes first, so it is closed before the folder is deleted or the database
    // dropped.
    db.reset();
    scratch.reset();
}

// Rows are sorted as text because a SELECT without ORDER BY promises no order. A table t with rows
// (2, b) and (1, a) gives the lines t, 1|a and 2|b; an empty table gives its name and a blank
// line. Nulls get a mark of their own, so they differ from empty strings.
QString dumpTables(qz::db::Database &db, const QStringList &tables) {
    QString s;
    for (const QString &tab : tables) {
        qz::db::Query q(db, QStringLiteral("SELECT * FROM %1").arg(tab));
        q.open();
        QStringList linhas;
        for (q.first(); !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i)
                l << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
            linhas << l.join(QLatin1Char('|'));
        }
        linhas.sort();
        s += tab + QLatin1Char('\n') + linhas.join(QLatin1Char('\n')) + QLatin1Char('\n');
    }
    return s;
}

} // namespace qz::test
