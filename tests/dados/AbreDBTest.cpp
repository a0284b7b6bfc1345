// Opening the store after a login, against the real store server, on SQLite (found through the server's
// folder) and on PostgreSQL (through the "db" setting).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "DadosFixture.h"
#include "base/TermID.h"
#include "engine/qzDMServ.h"
#include "objects/qzCompCliente.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

// Runs each case once per backend named in GetParam(). A test gets its logged-in data object from
// loja->entra(), calls AbreDB on it, and then reads the result two ways: through the tables and
// memory tables that object holds, and through a separate connection from abreBanco that shows
// what is really stored.
class AbreDBTest : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override { novaLoja(); }

    // Replaces the current store with a new one. A fatal failure or skip inside iniciaLoja ends
    // only that helper, so a test that calls this from its own body has to check HasFatalFailure()
    // and IsSkipped() before going on. After SetUp, gtest makes that check itself.
    void novaLoja() {
        loja = std::make_unique<Loja>();
        iniciaLoja(*loja, GetParam());
    }

    // Declared before loja, so it is destroyed after it: members go in reverse order, and the
    // store is gone before the program object is.
    ProgramaAdmin programa;
    std::unique_ptr<Loja> loja;
};

TEST_P(AbreDBTest, NewStoreGetsOneTerminalRowAndSeedRowsOnceAcrossTwoStarts) {
    // Both passes use the same store. The first finds it empty and the second finds the rows the
    // first one left, so the counts of 1 after the loop would become 2 if an open added its rows
    // without looking.
    for (int inicio = 1; inicio <= 2; ++inicio) {
        SCOPED_TRACE(inicio);
        auto dados = loja->entra();
        ASSERT_TRUE(dados->AbreDB()) << programa.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(dados->DBAberto());
        ASSERT_NE(dados->DM(), nullptr);
        // The users and the payment means of the client component, "Misto" first.
        EXPECT_TRUE(dados->mtUsuario().locate(QStringLiteral("Username"), {QStringLiteral("admin")}));
        // The locate above moved the cursor to the admin row of another table, but this one may
        // stand anywhere, so it is put on its first row before the order is checked.
        dados->mtEsp().first();
        EXPECT_EQ(dados->mtEsp().field(QStringLiteral("ID")).asInt(), 65535);
        EXPECT_EQ(dados->mtEsp().field(QStringLiteral("Nome")).asString(), QStringLiteral("Misto"));
        EXPECT_TRUE(dados->mtEsp().locate(QStringLiteral("ID"), {1}));
        // The computed fields of the seeded NFCONFIG row.
        TTabelasDados &t = dados->Tab();
        t.tNFConfig.first();
        EXPECT_FALSE(t.tNFConfig.field(QStringLiteral("ESAT")).asBool());
        EXPECT_EQ(t.tNFConfig.field(QStringLiteral("NFStr")).asString(), QStringLiteral("NFC-e"));
        EXPECT_TRUE(t.tNFConfig.field(QStringLiteral("nfe_venda_norm")).asBool());
    }
    // The list is not cleared between the passes, so an empty list here covers both starts.
    EXPECT_TRUE(programa.mensagens.isEmpty());
    // Counts come from a connection of the test's own, so they show rows that reached the database
    // and not just what the module's open tables hold.
    auto db = loja->abreBanco();
    EXPECT_EQ(contaLinhas(*db, QStringLiteral("NFCONFIG")), 1);
    EXPECT_EQ(contaLinhas(*db, QStringLiteral("qelapp_pref")), 1);
    EXPECT_EQ(contaLinhas(*db, QStringLiteral("Terminal")), 1);
    db::Query q(*db, QStringLiteral("select TermID from Terminal"));
    q.open();
    // The count above proves there is one row; this proves it belongs to the current terminal. The
    // value is read as a GUID and turned back into text, so it must come out in the same form as
    // TermIDAtual().
    EXPECT_EQ(q.field(QStringLiteral("TermID")).asGuid().toString(), TermIDAtual());
}

