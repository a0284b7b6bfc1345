#include "platform/db/WordKeyTriggers.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/SqlAccess.h"
#include "platform/db/TextFold.h"
#include "platform/db/WordIndex.h"

namespace qz::db {

namespace {

// PostgreSQL cuts names at 63 bytes.
constexpr int kMaxBaseName = 50;

QString ch(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

QString literal(const QString &text) {
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A JSON array of n zeros, whose json_each() rows number 0 to n - 1.
QString sqliteSeries(const QString &n) {
    return QStringLiteral("'[' || substr(replace(hex(zeroblob(%1)), '00', ',0'), 2) || ']'").arg(n);
}

// What the keys are made of, apart from the names: the rows of `inner` give the row key `r` and the folded
// text `f`.
QString keysSelect(bool pg, bool whole, const QString &inner) {
    const QString cut = QString::number(WordIndex::kKeyLength);
    if (whole)
        return QStringLiteral("SELECT t.r, substr(t.f, 1, %1) FROM (%2) AS t WHERE t.f <> ''")
            .arg(cut, inner);
    const QString seps = literal(TextFold::separators());
    // A word starts at the first character and after a separator that a non-separator follows.
    if (pg)
        return QStringLiteral(
                   "SELECT DISTINCT t.r, substr(t.f, p, %1) FROM (%2) AS t, "
                   "generate_series(1, length(t.f)) AS p WHERE t.f <> '' AND (p = 1 OR "
                   "(strpos(%3, substr(t.f, p - 1, 1)) > 0 AND strpos(%3, substr(t.f, p, 1)) = 0))")
            .arg(cut, inner, seps);
    return QStringLiteral(
               "SELECT DISTINCT t.r, substr(t.f, p.key + 1, %1) FROM (%2) AS t, json_each(%4) AS p "
               "WHERE t.f <> '' AND (p.key = 0 OR (instr(%3, substr(t.f, p.key, 1)) > 0 AND "
               "instr(%3, substr(t.f, p.key + 1, 1)) = 0))")
        .arg(cut, inner, seps, sqliteSeries(QStringLiteral("length(t.f)")));
}

struct Names {
    QString source, side, rowKey, column; // quoted
    QString base;                         // unquoted trigger name
    QString prefix;                       // of every trigger name this side table ever had
};

QString insertKeys(const Dialect &d, const Names &n, bool whole, const QString &inner) {
    return QStringLiteral("INSERT INTO ") + n.side + QStringLiteral(" (") + n.source + QStringLiteral(", ") +
           n.column + QStringLiteral(") ") + keysSelect(d.isPostgres(), whole, inner);
}

QString newRow(const Dialect &d, const Names &n) {
    return QStringLiteral("SELECT NEW.") + n.rowKey + QStringLiteral(" AS r, ") +
           WordKeyTriggers::foldSql(d.isPostgres(), QStringLiteral("NEW.") + n.column) +
           QStringLiteral(" AS f");
}

QString deleteOld(const Names &n) {
    return QStringLiteral("DELETE FROM ") + n.side + QStringLiteral(" WHERE ") + n.source +
           QStringLiteral(" = OLD.") + n.rowKey;
}

// The statements that create the triggers, for a base name.
QStringList triggerSql(const Dialect &d, const Names &n, bool whole, const QString &base) {
    const QString ins = insertKeys(d, n, whole, newRow(d, n));
    if (d.isPostgres()) {
        const QString fn = d.quote(base);
        return {
            QStringLiteral("CREATE OR REPLACE FUNCTION ") + fn +
                QStringLiteral("() RETURNS trigger LANGUAGE plpgsql AS $qz$ BEGIN IF TG_OP = 'UPDATE' AND "
                               "OLD.%1 IS NOT DISTINCT FROM NEW.%1 AND OLD.%2 = NEW.%2 THEN RETURN NULL; "
                               "END IF; IF TG_OP <> 'INSERT' THEN %3; END IF; IF TG_OP <> 'DELETE' THEN "
                               "%4; END IF; RETURN NULL; END $qz$")
                    .arg(n.column, n.rowKey, deleteOld(n), ins),
            QStringLiteral("CREATE OR REPLACE TRIGGER ") + fn +
                QStringLiteral(" AFTER INSERT OR DELETE OR UPDATE OF %1, %2 ON %3 FOR EACH ROW EXECUTE "
                               "FUNCTION %4()")
                    .arg(n.column, n.rowKey, n.source, fn)};
    }
    const QString on = QStringLiteral(" ON ") + n.source;
    return {QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + d.quote(base + QStringLiteral("_i")) +
                QStringLiteral(" AFTER INSERT") + on + QStringLiteral(" BEGIN ") + ins +
                QStringLiteral("; END"),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + d.quote(base + QStringLiteral("_u")) +
                QStringLiteral(" AFTER UPDATE OF %1, %2%3 WHEN OLD.%1 IS NOT NEW.%1 OR OLD.%2 IS NOT NEW.%2 "
                               "BEGIN %4; %5; END")
                    .arg(n.column, n.rowKey, on, deleteOld(n), ins),
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS ") + d.quote(base + QStringLiteral("_d")) +
                QStringLiteral(" AFTER DELETE") + on + QStringLiteral(" BEGIN ") + deleteOld(n) +
                QStringLiteral("; END")};
}

// The triggers of a source table whose names begin with the prefix, as the database spells them.
QStringList triggersOf(Database &db, const QString &source, const QString &prefix) {
    const bool pg = db.dialect().isPostgres();
    QSqlQuery q = SqlAccess::newQuery(db);
    bool ok = q.prepare(
        pg ? QStringLiteral("SELECT t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN "
                            "pg_namespace s ON s.oid = c.relnamespace WHERE s.nspname = current_schema() AND "
                            "c.relname = ? AND NOT t.tgisinternal")
           : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND lower(tbl_name) = ?"));
    q.addBindValue(source.toLower());
    ok = ok && q.exec();
    if (!ok) SqlAccess::fail(db, q.lastError(), source);
    QStringList out;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (name.startsWith(prefix, Qt::CaseInsensitive)) out << name;
    }
    return out;
}

} // namespace

QString WordKeyTriggers::foldSql(bool postgres, const QString &expression) {
    // The characters replaced, their replacements, then the characters dropped after them: translate()
    // drops the characters of its second text that the third has no counterpart for.
    QString from, to, dropped;
    for (const TextFold::Pair &p : TextFold::pairs()) {
        if (p.to) {
            from += ch(p.from);
            to += ch(p.to);
        } else {
            dropped += ch(p.from);
        }
    }
    if (postgres)
        return QStringLiteral("translate(%1, %2, %3)").arg(expression, literal(from + dropped), literal(to));
    // A text of printable ASCII only (most codes, many descriptions) needs only its capitals lowered. Any
    // other goes a character at a time, its ASCII ones lowered and the others looked up in the table: a
    // chain of replace() calls would pass SQLite's parser depth. json_each over an array of length(x) zeros
    // numbers the characters (a trigger may not use a WITH).
    return QStringLiteral(
               "(CASE WHEN %4 GLOB '*[^ -~]*' THEN (SELECT group_concat(CASE WHEN c.i < 0 THEN lower(c.v) "
               "WHEN c.i = 0 THEN c.v WHEN c.i <= %2 THEN substr(%3, c.i, 1) ELSE '' END, '') FROM (SELECT "
               "v.v, CASE WHEN unicode(v.v) < 128 THEN -1 ELSE instr(%1, v.v) END AS i FROM (SELECT "
               "substr(%4, k.key + 1, 1) AS v FROM json_each(%5) AS k ORDER BY k.key) AS v) AS c) ELSE "
               "lower(%4) END)")
        .arg(literal(from + dropped), QString::number(to.size()), literal(to), expression,
             sqliteSeries(QStringLiteral("length(%1)").arg(expression)));
}

bool WordKeyTriggers::ensure(Database &db, const TableDef &side, const TableDef &source, bool rebuild) {
    const Dialect &d = db.dialect();
    const bool whole = WordIndex::isWhole(side);
    Names n{d.quote(source.name()),
            d.quote(side.name()),
            d.quote(source.rowKeyColumn()),
            d.quote(WordIndex::column(side)),
            QString(),
            side.name().left(kMaxBaseName) + QStringLiteral("_k")};
    // The digest of the statements with a fixed name stands for their text.
    const QByteArray text = triggerSql(d, n, whole, n.prefix).join(QLatin1Char('\n')).toUtf8();
    n.base = n.prefix +
             QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(8));
    const QStringList statements = triggerSql(d, n, whole, n.base);

    const QStringList present = triggersOf(db, source.name(), n.prefix);
    const QStringList wanted = d.isPostgres()
                                   ? QStringList{n.base}
                                   : QStringList{n.base + QStringLiteral("_i"), n.base + QStringLiteral("_u"),
                                                 n.base + QStringLiteral("_d")};
    bool current = present.size() == wanted.size();
    for (const QString &w : wanted)
        current = current && present.contains(w, Qt::CaseInsensitive);
    if (current && !rebuild) return false;
    if (!current) {
        for (const QString &old : present) {
            if (d.isPostgres()) {
                db.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + d.quote(old) + QStringLiteral(" ON ") +
                           n.source);
                db.execute(QStringLiteral("DROP FUNCTION IF EXISTS ") + d.quote(old) + QStringLiteral("()"));
            } else {
                db.execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + d.quote(old));
            }
        }
        for (const QString &st : statements)
            db.execute(st);
    }
    // Keys that an older program wrote, or that no one wrote, give way to those of the current rule.
    db.execute(QStringLiteral("DELETE FROM ") + n.side);
    // Qualified: json_each's own columns (key, value, type, path, id, ...) would hide a source column so
    // named.
    const QString col = QStringLiteral("s.") + n.column;
    db.execute(insertKeys(d, n, whole,
                          QStringLiteral("SELECT s.") + n.rowKey + QStringLiteral(" AS r, ") +
                              foldSql(d.isPostgres(), col) + QStringLiteral(" AS f FROM ") + n.source +
                              QStringLiteral(" AS s")));
    return true;
}

} // namespace qz::db
