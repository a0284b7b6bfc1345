#pragma once
// The store of the worked examples with the products and sales that the posting and cancelling tests share.
#include "LojaTeste.h"
#include "base/qzDebugLog.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzTaxItens.h"

namespace qz::test {

// A product; with compra > 0 a purchase of that many units at `quando` is its starting stock, on the stock
// chain as any product's. A negative comissao leaves the commission unset.
inline std::int64_t produtoComCompra(TDM &dm, const char *nome, bool naoControla, const char *custo,
                                     double comissao, bool lucro, double compra, DateTime quando) {
    Campos c = {{"Descricao", nome},
                {"NaoControlaEstoque", naoControla},
                {"CustoUnitario", din(custo)},
                {"ComissaoLucro", lucro}};
    if (comissao >= 0) c.push_back({"ComissaoPerc", comissao});
    const std::int64_t id = insere(dm.tProduto, c);
    if (compra > 0) {
        const std::int64_t m = insere(dm.tMovEst, {{"Produto", id},
                                                   {"NaoControlaEstoque", naoControla},
                                                   {"TipoTran", 5},
                                                   {"Quant", compra},
                                                   {"Entrada", true},
                                                   {"EstoqueAnt", 0.0},
                                                   {"CustoU", din(custo)},
                                                   {"Cancelado", false},
                                                   {"DataHora", quando}});
        dm.AjustaSaldoPost(std::int32_t(id), quando, std::int32_t(m), compra, false);
    }
    return id;
}

inline TqzItemMovEst &itemNovo(TqzMovEst &me, std::int64_t prod, double quant, const char *unit) {
    TqzItemMovEst &im = *me.NewIME();
    im.imProduto = std::uint32_t(prod);
    im.imQuant = quant;
    im.imUnitario = din(unit);
    im.imTotalSemDesc = din(unit).times(qz::Decimal::fromDouble(quant));
    im.imItem = std::uint16_t(me.Itens().Count());
    im._Operacao = opItemNovo;
    return im;
}
// A tax of perc % on top of the item's price.
inline void taxaNoItem(TqzItemMovEst &im, double perc) {
    TqzTaxItem &t = *im.imTaxItens.NewItem();
    t.tiTax_id = 7;
    t.tiTax_nome = QStringLiteral("Tax");
    t.tiTax_perc = perc;
    im.imTaxItens.RecalcTax();
}
// A new sale to the customer by "maria".
inline void vendaNova(TqzMovEst &me, std::int64_t cliente, const char *total, const char *pago) {
    me.SetOperacao(1);
    me.SetTipo(4);
    me.SetCliente(std::int32_t(cliente));
    me.SetFunc(QStringLiteral("maria"));
    me.SetTotalBruto(din(total));
    me.SetPago(din(pago));
}
// W1: 4 × 2.50 of P10 and 2 × 15.00 of P11, 4.00 off, 20.00 cash with 4.00 change and 20.00 by card.
inline void pedidoW1(TqzMovEst &me, std::int64_t cliente, std::int64_t p10, std::int64_t p11) {
    vendaNova(me, cliente, "40", "40");
    me.SetDescRat(din("4"));
    itemNovo(me, p10, 4, "2.5");
    itemNovo(me, p11, 2, "15");
    linhaPagamento(me.PagEsp(), 1, 0, din("20"), din("4"));
    linhaPagamento(me.PagEsp(), 3, 1, din("20"));
}
// W2: 2 × 2.50 of P10 paid by card.
inline void pedidoW2(TqzMovEst &me, std::int64_t cliente, std::int64_t p10) {
    vendaNova(me, cliente, "5", "5");
    itemNovo(me, p10, 2, "2.5");
    linhaPagamento(me.PagEsp(), 3, 1, din("5"));
}
// W4: 1 × 100.00 of P12 and 4 × 2.50 of P10, 40.00 cash and 70.00 on the customer's account.
inline void pedidoW4(TqzMovEst &me, std::int64_t cliente, std::int64_t p10, std::int64_t p12) {
    vendaNova(me, cliente, "110", "40");
    itemNovo(me, p12, 1, "100");
    itemNovo(me, p10, 4, "2.5");
    linhaPagamento(me.PagEsp(), 1, 0, din("40"));
    me.PagEsp().SetDebito(din("70"));
}

inline QString tranCol(qz::db::Database &db, std::int64_t id, const char *col) {
    return valor(db, QStringLiteral("SELECT %1 FROM Tran WHERE ID = :id").arg(QLatin1String(col)),
                 {{"id", Variant(id)}});
}
inline Currency tranDin(qz::db::Database &db, std::int64_t id, const char *col) {
    return moeda(db, QStringLiteral("SELECT %1 FROM Tran WHERE ID = :id").arg(QLatin1String(col)),
                 {{"id", Variant(id)}});
}
inline double estoque(qz::db::Database &db, std::int64_t prod, const char *col = "EstoqueAtual") {
    return real(db, QStringLiteral("SELECT %1 FROM Produto WHERE ID = :id").arg(QLatin1String(col)),
                {{"id", Variant(prod)}});
}

// The program folder (where the debug log and the transfer files go) is `pasta` while this lives.
class PastaProgramaTeste {
public:
    explicit PastaProgramaTeste(const QString &pasta) { SetDebugLogHome(pasta); }
    ~PastaProgramaTeste() { SetDebugLogHome(QString()); }
    PastaProgramaTeste(const PastaProgramaTeste &) = delete;
    PastaProgramaTeste &operator=(const PastaProgramaTeste &) = delete;
};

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
        return produtoComCompra(*dm, nome, naoControla, custo, comissao, lucro, compra, hora(7));
    }

    static TqzItemMovEst &item(TqzMovEst &me, std::int64_t prod, double quant, const char *unit) {
        return itemNovo(me, prod, quant, unit);
    }
    void venda(TqzMovEst &me, const char *total, const char *pago) { vendaNova(me, ana, total, pago); }

    QString tranCol(std::int64_t id, const char *col) { return qz::test::tranCol(*db, id, col); }
    Currency tranDin(std::int64_t id, const char *col) { return qz::test::tranDin(*db, id, col); }
    double estoque(std::int64_t prod, const char *col = "EstoqueAtual") {
        return qz::test::estoque(*db, prod, col);
    }
    std::int64_t ultimaTran() { return valor(QStringLiteral("SELECT MAX(ID) FROM Tran")).toLongLong(); }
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

    void pedidoW1(TqzMovEst &me) { qz::test::pedidoW1(me, ana, p10, p11); }
    void pedidoW2(TqzMovEst &me) { qz::test::pedidoW2(me, ana, p10); }
    void pedidoW4(TqzMovEst &me) { qz::test::pedidoW4(me, ana, p10, p12); }
    std::int64_t w1(TqzMovEst &me) {
        pedidoW1(me);
        EXPECT_EQ(dm->SalvaMovEst(me, false), 0);
        return me.ID();
    }

    std::int64_t p10 = 0, p11 = 0, p12 = 0;
};

} // namespace qz::test