TEST_P(AbreDBTest, RowsAlreadyThereAreKeptAndAnotherTerminalAddsItsOwnRow) {
    {
        // The rows are written before the login, and the block ends the connection before AbreDB
        // runs. The two tables are declared after db and so are destroyed before it.
        auto db = loja->abreBanco();
        db::Table nf(*db, QStringLiteral("NFCONFIG"));
        nf.open();
        nf.append();
        nf.field(QStringLiteral("End_UF")).setString(QStringLiteral("sp"));
        nf.field(QStringLiteral("EmitirNFCe")).setBool(true);
        nf.field(QStringLiteral("nfe_venda")).setBool(false);
        nf.post();
        db::Table term(*db, QStringLiteral("Terminal"));
        term.open();
        term.append();
        // An id other than that of the current terminal. The open must not take this row for its
        // own, which is why the Terminal count below is 1 + 1 = 2.
        term.field(QStringLiteral("TermID"))
            .setString(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
        term.post();
    }
    auto dados = loja->entra();
    ASSERT_TRUE(dados->AbreDB()) << programa.mensagens.join(u'\n').toStdString();
    TTabelasDados &t = dados->Tab();
    t.tNFConfig.first();
    // The stored row decides these values: with End_UF "sp" in lower case, EmitirNFCe true and
    // nfe_venda false, all three results are the opposite of those of the seeded row in the test
    // above.
    EXPECT_TRUE(t.tNFConfig.field(QStringLiteral("ESAT")).asBool());
    EXPECT_EQ(t.tNFConfig.field(QStringLiteral("NFStr")).asString(), QStringLiteral("CF-e SAT"));
    EXPECT_FALSE(t.tNFConfig.field(QStringLiteral("nfe_venda_norm")).asBool());
    auto db = loja->abreBanco();
    // Still 1, because a row that is already there takes the place of the seed row.
    EXPECT_EQ(contaLinhas(*db, QStringLiteral("NFCONFIG")), 1);
    EXPECT_EQ(contaLinhas(*db, QStringLiteral("Terminal")), 2);
}

// Every shared table of the module exists in a new store with the index (or column order) it keeps at rest;
// those the open does not reach open when a screen asks.
TEST_P(AbreDBTest, NewStoreHasEverySharedTableOnItsIndex) {
    struct Caso {
        const char *nome;
        // A pointer to member, so the list can be written before there is a data object and
        // applied later to the one that was opened.
        db::Table TTabelasDados::*tabela;
        const char *tabelaBanco;
        // When both this and campos are empty, as for tbConfig, the table is expected to have
        // neither an index nor a column order. tbCategoria has only the second, "Descricao".
        const char *indice; // empty: see campos
        const char *campos;
        // The state right after AbreDB, before the loop below opens the table itself.
        bool abertaNoInicio;
    };
    using T = TTabelasDados;
    // Several entries stand on one database table: five on Cliente and four on tipotran. Each is
    // an object of its own, with its own index and open state, so each needs its own line.
    const std::vector<Caso> casos = {
        {"tbCli", &T::tbCli, "Cliente", "IID", "", true},
        {"tbPro", &T::tbPro, "Produto", "IID", "", true},
        {"tbTran", &T::tbTran, "Tran", "IID", "", true},
        {"tbMovEst", &T::tbMovEst, "MovEst", "ITranItem", "", true},
        {"tbConfig", &T::tbConfig, "Config", "", "", true},
        {"tbLayout", &T::tbLayout, "Layout", "IPubGridUsuario", "", true},
        {"tbCaixa", &T::tbCaixa, "Caixa", "IAberto", "", true},
        {"tbIC", &T::tbIC, "infoCampanha", "IIP", "", true},
        {"tbEspecie", &T::tbEspecie, "Especie", "IID", "", true},
        {"tbDoc", &T::tbDoc, "Doc", "ITipoBobinaNome", "", true},
        {"tbTerm", &T::tbTerm, "Terminal", "ITermID", "", true},
        {"tbNCM", &T::tbNCM, "NCM", "INCM", "", true},
        {"tNFConfig", &T::tNFConfig, "NFCONFIG", "", "", true},
        {"tCFOP", &T::tCFOP, "CFOP", "ICodigo", "", true},
        {"tBrTrib", &T::tBrTrib, "BRTrib", "IID", "", true},
        {"tbNFE", &T::tbNFE, "NFE", "ITran", "", true},
        {"tbMun", &T::tbMun, "MunBr", "ICodigo", "", true},
        {"tbCest", &T::tbCest, "br_cest", "I_ncm_cest", "", true},
        {"tTax", &T::tTax, "tax", "I_tax_id", "", true},
        {"tTaxItens", &T::tTaxItens, "tax_itens", "I_grupo_item", "", true},
        {"tbEnd", &T::tbEnd, "endereco", "I_cliente_pos", "", true},
        {"tbBRTrib_Tipo", &T::tbBRTrib_Tipo, "BRTrib_Tipo", "I_brtrib_tipo", "", true},
        {"tbTipoTranEst", &T::tbTipoTranEst, "tipotran", "I_tipo", "", true},
        {"tbTipoTranCx", &T::tbTipoTranCx, "tipotran", "I_tipo", "", true},
        {"tbTipoTran", &T::tbTipoTran, "tipotran", "I_tipo", "", true},
        {"tbTipoTranEst_SemFiltro", &T::tbTipoTranEst_SemFiltro, "tipotran", "I_tipo", "", false},
        {"tCCE", &T::tCCE, "CCe", "IUID", "", true},
        {"tbTransp", &T::tbTransp, "Cliente", "ITranspEntNome", "", true},
        {"tbMarca", &T::tbMarca, "Marca", "IUID", "", true},
        {"tbCliSel", &T::tbCliSel, "Cliente", "IFornecedorNome", "", false},
        {"tClientes", &T::tClientes, "Cliente", "IFornecedorNome", "", false},
        {"tFor", &T::tFor, "Cliente", "IID", "", true},
        {"tTran2", &T::tTran2, "Tran", "IID", "", false},
        {"tAuxTran", &T::tAuxTran, "Tran", "IID", "", false},
        {"tProd", &T::tProd, "Produto", "ICodigo", "", false},
        {"tbNFe2", &T::tbNFe2, "NFE", "IChave", "", false},
        {"tMovEst", &T::tMovEst, "MovEst", "ITranItem", "", false},
        {"tInutRej", &T::tInutRej, "nfe_inut", "IRejErroID", "", true},
        {"tbCategoria", &T::tbCategoria, "Categoria", "", "Descricao", false},
        {"tProdFornec", &T::tProdFornec, "ProdFor", "", "Produto;Fornecedor", false},
        {"tProdFor", &T::tProdFor, "ProdFor", "IForRef", "", false},
        {"tTipo", &T::tTipo, "CategoriaCP", "IID", "", true},
        {"tBol3", &T::tBol3, "CP", "INumDoc", "", true},
        {"tCoresGrid", &T::tCoresGrid, "CoresGrid", "IFormGridColuna", "", false},
        {"tXmlCompra", &T::tXmlCompra, "xmls_compra", "ITran", "", false},
        {"tTEFTran", &T::tTEFTran, "TEF_Tran", "", "Tran", false},
        {"tPagEsp", &T::tPagEsp, "PagEspecies", "IID", "", false},
        {"tConfig", &T::tConfig, "Config", "", "", false},
        {"tDepartamentos", &T::tDepartamentos, "Departamento", "IDepartamento", "", false},
        {"tQelAppPref_", &T::tQelAppPref_, "qelapp_pref", "IID", "", true},
        {"tTiluza", &T::tTiluza, "Tiluza", "IID", "", true},
    };
    auto dados = loja->entra();
    ASSERT_TRUE(dados->AbreDB()) << programa.mensagens.join(u'\n').toStdString();
    TTabelasDados &t = dados->Tab();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Member access binds tighter than .*, so this reads as t.*(c.tabela) and gives the real
        // table of this data object, not a copy.
        db::Table &tab = t.*c.tabela;
        EXPECT_EQ(tab.def().name(), QLatin1String(c.tabelaBanco));
        EXPECT_EQ(tab.indexName(), QLatin1String(c.indice));
        EXPECT_EQ(tab.indexFieldNames(), QLatin1String(c.campos));
        // Must come before the open() below, which would make the expected false impossible to
        // see.
        EXPECT_EQ(tab.isOpen(), c.abertaNoInicio);
        // Called on tables that are already open too, where it must do no harm. For the others
        // this is the first open, so a table or index that the new store lacks would show here.
        EXPECT_NO_THROW(tab.open());
        EXPECT_TRUE(tab.isOpen());
    }
    EXPECT_TRUE(t.qEspecie.isOpen());
    // The memory tables the module keeps beside them.
    EXPECT_TRUE(dados->mtUsuario().isOpen());
    EXPECT_TRUE(dados->mtEsp().isOpen());
    EXPECT_TRUE(dados->mtTransp().isOpen());
    EXPECT_TRUE(dados->mtPaises().isOpen());
    EXPECT_EQ(dados->mtCloneUsuario().fieldNames(), dados->mtUsuario().fieldNames());
}

