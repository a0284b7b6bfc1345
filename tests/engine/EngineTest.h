#pragma once
// A store database of either backend with the full schema and an open engine module on it, plus small helpers
// that write rows through the module's cursors (so the derived columns are kept as in production) and read
// values back with independent queries. The free helpers also serve the posting tests through the server.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Consulta.h"
#include "TestDatabases.h"
#include "base/ModoServidor.h"
#include "engine/NotifTran.h"
#include "engine/qzDMCaixa.h"
#include "engine/qzDMServ.h"
#include "engine/qzSchema.h"
#include "objects/qzConfig.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/ScopedHook.h"
#include "platform/core/Variant.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace qz::test {

using Campos = std::vector<std::pair<const char *, qz::Variant>>;
using Parametros = std::vector<std::pair<QString, qz::Variant>>;

inline Currency din(const char *texto) {
    return Currency::fromString(QString::fromLatin1(texto));
}

// Appends a row through the cursor and returns its auto-increment ID (0 when the table has none).
inline std::int64_t insere(qz::db::Table &t, const Campos &campos) {
    t.append();
    for (const auto &[nome, valor] : campos)
        t.field(QString::fromLatin1(nome)).setVariant(valor);
    t.post();
    const QString ai = t.def().autoIncColumn();
    return ai.isEmpty() ? 0 : t.field(ai).asInt64();
}

// One value of a query's first row, as text ("<null>" for Null, "<none>" without a row).
inline QString valor(qz::db::Database &db, const QString &sql, const Parametros &params = {}) {
    qz::db::Query q = consulta(db, sql, params);
    if (q.isEmpty()) return QStringLiteral("<none>");
    return q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString();
}
inline double real(qz::db::Database &db, const QString &sql, const Parametros &params = {}) {
    qz::db::Query q = consulta(db, sql, params);
    return q.isEmpty() ? -999999 : q.field(0).asDouble();
}
// A money value of a query's first row (0 without a row).
inline Currency moeda(qz::db::Database &db, const QString &sql, const Parametros &params = {}) {
    qz::db::Query q = consulta(db, sql, params);
    return q.isEmpty() ? Currency() : q.field(0).asCurrency();
}

// The notes the engine sends to the host while this lives, from any thread.
class NotasHost {
public:
    NotasHost()
        : FGancho(SetNotifTranSink, [this](std::unique_ptr<TNotifTran> n) {
              std::lock_guard lock(FMutex);
              FNotas.push_back(*n);
          }) {}
    NotasHost(const NotasHost &) = delete;
    NotasHost &operator=(const NotasHost &) = delete;
    std::vector<TNotifTran> notas() {
        std::lock_guard lock(FMutex);
        return FNotas;
    }

private:
    std::mutex FMutex;
    std::vector<TNotifTran> FNotas;
    qz::ScopedHook<TNotifTranSink> FGancho;
};

// The global configuration replaced by a test's own while this lives, then put back.
class ConfigTeste {
public:
    explicit ConfigTeste(const std::function<void(TqzConfig &)> &muda) {
        auto c = std::make_unique<TqzConfig>();
        muda(*c);
        FAnterior = TrocaConfigGlobal(std::move(c));
    }
    ~ConfigTeste() { TrocaConfigGlobal(std::move(FAnterior)); }
    ConfigTeste(const ConfigTeste &) = delete;
    ConfigTeste &operator=(const ConfigTeste &) = delete;

private:
    std::unique_ptr<TqzConfig> FAnterior;
};

// The process taken for the store server (or the admin program) while this lives.
class ModoServidorTeste {
public:
    explicit ModoServidorTeste(bool servidor) : FAntes(ModoServidor()) { SetModoServidor(servidor); }
    ~ModoServidorTeste() { SetModoServidor(FAntes); }
    ModoServidorTeste(const ModoServidorTeste &) = delete;
    ModoServidorTeste &operator=(const ModoServidorTeste &) = delete;

private:
    bool FAntes;
};

class EngineTest : public DbTest {
protected:
    EngineTest() : DbTest(ScratchContent::StoreSchema) {}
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

    static Currency din(const char *texto) { return qz::test::din(texto); }
    static std::int64_t insere(qz::db::Table &t, const Campos &campos) { return qz::test::insere(t, campos); }

    QString valor(const QString &sql, const Parametros &params = {}) {
        return qz::test::valor(*db, sql, params);
    }
    double real(const QString &sql, const Parametros &params = {}) {
        return qz::test::real(*db, sql, params);
    }
    Currency moeda(const QString &sql, const Parametros &params = {}) {
        return qz::test::moeda(*db, sql, params);
    }

    // A transaction row of a cash session, live and paid, with the test's own columns after these.
    std::int64_t tranDoCaixa(std::int64_t caixa, int tipo, DateTime dh, const Campos &outros) {
        Campos c = {{"Tipo", tipo},      {"UID", Guid::create().toString()},
                    {"Caixa", caixa},    {"CaixaPag", caixa},
                    {"DataHora", dh},    {"PagPend", false},
                    {"Cancelado", false}};
        c.insert(c.end(), outros.begin(), outros.end());
        return insere(dm->tTran, c);
    }

    std::unique_ptr<TDM> dm;
};

// The cash session module on the engine module, the store asking for the opening and closing balances.
class CaixaTeste : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FConfig.emplace([](TqzConfig &c) {
            c.PedirSaldoI = true;
            c.PedirSaldoF = true;
        });
        if (!db) return;
        loja();
        cx = std::make_unique<TdmCaixa>(*dm);
    }
    void TearDown() override {
        cx.reset();
        EngineTest::TearDown();
        FConfig.reset();
    }
    // The suite's rows, written before the cash module starts.
    virtual void loja() {}

    std::int32_t abre(Currency saldo) {
        std::int32_t n = 0;
        EXPECT_EQ(cx->AbreCaixa(QStringLiteral("ana"), false, n, saldo), 0);
        return n;
    }
    void tran(std::int32_t caixa, int tipo, const Campos &outros) {
        tranDoCaixa(caixa, tipo, DateTime::now(), outros);
    }
    QString caixaCampo(const char *campo, std::int32_t n) {
        return valor(QStringLiteral("SELECT %1 FROM Caixa WHERE ID = :id").arg(QLatin1String(campo)),
                     {{QStringLiteral("id"), qz::Variant(std::int64_t(n))}});
    }
    // Every column of the tables the cash operations write, row by row.
    QString dump() {
        return qz::test::dumpTables(
            *db, {QStringLiteral("Caixa"), QStringLiteral("Tran"), QStringLiteral("Config")});
    }

    std::unique_ptr<TdmCaixa> cx;

private:
    std::optional<ConfigTeste> FConfig;
};

} // namespace qz::test
