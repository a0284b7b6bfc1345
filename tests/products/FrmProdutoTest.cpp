// The product editor over a real store: what the save writes (read back with the test's own queries), what it
// refuses and in which order, and the adjustments the real store server posts after the commit.
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzUsuario.h"
#include "platform/core/DateTime.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/GridModel.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/ExpiryLotsPage.h"
#include "products/fbMEPend.h"
#include "products/fbMovEst.h"
#include "products/qzaFrmAjustaTamCod.h"
#include "products/qzaFrmBasicTextEdit.h"
#include "products/qzaFrmChecarCodProdutoDuplicado.h"
#include "products/qzaFrmCombo.h"
#include "products/qzaFrmConfigCodProdutoDuplicado.h"
#include "products/qzaFrmConfigPrecoAuto.h"
#include "products/qzaFrmConfigQuickCad.h"
#include "products/qzaFrmDepartamentos.h"
#include "products/qzaFrmProdPesq2.h"
#include "products/qzaFrmProduto.h"
#include "products/qzaFrmProduto_Estoque.h"
#include "products/qzaFrmProdutosIncVal.h"
#include <QDoubleSpinBox>
#include <QTabWidget>
#include <QToolButton>

namespace qz::test {
namespace {

// Drives the product editor without a user: a test stores a product, opens the editor on it or on
// a new record, sets its widgets, saves, and reads the outcome with its own SQL. The fixture holds
// one table and one editor at a time, and the editor works on that table. Nested dialogs are
// answered by a global driver, messages by the base environment or an answerer the test installs.
// Stock and cost changes leave the editor as postings to the store server, so those checks look in
// MovEst as well as in the product row.
class FrmProdutoLoja : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone. Without
        // this check the table would be opened on a store that did not come up.
        if (HasFatalFailure() || IsSkipped()) return;
        tab = std::make_unique<db::Table>(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
        tab->open();
    }
    void TearDown() override {
        // Several tests install drivers that refer to their own locals, which are gone by now.
        widgets::BaseDialog::setDriver({});
        // The module's configuration outlives the store of one test.
        ConfigGlobal().CodProdutoDuplicados = false;
        // The editor was opened on *tab, so it goes before the table, and both go before the base
        // closes the store.
        form.reset();
        tab.reset();
        // The pooled pickers go with the store they were opened on, before the application.
        TFrmProdPesq2List::Limpa();
        TFrmDepartamentosPesqList::Limpa();
        LojaAberta::TearDown();
    }
    // A product with a code, a price and a cost, stored as the list keeps it; its ID.
    std::int64_t cadastrado(const QString &codigo, const QString &descricao) {
        // A separate cursor, so the fixture's table keeps its own position. It does not know the
        // new row until abre refreshes it.
        db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Codigo")).setString(codigo);
        t.field(QStringLiteral("Descricao")).setString(descricao);
        // Expiry lots are joined to their product by UID, so a product without one could not own
        // any.
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        // Later expectations are computed from this price and the cost below: three units in a kit
        // give 3 × 12.37 = 37.11, and a 50 % markup gives 7.41 × 1.5 = 11.115.
        t.field(QStringLiteral("Preco")).setCurrency(Currency::fromString(QStringLiteral("12.37")));
        t.field(QStringLiteral("CustoUnitario")).setCurrency(Currency::fromString(QStringLiteral("7.41")));
        t.field(QStringLiteral("NaoControlaEstoque")).setBool(false);
        t.post();
        // After the post the cursor still stands on the new row, so the ID the database gave it
        // can be read here.
        return t.field(QStringLiteral("ID")).asInt64();
    }
    // The editor on the stored product.
    TFrmProduto &abre(std::int64_t id) {
        // Tests insert and change rows by SQL and through other cursors, so the table is reread
        // before the search.
        tab->refresh();
        // A non-fatal check, because gtest's ASSERT macros can be used only in functions that
        // return void.
        EXPECT_TRUE(tab->findKey({Variant(id)}));
        form = std::make_unique<TFrmProduto>();
        form->Abre(*tab, false);
        return *form;
    }
    // Shares the editor slot with abre, so the reference lasts until the next call of either.
    // Nothing is in the database until Grava succeeds.
    TFrmProduto &novo() {
        form = std::make_unique<TFrmProduto>();
        form->Novo(*tab, false);
        return *form;
    }
    // Counts one product's movements of one type. In these tests 6 is a stock increase, 7 a
    // decrease and 16 a cost change.
    std::int64_t ajustes(std::int64_t id, int tipo) {
        return conta(QStringLiteral("select count(*) from MovEst where Produto = :p and TipoTran = :t"),
                     {{"p", Variant(id)}, {"t", Variant(tipo)}});
    }

