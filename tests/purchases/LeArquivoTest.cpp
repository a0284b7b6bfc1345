// The store-transfer file wizard from the editor's command against the real store server: a file written by
// the sending store's document, read through the real wizard, its lines matched and accepted by keys, the
// transfer stored with its stock; the same file refused once entered, and inactive products not offered.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "LojaAberta.h"
#include "TestDatabases.h"
#include "objects/TipoTran.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzTransfLojas.h"
#include "platform/widgets/BaseDialog.h"
#include "purchases/RegistraCompras.h"
#include "purchases/qzaFrmLeArquivo.h"
#include "sales/GanchosVendas.h"
#include "sales/RegistraVendas.h"
#include "sales/qzaFrmME2.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/OpenDialog.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Digits only, and used on both sides: SetUp stores it as the client's CPF_sodig and arquivo
// writes it into the document. The wizard can name the sending store only while the two agree.
const char *const kCnpjLojaCentro = "11222333000181";

// One line of a transfer file. The money is given as text and goes through dinheiro, and the total
// is before the discount: 49.48 with 0.48 off is stored as 49.00. The id is the code that later
// shows up as ProdFor.Ref, so 1003 here is read back as the text 1003.
struct ItemArquivo {
    std::int32_t id;
    const char *descr;
    double quant;
    const char *unid;
    const char *totalSemDesc;
    const char *descItem;
};

