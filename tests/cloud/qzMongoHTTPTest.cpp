/*
 * Runs the static GET and POST calls of TMongoHTTP against a loopback server and counts what
 * arrives there. A 200 with a body is a success, and a 404 raises EqzHttp after a single request.
 * A 204 splits the two: POST reports failure without sending again, while GET makes a second
 * request.
 */
#include <gtest/gtest.h>

#include "cloud/EqzHttp.h"
#include "cloud/qzMongoHTTP.h"
#include "tests/support/FakeHttpServer.h"

using qz::test::FakeHttpServer;
using qz::test::FakeReply;

namespace {

TEST(TMongoHTTP, PostAnswersTheRecordAndIsNeverSentTwice) {
    FakeHttpServer fake;
    fake.route(QStringLiteral("/ok"), FakeReply::json("{\"numero\":1}"));
    fake.route(QStringLiteral("/vazio"), FakeReply::text(QString(), 204));
    fake.route(QStringLiteral("/nada"), FakeReply::text(QStringLiteral("x"), 404));

    const TQelRet ok =
        TMongoHTTP::DoPost(QStringLiteral("{\"a\":\"é\"}"), fake.baseUrl() + QStringLiteral("/ok"));
    EXPECT_TRUE(ok.Sucesso);
    EXPECT_EQ(ok.Response, QStringLiteral("{\"numero\":1}"));
    // The é must arrive as UTF-8 bytes.
    EXPECT_EQ(fake.lastRequest(QStringLiteral("/ok")).body, QStringLiteral("{\"a\":\"é\"}").toUtf8());

    const TQelRet vazio = TMongoHTTP::DoPost(QStringLiteral("{}"), fake.baseUrl() + QStringLiteral("/vazio"));
    EXPECT_FALSE(vazio.Sucesso);
    EXPECT_TRUE(vazio.Response.isEmpty());
    // The error text ends after the equals sign because the 204 brought no text to add.
    EXPECT_EQ(vazio.Erro, QStringLiteral("Error = "));
    EXPECT_EQ(fake.callCount(QStringLiteral("/vazio")), 1);

    EXPECT_THROW(TMongoHTTP::DoPost(QStringLiteral("{}"), fake.baseUrl() + QStringLiteral("/nada")), EqzHttp);
    EXPECT_EQ(fake.callCount(QStringLiteral("/nada")), 1);
}

TEST(TMongoHTTP, GetTriesTheSecondClientAfterA204AndRaisesAtOnceOnA404) {
    FakeHttpServer fake;
    // The sequence answers the first call with 204 and the second with the record, so success here
    // needs exactly two requests.
    fake.routeSequence(QStringLiteral("/nf"),
                       {FakeReply::text(QString(), 204), FakeReply::json("{\"numero\":123}")});
    fake.route(QStringLiteral("/nada"), FakeReply::text(QStringLiteral("x"), 404));

    const TQelRet r = TMongoHTTP::DoGet(fake.baseUrl() + QStringLiteral("/nf"));
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.Response, QStringLiteral("{\"numero\":123}"));
    const auto reqs = fake.requests(QStringLiteral("/nf"));
    ASSERT_EQ(reqs.size(), 2);
    EXPECT_EQ(reqs[1].header("Content-Type"), "application/json");

    EXPECT_THROW(TMongoHTTP::DoGet(fake.baseUrl() + QStringLiteral("/nada")), EqzHttp);
    EXPECT_EQ(fake.callCount(QStringLiteral("/nada")), 1);
}

} // namespace
