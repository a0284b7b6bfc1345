// The real store server program: command line, the login gate, malformed frames, stopping, a cut link.
#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUdpSocket>
#include <QtEndian>

#include "ServerTestSupport.h"
#include "TestDatabases.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/net/DiscoveryClient.h"
#include "platform/net/Frame.h"
#include "server/RequestIds.h"

using namespace qz;
using qz::test::EventClient;
using qz::test::QelservProcess;
using qz::test::RawClient;

namespace {

// Nothing is validated, so a test can build broken frames. All numbers are little-endian: length
// at byte 0, kind at 4, then two 32-bit values at 5 and 9. The length leaves out its own four
// bytes, so a bare header of 13 bytes is correctly announced as 9.
QByteArray rawHeader(std::uint32_t length, std::uint8_t kind) {
    QByteArray b(13, '\0');
    qToLittleEndian(length, b.data());
    b[4] = char(kind);
    qToLittleEndian(std::uint32_t(1), b.data() + 5);
    qToLittleEndian(std::int32_t(9414), b.data() + 9);
    return b;
}

// The delivered print templates a new store holds: "Tipo Nome Custom SRECVER layout", in ID order.
QStringList modelosEntregues(db::Database &db) {
    db::Query q(db, QStringLiteral("SELECT Tipo, Nome, Custom, SRECVER, Doc FROM Doc ORDER BY ID"));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) {
        const QByteArray doc = q.field(4).asBytes();
        // 14 is the length of the searched marker, so i lands on the first character of the layout
        // name and the text up to the next quote is taken. A document with <Report Name="repWin"
        // yields repWin.
        const qsizetype i = doc.indexOf("<Report Name=\"") + 14;
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(q.field(0).asString(), q.field(1).asString(), q.field(2).asBool() ? "1" : "0",
                        q.field(3).asString(), QString::fromUtf8(doc.mid(i, doc.indexOf('"', i) - i)));
    }
    return out;
}

// Compared as a whole list, so the order, the number of templates and each SRECVER matter. A
// change to the delivered templates has to be repeated here.
const QStringList Entregues = {QStringLiteral("0 Recibo de venda - bobina 0 2 repWinB"),
                               QStringLiteral("0 Recibo de venda - texto 0 2 repSerial"),
                               QStringLiteral("6 Pedido - bobina 0 2 repWinB"),
                               QStringLiteral("6 Pedido - texto 0 2 repSerial"),
                               QStringLiteral("3 Pagamento de débito - bobina 0 2 repDebWinB"),
                               QStringLiteral("2 Etiquetas - folha A4 0 2 etiqueta"),
                               QStringLiteral("0 Recibo de venda - folha A4 0 1 repWin"),
                               QStringLiteral("6 Pedido - folha A4 0 1 repWin"),
                               QStringLiteral("3 Pagamento de débito - folha A4 0 1 repDebWin"),
                               QStringLiteral("3 Pagamento de débito - texto 0 1 repDebSerial")};

} // namespace

// One server process serves all tests of this fixture, so its log and database carry over from one
// test to the next. A test that stops or kills the server must start its own QelservProcess
// instead.
class QelservProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<QelservProcess>();
        ASSERT_TRUE(server->start()) << server->output().toStdString();
    }
    static void TearDownTestSuite() { server.reset(); }
    static inline std::unique_ptr<QelservProcess> server;
};

TEST_F(QelservProgram, NewHomeGetsItsLogAndAStoreDatabaseWithTheSchema) {
    EXPECT_TRUE(server->logText().contains("Escutando")) << server->logText().toStdString();
    const QString path = server->home() + "/data/qel.db";
    ASSERT_TRUE(QFileInfo::exists(path));
    // This is a second connection to the SQLite file, opened while the server is still running on
    // it.
    auto db = db::Database::open("sqlite:" + path);
    for (const char *table : {"Usuario", "Config", "Tran", "Especie"})
        EXPECT_TRUE(db->tableExists(table)) << table;
    EXPECT_EQ(modelosEntregues(*db), Entregues);
    EXPECT_FALSE(QFileInfo::exists(server->home() + "/data/newDoc.db")) << "merged, then deleted";
}

