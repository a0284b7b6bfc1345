// The product editor's codes, fiscal groups, keys, trace and list notices over a real store and the real
// store server; the creation routine it shares with the quick registration; the code-length run and the
// loyalty notice as dialogs.
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "LojaAberta.h"
#include "TerminalObjetos.h"
#include "TestHelpers.h"
#include "base/qzDebugLog.h"
#include "objects/TabelasAvisadas.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMsgCom.h"
#include "platform/core/ScopedHook.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "products/CriaProduto.h"
#include "products/TaxGroup.h"
#include "products/qzaFrmAjustaTamCod.h"
#include "products/qzaFrmBasicTextEdit.h"
#include "products/qzaFrmProdSemFid.h"
#include "products/qzaFrmProduto.h"
#include "products/qzaFrmProduto_Estoque.h"
#include "shell/Dados.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

// Holds one open product table and at most one editor over the store that the base class sets up.
// The references handed out by abre and novo point into form, so each of those calls ends the life
// of the editor returned before it.
class ProdutoEditor : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base only leaves the base's own SetUp. Without this
        // check the lines below would go on to use dados after a setup that did not finish.
        if (HasFatalFailure() || IsSkipped()) return;
        tab = std::make_unique<db::Table>(dados->Db(), QStringLiteral("Produto"), QStringLiteral("IID"));
        tab->open();
    }
    // Puts back what the tests change for the whole process, then lets go of the editor before the
    // table it was opened on, and of the table before the base takes down the store. Resetting an
    // empty pointer does nothing, so this also holds after a setup that stopped early.
    void TearDown() override {
        // Drivers and hooks set by the tests capture locals of the test body by reference. Those
        // locals are gone by now, so the functions must be dropped before anything could call them
        // again.
        widgets::BaseDialog::setDriver({});
        TFrmProduto::Ganchos() = {};
        ConfigGlobal().TamCodigoAuto = 6;
        IniLocal().setValue(QStringLiteral("DebugProduto"), QString());
        form.reset();
        tab.reset();
        LojaAberta::TearDown();
    }
    // Inserts a product straight through a table of its own, passing by both the editor and
    // criaProduto, and returns the ID read back after the post. A test that wants the row in tab
    // must refresh tab first, as abre does.
    std::int64_t cadastrado(const QString &codigo, const QString &descricao,
                            const std::function<void(db::Table &)> &mais = {}) {
        db::Table t(*db, QStringLiteral("Produto"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Codigo")).setString(codigo);
        t.field(QStringLiteral("Descricao")).setString(descricao);
        t.field(QStringLiteral("UID")).setGuid(Guid::create());
        t.field(QStringLiteral("Preco")).setCurrency(Currency::fromString(QStringLiteral("12.37")));
        t.field(QStringLiteral("CustoUnitario")).setCurrency(Currency::fromString(QStringLiteral("7.41")));
        // Runs after the defaults and before the post, so a caller can add fields or replace a
        // default. The screenshot test replaces the price 12.37 with 109.90 this way.
        if (mais) mais(t);
        t.post();
        return t.field(QStringLiteral("ID")).asInt64();
    }
    // Opens the editor on an existing product. The old editor goes first because it shares tab,
    // which is about to be refreshed and moved to another row.
    TFrmProduto &abre(std::int64_t id) {
        form.reset();
        // Rows are inserted and updated through other tables and plain SQL, so tab has to read
        // again before it looks for the key.
        tab->refresh();
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // reference. A missing row is therefore only recorded here, and the editor still opens.
        EXPECT_TRUE(tab->findKey({Variant(id)}));
        form = std::make_unique<TFrmProduto>();
        form->Abre(*tab, false);
        return *form;
    }
    // Opens the editor for a new product on the same tab. As with abre, an editor obtained earlier
    // is destroyed.
    TFrmProduto &novo() {
        form.reset();
        form = std::make_unique<TFrmProduto>();
        form->Novo(*tab, false);
        return *form;
    }
    // A tax of the store; its number.
    std::int64_t taxa(const QString &nome) {
        executa(QStringLiteral("insert into tax (nome, perc) values (:n, 0)"), {{"n", Variant(nome)}});
        // Takes the highest tax_id as that of the row just inserted. This needs growing numbers
        // and no other insert into tax between the two statements.
        return valor(QStringLiteral("select max(tax_id) from tax")).toInt64();
    }
    // Returns CodigoNum and Codigo2Num of the first row that meets the condition. The condition is
    // joined to the SQL as text, while its values travel in p.
    std::pair<std::int64_t, std::int64_t> numeros(const QString &onde, const Params &p) {
        db::Query q =
            consulta(*db, QStringLiteral("select CodigoNum, Codigo2Num from Produto where ") + onde, p);
        EXPECT_FALSE(q.isEmpty()) << onde.toStdString();
        return {q.field(0).asInt64(), q.field(1).asInt64()};
    }

    // Shared by the tests and the editor: abre positions it on a row and the editor then works on
    // that same table.
    std::unique_ptr<db::Table> tab;
    // Declared after tab so that, with members destroyed in reverse order, the editor still goes
    // before its table.
    std::unique_ptr<TFrmProduto> form;
};

TEST_P(ProdutoEditor, EveryWriteOfAProductKeepsTheNumbersOfItsCodes) {
    // With length 4 the number after 41 must come out as 0042. TearDown puts the length back to 6.
    ConfigGlobal().TamCodigoAuto = 4;
    // The quick registration's way.
    products::NovoProduto rapido;
    // The blanks around the code must not reach the row: the checks below expect 0041 as the text
    // and 41 as the number.
    rapido.Codigo = QStringLiteral(" 0041 ");
    rapido.Descricao = QStringLiteral("Borracha");
    rapido.Preco = Currency::fromString(QStringLiteral("1.99"));
    const std::int64_t id41 = products::criaProduto(*dados, rapido);
    const Params p41{{"i", Variant(id41)}};
    // No second code was given, so its number is 0.
    EXPECT_EQ(numeros(QStringLiteral("ID = :i"), p41), std::make_pair(std::int64_t(41), std::int64_t(0)));
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from Produto where ID = :i and Codigo = '0041' and UID is "
                             "not null and IncluidoEm is not null and Inativo = :n and EstoqueAtual = 0"),
              {{"i", Variant(id41)}, {"n", Variant(false)}}),
        1);

    // The editor's automatic code follows the highest number, padded to the store's length.
    TFrmProduto &f = novo();
    // setChecked does not emit clicked, so the code box is disabled by hand to put the form in the
    // state of an automatic code.
    f.cbCodigoAuto->setChecked(true);
    f.edCodigo->setEnabled(false);
    f.edDescricao->setText(QStringLiteral("Apontador"));
    f.edPreco->setText(QStringLiteral("3,25"));
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    // The save writes the generated code back into the box, so the form shows the code that the
    // row received.
    EXPECT_EQ(f.edCodigo->text(), QStringLiteral("0042"));
    EXPECT_EQ(numeros(QStringLiteral("Codigo = '0042'"), {}),
              std::make_pair(std::int64_t(42), std::int64_t(0)));

    // An edit keeps them too, a code with letters or separators has none.
    const std::int64_t id = cadastrado(QStringLiteral("X"), QStringLiteral("Caneta"));
    const Params p{{"i", Variant(id)}};
    EXPECT_EQ(numeros(QStringLiteral("ID = :i"), p), std::make_pair(std::int64_t(0), std::int64_t(0)));
    // Codes typed into the editor and the numbers the row must then hold. 077 gives 77, and AB-1
    // gives 0 rather than 1. 4294967295, the largest unsigned 32-bit number, is kept, while
    // 4294967296, one more, gives 0.
    struct Caso {
        const char *codigo, *codigo2;
        std::int64_t num, num2;
    } casos[] = {
        {"12345", "077", 12345, 77}, {"AB-1", "", 0, 0}, {"4294967295", "4294967296", 4294967295, 0}};
    for (const Caso &k : casos) {
        // The same product is opened again for each case, so a case starts from what the last one
        // saved. The empty second code of AB-1 must therefore turn the stored 77 back into 0.
        TFrmProduto &g = abre(id);
        g.edCodigo->setText(QLatin1String(k.codigo));
        g.edCodigo2->setText(QLatin1String(k.codigo2));
        ASSERT_TRUE(g.Grava()) << k.codigo << programa.mensagens.join(u'\n').toStdString();
        EXPECT_EQ(numeros(QStringLiteral("ID = :i"), p), std::make_pair(k.num, k.num2)) << k.codigo;
    }

    // Under SAT (NFC-e in São Paulo) a code with anything but digits is refused before anything is written.
    executa(QStringLiteral("update NFConfig set EmitirNFCe = :s, End_UF = 'SP'"), {{"s", Variant(true)}});
    // The SQL update goes past the open configuration table. Until that table is refreshed,
    // SATAtivo would answer from the old row.
    dados->Tab().tNFConfig.refresh();
    ASSERT_TRUE(dados->SATAtivo());
    // Only the code changes. Description and price are those that already passed for 0041, so the
    // refusal can come only from the letters and the dash.
    rapido.Codigo = QStringLiteral("LP-1");
    try {
        products::criaProduto(*dados, rapido);
        // Reached only if criaProduto returns normally. The refusal is an exception, and its text
        // is compared below as the user would read it.
        ADD_FAILURE() << "a code with letters passed under SAT";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("O SAT permite apenas dígitos numéricos no código do produto"));
    }
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Produto where Codigo = 'LP-1'")), 0);
    // Turns SAT off again in the row and in the open table, so the configuration does not stay
    // behind with the rule switched on.
    executa(QStringLiteral("update NFConfig set EmitirNFCe = :s, End_UF = null"), {{"s", Variant(false)}});
    dados->Tab().tNFConfig.refresh();
}

