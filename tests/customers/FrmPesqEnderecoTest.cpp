// The delivery-address picker on a real store: the customer's main address gets its row once, a new address
// goes after the owner's last, a sale without customer lists no stored address, the last address stays, and
// the map, route and copy commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QUrlQuery>

#include "EnderecosLoja.h"
#include "customers/qzaFrmEndereco.h"
#include "customers/qzaFrmPesqEndereco.h"
#include "objects/qzConfig.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Drives the address picker, TFrmPesqEndereco, without showing it, and checks each result both in
// its list and in the endereco table. Load takes the owner and the wanted address; the buttons
// then work on the current address, which Atual returns. Address dialogs opened by a click are
// filled in by the installed BaseDialog driver, so the driver must be set before the click.
// Questions land in mensagens and are answered by respostaSim, and opened pages are collected in
// paginas.
class FrmPesqEndereco : public EnderecosLoja {
protected:
    // The configuration is global and would carry the store's address id into the next test, where
    // the route would no longer ask for it. It is cleared before the base takes its own setup
    // down.
    void TearDown() override {
        ConfigGlobal().SetEndereco_Loja(QString());
        EnderecosLoja::TearDown();
    }
    // Only installs the driver; the dialog is filled later, when a click opens it. The street is
    // therefore captured by value. The cast is unchecked, so the next dialog must be a
    // TFrmEndereco.
    void digitaRua(const QString &rua) {
        BaseDialog::setDriver([rua](BaseDialog &d) {
            auto &f = static_cast<TFrmEndereco &>(d);
            f.edbr_Logr->setText(rua);
            f.btnSalvar->click();
        });
    }
    std::int64_t linhas(std::int64_t dono) {
        return conta(QStringLiteral("SELECT COUNT(*) FROM endereco WHERE cliente_id = :c"),
                     {{"c", Variant(dono)}});
    }
};

TEST_P(FrmPesqEndereco, TheMainAddressGetsItsRowOnceAndANewOneGoesAfterTheOwnersLast) {
    const std::int64_t ana =
        cliente(QStringLiteral("Ana"), QStringLiteral("Rua do Cadastro"), QStringLiteral("Campinas"));
    {
        // This picker lives in its own block, so the second one below starts from the store alone
        // and cannot reuse a list held in memory.
        TFrmPesqEndereco p;
        p.Load(std::uint32_t(ana), Guid::empty());
        ASSERT_EQ(p.Count(), 1);
        // isVisibleTo is asked because the picker itself is never shown, so isVisible would be
        // false for every button. With one address the button is hidden, hence the direct call to
        // Excluir.
        EXPECT_FALSE(p.btnExcluir->isVisibleTo(&p));
        // The last address cannot be deleted.
        p.Excluir();
        EXPECT_EQ(p.Count(), 1);
        EXPECT_NO_THROW(p.Valida());
    }
    const QString id =
        valor(QStringLiteral("SELECT endereco_id FROM Cliente WHERE ID = :id"), {{"id", Variant(ana)}})
            .toString();
    ASSERT_TRUE(Guid::tryParse(id));
    // The row made by Load sits at position 0, and the customer's record points to it through
    // endereco_id.
    EXPECT_EQ(valor(QStringLiteral("SELECT endereco FROM endereco WHERE endereco_id = :e AND pos = 0"),
                    {{"e", Variant(id)}})
                  .toString(),
              QStringLiteral("Rua do Cadastro"));

    TFrmPesqEndereco p;
    p.Load(std::uint32_t(ana), Guid::empty());
    // The second Load finds the row through that id and adds no other.
    EXPECT_EQ(linhas(ana), 1);
    // A position taken further on: the new one goes after it, never at 0.
    endereco(ana, 4, QStringLiteral("Rua Quatro"));
    digitaRua(QStringLiteral("Rua Nova"));
    p.btnNovo->click();
    // Rua Quatro was written straight to the store after Load, so the list holds only the main
    // address and the new one. The position still comes from the store: the highest is 4, so the
    // new row gets 5, where the list's count would have given 1.
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT pos FROM endereco WHERE endereco = 'Rua Nova' AND cliente_id = :c"),
              {{"c", Variant(ana)}})
            .toInt64(),
        5);
    EXPECT_TRUE(p.btnExcluir->isVisibleTo(&p));
    const Guid nova = p.Atual();

    // Loading with an id the owner does not have leaves the first address current.
    p.Load(std::uint32_t(ana), Guid::create());
    // The reload reads all three rows, Rua Quatro included.
    EXPECT_EQ(p.Count(), 3);
    EXPECT_EQ(p.Atual().toString(), id);
    p.Load(std::uint32_t(ana), nova);
    EXPECT_EQ(p.Atual(), nova);

    // Deleting asks, "Não" the default.
    respostaSim = false;
    p.btnExcluir->click();
    // The whole list is compared, so this also shows that nothing earlier in the test asked or
    // told the user anything.
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Confirma a exclusão de Rua Nova?")});
    EXPECT_EQ(linhas(ana), 3);
    respostaSim = true;
    p.btnExcluir->click();
    EXPECT_EQ(p.Count(), 2);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM endereco WHERE endereco_id = :e"),
                    {{"e", Variant(nova.toString())}}),
              0);
}