// Plays both stores: arquivo writes what the sender would, entra receives it in this store. The
// tests share lojaCentro as the supplier that codes, links and units are learnt under, and uidDoc
// as the identity of the last file written.
class LeArquivo : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base only returns from the base's own SetUp, so it has
        // to be checked here before anything touches the database.
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraVendas();
        RegistraCompras();
        abreCaixa();
        // Answers the purchase mode in place of the dialog, which would otherwise wait for a user.
        DialogosDados().TFrmModoCompra_ObtemOpcao = [](std::uint8_t &modo, const QString &, bool, bool) {
            modo = 2;
            return true;
        };
        executa(QStringLiteral("insert into Cliente (Nome, Cpf, CPF_sodig, Fornecedor) values "
                               "('Loja Centro', '11.222.333/0001-81', :c, :f)"),
                {{QStringLiteral("c"), Variant(QString::fromLatin1(kCnpjLojaCentro))},
                 {QStringLiteral("f"), Variant(true)}});
        // Reads back the id of the row inserted just above; no other client is added between the
        // two statements.
        lojaCentro = conta(QStringLiteral("select max(ID) from Cliente"));
    }
    // The driver, the file chooser and the dialog hooks outlive the fixture object, so each is put
    // back before the next test. The base comes last because it takes down what SetUp built first.
    void TearDown() override {
        BaseDialog::setDriver({});
        TOpenDialog::SetExecutor({});
        GanchosVendas() = TGanchosVendas{};
        DialogosDados().TFrmModoCompra_ObtemOpcao = nullptr;
        LojaAberta::TearDown();
    }

    // A product whose stock the store keeps, with no stock yet.
    std::int64_t estoque(const char *codigo, const char *descr, const char *unid, bool inativo = false) {
        // The field is a negative: false is what turns stock keeping on, and the EstoqueAtual
        // checks of the tests depend on it.
        return cadastra(QString::fromLatin1(codigo), QString::fromUtf8(descr), "9.90", [&](db::Table &t) {
            t.field(QStringLiteral("NaoControlaEstoque")).setBool(false);
            t.field(QStringLiteral("Unid")).setString(QString::fromLatin1(unid));
            t.field(QStringLiteral("Inativo")).setBool(inativo);
        });
    }

    // The sending store's code of a product, as an earlier transfer taught it.
    void referenciaDaLoja(std::int64_t produto, const char *ref) {
        // Written straight into the table, so that a product can be known by the sender's code
        // without running a transfer first. With Ref 1002 the beans are found although their own
        // code here is F-77.
        executa(QStringLiteral(
                    "insert into ProdFor (UID, Produto, Fornecedor, Ref, Pos) values (:u, :p, :f, :r, 1)"),
                {{QStringLiteral("u"), Variant(Guid::create().toString())},
                 {QStringLiteral("p"), Variant(produto)},
                 {QStringLiteral("f"), Variant(lojaCentro)},
                 {QStringLiteral("r"), Variant(QString::fromLatin1(ref))}});
    }

    // The document the sending store writes for a transfer out with these items; its path.
    QString arquivo(const QString &nome, const std::vector<ItemArquivo> &itens) {
        // Builds the file with the program's own classes, from transaction to transfer document to
        // JSON, so the wizard reads the format the program writes. Each call creates a new UID:
        // two files with the same items count as two transfers, while entering one path twice
        // presents the same transfer again.
        TqzMovEst me;
        me.CriaUID();
        me.SetTipo(ttTransfSaida);
        std::uint16_t n = 0;
        for (const ItemArquivo &i : itens) {
            TqzItemMovEst *it = me.NewIME();
            it->imID = i.id;
            it->imItem = ++n;
            // Kept different from the item's id, 1901 against 1001, so a match or a learnt
            // reference taken from the wrong number shows up in the checks.
            it->imProduto = std::uint32_t(900 + i.id);
            it->imProdutoDescr = QString::fromUtf8(i.descr);
            it->imQuant = i.quant;
            it->imUnid = QString::fromLatin1(i.unid);
            it->imTotalSemDesc = dinheiro(i.totalSemDesc);
            it->imDescItem = dinheiro(i.descItem);
        }
        TqzTransfLojas doc;
        doc.CopyFromME(me);
        // The units are not copied from the transaction's items; the sending store writes them.
        for (std::size_t k = 0; k < itens.size(); ++k)
            doc.Itens()[k]->imUnid = QString::fromLatin1(itens[k].unid);
        doc.SetEmitCNPJ(QString::fromLatin1(kCnpjLojaCentro));
        // Remembered so that a test can compare it with the UID_ref of the stored transfer; a
        // later call overwrites it.
        uidDoc = doc.UID();
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        // An ASSERT cannot be used in a function that returns a value, so a failed open is
        // recorded and the function goes on. The file is flushed and closed when f goes out of
        // scope, before the caller gets to use the path.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc.ObjetoToJson());
        return caminho;
    }

    // Opens a new incoming transfer from the data module; aAssistente acts on the wizard once it shows
    // its second page (or when the reading was refused), aEditor on the editor once the wizard is over.
    void entra(const QString &caminho, const std::function<void(TFrmLeArquivo &)> &aAssistente,
               const std::function<void(TFrmME2 &)> &aEditor) {
        // Stands in for the file chooser: gives the path and reports it as accepted. The path is
        // captured by value because the executor stays installed after this call returns, until
        // TearDown or the next call replaces it.
        TOpenDialog::SetExecutor([caminho](TOpenDialog &o) {
            o.FileName = caminho;
            return true;
        });
        bool assistenteFechou = false;
        // Called for each dialog that comes up, and tells them apart by type. The wizard and the
        // editor are open at the same time, so the editor's branch waits while the wizard's branch
        // runs, and assistenteFechou is how the second releases the first.
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *w = qobject_cast<TFrmLeArquivo *>(&d)) {
                // Any of three outcomes ends the wait: the second page, a message, or the
                // invalid-file label. After five seconds the callback runs anyway, so the
                // callbacks check or record the page themselves.
                espera(
                    [&] {
                        return w->Pagina() == 1 || !programa.mensagens.isEmpty() ||
                               w->lbInvalido->isVisible();
                    },
                    5000);
                aAssistente(*w);
                // Set even when an ASSERT in the callback fails, since that leaves only the
                // lambda. The editor's branch is therefore released instead of running into its
                // time limit.
                assistenteFechou = true;
                return;
            }
            if (auto *e = qobject_cast<TFrmME2 *>(&d)) {
                // The limit is longer than the wizard's own five-second wait, leaving time for the
                // callback to work through the lines.
                espera([&] { return assistenteFechou; }, 15000);
                // Lets the events left by the closing wizard take effect before the editor's
                // visibility is read; a wizard that was not concluded closes the editor too.
                QCoreApplication::processEvents();
                if (aEditor && e->isVisible()) aEditor(*e);
                // Asked again because aEditor may have closed the editor by storing. One that is
                // still up is closed here, so that NovoMovEst can return.
                if (e->isVisible()) e->Fechar();
                return;
            }
            // Any other dialog is dismissed, so an unexpected one cannot hold up the test.
            d.reject();
        });
        dados->NovoMovEst(ttTransfEntrada, 0, false, false, 0, false);
        // The driver holds references to this call's locals and must not survive it.
        BaseDialog::setDriver({});
    }

    // A cell without an item reads as empty text, not as a crash. In the wizard's grid the tests
    // read the product from column 5 and the line's situation from column 6.
    static QString celula(TFrmLeArquivo &w, int linha, int coluna) {
        return w.grid->item(linha, coluna) ? w.grid->item(linha, coluna)->text() : QString();
    }

    QTemporaryDir pasta;
    std::int64_t lojaCentro = 0;
    QString uidDoc;
};