    // Declared before the editor, so that members, destroyed in reverse order, let the editor go
    // first even without the resets in TearDown.
    std::unique_ptr<db::Table> tab;
    std::unique_ptr<TFrmProduto> form;
};

TEST_P(FrmProdutoLoja, EachBadInputStopsTheSaveWithItsMessageAndWritesNothing) {
    const std::int64_t id = cadastrado(QStringLiteral("100"), QStringLiteral("Arroz 5 kg"));
    // Each entry spoils one thing in a product that is otherwise fit to save. The EAN case is
    // right in length and wrong in its last digit: the first twelve digits weighted 1 and 3 in
    // turn add up to 135, so the check digit would be 5, not 0.
    struct Caso {
        const char *nome;
        std::function<void(TFrmProduto &)> preenche;
        const char *mensagem;
    } casos[] = {
        {"minimo sem maximo passa, maximo abaixo do minimo nao",
         [](TFrmProduto &f) { f.FrmEstoque->InitData(12.5, 4); },
         "O estoque mínimo (12,5) está maior que o limite máximo (4)"},
        {"preco de 11 digitos", [](TFrmProduto &f) { f.edPreco->setText(QStringLiteral("100000000,00")); },
         "O preço de venda informado não é válido"},
        {"balanca com 7 digitos",
         [](TFrmProduto &f) {
             // Marking the product for the scale is what brings in the code rules: seven digits
             // break the limit of six here, and the next case has a letter.
             f.cbExportar->setChecked(true);
             f.edCodigo->setText(QStringLiteral("1234567"));
         },
         "O campo código cotem mais de 6 algarismos"},
        {"balanca com letra",
         [](TFrmProduto &f) {
             f.cbExportar->setChecked(true);
             f.edCodigo->setText(QStringLiteral("12A"));
         },
         "O campo código contém letra"},
        {"EAN com digito errado",
         [](TFrmProduto &f) { f.edEanGtin->setText(QStringLiteral("7891234567890")); },
         "O campo EAN/GTIN não é um código válido"},
        {"preco automatico sem custo",
         [](TFrmProduto &f) {
             f.cbPrecoAuto->setChecked(true);
             f.edCusto->clear();
         },
         "É necessário informar o CUSTO"},
        {"descricao em branco", [](TFrmProduto &f) { f.edDescricao->setText(QStringLiteral("   ")); },
         "Campo descrição não pode ser deixado em branco!"},
        {"promocao sem data",
         [](TFrmProduto &f) {
             f.cbPromocional->setChecked(true);
             f.edPrecoPromo->setText(QStringLiteral("9,99"));
         },
         "Data inicial da promoção é inválida."},
    };
    for (const Caso &k : casos) {
        // Cleared for each case, so that the first message below belongs to this save.
        programa.mensagens.clear();
        TFrmProduto &f = abre(id);
        // Gives the save something to write: had it gone through, the stored text would end in "
        // novo". It comes before the case's own input because one case blanks this very field.
        f.edDescricao->setText(f.edDescricao->text() + QStringLiteral(" novo"));
        k.preenche(f);
        EXPECT_FALSE(f.Grava()) << k.nome;
        ASSERT_FALSE(programa.mensagens.isEmpty()) << k.nome;
        // Compares the first message, the one that stopped the save, and looks for a part of it so
        // that surrounding text does not matter.
        EXPECT_TRUE(programa.mensagens.first().contains(QString::fromUtf8(k.mensagem)))
            << k.nome << ": " << programa.mensagens.first().toStdString();
        EXPECT_EQ(valor(QStringLiteral("select Descricao from Produto where ID = :i"), {{"i", Variant(id)}})
                      .toString(),
                  QStringLiteral("Arroz 5 kg"))
            << k.nome;
    }
    // A minimum with no maximum is a product's ordinary limit.
    TFrmProduto &f = abre(id);
    // The arguments are minimum and maximum, and a maximum of 0 means there is none. So 10 against
    // 0 passes where 12.5 against 4 was refused.
    f.FrmEstoque->InitData(10, 0);
    EXPECT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select EstoqueMin from Produto where ID = :i"), {{"i", Variant(id)}})
                  .toDouble(),
              10);
}

TEST_P(FrmProdutoLoja, StockAndCostChangesReachTheServerAsAdjustmentsAfterTheSave) {
    const std::int64_t id = cadastrado(QStringLiteral("200"), QStringLiteral("Feijão"));
    // The opening stock is posted through the server, so the product row and the history agree
    // before the editor opens.
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(id), 0, 5));
    ASSERT_EQ(ajustes(id, 6), 1);

    // 5.0004 is 5 at three decimals: nothing is sent.
    TFrmProduto &f1 = abre(id);
    f1.edEstoqueAtual->setText(QStringLiteral("5,0004"));
    ASSERT_TRUE(f1.Grava()) << programa.mensagens.join(u'\n').toStdString();
    // The one movement is the opening entry of 5. Counting both directions catches an adjustment
    // for the 0.0004 whichever way it went.
    EXPECT_EQ(ajustes(id, 7) + ajustes(id, 6), 1);

    // Dropping stock control takes the 5 out with one exit adjustment.
    TFrmProduto &f2 = abre(id);
    f2.cbNaoControlaEstoque->setChecked(true);
    ASSERT_TRUE(f2.Grava()) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(ajustes(id, 7), 1);
    // An exit is stored with a positive quantity; the type tells the direction.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select Quant from MovEst where Produto = :p and TipoTran = 7"),
                           {{"p", Variant(id)}})
                         .toDouble(),
                     5);

    // A new product with cost 10: the row is written without it, the cost adjustment carries it.
    TFrmProduto &f3 = novo();
    // While the automatic code is on, the code field is disabled, so the box is cleared before a
    // code is given.
    f3.cbCodigoAuto->setChecked(false);
    f3.edCodigo->setText(QStringLiteral("300"));
    f3.edDescricao->setText(QStringLiteral("Café"));
    f3.edPreco->setText(QStringLiteral("15,90"));
    f3.edCusto->setText(QStringLiteral("10,00"));
    ASSERT_TRUE(f3.Grava()) << programa.mensagens.join(u'\n').toStdString();
    // The editor does not hand back the new ID here, so the row is found by its code. conta
    // returns the first column as an integer, which serves for an ID as well as for a count.
    const std::int64_t novoId = conta(QStringLiteral("select ID from Produto where Codigo = :c"),
                                      {{"c", Variant(QStringLiteral("300"))}});
    EXPECT_EQ(ajustes(novoId, 16), 1);
    EXPECT_EQ(moeda(QStringLiteral("select CustoU from MovEst where Produto = :p and TipoTran = 16"),
                    {{"p", Variant(novoId)}}),
              Currency::fromString(QStringLiteral("10.00")));
    EXPECT_EQ(moeda(QStringLiteral("select Preco from Produto where ID = :p"), {{"p", Variant(novoId)}}),
              Currency::fromString(QStringLiteral("15.90")));
    // A product saved through the full editor does not carry the quick registration mark.
    EXPECT_FALSE(
        valor(QStringLiteral("select CadastroRapido from Produto where ID = :p"), {{"p", Variant(novoId)}})
            .toBool());
}

TEST_P(FrmProdutoLoja, SavingKeepsTheStockOtherClientsPostedMeanwhile) {
    const std::int64_t id = cadastrado(QStringLiteral("400"), QStringLiteral("Óleo"));
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(id), 0, 5));
    // The editor loads a stock of 5 here and keeps showing it after the other terminal's posting.
    TFrmProduto &f = abre(id);
    // Another terminal takes 2 out while the editor is open.
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(id), 5, 3));
    // The stock field is left alone, so the save has no stock change of its own. Writing back the
    // loaded 5 would undo the other terminal's exit; 5 − 2 = 3 must remain.
    f.edDescricao->setText(QStringLiteral("Óleo de soja"));
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("select EstoqueAtual from Produto where ID = :i"), {{"i", Variant(id)}})
            .toDouble(),
        3);
    EXPECT_EQ(
        valor(QStringLiteral("select Descricao from Produto where ID = :i"), {{"i", Variant(id)}}).toString(),
        QStringLiteral("Óleo de soja"));
}