TEST(QelservDatabase, PostgreSqlStoreGetsTheSchemaToo) {
    QString why;
    // Declared before the process and the connection, the scratch database is destroyed after both
    // of them. Without a PostgreSQL server the test is skipped, except where CI is "true": there
    // it fails, so a broken setup cannot go unnoticed.
    auto scratch = test::ScratchDatabase::create(test::DbKind::Postgres, &why);
    if (!scratch) {
        if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << why.toStdString();
        GTEST_SKIP() << why.toStdString();
    }
    QelservProcess p;
    ASSERT_TRUE(p.start({"--db", scratch->url()})) << p.output().toStdString();
    // The absence of the SQLite file shows that --db replaced the default store and was not merely
    // opened beside it.
    EXPECT_FALSE(QFileInfo::exists(p.home() + "/data/qel.db"));
    auto db = scratch->open();
    for (const char *table : {"Usuario", "Config", "Tran"})
        EXPECT_TRUE(db->tableExists(table)) << table;
    EXPECT_EQ(modelosEntregues(*db), Entregues);
    p.signal(SIGTERM);
    EXPECT_EQ(p.waitExit(), std::optional<int>(0));
}

TEST_F(QelservProgram, BeforeLoginOnlyTheFourLinkRequestsPassTheGate) {
    EventClient c;
    ASSERT_TRUE(c.openTcp(server->port()));
    // The unknown numbers 9999 and -1 get the same answer as the others, so before login a client
    // cannot tell from the code whether a request exists.
    for (std::int32_t id : {9358, 9359, 9360, 9361, 9370, 9385, 9393, 9394, 9397, 9418, 9438, 9445, 9999, -1})
        EXPECT_EQ(c.request(id).result, ResHandleInvalido) << id;
    EXPECT_EQ(c.request(ReqKeepAlive).result, 0);
    // Past the gate; their handlers come with the login layer, until then a clear code below 565.
    for (std::int32_t id : {ReqLogin, ReqLogout, ReqGetLoginData}) {
        // A login runs the password check even for an unknown user, which a sanitizer build makes slow.
        const std::int32_t r = c.request(id, QByteArray(89, '\0'), 60000).result;
        EXPECT_NE(r, ResHandleInvalido) << id;
        EXPECT_FALSE(net::isTransportFailure(r)) << id;
    }
    // A refused request is an ordinary answer: after all the refusals above, the same connection
    // is still usable.
    EXPECT_TRUE(c.channel().isOpen());
}

// The gate has to behave the same on both transports, so one allowed and one refused request are
// tried over the local socket.
TEST_F(QelservProgram, LocalSocketServesToo) {
    EventClient c;
    ASSERT_TRUE(c.open(net::Endpoint::local(server->localName())));
    EXPECT_EQ(c.request(ReqKeepAlive).result, 0);
    EXPECT_EQ(c.request(ReqObtemLista, QByteArray(8, '\0')).result, ResHandleInvalido);
}

