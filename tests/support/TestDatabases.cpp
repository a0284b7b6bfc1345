#include "TestDatabases.h"

#include <atomic>

#include <QCoreApplication>
#include <QRandomGenerator>

#include "platform/db/ConnectionInfo.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace qz::test {

std::string dbKindName(const ::testing::TestParamInfo<DbKind> &info) {
    return info.param == DbKind::Sqlite ? "SQLite" : "PostgreSQL";
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::create(DbKind kind, QString *unavailable) {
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
    s->m_pgName = QStringLiteral("qzt_%1_%2_%3")
                      .arg(QCoreApplication::applicationPid())
                      .arg(counter.fetch_add(1))
                      .arg(QRandomGenerator::global()->bounded(1000000));
    {
        auto a = qz::db::Database::open(admin);
        a->execute(QStringLiteral("CREATE DATABASE ") + s->m_pgName);
    }
    s->m_url = qz::db::ConnectionInfo::parse(admin).withDatabase(s->m_pgName).toUrl();
    return s;
}

ScratchDatabase::~ScratchDatabase() {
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
    scratch = ScratchDatabase::create(GetParam(), &why);
    if (!scratch) {
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            FAIL() << "PostgreSQL is required under CI: " << why.toStdString();
        GTEST_SKIP() << why.toStdString();
    }
    db = scratch->open();
}

void DbTest::TearDown() {
    db.reset();
    scratch.reset();
}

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
