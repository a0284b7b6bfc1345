#include "products/CriaProduto.h"

#include <limits>

#include "objects/qzConfig.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "products/RegrasProduto.h"
#include "shell/Dados.h"

namespace qz::products {

std::uint32_t numeroDoCodigo(const QString &codigo) {
    const QString t = codigo.trimmed();
    if (t.isEmpty() || t.size() > 10) return 0;
    for (QChar c : t)
        if (c < u'0' || c > u'9') return 0;
    const qulonglong n = t.toULongLong();
    return n <= std::numeric_limits<std::uint32_t>::max() ? std::uint32_t(n) : 0;
}

bool codigoEmUso(TDados &aDados, const QString &codigo) {
    db::Query q(aDados.Db(), QStringLiteral("select count(*) from Produto where Codigo = :c"));
    q.setParam(QStringLiteral("c"), codigo.trimmed());
    q.open();
    return q.field(0).asInt64() > 0;
}

std::int64_t criaProduto(TDados &aDados, const NovoProduto &p) {
    db::Database &db = aDados.Db();
    db::Table t(db, QStringLiteral("Produto"), QStringLiteral("IID"));
    std::int64_t id = 0;
    {
        db::TransactionGuard tr(db, {QStringLiteral("Produto")});
        t.open();
        tr.watch(t);
        QString codigo = p.Codigo.trimmed();
        if (p.CodigoAuto) {
            db::Query q(db, QStringLiteral("select max(CodigoNum) from Produto"));
            q.open();
            const auto proximo = std::uint32_t(q.field(0).asInt64() + 1);
            codigo = codigoAjustado(proximo, ConfigGlobal().TamCodigoAuto).value_or(QString::number(proximo));
        }
        t.insert();
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        t.field(QStringLiteral("Codigo")).setString(codigo);
        t.field(QStringLiteral("CodigoNum")).setInt64(numeroDoCodigo(codigo));
        t.field(QStringLiteral("Descricao")).setString(p.Descricao.trimmed());
        t.field(QStringLiteral("Preco")).setCurrency(p.Preco);
        t.field(QStringLiteral("CustoUnitario")).setCurrency(p.Custo);
        t.field(QStringLiteral("CadastroRapido")).setBool(p.CadastroRapido);
        t.field(QStringLiteral("Inativo")).setBool(false);
        for (const char *c : {"EstoqueAtual", "EstoquePend", "EstoqueTot"})
            t.field(QLatin1String(c)).setDouble(0);
        t.post();
        id = t.field(QStringLiteral("ID")).asInt64();
        tr.commit();
    }
    // The cost also goes through the store server's cost adjustment, so that the stock's cost history holds
    // it as it holds every later change.
    if (p.Custo > Currency()) aDados.CorrigeCusto(std::uint32_t(id), p.Custo);
    return id;
}

} // namespace qz::products
