// Cancelling the transaction of a fiscal document that the tax authority cancelled: every balance comes back
// as with a user's cancel, the document's user and reason are kept; a document that is not found cancels
// nothing and says why.
#include "PostagemTeste.h"
#include "engine/NotifTran.h"

using namespace qz;

// Fixture that ties a fiscal document to a posted transaction. CancelaTranNFe is given only the
// document's key, so the tests steer it through what is stored in Tran and NFE.
class CancelaTranNFe : public qz::test::PostagemTeste {
protected:
    // An issued document of transaction id: kind, key, environment and status.
    void documento(std::int64_t id, int tipo, const char *chave, int amb, int status) {
        // The document lives in two places that must agree: the kind, key and environment on the
        // transaction, and an NFE row with the same values. The refusal test breaks one half to
        // make the lookup fail.
        dm->ExecQuery(
            QStringLiteral("UPDATE Tran SET TipoNFE = :t, ChaveNFE = :c, AmbNFe = :a WHERE ID = :id"),
            {{"t", Variant(tipo)}, {"c", Variant(chave)}, {"a", Variant(amb)}, {"id", Variant(id)}});
        // The NFE row points to the transaction by UID, not by ID. CanceladoPor and JustCanc are
        // filled here because the cancel has to carry them over to the transaction.
        insere(dm->tNFE, {{"UID", Guid::create().toString()},
                          {"Tran", uidTran(id).toString()},
                          {"TipoDoc", tipo},
                          {"Chave", chave},
                          {"tpAmb", amb},
                          {"Status", status},
                          {"StatusCanc", 0},
                          {"CanceladoPor", "fiscal"},
                          {"JustCanc", "erro na digitação do valor"}});
    }
    QString nfeCol(const char *chave, const char *col) {
        // A column name cannot be a bound parameter, so it is put into the SQL text; the key is
        // bound.
        return valor(QStringLiteral("SELECT %1 FROM NFE WHERE Chave = :c").arg(QLatin1String(col)),
                     {{"c", Variant(chave)}});
    }
};

