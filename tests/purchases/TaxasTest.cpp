// The store's own taxes on a real store, driven by keys through the picker and the editor: the checks
// (0.005 refused, 0.01 taken), the first tax made the default and the second not, a group's members changed
// in one edit and dropped when it becomes simple, the picker's texts, and deletes that keep no orphans (F29).
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzUsuario.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/DecimalSpinBox.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmTax.h"
#include "purchases/qzaFrmTaxPesq.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Runs the tax picker and the tax editor against a store opened by LojaAberta, on SQLite and on
// PostgreSQL. A driver set on BaseDialog receives the dialogs and sorts them by type, so an editor
// opened by a click in the picker gets its own callback. The message texts collect in one list
// while each question is answered Yes. The tests then compare that list, the rows read back by SQL
// and the configuration in memory. The driver and the answerer are global hooks: they are set once
// the store is open and emptied before it closes.
void marca(TFrmTax &t, const QString &nome, bool sim) {
    // The item is found by its visible text, so a name that is not listed changes nothing and
    // reports nothing.
    for (int i = 0; i < t.lbItens->count(); ++i)
        if (t.lbItens->item(i)->text() == nome)
            t.lbItens->item(i)->setCheckState(sim ? Qt::Checked : Qt::Unchecked);
}

class Taxas : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base set-up only returns from it, so both must be
        // tested before the store is used.
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraCompras();
        // Refusals and questions land in the same list, in the order they were shown.
        widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
            mensagens << r.text;
            return widgets::MessageAnswer::Yes;
        });
    }
    void TearDown() override {
        // The answerer captures this fixture, and the driver captures locals of a test, so neither
        // may outlive the test.
        BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        (void)TFrmTaxPesqList::Global().Clear();
        LojaAberta::TearDown();
    }
    // The picker, with the editor's keys for each dialog it opens, and its own actions.
    std::optional<std::uint32_t> picker(const std::function<void(TFrmTaxPesq &)> &acoes,
                                        const std::function<void(TFrmTax &)> &editor = {}) {
        // One driver serves both dialogs, because the editor opens while the picker's actions are
        // still running.
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *t = dynamic_cast<TFrmTax *>(&d)) {
                if (editor) editor(*t);
                return;
            }
            // Anything but the editor must be the picker: the reference cast throws for another
            // dialog instead of letting it pass unnoticed.
            acoes(dynamic_cast<TFrmTaxPesq &>(d));
        });
        return TFrmProduto_Pesquisar();
    }
    std::optional<std::uint32_t> TFrmProduto_Pesquisar() {
        TaxPickerLoan<TFrmTaxPesq> f;
        // The default tax goes in as the starting point and the chosen one comes out in the same
        // variable; nullopt means that the picker was left without a choice.
        std::uint32_t id = ConfigGlobal().tax_id_def;
        if (!f->Pesquisar(id)) return std::nullopt;
        return id;
    }
    std::int64_t taxa(const char *nome, double perc, bool incluido, bool grupo = false) {
        // Written by SQL, past the editor and its checks, so a group can exist with 0 percent and
        // no members yet.
        executa(QStringLiteral("insert into tax (nome, perc, incluido, grupo) values (:n, :p, :i, :g)"),
                {{"n", Variant(QString::fromUtf8(nome))},
                 {"p", Variant(perc)},
                 {"i", Variant(incluido)},
                 {"g", Variant(grupo)}});
        // The new id is read back as the highest one, which holds while ids grow and nothing else
        // inserts in between.
        return conta(QStringLiteral("select max(tax_id) from tax"));
    }
    QString membros(std::int64_t grupo) {
        // Sorted by item and joined with commas, so that a whole group compares as one string; a
        // group without members gives an empty one.
        db::Query q(*db, QStringLiteral("select item from tax_itens where grupo = :g order by item"));
        q.setParam(QStringLiteral("g"), Variant(grupo));
        q.open();
        QStringList l;
        for (; !q.eof(); q.next())
            l << q.field(0).asString();
        return l.join(u',');
    }
    // Read from the table and not from ConfigGlobal(), so the stored default can be told from the
    // one in memory.
    std::int64_t padrao() { return conta(QStringLiteral("select tax_id_def from Config")); }

    QStringList mensagens;
};