// Follows one cost through the save: 7,41 is read from the row, 8,17 is typed, and 8.17 must be
// found in the stock movement, in the product row and in an editor opened afresh.
TEST_P(ProdutoEditor, TheCostTheStoreServerTookIsTheCostTheRowShows) {
    const std::int64_t id = cadastrado(QStringLiteral("300"), QStringLiteral("Régua"));
    const Params p{{"i", Variant(id)}};
    TFrmProduto &f = abre(id);
    EXPECT_EQ(f.edCusto->text(), QStringLiteral("7,41"));
    f.edCusto->setText(QStringLiteral("8,17"));
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    // The save records the new cost as a stock movement of type 16, besides the value in the
    // product row.
    EXPECT_EQ(moeda(QStringLiteral("select CustoU from MovEst where Produto = :i and TipoTran = 16"), p),
              Currency::fromString(QStringLiteral("8.17")));
    EXPECT_EQ(moeda(QStringLiteral("select CustoUnitario from Produto where ID = :i"), p),
              Currency::fromString(QStringLiteral("8.17")));
    // Opening again destroys the editor behind f, so f must not be used after this line.
    EXPECT_EQ(abre(id).edCusto->text(), QStringLiteral("8,17"));
}

TEST_P(ProdutoEditor, TheTaxRuleShowsSubstitutionAndFuelAndTheLpgSharesMustMakeAHundred) {
    db::Table linhas(*db, QStringLiteral("BRTrib_Tipo"), QStringLiteral("I_brtrib_tipo"));
    linhas.open();
    // Gives each rule one line with its own CFOP. Rule 3 with 6404 must bring up the substitution
    // panel and rule 5 with 6661 the fuel panel.
    for (auto [regra, cfop] : {std::pair{3, 6404}, std::pair{5, 6661}}) {
        linhas.append();
        linhas.field(QStringLiteral("id_brtrib")).setInt(regra);
        linhas.field(QStringLiteral("tipo")).setInt(4);
        linhas.field(QStringLiteral("local")).setInt(1);
        linhas.field(QStringLiteral("cfop")).setInt(cfop);
        linhas.post();
    }
    const std::int64_t comST = cadastrado(QStringLiteral("500"), QStringLiteral("Cerveja"), [](db::Table &t) {
        t.field(QStringLiteral("brtrib")).setInt(3);
        t.field(QStringLiteral("modST")).setInt(4);
        // Mixes decimal comma and decimal point on purpose. 40,5 and 35.25 both appear in the
        // label with a comma, and the 0,005 of RJ is too small to be shown, so that state is left
        // out.
        t.field(QStringLiteral("MVA")).setString(QStringLiteral("SP=40,5\r\nRJ=0,005\r\nMG=35.25\r\n"));
        t.field(QStringLiteral("Pauta")).setString(QStringLiteral("SP=3,10"));
    });
    TFrmProduto &f = abre(comST);
    // The form is not shown in this test, so isVisible would be false for its children whatever
    // their state. isHidden tells whether the panel itself was hidden.
    EXPECT_FALSE(f.panST->isHidden());
    EXPECT_TRUE(f.panCombustivel->isHidden());
    EXPECT_EQ(f.lbModST->text(), QStringLiteral("por MVA"));
    EXPECT_EQ(f.lbMVAPauta->text(), QStringLiteral("SP=40,5%  MG=35,25%"));
    // Only lines of the rule were inserted, no BRTrib row to name it, so the name label reports a
    // rule that does not exist.
    EXPECT_EQ(f.lbBrTribNome->text(), QStringLiteral("(Tributação informada não existe)"));

    const std::int64_t gas = cadastrado(QStringLiteral("501"), QStringLiteral("Gás P13"), [](db::Table &t) {
        t.field(QStringLiteral("brtrib")).setInt(5);
        t.field(QStringLiteral("cBenef")).setString(QStringLiteral("SP800001"));
    });
    const Params p{{"i", Variant(gas)}};
    TFrmProduto &g = abre(gas);
    EXPECT_TRUE(g.panST->isHidden());
    ASSERT_FALSE(g.panCombustivel->isHidden());
    // The box is ticked on opening because the row carries a benefit code.
    EXPECT_TRUE(g.cbBeneficio->isChecked());
    g.edCodANP->setText(QStringLiteral("210203001"));
    g.edDescANP->setText(QStringLiteral("GLP"));
    // The three shares add up to 60 + 33.3333 + 6.6666 = 99.9999, which is already enough to be
    // refused. With 6.6667 below they make exactly 100.
    g.edPGLP->setText(QStringLiteral("60"));
    g.edPGNn->setText(QStringLiteral("33,3333"));
    g.edPGNi->setText(QStringLiteral("6,6666"));
    g.edVPart->setText(QStringLiteral("7,85"));
    EXPECT_FALSE(g.Grava());
    EXPECT_EQ(programa.mensagens.last(),
              QStringLiteral(
                  "A soma dos percentuais do GLP para este item é inválido. A soma deve ser igual a 100%"));
    // The refused save turns to the page that holds the shares. The null CodANP checked next shows
    // that nothing was written before the check.
    EXPECT_EQ(g.pgPaginas->currentWidget(), g.tsTributacao);
    EXPECT_TRUE(valor(QStringLiteral("select CodANP from Produto where ID = :i"), p).isNull());

    g.edPGNi->setText(QStringLiteral("6,6667"));
    // The benefit box came up ticked, so this click unticks it. The save must then empty cBenef.
    g.cbBeneficio->click();
    ASSERT_TRUE(g.Grava()) << programa.mensagens.join(u'\n').toStdString();
    db::Query q = consulta(
        *db,
        QStringLiteral("select CodANP, DescANP, pGLP, pGNn, pGNi, vPart, cBenef from Produto where ID = :i"),
        p);
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("210203001"));
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("GLP"));
    EXPECT_DOUBLE_EQ(q.field(2).asDouble(), 60);
    EXPECT_DOUBLE_EQ(q.field(3).asDouble(), 33.3333);
    EXPECT_DOUBLE_EQ(q.field(4).asDouble(), 6.6667);
    EXPECT_DOUBLE_EQ(q.field(5).asDouble(), 7.85);
    EXPECT_TRUE(q.field(6).asString().isEmpty()) << "unticking the benefit clears its code";
    // Another fuel is not held to the LPG shares.
    TFrmProduto &h = abre(gas);
    // The other two shares are loaded from the row, so the sum is now 10 + 33.3333 + 6.6667 = 50.
    // It passes because the ANP code is no longer the one the rule applies to.
    h.edCodANP->setText(QStringLiteral("320102001"));
    h.edPGLP->setText(QStringLiteral("10"));
    EXPECT_TRUE(h.Grava()) << programa.mensagens.join(u'\n').toStdString();
}

