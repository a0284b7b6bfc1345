#pragma once
// The entry-point tests' store: the real store server on the backend of the test, the main data module
// logged in as "admin" with the store open, a connection of the test's own to check what was stored, and the
// dialog slots emptied again at the end.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "Consulta.h"
#include "DadosFixture.h"
#include "platform/core/Currency.h"
#include "platform/core/Variant.h"
#include "platform/db/Database.h"
#include "platform/db/Table.h"

namespace qz::test {

class LojaAberta : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override;
    void TearDown() override;

    // A product row written as the admin program writes it; its ID.
    std::int64_t produto(const QString &descricao, bool naoControlaEstoque = true);
    // A product with its code and price as the product editor writes it, found by the entry panel; its ID.
    std::int64_t cadastra(const QString &codigo, const QString &descricao, const char *preco,
                          const std::function<void(db::Table &)> &mais = {});
    // A component of a kit product (both by ID) with its quantity and unit price.
    void componente(std::int64_t kit, std::int64_t filho, double qtd, const char *unitario);
    // Opens a register through the server with the balance and refreshes the module's state; its id.
    std::int32_t abreCaixa(Currency saldo = Currency());
    // One value of the test's own query.
    Variant valor(const QString &sql, const Params &params = {});
    std::int64_t conta(const QString &sql, const Params &params = {});
    // A money column, read as money.
    Currency moeda(const QString &sql, const Params &params = {});
    // A statement without rows on the test's connection.
    void executa(const QString &sql, const Params &params = {});

    // A user without password and administrator flag, with these rights lines ("107=S\r\n"), saved through
    // the store server.
    void usuarioComDireitos(const QString &nome, const QString &direitos);
    // The module goes and a new one logs in as that user (no password), with the store open.
    void entraNaLojaComo(std::unique_ptr<TDados> &modulo, const QString &usuario);

    ProgramaAdmin programa;
    std::unique_ptr<Loja> loja;
    std::unique_ptr<TDados> dados;
    std::unique_ptr<db::Database> db;
};

} // namespace qz::test
