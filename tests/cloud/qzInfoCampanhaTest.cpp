// The campaign-attribution request against a loopback fake of the account service, and the thread that
// hands the answer to a window as message 1125.
#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "cloud/qelUrls.h"
#include "cloud/qzInfoCampanha.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Wait.h"

using qz::test::FakeReply;

namespace {

// Each test talks to its own loopback server through a process-wide TqelUrls, so the instance must
// be installed before a request is made and taken out again before the next test.
class InfoCampanhaTest : public ::testing::Test {
protected:
    // The settings and the language and country sources go in first, because Install takes
    // ownership and leaves urls empty.
    void SetUp() override {
        qz::test::pointServicesAt(dir.path(), fake.baseUrl());
        auto urls = std::make_unique<TqelUrls>(dir.path());
        urls->ApplySettings(qz::test::fakeServiceSettings(fake.baseUrl(), QStringLiteral("k")));
        urls->SetLangSource([] { return QStringLiteral("pt"); });
        urls->SetPaisSource([] { return QStringLiteral("BR"); });
        TqelUrls::Install(std::move(urls));
    }
    void TearDown() override { TqelUrls::Install(nullptr); }
    // The path is served both with and without the final slash, so a test does not depend on which
    // form the request uses.
    void responde(const FakeReply &r) {
        fake.route(QStringLiteral("/contas/obteminfocampanha"), r);
        fake.route(QStringLiteral("/contas/obteminfocampanha/"), r);
    }

    qz::test::FakeHttpServer fake;
    QTemporaryDir dir;
};

} // namespace

TEST_F(InfoCampanhaTest, ASuccessFillsEveryFieldDecodedAndMissingNamesEmpty) {
    FakeReply r;
    // The accented letters are UTF-8 byte pairs, for example C3 A7 for ç, so the text comparisons
    // below also prove the decoding.
    r.body =
        QByteArray("erro=0\r\ncampanha=Promo\xC3\xA7\xC3\xA3o\r\nutmccn=S\xC3\xA3o Paulo\r\nutmcct=a=b\r\n"
                   "utmcmd=cpc\r\nutmcsr=google\r\n");
    r.contentType = "text/plain";
    responde(r);
    const std::unique_ptr<TInfoCampanha> ic = ObtemInfoCampanha();
    ASSERT_TRUE(ic);
    EXPECT_EQ(ic->icCampanha, QStringLiteral("Promoção"));
    EXPECT_EQ(ic->icutmccn, QStringLiteral("São Paulo"));
    EXPECT_EQ(ic->icutmcct, "a=b") << "the value runs to the end of the line";
    EXPECT_EQ(ic->icutmcmd, "cpc");
    EXPECT_EQ(ic->icutmcsr, "google");
    EXPECT_EQ(ic->icutmctr, "") << "a missing name";
    const qz::test::FakeRequest q = fake.requests().last();
    EXPECT_EQ(q.query.queryItemValue(QStringLiteral("lang")), "pt");
    EXPECT_EQ(q.query.queryItemValue(QStringLiteral("pais")), "BR");
}

TEST_F(InfoCampanhaTest, AnErrorOrAFailureGivesNoAnswerAndNoMessage) {
    // An error code, a reply with no erro line and an HTTP 500 whose body claims erro=0 must all
    // give a null answer.
    const FakeReply casos[] = {FakeReply::text(QStringLiteral("erro=1\r\ncampanha=x\r\n")),
                               FakeReply::text(QStringLiteral("campanha=x\r\n")),
                               FakeReply::text(QStringLiteral("erro=0\r\n"), 500)};
    for (const FakeReply &r : casos) {
        responde(r);
        EXPECT_FALSE(ObtemInfoCampanha()) << r.body.toStdString();
    }

    int mensagens = 0;
    qz::ui::MessageTarget janela([&](qz::ui::Message &) { ++mensagens; });
    responde(FakeReply::text(QStringLiteral("erro=1\r\n")));
    // The pointer turns null when the thread object is destroyed, which marks the end of its work
    // without keeping a raw pointer to it. Events are then pumped once more, so that a message
    // still in the queue would be counted.
    QPointer<TThreadInfoCampanha> t = new TThreadInfoCampanha(janela.handle());
    ASSERT_TRUE(qz::test::waitUntil([&] { return t.isNull(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(mensagens, 0);
}

TEST_F(InfoCampanhaTest, TheThreadPostsTheAnswerOwnedByTheMessage) {
    responde(FakeReply::text(QStringLiteral("erro=0\r\ncampanha=inverno\r\n")));
    QList<int> msgs;
    QString campanha;
    qz::ui::MessageTarget janela([&](qz::ui::Message &m) {
        msgs << m.msg;
        // The payload belongs to the message, so the handler copies the text out instead of
        // keeping the pointer.
        if (auto *ic = dynamic_cast<TInfoCampanha *>(m.payload.get())) campanha = ic->icCampanha;
    });
    new TThreadInfoCampanha(janela.handle());
    ASSERT_TRUE(qz::test::waitUntil([&] { return !msgs.isEmpty(); }));
    EXPECT_EQ(msgs, QList<int>{1125});
    EXPECT_EQ(campanha, "inverno");
}