// The carrier list holds the active carriers and deliverers, trimmed and by name, and a reload keeps the
// carrier it stood on.
TEST_P(AbreDBTest, CarrierListHoldsActiveCarriersByNameAndReloadKeepsTheCurrentOne) {
    struct Linha {
        const char *nome;
        bool fornecedor, transpEnt;
        int tipoFor;
    };
    // Writes straight to the Cliente table through a connection of its own, closed on return, so
    // the module's memory list knows nothing of the new rows until it is loaded again.
    const auto insere = [this](const std::vector<Linha> &linhas) {
        auto db = loja->abreBanco();
        db::Table cli(*db, QStringLiteral("Cliente"));
        cli.open();
        for (const Linha &l : linhas) {
            cli.append();
            cli.field(QStringLiteral("Nome")).setString(QString::fromUtf8(l.nome));
            cli.field(QStringLiteral("Fornecedor")).setBool(l.fornecedor);
            cli.field(QStringLiteral("TranspEnt")).setBool(l.transpEnt);
            cli.field(QStringLiteral("TipoFor")).setInt(l.tipoFor);
            cli.post();
        }
    };
    // Only the first two rows may reach the list: Beta is a supplier without TranspEnt and Cliente
    // Comum is neither. Zeta is inserted first and with leading spaces, so a list in insertion
    // order, or one sorted on the untrimmed name, would put it before Alfa.
    insere({{"  Zeta Transportes ", true, true, 1},
            {"Alfa Entregas", true, true, 2},
            {"Beta Fornecedor", true, false, 0},
            {"Cliente Comum", false, false, 0}});
    // Walks to the end of the table and leaves the cursor there, so a test that cares about the
    // current row must look at it before calling this.
    const auto lista = [](db::MemTable &mt) {
        std::vector<std::pair<QString, int>> out;
        for (mt.first(); !mt.eof(); mt.next())
            out.emplace_back(mt.field(QStringLiteral("Nome")).asString(),
                             mt.field(QStringLiteral("TipoFor")).asInt());
        return out;
    };
    using Lista = std::vector<std::pair<QString, int>>;

    auto dados = loja->entra();
    ASSERT_TRUE(dados->AbreDB()) << programa.mensagens.join(u'\n').toStdString();
    db::MemTable &mt = dados->mtTransp();
    EXPECT_EQ(lista(mt),
              (Lista{{QStringLiteral("Alfa Entregas"), 2}, {QStringLiteral("Zeta Transportes"), 1}}));
    EXPECT_EQ(dados->Tab().tbTransp.recordCount(), 2);

    ASSERT_TRUE(mt.locate(QStringLiteral("Nome"), {QStringLiteral("Zeta Transportes")}));
    // The ID is kept rather than the position, because Gama Fretes sorts between the two and moves
    // Zeta from the second place to the third.
    const std::int64_t zeta = mt.field(QStringLiteral("ID")).asInt64();
    insere({{"Gama Fretes", true, true, 1}});
    dados->LoadTransp();
    // Checked before lista, which would move the cursor away from the row the reload kept.
    EXPECT_EQ(mt.field(QStringLiteral("ID")).asInt64(), zeta);
    EXPECT_EQ(lista(mt), (Lista{{QStringLiteral("Alfa Entregas"), 2},
                                {QStringLiteral("Gama Fretes"), 1},
                                {QStringLiteral("Zeta Transportes"), 1}}));
}