// Covers the whole path with three kinds of line: coffee found by its own code, beans found by the
// sender's learnt code, and water that also needs a unit conversion.
TEST_P(LeArquivo, ATransferFileBecomesAStoredTransferInWithItsStock) {
    const std::int64_t cafe = estoque("1001", "Café 500g", "UN");
    const std::int64_t feijao = estoque("F-77", "Feijão a granel", "KG");
    const std::int64_t agua = estoque("1003", "Água 500ml", "UN");
    // The water's principal supplier is another one: its reference stays that supplier's.
    executa(QStringLiteral("update Produto set Fornecedor = 4242, Ref = 'AG-9' where ID = :p"),
            {{"p", Variant(agua)}});
    // The sending store's code of the beans was learnt from an earlier transfer.
    referenciaDaLoja(feijao, "1002");
    const QString caminho =
        arquivo(QStringLiteral("transf.json"), {{1001, "CAFE 500G", 4, "UN", "49.48", "0.48"},
                                                {1002, "FEIJAO KG", 2.5, "kg", "20.33", "0.00"},
                                                {1003, "AGUA 500ML CX 12", 2, "CX", "31.17", "0.00"}});
    QStringList pendentes, situacoes;
    bool concluirAntes = true;
    entra(
        caminho,
        [&](TFrmLeArquivo &w) {
            // A failure here leaves only this lambda. The captured values then keep their starting
            // contents, and the checks after entra fail as well.
            ASSERT_EQ(w.Pagina(), 1) << programa.mensagens.join(u'|').toStdString();
            EXPECT_EQ(w.IDFor(), std::uint32_t(lojaCentro)) << "the sending store is found by its CNPJ";
            EXPECT_EQ(w.edLoja->text(), QStringLiteral("Loja Centro"));
            w.btnAvancar->click();
            ASSERT_EQ(w.Pagina(), 2);
            for (int r = 0; r < 3; ++r)
                situacoes << celula(w, r, 6) + QStringLiteral(":") + celula(w, r, 5);
            pendentes << w.lbPendentes->text();
            // Read before any line is accepted. The variable starts as true, the opposite of what
            // is expected, so a callback that never got this far cannot pass.
            concluirAntes = w.btnAvancar->isEnabled();
            // F3 accepts each suggestion and moves on to the next pending line.
            QTest::keyClick(w.grid, Qt::Key_F3);
            // Three presses leave one line pending, not none: accepting the water's product does
            // not settle how many UN a CX holds. The beans need no factor although the file says
            // kg and the product KG.
            QTest::keyClick(w.grid, Qt::Key_F3);
            QTest::keyClick(w.grid, Qt::Key_F3);
            pendentes << w.lbPendentes->text();
            // The boxes of water come in twelves.
            EXPECT_EQ(w.grid->currentRow(), 2);
            ASSERT_TRUE(w.edFator->isVisible());
            // Twelve UN to the box turns the file's 2 CX into 24 UN. The line's total stays 31.17,
            // as the factor changes the quantity only.
            QTest::keyClicks(w.edFator, QStringLiteral("12"));
            pendentes << w.lbPendentes->text();
            EXPECT_EQ(w.btnAvancar->text(), QStringLiteral("Concluir!"));
            w.btnAvancar->click();
        },
        [&](TFrmME2 &e) {
            // If the count is wrong the callback returns before storing, and entra closes the
            // editor.
            ASSERT_EQ(e.ME()->Itens().Count(), 3);
            e.cmGravar->trigger();
        });
    EXPECT_EQ(situacoes,
              (QStringList{QStringLiteral("Sugestão:Café 500g"), QStringLiteral("Sugestão:Feijão a granel"),
                           QStringLiteral("Sugestão:Água 500ml")}));
    EXPECT_FALSE(concluirAntes);
    EXPECT_EQ(pendentes, (QStringList{QStringLiteral("3 itens pendentes"),
                                      QStringLiteral("Quase lá! Apenas 1 item pendente :-)"),
                                      QStringLiteral("Parabéns! Agora só clicar em avançar.")}));
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();

    const Variant id =
        valor(QStringLiteral("select ID from Tran where Tipo = :t"), {{"t", Variant(ttTransfEntrada)}});
    ASSERT_FALSE(id.isEmptyOrNull()) << "the transfer in was stored";
    // Both sides are parsed, so the comparison is between identifiers and not between two ways of
    // writing them.
    EXPECT_EQ(Guid::parse(
                  valor(QStringLiteral("select UID_ref from Tran where ID = :id"), {{"id", id}}).toString()),
              Guid::parse(uidDoc));
    struct Linha {
        std::int64_t produto;
        double quant;
        const char *total;
    };
    // Expected after discount and conversion: coffee 49.48 - 0.48 = 49.00, beans as in the file,
    // water 2 x 12 = 24 with its total untouched.
    const Linha esperadas[] = {{cafe, 4, "49.00"}, {feijao, 2.5, "20.33"}, {agua, 24, "31.17"}};
    for (const Linha &l : esperadas) {
        SCOPED_TRACE(l.produto);
        const Params p{{"id", id}, {"p", Variant(l.produto)}};
        EXPECT_DOUBLE_EQ(
            valor(QStringLiteral("select Quant from MovEst where Tran = :id and Produto = :p"), p).toDouble(),
            l.quant);
        EXPECT_EQ(moeda(QStringLiteral("select Total from MovEst where Tran = :id and Produto = :p"), p),
                  dinheiro(l.total));
    }
    // The products started with no stock, so the balance must equal the quantity of this one
    // transfer.
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("select EstoqueAtual from Produto where ID = :p"), {{"p", Variant(cafe)}})
            .toDouble(),
        4);
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("select EstoqueAtual from Produto where ID = :p"), {{"p", Variant(feijao)}})
            .toDouble(),
        2.5);
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("select EstoqueAtual from Produto where ID = :p"), {{"p", Variant(agua)}})
            .toDouble(),
        24);
    // The sending store's codes are learnt for the next transfer; the existing one is not repeated.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ProdFor where Fornecedor = :f"),
                    {{"f", Variant(lojaCentro)}}),
              3);
    EXPECT_EQ(valor(QStringLiteral("select Ref from ProdFor where Fornecedor = :f and Produto = :p"),
                    {{"f", Variant(lojaCentro)}, {"p", Variant(agua)}})
                  .toString(),
              QStringLiteral("1003"));
    // Coffee and beans take the sender's code as their own Ref. The water belongs to supplier 4242
    // and keeps AG-9, so its code 1003 is found only in ProdFor.
    const auto ref = [&](std::int64_t p) {
        return valor(QStringLiteral("select Ref from Produto where ID = :p"), {{"p", Variant(p)}}).toString();
    };
    EXPECT_EQ(ref(cafe), QStringLiteral("1001"));
    EXPECT_EQ(ref(feijao), QStringLiteral("1002"));
    EXPECT_EQ(ref(agua), QStringLiteral("AG-9"));
}

