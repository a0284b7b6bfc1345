// The small requests on a cash session or a stored transaction: correcting a session's dates, issuing a
// rejected NFC-e again, asking again for a failed payment-link refund and recording a payment link's state.
#include "PostagemTeste.h"
#include "engine/NotifTran.h"
#include "objects/qzErros.h"

using namespace qz;

// Fixture for requests that act on one cash session or one stored transaction. It adds two helpers
// to the posting fixture: a reader of one column of the test's own session, and a formatter giving
// dates the exact wording that the correction record stores.
class RequisicoesDM : public qz::test::PostagemTeste {
protected:
    // The column name is spliced into the SQL because a bound parameter can stand only for a
    // value, not for an identifier. The callers' column names must therefore be fixed literals,
    // while the session ID goes through the parameter.
    QString caixaCol(const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM Caixa WHERE ID = :id").arg(QLatin1String(col)),
                     {{"id", Variant(caixa)}});
    }
    // In this format mm is the month and nn the minutes, so 19:30 ends in "19:30:00". The expected
    // Obs strings are built with it and must match the stored text character by character.
    static QString texto(DateTime d) { return d.format(QStringLiteral("dd/mm/yyyy hh:nn:ss")); }
};

// Follows CorrigeDataCaixa through three calls on the same session: one date given, both given
// with one unchanged, and a session that does not exist. The second call depends on the closing
// time that the first one stored.
TEST_P(RequisicoesDM, CorrectingOnlyTheClosingTimeRecordsThatChangeAlone) {
    const DateTime abertura = hora(8), fechamento = hora(18), novo = hora(19, 30);
    dm->ExecQuery(QStringLiteral("UPDATE Caixa SET Abertura = :a, Fechamento = :f WHERE ID = :id"),
                  {{"a", Variant(abertura)}, {"f", Variant(fechamento)}, {"id", Variant(caixa)}});
    // An empty DateTime for the opening means "leave it alone", not "clear it". The opening is
    // read back below and must still be 08:00.
    ASSERT_EQ(dm->CorrigeDataCaixa(QStringLiteral("maria"), std::int32_t(caixa), DateTime(), novo), 0);
    EXPECT_FALSE(db->inTransaction());
    const std::int64_t t = ultimaTran();
    const QString n = QStringLiteral("Caixa n.%1").arg(caixa);
    EXPECT_EQ(tranCol(t, "Tipo"), QStringLiteral("13"));
    EXPECT_EQ(tranCol(t, "Descricao"), n);
    // Exactly one change line follows the session's name, 18:00 to 19:30. Comparing the whole
    // text, not a part of it, also proves that no line about the opening was added.
    EXPECT_EQ(tranCol(t, "Obs"), n + QStringLiteral("\r\nFechamento alterado de  ") + texto(fechamento) +
                                     QStringLiteral("  para  ") + texto(novo));
    EXPECT_EQ(tranCol(t, "Func"), QStringLiteral("maria"));
    // The record belongs to the session it corrects.
    EXPECT_EQ(tranCol(t, "Caixa"), QString::number(caixa));
    EXPECT_DOUBLE_EQ(
        real(QStringLiteral("SELECT Fechamento FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}}),
        novo.value());
    EXPECT_DOUBLE_EQ(
        real(QStringLiteral("SELECT Abertura FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}}),
        abertura.value());

    // Both at once, one of them equal to what is stored: only the other one is recorded.
    const DateTime novaAbertura = hora(7, 45);
    // The stored closing is already 19:30 from the first call, so passing it again is no change.
    // Only the opening differs, 08:00 against 07:45, and the new record names that alone.
    ASSERT_EQ(dm->CorrigeDataCaixa(QStringLiteral("maria"), std::int32_t(caixa), novaAbertura, novo), 0);
    EXPECT_EQ(tranCol(ultimaTran(), "Obs"), n + QStringLiteral("\r\nAbertura alterada de  ") +
                                                texto(abertura) + QStringLiteral("  para  ") +
                                                texto(novaAbertura));

    // The snapshot is taken after the two successful corrections. Session 999 does not exist, so
    // the answer is 3 and neither a record nor a date may have been written.
    const QString antes = dump();
    EXPECT_EQ(dm->CorrigeDataCaixa(QStringLiteral("maria"), 999, novaAbertura, novo), 3);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dump(), antes);
}

// Runs both requests through one table, since they share a pattern: a row in the awaited state
// goes to 1 and is announced, while a row in another state is answered with 0 and left untouched.
TEST_P(RequisicoesDM, ReissueAndRefundRetryChangeOnlyTheStateTheyWaitFor) {
    struct Caso {
        const char *nome;
        bool reemitir;     // else refund retry
        int antes, depois; // StatusNFE or StatusReembolso
    };
    for (const Caso &c : {Caso{"rejected NFC-e", true, 50, 1}, Caso{"approved NFC-e", true, 100, 100},
                          Caso{"failed refund", false, 3, 1}, Caso{"refund done", false, 2, 2}}) {
        SCOPED_TRACE(c.nome);
        const char *col = c.reemitir ? "StatusNFE" : "StatusReembolso";
        // The refund cases get an NFC-e key as well, so that the test can tell that a refund retry
        // leaves it alone. The column under test is chosen per case, and its starting value is the
        // state before the request.
        const std::int64_t id = tran(4, hora(10), {{col, c.antes}, {"ChaveNFE", "3524"}, {"TipoNFE", 1}});
        const Guid uid = uidTran(id);
        // The row version is read before the request, so that a no-op can be told from a write
        // that happens to store the same values.
        const QString upd = tranCol(id, "RecVer");
        // A host made anew in every round starts with an empty list, so the count below belongs to
        // this request alone.
        qz::test::NotasHost host;
        EXPECT_EQ(c.reemitir ? dm->ReemitirNFCe(uid) : dm->ReprocessarCancelamentoVq(uid), 0);
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(tranCol(id, col), QString::number(c.depois));
        const bool mudou = c.antes != c.depois;
        // Only a reissue that really happens drops the old key: 50 to 1 leaves null. The approved
        // note stays at 100 and keeps "3524", and so does the refund that goes from 3 to 1.
        EXPECT_EQ(tranCol(id, "ChaveNFE"),
                  c.reemitir && mudou ? QStringLiteral("<null>") : QStringLiteral("3524"));
        ASSERT_EQ(host.notas().size(), mudou ? 1u : 0u);
        if (mudou) {
            EXPECT_EQ(host.notas()[0].Tipo, ntTranSalva);
            EXPECT_EQ(host.notas()[0].UID, uid);
        } else {
            EXPECT_EQ(tranCol(id, "RecVer"), upd) << "a no-op does not touch the row";
        }
    }
    // A transaction that does not exist is not answered as done.
    const QString antes = dump();
    // A freshly created GUID matches no stored row. The answer must be 3 here, because 0 is also
    // what a no-op on an existing row returns and the caller could not tell them apart.
    EXPECT_EQ(dm->ReemitirNFCe(Guid::create()), 3);
    EXPECT_EQ(dm->ReprocessarCancelamentoVq(Guid::create()), 3);
    EXPECT_EQ(dump(), antes);
}

// Sends two states for the same sale and then a malformed identifier. The state is kept twice, in
// the Tiluza row and in the sale's StatusVq, and both copies must move together.
TEST_P(RequisicoesDM, APaymentLinksStateIsKeptInItsRowAndOnTheSale) {
    const std::int64_t id = tran(4, hora(10));
    const QString uid = uidTran(id).toString();
    // The row is found by the sale's GUID as text, not by its numeric ID. A null column reads as
    // "<null>", which is what the check on UID relies on.
    const auto tiluza = [&](const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM Tiluza WHERE Tran = :t").arg(QLatin1String(col)),
                     {{"t", Variant(uid)}});
    };
    dm->salvaTiluza(uid, 1, QStringLiteral("https://pag.example/abc"));
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tiluza")), QStringLiteral("1"));
    EXPECT_EQ(tiluza("Tiluza"), QStringLiteral("https://pag.example/abc"));
    EXPECT_EQ(tiluza("Status"), QStringLiteral("1"));
    EXPECT_NE(tiluza("UID"), QStringLiteral("<null>"));
    EXPECT_EQ(tranCol(id, "StatusVq"), QStringLiteral("1"));

    // A later state without a link keeps the link and the one row.
    dm->salvaTiluza(uid, 100, QString());
    // The count stays at one, so the second call updated the row it found by the sale's GUID and
    // did not insert another.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tiluza")), QStringLiteral("1"));
    EXPECT_EQ(tiluza("Tiluza"), QStringLiteral("https://pag.example/abc"));
    EXPECT_EQ(tiluza("Status"), QStringLiteral("100"));
    EXPECT_EQ(tranCol(id, "StatusVq"), QStringLiteral("100"));

    // Text that cannot be read as a GUID raises an exception instead of returning a code. No
    // transaction may stay open after it, and the one row from before is still the only one.
    EXPECT_THROW(dm->salvaTiluza(QStringLiteral("não é um GUID"), 1, QString()), EVeltrin);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tiluza")), QStringLiteral("1"));
}

QZ_DB_BACKENDS(RequisicoesDM);