TEST_P(Taxas, ChecksThenTheFirstTaxIsTheDefaultAndTheSecondIsNot) {
    int passo = 0;
    picker(
        [](TFrmTaxPesq &p) {
            p.btnNovo->click();
            p.btnNovo->click();
            QTest::keyClick(&p, Qt::Key_Escape);
        },
        [&](TFrmTax &t) {
            // Both openings of the editor come through this callback: passo is 0 in the first,
            // which walks through the refusals, and 1 in the second.
            if (passo++ == 0) {
                // The name is still empty, so this F2 is refused and the editor stays open for the
                // keys that follow.
                QTest::keyClick(&t, Qt::Key_F2);
                QTest::keyClicks(t.edNome, QStringLiteral("ISS"));
                // Selecting everything first makes the typed digits replace the value shown
                // instead of joining it.
                t.edPerc->selectAll();
                QTest::keyClicks(t.edPerc, QStringLiteral("0,005"));
                QTest::keyClick(&t, Qt::Key_F2);
                t.edPerc->selectAll();
                QTest::keyClicks(t.edPerc, QStringLiteral("0,01"));
                t.rbIncluido->setChecked(true);
                QTest::keyClick(&t, Qt::Key_F2);
                return;
            }
            // The radio buttons are not touched for this tax, so the false read later from
            // incluido is what a new tax starts with.
            QTest::keyClicks(t.edNome, QStringLiteral("Sales tax"));
            t.edPerc->selectAll();
            QTest::keyClicks(t.edPerc, QStringLiteral("8,875"));
            QTest::keyClick(&t, Qt::Key_F2);
        });
    // Three F2 in the first editor leave two messages, and the single F2 in the second leaves
    // none.
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("É necessário informar um nome para essa taxa"),
                                      QStringLiteral("É necessário informar o percentual dessa taxa")}));
    ASSERT_EQ(conta(QStringLiteral("select count(*) from tax")), 2);
    const std::int64_t iss = conta(QStringLiteral("select tax_id from tax where nome = 'ISS'"));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select perc from tax where nome = 'ISS'")).toDouble(), 0.01);
    EXPECT_TRUE(valor(QStringLiteral("select incluido from tax where nome = 'ISS'")).toBool());
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select perc from tax where nome = 'Sales tax'")).toDouble(),
                     8.875);
    EXPECT_FALSE(valor(QStringLiteral("select incluido from tax where nome = 'Sales tax'")).toBool());
    // The row in Config and the configuration in memory must both name the first tax, although
    // another was saved after it.
    EXPECT_EQ(padrao(), iss);
    EXPECT_EQ(ConfigGlobal().tax_id_def, std::uint32_t(iss));
}

TEST_P(Taxas, AGroupChangesItsMembersInOneEditAndLosesThemWhenMadeSimple) {
    const auto a = taxa("A", 1, true), b = taxa("B", 2, true), c = taxa("C", 3, false);
    const auto g = taxa("Grupo", 0, false, true);
    executa(QStringLiteral("insert into tax_itens (grupo, item) values (:g, :a), (:g, :b)"),
            {{"g", Variant(g)}, {"a", Variant(a)}, {"b", Variant(b)}});
    // Opens the editor straight on the group, without the picker; the result is true after a save
    // and false after Escape.
    const auto edita = [&](const std::function<void(TFrmTax &)> &f) {
        std::uint32_t id = std::uint32_t(g);
        BaseDialog::setDriver([&](BaseDialog &d) { f(dynamic_cast<TFrmTax &>(d)); });
        return TFrmTax::Editar(false, id);
    };
    QStringList candidatos;
    ASSERT_TRUE(edita([&](TFrmTax &t) {
        // The list is copied before anything changes, with a plus sign after each checked member.
        for (int i = 0; i < t.lbItens->count(); ++i)
            candidatos << t.lbItens->item(i)->text() +
                              (t.lbItens->item(i)->checkState() == Qt::Checked ? "+" : "");
        // One member leaves and another joins before a single F2.
        marca(t, QStringLiteral("A"), false);
        marca(t, QStringLiteral("C"), true);
        QTest::keyClick(&t, Qt::Key_F2);
    }));
    // The group is not offered as a member of itself.
    EXPECT_EQ(candidatos, (QStringList{"A+", "B+", "C"}));
    EXPECT_EQ(membros(g), QStringLiteral("%1,%2").arg(b).arg(c));
    // No member checked: refused.
    EXPECT_FALSE(edita([&](TFrmTax &t) {
        marca(t, QStringLiteral("B"), false);
        marca(t, QStringLiteral("C"), false);
        // The refused F2 leaves the editor open, so Escape is needed to end it.
        QTest::keyClick(&t, Qt::Key_F2);
        QTest::keyClick(&t, Qt::Key_Escape);
    }));
    EXPECT_EQ(mensagens,
              QStringList{QStringLiteral("É necessário marcar as taxas que fazem parte desse grupo")});
    ASSERT_TRUE(edita([&](TFrmTax &t) {
        // The click turns the stored group flag off. A simple tax needs a percentage of its own
        // and the group was stored with 0, so 5 is typed before F2.
        t.cbGrupo->click();
        t.edPerc->selectAll();
        QTest::keyClicks(t.edPerc, QStringLiteral("5"));
        QTest::keyClick(&t, Qt::Key_F2);
    }));
    EXPECT_EQ(membros(g), QString());
    EXPECT_FALSE(
        valor(QStringLiteral("select grupo from tax where tax_id = :g"), {{"g", Variant(g)}}).toBool());
}