TEST_P(LeArquivo, ASecondTransferFromTheSameStoreIsMatchedByWhatTheFirstOneTaught) {
    const std::int64_t cafe = estoque("1001", "Café 500g", "UN");
    const std::int64_t agua = estoque("1003", "Água 500ml", "UN");
    // The unit is written with a trailing blank on purpose: the wizard's labels show it as it
    // came, while the stored conversion rule has it trimmed to cx.
    const std::vector<ItemArquivo> itens{{1001, "CAFE 500G", 4, "UN", "49.48", "0.48"},
                                         {1003, "AGUA 500ML CX 12", 2, "cx ", "31.17", "0.00"}};
    entra(
        arquivo(QStringLiteral("primeira.json"), itens),
        [&](TFrmLeArquivo &w) {
            ASSERT_EQ(w.Pagina(), 1);
            w.btnAvancar->click();
            QTest::keyClick(w.grid, Qt::Key_F3);
            QTest::keyClick(w.grid, Qt::Key_F3);
            EXPECT_EQ(w.lbRegraA->text(), QStringLiteral("1 cx  = "));
            EXPECT_EQ(w.lbRegraB->text(), QStringLiteral("UN"));
            QTest::keyClicks(w.edFator, QStringLiteral("12"));
            // Turned round, the rule reads 1 UN = a twelfth of the box.
            QTest::mouseClick(w.btnInverter, Qt::LeftButton);
            EXPECT_EQ(w.lbRegraA->text(), QStringLiteral("1 UN = "));
            EXPECT_EQ(w.lbRegraB->text(), QStringLiteral("cx "));
            w.btnAvancar->click();
        },
        [](TFrmME2 &e) { e.cmGravar->trigger(); });
    // Everything below builds on the first transfer, so the test stops here if it was not stored.
    ASSERT_EQ(
        conta(QStringLiteral("select count(*) from Tran where Tipo = :t"), {{"t", Variant(ttTransfEntrada)}}),
        1)
        << programa.mensagens.join(u'|').toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from LinkXML where Fornecedor = :f"),
                    {{"f", Variant(lojaCentro)}}),
              2);
    // The rule is kept in the direction it was left on screen, 1 UN = 1/12 cx. Reading boxes
    // through it means dividing: 2 / (1/12) = 24 UN.
    EXPECT_EQ(
        valor(QStringLiteral("select A || '>' || B from ConvUnid where Produto = :p"), {{"p", Variant(agua)}})
            .toString(),
        QStringLiteral("UN>cx"));
    EXPECT_NEAR(valor(QStringLiteral("select Fator from ConvUnid where Produto = :p"), {{"p", Variant(agua)}})
                    .toDouble(),
                1.0 / 12, 1e-12);

    // The next file of the same store: every line is known, and the stored rule converts the boxes.
    QStringList situacoes;
    QString pendentes;
    entra(
        arquivo(QStringLiteral("segunda.json"), itens),
        [&](TFrmLeArquivo &w) {
            ASSERT_EQ(w.Pagina(), 1);
            // No F3 this time: the lines must already be settled when the second page of items
            // opens, and the next click concludes.
            w.btnAvancar->click();
            for (int r = 0; r < 2; ++r)
                situacoes << celula(w, r, 6) + QStringLiteral(":") + celula(w, r, 5);
            pendentes = w.lbPendentes->text();
            w.btnAvancar->click();
        },
        [](TFrmME2 &e) { e.cmGravar->trigger(); });
    EXPECT_EQ(situacoes, (QStringList{QStringLiteral("OK:Café 500g"), QStringLiteral("OK:Água 500ml")}));
    EXPECT_EQ(pendentes, QStringLiteral("Parabéns! Agora só clicar em avançar."));
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from Tran where Tipo = :t"), {{"t", Variant(ttTransfEntrada)}}),
        2);
    // Two transfers of 24 UN each. The factor 1/12 has no exact binary form, hence a tolerance
    // here and plain equality for the coffee, which is never converted: 4 + 4 = 8.
    EXPECT_NEAR(
        valor(QStringLiteral("select EstoqueAtual from Produto where ID = :p"), {{"p", Variant(agua)}})
            .toDouble(),
        48, 1e-9);
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("select EstoqueAtual from Produto where ID = :p"), {{"p", Variant(cafe)}})
            .toDouble(),
        8);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from ConvUnid")), 1)
        << "an unchanged rule is not written again";
    EXPECT_EQ(conta(QStringLiteral("select count(*) from LinkXML")), 2);
}

