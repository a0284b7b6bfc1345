/*
 * Tests two things: handing messages to a receiver on the test thread from other threads, and
 * waiting while events keep running. Posted messages reach their receiver only while the test
 * thread pumps, through waitPumping, PumpingWait or processEvents, so results are read after a
 * pump. Payloads share one atomic count of live objects, which must come back to zero whether a
 * message was delivered, refused or dropped with its target. A QCoreApplication must exist before
 * the tests run.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "platform/ui/MessageTarget.h"
#include "platform/ui/PumpingWait.h"

using namespace qz::ui;

namespace {

// Counts how many payloads are alive, so a test sees every one freed.
struct Counted : MessagePayload {
    // Atomic because poster threads create payloads while the test thread frees them.
    static inline std::atomic<int> alive{0};
    int value;
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() override { --alive; }
};

} // namespace

TEST(MessageTarget, PostsFromOtherThreadsArriveOnItsThreadInOrder) {
    std::vector<std::pair<int, std::intptr_t>> got;
    std::vector<int> payloads;
    bool onOwnThread = true;
    // The receiver writes to the vectors by reference. They are declared first, so the target is
    // destroyed before them.
    MessageTarget target([&](Message &m) {
        onOwnThread = onOwnThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        got.emplace_back(m.msg, m.lParam);
        if (m.payload) payloads.push_back(static_cast<Counted &>(*m.payload).value);
    });
    const MessageHandle h = target.handle();
    std::thread poster([h] {
        for (int i = 0; i < 200; ++i)
            MessageTarget::post(h, 11025 + (i % 3), 0, i, i % 2 ? std::make_unique<Counted>(i) : nullptr);
    });
    // Joining before the pump puts 200 messages in the queue at once. Odd numbers carry a payload,
    // which gives the 100 counted below.
    poster.join();
    ASSERT_TRUE(waitPumping([&] { return got.size() == 200; }, 5000));
    EXPECT_TRUE(onOwnThread);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(got[i].first, 11025 + (i % 3));
        EXPECT_EQ(got[i].second, i);
    }
    EXPECT_EQ(payloads.size(), 100u);
    EXPECT_EQ(Counted::alive.load(), 0) << "each payload freed after its message";
}

TEST(MessageTarget, HandlesThatAreGoneTakeNothingAndFreeThePayload) {
    MessageHandle old;
    int delivered = 0;
    {
        MessageTarget t([&](Message &) { ++delivered; });
        old = t.handle();
        // Queued but never delivered: the target goes first.
        EXPECT_TRUE(MessageTarget::post(old, 1, 0, 0, std::make_unique<Counted>(1)));
        EXPECT_EQ(Counted::alive.load(), 1);
    }
    EXPECT_EQ(Counted::alive.load(), 0);
    EXPECT_FALSE(MessageTarget::exists(old));
    // The payload passes to post even when it answers false, so a refused message must free it as
    // well.
    EXPECT_FALSE(MessageTarget::post(old, 1, 0, 0, std::make_unique<Counted>(2)));
    EXPECT_FALSE(MessageTarget::post(0, 1, 0, 0, std::make_unique<Counted>(3)));
    EXPECT_EQ(Counted::alive.load(), 0);

    MessageTarget next([&](Message &) { ++delivered; });
    EXPECT_NE(next.handle(), old) << "a handle is never handed out twice";
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
}

TEST(MessageTarget, ReceiverExceptionGoesNoFurther) {
    int after = 0;
    MessageTarget t([&](Message &m) {
        if (m.msg == 1) throw std::runtime_error("falha");
        ++after;
    });
    MessageTarget::post(t.handle(), 1);
    MessageTarget::post(t.handle(), 2);
    EXPECT_TRUE(waitPumping([&] { return after == 1; }, 2000));
}

TEST(MessageTarget, TargetDestroyedWhilePostersRunIsSafe) {
    std::atomic<bool> stop{false};
    std::atomic<MessageHandle> current{0};
    std::thread poster([&] {
        while (!stop)
            MessageTarget::post(current, 5, 0, 0, std::make_unique<Counted>(0));
    });
    for (int i = 0; i < 200; ++i) {
        auto t = std::make_unique<MessageTarget>([](Message &) {});
        // The handle of the target just destroyed stays in current until this store, so the poster
        // also hits handles that are gone.
        current = t->handle();
        QCoreApplication::processEvents();
    }
    stop = true;
    poster.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(Counted::alive.load(), 0);
}

TEST(PumpingWait, WakeEndsTheSliceAtOnceAndEventsRunMeanwhile) {
    PumpingWait wait;
    std::atomic<bool> done{false};
    bool delivered = false;
    MessageTarget t([&](Message &) { delivered = true; });
    std::thread worker([&, h = t.handle()] {
        MessageTarget::post(h, 1127);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Set before the wake: a wait woken first would find done still false and could sleep
        // through another slice.
        done = true;
        wait.wake();
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(wait.wait([&] { return done.load(); }, 10000, 5000));
    EXPECT_LT(timer.elapsed(), 2000) << "woken, not left to its 5 s slice";
    EXPECT_TRUE(delivered);
    worker.join();
}

TEST(PumpingWait, GivesUpAtItsTimeOut) {
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(waitPumping([] { return false; }, 300, 100));
    EXPECT_GE(timer.elapsed(), 290);
    EXPECT_LT(timer.elapsed(), 2000);
}