TEST_P(ProdutoEditor, EnterWalksTheFormAndTheFunctionKeysReachTheirDialogs) {
    db::Table linhas(*db, QStringLiteral("BRTrib_Tipo"), QStringLiteral("I_brtrib_tipo"));
    linhas.open();
    linhas.append();
    linhas.field(QStringLiteral("id_brtrib")).setInt(3);
    linhas.field(QStringLiteral("tipo")).setInt(4);
    linhas.field(QStringLiteral("local")).setInt(1);
    linhas.field(QStringLiteral("cfop")).setInt(6404);
    linhas.post();
    const std::int64_t id = cadastrado(QStringLiteral("600"), QStringLiteral("Refrigerante"),
                                       [](db::Table &t) { t.field(QStringLiteral("brtrib")).setInt(3); });
    TFrmProduto &f = abre(id);
    f.show();
    f.activateWindow();
    // Keyboard focus only settles in an active window, and activation arrives as an event, so the
    // test waits for it before it sends a key.
    ASSERT_TRUE(espera([&] { return f.isActiveWindow(); }));
    // Sends a press and a release directly to the given widget. sendEvent returns after the event
    // was handled, so effects that are not queued can be checked at once.
    const auto tecla = [](QWidget *w, int k) {
        QKeyEvent aperta(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &aperta);
        QKeyEvent solta(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(w, &solta);
    };
    // Presses Enter in a widget and returns where the focus ended. The events are processed first
    // so that focus changes put in the queue have happened too.
    const auto enter = [&](QWidget *w) {
        w->setFocus();
        tecla(w, Qt::Key_Return);
        QApplication::processEvents();
        // An editable list takes the focus in its text box.
        QWidget *foco = f.focusWidget();
        // The focus widget of an editable combo box is its inner line edit. Going up to the parent
        // lets the callers compare with the combo box itself.
        if (foco && qobject_cast<QComboBox *>(foco->parentWidget())) foco = foco->parentWidget();
        return foco;
    };
    EXPECT_EQ(enter(f.edDescricao), f.cbCategoria);
    EXPECT_EQ(enter(f.edPesoBruto), f.cbMarca);
    // Enter in the limits box drops the limits down; Enter through them leads on to the fiscal data.
    EXPECT_EQ(enter(f.edLimites), f.edLimites);
    // The focus is still on the box although the panel has dropped down, so the visible panel is
    // what proves that Enter did something.
    EXPECT_TRUE(f.FrmEstoque->isVisible());
    // Enter in the maximum box does three things, checked here and in the next two lines: it moves
    // to the NCM, closes the panel and changes to the tax page.
    EXPECT_EQ(enter(f.FrmEstoque->edMax), f.edNCM);
    EXPECT_FALSE(f.FrmEstoque->isVisible());
    EXPECT_EQ(f.pgPaginas->currentWidget(), f.tsTributacao);
    EXPECT_EQ(enter(f.edBrTrib), f.btMVAPauta);
    EXPECT_EQ(enter(f.btMVAPauta), f.lbFornecedores);
    EXPECT_EQ(f.pgPaginas->currentWidget(), f.tsFornecedores);
    // Choosing a page puts the focus on its first box.
    f.pgPaginas->setCurrentWidget(f.tsDados);
    EXPECT_EQ(f.focusWidget(), f.edEstoqueAtual);

    // F9 reaches the substitution editor's slot; empty, its message names it.
    programa.mensagens.clear();
    f.edNCM->setFocus();
    tecla(f.edNCM, Qt::Key_F9);
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral("A pauta de MVA ainda não está disponível neste programa.")});
    QStringList chamados;
    // From here F9 finds a function in the slot and calls it in place of the message. The
    // functions only note their names, so the list proves both the keys and their order.
    TFrmProduto::Ganchos().TFrmMVAPauta_Editar = [&](TFrmProduto &) { chamados << QStringLiteral("MVA"); };
    TFrmProduto::Ganchos().TFrmBRTribPesq_Pesquisar = [&](TFrmProduto &) {
        chamados << QStringLiteral("BRTrib");
    };
    tecla(f.edNCM, Qt::Key_F9);
    f.edBrTrib->setFocus();
    tecla(f.edBrTrib, Qt::Key_F5);
    EXPECT_EQ(chamados, (QStringList{QStringLiteral("MVA"), QStringLiteral("BRTrib")}));

    // F3 clones.
    tecla(f.edBrTrib, Qt::Key_F3);
    // Clone mode is a flag on the form plus a warning panel, and the key has to set both.
    EXPECT_TRUE(f.FClone);
    EXPECT_FALSE(f.panAlertaClonarProduto->isHidden());
    f.hide();
}