TEST_P(FrmProdutoLoja, AProductDeletedMeanwhileWritesNeitherRowNorSuppliers) {
    // The flag is bound instead of written into the text because SQLite and PostgreSQL differ in
    // how they store a boolean.
    executa(QStringLiteral("insert into Cliente (Nome, Fornecedor) values ('Distribuidora Sul', :f)"),
            {{"f", Variant(true)}});
    // The supplier was inserted just before, so the highest ID is its own.
    const std::int64_t fornecedor = conta(QStringLiteral("select max(ID) from Cliente"));
    const std::int64_t id = cadastrado(QStringLiteral("500"), QStringLiteral("Sabão"));
    executa(QStringLiteral("update Produto set Fornecedor = :f, Ref = 'SB-1' where ID = :i"),
            {{"f", Variant(fornecedor)}, {"i", Variant(id)}});
    // A first save writes the supplier link of the default supplier.
    TFrmProduto &f1 = abre(id);
    // ProdFor has no row for this product yet. The list is filled from the default supplier and
    // reference in the product row.
    ASSERT_EQ(f1.lbFornecedores->count(), 1);
    EXPECT_EQ(f1.lbFornecedores->item(0)->text(), QStringLiteral("Distribuidora Sul (Ref: SB-1)"));
    ASSERT_TRUE(f1.Grava()) << programa.mensagens.join(u'\n').toStdString();
    // Matches supplier, reference and position together, so a link rewritten with other values
    // would not be counted.
    const auto links = [&] {
        return conta(QStringLiteral("select count(*) from ProdFor where Produto = :i and Fornecedor = :f and "
                                    "Ref = 'SB-1' and Pos = 0"),
                     {{"i", Variant(id)}, {"f", Variant(fornecedor)}});
    };
    EXPECT_EQ(links(), 1);

    TFrmProduto &f = abre(id);
    f.edDescricao->setText(QStringLiteral("Sabão em pó"));
    // Deleted after the editor has loaded the product, so the save is the first to find out that
    // the row is gone.
    executa(QStringLiteral("delete from Produto where ID = :i"), {{"i", Variant(id)}});
    programa.mensagens.clear();
    EXPECT_FALSE(f.Grava());
    ASSERT_FALSE(programa.mensagens.isEmpty());
    EXPECT_EQ(programa.mensagens.last(), QStringLiteral("Esse produto foi excluído por outro usuário"));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Produto where ID = :i"), {{"i", Variant(id)}}), 0);
    // The link from the first save is still there, as the plain delete left it. The next count
    // covers the whole table and shows that the refused save added no link in some other form.
    EXPECT_EQ(links(), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ProdFor")), 1);
}

TEST_P(FrmProdutoLoja, ACloneStartsWithoutStockAndMeetsTheDuplicateCheck) {
    const std::int64_t id = cadastrado(QStringLiteral("600"), QStringLiteral("Vela"));
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(id), 0, 8));
    // Gives the original a change mark, so that a clone copying these columns would be noticed
    // below.
    executa(QStringLiteral("update Produto set AlteradoEm = :d, AlteradoPor = 'maria' where ID = :i"),
            {{"d", Variant(DateTime::now())}, {"i", Variant(id)}});
    QStringList dialogos;
    // Records each dialog by object name and turns it down, which for the duplicate warning means
    // not saving.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        dialogos << d.objectName();
        d.reject();
    });
    TFrmProduto &f = abre(id);
    f.Clona();
    // Clona turns the open editor itself into a new record; there is no second form.
    EXPECT_TRUE(f.FNovo);
    EXPECT_FALSE(f.Grava());
    // The clone keeps code 600, which the original still holds, so the save stops at exactly one
    // warning.
    EXPECT_EQ(dialogos, QStringList{QStringLiteral("TFrmChecarCodProdutoDuplicado")});
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Produto where Codigo = '600'")), 1);

    // The refused save leaves the editor usable: the same clone goes through once its code is
    // free.
    f.edCodigo->setText(QStringLiteral("601"));
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    db::Query q = consulta(
        *db,
        QStringLiteral("select EstoqueAtual, Preco, UID, AlteradoEm, AlteradoPor from Produto where Codigo = "
                       "'601'"));
    ASSERT_FALSE(q.isEmpty());
    // Nobody has changed the new product yet.
    EXPECT_TRUE(q.field(3).isNull());
    EXPECT_TRUE(q.field(4).isNull() || q.field(4).asString().isEmpty());
    // The original has 8 in stock. Those units exist once, so the copy starts at zero.
    EXPECT_DOUBLE_EQ(q.field(0).asDouble(), 0);
    EXPECT_EQ(q.field(1).asCurrency(), Currency::fromString(QStringLiteral("12.37")));
    // Lots are joined by UID, so a shared one would make the original's lots show up under the
    // clone as well.
    EXPECT_NE(
        q.field(2).asString(),
        valor(QStringLiteral("select UID from Produto where ID = :i"), {{"i", Variant(id)}}).toString());
}

TEST_P(FrmProdutoLoja, SwitchingOnDuplicateCodesFromTheWarningLetsTheSameSaveThrough) {
    cadastrado(QStringLiteral("610"), QStringLiteral("Sapato Azul T36"));
    // Entered twice, once inside the other: the click on btnAtivar opens the configuration page,
    // which comes back to this driver and is confirmed before btnOk is clicked on the warning.
    widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) {
        if (auto *aviso = dynamic_cast<TFrmChecarCodProdutoDuplicado *>(&d)) {
            EXPECT_TRUE(aviso->btnOk->isEnabled());
            aviso->btnAtivar->click();
            aviso->btnOk->click();
        } else if (auto *pagina = dynamic_cast<TFrmConfigCodProdutoDuplicado *>(&d)) {
            // The page has to load first; a read arriving after the box is checked could put the
            // old value back.
            QCoreApplication::processEvents(); // the page reads the store value
            pagina->CB->setChecked(true);
            pagina->btnOk->click();
        } else {
            d.reject();
        }
    });
    TFrmProduto &f = novo();
    f.cbCodigoAuto->setChecked(false);
    f.edCodigo->setText(QStringLiteral("610"));
    f.edDescricao->setText(QStringLiteral("Sapato Azul T38"));
    f.edPreco->setText(QStringLiteral("89,90"));
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    // Two rows prove that the interrupted save carried on by itself after the option was switched
    // on, with no second call to Grava.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Produto where Codigo = '610'")), 2);
    EXPECT_TRUE(valor(QStringLiteral("select CodProdutoDuplicados from Config")).toBool());
}

