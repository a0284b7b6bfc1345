// The update check against a download site on loopback: the newest release, the per-store, per-version and
// window switches, failures that count as "no update", and the thread's one message to the main window.
#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

#include "DownloadTeste.h"
#include "platform/ui/MessageTarget.h"
#include "shell/ThreadAutoUpdate.h"
#include "tests/support/Wait.h"

using qz::test::FakeReply;

namespace {

// The running version the answers are built around: 521 is newer, 520 is equal, and the window 500
// to 600 spans it.
constexpr std::uint16_t Versao = 520;
// The rows of the first test spell this account out as an ini key, so a change here must be made
// there too.
const QString Conta = QStringLiteral("loja.centro@exemplo.com.br");

} // namespace

using AutoUpdateTest = DownloadTeste;

TEST_F(AutoUpdateTest, AccountEntryWinsOverVersionEntryWhichWinsOverTheWindow) {
    struct Caso {
        const char *ini;
        bool esperado;
    };
    // Row 1: the account's N beats both the version's S and a window that holds 520. Row 2: the
    // account key matches in any letter case and its value is trimmed. Row 3: another account's
    // entry is ignored, and the version's N beats the window. Row 4: a blank account value counts
    // as absent, so the version's S decides. In the window rows the upper bound is included (500
    // to 520 accepts 520), while a start of 0 is refused although 0 to 600 would span 520.
    const Caso casos[] = {
        {"loja.centro@exemplo.com.br=N\r\n520=S\r\nde=500\r\nate=600\r\n", false},
        {"LOJA.CENTRO@EXEMPLO.COM.BR= S \r\n520=N\r\n", true},
        {"outra@exemplo.com.br=S\r\n520=N\r\nde=500\r\nate=600\r\n", false},
        {"loja.centro@exemplo.com.br=  \r\n520=S\r\nde=0\r\nate=0\r\n", true},
        {"de=500\r\nate=600\r\n", true},
        {"de=520\r\nate=520\r\n", false}, // a window of one version never matches
        {"de=521\r\nate=600\r\n", false},
        {"de=0\r\nate=600\r\n", false},
        {"de=500\r\nate=520\r\n", true},
        {"520=talvez\r\nde=500\r\nate=600\r\n", false}, // a value that is no yes reads as no
    };
    for (const Caso &c : casos) {
        site.route(QStringLiteral("/latest/auto_update.ini"), FakeReply::text(QString::fromUtf8(c.ini)));
        EXPECT_EQ(TThreadAutoUpdate::auto_update_ver_conta(Base(), Conta, Versao), c.esperado) << c.ini;
    }
}

TEST_F(AutoUpdateTest, NewerVersionAndFailuresCountAsNoUpdateWithTheExceptionLine) {
    // The four answers are used up in order by the four calls below. The last one names a newer
    // version but carries status 500, so only the status can explain its false.
    site.routeSequence(QStringLiteral("/latest/update_info.ini"),
                       {FakeReply::text("Ver=521\r\n"), FakeReply::text("ver=520\r\n"),
                        FakeReply::text("Ver=abc\r\n"), FakeReply::text("Ver=521\r\n", 500)});
    EXPECT_TRUE(TThreadAutoUpdate::TemNovaVersao(Base(), Versao));
    EXPECT_FALSE(TThreadAutoUpdate::TemNovaVersao(Base(), Versao));
    EXPECT_FALSE(TThreadAutoUpdate::TemNovaVersao(Base(), Versao)) << "not a number is 0";
    EXPECT_FALSE(TThreadAutoUpdate::TemNovaVersao(Base(), Versao));
    EXPECT_TRUE(Log().contains("TThreadAutoUpdate - TemNovaVersao - ")) << Log().toStdString();

    // The window in this body would accept 520, so the refusal must come from the status 500.
    site.route(QStringLiteral("/latest/auto_update.ini"), FakeReply::text("de=500\r\nate=600\r\n", 500));
    EXPECT_FALSE(TThreadAutoUpdate::auto_update_ver_conta(Base(), Conta, Versao));
    EXPECT_TRUE(Log().contains("TThreadAutoUpdate - auto_update_ver_conta - ")) << Log().toStdString();

    // Each request carries a fresh cache breaker in the registry form.
    const QRegularExpression guid(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"));
    QStringList vistos;
    // Walks the requests of the four TemNovaVersao calls; the final count of 4 also shows that the
    // failing ones reached the site.
    for (const auto &r : site.requests(QStringLiteral("/latest/update_info.ini"))) {
        const QString v = r.query.queryItemValue(QStringLiteral("nocache"), QUrl::FullyDecoded);
        EXPECT_TRUE(guid.match(v).hasMatch()) << v.toStdString();
        EXPECT_FALSE(vistos.contains(v));
        vistos << v;
    }
    EXPECT_EQ(vistos.size(), 4);
}

TEST_F(AutoUpdateTest, ThreadPostsOneMessageOnlyWhenBothChecksPass) {
    site.route(QStringLiteral("/latest/update_info.ini"), FakeReply::text("Ver=530"));
    site.route(QStringLiteral("/latest/auto_update.ini"), FakeReply::text("de=500\r\nate=600"));
    QList<int> mensagens;
    // Declared after mensagens, which its callback fills by reference, so it is destroyed first.
    qz::ui::MessageTarget janela([&](qz::ui::Message &m) { mensagens << m.msg; });

    struct Caso {
        QString conta;
        int chamadasAuto;
        int esperadas;
    };
    // An empty account asks nothing more and posts nothing.
    for (const Caso &c : {Caso{QString(), 0, 0}, Caso{Conta, 1, 1}}) {
        mensagens.clear();
        // The site counts calls over the whole test, so each case compares against the count
        // before it started.
        const int antes = site.callCount(QStringLiteral("/latest/auto_update.ini"));
        // Nothing here deletes the thread object. The QPointer turns null once it is destroyed,
        // and waitUntil delivers deferred deletes while it waits.
        QPointer<TThreadAutoUpdate> t = new TThreadAutoUpdate(Base(), c.conta, Versao, janela.handle());
        t->start();
        ASSERT_TRUE(qz::test::waitUntil([&] { return t.isNull(); })) << "the thread frees itself";
        // Returns at once when no message is expected. The result is ignored because the
        // comparison below reports a missing message.
        qz::test::waitUntil([&] { return mensagens.size() >= c.esperadas; });
        // One more round of events gives a surplus message the chance to arrive and fail the
        // comparison.
        QCoreApplication::processEvents();
        // The list holds esperadas copies of the message number: an empty list for 0, a single
        // entry for 1.
        EXPECT_EQ(mensagens, QList<int>(c.esperadas, TThreadAutoUpdate::wmAtualizaQel));
        EXPECT_EQ(site.callCount(QStringLiteral("/latest/auto_update.ini")) - antes, c.chamadasAuto);
    }
}