TEST_P(ProdutoEditor, DebugProdutoTracesTheShowAndItsTablesInOrder) {
    QTemporaryDir logs;
    // The log is closed before its folder changes, so that later lines go to a new file in the
    // temporary folder.
    CloseDebugLog();
    SetDebugLogHome(logs.path());
    const std::int64_t id = cadastrado(QStringLiteral("700"), QStringLiteral("Tesoura"));
    // Joins the log files in name order and shortens each trace line to a letter and a digit:
    // "TFrmProduto.FormShow - 1" becomes F1 and "TFrmProduto.AbreTabelas - 3" becomes A3. The
    // pattern takes a single digit, so a step 10 would be read as 1.
    const auto linhas = [&] {
        QString texto;
        for (const QFileInfo &fi : QDir(DebugLogFolder()).entryInfoList(QDir::Files, QDir::Name))
            texto += QString::fromUtf8(readFile(fi.filePath()));
        QStringList r;
        static const QRegularExpression re(QStringLiteral("TFrmProduto\\.(FormShow|AbreTabelas) - (\\d)"));
        for (auto it = re.globalMatch(texto); it.hasNext();) {
            const auto m = it.next();
            r << m.captured(1).left(1) + m.captured(2);
        }
        return r;
    };
    abre(id);
    EXPECT_TRUE(linhas().isEmpty()) << "off unless asked for";
    // Set between two openings: the same product is opened without the setting first, then with
    // it, and only the second may leave lines.
    IniLocal().setValue(QStringLiteral("DebugProduto"), QStringLiteral("s"));
    abre(id);
    // The table steps A1 to A5 lie between F1 and F2, since the show opens its tables after its
    // first step and goes on only when they are done.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("F1"), QStringLiteral("A1"), QStringLiteral("A2"),
                                     QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("A5"),
                                     QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4"),
                                     QStringLiteral("F5"), QStringLiteral("F6"), QStringLiteral("F7"),
                                     QStringLiteral("F8"), QStringLiteral("F9")}));
    // The log is closed before logs goes out of scope, because the temporary folder is deleted
    // with it. The empty home ends the redirection.
    CloseDebugLog();
    SetDebugLogHome(QString());
}

TEST_P(ProdutoEditor, CategoryAndUnitChangesAreAnnouncedToEveryTerminal) {
    std::vector<std::uintptr_t> avisos;
    // Replaces the function that posts to all windows and keeps the table number of each table
    // notice. Other messages are ignored. avisos is declared first so that it outlives the hook
    // that writes to it.
    ScopedHook posta(SetPostaTodasJanelas, [&](int msg, std::uintptr_t w) {
        if (msg == wmTabelaAtualizada) avisos.push_back(w);
    });
    executa(QStringLiteral("insert into Categoria (Descricao) values ('Papelaria')"));
    const std::int64_t id = cadastrado(QStringLiteral("800"), QStringLiteral("Caderno"), [](db::Table &t) {
        t.field(QStringLiteral("Unid")).setString(QStringLiteral("Cx"));
    });
    QString digitar = QStringLiteral("Escritório");
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        // The cast is by reference, so any dialog other than the text editor throws std::bad_cast
        // instead of being filled in by mistake.
        auto &t = dynamic_cast<TFrmBasicTextEdit &>(d);
        t.edTexto->setText(digitar);
        t.btnOk->click();
    });
    // Answers Yes to whatever is asked, so a confirmation during the changes below does not hold
    // up the test.
    widgets::setMessageAnswerer([](const widgets::MessageRequest &) { return widgets::MessageAnswer::Yes; });
    TFrmProduto &f = abre(id);
    f.cbCategoria->setCurrentText(QStringLiteral("Papelaria"));
    f.btEditCategoria->click();
    // The notice may come after the click has returned, so the test waits. It asks for exactly
    // one, and a second notice arriving in the same moment would make the wait fail.
    ASSERT_TRUE(espera([&] { return avisos.size() == 1; }));
    EXPECT_EQ(avisos.back(), tbCategoria);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Categoria where Descricao = :d"),
                    {{"d", Variant(QStringLiteral("Escritório"))}}),
              1);

    // A unit no product has goes, and the terminals hear of it.
    executa(QStringLiteral("insert into Unidade (Descricao) values ('Rolo')"));
    // Only the text of the box changes and the form is not saved. The product row still holds Cx,
    // so Rolo is in use by no product and may be deleted.
    f.cbUnid->setCurrentText(QStringLiteral("Rolo"));
    f.btDelUnid->click();
    ASSERT_TRUE(espera([&] { return avisos.size() == 2; }));
    EXPECT_EQ(avisos.back(), tbUnidade);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from Unidade where Descricao = 'Rolo'")), 0);
    posta.restore();
}

