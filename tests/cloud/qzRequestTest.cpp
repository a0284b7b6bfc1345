/*
 * Exercises the blocking GET with its security key and the GET and POST threads, all against a
 * loopback server. The threads are created, given a clock and a terminate handler, and only then
 * started; the handler reads the result on the UI thread, so each test must pump events until it
 * has run. Retry delays are measured on a fake clock, whose reading the server notes at every
 * call, so no test waits for them in real time.
 */
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "FakeClock.h"
#include "cloud/qelUrls.h"
#include "cloud/qzHttpThreadPost.h"
#include "cloud/qzRequest.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Wait.h"

using qz::test::FakeReply;
using qz::test::FakeRequest;

namespace {

const QString kChaveTeste = QStringLiteral("chave-de-teste");

// The application object lives in the thread that created it, which makes that thread the
// reference for the UI.
bool onUiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The noted times are written by the server's handler and read by the test, so both sides take the
// mutex.
class RequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        qz::test::pointServicesAt(dir.path(), fake.baseUrl());
        auto urls = std::make_unique<TqelUrls>(dir.path());
        urls->ApplySettings(qz::test::fakeServiceSettings(fake.baseUrl(), kChaveTeste));
        urls->SetLangSource([] { return QStringLiteral("pt"); });
        urls->SetPaisSource([] { return QStringLiteral("BR"); });
        TqelUrls::Install(std::move(urls));
    }
    void TearDown() override { TqelUrls::Install(nullptr); }

    // Each reply in turn, noting the fake time of every call.
    void serve(const QString &path, const QList<FakeReply> &replies,
               std::shared_ptr<FakeClock> on = nullptr) {
        // Without a clock of its own, a route notes its times on the fixture's clock.
        if (!on) on = clock;
        fake.routeHandler(path, [this, replies, on](const FakeRequest &) {
            std::lock_guard lock(mutex);
            times.append(on->Ticks());
            // The count of noted times picks the reply: the third call leaves three times and gets
            // index 2. Calls beyond the list get the last reply again, so clearing the times also
            // restarts the list.
            return replies.at(std::min<qsizetype>(times.size() - 1, replies.size() - 1));
        });
    }
    QList<quint64> callTimes() {
        std::lock_guard lock(mutex);
        return times;
    }

    qz::test::FakeHttpServer fake;
    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::mutex mutex;
    QList<quint64> times;
};

// This test installs its own key instead of using the fixture, so it also has to uninstall the
// addresses itself.
TEST(GeraSenhaSeg, DigestOfKeyThenTextInWindows1252) {
    auto urls = std::make_unique<TqelUrls>();
    qz::SettingsFile s;
    s.setValue(QStringLiteral("ChaveAutenticidade"), QStringLiteral("K1"));
    urls->ApplySettings(s);
    TqelUrls::Install(std::move(urls));

    // In Windows-1252 ç and ã are the single bytes E7 and E3. UTF-8 would use two bytes for each
    // and give another digest, and the comparison also fixes upper-case hex.
    const QByteArray expected =
        QCryptographicHash::hash(QByteArray("K1cora\xE7\xE3o"), QCryptographicHash::Md5).toHex().toUpper();
    EXPECT_EQ(GeraSenhaSeg(QStringLiteral("coração")), QString::fromLatin1(expected));
    TqelUrls::Install(nullptr);
}

TEST_F(RequestTest, SecurityKeyIsFetchedAndAddedWithItsDigest) {
    fake.route(QStringLiteral("/contas/obtemchaveseg/"), FakeReply::text(QStringLiteral("K-UNICA")));
    fake.route(QStringLiteral("/contas/setflags/"), FakeReply::text(QStringLiteral("erro=0")));

    const QString url = TqelUrls::Instance().Url(QStringLiteral("contas_setflags"), {}, false, false, true);
    EXPECT_EQ(GetUrlChaveSeg(url, QStringLiteral("conta=loja&flag=x"), true), QStringLiteral("erro=0"));

    const FakeRequest keyReq = fake.lastRequest(QStringLiteral("/contas/obtemchaveseg/"));
    // The key request carries just the language and country; the account parameters go only to the
    // second call.
    EXPECT_EQ(keyReq.query.toString(), QStringLiteral("lang=pt&pais=BR"));
    const FakeRequest req = fake.lastRequest(QStringLiteral("/contas/setflags/"));
    EXPECT_EQ(req.query.queryItemValue(QStringLiteral("conta")), QStringLiteral("loja"));
    EXPECT_EQ(req.query.queryItemValue(QStringLiteral("chaveseg")), QStringLiteral("K-UNICA"));
    // The text digested is the key just fetched, not the parameters.
    EXPECT_EQ(req.query.queryItemValue(QStringLiteral("senhaseg")), GeraSenhaSeg(QStringLiteral("K-UNICA")));
}

