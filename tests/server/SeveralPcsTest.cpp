// The store server on a store with several PCs: the database its settings name, the messages a shop can act
// on, and sessions that outlive a restart of PostgreSQL.
#include <csignal>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "ServerTestSupport.h"
#include "TestDatabases.h"
#include "engine/StoreIdentity.h"
#include "objects/RegistrosServidor.h"
#include "objects/StoreDatabaseSetting.h"
#include "platform/core/Guid.h"
#include "server/RequestIds.h"

using namespace qz;
using qz::test::EventClient;
using qz::test::QelservProcess;

namespace {

// Null means there is no PostgreSQL to test on, and callers answer it with GTEST_SKIP. Where the
// environment variable CI is exactly "true", the missing database is also recorded as a failure,
// so a skip cannot hide it there.
std::unique_ptr<test::ScratchDatabase> scratchPostgres() {
    QString why;
    auto scratch = test::ScratchDatabase::create(test::DbKind::Postgres, &why);
    if (!scratch && qEnvironmentVariable("CI") == QLatin1String("true")) ADD_FAILURE() << why.toStdString();
    return scratch;
}

// Replaces the whole settings file in the server's home, so it has to run before start() for the
// server to find it.
void writeSettings(const QString &home, const QString &text) {
    QFile f(home + QStringLiteral("/vuzuruzi.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
}

// Gives the reply's result code, where 0 is success. EventClient::login reads the other way round:
// its callers take 0 as a failed login.
std::int32_t login(EventClient &c) {
    return c.request(qz::ReqLogin, RegLogin(QStringLiteral("admin"), QString(), true, 0)).result;
}

// An empty string stands for a refused request as well as for a payload that is not exactly 16
// bytes.
QString identity(EventClient &c) {
    const net::ChannelReply r = c.request(qz::ReqObtemIdLoja);
    return r.result == 0 && r.payload.size() == 16 ? Guid::fromBytes(r.payload).toString() : QString();
}

} // namespace

// A server PC set up for PostgreSQL: started without --db (as the admin program starts it) it serves the
// database of its settings file and makes no SQLite store; the identity it gives is the database's own.
TEST(QelservSettings, WithoutDbItServesTheDatabaseItsSettingsName) {
    auto scratch = scratchPostgres();
    if (!scratch) GTEST_SKIP() << "QZ_TEST_PG is not set";
    QelservProcess p;
    writeSettings(p.home(), QStringLiteral("Debug=N\r\ndb=%1\r\n").arg(scratch->url()));
    ASSERT_TRUE(p.start()) << p.logText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(p.home() + QStringLiteral("/data/qel.db")));
    auto db = scratch->open();
    EXPECT_TRUE(db->tableExists(QStringLiteral("Usuario")));
    const QString stored = LeIdentidadeLoja(*db);
    // identity() gives an empty string on failure, so an empty stored identity would let the
    // comparison below pass with nothing read.
    ASSERT_FALSE(stored.isEmpty());

    EventClient c;
    ASSERT_TRUE(c.openTcp(p.port()));
    // This has to come before login(c) on the same connection: the same request is refused here
    // and answered afterwards.
    EXPECT_EQ(c.request(qz::ReqObtemIdLoja).result, qz::ResHandleInvalido) << "only after a login";
    ASSERT_EQ(login(c), 0);
    EXPECT_EQ(identity(c), stored);
    p.signal(SIGTERM);
    // An optional without a value differs from one holding 0, so a server without an exit code
    // fails here just like one that ends with another code.
    EXPECT_EQ(p.waitExit(), std::optional<int>(0));
}

TEST(QelservSettings, NeverMakesANewStoreWhereItsSettingsNameAnotherDatabase) {
    auto scratch = scratchPostgres();
    if (!scratch) GTEST_SKIP() << "QZ_TEST_PG is not set";
    QelservProcess p;
    writeSettings(p.home(), QStringLiteral("db=%1\r\n").arg(scratch->url()));
    const QString other = p.home() + QStringLiteral("/outra/qel.db");
    // The command line names one database and the settings file another. The start must end with
    // code 1 and leave both untouched: no file at the first, no Usuario table in the second.
    EXPECT_FALSE(p.start({QStringLiteral("--db"), QStringLiteral("sqlite:") + other}));
    EXPECT_EQ(p.waitExit(), std::optional<int>(1));
    EXPECT_FALSE(QFileInfo::exists(other));
    const QString log = p.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("uma loja nova não é criada"))) << log.toStdString();
    EXPECT_TRUE(log.contains(p.home() + QStringLiteral("/vuzuruzi.ini"))) << log.toStdString();
    EXPECT_FALSE(scratch->open()->tableExists(QStringLiteral("Usuario"))) << "nor in the configured one";
}