// A price saved in the editor is told to the other terminals (table 12), whose product lists read it again.
TEST_P(ProdutoEditor, ASavedPriceIsAnnouncedToTheOtherTerminals) {
    // Plays a second terminal, connected to the store server by TCP. It logs in before the save so
    // that it is there to receive the event.
    EventClient outro;
    ASSERT_TRUE(outro.openTcp(loja->servidor().port()));
    ASSERT_NE(LoginAdmin(outro), 0);
    const std::int64_t id = cadastrado(QStringLiteral("810"), QStringLiteral("Régua"));
    TFrmProduto &f = abre(id);
    f.edPreco->setText(QStringLiteral("13,17"));
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    // Looks for an event whose whole payload is one byte, the table number. Other events that
    // reach the terminal are passed over.
    const auto avisada = [&] {
        for (const EventClient::Event &e : outro.events())
            if (e.eventId == qzmc_TableUpdatedEv && e.payload == QByteArray(1, char(tbProdutos))) return true;
        return false;
    };
    EXPECT_TRUE(espera(avisada, 5000));
    // Compares the stored number with the raw value of the Currency, so the column holds the
    // scaled amount and not a decimal fraction.
    EXPECT_EQ(conta(QStringLiteral("select Preco from Produto where ID = :i"), {{"i", Variant(id)}}),
              Currency::fromString(QStringLiteral("13.17")).raw());
}

TEST_P(ProdutoEditor, TheCodeLengthRunStartsAfterItShowsCountsEveryRowAndCloses) {
    // Two codes are shorter than the new length of 5 and one is longer: 7 becomes 00007, 88
    // becomes 00088, and 123456 must stay whole rather than be cut.
    for (int n : {7, 88, 123456})
        executa(QStringLiteral("insert into Produto (Codigo, CodigoNum, Descricao) values (:c, :n, 'P')"),
                {{"c", Variant(QString::number(n))}, {"n", Variant(n)}});
    QString antes;
    // Starting at -1 makes the checks fail if the driver never ran, since a count of rows cannot
    // be negative.
    int maximo = -1, valorFinal = -1;
    bool visivel = false;
    widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
        auto &a = dynamic_cast<TFrmAjustaTamCod &>(d);
        visivel = a.isVisible();
        // Read before any events are processed here, so the timer that starts the run has had no
        // chance to fire and the code must still be 7.
        antes = valor(QStringLiteral("select Codigo from Produto where CodigoNum = 7")).toString();
        EXPECT_EQ(a.windowTitle(), QStringLiteral("Ajustando código dos produtos"));
        EXPECT_EQ(a.lbAguarde->text(), QStringLiteral("Aguarde ..."));
        QElapsedTimer t;
        t.start();
        // The run needs an event loop, and the driver supplies it until the dialog closes itself.
        // The limit of 20 seconds turns a run that never ends into a failed check.
        while (a.isVisible() && t.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The bar is read after the dialog has closed but still inside the driver, where the
        // dialog object exists. The values are copied out for the checks after Executar.
        maximo = a.pbProgresso->maximum();
        valorFinal = a.pbProgresso->value();
    });
    TFrmAjustaTamCod::Executar(dados->Db(), 5);
    EXPECT_TRUE(visivel);
    EXPECT_EQ(antes, QStringLiteral("7")) << "nothing is touched before the half second";
    const int linhas = int(conta(QStringLiteral("select count(*) from Produto")));
    EXPECT_EQ(maximo, linhas);
    EXPECT_EQ(valorFinal, linhas);
    QStringList codigos;
    // Sorted by the number and not by the text, which would put 123456 between 00088 and any
    // longer padded code.
    for (db::Query q = consulta(*db, QStringLiteral("select Codigo from Produto order by CodigoNum"));
         !q.eof(); q.next())
        codigos << q.field(0).asString();
    EXPECT_EQ(codigos,
              (QStringList{QStringLiteral("00007"), QStringLiteral("00088"), QStringLiteral("123456")}));
}

TEST_P(ProdutoEditor, TheNotPrizeNoticeNamesTheProductAndOpensItsEditor) {
    const std::int64_t id = cadastrado(QStringLiteral("900"), QStringLiteral("Caneca térmica"));
    tab->refresh();
    ASSERT_TRUE(tab->findKey({Variant(id)}));
    // Runs the notice twice: closed with OK, where no other dialog may follow, and with the
    // configure button, where the product editor must open next.
    for (const bool configurar : {false, true}) {
        QStringList vistos;
        QString descricaoNoEditor;
        // Called for each dialog that opens, in order, so the list of names shows the path taken.
        // The type of the dialog decides which part of the driver answers.
        widgets::BaseDialog::setDriver([&](widgets::BaseDialog &d) {
            vistos << d.objectName();
            if (auto *aviso = dynamic_cast<TFrmProdSemFid *>(&d)) {
                EXPECT_EQ(aviso->windowTitle(), QStringLiteral("Atenção"));
                EXPECT_EQ(
                    aviso->lbAviso->text(),
                    QStringLiteral("Esse produto não pode ser dado como prêmio do sistema de fidelização."));
                EXPECT_EQ(aviso->lbDescricao->text(), QStringLiteral("Caneca térmica"));
                (configurar ? aviso->btnConfigurar : aviso->btnOk)->click();
            } else if (auto *editor = dynamic_cast<TFrmProduto *>(&d)) {
                descricaoNoEditor = editor->edDescricao->text();
                // Leaves the editor without saving, once the description has shown that it opened
                // on the right product.
                editor->reject();
            }
        });
        // Receives the table and not an ID: the product is the row on which findKey left tab.
        TFrmProdSemFid::Mostrar(*tab);
        if (configurar) {
            EXPECT_EQ(vistos, (QStringList{QStringLiteral("TFrmProdSemFid"), QStringLiteral("FrmProduto")}));
            EXPECT_EQ(descricaoNoEditor, QStringLiteral("Caneca térmica"));
        } else {
            EXPECT_EQ(vistos, QStringList{QStringLiteral("TFrmProdSemFid")});
        }
    }
}