TEST_P(LeArquivo, TheSameFileIsRefusedOnceEnteredUntilThatTransferIsCancelled) {
    const std::int64_t cafe = estoque("1001", "Café 500g", "UN");
    const QString caminho =
        arquivo(QStringLiteral("transf.json"), {{1001, "CAFE 500G", 4, "UN", "49.48", "0.48"}});
    // One F3 is enough, as the file and the product both use UN and no factor is asked for.
    const auto concluiPrimeiro = [&](TFrmLeArquivo &w) {
        ASSERT_EQ(w.Pagina(), 1);
        w.btnAvancar->click();
        QTest::keyClick(w.grid, Qt::Key_F3);
        w.btnAvancar->click();
    };
    entra(caminho, concluiPrimeiro, [](TFrmME2 &e) { e.cmGravar->trigger(); });
    const Variant id =
        valor(QStringLiteral("select ID from Tran where Tipo = :t"), {{"t", Variant(ttTransfEntrada)}});
    ASSERT_FALSE(id.isEmptyOrNull());
    // The date is read as a date-time through the table layer and formatted here, because the
    // expected message must carry it in exactly this form.
    db::Table tran(*db, QStringLiteral("Tran"), QStringLiteral("IID"));
    tran.open();
    ASSERT_TRUE(tran.findKey({id}));
    const QString quando = tran.field(QStringLiteral("DataHora"))
                               .asDateTime()
                               .toQDateTime()
                               .toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    const std::int64_t caixa = conta(QStringLiteral("select Caixa from Tran where ID = :id"), {{"id", id}});
    // Taken after the first transfer is stored, so that comparing it later shows the refused
    // attempt changed none of these tables.
    const QString antes =
        dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst"), QStringLiteral("ProdFor")});

    // The page and the button start at values the refusal must change. The last flag starts at its
    // expected value, since the editor's callback may rightly never be called.
    int pagina = -1;
    bool avancar = true;
    bool editorFicou = false;
    entra(
        caminho,
        [&](TFrmLeArquivo &w) {
            pagina = w.Pagina();
            avancar = w.btnAvancar->isEnabled();
        },
        [&](TFrmME2 &e) {
            // Reached only while the editor is still up after the wizard.
            editorFicou = !espera([&] { return !e.isVisible(); }, 3000);
        });
    EXPECT_EQ(programa.mensagens,
              QStringList{QStringLiteral("Essa Transferencia entre Lojas já foi lançada em  ") + quando +
                          QStringLiteral(" transção n. ") + QString::number(id.toInt64()) +
                          QStringLiteral(" no caixa ") + QString::number(caixa) + QStringLiteral(".")});
    EXPECT_EQ(pagina, 0);
    EXPECT_FALSE(avancar);
    EXPECT_FALSE(editorFicou) << "a wizard closed without concluding closes the editor";
    EXPECT_EQ(dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst"), QStringLiteral("ProdFor")}),
              antes);
    EXPECT_DOUBLE_EQ(
        valor(QStringLiteral("select EstoqueAtual from Produto where ID = :p"), {{"p", Variant(cafe)}})
            .toDouble(),
        4);

    // A cancelled transfer no longer holds the file.
    executa(QStringLiteral("update Tran set Cancelado = :s where ID = :id"),
            {{"s", Variant(true)}, {"id", id}});
    // The old refusal has to be cleared: entra stops waiting as soon as any message exists, so the
    // page would be read before the file was loaded.
    programa.mensagens.clear();
    // With no editor callback nothing is stored. The page still holds 0 from the refused attempt,
    // so 1 can come only from this reading.
    entra(caminho, [&](TFrmLeArquivo &w) { pagina = w.Pagina(); }, {});
    EXPECT_EQ(pagina, 1);
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
}

