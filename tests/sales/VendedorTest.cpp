// The salesperson picker over the real store's users: active users only, the typed prefix completed without
// case, the pooled dialog, and the right to change a salesperson already set.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "ImprimeTexto.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "objects/qzCompCliente.h"
#include "objects/qzUsuario.h"
#include "platform/db/MemTable.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/qzaFrmEditFunc.h"
#include "sales/qzaFrmFuncPesq.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Fixture with a known set of users in the open store. Each test installs a driver that plays the
// user inside the dialog opened by Pesquisa, then reads the outcome from the TFrmEditFunc panel
// once Pesquisa has returned.
class Vendedor : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A failed ASSERT or a skip in the base SetUp only leaves that function, so without this
        // check the users would be saved to a store that may not be open.
        if (HasFatalFailure() || IsSkipped()) return;
        // Three names share the prefix "mar" so that completion has to choose. One of them is
        // inactive and would sort between the other two, and one starts in lower case to show that
        // case affects neither the order nor the match.
        usuario(QStringLiteral("marta"), QStringLiteral("marta Dias"), false);
        usuario(QStringLiteral("mario"), QStringLiteral("Mario Alves"), true);
        usuario(QStringLiteral("maria"), QStringLiteral("Maria Souza"), false);
        usuario(QStringLiteral("beto"), QStringLiteral("Beto"), false);
        usuario(QStringLiteral("zeca"), QStringLiteral("Zeca"), true);
    }
    void TearDown() override {
        // The drivers capture locals of the test body by reference, and those are gone by now, so
        // the driver is dropped before anything else is torn down.
        BaseDialog::setDriver({});
        // The pooled dialogs keep their order and users for the run: the next test is a new run.
        FuncPesqList().Limpa();
        LojaAberta::TearDown();
    }
    void usuario(const QString &username, const QString &nome, bool inativo) {
        TqzUsuario u;
        u.SetUsername(username);
        u.SetNome(nome);
        u.SetInativo(inativo);
        dados->CM().SalvaAlteracoesObj(u, true);
        // Saving is not enough, because the user must also be in the terminal's own user table.
        // The wait keeps processing messages until the row is found there. A timeout fails the
        // test but leaves only this helper.
        ASSERT_TRUE(espera([&] {
            dados->CM().ProcessaMensagens();
            return dados->mtUsuario().locate(QStringLiteral("Username"), {username});
        }));
    }
    // User names of the rows currently shown, top to bottom. They stay user names even while the
    // dialog orders and searches by name.
    static QStringList listados(TFrmFuncPesq &f) {
        QStringList l;
        for (int r = 0; r < f.LinhasVisiveis(); ++r)
            l << f.UsernameLinha(r);
        return l;
    }
    // The completed part of the text is held as the selection, so what was typed is what lies
    // before it: "Maria Souza" with "ria Souza" selected gives "Ma". With no selection the whole
    // text counts as typed.
    static QString digitado(const QLineEdit &ed) {
        return ed.hasSelectedText() ? ed.text().left(ed.selectionStart()) : ed.text();
    }
};

TEST_P(Vendedor, SearchListsActiveUsersAndCompletesThePrefixWithoutCase) {
    TFrmEditFunc painel;
    EXPECT_EQ(painel.lbNome->text(), QStringLiteral("Selecione um usuário (F6)"));
    int mudancas = 0;
    painel.OnChange = [&] { ++mudancas; };
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmFuncPesq *>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->panMsgTopo->isVisible());
        EXPECT_EQ(f->BuscaPor(), 0);
        EXPECT_EQ(listados(*f), (QStringList{"admin", "beto", "maria", "marta"}));
        QTest::keyClick(f->edBusca, Qt::Key_M);
        QTest::keyClick(f->edBusca, Qt::Key_A);
        EXPECT_EQ(f->edBusca->text(), QStringLiteral("Maria Souza"));
        EXPECT_EQ(f->edBusca->selectedText(), QStringLiteral("ria Souza"));
        EXPECT_EQ(listados(*f), (QStringList{"maria", "marta"})) << "the inactive Mario never shows";
        // Backspace must take away a typed letter as well as the completion. If it removed only
        // the selected part, "Ma" would remain and the same name would be completed again.
        QTest::keyClick(f->edBusca, Qt::Key_Backspace);
        EXPECT_EQ(digitado(*f->edBusca), QStringLiteral("M"));
        // From "M" the keys make "mart", the first prefix that tells marta Dias from Maria Souza.
        QTest::keyClick(f->edBusca, Qt::Key_A);
        QTest::keyClick(f->edBusca, Qt::Key_R);
        QTest::keyClick(f->edBusca, Qt::Key_T);
        EXPECT_EQ(f->edBusca->text(), QStringLiteral("marta Dias"));
        // By user name the chosen user stays, its user name in the box.
        QTest::mouseClick(f->lbUsername, Qt::LeftButton);
        EXPECT_EQ(f->BuscaPor(), 1);
        EXPECT_EQ(f->edBusca->text(), QStringLiteral("marta"));
        QTest::keyClick(f->edBusca, Qt::Key_Up);
        EXPECT_EQ(f->edBusca->text(), QStringLiteral("maria"));
        QTest::keyClick(f->edBusca, Qt::Key_Return);
    });
    painel.Pesquisa(false);
    EXPECT_EQ(painel.Username(), QStringLiteral("maria"));
    EXPECT_EQ(painel.lbNome->text(), QStringLiteral("Maria Souza (F6)"));
    // Typing, changing the order and moving through the list inside the dialog raise no event;
    // only the accepted choice counts.
    EXPECT_EQ(mudancas, 1);

    // Cancel keeps the salesperson; OK with an empty box removes it.
    for (const bool ok : {false, true}) {
        // Cancel has to come first: it leaves maria set, which the second pass expects to find in
        // the box before OK removes her.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmFuncPesq *>(&d);
            ASSERT_NE(f, nullptr);
            // The pooled dialog keeps the order it was left in.
            EXPECT_EQ(f->edBusca->text(), QStringLiteral("maria"));
            f->edBusca->selectAll();
            QTest::keyClick(f->edBusca, Qt::Key_Delete);
            EXPECT_EQ(f->edBusca->text(), QString());
            if (ok)
                f->btnOk->click();
            else
                f->btnCancelar->click();
        });
        painel.Pesquisa(true);
        EXPECT_EQ(painel.Username(), ok ? QString() : QStringLiteral("maria"));
    }
    EXPECT_EQ(painel.lbNome->text(), QStringLiteral("Selecione um usuário (F6)"));
}

