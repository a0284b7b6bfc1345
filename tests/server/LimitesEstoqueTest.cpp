// The products' stock limits as the database keeps them for every writer: sales, a cancel and a purchase
// posted by the real store server, a limit changed by plain SQL, and an older store whose rows were written
// before the database kept them, filled by its maintenance step.
#include <gtest/gtest.h>

#include "PostingFixture.h"
#include "engine/qzSchema.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"

using namespace qz;

namespace {

class LimitesEstoque : public test::PostingServer {
protected:
    struct Limites {
        QString abaixo; // "" Null, "0" or "1"
        double repor = 0;
        bool comData = false;
    };
    Limites limites(std::int64_t p) {
        Limites l;
        const QString a =
            valor(QStringLiteral("SELECT CASE WHEN AbaixoMin IS NULL THEN '' WHEN AbaixoMin THEN '1' "
                                 "ELSE '0' END FROM Produto WHERE ID = :p"),
                  {{"p", Variant(p)}});
        l.abaixo = a;
        l.repor = estoque(p, "EstoqueRepor");
        l.comData = valor(QStringLiteral("SELECT AbaixoMinDesde FROM Produto WHERE ID = :p"),
                          {{"p", Variant(p)}}) != QLatin1String("<null>");
        return l;
    }
    double desde(std::int64_t p) { return estoque(p, "AbaixoMinDesde"); }
    void sql(const QString &texto, const test::Parametros &params = {}) {
        db::Query q(*db, texto);
        for (const auto &[nome, v] : params)
            q.setParam(nome, v);
        q.exec();
    }
    std::int64_t vende(std::int64_t p, double quant, const char *unit, const char *total) {
        TqzMovEst me;
        venda(me, total, total);
        item(me, p, quant, unit);
        linhaPag(me.PagEsp(), 1, 0, din(total));
        admin->cliente.SalvaMovEst(me);
        return idDe(me.UID());
    }
};

TEST_P(LimitesEstoque, SalesACancelAndAPurchaseKeepTheLimitsOfTheirProducts) {
    // Caderno has 5: a minimum of 4 and a maximum of 10,5 set by plain SQL are derived at once.
    sql(QStringLiteral("UPDATE Produto SET EstoqueMin = 4, EstoqueMax = 10.5 WHERE ID = :p"),
        {{"p", Variant(p11)}});
    // Mochila keeps no stock: its minimum means nothing.
    sql(QStringLiteral("UPDATE Produto SET EstoqueMin = 3 WHERE ID = :p"), {{"p", Variant(p12)}});
    struct Esperado {
        const char *quando;
        std::int64_t produto;
        const char *abaixo;
        double repor;
    };
    const auto confere = [&](std::initializer_list<Esperado> casos) {
        for (const Esperado &e : casos) {
            const Limites l = limites(e.produto);
            EXPECT_EQ(l.abaixo, QString::fromLatin1(e.abaixo)) << e.quando << " " << e.produto;
            EXPECT_DOUBLE_EQ(l.repor, e.repor) << e.quando << " " << e.produto;
            EXPECT_EQ(l.comData, QString::fromLatin1(e.abaixo) == QLatin1String("1")) << e.quando;
        }
    };
    confere(
        {{"limites gravados", p11, "0", 0}, {"limites gravados", p10, "", 0}, {"sem estoque", p12, "", 0}});

    const double antes = DateTime::now().value();
    const std::int64_t primeira = vende(p11, 2, "15.37", "30.74");
    const double depois = DateTime::now().value();
    confere({{"primeira venda", p11, "1", 7.5}, {"Caneta sem mínimo", p10, "", 0}});
    const double desdeVenda = desde(p11);
    // The database's clock and the test's are read apart: a second of slack on either side.
    EXPECT_GE(desdeVenda, antes - 1.0 / 86400) << "below since the sale";
    EXPECT_LE(desdeVenda, depois + 1.0 / 86400);

    const std::int64_t segunda = vende(p11, 1, "15.37", "15.37");
    confere({{"segunda venda", p11, "1", 8.5}});
    EXPECT_DOUBLE_EQ(desde(p11), desdeVenda) << "still below since the first sale";

    admin->cliente.CancelaTran(std::int32_t(segunda), QStringLiteral("admin"), QStringLiteral("teste"));
    confere({{"cancelamento", p11, "1", 7.5}});
    EXPECT_DOUBLE_EQ(desde(p11), desdeVenda);

    TqzMovEst compra;
    compra.CriaUID();
    compra.SetOperacao(1);
    compra.SetTipo(5);
    item(compra, p11, 6.25, "6.13").imTipoTran = 5;
    admin->cliente.SalvaMovEst(compra);
    EXPECT_DOUBLE_EQ(estoque(p11), 9.25);
    confere({{"compra", p11, "0", 0}});

    // Cancelling the first sale too leaves it further above.
    admin->cliente.CancelaTran(std::int32_t(primeira), QStringLiteral("admin"), QStringLiteral("teste"));
    EXPECT_DOUBLE_EQ(estoque(p11), 11.25);
    confere({{"primeira cancelada", p11, "0", 0}});
    // A minimum raised above the stock, with no maximum, replenishes up to the minimum.
    sql(QStringLiteral("UPDATE Produto SET EstoqueMin = 12.4, EstoqueMax = NULL WHERE ID = :p"),
        {{"p", Variant(p11)}});
    confere({{"mínimo acima do estoque", p11, "1", 1.15}});
}

TEST_P(LimitesEstoque, AnOlderStoresProductsAreFilledOnceTheDatabaseKeepsThem) {
    // An older store: no keeper, and limits the products never got.
    if (db->dialect().isPostgres())
        db->execute(QStringLiteral("DROP TRIGGER qz_produto_limites ON produto"));
    else
        for (const char *t : {"qz_produto_limites_i", "qz_produto_limites_u"})
            db->execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(QLatin1String(t)));
    sql(QStringLiteral(
            "UPDATE Produto SET EstoqueMin = 8, EstoqueMax = 30, AbaixoMin = NULL, EstoqueRepor = NULL "
            "WHERE ID IN (:a, :b)"),
        {{"a", Variant(p10)}, {"b", Variant(p11)}});
    EXPECT_EQ(limites(p11).abaixo, QString());

    ensureStockLimitTriggers(*db);
    dm->PreencheLimitesEstoque();
    const Limites caderno = limites(p11), caneta = limites(p10);
    EXPECT_EQ(caderno.abaixo, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(caderno.repor, 25);
    EXPECT_TRUE(caderno.comData);
    EXPECT_EQ(caneta.abaixo, QStringLiteral("0")) << "20 in stock";
    EXPECT_DOUBLE_EQ(caneta.repor, 0);

    // Run again, the step and the keeper change nothing.
    const double desdeAntes = desde(p11);
    ensureStockLimitTriggers(*db);
    dm->PreencheLimitesEstoque();
    EXPECT_DOUBLE_EQ(desde(p11), desdeAntes);
}

QZ_DB_BACKENDS(LimitesEstoque);

} // namespace
