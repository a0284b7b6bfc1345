/*
 * Exercises a string list whose calls are guarded by one re-entrant lock. The first tests cover
 * concurrent adding, holding the lock across calls through LockList and UnlockList, and releasing
 * it when an operation throws. The rest run the forwarded list operations in sequence, then the
 * stream and file round trips.
 */
#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "PrintQt.h"

#include "base/ThreadStringList.h"
#include "platform/core/ByteStream.h"

TEST(TThreadStringListTest, TwoThreadsAddingAThousandLinesEachEndWithTwoThousand) {
    TThreadStringList list;
    auto adder = [&list](int thread) {
        for (int i = 0; i < 1000; ++i)
            list.Add(QStringLiteral("t%1-%2").arg(thread).arg(i));
    };
    std::thread a(adder, 1), b(adder, 2);
    a.join();
    b.join();
    ASSERT_EQ(list.Count(), 2000);
    qz::StringList *inner = list.LockList();
    // The thread number in each line makes all 2000 distinct, so an overwritten line shows up here
    // even if the count is right. The copy is taken under the lock because it walks the inner list
    // directly.
    const std::set<QString> distinct(inner->lines().begin(), inner->lines().end());
    list.UnlockList();
    EXPECT_EQ(distinct.size(), 2000u);
}

TEST(TThreadStringListTest, UnsortedListAddsDuplicatesEvenWithIgnore) {
    TThreadStringList list;
    EXPECT_EQ(list.Duplicates(), qz::StringList::Duplicates::Ignore);
    EXPECT_EQ(list.Add(QStringLiteral("a")), 0);
    EXPECT_EQ(list.Add(QStringLiteral("a")), 1);
    EXPECT_EQ(list.Count(), 2);
}

TEST(TThreadStringListTest, LockListHoldsOtherThreadsOutAndIsReentrant) {
    TThreadStringList list;
    qz::StringList *inner = list.LockList();
    list.Add(QStringLiteral("same thread")); // re-entrant: does not deadlock
    std::atomic<bool> added{false};
    std::thread other([&] {
        list.Add(QStringLiteral("other"));
        added = true;
    });
    // The pause gives the other thread time to reach Add; a slow start can hide a broken lock but
    // cannot fail a working one.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(added) << "another thread got in while the list was locked";
    EXPECT_EQ(inner->count(), 1);
    // Unlocking must come before join, or both threads would wait for each other.
    list.UnlockList();
    other.join();
    EXPECT_TRUE(added);
    EXPECT_EQ(list.Count(), 2);
}

TEST(TThreadStringListTest, FailingOperationLeavesTheListUnlocked) {
    TThreadStringList list;
    list.Add(QStringLiteral("x"));
    EXPECT_THROW(list.Strings(5), std::exception);
    EXPECT_THROW(list.SetCapacity(0), qz::StringListError);
    // A second thread is essential: the lock is re-entrant, so this thread could still add after a
    // leaked lock. Index 1 also shows that the failed calls left "x" in place.
    auto fromOtherThread = std::async(std::launch::async, [&] { return list.Add(QStringLiteral("y")); });
    ASSERT_EQ(fromOtherThread.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(fromOtherThread.get(), 1);
}

TEST(TThreadStringListTest, ForwardsLineAndNameValueOperations) {
    TThreadStringList list;
    list.SetText(QStringLiteral("b=2\r\na=1\r\nc"));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("A")), 1);
    EXPECT_EQ(list.Names(0), QStringLiteral("b"));
    EXPECT_EQ(list.Values(QStringLiteral("b")), QStringLiteral("2"));
    list.SetValues(QStringLiteral("b"), QString());
    EXPECT_EQ(list.IndexOfName(QStringLiteral("b")), -1) << "an empty value removes the line";
    list.Insert(0, QStringLiteral("z"));
    list.Exchange(0, 2);
    EXPECT_EQ(list.Strings(0), QStringLiteral("c"));
    list.SetStrings(0, QStringLiteral("d"));
    list.Sort();
    EXPECT_EQ(list.Text(), QStringLiteral("a=1\r\nd\r\nz\r\n"));
    EXPECT_EQ(list.GetText(), list.Text());
    int index = -1;
    EXPECT_TRUE(list.Find(QStringLiteral("d"), index));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("missing")), -1);
    list.Delete(0);
    EXPECT_EQ(list.CommaText(), QStringLiteral("d,z"));
    list.SetDelimiter(u';');
    list.SetDelimitedText(QStringLiteral("p;q"));
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("p;q"));
    qz::StringList more(QStringList{QStringLiteral("r")});
    list.AddStrings(more);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_GE(list.Capacity(), 3);
    list.SetCapacity(10);
    EXPECT_EQ(list.Capacity(), 10);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TThreadStringListTest, StreamsAndFilesRoundTrip) {
    TThreadStringList list;
    list.SetText(QStringLiteral("um\r\ndois ção"));
    qz::MemoryStream stream;
    stream.writeBytes("prefix");
    list.SaveToStream(stream);
    // "prefix" takes bytes 0 to 5, so the saved list starts at 6; loading must begin at the
    // current position, not at the start.
    stream.setPosition(6);
    TThreadStringList copy;
    copy.LoadFromStream(stream);
    EXPECT_EQ(copy.Text(), list.Text());
    EXPECT_TRUE(stream.atEnd());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.txt"));
    list.SaveToFile(path);
    TThreadStringList fromFile;
    fromFile.LoadFromFile(path);
    EXPECT_EQ(fromFile.Text(), list.Text());
}