TEST_P(Taxas, PickerTextsDefaultAndDeletesThatLeaveNoOrphans) {
    // The order of these inserts gives the picker's rows used below: 0 Estadual, 1 Municipal, 2
    // Combinada, 3 Sem uso.
    const auto a = taxa("Estadual", 6.5, false), b = taxa("Municipal", 2, true);
    const auto g = taxa("Combinada", 0, false, true);
    const auto livre = taxa("Sem uso", 1, true);
    executa(QStringLiteral("insert into tax_itens (grupo, item) values (:g, :a), (:g, :b)"),
            {{"g", Variant(g)}, {"a", Variant(a)}, {"b", Variant(b)}});
    QStringList nomes, percs;
    std::vector<bool> botaoPadrao;
    const auto escolhido = picker([&](TFrmTaxPesq &p) {
        p.grid->setCurrentDataRow(1);
        p.btnPadrao->click();
        // Read after the default was changed, so that row 1 already carries its suffix.
        const widgets::GridSnapshot &s = p.grid->model()->snapshot();
        for (int r = 0; r < s.rowCount(); ++r) {
            nomes << s.value(r, s.fieldIndex(QStringLiteral("NomeTela"))).toString();
            percs << s.value(r, s.fieldIndex(QStringLiteral("PercTela"))).toString();
            // The button follows the current row, so each row is made current before its
            // visibility is read.
            p.grid->setCurrentDataRow(r);
            botaoPadrao.push_back(p.btnPadrao->isVisible());
        }
        // The loop ends on row 3, so the row to choose must be selected again before Enter.
        p.grid->setCurrentDataRow(2);
        QTest::keyClick(p.grid->tableView(), Qt::Key_Return);
    });
    ASSERT_TRUE(escolhido);
    EXPECT_EQ(*escolhido, std::uint32_t(g));
    EXPECT_EQ(padrao(), b);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Definir Municipal como padrão?")});
    EXPECT_EQ(nomes, (QStringList{"Estadual", "Municipal - Padrão", "Combinada (Grupo)", "Sem uso"}));
    // The plus sign goes with a tax that is not included in the price, 6.5 here; the included ones
    // show the bare number, and a group shows no percentage.
    EXPECT_EQ(percs, (QStringList{"+6,5%", "2%", "", "1%"}));
    // The button is hidden only on the row that is already the default.
    EXPECT_EQ(botaoPadrao, (std::vector<bool>{true, false, true, true}));

    // Deletes: the default and a member are refused, a product's tax too; a group goes with its members.
    const auto prod = produto(QStringLiteral("Caneta"));
    // This makes Sem uso refused because of a product, while Estadual is refused as a member of
    // Combinada.
    executa(QStringLiteral("update Produto set tax_id = :t where ID = :p"),
            {{"t", Variant(livre)}, {"p", Variant(prod)}});
    mensagens.clear();
    picker([&](TFrmTaxPesq &p) {
        // The group goes last: deleted first, it would no longer hold Estadual as a member. The
        // three refused rows stay in the grid, so the later row numbers remain valid.
        for (int r : {1, 0, 3, 2}) {
            p.grid->setCurrentDataRow(r);
            p.btnExcluir->click();
        }
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    // The question comes before the refusal, so the three kept taxes leave two texts and the
    // deleted group only one.
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("Deseja realmente apagar a taxa Municipal?"),
                                      QStringLiteral("A taxa padrão não pode ser apagada."),
                                      QStringLiteral("Deseja realmente apagar a taxa Estadual?"),
                                      QStringLiteral("Essa taxa está em uso e não pode ser apagada."),
                                      QStringLiteral("Deseja realmente apagar a taxa Sem uso?"),
                                      QStringLiteral("Essa taxa está em uso e não pode ser apagada."),
                                      QStringLiteral("Deseja realmente apagar a taxa Combinada?")}));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tax where tax_id = :g"), {{"g", Variant(g)}}), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tax_itens")), 0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from tax")), 3);
}

TEST_P(Taxas, OnlyAnAdministratorSetsTheDefault) {
    taxa("Estadual", 6.5, false);
    TqzUsuario u;
    u.SetUsername(QStringLiteral("ana"));
    u.SetNome(QStringLiteral("Ana"));
    // One right is granted, and the message expected below shows that it does not cover this
    // operation.
    u.SetDireitos(QStringLiteral("15=S\r\n"));
    dados->CM().SalvaAlteracoesObj(u, true);
    entraNaLojaComo(dados, QStringLiteral("ana"));
    const std::int64_t antes = padrao();
    picker([](TFrmTaxPesq &p) {
        // The right is checked on the click, and the refusal comes in place of the question about
        // the new default.
        p.btnPadrao->click();
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    EXPECT_EQ(mensagens,
              QStringList{QStringLiteral(
                  "Essa operação é restrita a usuários com direito de administrador do programa Qel")});
    EXPECT_EQ(padrao(), antes);
}

INSTANTIATE_TEST_SUITE_P(Backends, Taxas, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
