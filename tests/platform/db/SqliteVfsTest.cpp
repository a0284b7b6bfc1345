// The file system that gathers SQLite's writes into runs: what a session writes through it is what a plain
// connection on SQLite's own file system reads, a rollback and a dead writer's journal put the earlier bytes
// back, reads in a transaction whose pages spilled see the new values, and a run the kernel refuses fails the
// commit.
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/db/Database.h"
#include "platform/db/SqliteVfs.h"
#include "platform/db/Statement.h"

using namespace qz::db;

namespace {

// A body per row and generation, long enough that a few rows fill a page.
QByteArray body(int id, int generation) {
    QByteArray b = QByteArray::number(id) + '/' + QByteArray::number(generation) + ':';
    while (b.size() < 700)
        b += QByteArray::number((id * 31 + generation * 7 + b.size()) % 9973) + ',';
    return b;
}

// Writes rows [first, first + count) of a generation; returns SQLite's code of the first failing step.
int writeRows(sqlite3 *h, int first, int count, int generation) {
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO t(id, body) VALUES (?, ?)", -1, &st, nullptr);
    for (int id = first; rc == SQLITE_OK && id < first + count; ++id) {
        const QByteArray b = body(id, generation);
        sqlite3_bind_int(st, 1, id);
        sqlite3_bind_blob(st, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(h);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    return rc;
}

void writeRows(Database &db, int first, int count, int generation) {
    Statement &st = db.statement(QStringLiteral("INSERT OR REPLACE INTO t(id, body) VALUES (?, ?)"));
    for (int id = first; id < first + count; ++id)
        StatementRun run(st, {id, body(id, generation)});
}

// Every row as "id=generation", the generation read back from the body and the body checked whole.
QString rowText(int id, const QByteArray &b) {
    const int generation = b.mid(b.indexOf('/') + 1, b.indexOf(':') - b.indexOf('/') - 1).toInt();
    return b == body(id, generation) ? QStringLiteral("%1=%2").arg(id).arg(generation)
                                     : QStringLiteral("%1 damaged").arg(id);
}

QStringList rowsOf(Database &db) {
    Statement &st = db.statement(QStringLiteral("SELECT id, body FROM t ORDER BY id"));
    StatementRun run(st);
    st.exec();
    QStringList rows;
    while (st.next())
        rows << rowText(st.value(0, FieldType::Int32).toInt(), st.value(1, FieldType::Blob).toByteArray());
    return rows;
}

QStringList rowsOf(sqlite3 *h) {
    QStringList rows;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT id, body FROM t ORDER BY id", -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("prepare: ") + QString::fromUtf8(sqlite3_errmsg(h))};
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray b(static_cast<const char *>(sqlite3_column_blob(st, 1)),
                           sqlite3_column_bytes(st, 1));
        rows << rowText(sqlite3_column_int(st, 0), b);
    }
    sqlite3_finalize(st);
    return rows;
}

QStringList expected(int count, int generation) {
    QStringList rows;
    for (int id = 1; id <= count; ++id)
        rows << QStringLiteral("%1=%2").arg(id).arg(generation);
    return rows;
}

struct Plain {
    sqlite3 *h = nullptr;
    // SQLite's own file system, by name, whatever the process default is.
    Plain(const QString &path, const char *vfs = "unix") {
        sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs);
    }
    ~Plain() { sqlite3_close(h); }
    Plain(const Plain &) = delete;
    Plain &operator=(const Plain &) = delete;
    QString integrity() const {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr);
        const QString r = sqlite3_step(st) == SQLITE_ROW
                              ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)))
                              : QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(st);
        return r;
    }
};

QByteArray bytesOf(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A second process that writes through the file system and ends without a word to SQLite: its exit code is
// what `work` returns.
int inChild(const std::function<int()> &work) {
    const pid_t pid = fork();
    if (pid == 0) _exit(work());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr int rowCount = 400; // about 70 pages

class SqliteVfsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("loja.db"));
        db = Database::open(QStringLiteral("sqlite:") + path);
        db->execute(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
        db->beginTransaction();
        writeRows(*db, 1, rowCount, 1);
        db->commit();
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
};

} // namespace

