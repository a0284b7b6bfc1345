// The mobile app's and the catalog's presentation row, the resets of their local data and the campaign
// record, on a real store database of either backend.
#include <QDateTime>
#include <nlohmann/json.hpp>

#include "EngineTest.h"
#include "base/EConvertError.h"
#include "engine/PrefCatalogo.h"
#include "objects/InfoCampanha.h"

using namespace qz;
using namespace qz::test;
using Json = TDocCatalogo;
using qz::db::Table;

// Each test calls the data module or SalvaPrefCatalogo on a store database and reads the result
// back with plain SQL, so the stored values are checked apart from the code that wrote them. The
// fixture puts a Brazilian configuration in place once the base has set up, and its two helpers
// read a column or the whole of qelapp_pref. The tests expect that table to hold at most one row,
// which later saves update in place.
class PrefCatalogo : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The Update_qelapp_pref test expects these same values in the row, so a change here must
        // be made there too.
        FConfig.emplace([](TqzConfig &c) {
            c.Pais = QStringLiteral("BR");
            c.fmt_moeda = true;
            c.fmt_simbmoeda = QStringLiteral("R$");
            c.fmt_decimais = 2;
            c.fmt_sep_decimal = QStringLiteral(",");
            c.fmt_sep_milhar = QStringLiteral(".");
        });
    }
    // The configuration goes last, so it is still in place while the base class tears down.
    void TearDown() override {
        EngineTest::TearDown();
        FConfig.reset();
    }
    // The column name is pasted into the text because SQL cannot bind an identifier. There is no
    // WHERE, so the result is only definite while the table has one row. A database null reads as
    // "<null>", an empty text as "".
    QString pref(const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM qelapp_pref").arg(QLatin1String(col)));
    }
    QString linha() { return dumpTables(*db, {QStringLiteral("qelapp_pref")}); }

    // Optional, so that SetUp and TearDown choose when it is built and destroyed instead of the
    // fixture's own lifetime.
    std::optional<ConfigTeste> FConfig;
};

TEST_P(PrefCatalogo, Update_qelapp_prefInsertsOnceAndThenWritesNothing) {
    ModoServidorTeste admin(false);
    dm->Update_qelapp_pref();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM qelapp_pref")), "1");
    EXPECT_EQ(pref("country"), "BR");
    EXPECT_EQ(pref("currencySymbol"), "R$");
    EXPECT_EQ(pref("decimals"), "2");
    EXPECT_EQ(pref("groupSep"), ".");
    EXPECT_EQ(pref("decimalSep"), ",");
    EXPECT_EQ(pref("lang"), "<null>") << "the admin program never writes the language";
    // Every write of the module goes through this session, which counts them per table.
    const auto escritas = [this] { return db->tableVersion(QStringLiteral("qelapp_pref")); };
    // Rewriting equal values would leave the row looking the same; only the write counter can show
    // that the second call skipped the write.
    const std::uint64_t antes = escritas();
    dm->Update_qelapp_pref();
    EXPECT_EQ(escritas(), antes) << "nothing written the second time";

    // In server mode the null lang now differs from the wanted value, so one more write is due,
    // and the call after it must again write nothing.
    ModoServidorTeste servidor(true);
    dm->Update_qelapp_pref();
    EXPECT_EQ(pref("lang"), "pt") << "the store server writes and compares it";
    const std::uint64_t depois = escritas();
    EXPECT_GT(depois, antes);
    dm->Update_qelapp_pref();
    EXPECT_EQ(escritas(), depois);
}

TEST_P(PrefCatalogo, TheCatalogDocumentRoundTripsInTheServicesOrder) {
    // Both start with the opposite of the expected result, so the checks prove that the call set
    // them even with an empty table.
    bool local = true;
    Json doc = Json::object();
    dm->loadPreferencesCatalogo(local, doc);
    EXPECT_FALSE(local);
    EXPECT_TRUE(doc.is_null()) << "no row, no document";

    // 2^40 + 1 = 1099511627777, the phone in the JSON below; it needs more than 32 bits, so a
    // narrowing anywhere on the way would change it.
    const std::int64_t fone = (std::int64_t(1) << 40) + 1;
    const Json entrada = Json::parse(R"({"data":{"_id":"p1","shopCode":2147483647,"identifier":"loja-ana",
        "address":{"formattedAddress":"Rua A, 10","street":"Rua A","number":"10","complement":"",
        "neighborhood":"Centro","city":"São Paulo","state":"SP","zipCode":"01001000","latitude":-23.5505,
        "longitude":-46.6333,"country":"BR"},"name":"Ana","color":"#ff0000","locale":"pt-BR",
        "phone":1099511627777,"publicCatalog":true,"publicAllProducts":false}})");
    ASSERT_TRUE(SalvaPrefCatalogo(dm->tQelAppPref_, entrada, QStringLiteral("teste")));
    EXPECT_EQ(pref("phone"), QString::number(fone)) << "64-bit exact";
    EXPECT_EQ(pref("addressCity"), "São Paulo");
    dm->loadPreferencesCatalogo(local, doc);
    EXPECT_TRUE(local);
    EXPECT_EQ(doc.dump(), entrada.dump()) << "members in the service's order, numbers exact";
    EXPECT_TRUE(doc["data"]["shopCode"].is_number_integer());
}