// "Localizar por:" shows its two choices with their mnemonic, not an ampersand, and Alt+U / Alt+N choose
// them.
TEST_P(Vendedor, SearchOrderLabelsShowTheirMnemonicAndAltKeysChooseThem) {
    TFrmEditFunc painel;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmFuncPesq *>(&d);
        ASSERT_NE(f, nullptr);
        // A QLabel treats the ampersand as a mnemonic only when it has a buddy; otherwise it draws
        // the character and comes out wider than the plain caption. The font is copied so that
        // only the text can make a difference.
        for (QLabel *l : {f->lbNome, f->lbUsername}) {
            // Drawn as wide as the caption without its ampersand.
            QLabel sem(l->text().remove(u'&'));
            sem.setFont(l->font());
            EXPECT_EQ(l->sizeHint().width(), sem.sizeHint().width()) << l->text().toStdString();
        }
        // Shortcuts and keyboard focus work only in the active window, so the Alt keys would do
        // nothing before activation.
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        QTest::keyClick(f->edBusca, Qt::Key_U, Qt::AltModifier);
        EXPECT_EQ(f->BuscaPor(), 1);
        EXPECT_TRUE(f->edBusca->hasFocus());
        // By user name "mar" completes to maria, which sorts before marta. Going back to name
        // order then keeps that user and shows the full name instead.
        QTest::keyClicks(f->edBusca, QStringLiteral("mar"));
        EXPECT_EQ(f->edBusca->text(), QStringLiteral("maria"));
        QTest::keyClick(f->edBusca, Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(f->BuscaPor(), 0);
        EXPECT_EQ(f->edBusca->text(), QStringLiteral("Maria Souza"));
        QTest::keyClick(f->edBusca, Qt::Key_Return);
    });
    painel.Pesquisa(false);
    EXPECT_EQ(painel.Username(), QStringLiteral("maria"));
}

// The missing right blocks only the change of a salesperson already set: the first search starts
// empty and is accepted, the second is refused with an exception.
TEST_P(Vendedor, WithoutTheRightASetSalespersonStaysAndPickersShareOneDialog) {
    std::vector<BaseDialog *> vistos;
    BaseDialog::setDriver([&](BaseDialog &d) {
        // Only the addresses are kept, to compare which dialog each search used.
        vistos.push_back(&d);
        auto *f = qobject_cast<TFrmFuncPesq *>(&d);
        ASSERT_NE(f, nullptr);
        // The top message panel shows for Pesquisa(true), while the first test finds it hidden for
        // Pesquisa(false).
        EXPECT_TRUE(f->panMsgTopo->isVisible());
        QTest::keyClicks(f->edBusca, QStringLiteral("be"));
        f->btnOk->click();
    });
    TFrmEditFunc primeiro;
    primeiro.SetPodeAlterar(false);
    primeiro.Pesquisa(true);
    EXPECT_EQ(primeiro.Username(), QStringLiteral("beto"));
    try {
        primeiro.Pesquisa(true);
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Você não tem permissão para alterar essa informação"));
    }
    EXPECT_EQ(primeiro.Username(), QStringLiteral("beto"));
    TFrmEditFunc segundo;
    segundo.SetUsername(QStringLiteral("marta"));
    EXPECT_EQ(segundo.lbNome->text(), QStringLiteral("marta Dias (F6)"));
    segundo.SetUsername(QString());
    segundo.Pesquisa(true);
    // Three searches but two dialogs, since the refused one throws before any dialog opens. Both
    // pickers were served by the same object.
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[0], vistos[1]);
}

// Each test runs once per database, so the order and the prefix match must agree on SQLite and
// PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, Vendedor, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