TEST_P(FrmProdutoLoja, TheStoreMarkupSetFromTheEditorPricesAProductThatFollowsIt) {
    const std::int64_t id = cadastrado(QStringLiteral("620"), QStringLiteral("Caderno"));
    executa(QStringLiteral("update Produto set PrecoAuto = :s where ID = :i"),
            {{"s", Variant(true)}, {"i", Variant(id)}});
    // The editor offers the link to define a store markup while there is none, so the margin is
    // zeroed before the editor opens.
    ConfigGlobal().Margem = 0;
    TFrmProduto &f = abre(id);
    // isHidden reports the widget's own flag. isVisible would also be false whenever the editor's
    // window is not on the screen.
    ASSERT_FALSE(f.lkDefinirMarkup->isHidden());
    EXPECT_TRUE(f.cbSeguirMargem->isHidden());
    widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) {
        auto &p = dynamic_cast<TFrmConfigPrecoAuto &>(d);
        QCoreApplication::processEvents();
        p.edMargem->setValue(50);
        p.btnOk->click();
    });
    f.lkDefinirMarkup->click();
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select Margem from Config")).toDouble(), 50);
    // The open editor reacts to the new markup at once: the link gives way to the box for
    // following it.
    EXPECT_TRUE(f.lkDefinirMarkup->isHidden());
    ASSERT_FALSE(f.cbSeguirMargem->isHidden());
    // click() is used because it emits clicked as a user's click does; setChecked would emit
    // toggled alone.
    f.cbSeguirMargem->click();
    // 7.41 × 1.5 = 11.115, cut.
    EXPECT_EQ(f.edPreco->text(), QStringLiteral("11,11"));
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    // A product that follows the store keeps no markup of its own, so the column is null and not a
    // copy of the 50.
    EXPECT_TRUE(
        valor(QStringLiteral("select Margem from Produto where ID = :i"), {{"i", Variant(id)}}).isNull());
    EXPECT_EQ(moeda(QStringLiteral("select Preco from Produto where ID = :i"), {{"i", Variant(id)}}),
              Currency::fromString(QStringLiteral("11.11")));
    // The margin sits in the process-wide configuration, so it is put back for the tests that
    // follow.
    ConfigGlobal().Margem = 0;
}

TEST_P(FrmProdutoLoja, AnAutomaticCodeTakesTheNextNumberAndTheChoiceIsRemembered) {
    TFrmProduto &f = novo();
    // The starting state depends on a remembered choice. Bringing the box to off first makes the
    // next click a real change to on, whatever was remembered.
    if (f.cbCodigoAuto->isChecked()) f.cbCodigoAuto->click();
    f.cbCodigoAuto->click();
    EXPECT_FALSE(f.edCodigo->isEnabled());
    f.edDescricao->setText(QStringLiteral("Queijo minas"));
    f.edPreco->setText(QStringLiteral("32,90"));
    f.cbExportar->setChecked(true);
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    // The store's next number, padded to the automatic code length.
    db::Query q = consulta(
        *db, QStringLiteral("select Codigo, CodigoNum from Produto where Descricao = 'Queijo minas'"));
    ASSERT_FALSE(q.isEmpty());
    // Padding fills the code up to the configured length: with a length of 4, number 7 would be
    // stored as 0007.
    EXPECT_EQ(q.field(0).asString().size(), ConfigGlobal().TamCodigoAuto);
    EXPECT_GT(q.field(1).asInt64(), 0);
    // The code text and CodigoNum have to hold the same number; leading zeros vanish in the
    // conversion, so the two can be compared.
    EXPECT_EQ(q.field(0).asString().toLongLong(), q.field(1).asInt64());
    // The next new product starts as this user left the box on this PC.
    TFrmProduto &g = novo();
    EXPECT_TRUE(g.cbCodigoAuto->isChecked());
    // Nothing is saved between this click and the next new product, so the choice is remembered by
    // the click itself and not by Grava.
    g.cbCodigoAuto->click();
    TFrmProduto &h = novo();
    EXPECT_FALSE(h.cbCodigoAuto->isChecked());
    EXPECT_TRUE(h.edCodigo->isEnabled());
}

TEST_P(FrmProdutoLoja, AFailedAdjustmentLeavesOneProductWhenSavedAgain) {
    TFrmProduto &f = novo();
    f.cbCodigoAuto->setChecked(false);
    f.edCodigo->setText(QStringLiteral("700"));
    f.edDescricao->setText(QStringLiteral("Sal"));
    f.edPreco->setText(QStringLiteral("3,49"));
    // The cost is what makes this save need the server: it travels as an adjustment after the row
    // is written.
    f.edCusto->setText(QStringLiteral("1,99"));
    // The store server goes away after the product is written.
    loja->servidor().signal(SIGSTOP);
    loja->servidor().signal(SIGKILL);
    // The result is false although the row is in the database: it reports the whole save,
    // adjustment included.
    EXPECT_FALSE(f.Grava());
    EXPECT_TRUE(programa.mensagens.join(u'\n').contains(
        u"O produto foi salvo, mas o ajuste de custo não foi enviado"))
        << programa.mensagens.join(u'\n').toStdString();
    // The editor now counts the product as stored. If it still took it for new, the next save
    // would insert a second row.
    EXPECT_FALSE(f.FNovo);
    // The server is still gone, so the result is not checked; what matters is the number of rows
    // afterwards.
    f.Grava();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Produto where Codigo = '700'")), 1);
}