TEST(SqliteVfs, EverySessionOpensItsFileThroughItWhateverTheFileIsCalled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Characters that mean something in a URI, and one that is not ASCII.
    const QString folder = dir.filePath(QStringLiteral("a?b#c%41 d ção"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/loja.db");
    auto db = Database::open(QStringLiteral("sqlite:") + path);
    db->execute(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, body BLOB NOT NULL)"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("loja.db")});
    EXPECT_EQ(db->sqliteVfsName(), QLatin1String(SqliteVfs::name()) + QStringLiteral("/unix"));
    EXPECT_EQ(db->journalMode(), QStringLiteral("delete"));
    // The process default stays SQLite's own.
    EXPECT_STREQ(sqlite3_vfs_find(nullptr)->zName, "unix");
}

TEST_F(SqliteVfsFiles, ACommitIsWhatAPlainConnectionReadsBack) {
    db->execute(QStringLiteral("PRAGMA cache_size=5"));
    db->beginTransaction();
    writeRows(*db, 1, rowCount / 2, 2);
    writeRows(*db, rowCount + 1, 100, 2);
    db->commit();
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    Plain plain(path);
    QStringList want = expected(rowCount, 1);
    for (int i = 0; i < rowCount / 2; ++i)
        want[i] = QStringLiteral("%1=2").arg(i + 1);
    for (int id = rowCount + 1; id <= rowCount + 100; ++id)
        want << QStringLiteral("%1=2").arg(id);
    EXPECT_EQ(rowsOf(plain.h), want);
    EXPECT_EQ(plain.integrity(), QStringLiteral("ok"));
}

TEST_F(SqliteVfsFiles, ReadsInATransactionWhosePagesSpilledSeeTheNewValuesAndARollbackPutsTheOldBytesBack) {
    const QByteArray before = bytesOf(path);
    db->execute(QStringLiteral("PRAGMA cache_size=5"));
    db->beginTransaction();
    writeRows(*db, 1, rowCount, 2);
    writeRows(*db, rowCount + 1, 200, 2);
    // The small cache wrote pages out before the commit: the file grew under the open transaction.
    EXPECT_GT(QFile(path).size(), before.size());
    EXPECT_EQ(rowsOf(*db), expected(rowCount + 200, 2));
    db->rollback();
    EXPECT_EQ(rowsOf(*db), expected(rowCount, 1));
    EXPECT_EQ(bytesOf(path), before);
    Plain plain(path);
    EXPECT_EQ(plain.integrity(), QStringLiteral("ok"));
}

TEST_F(SqliteVfsFiles, TheJournalOfAWriterThatDiedIsRolledBackByTheNextOpen) {
    db.reset();
    const QByteArray before = bytesOf(path);
    const int code = inChild([&] {
        sqlite3 *c = nullptr;
        if (sqlite3_open_v2(path.toUtf8().constData(), &c, SQLITE_OPEN_READWRITE, SqliteVfs::name()) !=
            SQLITE_OK)
            return 10;
        sqlite3_exec(c, "PRAGMA synchronous=FULL; PRAGMA cache_size=5; BEGIN", nullptr, nullptr, nullptr);
        if (writeRows(c, 1, rowCount, 2) != SQLITE_OK || writeRows(c, rowCount + 1, 200, 2) != SQLITE_OK)
            return 11;
        return 0; // gone before the commit, journal and all
    });
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-journal")));
    ASSERT_NE(bytesOf(path), before); // the dead writer's pages are in the file
    db = Database::open(QStringLiteral("sqlite:") + path);
    EXPECT_EQ(rowsOf(*db), expected(rowCount, 1));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    EXPECT_EQ(bytesOf(path), before);
    Plain plain(path);
    EXPECT_EQ(plain.integrity(), QStringLiteral("ok"));
}

TEST_F(SqliteVfsFiles, ARunTheKernelRefusesFailsTheCommitAndTheStoreKeepsItsRows) {
    db.reset();
    const qint64 size = QFile(path).size();
    // The file may not grow past its size plus a few pages: the grown commit's pages are refused when their
    // run goes out. The rest of the store stays readable.
    const int code = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        sqlite3 *c = nullptr;
        if (sqlite3_open_v2(path.toUtf8().constData(), &c, SQLITE_OPEN_READWRITE, SqliteVfs::name()) !=
            SQLITE_OK)
            return 10;
        sqlite3_exec(c, "PRAGMA synchronous=FULL; BEGIN", nullptr, nullptr, nullptr);
        if (writeRows(c, rowCount + 1, 300, 2) != SQLITE_OK) return 11;
        const rlimit limit{rlim_t(size + 8 * 4096), rlim_t(RLIM_INFINITY)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 12;
        const int rc = sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(c);
        return rc == SQLITE_OK ? 1 : (rc & 0xff) == SQLITE_IOERR || rc == SQLITE_FULL ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << "1: the commit answered success, 2: another error";
    db = Database::open(QStringLiteral("sqlite:") + path);
    EXPECT_EQ(rowsOf(*db), expected(rowCount, 1));
    Plain plain(path);
    EXPECT_EQ(plain.integrity(), QStringLiteral("ok"));
}
