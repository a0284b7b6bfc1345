/*
 * Checks the refresh of a URL table from a service, using a local fake server and tables signed
 * with a test key. The fixture answers requests from a list of replies and gives the table a fake
 * clock, so waits between attempts cost no real time and the recorded ticks show the schedule. The
 * request handler records under a mutex, which a test takes before it compares the lists. A
 * refresh runs on after Refresh returns, so results are read once Refreshing is false.
 */
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "cloud/qelUrls.h"
#include "cloud/qelUrlsRefresh.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Wait.h"

using qz::test::FakeReply;
using qz::test::FakeRequest;

namespace {

// The settings and the signed tables must share this key, or no reply would be accepted. SetUp
// checks its length.
const QString kChave = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRST");

// Gives lower-case hex digits; the test that needs upper case converts them itself.
QByteArray md5Hex(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

class TqelUrlsRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(kChave.size(), 56);
        urls = std::make_unique<TqelUrls>(dir.path());
        urls->ApplySettings(qz::test::fakeServiceSettings(fake.baseUrl(), kChave));
        // Must come before the first Refresh, so that the waits between attempts advance fake
        // time.
        urls->SetClock(clock);
    }
    // Each reply in turn; records when (on the fake clock) each request came and the value of "a" then in
    // use.
    void serve(const QList<FakeReply> &replies) {
        fake.routeHandler(QStringLiteral("/v2/"), [this, replies](const FakeRequest &) {
            std::lock_guard lock(mutex);
            times.append(clock->Ticks());
            inUse.append(urls->cleanUrl(QStringLiteral("a")));
            // This request's time was appended just above, so size() - 1 is its index. Past the
            // end the last reply repeats: with six replies, request 6 and request 7 both get index
            // 5.
            return replies.at(std::min<qsizetype>(times.size() - 1, replies.size() - 1));
        });
    }
    // Refused replies are retried without end in these tests, so a list given to serve() has to
    // finish with an acceptable one or this wait fails.
    bool refreshEnds() {
        return qz::test::waitUntil([this] { return !urls->Refreshing(); });
    }

    qz::test::FakeHttpServer fake;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    QTemporaryDir dir;
    std::mutex mutex;
    QList<quint64> times;
    QStringList inUse;
    // Declared last and so destroyed first: the table goes while the clock, the mutex and the
    // server still exist.
    std::unique_ptr<TqelUrls> urls;
};