TEST_P(FrmProdutoLoja, TheCodeLengthRunPadsNumbersAndLeavesZeroAlone) {
    // Three kinds of code at a target length of 4: a short number to pad, a number already longer,
    // and a code with letters whose CodigoNum is 0.
    executa(QStringLiteral("insert into Produto (Codigo, CodigoNum, Descricao) values ('7', 7, 'A')"));
    executa(
        QStringLiteral("insert into Produto (Codigo, CodigoNum, Descricao) values ('123456', 123456, 'B')"));
    executa(QStringLiteral("insert into Produto (Codigo, CodigoNum, Descricao) values ('X-1', 0, 'C')"));
    std::int64_t ultimo = -1, total = -1;
    // Returns how many codes were changed. Of the three only "7" is, becoming "0007"; "123456" is
    // not shortened and "X-1" has no number to pad.
    EXPECT_EQ(TFrmAjustaTamCod::AjustaCodigos(dados->Db(), 4,
                                              [&](std::int64_t p, std::int64_t t) {
                                                  ultimo = p;
                                                  total = t;
                                              }),
              1);
    // The last progress report has to reach the total, so that a progress bar ends full.
    EXPECT_EQ(ultimo, total);
    // Ordered by description, because the codes themselves are what the run changes.
    db::Query q = consulta(*db, QStringLiteral("select Codigo from Produto order by Descricao"));
    QStringList codigos;
    for (; !q.eof(); q.next())
        codigos << q.field(0).asString();
    EXPECT_EQ(codigos,
              (QStringList{QStringLiteral("0007"), QStringLiteral("123456"), QStringLiteral("X-1")}));
}

TEST_P(FrmProdutoLoja, TheHistoryPageShowsEachMovementWithTheStockAfterIt) {
    const std::int64_t id = cadastrado(QStringLiteral("800"), QStringLiteral("Açúcar"));
    const auto p = std::uint32_t(id);
    // The history in order: 0 to 10, 10 to 15, 15 to 13, then a cost change. Every expected row
    // below comes from these four postings.
    ASSERT_TRUE(dados->CorrigeEstoque(p, 0, 10));
    ASSERT_TRUE(dados->CorrigeEstoque(p, 10, 15));
    ASSERT_TRUE(dados->CorrigeEstoque(p, 15, 13));
    ASSERT_TRUE(dados->CorrigeCusto(p, Currency::fromString(QStringLiteral("8.15"))));
    // The last exit is cancelled: its row keeps the balance it found.
    const std::int32_t saida =
        std::int32_t(conta(QStringLiteral("select max(Tran) from MovEst where Produto = :p and TipoTran = 7"),
                           {{"p", Variant(id)}}));
    dados->CM().CancelaTran(saida, QStringLiteral("admin"), QStringLiteral("teste"));

    TFrmProduto &f = abre(id);
    // The page is made current before its frame is looked up.
    f.pgPaginas->setCurrentWidget(f.tsTransacoes);
    auto *frame = f.findChild<TfbMovEst *>();
    ASSERT_NE(frame, nullptr);
    const auto linhas = [&] {
        std::vector<std::tuple<QVariant, double, int>> r; // quantity, stock after, type
        // Loads the movements with the frame's own static method and its current check box state,
        // so the values can be compared as numbers, without the grid's formatting.
        const widgets::GridSnapshot s =
            TfbMovEst::Movimentos(dados->Db(), p, frame->cmMostrarCancelados->isChecked());
        for (int i = 0; i < s.rowCount(); ++i)
            r.emplace_back(s.value(i, s.fieldIndex(QStringLiteral("QuantFator"))),
                           s.value(i, s.fieldIndex(QStringLiteral("EstoquePost"))).toDouble(),
                           s.value(i, s.fieldIndex(QStringLiteral("TipoTran"))).toInt());
        return r;
    };
    // Newest first; the cost adjustment moves no stock; cancelled rows stay out.
    auto r = linhas();
    // The cost change, the entry of 5 and the entry of 10; the cancelled exit is missing.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(std::get<2>(r[0]), 16);
    // The cost row must have no quantity at all. An invalid value and a null one both count as
    // none, while a zero would fail.
    EXPECT_FALSE(std::get<0>(r[0]).isValid() && !std::get<0>(r[0]).isNull());
    EXPECT_DOUBLE_EQ(std::get<0>(r[1]).toDouble(), 5);
    EXPECT_DOUBLE_EQ(std::get<1>(r[1]), 15);
    EXPECT_DOUBLE_EQ(std::get<1>(r[2]), 10);
    // The grid has to show as many rows as the loader returns for the same setting.
    EXPECT_EQ(frame->gridMovEst->model()->rowCount(), 3);
    // Quantities as the store shows them, no fixed decimals.
    const auto texto = [&](int linha, const char *campo) {
        const widgets::GridModel &m = *frame->gridMovEst->model();
        return m.data(m.index(linha, frame->gridMovEst->columnIndex(QLatin1String(campo)))).toString();
    };
    EXPECT_EQ(texto(1, "QuantFator"), QStringLiteral("5"));
    EXPECT_EQ(texto(1, "EstoquePost"), QStringLiteral("15"));

    frame->cmMostrarCancelados->setChecked(true);
    r = linhas();
    ASSERT_EQ(r.size(), 4u);
    // QuantFator carries the sign of the movement, so the exit of 2 appears as −2, while Quant is
    // stored positive.
    EXPECT_DOUBLE_EQ(std::get<0>(r[1]).toDouble(), -2);
    // 15 is the balance before the exit; had the cancelled row still counted, it would read 13.
    EXPECT_DOUBLE_EQ(std::get<1>(r[1]), 15);
    // A cost adjustment never opens from the history.
    frame->gridMovEst->setCurrentDataRow(0);
    EXPECT_FALSE(frame->cmEditar->isEnabled());
}