// A store outside Brazil, with two taxes, the first the store's default.
class ForaDoBrasil {
public:
    // Takes the function that creates a tax as a parameter, because taxa is a protected member of
    // the fixture. The old country and default tax are copied before the body changes them.
    explicit ForaDoBrasil(const std::function<std::int64_t(const QString &)> &taxa)
        : FPais(ConfigGlobal().Pais), FPadrao(ConfigGlobal().tax_id_def) {
        ConfigGlobal().Pais = QStringLiteral("AR");
        iva21 = taxa(QStringLiteral("IVA 21%"));
        iva105 = taxa(QStringLiteral("IVA 10,5%"));
        // Needs the number from the insert above, so the default can only be set after the tax
        // exists.
        ConfigGlobal().tax_id_def = std::uint32_t(iva21);
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~ForaDoBrasil() {
        ConfigGlobal().Pais = FPais;
        ConfigGlobal().tax_id_def = FPadrao;
    }
    std::int64_t iva21 = 0, iva105 = 0;

private:
    QString FPais;
    std::uint32_t FPadrao;
};

TEST_P(ProdutoEditor, OutsideBrazilTheTaxPageKeepsTheProductsOwnTaxTheDefaultOrNone) {
    // Must exist before the editor opens, since the editor arranges its tax page for the country
    // it finds then.
    ForaDoBrasil fora([this](const QString &nome) { return taxa(nome); });
    const std::int64_t id =
        cadastrado(QStringLiteral("700"), QStringLiteral("Yerba mate 1 kg"),
                   [&](db::Table &t) { t.field(QStringLiteral("tax_id")).setInt64(fora.iva105); });
    TFrmProduto &f = abre(id);
    EXPECT_EQ(f.pgPaginas->tabText(f.pgPaginas->indexOf(f.tsTributacao)), QStringLiteral("Taxa"));
    EXPECT_TRUE(f.panBrasil->isHidden());
    EXPECT_FALSE(f.gbTax->isHidden());
    EXPECT_EQ(f.gbTax->title(), QStringLiteral(" TAX "));
    EXPECT_FALSE(f.pgPaginas->isTabVisible(f.pgPaginas->indexOf(f.tsBalanca)));
    EXPECT_TRUE(f.gbTax->edTaxa->isReadOnly());
    // The product has its own tax, so that name is shown and not the store's default of 21%.
    EXPECT_EQ(f.gbTax->edTaxa->text(), QStringLiteral("IVA 10,5%"));

    // What the picker will return, where empty means cancelled. abertoEm collects the tax on which
    // each call opened it.
    std::optional<std::uint32_t> escolha;
    std::vector<std::uint32_t> abertoEm;
    TFrmProduto::Ganchos().TFrmTaxPesq_Pesquisar = [&](QWidget *, std::uint32_t atual) {
        abertoEm.push_back(atual);
        return escolha;
    };
    // Each case holds the clicks, the name then shown and the three columns expected after the
    // save. An empty taxId stands for NULL. The product ends with its own tax, with the default,
    // or with none, and never with two of these at once.
    struct Caso {
        const char *nome;
        std::function<void(TFrmProduto &)> faz;
        const char *nomeMostrado;
        std::optional<std::int64_t> taxId;
        bool taxDef, noTax;
    } casos[] = {
        {"sem taxa", [](TFrmProduto &g) { g.gbTax->cbSemTaxa->click(); }, "", std::nullopt, false, true},
        {"segue a padrao", [](TFrmProduto &g) { g.gbTax->cbSeguirTaxa->click(); }, "IVA 21%", std::nullopt,
         true, false},
        {"sem taxa desmarca a padrao",
         [](TFrmProduto &g) {
             // The second click must undo the first: no tax and the store's default exclude each
             // other.
             g.gbTax->cbSeguirTaxa->click();
             g.gbTax->cbSemTaxa->click();
         },
         "", std::nullopt, false, true},
        {"escolhida no seletor",
         [&](TFrmProduto &g) {
             // Starts from no tax, so that choosing one in the picker also has to clear that tick.
             g.gbTax->cbSemTaxa->click();
             escolha = std::uint32_t(fora.iva21);
             g.gbTax->btTaxa->click();
         },
         "IVA 21%", fora.iva21, false, false},
        {"seletor cancelado",
         [&](TFrmProduto &g) {
             // A cancelled picker must leave the product on its 10,5% and not empty the tax.
             escolha.reset();
             g.gbTax->btTaxa->click();
         },
         "IVA 10,5%", fora.iva105, false, false},
    };
    for (const Caso &c : casos) {
        // Each case starts from the same row, with its own tax and both flags off, whatever the
        // case before it saved.
        executa(QStringLiteral("update Produto set tax_id = :t, tax_def = :f, NoTax = :f where ID = :i"),
                {{"t", Variant(fora.iva105)}, {"f", Variant(false)}, {"i", Variant(id)}});
        TFrmProduto &g = abre(id);
        c.faz(g);
        EXPECT_EQ(g.gbTax->edTaxa->text(), QString::fromUtf8(c.nomeMostrado)) << c.nome;
        ASSERT_TRUE(g.Grava()) << c.nome << programa.mensagens.join(u'\n').toStdString();
        db::Query q =
            consulta(*db, QStringLiteral("select tax_id, tax_def, NoTax from Produto where ID = :i"),
                     {{"i", Variant(id)}});
        // A product that follows the default shows IVA 21% but stores NULL. The number is not
        // copied into the row, only tax_def is set.
        EXPECT_EQ(q.field(0).isNull(), !c.taxId.has_value()) << c.nome;
        if (c.taxId) {
            EXPECT_EQ(q.field(0).asInt64(), *c.taxId) << c.nome;
        }
        EXPECT_EQ(q.field(1).asBool(), c.taxDef) << c.nome;
        EXPECT_EQ(q.field(2).asBool(), c.noTax) << c.nome;
    }
    // The picker opens on the product's tax; "Definir taxa padrão" opens it on the store's.
    TFrmProduto &g = abre(id);
    // The cases above already opened the picker, so the list is emptied before the two calls whose
    // tax is checked.
    abertoEm.clear();
    // escolha is still empty from the last case, so both calls count as cancelled and the product
    // keeps its 10,5% for the check further down.
    g.gbTax->btTaxa->click();
    g.gbTax->lkTaxaPadrao->click();
    EXPECT_EQ(abertoEm, (std::vector<std::uint32_t>{std::uint32_t(fora.iva105), std::uint32_t(fora.iva21)}));

    // Without its picker the button says so and changes nothing.
    TFrmProduto::Ganchos().TFrmTaxPesq_Pesquisar = {};
    programa.mensagens.clear();
    g.gbTax->btTaxa->click();
    EXPECT_EQ(
        programa.mensagens,
        QStringList{QStringLiteral("A pesquisa de tributações ainda não está disponível neste programa.")});
    EXPECT_EQ(g.gbTax->edTaxa->text(), QStringLiteral("IVA 10,5%"));

    // The limits lead to the tax; Enter there leads to the suppliers.
    g.show();
    g.activateWindow();
    ASSERT_TRUE(espera([&] { return g.isActiveWindow(); }));
    g.MostraLimites();
    // The same key in the same box leads to the NCM in Brazil. Here it must go to the tax box,
    // because the Brazilian panel is hidden.
    QTest::keyClick(g.FrmEstoque->edMax, Qt::Key_Return);
    EXPECT_EQ(g.pgPaginas->currentWidget(), g.tsTributacao);
    EXPECT_EQ(g.focusWidget(), g.gbTax->edTaxa);
    QTest::keyClick(g.gbTax->edTaxa, Qt::Key_Return);
    EXPECT_EQ(g.pgPaginas->currentWidget(), g.tsFornecedores);
    g.hide();
}

TEST_P(ProdutoEditor, InBrazilTheTaxGroupStaysHiddenAndTheStoredTaxIsKept) {
    // Sets the country explicitly, so the test does not depend on the configuration it finds, and
    // keeps the old value for the end.
    const QString pais = ConfigGlobal().Pais;
    ConfigGlobal().Pais = QStringLiteral("BR");
    const std::int64_t iva = taxa(QStringLiteral("IVA 21%"));
    const std::int64_t id = cadastrado(QStringLiteral("701"), QStringLiteral("Arroz"), [&](db::Table &t) {
        t.field(QStringLiteral("tax_id")).setInt64(iva);
        t.field(QStringLiteral("NoTax")).setBool(false);
    });
    TFrmProduto &f = abre(id);
    EXPECT_TRUE(f.gbTax->isHidden());
    EXPECT_EQ(f.pgPaginas->tabText(f.pgPaginas->indexOf(f.tsTributacao)), QStringLiteral("Tributação"));
    // Changes an unrelated field so that the save has something to write. The hidden tax group
    // must not empty or replace tax_id on the way.
    f.edDescricao->setText(QStringLiteral("Arroz tipo 1"));
    EXPECT_TRUE(f.Grava());
    EXPECT_EQ(
        valor(QStringLiteral("select tax_id from Produto where ID = :i"), {{"i", Variant(id)}}).toInt64(),
        iva);
    ConfigGlobal().Pais = pais;
}

// "Limites de Estoque" shows what the limits panel holds; the panel drops down when the box is entered.
TEST_P(ProdutoEditor, TheLimitsBoxShowsThePanelsLimitsAndTheSaveStoresThem) {
    const std::int64_t id = cadastrado(QStringLiteral("702"), QStringLiteral("Feijão"), [](db::Table &t) {
        t.field(QStringLiteral("EstoqueMin")).setDouble(10);
        t.field(QStringLiteral("EstoqueMax")).setDouble(50.5);
        t.field(QStringLiteral("NaoControlaEstoque")).setBool(false);
    });
    TFrmProduto &f = abre(id);
    EXPECT_EQ(f.edLimites->text(), QStringLiteral("min=10, max=50,5"));
    f.show();
    f.activateWindow();
    ASSERT_TRUE(espera([&] { return f.isActiveWindow(); }));
    f.pgPaginas->setCurrentWidget(f.tsDados);
    f.edLimites->setFocus(Qt::TabFocusReason);
    // The panel drops down in answer to the focus and may do so only after events are processed,
    // hence the wait.
    ASSERT_TRUE(espera([&] { return f.FrmEstoque->isVisible(); }));
    EXPECT_EQ(f.FrmEstoque->edMin->text(), QStringLiteral("10"));
    // What is typed in the two boxes and the text the limits box must show. An empty limit is left
    // out, and so is 0,005. 3,333 appears as 3,33, since the text keeps two decimals at most.
    struct Caso {
        const char *minimo, *maximo, *texto;
    } casos[] = {
        {"", "", ""},
        {"10", "", "min=10"},
        {"", "7,25", "max=7,25"},
        {"0,005", "3,333", "max=3,33"},
        {"1,5", "2", "min=1,5, max=2"},
        {"12,5", "40", "min=12,5, max=40"},
    };
    for (const Caso &c : casos) {
        for (auto [caixa, texto] :
             {std::pair{f.FrmEstoque->edMin, c.minimo}, std::pair{f.FrmEstoque->edMax, c.maximo}}) {
            // Selecting and deleting first clears the value of the last case. An empty text types
            // nothing, so without this the old limit would stay.
            caixa->selectAll();
            QTest::keyClick(caixa, Qt::Key_Delete);
            QTest::keyClicks(caixa, QString::fromLatin1(texto));
        }
        // The panel is still open here, so the text must follow the typing and not wait for the
        // panel to close.
        EXPECT_EQ(f.edLimites->text(), QString::fromLatin1(c.texto)) << c.minimo << " " << c.maximo;
    }
    // Esc closes the panel and the box keeps the focus without dropping it down again.
    QTest::keyClick(f.FrmEstoque->edMax, Qt::Key_Escape);
    // If the returning focus had queued another drop-down, it would happen here, before the check
    // that the panel stays closed.
    QApplication::processEvents();
    EXPECT_FALSE(f.FrmEstoque->isVisible());
    EXPECT_EQ(f.focusWidget(), f.edLimites);
    ASSERT_TRUE(f.Grava()) << programa.mensagens.join(u'\n').toStdString();
    db::Query q = consulta(*db, QStringLiteral("select EstoqueMin, EstoqueMax from Produto where ID = :i"),
                           {{"i", Variant(id)}});
    // 12.5 and 40 come from the last case, typed before Esc. Closing the panel with Esc therefore
    // keeps the values, and the save stores them.
    EXPECT_DOUBLE_EQ(q.field(0).asDouble(), 12.5);
    EXPECT_DOUBLE_EQ(q.field(1).asDouble(), 40);

    // Without stock control the limits are neither shown nor offered.
    TFrmProduto &g = abre(id);
    // A click rather than setChecked, so the handler of the box runs as it does for a user.
    g.cbNaoControlaEstoque->click();
    EXPECT_FALSE(g.edLimites->isEnabled());
    EXPECT_TRUE(g.edLimites->text().isEmpty());
    g.MostraLimites();
    EXPECT_FALSE(g.FrmEstoque->isVisible());
}

// The editor as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(ProdutoEditor, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Only the SQLite run writes the pictures. The files have fixed names, so a second run on the
    // other database would overwrite them.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    db::Table linhas(*db, QStringLiteral("BRTrib_Tipo"), QStringLiteral("I_brtrib_tipo"));
    linhas.open();
    // Both lines belong to rule 1, so the one product has substitution and fuel at once and the
    // tax page shows both panels.
    for (int cfop : {6404, 6661}) {
        linhas.append();
        linhas.field(QStringLiteral("id_brtrib")).setInt(1);
        linhas.field(QStringLiteral("tipo")).setInt(4);
        linhas.field(QStringLiteral("local")).setInt(1);
        linhas.field(QStringLiteral("cfop")).setInt(cfop);
        linhas.post();
    }
    // The product below refers to rule 1, so this row must receive that number for its name to
    // appear in the picture.
    executa(QStringLiteral("insert into BRTrib (Nome) values ('Revenda com ST')"));
    executa(QStringLiteral("insert into Categoria (Descricao) values ('Gás e Água')"));
    const std::int64_t id =
        cadastrado(QStringLiteral("1013"), QStringLiteral("GÁS DE COZINHA P13"), [](db::Table &t) {
            t.field(QStringLiteral("EanGtin")).setString(QStringLiteral("7891234567895"));
            t.field(QStringLiteral("Categoria")).setString(QStringLiteral("Gás e Água"));
            t.field(QStringLiteral("Unid")).setString(QStringLiteral("Un"));
            t.field(QStringLiteral("Preco")).setCurrency(Currency::fromString(QStringLiteral("109.90")));
            t.field(QStringLiteral("CustoUnitario"))
                .setCurrency(Currency::fromString(QStringLiteral("86.45")));
            t.field(QStringLiteral("EstoqueMin")).setDouble(10);
            t.field(QStringLiteral("Localizacao")).setString(QStringLiteral("Depósito"));
            t.field(QStringLiteral("NCM")).setString(QStringLiteral("27111910"));
            t.field(QStringLiteral("brtrib")).setInt(1);
            t.field(QStringLiteral("modST")).setInt(4);
            t.field(QStringLiteral("MVA")).setString(QStringLiteral("SP=40,5\r\nMG=35"));
            t.field(QStringLiteral("CodANP")).setString(QStringLiteral("210203001"));
            t.field(QStringLiteral("DescANP")).setString(QStringLiteral("GLP"));
            t.field(QStringLiteral("pGLP")).setDouble(100);
            t.field(QStringLiteral("vPart")).setDouble(6.92);
        });
    // Done before the editor opens, so that the form loads the stock the correction left.
    ASSERT_TRUE(dados->CorrigeEstoque(std::uint32_t(id), 0, 37));
    TFrmProduto &f = abre(id);
    f.resize(1000, 700);
    f.show();
    // Lets the layout and the first painting finish before the form is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(QDir(pasta).filePath(QStringLiteral("produto-editor.png"))));
    f.pgPaginas->setCurrentWidget(f.tsTributacao);
    QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(QDir(pasta).filePath(QStringLiteral("produto-editor-tributacao.png"))));
    f.hide();

    // Outside Brazil: the tax page, and the limits panel dropped down from the data page.
    ForaDoBrasil fora([this](const QString &nome) { return taxa(nome); });
    executa(QStringLiteral("update Produto set tax_id = :t where ID = :i"),
            {{"t", Variant(fora.iva105)}, {"i", Variant(id)}});
    TFrmProduto &g = abre(id);
    g.resize(1000, 700);
    g.show();
    g.pgPaginas->setCurrentWidget(g.tsTributacao);
    QApplication::processEvents();
    EXPECT_TRUE(g.grab().save(QDir(pasta).filePath(QStringLiteral("produto-editor-taxa.png"))));
    g.pgPaginas->setCurrentWidget(g.tsDados);
    g.MostraLimites();
    QApplication::processEvents();
    // Grabs the panel by itself and not the form, so this picture holds only the dropped-down
    // limits.
    EXPECT_TRUE(
        g.FrmEstoque->grab().save(QDir(pasta).filePath(QStringLiteral("produto-editor-limites.png"))));
    g.hide();
}

// Runs each test of the fixture once on SQLite and once on PostgreSQL. dbKindName supplies the
// ending that tells the two runs apart in the test names.
INSTANTIATE_TEST_SUITE_P(Bancos, ProdutoEditor, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
