// The test support itself, where parallel test runs trip it: a client that goes while events still come,
// and a server whose port another test's server took first.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "server/RequestIds.h"

using namespace qz;
using qz::test::EventClient;
using qz::test::InProcessServer;
using qz::test::QelservProcess;

TEST(EventClient, GoesAwayWhileEventsAreStillArriving) {
    InProcessServer srv;
    std::atomic<bool> done{false};
    std::thread sender([&] {
        EventClient s;
        if (!s.openTcp(srv.port()) || s.login(QStringLiteral("emissor")) == 0) return;
        while (!done)
            s.request(ReqTableUpdated, QByteArray("\x01", 1));
    });
    for (int i = 0; i < 50; ++i) {
        EventClient c;
        ASSERT_TRUE(c.openTcp(srv.port()));
        ASSERT_NE(c.login(QStringLiteral("caixa")), 0);
        ASSERT_TRUE(c.waitForEvents(1));
        // c goes here, with its channel's thread still handing it events.
    }
    done = true;
    sender.join();
}

TEST(QelservProcess, AnotherServerOnItsPortIsNotTakenForItsOwn) {
    QelservProcess first;
    ASSERT_TRUE(first.start()) << first.output().toStdString();
    QelservProcess second(first.port());
    ASSERT_TRUE(second.start()) << second.output().toStdString();
    EXPECT_NE(second.port(), first.port()) << "it moved to a port of its own";
    EXPECT_TRUE(second.logText().contains(QStringLiteral(":%1 ").arg(second.port())))
        << second.logText().toStdString();
}