TEST_F(QelservProgram, MalformedFramesDropOnlyThatPeerAndTheServerServesOn) {
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // Each frame is meant to break one rule. Those with an unknown kind have the correct length 9,
    // and the reply has 13 for its header plus four payload bytes, so only kind or direction is
    // wrong. The garbage fails on length: "GET " read as a little-endian number is 542393671, far
    // above 64 MiB.
    const std::vector<Case> cases = {
        {"length over 64 MiB", rawHeader(net::MaxFrameLength + 1, 1)},
        {"length 4 GiB - 1", rawHeader(0xFFFFFFFFu, 1)},
        {"length shorter than the header", rawHeader(5, 1)},
        {"length 0", rawHeader(0, 1).left(4) + QByteArray(20, '\0')},
        {"unknown kind 0", rawHeader(9, 0)},
        {"unknown kind 7", rawHeader(9, 7)},
        {"a reply from a client", rawHeader(13, 2) + QByteArray(4, '\0')},
        {"an event from a client", rawHeader(9, 3)},
        {"garbage", QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n")},
    };
    EventClient good;
    ASSERT_TRUE(good.openTcp(server->port()));
    for (const Case &c : cases) {
        // Every case needs a new connection because the server closes the one that sent the bad
        // frame. The good client stays connected throughout and is asked again after each case.
        RawClient bad(server->port());
        ASSERT_TRUE(bad.connected());
        bad.send(c.bytes);
        EXPECT_TRUE(bad.closedByPeer()) << c.what;
        EXPECT_EQ(good.request(ReqKeepAlive).result, 0) << "after " << c.what;
    }
    EXPECT_FALSE(good.lost());
    // At least one log entry per case is required, not an exact number, because the log belongs to
    // the whole fixture and other tests may write to it.
    EXPECT_GE(server->logText().count("erro de protocolo"), int(cases.size()));
}

TEST_F(QelservProgram, HalfSentFrameHoldsUpNobodyElse) {
    RawClient stalled(server->port());
    ASSERT_TRUE(stalled.connected());
    // Promises 1000 bytes and sends 20.
    stalled.send(rawHeader(1000, 1) + QByteArray(7, 'x'));
    // The second client connects while the first frame is still incomplete, so this covers
    // accepting a new connection as well as answering on it.
    EventClient other;
    ASSERT_TRUE(other.openTcp(server->port()));
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(other.request(ReqKeepAlive).result, 0);
    // The limit is for all 50 requests together. A server that waited for the missing bytes before
    // serving others would run past it.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(stalled.closedByPeer(100)) << "a slow sender is not dropped, only left waiting";
}

// Code 2 stands for a bad command line, as opposed to the 1 of a server that could not start
// because its name was taken. The wait is asserted first, since an exit code means nothing until
// the process has ended.
TEST(QelservCommandLine, BadOptionExitsWithTwo) {
    QProcess proc;
    proc.start(QStringLiteral(QZ_QELSERV), {"--port", "notanumber"});
    ASSERT_TRUE(proc.waitForFinished(10000));
    EXPECT_EQ(proc.exitCode(), 2);
    EXPECT_TRUE(proc.readAllStandardError().contains("Porta"));
}

TEST(QelservCommandLine, SecondServerOnTheSameLocalNameRefusesToStart) {
    QelservProcess first;
    ASSERT_TRUE(first.start());
    QTemporaryDir otherHome;
    QProcess second;
    // Home and port differ from the first server's, which leaves the local name as the only thing
    // the two can collide on.
    second.start(QStringLiteral(QZ_QELSERV),
                 {"--home", otherHome.path(), "--port", QString::number(test::freeLoopbackPort()),
                  "--local-name", first.localName()});
    // The refused server prepares a new store in its home before it finds the name taken: seconds under load.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 1);
    EventClient c;
    ASSERT_TRUE(c.open(net::Endpoint::local(first.localName())));
    EXPECT_EQ(c.request(ReqKeepAlive).result, 0) << "the first one still owns the name";

    QProcess probe;
    // The probe exits with 0 when a server holds the name and with 1 when none does. The same
    // QProcess can be started again because its first run has finished.
    probe.start(QStringLiteral(QZ_QELSERV), {"--probe", "--local-name", first.localName()});
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitCode(), 0);
    probe.start(QStringLiteral(QZ_QELSERV), {"--probe", "--local-name", test::uniqueLocalName()});
    ASSERT_TRUE(probe.waitForFinished(10000));
    EXPECT_EQ(probe.exitCode(), 1);
}