// A table the store lacks stops the open: its name leads the one message, the client is off and the
// program is told to end; nothing stays open.
TEST_P(AbreDBTest, MissingTableIsReportedByNameAndNothingStaysOpen) {
    // One the module opens in its own list, one only the engine module opens, one opened after the seeds.
    for (const char *tabela : {"Marca", "Debito", "CFOP"}) {
        SCOPED_TRACE(tabela);
        // The string_view makes this compare the text and not the pointers. The first pass uses
        // the store from SetUp; the later ones need a new store, since the previous one has
        // already lost a table.
        if (tabela != std::string_view("Marca")) novaLoja();
        if (HasFatalFailure() || IsSkipped()) return;
        programa.mensagens.clear();
        auto dados = loja->entra();
        // Built before AbreDB so that it is listening when the failure signals are sent; each is
        // expected exactly once.
        Sinais sinais(*dados);
        // Dropped after the login and before the open, so the login works on a complete store and
        // AbreDB is the call that meets the gap.
        loja->abreBanco()->execute(QStringLiteral("drop table ") + QLatin1String(tabela));
        EXPECT_FALSE(dados->AbreDB());
        ASSERT_EQ(programa.mensagens.size(), 1) << programa.mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(programa.mensagens[0].startsWith(QLatin1String(tabela) + QStringLiteral(": ")))
            << programa.mensagens[0].toStdString();
        EXPECT_TRUE(dados->FalhaDB());
        EXPECT_FALSE(dados->DBAberto());
        EXPECT_EQ(dados->DM(), nullptr);
        EXPECT_FALSE(dados->CM().Ativo());
        EXPECT_EQ(sinais.falhouAbrirDB, 1);
        EXPECT_EQ(sinais.fimDoPrograma, 1);
        // The client's own deactivation after the failure says nothing more.
        QCoreApplication::processEvents();
        EXPECT_EQ(programa.mensagens.size(), 1);
        EXPECT_EQ(dados->Timer1Timer(), 0);
    }
}

// Creates every case twice, with dbKindName supplying the part of the test name that tells the
// backends apart.
INSTANTIATE_TEST_SUITE_P(Backends, AbreDBTest, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
