// The server's sessions, dispatch and broadcast, in-process so that a test can stand in for the login and
// add handlers of its own.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QtEndian>

#include "ServerTestSupport.h"
#include "objects/ErroVeltrin.h"
#include "platform/db/Database.h"
#include "server/RequestIds.h"
#include "server/Session.h"

using namespace qz;
using qz::test::EventClient;
using qz::test::InProcessServer;

namespace {

// Runs the store server inside the test's own process and talks to it through EventClient
// connections, over TCP or a local socket. Where a test needs a handler, the callback given to
// InProcessServer registers it on the StoreServer. The tests then compare reply codes, broadcast
// events and the server's log, and some look into the server's sessions directly. A login returns
// a handle, which later requests carry as four little-endian bytes; i32() builds those for the
// payloads.
QByteArray i32(std::int32_t v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace

TEST(StoreServer, IdsWithoutHandlerAnswerACodeBelowTheTransportRangeAndAreLogged) {
    InProcessServer srv;
    EventClient c;
    ASSERT_TRUE(c.openTcp(srv.port()));
    ASSERT_NE(c.login("admin"), 0);
    // Zero and a negative id are included, so an odd number must get the same plain answer as an
    // unused one.
    for (std::int32_t id : {9393, 9394, 9416, 9999, 0, -7}) {
        const net::ChannelReply r = c.request(id, QByteArray(40, 'x'));
        EXPECT_EQ(r.result, ResNaoDisponivel) << id;
        EXPECT_TRUE(r.payload.isEmpty());
    }
    // Six unanswerable requests in a row must not cost the client its connection.
    EXPECT_TRUE(c.channel().isOpen());
    const QString log = srv.logText();
    EXPECT_TRUE(log.contains("#MSG=9394")) << log.toStdString();
    EXPECT_TRUE(log.contains("#MSG=9999"));
}

TEST(StoreServer, TableUpdatedReachesEveryLoggedInClientTheSenderIncluded) {
    InProcessServer srv;
    EventClient a, b, anonymous;
    ASSERT_TRUE(a.openTcp(srv.port()));
    // One client comes by TCP and the other by the local socket, so the broadcast has to cross
    // both transports.
    ASSERT_TRUE(b.open(net::Endpoint::local(srv.localName())));
    ASSERT_TRUE(anonymous.openTcp(srv.port()));
    ASSERT_NE(a.login("caixa1"), 0);
    ASSERT_NE(b.login("caixa2"), 0);

    // The length is given explicitly; the record is a single byte.
    EXPECT_EQ(a.request(ReqTableUpdated, QByteArray("\x03", 1)).result, 0);
    for (EventClient *c : {&a, &b}) {
        ASSERT_TRUE(c->waitForEvents(1));
        const auto ev = c->events().front();
        EXPECT_EQ(ev.messageId, 9453);
        EXPECT_EQ(ev.eventId, qzmc_TableUpdatedEv);
        EXPECT_EQ(ev.payload, QByteArray("\x03", 1));
    }
    // A connection that has not logged in hears nothing of the store.
    EXPECT_EQ(anonymous.request(ReqKeepAlive).result, 0);
    // The keep-alive answered just before shows that this connection is up, so the silence is not
    // that of a dead channel. Absence can only be shown by waiting, here with 200 as the limit.
    EXPECT_FALSE(anonymous.waitForEvents(1, 200));
}

TEST(StoreServer, TableUpdatedWithARecordOfTheWrongSizeIsRefusedAndSendsNothing) {
    InProcessServer srv;
    EventClient a;
    ASSERT_TRUE(a.openTcp(srv.port()));
    ASSERT_NE(a.login("admin"), 0);
    EXPECT_EQ(a.request(ReqTableUpdated, {}).result, ResRegistroInvalido);
    // Two bytes are one too many and the empty record above is one too few.
    EXPECT_EQ(a.request(ReqTableUpdated, QByteArray("\x01\x02", 2)).result, ResRegistroInvalido);
    // The sender hears its own valid updates, so its silence is enough to show that nothing was
    // broadcast.
    EXPECT_FALSE(a.waitForEvents(1, 200));
}

TEST(StoreServer, HandlerExceptionAnswersItsEntryCodeAndTheConnectionServesOn) {
    InProcessServer srv([](server::StoreServer &s) {
        // The last argument is the entry's own code, answered when the handler throws: 522 here.
        s.handlers().add(
            9394, "SalvaMovEst",
            [](server::Request &) -> server::Reply { throw std::runtime_error("falha simulada"); }, 522);
        s.handlers().add(
            9395, "SalvaDebito",
            [](server::Request &) {
                // 70000 lies in the transport range, so the client must get the entry's code 516
                // in its place.
                return server::Reply{70000, {}};
            },
            516);
    });
    EventClient c;
    ASSERT_TRUE(c.openTcp(srv.port()));
    ASSERT_NE(c.login("admin"), 0);
    EXPECT_EQ(c.request(9394).result, 522);
    EXPECT_EQ(c.request(9395).result, 516) << "a handler's code in the transport range never goes out";
    EXPECT_EQ(c.request(ReqKeepAlive).result, 0);
    // The exception's text goes to the log; the client sees just the code.
    EXPECT_TRUE(srv.logText().contains("falha simulada"));
}

TEST(StoreServer, HandlesAreUniqueAndBelongToTheirConnection) {
    // 9361 stands in for a request that carries a handle: 0 when the handle is this connection's, else 7.
    InProcessServer srv([](server::StoreServer &s) {
        s.handlers().add(ReqObtemLista, "ObtemLista", [](server::Request &r) {
            // Eight bytes are two integers: the handle to test and a second value that this
            // handler ignores.
            if (r.payload.size() != 8) return server::Reply{ResRegistroInvalido, {}};
            const auto h = qFromLittleEndian<std::int32_t>(r.payload.constData());
            return server::Reply{r.session.ownsHandle(h) ? ResOk : ResHandleInvalido, {}};
        });
    });
    EventClient a, b;
    ASSERT_TRUE(a.openTcp(srv.port()));
    ASSERT_TRUE(b.openTcp(srv.port()));
    const std::int32_t ha = a.login("caixa1");
    const std::int32_t hb = b.login("caixa2");
    // A second login on the same connection adds a handle and does not replace the first: both are
    // accepted below.
    const std::int32_t ha2 = a.login("supervisor");
    EXPECT_GT(ha, 0);
    EXPECT_GT(hb, 0);
    EXPECT_NE(ha, hb);
    EXPECT_NE(ha, ha2);

    EXPECT_EQ(a.request(ReqObtemLista, i32(ha) + i32(4)).result, 0);
    EXPECT_EQ(a.request(ReqObtemLista, i32(ha2) + i32(4)).result, 0);
    // A handle that is valid on another connection is refused, in both directions, and so is 0.
    EXPECT_EQ(a.request(ReqObtemLista, i32(hb) + i32(4)).result, ResHandleInvalido);
    EXPECT_EQ(b.request(ReqObtemLista, i32(ha) + i32(4)).result, ResHandleInvalido);
    EXPECT_EQ(b.request(ReqObtemLista, i32(0) + i32(4)).result, ResHandleInvalido);

    // The first login stays the acting user while a later one comes and goes.
    auto sessions = srv.server().sessions();
    // The session is found by its handle, since the order of sessions() is not something to count
    // on.
    auto sa = std::find_if(sessions.begin(), sessions.end(), [&](auto &s) { return s->ownsHandle(ha); });
    ASSERT_NE(sa, sessions.end());
    EXPECT_EQ((*sa)->mainClient()->userName, "caixa1");
}

// The program update asked of the server: it answers why it cannot, in words the admin shows.
TEST(StoreServer, TheProgramUpdateIsAnsweredWithWhyTheServerDoesNotUpdateItself) {
    InProcessServer srv;
    EventClient c;
    ASSERT_TRUE(c.openTcp(srv.port()));
    // The connection is open but has no login yet, and the request is refused before the question
    // of updating comes up.
    EXPECT_EQ(c.request(ReqUpdateQel).result, ResHandleInvalido) << "only after a login";
    ASSERT_NE(c.login("admin"), 0);
    const std::int32_t code = c.request(ReqUpdateQel).result;
    EXPECT_EQ(code, ResServidorNaoSeAtualiza);
    EXPECT_EQ(MensagemErro(code), QStringLiteral("O servidor da loja não se atualiza pelo programa. "
                                                 "Atualize o QEL pelo instalador no computador do "
                                                 "servidor."));
}

TEST(StoreServer, KeepAliveAfterTheLastLogoutTellsTheClientItsSessionIsGone) {
    InProcessServer srv;
    EventClient c;
    ASSERT_TRUE(c.openTcp(srv.port()));
    // A connection that never logged in gets 0, while one that has logged out gets
    // ResHandleInvalido below; the server must tell the two apart.
    EXPECT_EQ(c.request(ReqKeepAlive).result, 0) << "before any login";
    const std::int32_t h = c.login("admin");
    ASSERT_NE(h, 0);
    EXPECT_EQ(c.request(ReqKeepAlive).result, 0);
    ASSERT_EQ(c.request(ReqLogout, i32(h)).result, 0);
    EXPECT_EQ(c.request(ReqKeepAlive).result, ResHandleInvalido);
    EXPECT_EQ(c.request(ReqTableUpdated, QByteArray("\x01", 1)).result, ResHandleInvalido);
}

TEST(StoreServer, EachConnectionQueriesTheStoreOnItsOwnDatabaseSession) {
    // 9394 stands in for a handler that writes: it stores its connection's id on that connection's session.
    InProcessServer srv([](server::StoreServer &s) {
        s.handlers().add(9394, "SalvaMovEst", [](server::Request &r) {
            db::Database &d = r.session.database();
            // IF NOT EXISTS, because the handler runs forty times from four connections and any of
            // them may come first.
            d.execute("CREATE TABLE IF NOT EXISTS visto (conexao INTEGER, usuario TEXT)");
            db::StatementRun(d.statement("INSERT INTO visto VALUES (?, ?)"),
                             {QVariant(qulonglong(r.session.id())), r.session.mainClient()->userName});
            return server::Reply{0, {}};
        });
    });
    // Held by pointer, so each client keeps its address while the vector grows.
    std::vector<std::unique_ptr<EventClient>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<EventClient>());
        ASSERT_TRUE(clients.back()->openTcp(srv.port()));
        ASSERT_NE(clients.back()->login(QString("caixa%1").arg(i)), 0);
    }
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // Each thread takes its client's pointer by value, because the loop variable c is gone when
    // the thread runs.
    for (auto &c : clients)
        threads.emplace_back([&, cl = c.get()] {
            for (int k = 0; k < 10; ++k)
                if (cl->request(9394).result != 0) ++failures;
        });
    // All threads must end before failures is read and before the clients they use are destroyed.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);