// Each refusal names the setting, the file and an example; PostgreSQL's own text goes to the log only, and a
// password in the URL is written nowhere.
TEST(QelservSettings, BadDatabaseSettingsStopTheStartWithAMessageNamingSettingFileAndExample) {
    const QString pg = qEnvironmentVariable("QZ_TEST_PG");
    if (pg.isEmpty()) GTEST_SKIP() << "QZ_TEST_PG is not set";
    // Keeps only host and port: u@host:5432/base gives host:5432/base after the @, then host:5432
    // before the slash. Cutting at the @ first also drops the slashes of the URL's scheme.
    const QString server = pg.section(u'@', 1).section(u'/', 0, 0);
    struct Case {
        const char *what;
        QString url;
        QString says;
    };
    // The order matters: the check after the loop takes the missing database as cases[2].
    const std::vector<Case> cases = {
        {"password in the URL", QStringLiteral("postgresql://postgres:segredo9@%1/postgres").arg(server),
         QStringLiteral("\"SenhaSessaoBD\"")},
        {"no user", QStringLiteral("postgresql://%1/postgres").arg(server),
         QStringLiteral("não diz o usuário")},
        {"no such database", QStringLiteral("postgresql://postgres@%1/qz_nao_existe_26").arg(server),
         QStringLiteral("\"qz_nao_existe_26\" não existe")},
    };
    for (const Case &c : cases) {
        QelservProcess p;
        writeSettings(p.home(), QStringLiteral("db=%1\r\n").arg(c.url));
        EXPECT_FALSE(p.start()) << c.what;
        EXPECT_EQ(p.waitExit(), std::optional<int>(1)) << c.what;
        // Log and console output are searched together, so the message may appear in either, while
        // the password must be absent from both.
        const QString log = p.logText() + QString::fromUtf8(p.output());
        EXPECT_TRUE(log.contains(c.says)) << c.what << "\n" << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("configuração \"db\""))) << c.what;
        EXPECT_TRUE(log.contains(p.home() + QStringLiteral("/vuzuruzi.ini"))) << c.what;
        EXPECT_TRUE(log.contains(StoreDatabaseSetting::ExampleUrl)) << c.what;
        EXPECT_FALSE(log.contains(QStringLiteral("segredo9"))) << c.what;
    }
    QelservProcess p;
    writeSettings(p.home(), QStringLiteral("db=%1\r\n").arg(cases[2].url));
    EXPECT_FALSE(p.start());
    // The exit code was checked in the loop; the wait here lets the process finish before its log
    // is read.
    p.waitExit();
    const QStringList lines = p.logText().split(u'\n');
    const auto english = std::find_if(lines.begin(), lines.end(), [](const QString &l) {
        return l.contains(QStringLiteral("does not exist"));
    });
    // Has to stop the test when no line matches, because the next check dereferences the iterator.
    ASSERT_NE(english, lines.end()) << "PostgreSQL's text is logged";
    EXPECT_FALSE(english->contains(QStringLiteral("não existe"))) << "on a line of its own";
}

// A throwaway cluster of this test's own, stopped and started under a running server with two logged-in
// clients: the request made while it is down is answered 6, and afterwards both clients go on, on their
// existing connections.
TEST(QelservDatabaseRestart, SessionsReopenTheirDatabaseOnceItIsBack) {
    // The variable serves only as a switch here; the server under test gets the URL that the
    // script prints.
    if (qEnvironmentVariable("QZ_TEST_PG").isEmpty()) GTEST_SKIP() << "no PostgreSQL for the tests";
    const QString script = QStringLiteral(QZ_SOURCE_DIR "/scripts/pg-test-server.sh");
    QTemporaryDir dir;
    // QTemporaryDir gives access to its owner alone. This widens it to mode 755, so other accounts
    // can enter and read the directory but not write in it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                      QFileDevice::ExeGroup));
    // Returns the script's exit code and its standard output. For "start" that output is the
    // cluster's URL, trimmed because a trailing newline would otherwise end up in the --db
    // argument. Each action gets up to two minutes.
    const auto run = [&](const QString &action) {
        QProcess proc;
        proc.start(script, {action, dir.path()});
        proc.waitForFinished(120000);
        return std::pair{proc.exitCode(), QString::fromUtf8(proc.readAllStandardOutput()).trimmed()};
    };
    const auto [started, url] = run(QStringLiteral("start"));
    ASSERT_EQ(started, 0);
    // Stops the cluster on every way out, a failed ASSERT's early return included. Its place
    // matters, since locals are destroyed in reverse: the clients and the server process go first,
    // then the cluster stops, and only then is its directory removed. Declared after the start
    // check, it does not run for a cluster that failed to start.
    struct Stop {
        std::function<void()> f;
        ~Stop() { f(); }
    } stop{[&] { run(QStringLiteral("stop")); }};

    QelservProcess p;
    ASSERT_TRUE(p.start({QStringLiteral("--db"), url})) << p.logText().toStdString();
    EventClient a, b;
    ASSERT_TRUE(a.openTcp(p.port()));
    ASSERT_TRUE(b.openTcp(p.port()));
    ASSERT_EQ(login(a), 0);
    ASSERT_EQ(login(b), 0);
    // Both sessions use the database once while it is up, so the outage meets sessions that have
    // already worked.
    ASSERT_EQ(a.request(qz::ReqObtemStreamConfig).result, 0);
    ASSERT_EQ(b.request(qz::ReqObtemStreamConfig).result, 0);

    ASSERT_EQ(run(QStringLiteral("down")).first, 0);
    // Only a asks during the outage. b stays silent, so its first request after the return is the
    // one that meets the dropped connection.
    EXPECT_EQ(a.request(qz::ReqObtemStreamConfig).result, qz::ResErroBD);
    // A keep-alive still answered with 0 separates a database failure from a lost client
    // connection.
    EXPECT_EQ(a.request(qz::ReqKeepAlive).result, 0) << "the link itself stays";
    ASSERT_EQ(run(QStringLiteral("up")).first, 0);

    EXPECT_EQ(a.request(qz::ReqObtemStreamConfig).result, 0);
    EXPECT_EQ(b.request(qz::ReqObtemStreamConfig).result, 0) << "its dropped connection was replaced";
    EXPECT_FALSE(identity(b).isEmpty());
    // Neither client was opened or logged in again, so the answers above came over the original
    // connections and sessions.
    EXPECT_FALSE(a.lost());
    EXPECT_FALSE(b.lost());
    EXPECT_TRUE(p.logText().contains(QStringLiteral("banco de dados indisponível")))
        << p.logText().toStdString();
}
