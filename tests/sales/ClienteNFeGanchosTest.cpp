// What concluding an NF-e sale reaches through its slots: whether the customer can receive one (0, 1 or 2)
// and the edit of the customer's main address, which gets its row once and is stored with the customer's
// copy. The address dialog is the customers subsystem's; here a stand-in types into the address.
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/qzEndereco.h"
#include "sales/GravaME2.h"
#include "sales/RegistraVendas.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

class ClienteNFeGanchos : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegistraVendas();
    }
    void TearDown() override {
        GanchosGravaME2().TDados_ClienteOkNFE = nullptr;
        GanchosGravaME2().EditEnd = nullptr;
        LojaAberta::TearDown();
    }
    std::int64_t cliente(const char *cpf, const char *cep, const char *codmun) {
        executa(QStringLiteral(
                    "INSERT INTO Cliente (Nome, Cpf, Pais, Endereco, End_Numero, Cidade, UF, CEP, "
                    "End_CodMun) VALUES ('Ana', :cpf, 'BR', 'Rua A', '10', 'Campinas', 'SP', :cep, :m)"),
                {{"cpf", Variant(cpf)}, {"cep", Variant(cep)}, {"m", Variant(codmun)}});
        return valor(QStringLiteral("SELECT MAX(ID) FROM Cliente")).toInt64();
    }
};

TEST_P(ClienteNFeGanchos, TheCustomerCheckAndTheMainAddressEditGoThroughTheSaleSlots) {
    const auto ok = GanchosGravaME2().TDados_ClienteOkNFE;
    ASSERT_TRUE(ok);
    const struct {
        const char *cpf, *cep, *codmun;
        int resultado;
    } casos[] = {{"529.982.247-25", "13010-000", "3509502", 0},
                 {"529.982.247-24", "13010-000", "3509502", 1},
                 {"", "13010-000", "3509502", 1},
                 {"529.982.247-25", "1301000", "3509502", 2},
                 {"529.982.247-25", "13010-000", "", 2}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cpf + std::string(" ") + c.cep);
        EXPECT_EQ(ok(std::int32_t(cliente(c.cpf, c.cep, c.codmun))), c.resultado);
    }
    EXPECT_EQ(ok(999999), 1);

    // The address is incomplete: the sale opens the customer's main address, which now has its one row.
    const std::int64_t ana = cliente("529.982.247-25", "1301000", "3509502");
    EXPECT_EQ(ok(std::int32_t(ana)), 2);
    int aberto = 0;
    DialogosDados().TFrmEndereco_Editar = [&](TqzEndereco &e, bool aValidarNFe, bool aEndLoja) {
        ++aberto;
        EXPECT_TRUE(aValidarNFe);
        EXPECT_FALSE(aEndLoja);
        e.enCEP = QStringLiteral("13010-001");
        return true;
    };
    ASSERT_TRUE(GanchosGravaME2().EditEnd);
    GanchosGravaME2().EditEnd(std::int32_t(ana));
    EXPECT_EQ(aberto, 1);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CEP FROM Cliente WHERE ID = :c"), {{"c", Variant(ana)}}).toString(),
        QStringLiteral("13010-001"));
    EXPECT_EQ(
        conta(QStringLiteral("SELECT COUNT(*) FROM endereco WHERE cliente_id = :c AND cep = '13010-001'"),
              {{"c", Variant(ana)}}),
        1);
    EXPECT_EQ(ok(std::int32_t(ana)), 0);
}

QZ_DB_BACKENDS(ClienteNFeGanchos);

} // namespace
} // namespace qz::test