TEST_P(FrmProdutoLoja, ThePendingPageListsOnlyOpenReservations) {
    const std::int64_t id = cadastrado(QStringLiteral("850"), QStringLiteral("Farinha"));
    const std::int64_t outro = cadastrado(QStringLiteral("851"), QStringLiteral("Fubá"));
    // The reservations need a customer, and any existing one will do.
    const std::int64_t cliente = conta(QStringLiteral("select max(ID) from Cliente"));
    struct Linha {
        std::int64_t produto;
        double quant;
        // A reservation is open when pend is set and cancelado is not. Of the three rows of the
        // first product only the one of 3 meets both; the second product has no open row.
        bool pend, cancelado;
    } linhas[] = {{id, 3, true, false}, {id, 4, true, true}, {id, 5, false, false}, {outro, 6, false, false}};
    // Increased before use, so the first row becomes transaction 9001, the number expected in the
    // grid.
    int tran = 9000;
    for (const Linha &l : linhas)
        executa(
            QStringLiteral("insert into MovEst (Tran, Produto, Quant, Pend, Cancelado, TipoTran, Cliente, "
                           "Unitario, Total) values (:t, :p, :q, :pend, :c, 4, :cli, :u, :tot)"),
            {{"t", Variant(++tran)},
             {"p", Variant(l.produto)},
             {"q", Variant(l.quant)},
             {"pend", Variant(l.pend)},
             {"c", Variant(l.cancelado)},
             {"cli", Variant(cliente)},
             {"u", Variant(Currency::fromString(QStringLiteral("4.19")))},
             {"tot", Variant(Currency::fromString(QStringLiteral("12.57")))}});
    TFrmProduto &f = abre(id);
    // indexOf gives −1 for a page that is not in the tab widget, so this checks that the page is
    // offered at all.
    ASSERT_GE(f.pgPaginas->indexOf(f.tsPendentes), 0);
    f.pgPaginas->setCurrentWidget(f.tsPendentes);
    auto *frame = f.findChild<TfbMEPend *>();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->gridPend->model()->rowCount(), 1);
    EXPECT_DOUBLE_EQ(frame->gridPend->currentValue(QStringLiteral("Quant")).toDouble(), 3);
    EXPECT_EQ(frame->gridPend->currentValue(QStringLiteral("Tran")).toInt(), 9001);

    TFrmProduto &g = abre(outro);
    // Without an open reservation the page is taken out of the tabs instead of being shown empty.
    EXPECT_LT(g.pgPaginas->indexOf(g.tsPendentes), 0);
}

TEST_P(FrmProdutoLoja, ABrandGoesOnlyWhenNoOtherProductHasIt) {
    const std::int64_t id = cadastrado(QStringLiteral("870"), QStringLiteral("Biscoito"));
    const std::int64_t outro = cadastrado(QStringLiteral("871"), QStringLiteral("Bolacha"));
    // The name holds an apostrophe and a percent sign, which would break a statement or a pattern
    // built by pasting text.
    widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) {
        auto &t = dynamic_cast<TFrmBasicTextEdit &>(d);
        t.edTexto->setText(QStringLiteral("D'Oro 100%"));
        t.btnOk->click();
    });
    QStringList textos;
    // Every question gets a Yes, so a deletion that does not happen was refused by the editor and
    // not by the answer.
    widgets::setMessageAnswerer([&](const widgets::MessageRequest &r) {
        textos << r.text;
        return widgets::MessageAnswer::Yes;
    });
    TFrmProduto &f = abre(id);
    f.btAddMarca->click();
    ASSERT_TRUE(f.Grava()) << textos.join(u'\n').toStdString();
    const QString uid = valor(QStringLiteral("select UID from Marca where Nome = :n"),
                              {{"n", Variant(QStringLiteral("D'Oro 100%"))}})
                            .toString();
    ASSERT_FALSE(uid.isEmpty());
    // The product stores the UID of the brand, not its name.
    EXPECT_EQ(
        valor(QStringLiteral("select Marca from Produto where ID = :i"), {{"i", Variant(id)}}).toString(),
        uid);
    // The subquery needs no condition because the table holds a single brand at this point.
    executa(QStringLiteral("update Produto set Marca = (select UID from Marca) where ID = :i"),
            {{"i", Variant(outro)}});

    TFrmProduto &g = abre(id);
    EXPECT_EQ(g.cbMarca->currentText(), QStringLiteral("D'Oro 100%"));
    // The second product has the brand now, so the delete has to stop with a message.
    g.btDelMarca->click();
    EXPECT_TRUE(textos.contains(
        QStringLiteral("Essa marca está cadastrada em outros produtos. Não é possível excluir")));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Marca")), 1);

    // Frees the brand outside the editor. The second click succeeds in the same form, so the use
    // is counted anew on each attempt.
    executa(QStringLiteral("update Produto set Marca = null where ID = :i"), {{"i", Variant(outro)}});
    g.btDelMarca->click();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Marca")), 0);
    // The delete itself clears the link of the edited product: this is read before g is saved.
    EXPECT_TRUE(
        valor(QStringLiteral("select Marca from Produto where ID = :i"), {{"i", Variant(id)}}).isNull());
    // A later save must cope with the brand being gone and not bring its UID back.
    EXPECT_TRUE(g.Grava()) << textos.join(u'\n').toStdString();
}