TEST_P(CancelaTranNFe, TheSaleOfACancelledDocumentGivesEverythingBackAndKeepsTheDocumentsReason) {
    // W4, paid by payment link.
    TqzMovEst me;
    pedidoW4(me);
    // SalvaMovEst returns 0 on success. The transaction's ID and UID are read only after it, once
    // the sale is stored.
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    const std::int64_t id = me.ID();
    const Guid uid = uidTran(id);
    const Guid vq = Guid::create();
    insere(dm->tTiluza, {{"UID", vq.toString()}, {"Tran", uid.toString()}, {"Status", 100}});
    // Sale and payment link refer to each other: Tiluza.Tran holds the sale's UID and Tran.Vq_UID
    // the link's. The refund request is later expected on both rows.
    dm->ExecQuery(QStringLiteral("UPDATE Tran SET StatusVq = 100, Vq_UID = :vq WHERE ID = :id"),
                  {{"vq", Variant(vq.toString())}, {"id", Variant(id)}});
    // A payable row tied to the sale, there to be removed by the cancel.
    insere(dm->tCP, {{"UID", Guid::create().toString()}, {"Tran", uid.toString()}, {"ValorPago", din("5")}});
    documento(id, 1, "35240000000000000000650010000001231000001234", 2, 100);
    // Starting point for the checks below: 70.00 owed and 16 in stock. Without it, the later 0 and
    // 20 would not prove that the cancel changed anything.
    ASSERT_EQ(cliDin("Debito", ana), din("70"));
    ASSERT_DOUBLE_EQ(estoque(p10), 16);

    std::vector<TNotifTran> notas;
    QString r;
    {
        // The host lives only inside this block, so its notifications are copied to notas before
        // it goes.
        qz::test::NotasHost host;
        r = dm->CancelaTranNFe(QStringLiteral("35240000000000000000650010000001231000001234"));
        notas = host.notas();
    }
    // The result is an error text, so an empty one means the cancel succeeded.
    EXPECT_EQ(r, QString());
    EXPECT_FALSE(db->inTransaction());

    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE ID = :id AND Cancelado = :sim"),
                    {{"id", Variant(id)}, {"sim", Variant(true)}}),
              QStringLiteral("1"));
    // User and reason are the ones documento stored in the NFE row; the call itself passes
    // neither.
    EXPECT_EQ(tranCol(id, "CanceladoPor"), QStringLiteral("fiscal"));
    EXPECT_EQ(tranCol(id, "MotivoCanc"), QStringLiteral("erro na digitação do valor"));
    EXPECT_EQ(tranCol(id, "StatusCanc"), QStringLiteral("5"));
    EXPECT_NE(tranCol(id, "CanceladoEm"), QStringLiteral("<null>"));
    EXPECT_EQ(nfeCol("35240000000000000000650010000001231000001234", "StatusCanc"), QStringLiteral("5"));
    // Status 1 must appear on the sale and on its payment link alike.
    EXPECT_EQ(tranCol(id, "StatusReembolso"), QStringLiteral("1"));
    EXPECT_EQ(valor(QStringLiteral("SELECT StatusReembolso FROM Tiluza WHERE UID = :u"),
                    {{"u", Variant(vq.toString())}}),
              QStringLiteral("1"));

    // The credit part of the sale is undone: no debt row remains, the customer's total falls from
    // 70.00 to 0 and stock rises from 16 to 20.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    EXPECT_EQ(cliDin("Debito", ana), Currency());
    EXPECT_DOUBLE_EQ(estoque(p10), 20);
    EXPECT_DOUBLE_EQ(cli("FidPontos", ana), 3);
    // This and the next three counts look for child rows that are still live. ITran, MovEst and
    // PagEspecies refer to the sale by ID, Recebiveis by UID, hence the different parameter.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ITran WHERE Tran = :id AND Cancelado = :nao"),
                    {{"id", Variant(id)}, {"nao", Variant(false)}}),
              QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovEst WHERE Tran = :id AND Cancelado = :nao"),
                    {{"id", Variant(id)}, {"nao", Variant(false)}}),
              QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PagEspecies WHERE Tran = :id AND Cancelado = :nao"),
                    {{"id", Variant(id)}, {"nao", Variant(false)}}),
              QStringLiteral("0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Recebiveis WHERE Tran = :u AND Cancelado = :nao"),
                    {{"u", Variant(uid.toString())}, {"nao", Variant(false)}}),
              QStringLiteral("0"));
    // The payment record keeps the balance before the sale, 50.00, and only the sale's own amount
    // becomes 0.
    EXPECT_EQ(pagEspValor(id),
              QStringLiteral("1={saldoant: 5.00000000000000E+0001},{valor: 0.00000000000000E+0000}\r\n"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CP")), QStringLiteral("0"));
    // One cancel sends exactly one notification, of the saved-transaction type and carrying the
    // sale's UID.
    ASSERT_EQ(notas.size(), 1u);
    EXPECT_EQ(notas[0].Tipo, ntTranSalva);
    EXPECT_EQ(notas[0].UID, uid);
}

TEST_P(CancelaTranNFe, AnItemsDebtGoesWithItsOwnTaxAddedOnTop) {
    TqzMovEst me;
    pedidoW4(me);
    ASSERT_EQ(dm->SalvaMovEst(me, false), 0);
    // Index 1 is the sale's second line, worth 10.00 of the debt.
    const std::int64_t m5 = me.Itens().GetItem(1)->imID;
    // As a post of the item with 1.50 of tax added on top writes it: the debt row carries the tax, the line's
    // open amount does not.
    dm->ExecQuery(QStringLiteral("UPDATE MovEst SET tax_incluir = :t WHERE ID = :id"),
                  {{"t", Variant(din("1.5"))}, {"id", Variant(m5)}});
    // 10.00 + 1.50 tax = 11.50 in the debt row. Taking off only the line's open 10.00 would leave
    // the customer owing 1.50, so the cancel has to count the tax too.
    dm->ExecQuery(QStringLiteral("UPDATE Debito SET Valor = :v WHERE Tipo = 1 AND ID = :id"),
                  {{"v", Variant(din("11.5"))}, {"id", Variant(m5)}});
    // Kind 3 in environment 1, where the first test uses kind 1 in environment 2.
    documento(me.ID(), 3, "35240000000000000000550010000000091000000099", 1, 100);
    EXPECT_EQ(dm->CancelaTranNFe(QStringLiteral("35240000000000000000550010000000091000000099")), QString());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Debito")), QStringLiteral("0"));
    EXPECT_EQ(cliDin("Debito", ana), Currency());
}

TEST_P(CancelaTranNFe, ADocumentThatIsNotFoundCancelsNothingAndSaysWhy) {
    // The transaction is always given environment 2, so ambNFE 1 makes a document row that does
    // not match it.
    struct Caso {
        const char *nome;
        int tipo;   // the transaction's document kind
        int status; // of its NFE row; 0: no row
        int ambNFE; // of its NFE row
        const char *mensagem;
    };
    int n = 0;
    for (const Caso &c :
         {Caso{"NFC-e without a row", 1, 0, 2, "NFCe não encontrada no banco de dados"},
          Caso{"NFC-e not authorised", 1, 135, 2, "NFCe não encontrada no banco de dados"},
          Caso{"NFC-e of the other environment", 1, 100, 1, "NFCe não encontrada no banco de dados"},
          Caso{"SAT", 2, 0, 2, "SAT não encontrada no banco de dados"},
          Caso{"NF-e", 3, 0, 2, "NFe não encontrada no banco de dados"},
          // Once answered as done with nothing cancelled.
          Caso{"unknown kind", 9, 0, 2, "Tipo de documento fiscal desconhecido"}}) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own key, 3524000000001 for the first, so a lookup cannot land on the
        // rows of an earlier case. The array is a named variable because constData points into it.
        const QByteArray chave = QByteArray::number(3524000000000LL + ++n);
        const std::int64_t id = tran(4, hora(10), {{"Total", din("10")}, {"Pago", din("10")}});
        if (c.status != 0) {
            documento(id, c.tipo, chave.constData(), 2, c.status);
            // documento writes one environment to both halves, so the row's tpAmb is changed
            // afterwards to the case's value.
            dm->ExecQuery(QStringLiteral("UPDATE NFE SET tpAmb = :a WHERE Chave = :c"),
                          {{"a", Variant(c.ambNFE)}, {"c", Variant(QString::fromLatin1(chave))}});
        } else {
            // The transaction still carries the key, so the refusal comes from the missing NFE row
            // or the unknown kind, not from a missing transaction.
            dm->ExecQuery(
                QStringLiteral("UPDATE Tran SET TipoNFE = :t, ChaveNFE = :c, AmbNFe = 2 WHERE ID = :id"),
                {{"t", Variant(c.tipo)}, {"c", Variant(QString::fromLatin1(chave))}, {"id", Variant(id)}});
        }
        // Taken after the setup, so the comparison below covers only what the refused call did.
        const QString antes = dump();
        EXPECT_EQ(dm->CancelaTranNFe(QString::fromLatin1(chave)), QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(dump(), antes);
    }
    // A key that no transaction carries gets a message of its own, distinct from that of a missing
    // document row; a call without a key gets the same one.
    EXPECT_EQ(dm->CancelaTranNFe(QStringLiteral("999")),
              QStringLiteral("Transação não encontrada no banco de dados"));
    EXPECT_EQ(dm->CancelaTranNFe(QString()), QStringLiteral("Transação não encontrada no banco de dados"));
}

TEST_P(CancelaTranNFe, ASatDocumentIsFoundByItsKeyAlone) {
    const std::int64_t id = tran(4, hora(10), {{"Total", din("10")}, {"Pago", din("10")}});
    // Status 6 would not match the 100 used for the other kinds, yet the cancel succeeds: for kind
    // 2 the status does not decide. A row must still exist, as the SAT case above shows.
    documento(id, 2, "CFe35240000000000000000", 1, 6);
    EXPECT_EQ(dm->CancelaTranNFe(QStringLiteral("CFe35240000000000000000")), QString());
    EXPECT_EQ(tranCol(id, "StatusCanc"), QStringLiteral("5"));
    EXPECT_EQ(nfeCol("CFe35240000000000000000", "StatusCanc"), QStringLiteral("5"));
}

// Runs the suite above; a TEST_P test without an instantiation is never executed.
QZ_DB_BACKENDS(CancelaTranNFe);
