// The rejected fiscal documents list on the real store: which transactions it lists, the reason it shows,
// the re-issue that reaches the store server below 20 attempts and is refused at 20, and the document
// number read from an access key.
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "platform/db/Table.h"
#include "products/NroDoc.h"
#include "products/fbTranRej.h"
#include "shell/Dados.h"

namespace qz::test {
namespace {

// Fills a test store with fiscal documents and checks which ones the rejected list shows and how
// re-issuing treats the attempt count. The fixture's tran inserts a document and returns its UID,
// nfe hangs answers on that UID, and statusNFE reads the status back from the store. The listing
// test needs just the database, while the re-issue test goes through dados and also inspects its
// TranList. A plain test covers the number read from an access key.
class TranRejLoja : public LojaAberta {
protected:
    // With status 50 the defaults give a row that the list is expected to show: not cancelled, not
    // VenDev, no attempts used. The UID is made before the insert, so it can be returned without
    // reading the row back.
    Guid tran(int status, bool cancelado = false, bool vendev = false, int contRej = 0) {
        const Guid uid = Guid::create();
        db::Table t(*db, QStringLiteral("Tran"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("UID")).setGuid(uid);
        t.field(QStringLiteral("Tipo")).setInt(4);
        t.field(QStringLiteral("StatusNFE")).setInt(status);
        t.field(QStringLiteral("Cancelado")).setBool(cancelado);
        t.field(QStringLiteral("VenDev")).setBool(vendev);
        t.field(QStringLiteral("ContRej")).setInt(contRej);
        t.field(QStringLiteral("AmbNFe")).setInt(2);
        t.field(QStringLiteral("TotLiq")).setCurrency(Currency::fromString(QStringLiteral("12.34")));
        t.post();
        return uid;
    }
    void nfe(const Guid &tran, const char *motivo) {
        // A fresh UID per call lets one document have several rows, which the last-reason check
        // relies on.
        executa(QStringLiteral("insert into NFE (UID, Tran, TipoDoc, xMotivo) values (:u, :t, 1, :m)"),
                {{QStringLiteral("u"), Variant(Guid::create().toString())},
                 {QStringLiteral("t"), Variant(tran.toString())},
                 {QStringLiteral("m"), Variant(QString::fromUtf8(motivo))}});
    }
    int statusNFE(const Guid &t) {
        return valor(QStringLiteral("select StatusNFE from Tran where UID = :u"),
                     {{QStringLiteral("u"), Variant(t.toString())}})
            .toInt();
    }
};

TEST_P(TranRejLoja, OnlyRejectedLiveDocumentsAreListedWithTheirLastReason) {
    const Guid rej = tran(50);
    // The next three rows differ from the listed one in one column each: Cancelado, VenDev, then
    // StatusNFE 100 in place of 50.
    tran(50, true);
    tran(50, false, true);
    tran(100);
    nfe(rej, "Rejeição: CNPJ inválido");
    nfe(rej, "Rejeição: Duplicidade de NF-e");
    const widgets::GridSnapshot s = TfbTranRej::Rejeitadas(*db);
    ASSERT_EQ(s.rowCount(), 1);
    EXPECT_EQ(s.value(0, s.fieldIndex(QStringLiteral("UID"))).toString(), rej.toString());
    EXPECT_EQ(s.value(0, s.fieldIndex(QStringLiteral("MsgRej"))).toString(),
              QStringLiteral("Rejeição: Duplicidade de NF-e"));
    EXPECT_EQ(s.value(0, s.fieldIndex(QStringLiteral("Ambiente"))).toString(), QStringLiteral("Homologação"));
}

TEST_P(TranRejLoja, TheTwentiethAttemptIsRefusedAndTheNineteenthReachesTheServer) {
    const Guid vinte = tran(50, false, false, 20);
    const Guid dezenove = tran(50, false, false, 19);
    try {
        TfbTranRej::EmitirNovamente(*dados, vinte);
        // Reached if nothing was thrown; it records the failure without leaving the test, so the
        // checks below still run.
        ADD_FAILURE() << "sent at 20";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
            QStringLiteral("Você atingiu 20 tentativas de emissão desta NF. \r")));
    }
    // A refusal must leave no trace: the status stays 50 and the UID does not enter TranList.
    EXPECT_EQ(statusNFE(vinte), 50);
    EXPECT_FALSE(dados->TranList.contains(vinte.toString()));

    TfbTranRej::EmitirNovamente(*dados, dezenove);
    EXPECT_EQ(statusNFE(dezenove), 1); // back to generating, on the store server
    EXPECT_TRUE(dados->TranList.contains(dezenove.toString()));
}

TEST(NroDocChave, TheNumberIsTheNineDigitsFromPosition26) {
    const QString chave = QStringLiteral("3526031234567800019965001") + QStringLiteral("001234567") +
                          QStringLiteral("1123456780");
    // 25 characters come before the number and 10 after it: 25 + 9 + 10 = 44. Leading zeros drop,
    // so 001234567 reads as 1234567.
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(NroDoc(chave), 1234567);
    EXPECT_EQ(NroDoc(QStringLiteral("35260312345678000199650010000001231123456780")), 123);
    // A key too short to reach position 26 gives 0 instead of an error.
    EXPECT_EQ(NroDoc(QStringLiteral("3526")), 0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, TranRejLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