TEST_F(TqelUrlsRefreshTest, SignedTableIsAcceptedAndRaisesOnRefreshOnTheUiThread) {
    serve({FakeReply::text(QString::fromUtf8(qz::test::signedUrlTable({QStringLiteral("a=1")}, kChave)))});
    int raised = 0;
    TqelUrls *sender = nullptr;
    bool onUiThread = false;
    urls->SetOnRefresh([&](TqelUrls *s) {
        ++raised;
        sender = s;
        // The application object lives on the thread that runs main, so this compares the
        // callback's thread with that one.
        onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    });

    urls->Refresh();
    ASSERT_TRUE(refreshEnds());

    EXPECT_EQ(urls->AsString(), QStringLiteral("a=1\r\n"));
    EXPECT_EQ(urls->Url(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(sender, urls.get());
    EXPECT_TRUE(onUiThread);
    const FakeRequest req = fake.lastRequest(QStringLiteral("/v2/"));
    bool ok = false;
    const int random = req.query.queryItemValue(QStringLiteral("random")).toInt(&ok);
    // A missing or non-numeric parameter leaves ok false and fails here as well.
    EXPECT_TRUE(ok && random >= 0 && random <= 999998) << req.query.toString().toStdString();
}

TEST_F(TqelUrlsRefreshTest, RefusedRepliesKeepTheTableInUseAndRetryTenSecondsLater) {
    urls->SetString(QStringLiteral("a=old"));
    const QByteArray good = qz::test::signedUrlTable({QStringLiteral("a=new")}, kChave);
    // Signed over "a=2" alone, but a second chave line stays part of the digested text.
    const QByteArray twoChave = qz::test::signedUrlTable({QStringLiteral("a=2")}, kChave) + "chave=outra\r\n";
    // This digest is a well-formed MD5 of the text, but taken without the key, so it must not
    // match.
    FakeReply wrong =
        FakeReply::text(QStringLiteral("a=3\r\nchave=") + QString::fromLatin1(md5Hex("a=3\r\n")));
    // The five refusals in order are a digest without the key, no chave line, an empty one, a
    // second one after signing, and an HTTP 500. The sixth reply is good.
    serve({wrong, FakeReply::text(QStringLiteral("a=4\r\n")),
           FakeReply::text(QStringLiteral("a=5\r\nchave=\r\n")), FakeReply::text(QString::fromUtf8(twoChave)),
           FakeReply::text(QStringLiteral("falhou"), 500), FakeReply::text(QString::fromUtf8(good))});
    int raised = 0;
    urls->SetOnRefresh([&](TqelUrls *) { ++raised; });

    urls->Refresh();
    ASSERT_TRUE(refreshEnds());

    std::lock_guard lock(mutex);
    // Each refusal is followed by a wait of 10000 ms, so the sixth request comes at 50000.
    EXPECT_EQ(times, (QList<quint64>{0, 10000, 20000, 30000, 40000, 50000}));
    // The value is recorded before its reply is given, so even the request that brings the new
    // table still sees "old".
    EXPECT_EQ(inUse, (QStringList{"old", "old", "old", "old", "old", "old"}));
    EXPECT_EQ(urls->cleanUrl(QStringLiteral("a")), QStringLiteral("new"));
    EXPECT_EQ(raised, 1);
}

TEST_F(TqelUrlsRefreshTest, OnlyTheFirstChaveLineIsComparedAndRemoved) {
    // Upper-case digest over the rest, the second chave line included.
    const QByteArray rest = "a=1\r\nchave=segunda\r\n";
    // The key is appended to the text left after the first chave line is taken out. Upper-case
    // digits must compare equal too.
    const QByteArray digest = md5Hex(rest + kChave.toLatin1()).toUpper();
    serve({FakeReply::text(QStringLiteral("chave=") + QString::fromLatin1(digest) + QStringLiteral("\n") +
                           QString::fromLatin1(rest))});

    urls->Refresh();
    ASSERT_TRUE(refreshEnds());

    EXPECT_EQ(urls->AsString(), QString::fromLatin1(rest));
}

TEST(TqelUrlsRefreshCheck, DigestIsTakenOverWindows1252Bytes) {
    const QString key = QStringLiteral("k");
    // In Windows-1252 "ç" and "ã" are one byte each. Their two-byte UTF-8 forms would give another
    // digest and a refusal.
    const QByteArray digest = md5Hex(QByteArray("loja=a\xE7\xE3o\r\n") + "k");
    const QString reply = QStringLiteral("loja=ação\r\nchave=") + QString::fromLatin1(digest);
    EXPECT_EQ(TqelUrlsRefresh::CheckTable(reply, key),
              std::optional<QString>(QStringLiteral("loja=ação\r\n")));
    // An empty key refuses the table outright, whatever its digest.
    EXPECT_EQ(TqelUrlsRefresh::CheckTable(reply, QString()), std::nullopt);
}

TEST(TqelUrlsRefreshNoKey, WithoutAnAuthenticityKeyNothingIsFetched) {
    qz::test::FakeHttpServer fake;
    QTemporaryDir dir;
    TqelUrls urls(dir.path());
    urls.ApplySettings(qz::test::fakeServiceSettings(fake.baseUrl(), QString()));
    urls.Refresh();
    EXPECT_FALSE(urls.Refreshing());
    EXPECT_EQ(fake.totalCalls(), 0);
}

TEST_F(TqelUrlsRefreshTest, TableFreedDuringARefreshStopsItsThread) {
    // A fixed route instead of serve(), whose handler reads the table this test frees. The digest
    // "0" never matches, so the attempts go on until the table is gone.
    fake.route(QStringLiteral("/v2/"), FakeReply::text(QStringLiteral("a=1\r\nchave=0")));
    urls->Refresh();
    ASSERT_TRUE(fake.waitForCalls(QStringLiteral("/v2/"), 3));
    urls.reset();
    // Counted after the reset, so requests made before the thread stopped are included and any
    // growth from here on would come from a thread still running.
    const int calls = fake.totalCalls();
    QCoreApplication::processEvents();
    EXPECT_EQ(fake.totalCalls(), calls);
}

} // namespace