TEST_P(FrmProdutoLoja, CategoriesAreRenamedAndRemovedAsPlainNamesInOneTransaction) {
    executa(QStringLiteral("insert into Categoria (Descricao) values ('Doces')"));
    executa(QStringLiteral("insert into Categoria (Descricao) values ('Bolos')"));
    // Two products in "Doces" and one in "Bolos"; with the edited product, also in "Bolos", that
    // makes the 4 expected after the merge.
    for (const char *c : {"Doces", "Doces", "Bolos"})
        executa(QStringLiteral("insert into Produto (Descricao, Categoria) values ('p', :c)"),
                {{"c", Variant(QString::fromLatin1(c))}});
    const std::int64_t id = cadastrado(QStringLiteral("900"), QStringLiteral("Bolo"));
    executa(QStringLiteral("update Produto set Categoria = 'Bolos' where ID = :i"), {{"i", Variant(id)}});
    QString digitar;
    // Captures digitar by reference, so each step changes the typed name by assigning the variable
    // and needs no new driver.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto &t = dynamic_cast<TFrmBasicTextEdit &>(d);
        t.edTexto->setText(digitar);
        t.btnOk->click();
    });
    QStringList textos;
    widgets::setMessageAnswerer([&](const widgets::MessageRequest &r) {
        textos << r.text;
        return widgets::MessageAnswer::Yes;
    });
    const auto categorias = [&] {
        QStringList l;
        for (db::Query q =
                 consulta(*db, QStringLiteral("select Descricao from Categoria order by Descricao"));
             !q.eof(); q.next())
            l << q.field(0).asString();
        return l;
    };
    const auto usam = [&](const QString &c) {
        return conta(QStringLiteral("select count(*) from Produto where Categoria = :c"),
                     {{"c", Variant(c)}});
    };
    TFrmProduto &f = abre(id);

    // Renaming to an existing name moves the products over and the old entry goes.
    f.cbCategoria->setCurrentText(QStringLiteral("Doces"));
    digitar = QStringLiteral("Bolos");
    f.btEditCategoria->click();
    // "Bolos" already existed, so the rename must not leave it listed twice.
    EXPECT_EQ(categorias(), QStringList{QStringLiteral("Bolos")});
    // 2 from "Doces", 1 already in "Bolos" and the edited product itself.
    EXPECT_EQ(usam(QStringLiteral("Bolos")), 4);

    // Quotes and "%" are part of a name, never of the statement.
    const QString estranho = QStringLiteral("Pães 50% 'de' casa");
    digitar = estranho;
    f.cbCategoria->setCurrentText(QStringLiteral("Bolos"));
    f.btEditCategoria->click();
    EXPECT_EQ(categorias(), QStringList{estranho});
    EXPECT_EQ(usam(estranho), 4);
    // The box has to follow the rename, because the delete below works on the name it shows.
    EXPECT_EQ(f.cbCategoria->currentText(), estranho);

    // Other products still use it: it stays.
    f.btDelCategoria->click();
    EXPECT_TRUE(
        textos.contains(QStringLiteral("Essa categoria é usada por outros produtos. Não é possível excluir")))
        << textos.join(u'\n').toStdString();
    EXPECT_EQ(categorias(), QStringList{estranho});

    // The edited product keeps the name it now has when saved.
    ASSERT_TRUE(f.Grava()) << textos.join(u'\n').toStdString();
    // The editor was opened while the product was in "Bolos", so saving the loaded value would
    // bring back a category that is gone.
    EXPECT_EQ(
        valor(QStringLiteral("select Categoria from Produto where ID = :i"), {{"i", Variant(id)}}).toString(),
        estranho);
}

TEST_P(FrmProdutoLoja, TheUsersRightsDecideWhatTheEditorLetsThemChange) {
    const std::int64_t id = cadastrado(QStringLiteral("950"), QStringLiteral("Leite"));
    // direitos lists the granted right numbers, separated by spaces; the four flags are what the
    // editor should then allow. bia may not save with 103 alone, while davi saves without it but
    // gets price and stock locked.
    struct Caso {
        const char *usuario;
        const char *direitos;
        bool grava, custoVisivel, precoEditavel, estoqueEditavel;
    } casos[] = {
        {"bia", "103", false, false, false, false},
        {"caio", "103 13 15 56 57 7 8", true, true, true, true},
        {"davi", "13 56 7", true, true, false, false},
    };
    // Every right the editor asks is named: the ones a user gets without a line would blur the cases.
    const auto texto = [](const char *sim) {
        // Split into whole numbers before the lookup; a plain text search would find "13" inside
        // other text such as "113".
        const QStringList concedidos = QString::fromLatin1(sim).split(u' ');
        QString t;
        for (int n : {7, 8, 13, 15, 56, 57, 88, 103})
            t +=
                QStringLiteral("%1=%2\r\n")
                    .arg(n)
                    .arg(concedidos.contains(QString::number(n)) ? QStringLiteral("S") : QStringLiteral("N"));
        return t;
    };
    // All users are stored before the second loop, while the first session is still open; the loop
    // then logs in as each of them.
    for (const Caso &k : casos) {
        TqzUsuario u;
        u.SetUsername(QString::fromLatin1(k.usuario));
        u.SetNome(QString::fromLatin1(k.usuario));
        u.SetDireitos(texto(k.direitos));
        dados->CM().SalvaAlteracoesObj(u, true);
    }
    for (const Caso &k : casos) {
        // Editor and table belong to the previous session, so both go, the editor first, before
        // the next login.
        form.reset();
        tab.reset();
        entraNaLojaComo(dados, QString::fromLatin1(k.usuario));
        tab = std::make_unique<db::Table>(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
        tab->open();
        TFrmProduto &f = abre(id);
        EXPECT_EQ(f.cmGravar->isEnabled(), k.grava) << k.usuario;
        EXPECT_EQ(!f.edCusto->isHidden(), k.custoVisivel) << k.usuario;
        EXPECT_EQ(!f.edPreco->isReadOnly(), k.precoEditavel) << k.usuario;
        EXPECT_EQ(!f.edEstoqueAtual->isReadOnly(), k.estoqueEditavel) << k.usuario;
        // The lists and the purchase wizards' way in check the right themselves.
        programa.mensagens.clear();
        f.cbCategoria->setCurrentText(QStringLiteral("Laticínios"));
        // Enabled by force so that the click reaches the handler, which then has to refuse on its
        // own account.
        f.btAddCategoria->setEnabled(true);
        widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) { d.reject(); });
        if (!k.grava) {
            f.btAddCategoria->click();
            // Comparing the whole list shows that the refusal comes once and that nothing else is
            // reported.
            EXPECT_EQ(programa.mensagens,
                      QStringList{QStringLiteral("Seu usuário não tem acesso a essa operação")});
            // The static way in has to refuse too, since it is called without an open editor whose
            // buttons could be disabled.
            EXPECT_FALSE(TFrmProduto::Incluir(*tab, false, QString(), 0));
        }
        // Nobody but an administrator confirms a store option.
        TFrmConfigQuickCad pagina;
        EXPECT_FALSE(pagina.btnOk->isEnabled()) << k.usuario;
        EXPECT_FALSE(pagina.CB->isEnabled()) << k.usuario;
    }
}

