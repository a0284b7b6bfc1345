// Selling a quote through the real store server: the sale request names the quote, and the server marks it
// sold inside the sale's own transaction, so that a second terminal selling the same quote is refused with
// nothing written.
#include <gtest/gtest.h>

#include "PostingFixture.h"
#include "objects/ErroVeltrin.h"
#include "objects/qzMovEst.h"
#include "platform/core/Guid.h"
#include "platform/db/Table.h"

using namespace qz;
using qz::test::codigoDe;
using qz::test::TerminalPostagem;

namespace {

// A quote is written straight into the database by orcamento(), pedido() builds a sale that names
// it, and a terminal's client posts that sale to the server. The outcome is read back from the
// database, where status() joins the quote's status and its sale's ID into one string such as
// "1/0". For refusals, codigoDe() gives the error code, and equal dump() results before and after
// the post show that nothing was written.
class VendaOrcamentoServidor : public qz::test::PostingServer {
protected:
    QString orcamento(int status) {
        db::Table t(*db, QStringLiteral("Orcamento"));
        t.open();
        const QString uid = Guid::create().toString();
        insere(t, {{"UID", uid}, {"IDSeq", 7}, {"Status", status}, {"Cliente", ana}, {"IDVenda", 0}});
        return uid;
    }
    // A pending order to Ana of 4 × 2.50 selling the quote.
    void pedido(TqzMovEst &me, const QString &uid) {
        // The total of 10 must match the single item below, 4 × 2.50.
        venda(me, "10", "0");
        me.SetPagPend(true);
        item(me, p10, 4, "2.5");
        me.SetOrcamento(uid);
    }
    QString status(const QString &uid) {
        return valor(QStringLiteral("SELECT Status FROM Orcamento WHERE UID = :u"), {{"u", Variant(uid)}}) +
               u'/' +
               valor(QStringLiteral("SELECT IDVenda FROM Orcamento WHERE UID = :u"), {{"u", Variant(uid)}});
    }
};

TEST_P(VendaOrcamentoServidor, TwoTerminalsSellingOneQuoteGiveOneSaleAndOneRefusal) {
    const QString uid = orcamento(1);
    TerminalPostagem outro(server->port());
    outro.entra(QStringLiteral("admin"));

    // Both sales are built before either is posted, so the second one names a quote that was still
    // unsold when it was made.
    TqzMovEst primeira, segunda;
    pedido(primeira, uid);
    pedido(segunda, uid);
    admin->cliente.SalvaMovEst(primeira);
    const std::int64_t id = idDe(primeira.UID());
    ASSERT_GT(id, 0);
    EXPECT_EQ(status(uid), QStringLiteral("2/%1").arg(id));
    EXPECT_TRUE(flag(QStringLiteral("SELECT Vendido FROM Orcamento WHERE UID = :u"), {{"u", Variant(uid)}}));
    EXPECT_NE(valor(QStringLiteral("SELECT VendidoEm FROM Orcamento WHERE UID = :u"), {{"u", Variant(uid)}}),
              QStringLiteral("<null>"));

    // Taken after the first sale, so that sale's own rows do not count as a difference.
    const QString antes = dump();
    const int codigo = codigoDe([&] { outro.cliente.SalvaMovEst(segunda); });
    EXPECT_EQ(codigo, ceOrcamentoVendido);
    EXPECT_EQ(MensagemErro(codigo), QStringLiteral("Já foi realizado a venda para esse orçamento"));
    EXPECT_EQ(dump(), antes) << "the refused sale writes nothing";
    EXPECT_EQ(idDe(segunda.UID()), 0);
}

TEST_P(VendaOrcamentoServidor, AQuoteDeletedElsewhereOrNamedWronglyIsRefusedWithNothingWritten) {
    const QString uid = orcamento(0);
    {
        // findKey searches by the table's index, hence IUID here. The block closes the table
        // before any sale is posted.
        db::Table t(*db, QStringLiteral("Orcamento"), QStringLiteral("IUID"));
        t.open();
        ASSERT_TRUE(t.findKey({uid}));
        t.deleteRecord();
    }
    // A well-formed GUID whose row is gone and a text that is no GUID at all must end in the same
    // error code.
    for (const QString &nome : {uid, QStringLiteral("não é um guid")}) {
        TqzMovEst me;
        pedido(me, nome);
        const QString antes = dump();
        EXPECT_EQ(codigoDe([&] { admin->cliente.SalvaMovEst(me); }), ceOrcamentoNaoEncontrado)
            << nome.toStdString();
        EXPECT_EQ(dump(), antes);
    }
}

TEST_P(VendaOrcamentoServidor, ASaleWithoutAQuoteLeavesTheQuotesAlone) {
    const QString uid = orcamento(1);
    TqzMovEst me;
    // An empty name means a sale without a quote and is accepted, unlike a wrong name.
    pedido(me, QString());
    admin->cliente.SalvaMovEst(me);
    EXPECT_GT(idDe(me.UID()), 0);
    EXPECT_EQ(status(uid), QStringLiteral("1/0"));
}

QZ_DB_BACKENDS(VendaOrcamentoServidor);

} // namespace
