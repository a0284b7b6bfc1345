/*
 * Checks three streamable objects in the same way: defaults on a new object, values derived from
 * its fields, then a trip through a byte stream. Each test fills an object and hands it to
 * IdaEVolta with a fresh one, then compares chosen fields of the copy.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "objects/qzLancExtra.h"
#include "objects/qzSalvaCC.h"
#include "objects/qzSalvaCredito.h"
#include "tests/support/TestHelpers.h"

using qz::test::M;

namespace {

// Written, read into a fresh object and written again: the same bytes.
template <typename T> void IdaEVolta(T &origem, T &destino) {
    // Reading to the exact end shows that no bytes are left over, and writing the copy again
    // catches any streamed value that was lost on reading. A field that is never streamed would
    // pass both checks, so the tests also compare fields by name.
    const QByteArray bytes = Grava(origem);
    qz::MemoryStream s(bytes);
    EXPECT_TRUE(destino.LeStream(s));
    EXPECT_EQ(s.position(), bytes.size());
    EXPECT_EQ(Grava(destino), bytes);
}

} // namespace

TEST(Requests, CreditCorrectionTypeSignAndRoundTrip) {
    TqzSalvaCredito c;
    // The two clock readings differ slightly, so the default is compared within a tolerance.
    EXPECT_NEAR(c.DataHora.value(), qz::DateTime::now().value(), 1.0 / 24);
    c.Adicionar = false;
    c.Valor = M("15");
    EXPECT_EQ(c.TipoTran(), 3);
    // The sign comes from Adicionar alone. Valor stays 15 while ValorFator goes from -15 to 15
    // when the flag flips.
    EXPECT_EQ(c.ValorFator(), M("-15"));
    c.Adicionar = true;
    EXPECT_EQ(c.TipoTran(), 2);
    EXPECT_EQ(c.ValorFator(), M("15"));

    c.Func = QStringLiteral("ana");
    c.Obs = QStringLiteral("resgate");
    // Above 2147483647, so a signed 32-bit step on the way would change it.
    c.Caixa = 4000000000u;
    c.Cliente = 8;
    c.FidResgate = true;
    c.FidPontos = 120.5;
    TqzSalvaCredito lido;
    IdaEVolta(c, lido);
    EXPECT_EQ(lido.Caixa, 4000000000u);
    EXPECT_EQ(lido.Valor, M("15"));
    EXPECT_DOUBLE_EQ(lido.FidPontos, 120.5);
    EXPECT_EQ(lido.DataHora, c.DataHora);
    EXPECT_EQ(lido.Chave(), qz::Variant(0));
}

TEST(Requests, CurrentAccountEntryRoundTripWithSplitAndGuid) {
    TqzSalvaCC cc;
    // A new entry has no GUID until CreateGuid is called.
    EXPECT_TRUE(cc.NativeGuid().isEmpty());
    EXPECT_EQ(TqzSalvaCC::TipoTran(true), 8);
    EXPECT_EQ(TqzSalvaCC::TipoTran(false), 34);
    cc.CreateGuid();
    cc.Func = QStringLiteral("ana");
    cc.Adicionar = false;
    cc.Valor = M("80");
    EXPECT_EQ(cc.ValorFator(), M("-80"));
    cc.Desconto = M("5");
    cc.PagDeb = true;
    cc.SaldoAntCC = M("-120");
    cc.NomeCli = QStringLiteral("Conceição");
    cc.Troco = M("0.5");
    cc.Creditar = true;
    cc.AjustarValor = true;
    cc.TipoAjuste = 3;
    TqzPagEspecie *p = cc.PagEsp().NewItem();
    p->peEspecie = 2;
    p->peValor = M("75.5");
    p->peDoc = QStringLiteral("cheque 12");

    TqzSalvaCC lido;
    IdaEVolta(cc, lido);
    EXPECT_EQ(lido.NativeGuid(), cc.NativeGuid());
    EXPECT_EQ(lido.NomeCli, QStringLiteral("Conceição"));
    EXPECT_EQ(lido.TipoAjuste, 3);
    ASSERT_EQ(lido.PagEsp().Count(), 1);
    EXPECT_EQ(lido.PagEsp().GetItem(0)->peDoc, QStringLiteral("cheque 12"));
    // The test never sets peUID, so this shows that reading keeps the writer's value.
    EXPECT_EQ(lido.PagEsp().GetItem(0)->peUID, p->peUID);
}

TEST(Requests, CashEntryDefaultsAndRoundTrip) {
    TqzLancExtra le;
    EXPECT_EQ(le.ID, -1);
    EXPECT_EQ(le.Tipo, 10);
    EXPECT_NEAR(le.DataHora.value(), qz::DateTime::now().value(), 1.0 / 24);
    // The key follows ID, hence -1 on a new entry.
    EXPECT_EQ(le.Chave(), qz::Variant(-1));
    le.Tipo = 9;
    le.Func = QStringLiteral("caixa1");
    le.Vendedor = QStringLiteral("joão");
    le.Total = M("200");
    le.Pago = M("200");
    le.Obs = QStringLiteral("troco inicial");
    le.Cancelado = true;
    le.CanceladoPor = QStringLiteral("gerente");
    le.CanceladoEm = qz::DateTime(45300.5);
    le.Caixa = 17;
    le.Recibo = true;
    TqzLancExtra lido;
    IdaEVolta(le, lido);
    EXPECT_EQ(lido.Tipo, 9);
    EXPECT_EQ(lido.CanceladoEm, qz::DateTime(45300.5));
    EXPECT_EQ(lido.Vendedor, QStringLiteral("joão"));
}