TEST_F(RequestTest, PlainGetKeepsTheUrlAndAFailureAnswersEmpty) {
    fake.route(QStringLiteral("/info"), FakeReply::text(QStringLiteral("dados")));
    fake.route(QStringLiteral("/falha"), FakeReply::text(QStringLiteral("x"), 500));

    // Parameters made of blanks count as none, so the request must arrive without a query.
    EXPECT_EQ(GetUrlChaveSeg(fake.baseUrl() + QStringLiteral("/info"), QStringLiteral("  "), false),
              QStringLiteral("dados"));
    EXPECT_TRUE(fake.lastRequest(QStringLiteral("/info")).query.isEmpty());
    EXPECT_EQ(GetUrlChaveSeg(fake.baseUrl() + QStringLiteral("/falha"), {}, false), QString());
    EXPECT_EQ(GetUrlChaveSeg(QStringLiteral("http://servico.example.com/x"), {}, false), QString());
}

TEST_F(RequestTest, SameRunningGetInOtherCaseIsStartedOnceAndEndsOnTheUiThread) {
    FakeReply slow = FakeReply::text(QStringLiteral("ok=1"));
    // The delay keeps the first request running while the duplicate checks below are made.
    slow.delayMs = 300;
    fake.route(QStringLiteral("/flags/"), slow);
    // The address lacks the final slash that the served and counted path has.
    const QString url = fake.baseUrl() + QStringLiteral("/flags");

    int ended = 0;
    bool ui = false;
    QString res;
    QString params;
    auto handler = [&](ThttpThreadGet *t) {
        ++ended;
        ui = onUiThread();
        res = t->Res();
        params = t->Params();
    };
    ASSERT_TRUE(IniciaGetThread(url, QStringLiteral("conta=Loja"), false, handler, true, true));
    EXPECT_TRUE(GetEmAndamento(url.toUpper(), QStringLiteral("CONTA=loja")));
    // The duplicate is refused, so its handler must not run either; the wait below expects exactly
    // one end.
    EXPECT_FALSE(IniciaGetThread(url.toUpper(), QStringLiteral("CONTA=loja"), false, handler, true, true));
    // Other parameters are another request.
    EXPECT_FALSE(GetEmAndamento(url, QStringLiteral("conta=outra")));

    // The handler can run before the request leaves the running list, so the wait covers both.
    // Otherwise the second start below could still be refused as a duplicate.
    ASSERT_TRUE(qz::test::waitUntil(
        [&] { return ended == 1 && !GetEmAndamento(url, QStringLiteral("conta=loja")); }));
    EXPECT_TRUE(ui);
    EXPECT_EQ(res, QStringLiteral("ok=1"));
    EXPECT_EQ(params, QStringLiteral("conta=Loja"));
    EXPECT_EQ(fake.callCount(QStringLiteral("/flags/")), 1);

    // Once finished, the same request may start again. The test waits for this one too, because
    // the handler writes to local variables by reference.
    ASSERT_TRUE(IniciaGetThread(url, QStringLiteral("conta=loja"), false, handler, true, true));
    ASSERT_TRUE(qz::test::waitUntil([&] { return ended == 2; }));
}

// The delay starts at 10000 and doubles: calls at 0, 10000 and 30000 are waits of 10000 and 20000.
// A reply without an erro line, or with retry off, ends after one call.
TEST_F(RequestTest, GetRetriesWithDoublingDelayOnlyOnAnErroReply) {
    struct Case {
        bool retry;
        QList<FakeReply> replies;
        QList<quint64> times;
        QString res;
    };
    const QList<Case> cases = {
        {true,
         {FakeReply::text(QStringLiteral("erro=5")), FakeReply::text(QStringLiteral("erro=5")),
          FakeReply::text(QStringLiteral("msg=x\r\nerro=0"))},
         {0, 10000, 30000},
         QStringLiteral("msg=x\r\nerro=0")},
        {true, {FakeReply::text(QStringLiteral("ok=1"))}, {0}, QStringLiteral("ok=1")},
        {false, {FakeReply::text(QStringLiteral("erro=5"))}, {0}, QStringLiteral("erro=5")},
        // A failed request answers empty and is not retried.
        {true, {FakeReply::text(QStringLiteral("erro=5"), 500)}, {0}, QString()},
    };
    for (const Case &c : cases) {
        // A fresh clock for each case makes the expected times start from 0 again.
        auto caseClock = std::make_shared<FakeClock>();
        {
            std::lock_guard lock(mutex);
            times.clear();
        }
        serve(QStringLiteral("/g/"), c.replies, caseClock);
        ThttpThreadGet *t = ThttpThreadGet::Create(fake.baseUrl() + QStringLiteral("/g"),
                                                   QStringLiteral("a=1"), false, c.retry);
        // The clock is set before start, so the thread does not begin on another one.
        t->SetClock(caseClock);
        bool ended = false;
        QString res;
        t->OnTerminate = [&](ThttpThreadGet *s) {
            ended = true;
            res = s->Res();
        };
        QPointer<ThttpThreadGet> alive(t);
        t->start();
        // Waiting for the object to be gone, and not just for its handler, ensures that nothing
        // still refers to this round's local variables when the next one begins.
        ASSERT_TRUE(qz::test::waitUntil([&] { return ended && !alive; }));
        EXPECT_EQ(callTimes(), c.times)
            << "retry " << c.retry << " first reply " << c.replies[0].body.constData();
        EXPECT_EQ(res, c.res);
    }
}

