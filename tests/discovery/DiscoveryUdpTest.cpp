/*
 * Exercises both ends of the UDP discovery on this machine: DiscoveryClient sends a query and
 * collects announcements of the form name@host, and DiscoveryResponder answers that query with the
 * address that suits the sender. Responders start on port 0, and the port they were given is
 * passed on to the client. The parsing of announcements and the choice of address are also checked
 * directly, without a query.
 */
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include "UdpHelpers.h"
#include "platform/net/DiscoveryClient.h"
#include "platform/net/DiscoveryResponder.h"
#include "platform/net/LoopbackOnly.h"

using qz::net::DiscoveryClient;
using qz::net::DiscoveryResponder;
using qz::test::runOffThread;

namespace {

// The query blocks for up to waitMs, and the responder belongs to the test's thread, so the query
// runs on another one.
QStringList queryOffThread(const DiscoveryClient &client, int waitMs = 1500) {
    return runOffThread<QStringList>([&] { return client.query(waitMs); });
}

} // namespace

TEST(DiscoveryUdp, ResponderOnLoopbackIsFoundWithinTheWaitOfOneTry) {
    DiscoveryResponder responder(QStringLiteral("QelServ"));
    ASSERT_TRUE(responder.start(0)) << responder.errorString().toStdString();
    // The default destination is the broadcast address; the test environment keeps it on this machine.
    const DiscoveryClient client(qz::net::DefaultDiscoveryBroadcast, responder.port());
    EXPECT_EQ(client.target(), QStringLiteral("127.0.0.1"));

    QElapsedTimer t;
    t.start();
    const QStringList found = queryOffThread(client);
    // Below the full wait of 1500 ms, so the query returns on the answer instead of waiting the
    // time out.
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(found, QStringList{QStringLiteral("QelServ@127.0.0.1")});
    EXPECT_EQ(responder.answered(), 1);
}

TEST(DiscoveryUdp, NoServerEndsTheTryAtTheWaitWithNothing) {
    qz::test::ScriptedServer silent(0);
    const DiscoveryClient client(QStringLiteral("127.0.0.1"), silent.port());
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(queryOffThread(client, 300).isEmpty());
    // Allows 10 ms less than the 300 ms asked for; an earlier return would mean that the try was
    // cut short.
    EXPECT_GE(t.elapsed(), 290);
    EXPECT_LT(t.elapsed(), 1500);
    ASSERT_EQ(silent.payloads().size(), 1);
    EXPECT_EQ(silent.payloads().first(), qz::net::discoveryQuery());
}

TEST(DiscoveryUdp, ResponderAnswersOnlyTheQueryAndNamesWithoutAtSign) {
    // The "@" divides name from host in an announcement, so one inside the name would shift the
    // host. It and the line feed each become "_", giving "Loja_Centro_".
    DiscoveryResponder responder(QStringLiteral("Loja@Centro\n"));
    ASSERT_TRUE(responder.start(0));
    QUdpSocket probe;
    ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
    probe.writeDatagram("outra coisa", QHostAddress::LocalHost, responder.port());
    // The query has to match exactly; one byte more and it goes unanswered.
    probe.writeDatagram(qz::net::discoveryQuery() + "x", QHostAddress::LocalHost, responder.port());
    probe.writeDatagram(qz::net::discoveryQuery(), QHostAddress::LocalHost, responder.port());
    ASSERT_TRUE(qz::test::waitUntil([&] { return probe.hasPendingDatagrams(); }, 5000));
    EXPECT_EQ(probe.receiveDatagram().data(), QByteArray("Loja_Centro_@127.0.0.1"));
    // The valid query was sent last. This fixed wait gives a late answer to the other two time to
    // show up.
    qz::test::waitUntil([] { return false; }, 100);
    EXPECT_FALSE(probe.hasPendingDatagrams());
    EXPECT_EQ(responder.answered(), 1);
}

TEST(DiscoveryUdp, AnnouncementsAreCheckedBeforeUse) {
    struct Case {
        QByteArray datagram;
        const char *announcement; // empty: refused
    };
    // Refused are a missing "@", an empty host, a space or line break in the host, bytes that are
    // not UTF-8, a host of 600 characters and an empty datagram.
    const Case cases[] = {
        {"QelServ@192.168.0.10", "QelServ@192.168.0.10"},
        {"loja@servidor-loja.local", "loja@servidor-loja.local"},
        {"sem-arroba", ""},
        {"loja@", ""},
        {"loja@host com espaço", ""},
        {"loja@host\r\nx", ""},
        {"loja@\xff\xfe", ""},
        {"loja@" + QByteArray(600, 'a'), ""},
        {"", ""},
    };
    // A null QString equals an empty one, so the refused cases pass with either.
    for (const Case &c : cases)
        EXPECT_EQ(qz::net::parseAnnouncement(c.datagram), QString::fromUtf8(c.announcement))
            << c.datagram.constData();
    EXPECT_EQ(qz::net::announcementHost(QStringLiteral("QelServ@192.168.0.10")),
              QStringLiteral("192.168.0.10"));
}

TEST(DiscoveryUdp, UnderLoopbackOnlyEveryDestinationIsThisMachine) {
    // The test depends on an environment that keeps traffic on loopback, so it stops here without
    // one.
    ASSERT_TRUE(qz::net::loopbackOnly());
    for (const char *d : {"255.255.255.255", "192.168.0.255", "servidor.loja", "localhost"})
        EXPECT_TRUE(qz::net::isLoopbackHost(DiscoveryClient(QString::fromLatin1(d)).target())) << d;
}

TEST(DiscoveryUdp, AnnouncedHostIsTheAddressOnTheSendersNetwork) {
    EXPECT_EQ(DiscoveryResponder::hostFor(QHostAddress::LocalHost, QHostAddress::LocalHost),
              QStringLiteral("127.0.0.1"));
    // A sender inside the network of one of this machine's interfaces gets that interface's address.
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!i.flags().testFlag(QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            // Loopback was checked above, and a prefix of 31 or 32 leaves no ordinary neighbour to
            // test with.
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol || e.ip().isLoopback() ||
                e.prefixLength() <= 0 || e.prefixLength() >= 31)
                continue;
            const QHostAddress vizinho(e.ip().toIPv4Address() ^ 1u);
            EXPECT_EQ(DiscoveryResponder::hostFor(vizinho, QHostAddress::Broadcast), e.ip().toString());
            // One suitable interface is enough; the skip below is reached when there is none.
            return;
        }
    }
    GTEST_SKIP() << "no interface with an IPv4 network besides loopback";
}