TEST_P(PrefCatalogo, SavingReadsMissingMembersAsDefaultsAndRefusesOtherShapes) {
    Table &t = dm->tQelAppPref_;
    // Gives phone and city values other than their defaults, so the later save can show which one
    // is overwritten and which one stays.
    ASSERT_TRUE(SalvaPrefCatalogo(
        t, Json::parse(R"({"data":{"name":"Ana","phone":5511999998888,"address":{"city":"Recife"}}})"),
        QStringLiteral("teste")));
    const QString antes = linha();
    EXPECT_FALSE(SalvaPrefCatalogo(t, Json::parse(R"({"data":null})"), QStringLiteral("teste")));
    EXPECT_FALSE(SalvaPrefCatalogo(t, Json::parse(R"({"outro":1})"), QStringLiteral("teste")));
    // A wrong shape throws, while a null or absent data above just returns false. In the second
    // form a good name comes with a bad address, so the unchanged row also proves that no part of
    // a refused document is stored.
    for (const char *forma : {R"({"data":[1,2]})", R"({"data":{"name":"X","address":"Rua"}})"}) {
        try {
            SalvaPrefCatalogo(t, Json::parse(forma), QStringLiteral("teste"));
            ADD_FAILURE() << forma;
        } catch (const EConvertError &e) {
            EXPECT_STREQ(e.what(), "Invalid cast (TgoBsonValue.AsBsonDocument)");
        }
    }
    EXPECT_EQ(linha(), antes) << "nothing changed";

    // The text "7" is not converted to a number: shopCode becomes 0, as if it were absent.
    ASSERT_TRUE(SalvaPrefCatalogo(t, Json::parse(R"({"data":{"name":"Bia","shopCode":"7"}})"),
                                  QStringLiteral("teste")));
    EXPECT_EQ(pref("name"), "Bia");
    EXPECT_EQ(pref("phone"), "0") << "a missing member overwrites with its default";
    EXPECT_EQ(pref("shopCode"), "0") << "a member of another type";
    EXPECT_EQ(pref("addressCity"), "Recife") << "without address the address fields stay";
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM qelapp_pref")), "1");
}

TEST_P(PrefCatalogo, ResetsClearTheAppDataOnlyAsAsked) {
    // The reset time comes from the c2 card, not the older c1. It is local time given out as UTC:
    // on a machine at UTC-3, 07:08:09 becomes 20240506100809. The expected text is computed the
    // same way, so the test holds in any time zone.
    const DateTime criado = DateTime::encode(2024, 5, 6, 7, 8, 9);
    insere(dm->tSysLog, {{"Info", "outro"}});
    Table card(*db, QStringLiteral("Card"));
    card.open();
    insere(card, {{"card_id", "c1"}, {"type", 3}, {"created_on", DateTime::encode(2023, 1, 1)}});
    insere(card, {{"card_id", "c2"}, {"type", 255}, {"id_ref", "b"}, {"created_on", criado}});
    Table post(*db, QStringLiteral("post_qelapp"));
    post.open();
    insere(post, {{"json", "{}"}});
    EXPECT_EQ(
        dm->lastResetQELapp(),
        QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)).toUTC().toString(QStringLiteral("yyyyMMddhhmmss")));

    dm->ResetQelApp(true);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Card")), "2") << "change records: nothing happens";
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE Info = 'resetQELapp'")), "0");

    dm->ResetQelApp(false);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Card")), "0");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM post_qelapp")), "0");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM syslog WHERE Info = 'resetQELapp'")), "1");
    // The log row just written does not count as a reset time; with the cards gone the answer is
    // empty.
    EXPECT_EQ(dm->lastResetQELapp(), "");

    Table cat(*db, QStringLiteral("catalogo_json"));
    cat.open();
    // The two rows share the ID and differ only in Table; one row must be left, even after a
    // repeated reset.
    insere(cat, {{"Table", ""}, {"ID", "config"}, {"json", "{}"}});
    insere(cat, {{"Table", "produto"}, {"ID", "config"}, {"json", "{}"}});
    dm->resetCatalogo();
    dm->resetCatalogo();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM catalogo_json")), "1");
    EXPECT_EQ(valor(QStringLiteral("SELECT ID FROM catalogo_json WHERE ID = 'config'")), "config");
}

TEST_P(PrefCatalogo, TheCampaignIsStoredOnceWithoutIP) {
    TInfoCampanha ic;
    ic.icCampanha = QStringLiteral("Promoção");
    ic.icutmcsr = QStringLiteral("google");
    ic.icutmccn = QStringLiteral("São Paulo");
    dm->SalvaInfoCampanha(ic);
    TInfoCampanha outra;
    outra.icCampanha = QStringLiteral("segunda");
    // The first campaign wins: a later one neither adds a row nor replaces the stored texts.
    dm->SalvaInfoCampanha(outra);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM infoCampanha")), "1");
    EXPECT_EQ(valor(QStringLiteral("SELECT campanha FROM infoCampanha")), "Promoção");
    EXPECT_EQ(valor(QStringLiteral("SELECT utmccn FROM infoCampanha")), "São Paulo");
    EXPECT_EQ(valor(QStringLiteral("SELECT utmcsr FROM infoCampanha")), "google");
    EXPECT_EQ(valor(QStringLiteral("SELECT utmctr FROM infoCampanha")), "") << "an empty text";
    EXPECT_EQ(valor(QStringLiteral("SELECT IP FROM infoCampanha")), "<null>");
}

// Supplies the backends as parameters; a TEST_P has nothing to run with until its suite is
// instantiated.
QZ_DB_BACKENDS(PrefCatalogo);
