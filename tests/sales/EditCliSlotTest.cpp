// The sale editor's "edit customer" on a real store: the slot the editor calls reaches the record form's
// slot with the shared customer cursor standing on that customer and the NF-e checks asked for.
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "TestDatabases.h"
#include "platform/db/Table.h"
#include "sales/GravaME2.h"
#include "sales/RegistraVendas.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

class EditCliSlot : public LojaAberta {
protected:
    void TearDown() override {
        GanchosGravaME2().EditCli = nullptr;
        LojaAberta::TearDown();
    }
};

TEST_P(EditCliSlot, TheEditorsEditCustomerOpensTheRecordFormOnThatCustomer) {
    executa(QStringLiteral("INSERT INTO Cliente (Nome) VALUES ('Ana'), ('Bia')"));
    const auto bia = std::int32_t(valor(QStringLiteral("SELECT ID FROM Cliente WHERE Nome = 'Bia'")).toInt());
    RegistraVendas();
    std::vector<std::pair<QString, bool>> abertos;
    DialogosDados().TFrmCadCli_Editar = [&](db::Table &aTab, bool aValidarNFe) {
        abertos.emplace_back(aTab.field(QStringLiteral("Nome")).asString(), aValidarNFe);
        return true;
    };
    ASSERT_TRUE(GanchosGravaME2().EditCli);
    GanchosGravaME2().EditCli(bia);
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0].first, QStringLiteral("Bia"));
    EXPECT_TRUE(abertos[0].second);
    // A customer that is gone opens nothing and says so.
    EXPECT_THROW(GanchosGravaME2().EditCli(bia + 100), std::exception);
    EXPECT_EQ(abertos.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, EditCliSlot, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