TEST_P(FrmPesqEndereco, ASaleWithoutCustomerListsNoStoredAddressButTakesANewOne) {
    // The store's own address and one left by a deleted customer.
    endereco(0, 0, QStringLiteral("Rua da Loja"));
    // Both rows have owner 0, the same value a sale without customer passes to Load, so a plain
    // lookup by owner would wrongly offer them.
    endereco(0, 0, QStringLiteral("Rua de Outro"));
    TFrmPesqEndereco p;
    p.Load(0, Guid::empty());
    EXPECT_EQ(p.Count(), 0);
    EXPECT_TRUE(p.lbVazio->isVisibleTo(&p));
    try {
        p.Valida();
        ADD_FAILURE() << "an empty list was accepted";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Esse cliente não possui nenhum endereço cadastrado"));
    }
    digitaRua(QStringLiteral("Rua do Pedido"));
    p.btnNovo->click();
    EXPECT_EQ(p.Count(), 1);
    EXPECT_NO_THROW(p.Valida());
    // Two rows from the start plus the new one: it is stored under owner 0 too, yet only this
    // picker lists it.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM endereco WHERE cliente_id = 0")), 3);
}

TEST_P(FrmPesqEndereco, TheMapTheRouteFromTheStoreAndTheCopyOfTheChosenAddress) {
    const std::int64_t ana = cliente(QStringLiteral("Ana"));
    const QString id = endereco(ana, 0, QStringLiteral("Rua & Cia, 10"));
    TFrmPesqEndereco p;
    p.Load(std::uint32_t(ana), Guid::parse(id));
    p.btnMapa->click();
    ASSERT_EQ(paginas.urls.size(), 1);
    // The street's own "&" and comma must arrive encoded; a bare "&" would end the q parameter
    // after "Rua ".
    EXPECT_EQ(paginas.urls[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.google.com/maps?q=Rua%20%26%20Cia%2C%2010%2C%20Campinas"));

    // No store address yet: asked once and kept in the configuration; cancelling opens nothing.
    BaseDialog::setDriver([](BaseDialog &d) { d.reject(); });
    p.btnRota->click();
    EXPECT_EQ(paginas.urls.size(), 1);
    EXPECT_EQ(mensagens.value(0),
              QStringLiteral("Informe o endereço da sua loja para que possa ser montado a rota."));
    // The store's address is checked as for an NF-e.
    BaseDialog::setDriver([](BaseDialog &d) {
        auto &f = static_cast<TFrmEndereco &>(d);
        f.edbr_cep->setText(QStringLiteral("13010000"));
        f.edbr_Logr->setText(QStringLiteral("Av. da Loja"));
        f.edbr_numero->setText(QStringLiteral("5"));
        f.edbr_codmun->setText(QStringLiteral("3509502"));
        f.btnSalvar->click();
    });
    p.btnRota->click();
    ASSERT_EQ(paginas.urls.size(), 2);
    // Start and destination are separate path segments. "Campinas-SP" comes from the municipality
    // code 3509502, as the driver types no city.
    EXPECT_EQ(paginas.urls[1].toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.google.com/maps/dir/Av.%20da%20Loja%205%2C%20Campinas-SP/"
                             "Rua%20%26%20Cia%2C%2010%2C%20Campinas"));
    const QString daLoja = ConfigGlobal().GetEndereco_Loja();
    ASSERT_FALSE(daLoja.isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT Endereco_Loja FROM Config")).toString(), daLoja);
    // The store's address has a null owner, so it is found only by the id kept in the
    // configuration.
    EXPECT_TRUE(valor(QStringLiteral("SELECT cliente_id FROM endereco WHERE endereco_id = :e"),
                      {{"e", Variant(daLoja)}})
                    .isNull());
    // Known now: not asked again.
    mensagens.clear();
    // The driver is still installed and would fill in a dialog unnoticed, so the empty message
    // list is what proves that nothing was asked.
    p.btnRota->click();
    EXPECT_EQ(paginas.urls.size(), 3);
    EXPECT_TRUE(mensagens.isEmpty());

    p.btnCopiar->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Rua & Cia, 10\r\nCampinas"));
}

TEST_P(FrmPesqEndereco, ASalesDeliveryAddressOrElseItsCustomersIsCopied) {
    const std::int64_t ana =
        cliente(QStringLiteral("Ana"), QStringLiteral("Rua do Cadastro"), QStringLiteral("Campinas"));
    const QString entrega = endereco(ana, 1, QStringLiteral("Rua da Entrega"));
    const auto venda = [&](std::int64_t cli, bool entregar, const QString &end) {
        executa(QStringLiteral(
                    "INSERT INTO Tran (Tipo, Cliente, Entregar, endereco_entrega) VALUES (4, :c, :t, :e)"),
                {{"c", Variant(cli)}, {"t", Variant(entregar)}, {"e", Variant(end)}});
        // MAX(ID) is the sale just inserted, since nothing else adds rows to Tran here.
        return std::int32_t(valor(QStringLiteral("SELECT MAX(ID) FROM Tran")).toInt64());
    };
    struct Caso {
        std::int32_t tran;
        const char *copiado;
    };
    // The initializers run in order, each inserting its sale. In the fourth case the address
    // exists but belongs to Ana, not to customer 0, so nothing is copied; ana + 100 is a customer
    // without a record, and 999999 a sale without one.
    const Caso casos[] = {
        {venda(ana, true, entrega), "Rua da Entrega\r\nCampinas"},
        {venda(ana, false, entrega), "Rua do Cadastro\r\nCampinas"},
        // The delivery address is gone: the customer's.
        {venda(ana, true, Guid::create().toString()), "Rua do Cadastro\r\nCampinas"},
        {venda(0, true, entrega), ""},
        {venda(ana + 100, false, QString()), ""},
        {999999, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tran);
        // The marker makes an empty result meaningful: the clipboard must have been cleared, not
        // merely left alone.
        QApplication::clipboard()->setText(QStringLiteral("antes"));
        dados->CopiarEnderecoEntrega(c.tran);
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.copiado));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FrmPesqEndereco, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
