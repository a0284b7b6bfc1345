/*
 * Suggests purchase quantities from recent sales and current stock. One grouped query adds up each
 * product's sales in five consecutive windows, and each row then gets a total and two suggestions,
 * up to the minimum and up to the maximum stock. Cancelled movements, entries, combo parents and
 * inactive products are left out.
 */
#include "products/SugestaoCompra.h"

#include "objects/TipoTran.h"
#include "platform/db/Query.h"

using qz::DateTime;

namespace {
// The window bounds in days after the start (60 days ago at midnight): 60–45, 45–30, 30–15, 15–10 days
// ago and the last 10 days (up to the end of tomorrow, as a clock a little ahead may stamp).
constexpr int kLimites[] = {0, 15, 30, 45, 50, 62};
} // namespace

// Stock 3 with limit 10 suggests 7, and a negative stock of −2 suggests 12. Stock at or above the
// limit, or a limit that is not above 0, suggests nothing.
double TSugestaoCompra::Sugestao(double aEstoque, double aLimite) {
    return aLimite > 0 && aEstoque <= aLimite ? aLimite - aEstoque : 0;
}

std::vector<TSugestaoCompra::Linha> TSugestaoCompra::Calcula(qz::db::Database &db, DateTime aHoje,
                                                             std::uint32_t aFornecedor) {
    // Starting at midnight makes the windows whole days: today is day 60 after the start, so the
    // last bound, day 62, is the end of tomorrow.
    const DateTime inicio = DateTime::fromDate(aHoje.date()).addDays(-60);
    QString janelas;
    // Each window includes its start and excludes its end, so a sale exactly on a bound is counted
    // once.
    for (int j = 0; j < 5; ++j)
        janelas +=
            QStringLiteral(", sum(case when m.IncluidoEm >= :d%1 and m.IncluidoEm < :d%2 then m.Quant else 0 "
                           "end) as Q%1")
                .arg(j)
                .arg(j + 1);
    const QString porFornecedor =
        aFornecedor ? QStringLiteral(" join ProdFor f on f.Produto = m.Produto and f.Fornecedor = :for")
                    : QString();
    // The rows start from the movements, so a product without a sale in the whole period does not
    // appear, even when its stock is below the minimum. The supplier's reference is not grouped
    // by, hence the max around it.
    qz::db::Query q(
        db, QStringLiteral("select m.Produto, p.Descricao, p.Codigo, p.EstoqueAtual, p.EstoqueMin, "
                           "p.EstoqueMax%1%2 from MovEst m join Produto p on p.ID = m.Produto%3 "
                           "where m.Cancelado = :nao and m.Entrada = :nao and m.TipoTran = :venda and "
                           "m.ComboPai = :nao and m.IncluidoEm >= :d0 and m.IncluidoEm < :d5 and "
                           "p.Inativo = :nao group by m.Produto, p.Descricao, p.Codigo, p.EstoqueAtual, "
                           "p.EstoqueMin, p.EstoqueMax order by m.Produto")
                .arg(janelas, aFornecedor ? QStringLiteral(", max(f.Ref)") : QString(), porFornecedor));
    q.setTimeout(240000);
    // Five windows need six bounds; the first and the last also limit the whole query.
    for (int j = 0; j < 6; ++j)
        q.setParam(QStringLiteral("d%1").arg(j), inicio.addDays(kLimites[j]));
    q.setParam(QStringLiteral("nao"), false);
    q.setParam(QStringLiteral("venda"), int(ttVenda));
    // Set only with a supplier, as the query text has this parameter only then.
    if (aFornecedor) q.setParam(QStringLiteral("for"), std::int64_t(aFornecedor));
    q.open();

    std::vector<Linha> linhas;
    for (q.first(); !q.eof(); q.next()) {
        Linha l;
        l.codigo = std::uint32_t(q.field(0).asInt64());
        l.produto = q.field(1).asString();
        l.Codebar = q.field(2).asString();
        l.estoqueAtual = q.field(3).asDouble();
        l.estoqueMin = q.field(4).asDouble();
        l.estoqueMax = q.field(5).asDouble();
        // Fields 6 to 10 are the windows from the oldest to the newest, so a column added before
        // them in the select shifts these positions.
        l.venda60 = q.field(6).asDouble();
        l.venda45 = q.field(7).asDouble();
        l.venda30 = q.field(8).asDouble();
        l.venda15 = q.field(9).asDouble();
        l.venda10 = q.field(10).asDouble();
        // Field 11 exists only when the query was built for a supplier.
        if (aFornecedor) l.Ref = q.field(11).asString();
        // The windows do not overlap, so their sum is the sales of the whole period.
        l.Total = l.venda10 + l.venda15 + l.venda30 + l.venda45 + l.venda60;
        l.CompraMin = Sugestao(l.estoqueAtual, l.estoqueMin);
        l.CompraMax = Sugestao(l.estoqueAtual, l.estoqueMax);
        linhas.push_back(std::move(l));
    }
    return linhas;
}
