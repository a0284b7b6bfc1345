#pragma once
// A store database of either backend with the full schema and an open engine module on it, plus small helpers
// that write rows through the module's cursors (so the derived columns are kept as in production) and read
// values back with independent queries.
#include <memory>
#include <utility>
#include <vector>

#include "TestDatabases.h"
#include "engine/qzDMServ.h"
#include "engine/qzSchema.h"
#include "platform/core/Variant.h"
#include "platform/db/Query.h"

namespace qz::test {

using Campos = std::vector<std::pair<const char *, qz::Variant>>;

class EngineTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (!db) return;
        upgradeStoreDatabase(*db);
        dm = std::make_unique<TDM>(*db);
        dm->Open(false);
    }
    void TearDown() override {
        dm.reset();
        DbTest::TearDown();
    }

    // Appends a row through the cursor and returns its auto-increment ID (0 when the table has none).
    static std::int64_t insere(qz::db::Table &t, const Campos &campos) {
        t.append();
        for (const auto &[nome, valor] : campos)
            t.field(QString::fromLatin1(nome)).setVariant(valor);
        t.post();
        const QString ai = t.def().autoIncColumn();
        return ai.isEmpty() ? 0 : t.field(ai).asInt64();
    }

    // One value of a query's first row, as text ("<null>" for Null, "<none>" without a row).
    QString valor(const QString &sql, const std::vector<std::pair<QString, qz::Variant>> &params = {}) {
        qz::db::Query q(*db, sql);
        for (const auto &[n, v] : params)
            q.setParam(n, v);
        q.open();
        if (q.isEmpty()) return QStringLiteral("<none>");
        return q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString();
    }
    double real(const QString &sql, const std::vector<std::pair<QString, qz::Variant>> &params = {}) {
        qz::db::Query q(*db, sql);
        for (const auto &[n, v] : params)
            q.setParam(n, v);
        q.open();
        return q.isEmpty() ? -999999 : q.field(0).asDouble();
    }

    std::unique_ptr<TDM> dm;
};

} // namespace qz::test