// The scale page: the department is typed or picked from the department list, its name shows beside it (in
// red when no department has that number), and the number is what the product keeps.
TEST_P(FrmProdutoLoja, TheScaleDepartmentIsPickedOrTypedAndStored) {
    const std::int64_t id = cadastrado(QStringLiteral("700"), QStringLiteral("Queijo prato kg"));
    executa(QStringLiteral("insert into Departamento (Departamento, Descricao) values (3, 'Padaria')"));
    executa(QStringLiteral("insert into Departamento (Departamento, Descricao) values (12, 'Frios')"));
    widgets::BaseDialog::setDriver([](widgets::BaseDialog &d) {
        auto *lista = dynamic_cast<TfrmDepartamentos *>(&d);
        // Any dialog other than the department list is turned down.
        if (!lista) return d.reject();
        lista->grid->setCurrentDataRow(1); // in number order: 3, 12
        lista->btOk->click();
    });
    TFrmProduto &f = abre(id);
    f.pgPaginas->setCurrentWidget(f.tsBalanca);
    f.cbExportar->setChecked(true);
    f.btDepartamento->click();
    EXPECT_EQ(f.edDepartamento->text(), QStringLiteral("12"));
    EXPECT_EQ(f.lbDepartamento->text(), QStringLiteral("Frios"));
    // Setting the text is enough to look the name up again, with no need to leave the field.
    f.edDepartamento->setText(QStringLiteral("7"));
    EXPECT_EQ(f.lbDepartamento->text(), QString::fromUtf8("(Departamento da balança não encontrado)"));
    // Sent as a key press because setText is not held back by a validator; only real typing shows
    // that the letter is refused.
    QTest::keyClicks(f.edDepartamento, QStringLiteral("x"));
    EXPECT_EQ(f.edDepartamento->text(), QStringLiteral("7")) << "digits only";
    // A valid number is put back before saving, and it is the number that the product row must
    // hold.
    f.edDepartamento->setText(QStringLiteral("12"));
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select DepartamentoID from Produto where ID = :i"), {{"i", Variant(id)}})
                  .toInt(),
              12);
}

// The "Validade" page of a stored product: its own lots only, a new date through "Incluir", and "Baixar"
// that writes the lot off and hides it.
TEST_P(FrmProdutoLoja, TheExpiryPageAddsAndWritesOffTheProductsLots) {
    const std::int64_t id = cadastrado(QStringLiteral("710"), QStringLiteral("Iogurte natural"));
    const std::int64_t outro = cadastrado(QStringLiteral("711"), QStringLiteral("Leite"));
    // A lot for the other product, with the UID copied from its row. If the page did not filter by
    // product, it would appear in the first count.
    executa(QStringLiteral("insert into ProdutoValidade (ProdUID, Validade, Baixado) select UID, :v, :b from "
                           "Produto where ID = :i"),
            {{"v", Variant(DateTime::today())}, {"b", Variant(false)}, {"i", Variant(outro)}});
    // Twenty days from today, so the days-to-expiry column must read 20 whatever day the test
    // runs.
    const QDate dia = QDate::currentDate().addDays(20);
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto *v = dynamic_cast<TfrmProdutosIncVal *>(&d);
        if (!v) return d.reject();
        EXPECT_EQ(v->lbProduto->text(), QStringLiteral("Iogurte natural"));
        v->edValidade->setDate(dia);
        v->btnOk->click();
    });
    TFrmProduto &f = abre(id);
    // The editor is on a stored product, and the page is among its tabs.
    ASSERT_GE(f.pgPaginas->indexOf(f.tsValidade), 0);
    f.pgPaginas->setCurrentWidget(f.tsValidade);
    EXPECT_EQ(f.tsValidade->grid->model()->rowCount(), 0) << "the other product's lot stays out";
    // Opens the date dialog, which the driver fills in and confirms before the click returns.
    f.tsValidade->cmIncluir->click();
    ASSERT_EQ(f.tsValidade->grid->model()->rowCount(), 1);
    const widgets::GridModel &m = *f.tsValidade->grid->model();
    EXPECT_EQ(m.data(m.index(0, f.tsValidade->grid->columnIndex(QStringLiteral("DiasVct")))).toString(),
              QStringLiteral("20"));
    // Writes off the lot in the grid, the only row there.
    f.tsValidade->cmBaixar->click();
    // The join through UID shows that the lot belongs to this product, and BaixadoPor names the
    // user of the session.
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from ProdutoValidade v join Produto p on p.UID = v.ProdUID "
                             "where p.ID = :i and v.Baixado = :s and v.BaixadoPor = 'admin'"),
              {{"i", Variant(id)}, {"s", Variant(true)}}),
        1);
    // The lot has left the list but not the table: the check box below brings it back.
    EXPECT_EQ(f.tsValidade->grid->model()->rowCount(), 0);
    f.tsValidade->cbMostrarBaixados->setChecked(true);
    EXPECT_EQ(f.tsValidade->grid->model()->rowCount(), 1);
}

// "Incluir Produto" of a kit opens the product picker at once; the grid's footer sums the components.
TEST_P(FrmProdutoLoja, AKitComponentStartsWithThePickerAndTheGridSumsTheKit) {
    cadastrado(QStringLiteral("720"), QStringLiteral("Pão francês"));
    QStringList ordem;
    // Notes each dialog as it comes up, so the order can be compared afterwards. The second entry
    // is the product name the component dialog already holds.
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        if (auto *p = dynamic_cast<TFrmProdPesq2 *>(&d)) {
            ordem << QStringLiteral("seletor");
            // Typed as keys and ended with Return, the way a user searches by code and takes the
            // product found.
            QTest::keyClicks(p->edBusca, QStringLiteral("720"));
            QTest::keyClick(p->edBusca, Qt::Key_Return);
        } else if (auto *c = dynamic_cast<TfrmComboInc *>(&d)) {
            ordem << c->edProduto->text();
            c->edQtd->setText(QStringLiteral("3"));
            // Called directly so that the total reflects the 3 before the component is added,
            // whichever signals setText raises.
            c->Recalcula();
            c->btIncluir->click();
        } else {
            d.reject();
        }
    });
    TFrmProduto &f = novo();
    // Marks the new product as a kit before its component page is used.
    f.cbCombo->click();
    f.FCombo->btIncluir->click();
    // The picker came first, and its choice was already filled in when the component dialog
    // opened.
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("seletor"), QString::fromUtf8("Pão francês")}));
    ASSERT_EQ(f.FCombo->grid->model()->rowCount(), 1);
    EXPECT_TRUE(f.FCombo->grid->footerVisible());
    // 3 × 12.37 = 37.11, from the price cadastrado stores, shown with a decimal comma.
    EXPECT_EQ(f.FCombo->grid->footerText(QStringLiteral("Total")), QStringLiteral("37,11"));
}

// Runs each test on both databases, so the SQL in the tests has to be valid for the two of them.
INSTANTIATE_TEST_SUITE_P(Bancos, FrmProdutoLoja, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