    auto check = db::Database::open("sqlite:" + srv.home() + "/data/qel.db");
    qz::db::StatementRun q(
        check->statement("SELECT COUNT(*), COUNT(DISTINCT conexao), COUNT(DISTINCT usuario) FROM visto"), {});
    ASSERT_TRUE(q->next());
    // Four clients with ten requests each make 40 rows. Four distinct connections and four
    // distinct users show that no handler ran on a neighbour's session.
    EXPECT_EQ(q->int64(0), 40);
    EXPECT_EQ(q->int64(1), 4);
    EXPECT_EQ(q->int64(2), 4);
}

TEST(StoreServer, SessionClosedHookSeesTheLoginsOfAConnectionThatWentAway) {
    // The mutex and the list are declared before srv, so they outlive the server whose hook refers
    // to them.
    std::mutex m;
    std::vector<QString> closedUsers;
    InProcessServer srv([&](server::StoreServer &s) {
        s.setSessionClosedHook([&](server::Session &session) {
            std::lock_guard lock(m);
            // The logins must still be on the session when the hook runs.
            for (const auto &c : session.clients())
                closedUsers.push_back(c.userName);
        });
    });
    {
        // The client leaves its scope without a logout, so the server has to notice the lost
        // connection by itself.
        EventClient c;
        ASSERT_TRUE(c.openTcp(srv.port()));
        ASSERT_NE(c.login("caixa9"), 0);
    }
    // Waits at most 250 times 20 ms, five seconds, and stops as soon as the session is gone.
    for (int i = 0; i < 250 && !srv.server().sessions().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(srv.server().sessions().empty());
    // Declared last, so the lock is released before srv is destroyed and a hook running then could
    // still take it.
    std::lock_guard lock(m);
    EXPECT_EQ(closedUsers, std::vector<QString>{"caixa9"});
}
