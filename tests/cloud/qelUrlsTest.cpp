/*
 * Checks how a URL table answers look-ups by name and what it builds from the values. A name is
 * sought in the lines of forceurl.ini, then in the refreshed text given to SetString, then in the
 * defaults, and an empty value counts as absent. The typed accessors, the sky width and the help
 * site read the same layers, so tests feed them a line through SetString and read the result. The
 * language and country come from callbacks that the tests replace.
 */
#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "base/qzDebugLog.h"
#include "cloud/qelUrls.h"
#include "platform/core/SettingsFile.h"

namespace {

// The table is given the same directory, and both callers write the file before they construct it.
// A failed assertion ends only this helper, not the calling test. The text reaches the disk when f
// is destroyed on return.
void writeForce(const QTemporaryDir &dir, const QByteArray &text) {
    QFile f(QDir(dir.path()).filePath(QStringLiteral("forceurl.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class TqelUrlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Three shapes of address for the joining rules: without a final slash, with one, and with
        // a query already in place.
        writeForce(dir, "plain=http://h/p\r\nslash=http://h/p/\r\nquery=http://h/app?x=1\r\n");
        urls = std::make_unique<TqelUrls>(dir.path());
        // The source answers in upper case, yet the expected addresses carry lang=pt: the language
        // is lowered on its way into the URL.
        urls->SetLangSource([] { return QStringLiteral("PT"); });
        urls->SetPaisSource([] { return QStringLiteral("BR"); });
    }
    QTemporaryDir dir;
    std::unique_ptr<TqelUrls> urls;
};

TEST(TqelUrlsLayers, ForcedThenRefreshedThenDefaultsSkippingEmptyValues) {
    QTemporaryDir dir;
    // Names match without regard to case, and the first of two equal names wins, so "second" is
    // never seen. The empty contas_getflags lets the refreshed value through.
    writeForce(dir, "MAILER=http://forced/mailer\r\ncontas_getflags=\r\nso_forcado=x\r\nmailer=second\r\n");
    TqelUrls urls(dir.path());
    // The text mixes LF, CR LF and a lone CR; each ends a line.
    urls.SetString(QStringLiteral("contas_getflags=http://r/flags\nttl=\r\nContas_SetFlags=http://r1\r"
                                  "contas_setflags=http://r2\r\nmailer=http://r/mailer"));

    EXPECT_EQ(urls.cleanUrl(QStringLiteral("mailer")), QStringLiteral("http://forced/mailer"));
    EXPECT_EQ(urls.cleanUrl(QStringLiteral("contas_getflags")), QStringLiteral("http://r/flags"));
    EXPECT_EQ(urls.cleanUrl(QStringLiteral("contas_setflags")), QStringLiteral("http://r1"));
    // The refreshed "ttl=" is empty, so the default answers.
    EXPECT_EQ(urls.cleanUrl(QStringLiteral("ttl")), QStringLiteral("60"));
    EXPECT_EQ(urls.cleanUrl(QStringLiteral("so_forcado")), QStringLiteral("x"));
    EXPECT_EQ(urls.cleanUrl(QStringLiteral("contas_cep")), QStringLiteral("https://contas.qel.invalid/cep"));
    // A name found in no layer gives an empty string, not an error.
    EXPECT_EQ(urls.cleanUrl(QStringLiteral("nao_existe")), QString());

    // Only the refreshed layer, as it was set, each line ended by CR LF.
    EXPECT_EQ(urls.AsString(),
              QStringLiteral("contas_getflags=http://r/flags\r\nttl=\r\nContas_SetFlags=http://r1\r\n"
                             "contas_setflags=http://r2\r\nmailer=http://r/mailer\r\n"));

    // An empty text clears the refreshed layer. The forced entry is still empty, so the default
    // shows through.
    urls.SetString(QString());
    EXPECT_EQ(urls.cleanUrl(QStringLiteral("contas_getflags")),
              QStringLiteral("https://contas.qel.invalid/contas/getflags"));
}

TEST(TqelUrlsLayers, MissingForceFileLeavesTheForcedLayerEmpty) {
    QTemporaryDir dir;
    TqelUrls urls(dir.path());
    EXPECT_EQ(urls.cleanUrl(QStringLiteral("mailer")), QStringLiteral("https://contas.qel.invalid/mailer"));
}

TEST(TqelUrlsLayers, ServiceBasesComeFromSettings) {
    QTemporaryDir dir;
    TqelUrls urls(dir.path());
    urls.SetLangSource([] { return QStringLiteral("pt"); });
    urls.SetPaisSource([] { return QStringLiteral("BR"); });
    qz::SettingsFile s;
    s.setValue(QStringLiteral("urlbase_contas"), QStringLiteral("https://contas.loja.test"));
    // This base ends in a slash and the path is joined without doubling it.
    s.setValue(QStringLiteral("urlbase_qelapp_check_reset"), QStringLiteral("https://wh.test/app/"));
    urls.ApplySettings(s);

    // The mailer example: base + /mailer/?lang=pt&pais=BR.
    EXPECT_EQ(urls.Url(QStringLiteral("mailer"), QString(), true, true, true),
              QStringLiteral("https://contas.loja.test/mailer/?lang=pt&pais=BR"));
    EXPECT_EQ(urls.cleanUrl(QStringLiteral("qelapp_check_reset")),
              QStringLiteral("https://wh.test/app/service/qel_svc/incoming_webhook/resetQELapp"));
    // No base was set for this service, so its default stays, query included.
    EXPECT_EQ(urls.cleanUrl(QStringLiteral("catalogo_app")),
              QStringLiteral("https://catalogo.qel.invalid/app?qeldesktop=true"));
}

TEST_F(TqelUrlsTest, CustomUrlJoinsSuffixAndParameters) {
    struct Case {
        const char *nome, *sufix, *params;
        bool lang, pais, slash;
        const char *expected;
    };
    // The caller's parameters come first, then lang, then pais. Either is left out when its
    // lower-case name already occurs anywhere in those parameters: "lang=en" keeps lang=pt away
    // and "xpaisy=1" keeps pais away, while "PAIS=AR" does not match and pais=BR is still added.
    // An unknown name has an empty base, so only the joined tail remains.
    const Case cases[] = {
        {"plain", "", "", true, true, true, "http://h/p/?lang=pt&pais=BR"},
        {"slash", "", "", true, true, true, "http://h/p/?lang=pt&pais=BR"},
        {"query", "", "a=1", false, false, true, "http://h/app?x=1&a=1"},
        {"query", "", "", true, false, true, "http://h/app?x=1&lang=pt"},
        {"plain", "", "lang=en", true, true, true, "http://h/p/?lang=en&pais=BR"},
        {"plain", "", "xpaisy=1", true, true, true, "http://h/p/?xpaisy=1&lang=pt"},
        {"plain", "", "PAIS=AR", false, true, false, "http://h/p?PAIS=AR&pais=BR"},
        {"plain", "", "", false, false, true, "http://h/p"},
        {"plain", "", "a=1", false, false, false, "http://h/p?a=1"},
        {"plain", "", "", true, false, false, "http://h/p?lang=pt"},
        {"plain", "sub", "", false, false, true, "http://h/p/sub"},
        {"slash", "sub", "a=1", false, false, true, "http://h/p/sub/?a=1"},
        {"nao_existe", "", "", true, true, true, "/?lang=pt&pais=BR"},
        {"nao_existe", "", "a=1", false, false, false, "?a=1"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(urls->CustomUrl(QString::fromLatin1(c.nome), QString::fromLatin1(c.sufix),
                                  QString::fromLatin1(c.params), c.lang, c.pais, c.slash),
                  QString::fromLatin1(c.expected))
            << c.nome << " / " << c.sufix << " / " << c.params;
    }
    // cleanUrl returns the stored value as it stands, and Url with a name alone adds neither slash
    // nor parameters.
    EXPECT_EQ(urls->cleanUrl(QStringLiteral("query")), QStringLiteral("http://h/app?x=1"));
    EXPECT_EQ(urls->Url(QStringLiteral("plain")), QStringLiteral("http://h/p"));
}

TEST_F(TqelUrlsTest, TypedAccessorsClampTheirValues) {
    using Accessor = std::function<qint64(const TqelUrls &)>;
    // The accessors are wrapped to return qint64, so that one table of cases can hold them all.
    const Accessor ttl = [](const TqelUrls &u) { return qint64(u.TTLms()); };
    const Accessor rq = [](const TqelUrls &u) { return qint64(u.rq_download_interval_ms()); };
    const Accessor reset = [](const TqelUrls &u) { return qint64(u.qelapp_check_reset_ms()); };
    const Accessor postKb = [](const TqelUrls &u) { return u.qelapp_post_maxbytes(); };
    const Accessor postQtd = [](const TqelUrls &u) { return qint64(u.qelapp_post_maxqtd()); };
    const Accessor catKb = [](const TqelUrls &u) { return u.catalogo_post_maxbytes(); };
    struct Case {
        const char *line;
        Accessor get;
        qint64 expected;
    };
    // Minutes become milliseconds: ttl=5 is 5 * 60000 = 300000. Both ends of 5 to 1440 are
    // accepted for ttl. A value outside is replaced by the default and not moved to the nearest
    // bound, so 1441 gives 60 minutes, 3600000. The reset interval falls back to 180 minutes. A
    // kilobyte counts as 1000 bytes, so an empty catalogue limit, 100 by default, gives 100000.
    const Case cases[] = {
        {"ttl=4", ttl, 3600000},
        {"ttl=5", ttl, 300000},
        {"ttl=1440", ttl, 86400000},
        {"ttl=1441", ttl, 3600000},
        {"ttl=-5", ttl, 3600000},
        {"ttl=30", ttl, 1800000},
        {"ttl=abc", ttl, 3600000},
        {"rq_download_interval_min=4", rq, 3600000},
        {"rq_download_interval_min=5", rq, 300000},
        {"rq_download_interval_min=1440", rq, 86400000},
        {"rq_download_interval_min=1441", rq, 3600000},
        {"qelapp_check_reset_minutes=", reset, 10800000},
        {"qelapp_check_reset_minutes=4", reset, 10800000},
        {"qelapp_check_reset_minutes=10", reset, 600000},
        {"qelapp_post_max_kb=1000", postKb, 1000000},
        {"qelapp_post_max_qtd=x", postQtd, 1000},
        {"catalogo_post_max_kb=", catKb, 100000},
    };
    for (const Case &c : cases) {
        // Replaces the whole refreshed layer, so a row never sees the line of the row before it.
        urls->SetString(QString::fromLatin1(c.line));
        EXPECT_EQ(c.get(*urls), c.expected) << c.line;
    }
}

TEST_F(TqelUrlsTest, SkyWidthTakesTheFirstValidPairCoveringTheScreen) {
    // Without a map line the width is 160, which is also the answer when no pair fits.
    EXPECT_EQ(urls->SkyWidth(1024), 160);
    struct Case {
        const char *map;
        int screen, expected;
    };
    // Pairs are tried from left to right: screen 1100 is wider than 1024, so the 1280 pair gives
    // 170, and 1300 is beyond both and gives 160. In the fifth row the 800 pair would cover a
    // screen of 700, but its width of 900 is refused, as are blank, zero and non-numeric parts,
    // which leaves 1366=150. Of 12345 only the first four digits count. A pair without parentheses
    // is not a pair.
    const Case cases[] = {
        {"(1024=120)(1280=170)", 800, 120},
        {"(1024=120)(1280=170)", 1100, 170},
        {"(1024=120)(1280=170)", 1280, 170},
        {"(1024=120)(1280=170)", 1300, 160},
        {"(=5)(0=10)(800=900)(1024=0)(x=1)(1366=150)", 700, 150},
        {"(9999=12345)", 1920, 1234},
        {"1024=120", 800, 160},
    };
    for (const Case &c : cases) {
        urls->SetString(QStringLiteral("skysizemap=") + QString::fromLatin1(c.map));
        EXPECT_EQ(urls->SkyWidth(c.screen), c.expected) << c.map << " " << c.screen;
    }
}

TEST_F(TqelUrlsTest, F8ModeAndHelpSiteFollowTheTable) {
    EXPECT_TRUE(urls->f8_modo_url());
    EXPECT_FALSE(urls->f8_modo_pin());
    // Either mode excludes the other, and the PIN line replaces the default URL mode.
    urls->SetString(QStringLiteral("f8_modo2=PIN\r\nf8_url_pt=https://ajuda.test/"));
    EXPECT_TRUE(urls->f8_modo_pin());
    EXPECT_FALSE(urls->f8_modo_url());
    EXPECT_EQ(urls->f8_url(), QStringLiteral("https://ajuda.test/"));
    // The forced address above is for pt alone. With another language its own entry is looked up,
    // here the default one.
    urls->SetLangSource([] { return QStringLiteral("ES"); });
    EXPECT_EQ(urls->f8_url(), QStringLiteral("https://ayuda.qel.invalid/"));
}

TEST_F(TqelUrlsTest, DebugLinesMaskKeysAndSecrets) {
    QTemporaryDir logHome;
    SetDebugLogHome(logHome.path());
    SetDebugLigado(true);
    // Secrets enter by three ways: the table's own chave line, the query of a stored address, and
    // the parameters passed to Url.
    urls->SetString(QStringLiteral("chave=0123ABCDSEGREDO\r\nmailer=http://h/m?secret=SEGREDO2\r\n"));
    urls->Url(QStringLiteral("mailer"), QStringLiteral("key=SEGREDO3&x=1"), false, false, false);
    // Closed before reading, so that the lines written so far are in the files.
    CloseDebugLog();
    SetDebugLigado(false);
    // Asked before the log home is reset, because the folder depends on it. Logging is switched
    // back before the first check, so a failing check leaves no log state behind for other tests.
    const QString folder = DebugLogFolder();
    SetDebugLogHome(QString());

    QString log;
    QDir logs(folder);
    for (const QString &name : logs.entryList(QDir::Files)) {
        QFile f(logs.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        log += QString::fromUtf8(f.readAll());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("TqelUrls - SetString - chave=***"))) << log.toStdString();
    // Only the values are masked. The names and the harmless x=1 stay readable.
    EXPECT_TRUE(
        log.contains(QStringLiteral("TqelUrls - GET Url - mailer: http://h/m?secret=***&key=***&x=1")))
        << log.toStdString();
    // All three secrets contain this word, so one search covers them.
    EXPECT_FALSE(log.contains(QStringLiteral("SEGREDO")));
}

} // namespace
