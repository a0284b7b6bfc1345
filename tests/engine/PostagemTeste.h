#pragma once
// The store of the worked examples with the products and sales that the posting and cancelling tests share.
#include "LojaTeste.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"

namespace qz::test {

class PostagemTeste : public LojaTeste {
protected:
    void SetUp() override {
        LojaTeste::SetUp();
        if (!db) return;
        p10 = produto("Caneta", false, "1", 5, false, 20);
        p11 = produto("Caderno", false, "6", 10, true, 5);
        p12 = produto("Mochila", true, "0", -1, false, 0);
        // R0: a cash deposit of 50.00 opens the session's cash chain.
        const std::int64_t r0 = tran(9, hora(8), {{"Total", din("50")}, {"Pago", din("50")}});
        TqzPagEspecies pe;
        linhaPag(pe, 1, 0, din("50"));
        pagamento(r0, 9, hora(8), pe);
    }

    std::int64_t produto(const char *nome, bool naoControla, const char *custo, double comissao, bool lucro,
                         double compra) {
        Campos c = {{"Descricao", nome},
                    {"NaoControlaEstoque", naoControla},
                    {"CustoUnitario", din(custo)},
                    {"ComissaoLucro", lucro}};
        if (comissao >= 0) c.push_back({"ComissaoPerc", comissao});
        const std::int64_t id = insere(dm->tProduto, c);
        if (compra > 0) {
            const std::int64_t m = insere(dm->tMovEst, {{"Produto", id},
                                                        {"NaoControlaEstoque", naoControla},
                                                        {"TipoTran", 5},
                                                        {"Quant", compra},
                                                        {"Entrada", true},
                                                        {"EstoqueAnt", 0.0},
                                                        {"CustoU", din(custo)},
                                                        {"Cancelado", false},
                                                        {"DataHora", hora(7)}});
            dm->AjustaSaldoPost(std::int32_t(id), hora(7), std::int32_t(m), compra, false);
        }
        return id;
    }

    static TqzItemMovEst &item(TqzMovEst &me, std::int64_t prod, double quant, const char *unit) {
        TqzItemMovEst &im = *me.NewIME();
        im.imProduto = std::uint32_t(prod);
        im.imQuant = quant;
        im.imUnitario = din(unit);
        im.imTotalSemDesc = Currency::fromDouble(quant * din(unit).toDouble());
        im.imItem = std::uint16_t(me.Itens().Count());
        im._Operacao = opItemNovo;
        return im;
    }
    void venda(TqzMovEst &me, const char *total, const char *pago) {
        me.SetOperacao(1);
        me.SetTipo(4);
        me.SetCliente(std::int32_t(ana));
        me.SetFunc(QStringLiteral("maria"));
        me.SetTotalBruto(din(total));
        me.SetPago(din(pago));
    }

    QString tranCol(std::int64_t id, const char *col) {
        return valor(QStringLiteral("SELECT %1 FROM Tran WHERE ID = :id").arg(QLatin1String(col)),
                     {{"id", Variant(id)}});
    }
    Currency tranDin(std::int64_t id, const char *col) {
        return moeda(QStringLiteral("SELECT %1 FROM Tran WHERE ID = :id").arg(QLatin1String(col)),
                     {{"id", Variant(id)}});
    }
    double estoque(std::int64_t prod, const char *col = "EstoqueAtual") {
        return real(QStringLiteral("SELECT %1 FROM Produto WHERE ID = :id").arg(QLatin1String(col)),
                    {{"id", Variant(prod)}});
    }
    Currency movDin(std::int64_t id, const char *col) {
        return moeda(QStringLiteral("SELECT %1 FROM MovEst WHERE ID = :id").arg(QLatin1String(col)),
                     {{"id", Variant(id)}});
    }
    double movEst(std::int64_t id, const char *col) {
        return real(QStringLiteral("SELECT %1 FROM MovEst WHERE ID = :id").arg(QLatin1String(col)),
                    {{"id", Variant(id)}});
    }

    // Every row of every store table, as text.
    QString dump() {
        QStringList tabelas;
        for (const auto &def : storeSchema().tables())
            tabelas << def->name();
        return qz::test::dumpTables(*db, tabelas);
    }

    // The columns of the row where chave = valor, each read as the kind of its expected value: Currency,
    // double, bool, an integer, a text (a braced GUID text compares as a GUID) or Null.
    using Esperado = std::vector<std::pair<const char *, qz::Variant>>;
    void confere(const char *tab, const char *chave, const qz::Variant &valor, const Esperado &esperado) {
        for (const auto &[col, e] : esperado) {
            SCOPED_TRACE(QStringLiteral("%1.%2").arg(QLatin1String(tab), QLatin1String(col)).toStdString());
            qz::db::Query q(*db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :v")
                                     .arg(QLatin1String(col), QLatin1String(tab), QLatin1String(chave)));
            q.setParam(QStringLiteral("v"), valor);
            q.open();
            ASSERT_FALSE(q.isEmpty());
            const qz::db::Field f = q.field(0);
            using K = qz::Variant::Kind;
            switch (e.kind()) {
            case K::Null:
                EXPECT_TRUE(f.isNull());
                break;
            case K::Currency:
                EXPECT_EQ(f.asCurrency(), e.toCurrency());
                break;
            case K::Double:
                EXPECT_DOUBLE_EQ(f.asDouble(), e.toDouble());
                break;
            case K::Boolean:
                EXPECT_EQ(f.asBool(), e.toBool());
                break;
            case K::Date:
                EXPECT_EQ(f.asDateTime(), e.toDateTime());
                break;
            case K::String:
                if (e.toString().startsWith(QLatin1Char('{')))
                    EXPECT_EQ(f.asGuid(), Guid::parse(e.toString()));
                else
                    EXPECT_EQ(f.asString(), e.toString());
                break;
            default:
                EXPECT_EQ(f.asInt64(), e.toInt64());
            }
        }
    }

    // W1: 4 × 2.50 of P10 and 2 × 15.00 of P11, 4.00 off, 20.00 cash with 4.00 change and 20.00 by card.
    void pedidoW1(TqzMovEst &me) {
        venda(me, "40", "40");
        me.SetDescRat(din("4"));
        item(me, p10, 4, "2.5");
        item(me, p11, 2, "15");
        linhaPag(me.PagEsp(), 1, 0, din("20"), din("4"));
        linhaPag(me.PagEsp(), 3, 1, din("20"));
    }
    std::int64_t w1(TqzMovEst &me) {
        pedidoW1(me);
        EXPECT_EQ(dm->SalvaMovEst(me, false), 0);
        return me.ID();
    }

    std::int64_t p10 = 0, p11 = 0, p12 = 0;
};

} // namespace qz::test
