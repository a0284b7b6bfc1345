// The stock limits of a product (AbaixoMin, AbaixoMinDesde, EstoqueRepor) are kept by the database itself,
// so that every writer of the stock or of the limits leaves them right: the engine's postings and cancels,
// the product editor, an import or a shop's own SQL. One rule, written once for both databases:
// - no minimum (none, or not above 0) or no stock control: AbaixoMin Null, nothing to replenish;
// - below the minimum when the available stock (EstoqueAtual) is under it; since then, AbaixoMinDesde keeps
//   the moment it went below, and EstoqueRepor is what brings it back to the maximum (the minimum when the
//   product has no maximum above it);
// - otherwise AbaixoMin false, no date, 0 to replenish.
#include "engine/qzSchema.h"
#include "platform/db/Query.h"

namespace {

const QString kGatilho = QStringLiteral("qz_produto_limites");
const QString kColunas =
    QStringLiteral("EstoqueAtual, EstoqueMin, EstoqueMax, NaoControlaEstoque, AbaixoMin, "
                   "AbaixoMinDesde, EstoqueRepor");

struct Regra {
    QString abaixo, desde, repor;
};

Regra regra(const qz::db::Dialect &d) {
    const bool pg = d.isPostgres();
    const QString sim = pg ? QStringLiteral("TRUE") : QStringLiteral("1");
    const QString nao = pg ? QStringLiteral("FALSE") : QStringLiteral("0");
    Regra r;
    r.abaixo =
        QStringLiteral("(CASE WHEN COALESCE(NEW.NaoControlaEstoque, %2) <> %2 OR COALESCE(NEW.EstoqueMin, "
                       "0) <= 0 THEN NULL WHEN COALESCE(NEW.EstoqueAtual, 0) < NEW.EstoqueMin THEN %1 "
                       "ELSE %2 END)")
            .arg(sim, nao);
    r.desde = QStringLiteral("(CASE WHEN %1 = %2 THEN CASE WHEN NEW.AbaixoMin = %2 AND NEW.AbaixoMinDesde IS "
                             "NOT NULL THEN NEW.AbaixoMinDesde ELSE %3 END END)")
                  .arg(r.abaixo, sim, d.nowExpression());
    // Quantities are double columns: the difference is kept to the 4 decimals the screens show.
    r.repor = QStringLiteral("(CASE WHEN %1 = %2 THEN CAST(ROUND(CAST(%3(COALESCE(NEW.EstoqueMax, 0), "
                             "NEW.EstoqueMin) - COALESCE(NEW.EstoqueAtual, 0) AS NUMERIC), 4) AS DOUBLE "
                             "PRECISION) ELSE 0 END)")
                  .arg(r.abaixo, sim, pg ? QStringLiteral("GREATEST") : QStringLiteral("MAX"));
    return r;
}

QString primeiro(qz::db::Database &db, const QString &sql, const QString &nome) {
    qz::db::Query q(db, sql);
    q.setParam(QStringLiteral("n"), nome);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

void garanteSqlite(qz::db::Database &db, const Regra &r) {
    const QString linha =
        QStringLiteral("UPDATE Produto SET AbaixoMin = %1, AbaixoMinDesde = %2, EstoqueRepor = "
                       "%3 WHERE rowid = NEW.rowid")
            .arg(r.abaixo, r.desde, r.repor);
    // Only a row whose figures differ is written again, so that the trigger's own write stops there.
    const QString quando =
        QStringLiteral("WHEN %1 IS NOT NEW.AbaixoMin OR %2 IS NOT NEW.AbaixoMinDesde OR %3 IS "
                       "NOT NEW.EstoqueRepor")
            .arg(r.abaixo, r.desde, r.repor);
    const std::pair<QString, QString> gatilhos[] = {
        {kGatilho + QStringLiteral("_i"), QStringLiteral("CREATE TRIGGER \"%1\" AFTER INSERT ON Produto %2 "
                                                         "BEGIN %3; END")},
        {kGatilho + QStringLiteral("_u"), QStringLiteral("CREATE TRIGGER \"%1\" AFTER UPDATE OF ") +
                                              kColunas + QStringLiteral(" ON Produto %2 BEGIN %3; END")}};
    for (const auto &[nome, modelo] : gatilhos) {
        const QString sql = modelo.arg(nome, quando, linha);
        if (primeiro(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = :n"),
                     nome) == sql)
            continue;
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(nome));
        db.execute(sql);
    }
}

void garantePostgres(qz::db::Database &db, const Regra &r) {
    // The date is taken before AbaixoMin changes: it looks at the row as the writer left it.
    const QString corpo =
        QStringLiteral(" DECLARE desde DOUBLE PRECISION; BEGIN desde := %1; NEW.EstoqueRepor "
                       ":= %2; NEW.AbaixoMin := %3; NEW.AbaixoMinDesde := desde; RETURN NEW; "
                       "END ")
            .arg(r.desde, r.repor, r.abaixo);
    const bool funcao =
        primeiro(db,
                 QStringLiteral("SELECT prosrc FROM pg_proc WHERE proname = :n AND pronamespace = "
                                "current_schema()::regnamespace"),
                 kGatilho) == corpo;
    const bool gatilho = !primeiro(db,
                                   QStringLiteral("SELECT tgname FROM pg_trigger WHERE tgname = :n AND "
                                                  "tgrelid = 'produto'::regclass"),
                                   kGatilho)
                              .isEmpty();
    if (funcao && gatilho) return;
    db.execute(
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $qz$%2$qz$")
            .arg(kGatilho, corpo));
    db.execute(
        QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE INSERT OR UPDATE OF %2 ON Produto FOR EACH "
                       "ROW EXECUTE FUNCTION %1()")
            .arg(kGatilho, kColunas));
}

} // namespace

void ensureStockLimitTriggers(qz::db::Database &db) {
    const Regra r = regra(db.dialect());
    if (db.dialect().isPostgres())
        garantePostgres(db, r);
    else
        garanteSqlite(db, r);
}