// Unlike the GET thread, the POST thread does retry after an HTTP failure: 500 and 503 are
// followed by a third call that succeeds.
TEST_F(RequestTest, PostThreadRewindsAndResendsItsFormOnAFailedTry) {
    serve(QStringLiteral("/mailer/"),
          {FakeReply::text(QStringLiteral("e"), 500), FakeReply::text(QStringLiteral("e"), 503),
           FakeReply::text(QStringLiteral("enviado"))});
    auto form = std::make_unique<qz::net::MultipartStream>();
    form->addFormField(QStringLiteral("subject"), QStringLiteral("Caixa nº 7"));
    // The explicit length keeps the zero byte inside the file content, which a plain C string
    // would cut at four characters.
    form->addFile(QStringLiteral("file"), QStringLiteral("caixa.pdf"), "application/pdf",
                  QByteArray("%PDF\0x", 6));
    // Body and content type are copied now, because the form is moved into the thread below.
    const QByteArray bytes = form->data();
    const QByteArray contentType = form->contentType();

    ThttpThreadPost *t =
        ThttpThreadPost::Create(fake.baseUrl() + QStringLiteral("/mailer/"), std::move(form), 10);
    t->SetClock(clock);
    bool ended = false;
    bool ui = false;
    QString res;
    t->OnTerminate = [&](ThttpThreadPost *s) {
        ended = true;
        ui = onUiThread();
        res = s->Res();
    };
    t->start();
    ASSERT_TRUE(qz::test::waitUntil([&] { return ended; }));

    EXPECT_TRUE(ui);
    EXPECT_EQ(res, QStringLiteral("enviado"));
    EXPECT_EQ(callTimes(), (QList<quint64>{0, 10000, 30000}));
    const auto reqs = fake.requests(QStringLiteral("/mailer/"));
    ASSERT_EQ(reqs.size(), 3);
    // A try that did not rewind the form would send an empty or shortened body, and one that
    // rebuilt it could change the boundary in the content type.
    for (const FakeRequest &r : reqs) {
        EXPECT_EQ(r.body, bytes);
        EXPECT_EQ(r.header("Content-Type"), contentType);
    }
    EXPECT_TRUE(
        bytes.contains("Content-Disposition: form-data; name=\"subject\"\r\nContent-Type: text/plain; "
                       "charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\nCaixa n\xC2\xBA 7\r\n"));
}

// The last argument of Create is the total number of tries, not the number of repeats, so 1 means
// no second call.
TEST_F(RequestTest, PostThreadWithOneTryMakesExactlyOneAttempt) {
    serve(QStringLiteral("/p/"), {FakeReply::text(QStringLiteral("e"), 500)});
    auto form = std::make_unique<qz::net::MultipartStream>();
    form->addFormField(QStringLiteral("a"), QStringLiteral("1"));
    ThttpThreadPost *t = ThttpThreadPost::Create(fake.baseUrl() + QStringLiteral("/p/"), std::move(form), 1);
    t->SetClock(clock);
    bool ended = false;
    QString res;
    t->OnTerminate = [&](ThttpThreadPost *s) {
        ended = true;
        res = s->Res();
    };
    t->start();
    ASSERT_TRUE(qz::test::waitUntil([&] { return ended; }));
    EXPECT_EQ(callTimes(), QList<quint64>{0});
    // When the last try fails, the result holds the status and the body of the reply instead of
    // being empty.
    EXPECT_EQ(res, QStringLiteral("HTTP 500 e"));
}

} // namespace