// None of the clients logs in, so the event must reach every served connection, over TCP and local
// socket alike.
TEST(QelservStop, SigtermSendsServerDeactivatedToEveryClientThenExitsZero) {
    QelservProcess p;
    ASSERT_TRUE(p.start());
    EventClient tcp, local, fresh;
    ASSERT_TRUE(tcp.openTcp(p.port()));
    ASSERT_TRUE(local.open(net::Endpoint::local(p.localName())));
    ASSERT_TRUE(fresh.openTcp(p.port()));
    ASSERT_EQ(tcp.request(ReqKeepAlive).result, 0);
    ASSERT_EQ(local.request(ReqKeepAlive).result, 0);
    // A connection counts once its thread serves it; one answer proves that under any load.
    ASSERT_EQ(fresh.request(ReqKeepAlive).result, 0);

    p.signal(SIGTERM);
    // The event is checked as the first one each client received, so nothing else may arrive ahead
    // of it.
    for (EventClient *c : {&tcp, &local, &fresh}) {
        ASSERT_TRUE(c->waitForEvents(1));
        const auto ev = c->events().front();
        EXPECT_EQ(ev.messageId, 9453);
        EXPECT_EQ(ev.eventId, qzmc_ServidorDesativado);
        EXPECT_TRUE(ev.payload.isEmpty());
    }
    const auto code = p.waitExit();
    ASSERT_TRUE(code.has_value()) << "exited normally, not killed";
    EXPECT_EQ(*code, 0);
    // The server process is gone by now, so the request has to end in a transport code and not in
    // a server's answer.
    EXPECT_TRUE(net::isTransportFailure(tcp.request(ReqKeepAlive, {}, 2000).result));
    EXPECT_TRUE(p.logText().contains("encerrado"));
}

// SIGINT has to end in the same exit code 0 as SIGTERM, here with no client connected.
TEST(QelservStop, SigintStopsCleanlyToo) {
    QelservProcess p;
    ASSERT_TRUE(p.start());
    p.signal(SIGINT);
    const auto code = p.waitExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
}

TEST(QelservLink, TransportCutGivesATransportCodeAtOnce) {
    QelservProcess p;
    ASSERT_TRUE(p.start());
    EventClient c;
    ASSERT_TRUE(c.openTcp(p.port()));
    ASSERT_EQ(c.request(ReqKeepAlive).result, 0);
    // SIGKILL cannot be handled, so the server has no chance to announce its end and the client
    // must notice the broken connection itself.
    p.signal(SIGKILL);
    p.waitExit(5000);
    QElapsedTimer t;
    t.start();
    const std::int32_t r = c.request(ReqKeepAlive, {}, 30000).result;
    EXPECT_TRUE(net::isTransportFailure(r)) << r;
    // The request may wait 30000 ms, so finishing in under 5000 shows that the cut itself ended it
    // and not the timeout.
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(c.channel().isOpen());
}

TEST(QelservDiscovery, AnswersALanQueryWithItsNameAndLoopbackAddress) {
    quint16 udpPort = 0;
    {
        // Binding to port 0 lets the system pick a free UDP port. The inner block closes this
        // socket before the server starts, which needs the port for itself.
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        udpPort = probe.localPort();
    }
    QelservProcess server;
    ASSERT_TRUE(server.start({"--discovery-port", QString::number(udpPort)}))
        << server.output().toStdString();

    QElapsedTimer clock;
    clock.start();
    const QStringList answers = qz::net::DiscoveryClient(QStringLiteral("255.255.255.255"), udpPort).query();
    EXPECT_LT(clock.elapsed(), 1500);
    // Exactly one answer is expected: a server replying twice to the same query would fail here.
    ASSERT_EQ(answers.size(), 1) << answers.join(u';').toStdString();
    EXPECT_TRUE(answers.first().endsWith(QStringLiteral("@127.0.0.1"))) << answers.first().toStdString();
}
