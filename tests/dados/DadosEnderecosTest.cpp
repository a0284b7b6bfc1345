// The main data module's address services on the store's own rows: deleting an address (detached while a
// sale was delivered there, the owner's main address passed to another), supplier documents and the
// customers' debt and credit totals.
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "platform/core/Guid.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

class DadosEnderecos : public LojaAberta {
protected:
    std::int64_t cliente(const char *nome, const char *cpf = "", bool fornecedor = false) {
        executa(QStringLiteral("INSERT INTO Cliente (Nome, Cpf, Fornecedor) VALUES (:n, :c, :f)"),
                {{"n", Variant(nome)}, {"c", Variant(cpf)}, {"f", Variant(fornecedor)}});
        return valor(QStringLiteral("SELECT MAX(ID) FROM Cliente")).toInt64();
    }
    QString endereco(std::int64_t dono, int pos, const char *rua) {
        const QString id = Guid::create().toString();
        executa(QStringLiteral("INSERT INTO endereco (endereco_id, cliente_id, pos, endereco, cidade, pais) "
                               "VALUES (:id, :c, :p, :r, 'Campinas', 'BR')"),
                {{"id", Variant(id)}, {"c", Variant(dono)}, {"p", Variant(pos)}, {"r", Variant(rua)}});
        return id;
    }
};

TEST_P(DadosEnderecos, DeletingAMainAddressPromotesAnotherAndADeliveredOneIsOnlyDetached) {
    const std::int64_t ana = cliente("Ana");
    const QString principal = endereco(ana, 0, "Rua A");
    const QString segundo = endereco(ana, 1, "Rua B");
    executa(QStringLiteral("UPDATE Cliente SET endereco_id = :e, Endereco = 'Rua A' WHERE ID = :id"),
            {{"e", Variant(principal)}, {"id", Variant(ana)}});
    executa(QStringLiteral(
                "INSERT INTO Tran (Tipo, Cliente, Entregar, endereco_entrega) VALUES (4, :c, true, :e)"),
            {{"c", Variant(ana)}, {"e", Variant(principal)}});

    dados->ApagaEnd(Guid::parse(principal), true);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM endereco WHERE endereco_id = :e AND cliente_id = 0"),
                    {{"e", Variant(principal)}}),
              1);
    EXPECT_EQ(valor(QStringLiteral("SELECT endereco_id FROM Cliente WHERE ID = :id"), {{"id", Variant(ana)}})
                  .toString(),
              segundo);
    EXPECT_EQ(valor(QStringLiteral("SELECT Endereco FROM Cliente WHERE ID = :id"), {{"id", Variant(ana)}})
                  .toString(),
              QStringLiteral("Rua B"));

    // Never delivered: the row goes; the last one leaves the owner with no main address.
    dados->ApagaEnd(Guid::parse(segundo), true);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM endereco WHERE endereco_id = :e"),
                    {{"e", Variant(segundo)}}),
              0);
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT endereco_id FROM Cliente WHERE ID = :id"), {{"id", Variant(ana)}})
            .isNull());
}

TEST_P(DadosEnderecos, SupplierDocumentsAndTheCustomersTotals) {
    const std::int64_t fornecedor = cliente("Distribuidora", "11.222.333/0001-81", true);
    EXPECT_EQ(dados->ObtemCNPJFor(std::int32_t(fornecedor)), QStringLiteral("11222333000181"));
    EXPECT_EQ(dados->ObtemCNPJFor(999999), QString());

    executa(QStringLiteral("UPDATE Cliente SET Debito = 123457, ValorCred = -5000 WHERE ID = :id"),
            {{"id", Variant(fornecedor)}});
    const std::int64_t outro = cliente("Bia");
    executa(QStringLiteral("UPDATE Cliente SET Debito = 10001, ValorCred = 25099 WHERE ID = :id"),
            {{"id", Variant(outro)}});
    EXPECT_EQ(dados->TotalDebitos(), Currency::fromRaw(133458));
    EXPECT_EQ(dados->TotalCredValor(), Currency::fromRaw(25099));
}

QZ_DB_BACKENDS(DadosEnderecos);

} // namespace
} // namespace qz::test
