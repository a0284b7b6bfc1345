// The TEF identification numbers taken by several terminals of one store at once.
#include <QSet>
#include <thread>
#include <vector>

#include "ArquivosTeste.h"
#include "TestDatabases.h"
#include "engine/TefSequence.h"
#include "engine/qzSchema.h"
#include "objects/qzErros.h"
#include "platform/db/Query.h"

using namespace qz::test;

namespace {

// Checks that reservaCodSeqTef gives out each number once, even when two connections ask at the
// same time. The configuration row holds the last number taken, and a reservation moves it forward
// by one.
class TefSequenceTest : public DbTest {};

std::int64_t codSeq(qz::db::Database &aDb) {
    qz::db::Query q(aDb, QStringLiteral("SELECT CodSeq FROM TEF_Config"));
    q.open();
    return q.field(QStringLiteral("CodSeq")).asInt64();
}

} // namespace

TEST_P(TefSequenceTest, SemConfiguracaoRecusa) {
    upgradeStoreDatabase(*db);
    // No configuraTef call came before, so there is no counter to advance and the reservation
    // throws.
    EXPECT_THROW(qz::engine::reservaCodSeqTef(*db), EVeltrin);
}

TEST_P(TefSequenceTest, DoisTerminaisNuncaRepetemNumero) {
    upgradeStoreDatabase(*db);
    configuraTef(*db, QStringLiteral("/tmp/req"), QStringLiteral("/tmp/resp"), 56);
    EXPECT_EQ(qz::engine::reservaCodSeqTef(*db), 57u);

    constexpr int kPorTerminal = 40;
    std::vector<std::uint32_t> a, b;
    auto terminal = [this](std::vector<std::uint32_t> &aNumeros) {
        // Each thread opens its own connection, as separate terminals would, and fills its own
        // vector, so the database is what they compete for.
        auto conexao = scratch->open();
        for (int i = 0; i < kPorTerminal; ++i)
            aNumeros.push_back(qz::engine::reservaCodSeqTef(*conexao));
    };
    std::thread t1(terminal, std::ref(a)), t2(terminal, std::ref(b));
    t1.join();
    t2.join();

    QSet<std::uint32_t> todos;
    for (auto n : a)
        todos.insert(n);
    for (auto n : b)
        todos.insert(n);
    // The set drops duplicates, so a size of 80 proves there were none. With 57 already taken, the
    // numbers run from 58 to 137.
    EXPECT_EQ(todos.size(), 2 * kPorTerminal);
    EXPECT_EQ(codSeq(*db), 57 + 2 * kPorTerminal);
    for (auto n : todos)
        EXPECT_TRUE(n > 57 && n <= 57 + 2 * kPorTerminal) << n;
}

QZ_DB_BACKENDS(TefSequenceTest);