// Both ways of finding a product are set up, the coffee by its own code and the beans by the
// sender's reference, so the inactive flag alone keeps them from being offered.
TEST_P(LeArquivo, InactiveProductsAreNeitherMatchedNorSuggested) {
    estoque("1001", "Café 500g", "UN", true);
    const std::int64_t feijao = estoque("F-77", "Feijão a granel", "KG", true);
    referenciaDaLoja(feijao, "1002");
    const QString caminho =
        arquivo(QStringLiteral("transf.json"), {{1001, "CAFE 500G", 4, "UN", "49.48", "0.48"},
                                                {1002, "FEIJAO KG", 2.5, "KG", "20.33", "0.00"}});
    QStringList situacoes;
    QString pendentes;
    bool aceitar = true, concluir = true;
    entra(caminho,
          [&](TFrmLeArquivo &w) {
              ASSERT_EQ(w.Pagina(), 1);
              w.btnAvancar->click();
              for (int r = 0; r < 2; ++r)
                  situacoes << celula(w, r, 6) + QStringLiteral(":") + celula(w, r, 5);
              aceitar = w.btnAceitar->isVisible();
              // Pressed although there is nothing to accept, to show that the key leaves both
              // lines pending.
              QTest::keyClick(w.grid, Qt::Key_F3);
              pendentes = w.lbPendentes->text();
              concluir = w.btnAvancar->isEnabled();
          },
          {});
    EXPECT_EQ(situacoes, (QStringList{QStringLiteral("Sem produto:"), QStringLiteral("Sem produto:")}));
    EXPECT_FALSE(aceitar);
    EXPECT_EQ(pendentes, QStringLiteral("2 itens pendentes"));
    EXPECT_FALSE(concluir);
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from Tran where Tipo = :t"), {{"t", Variant(ttTransfEntrada)}}),
        0);
}

