// The commands follow the user's rights: the rule for every rights-dependent command, and a real user of
// the store whose rights text grants one list and denies the others.
#include <set>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "AdminTeste.h"
#include "platform/widgets/ShortcutBar.h"
#include "shell/BarraAtalhos.h"
#include "shell/Dados.h"
#include "shell/FrmPri.h"
#include "shell/FrmQelLogin.h"

namespace qz::test {
namespace {

// Calls the rule directly, with no server or window. The set stands for the rights the user holds;
// the defaults describe an ordinary user in Brazil with the fiscal switch off.
TEstadoComandos regra(std::set<int> direitos, bool admin = false, bool brasil = true, bool remover = false) {
    TEntradaDireitos e;
    e.Admin = admin;
    e.TemDireito = [direitos](int n) { return direitos.count(n) > 0; };
    e.PaisBrasil = brasil;
    e.RemoverNFCe = remover;
    return CalculaDireitos(e);
}

TEST(RegraDireitos, EachCommandTakesItsRightAndTheFiscalButtonAnyOfFive) {
    struct Caso {
        const char *comando;
        std::set<int> direitos;
        bool habilitado;
    };
    // Several commands appear both with their right and without it, or with a neighbour's: 103
    // enables cmProdutos but not cmClientes. For cmNFe either 86 or 78 is enough alone. cmVendas
    // and cmCaixa need no right, while cmUsuarios stays disabled for an ordinary user holding 1, 2
    // and 3.
    const Caso casos[] = {
        {"cmProdutos", {103}, true},    {"cmProdutos", {64}, false},
        {"cmClientes", {102}, true},    {"cmClientes", {103}, false},
        {"cmEstatisticas", {43}, true}, {"cmCP", {90}, true},
        {"cmOrcamentos", {66}, true},   {"cmOrcamentos", {}, false},
        {"cmCatalogo", {111}, true},    {"cmTEF", {107}, true},
        {"cmImprimir", {51}, true},     {"cmExportar", {}, false},
        {"cmNFe", {}, false},           {"cmNFe", {86}, true},
        {"cmNFe", {78}, true},          {"cmUsuarios", {1, 2, 3}, false},
        {"cmVendas", {}, true},         {"cmCaixa", {}, true},
        {"cmAbreGaveta", {72}, true},   {"cmAbreGaveta", {}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.comando);
        EXPECT_EQ(regra(c.direitos).value(QLatin1String(c.comando)).Habilitado, c.habilitado);
    }
    // An administrator with an empty set of rights gets every command the rule returns, so the
    // loop walks the result itself rather than a list of names.
    const TEstadoComandos admin = regra({}, true);
    for (auto it = admin.cbegin(); it != admin.cend(); ++it)
        EXPECT_TRUE(it->Habilitado) << it.key().toStdString();
}

TEST(RegraDireitos, CountryAndTheFiscalSwitchDecideWhatIsVisible) {
    struct Caso {
        bool brasil, remover;
        bool nfe, reativar, tef, catalogo;
    };
    // In Brazil the switch swaps two commands: off shows cmNFe, on shows cmReativarNF, and cmTEF
    // and cmCatalogo stay visible either way. Outside Brazil all four are hidden whatever the
    // switch says.
    const Caso casos[] = {
        {true, false, true, false, true, true},
        {true, true, false, true, true, true},
        {false, false, false, false, false, false},
        {false, true, false, false, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.brasil << c.remover);
        // Computed as administrator, so that missing rights play no part in what is visible.
        const TEstadoComandos r = regra({}, true, c.brasil, c.remover);
        EXPECT_EQ(r.value(QStringLiteral("cmNFe")).Visivel, c.nfe);
        EXPECT_EQ(r.value(QStringLiteral("cmReativarNF")).Visivel, c.reativar);
        EXPECT_EQ(r.value(QStringLiteral("cmTEF")).Visivel, c.tef);
        EXPECT_EQ(r.value(QStringLiteral("cmCatalogo")).Visivel, c.catalogo);
    }
}

class Direitos : public AdminTeste {};

TEST_F(Direitos, AUserWithoutARightCannotUseItsCommandsEvenAfterTheStartSteps) {
    // The rights text has one number=S or number=N per line. Only 103 is granted; the denials
    // include 86 and 78, either of which would enable cmNFe. The user must be saved before the
    // program starts, or the login list could not offer it.
    criaUsuario(
        QStringLiteral("ana"), QStringLiteral("abc123"),
        QStringLiteral("103=S\r\n102=N\r\n43=N\r\n90=N\r\n66=N\r\n51=N\r\n75=N\r\n99=N\r\n84=N\r\n86=N\r\n"
                       "78=N\r\n72=N"));
    // Armed before the start, because the login dialog runs its modal loop while iniciaAtePasso9
    // is still waiting. The name is chosen only after quandoLogin has seen a filled user list.
    quandoLogin([](TFrmQelLogin &dlg) {
        dlg.findChild<QComboBox *>(QStringLiteral("cbUsuario"))->setCurrentText(QStringLiteral("ana"));
        dlg.findChild<QLineEdit *>(QStringLiteral("edSenha"))->setText(QStringLiteral("abc123"));
        dlg.findChild<QPushButton *>(QStringLiteral("btnEntrar"))->click();
    });
    iniciaAtePasso9();
    TFrmPri &f = *prog->FrmPri();
    // Makes sure it is ana who is logged in; otherwise the checks below would be about another
    // user's rights.
    ASSERT_EQ(prog->Dados()->CM().UsuarioAtual().Username(), "ana");
    auto botao = [&f](const char *nome) { return f.barAtalhos->buttonByName(QLatin1String(nome)); };
    EXPECT_TRUE(botao("cmProdutos")->isEnabled());
    // The bar button and the action of the same name are separate objects, so both are checked.
    // cmUsuarios has no line in the rights text and must be disabled too.
    for (const char *nome : {"cmClientes", "cmEstatisticas", "cmCP", "cmOrcamentos", "cmUsuarios", "cmNFe"}) {
        SCOPED_TRACE(nome);
        EXPECT_FALSE(botao(nome)->isEnabled());
        EXPECT_FALSE(f.findChild<QAction *>(QLatin1String(nome))->isEnabled());
    }
    // cmVendas depends on no right, so it stays usable even for this user.
    EXPECT_TRUE(botao("cmVendas")->isEnabled());
    // Step 2 enables print and export only with their right.
    EXPECT_FALSE(f.cmImprimir->isEnabled());
    EXPECT_FALSE(f.cmExportar->isEnabled());
    EXPECT_EQ(f.cmAlterarSenha->text(), "Alterar Senha");
}

} // namespace
} // namespace qz::test
