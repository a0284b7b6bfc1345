// The main data module's address services on the store's own rows: deleting an address (detached while a
// sale was delivered there, the owner's main address passed to another), supplier documents and the
// customers' debt and credit totals.
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "platform/core/Guid.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

// Writes customers, addresses, deliveries and debt rows with plain SQL, calls one service of the
// data module and reads the same tables back to judge what it did. The two helpers return the keys
// of the rows they add, and later statements bind those keys. An address belongs to its owner
// through cliente_id, while the owner's main one is named by Cliente.endereco_id, so a test sets
// both sides itself before it deletes anything.
class DadosEnderecos : public LojaAberta {
protected:
    std::int64_t cliente(const char *nome, const char *cpf = "", bool fornecedor = false) {
        executa(QStringLiteral("INSERT INTO Cliente (Nome, Cpf, Fornecedor) VALUES (:n, :c, :f)"),
                {{"n", Variant(nome)}, {"c", Variant(cpf)}, {"f", Variant(fornecedor)}});
        // The highest ID is the new row's only while nobody else inserts customers between the two
        // statements.
        return valor(QStringLiteral("SELECT MAX(ID) FROM Cliente")).toInt64();
    }
    // Adds the address row only; making it the main one takes a separate update of the owner. The
    // id comes back as the same text that is stored, so it can be compared with a column directly.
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
    // The main address is kept twice, as a link and as copied street text, and both must follow
    // when another address takes over.
    executa(QStringLiteral("UPDATE Cliente SET endereco_id = :e, Endereco = 'Rua A' WHERE ID = :id"),
            {{"e", Variant(principal)}, {"id", Variant(ana)}});
    // This delivery is what keeps the first address from being removed: the sale still points at
    // its row.
    executa(QStringLiteral(
                "INSERT INTO Tran (Tipo, Cliente, Entregar, endereco_entrega) VALUES (4, :c, true, :e)"),
            {{"c", Variant(ana)}, {"e", Variant(principal)}});

    dados->ApagaEnd(Guid::parse(principal), true);
    // Detached means the row stays with owner 0, so the sale can still find where it was
    // delivered.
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
    // The document is stored with punctuation and handed back as its 14 digits; an unknown id
    // gives an empty text.
    EXPECT_EQ(dados->ObtemCNPJFor(std::int32_t(fornecedor)), QStringLiteral("11222333000181"));
    EXPECT_EQ(dados->ObtemCNPJFor(999999), QString());

    executa(QStringLiteral("UPDATE Cliente SET Debito = 123457, ValorCred = -5000 WHERE ID = :id"),
            {{"id", Variant(fornecedor)}});
    const std::int64_t outro = cliente("Bia");
    executa(QStringLiteral("UPDATE Cliente SET Debito = 10001, ValorCred = 25099 WHERE ID = :id"),
            {{"id", Variant(outro)}});
    // Debts add up as 123457 + 10001 = 133458 raw units. The credits leave the negative -5000 out:
    // 25099, not 20099.
    EXPECT_EQ(dados->TotalDebitos(), Currency::fromRaw(133458));
    EXPECT_EQ(dados->TotalCredValor(), Currency::fromRaw(25099));
}

// A supplier is found by the digits of its document, whatever way they were typed; a customer with the same
// document, or a text without digits, finds none.
TEST_P(DadosEnderecos, ASupplierIsFoundByTheDigitsOfItsDocument) {
    // The plain customer goes in first with the same digits, so a search that ignored the
    // Fornecedor flag could return the wrong id.
    cliente("Cliente Mesmo CNPJ", "11222333000181");
    const std::int64_t fornecedor = cliente("Distribuidora", "11.222.333/0001-81", true);
    // A supplier without a document must not be what an empty or punctuation-only search finds.
    cliente("Sem Documento", "", true);
    const struct {
        const char *cnpj;
        std::int64_t id;
    } casos[] = {{"11222333000181", fornecedor},
                 {" 11.222.333/0001-81 ", fornecedor},
                 {"11222333000182", 0},
                 {"", 0},
                 {"./-", 0}};
    for (const auto &c : casos)
        EXPECT_EQ(dados->ObtemCodFor(QString::fromLatin1(c.cnpj)), c.id) << c.cnpj;
    // tbCli keeps its order.
    EXPECT_EQ(dados->Tab().tbCli.indexName(), QStringLiteral("IID"));
}

// The debt is summed again from the customer's debt rows; TemDebito from 0.0009 up.
TEST_P(DadosEnderecos, ACustomersDebtIsSummedAgainFromItsDebtRows) {
    const std::int64_t ana = cliente("Ana");
    const std::int64_t bia = cliente("Bia");
    const auto debito = [&](std::int64_t cli, int id, std::int64_t valor) {
        executa(QStringLiteral("INSERT INTO Debito (Cliente, Tipo, ID, Valor) VALUES (:c, 1, :i, :v)"),
                {{"c", Variant(cli)}, {"i", Variant(id)}, {"v", Variant(valor)}});
    };
    debito(ana, 1, 3);
    debito(ana, 2, 2);
    debito(bia, 3, 123456);
    debito(bia, 4, 7);
    // A wrong total is planted first, so a sum that added to the old value instead of replacing it
    // would show.
    executa(QStringLiteral("UPDATE Cliente SET Debito = 990000 WHERE ID = :a"), {{"a", Variant(ana)}});
    // Gives "debt|flag", where the flag part is 1 only if TemDebito is true; a null flag counts as
    // 0.
    const auto guardado = [&](std::int64_t cli) {
        return QString::number(
                   valor(QStringLiteral("SELECT Debito FROM Cliente WHERE ID = :c"), {{"c", Variant(cli)}})
                       .toInt64()) +
               u'|' +
               QString::number(
                   conta(QStringLiteral("SELECT COUNT(*) FROM Cliente WHERE ID = :c AND TemDebito = :t"),
                         {{"c", Variant(cli)}, {"t", Variant(true)}}));
    };
    dados->TotalizaDebCli(std::int32_t(ana));
    // 3 + 2 = 5 raw units is 0.0005, under the 0.0009 limit, so the flag stays off although the
    // debt is not zero.
    EXPECT_EQ(guardado(ana), QStringLiteral("5|0"));
    dados->TotalizaDebCli(std::int32_t(bia));
    // 123456 + 7 = 123463, well over the limit; Ana's rows are not mixed in.
    EXPECT_EQ(guardado(bia), QStringLiteral("123463|1"));
    EXPECT_NO_THROW(dados->TotalizaDebCli(999999));
}

QZ_DB_BACKENDS(DadosEnderecos);

} // namespace
} // namespace qz::test
