/*
 * criaProduto checks the code, inserts the row in a transaction, with completaNovo filling in the
 * identity, the automatic code and the starting values, and sends the cost only after the commit.
 * A cost that cannot be sent therefore does not undo the product; custoNaLinha writes it straight
 * into the row. Automatic codes continue from the highest CodigoNum, so that number has to follow
 * Codigo in each row stored.
 */
#include "products/CriaProduto.h"

#include <limits>

#include "base/NumeroDoCodigo.h"
#include "base/qzDebugLog.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/db/Transaction.h"
#include "products/RegrasProduto.h"
#include "shell/Dados.h"

namespace qz::products {

// Looks at Codigo alone, not at Codigo2, and trims the text first.
bool codigoEmUso(TDados &aDados, const QString &codigo) {
    db::Query q(aDados.Db(), QStringLiteral("select count(*) from Produto where Codigo = :c"));
    q.setParam(QStringLiteral("c"), codigo.trimmed());
    q.open();
    return q.field(0).asInt64() > 0;
}

QString erroCodigoLoja(TDados &aDados, const QString &codigo) {
    if (aDados.SATAtivo() && !codigoSatValido(codigo))
        return QStringLiteral("O SAT permite apenas dígitos numéricos no código do produto");
    return {};
}

// To be called again whenever a code changes: the search by number and the next automatic code
// both read CodigoNum.
void numerosDosCodigos(db::Dataset &aRow) {
    for (const auto &[codigo, numero] :
         {std::pair{"Codigo", "CodigoNum"}, std::pair{"Codigo2", "Codigo2Num"}})
        aRow.field(QLatin1String(numero))
            .setInt64(numeroDoCodigo(aRow.field(QLatin1String(codigo)).asString()));
}

namespace {

QString proximoCodigoAuto(db::Database &aDb) {
    db::Query q(aDb, QStringLiteral("select max(CodigoNum) from Produto"));
    q.open();
    // One above the highest number, so gaps are not filled: with 41 and 120 stored the next is
    // 121.
    const std::int64_t proximo = q.field(0).asInt64() + 1;
    // Tested in 64 bits, before the cast below, where 4294967296 would wrap to 0.
    if (proximo > std::int64_t(std::numeric_limits<std::uint32_t>::max()))
        throw EVeltrin(
            QStringLiteral("Não há mais códigos automáticos disponíveis: informe o código do produto"));
    // When codigoAjustado gives no value for the configured size, the plain digits are used.
    return codigoAjustado(std::uint32_t(proximo), ConfigGlobal().TamCodigoAuto)
        .value_or(QString::number(proximo));
}

// The cost written straight into the row, for a new product whose cost adjustment could not be posted.
void custoNaLinha(db::Database &aDb, std::uint32_t aProduto, Currency aCusto) {
    db::Query up(aDb, QStringLiteral("update Produto set CustoUnitario = :c where ID = :id"));
    up.setParam(QStringLiteral("c"), aCusto);
    up.setParam(QStringLiteral("id"), std::int64_t(aProduto));
    up.exec();
}

} // namespace

void completaNovo(db::Database &aDb, db::Dataset &aRow, bool aCodigoAuto) {
    // A UID the caller already set is kept, and so is a code already present, even with
    // aCodigoAuto.
    if (aRow.field(QStringLiteral("UID")).isNull()) aRow.field(QStringLiteral("UID")).setGuid(Guid::create());
    if (aCodigoAuto && aRow.field(QStringLiteral("Codigo")).asString().trimmed().isEmpty())
        aRow.field(QStringLiteral("Codigo")).setString(proximoCodigoAuto(aDb));
    // The stock figures are the store server's: a new product starts with none, whatever it was copied from.
    for (const char *c : {"EstoqueAtual", "EstoquePend", "EstoqueTot", "EstoqueRepor"})
        aRow.field(QLatin1String(c)).setDouble(0);
    for (const char *c : {"AbaixoMin", "AbaixoMinDesde", "Preco_Alt"})
        aRow.field(QLatin1String(c)).setNull();
    aRow.field(QStringLiteral("Inativo")).setBool(false);
    aRow.field(QStringLiteral("IncluidoEm")).setDateTime(DateTime::now());
    // Has to follow the automatic code: run earlier, it would derive CodigoNum from an empty code,
    // and the maximum would not count this product.
    numerosDosCodigos(aRow);
}

std::int64_t criaProduto(TDados &aDados, const NovoProduto &p) {
    // Asking for an automatic code drops any code given, so that completaNovo finds the field
    // empty and fills it.
    const QString codigo = p.CodigoAuto ? QString() : p.Codigo.trimmed();
    if (const QString erro = erroCodigoLoja(aDados, codigo); !erro.isEmpty()) throw EVeltrin(erro);
    db::Database &db = aDados.Db();
    db::Table t(db, QStringLiteral("Produto"), QStringLiteral("IID"));
    std::int64_t id = 0;
    {
        db::TransactionGuard tr(db, {QStringLiteral("Produto")});
        t.open();
        tr.watch(t);
        t.insert();
        t.field(QStringLiteral("Codigo")).setString(codigo);
        t.field(QStringLiteral("Descricao")).setString(p.Descricao.trimmed());
        t.field(QStringLiteral("Preco")).setCurrency(p.Preco);
        t.field(QStringLiteral("CadastroRapido")).setBool(p.CadastroRapido);
        completaNovo(db, t, p.CodigoAuto);
        t.post();
        // Read back from the posted row, since nothing here sets the ID.
        id = t.field(QStringLiteral("ID")).asInt64();
        tr.commit();
    }
    // A zero cost creates no adjustment.
    if (p.Custo.isZero()) return id;
    try {
        gravaCusto(aDados, std::uint32_t(id), p.Custo);
    } catch (const std::exception &e) {
        // The product is there to be sold at once: its cost stays in the row without its history line.
        LogDebug(QStringLiteral("criaProduto - ajuste de custo do produto %1 não enviado: %2")
                     .arg(id)
                     .arg(QString::fromUtf8(e.what())));
        custoNaLinha(db, std::uint32_t(id), p.Custo);
    }
    return id;
}

void gravaCusto(TDados &aDados, std::uint32_t aProduto, Currency aCusto) {
    aDados.CorrigeCusto(aProduto, aCusto);
}

} // namespace qz::products
