// The transaction start of the program's own writers.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "DadosFixture.h"
#include "engine/qzSchema.h"

namespace qz::test {
namespace {

class IniciaTransacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        url = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("loja.db"));
        auto cria = db::Database::open(url);
        upgradeStoreDatabase(*cria);
        db::OpenOptions o;
        o.lockWaitMs = 50;
        o.busyTimeoutMs = 50;
        banco = db::Database::open(url, o);
        banco->setSchema(&storeSchema());
    }

    // Another connection holds the write lock for the time given (ms), on a thread of its own.
    void travaPor(int ms) {
        std::atomic<bool> travado{false};
        outro = std::thread([this, ms, &travado] {
            auto db = db::Database::open(url);
            db->beginTransaction();
            db->execute(QStringLiteral("insert into Marca (Nome) values ('x')"));
            travado = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            db->rollback();
        });
        while (!travado)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void TearDown() override {
        if (outro.joinable()) outro.join();
    }

    QTemporaryDir dir;
    QString url;
    std::unique_ptr<db::Database> banco;
    std::thread outro;
};

TEST_F(IniciaTransacaoTest, StartsOneWhenNoneIsRunningAndNothingInsideOne) {
    EXPECT_TRUE(TDados::IniciaTransacaoDB(*banco, {QStringLiteral("Produto")}, true));
    EXPECT_TRUE(banco->inTransaction());
    EXPECT_FALSE(TDados::IniciaTransacaoDB(*banco, {QStringLiteral("Produto")}, true));
    EXPECT_FALSE(TDados::IniciaTransacaoDB(*banco, {}, false));
    // Still the first one: a rollback ends it.
    banco->rollback();
    EXPECT_FALSE(banco->inTransaction());
}

TEST_F(IniciaTransacaoTest, RetriesWhileAnotherSessionHoldsTheLock) {
    travaPor(150);
    EXPECT_TRUE(TDados::IniciaTransacaoDB(*banco, {QStringLiteral("Produto")}, true));
    EXPECT_TRUE(banco->inTransaction());
    banco->rollback();
}

// No writer may go on outside a transaction: when every try fails, the failure reaches it.
TEST_F(IniciaTransacaoTest, RaisesWhenEveryTryFails) {
    travaPor(3000);
    EXPECT_ANY_THROW(TDados::IniciaTransacaoDB(*banco, {QStringLiteral("Produto")}, true));
    EXPECT_FALSE(banco->inTransaction());
}

} // namespace
} // namespace qz::test