TEST_P(LeArquivo, AFileThatIsNoTransferDocumentIsRefusedWithNothingWritten) {
    struct Caso {
        const char *nome;
        QByteArray texto;
        QString mensagem;
        bool invalido;
    };
    // Two different refusals: text that is not a JSON object brings a message and no label, while
    // a well-formed document without items brings the label and no message.
    const Caso casos[] = {
        {"a JSON array", "[{\"uID\": \"x\"}]", QStringLiteral("The input value is not a valid Object"),
         false},
        {"no items", "{\"uID\": \"{6F1B1C2E-3A4D-4E5F-8A9B-0C1D2E3F4A5B}\", \"itens\": {\"items\": []}}",
         QString(), true},
    };
    const QString antes =
        dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst"), QStringLiteral("ProdFor")});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Messages of the previous case would end the wait in entra too early and spoil the
        // comparison below.
        programa.mensagens.clear();
        const QString caminho = pasta.filePath(QStringLiteral("ruim.json"));
        // The same file name serves each case, so the old contents are truncated. It is closed
        // explicitly because the wizard reads it while f is still in scope.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.texto);
        f.close();
        int pagina = -1;
        bool invalido = false, avancar = true;
        entra(caminho,
              [&](TFrmLeArquivo &w) {
                  pagina = w.Pagina();
                  invalido = w.lbInvalido->isVisible();
                  avancar = w.btnAvancar->isEnabled();
              },
              {});
        EXPECT_EQ(programa.mensagens, c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(pagina, 0);
        EXPECT_EQ(invalido, c.invalido);
        EXPECT_FALSE(avancar);
    }
    EXPECT_EQ(dumpTables(*db, {QStringLiteral("Tran"), QStringLiteral("MovEst"), QStringLiteral("ProdFor")}),
              antes);
}

// Runs only when QZ_TELAS names a folder, and on one backend, so the picture is written once. It
// shows three situations together: an accepted line, one with no product registered for it, and
// one accepted but still without its conversion factor.
TEST_P(LeArquivo, Screenshot) {
    const QString telas = qEnvironmentVariable("QZ_TELAS");
    if (telas.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    estoque("1001", "Café 500g", "UN");
    estoque("1003", "Água 500ml", "UN");
    entra(arquivo(QStringLiteral("transf.json"), {{1001, "CAFE 500G", 4, "UN", "49.48", "0.48"},
                                                  {1002, "FEIJAO KG", 2.5, "KG", "20.33", "0.00"},
                                                  {1003, "AGUA 500ML CX 12", 2, "CX", "31.17", "0.00"}}),
          [&](TFrmLeArquivo &w) {
              w.btnAvancar->click();
              QTest::keyClick(w.grid, Qt::Key_F3);
              // Goes to the water's line explicitly, so the picture does not depend on where the
              // first F3 left the cursor.
              w.grid->setCurrentCell(2, 1);
              QTest::keyClick(w.grid, Qt::Key_F3);
              QApplication::processEvents();
              EXPECT_TRUE(w.grab().save(QDir(telas).filePath(QStringLiteral("transf-lojas-itens.png"))));
          },
          {});
}

// Runs each test of the fixture on both backends, which is why the SQL in the tests has to be
// valid on either.
INSTANTIATE_TEST_SUITE_P(Backends, LeArquivo, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
