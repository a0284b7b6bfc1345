// The cash deposit/withdrawal and close-cash dialogs on a real store, driven by keys: the withdrawal limit
// against the drawer's cash, the amount's checks, who may save, the system total and the difference
// questions of closing, and what the main data module stores with the values they return.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzaFrmFecharCaixa.h"
#include "customers/qzaFrmLancExtra.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzLancExtra.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;

// Drives the real dialogs from inside their own call: a lambda given to BaseDialog::setDriver
// receives the open dialog, types into it and copies out what it shows. Message boxes go to an
// answerer that records their text in mensagens and takes yes or no from respostas. A test sets
// the driver first, then opens the dialog through a slot or the data module, and afterwards
// compares the copied values, the returned ones and the stored rows. Both lists carry over from
// one dialog to the next, so tests with several cases clear mensagens between them.
class CaixaDialogos : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // Kept before a test changes it, because the setting is global and TearDown puts this
        // value back.
        relAuto = ConfigGlobal().RelCaixaAuto;
        RegistraCaixa();
        // The text is recorded before the kind is looked at, so information boxes appear in
        // mensagens too, but they use up no entry of respostas.
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            if (r.kind == MessageRequest::Kind::Information) return MessageAnswer::Ok;
            // An empty list means yes, so a test lists answers just for the questions it wants
            // refused. With {false} the first question gets no and later ones get yes.
            const bool sim = respostas.isEmpty() ? true : respostas.takeFirst();
            return sim ? MessageAnswer::Yes : MessageAnswer::No;
        });
    }
    void TearDown() override {
        // Drivers capture locals of the test by reference, which are gone by now, so the driver is
        // removed before anything else can open a dialog.
        BaseDialog::setDriver({});
        ConfigGlobal().PedirSaldoF = true;
        ConfigGlobal().RelCaixaAuto = relAuto;
        LojaAberta::TearDown();
    }
    // Types into the field as a person does (the old text selected first) and presses Enter.
    static void digita(QLineEdit *ed, const QString &texto) {
        // Without the selection the keys would be added to the text already in the field, such as
        // the R$20,00 of a stored entry.
        ed->setFocus();
        ed->selectAll();
        QTest::keyClicks(ed, texto);
        QTest::keyClick(ed, Qt::Key_Return);
    }
    // A new entry of the type through the slot, typed and saved once; true when the dialog saved it.
    bool lanca(int tipo, const QString &digitado, TqzLancExtra &le) {
        le.Tipo = tipo;
        le.Func = QStringLiteral("admin");
        // The amount is typed once. After a refusal the dialog is still open when the driver ends,
        // and the slot then returns false.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmLancExtra *>(&d);
            ASSERT_NE(f, nullptr);
            titulo = f->windowTitle();
            digita(f->edValor, digitado);
            // Read inside the driver, while the dialog exists. Still visible after Enter means
            // that the amount was refused.
            abertoDepois = f->isVisible();
            // Taken after Enter, so it shows how the field rewrote the amount: -10,00 becomes
            // R$10,00.
            textoDepois = f->edValor->text();
        });
        // The two flags are the ones the rights test calls novo and podeSalvar: a new entry that
        // may be saved.
        return DialogosDados().TFrmLancExtra_Editar(true, true, le);
    }

    FormatoBrasil formato;
    QStringList mensagens;
    // Consumed from the front, one entry for each question that is not an information box.
    QList<bool> respostas;
    bool relAuto = false;
    QString titulo;
    bool abertoDepois = false;
    QString textoDepois;
};

TEST_P(CaixaDialogos, AWithdrawalMayTakeOnlyTheDrawersCashCountingWhatTheEditedEntryTookOut) {
    const std::int32_t caixa = abreCaixa(dinheiro("60.37"));
    ASSERT_GT(caixa, 0);
    TqzLancExtra le;
    ASSERT_TRUE(lanca(10, QStringLiteral("20,00"), le));
    EXPECT_EQ(titulo, QStringLiteral("Retirar dinheiro do caixa (Sangria)"));
    // The dialog just fills le. The row in Tran, and with it the lower drawer balance, comes from
    // this call, so the next withdrawal is measured against 60.37 - 20.00 = 40.37.
    dados->CM().SalvaLancExtra(le);
    const auto id = std::int32_t(conta(QStringLiteral("SELECT ID FROM Tran WHERE Tipo = 10")));
    ASSERT_GT(id, 0);

    // 40.37 left in the drawer.
    TqzLancExtra outra;
    EXPECT_FALSE(lanca(10, QStringLiteral("50,00"), outra));
    EXPECT_TRUE(abertoDepois) << "a refused amount keeps the dialog open";
    EXPECT_EQ(mensagens, QStringList{QStringLiteral(
                             "O valor a ser retirado do caixa é maior que o saldo atual do caixa aberto.")});
    mensagens.clear();

    // The stored 20.00 goes back into the drawer while it is edited: up to 60.37, not a cent more.
    QStringList vistos;
    // One driver makes both attempts: the refused 60,38 has to leave the dialog open, or the
    // second digita would have no field to type into.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmLancExtra *>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->btnSalvar->isEnabled());
        vistos << f->edValor->text();
        digita(f->edValor, QStringLiteral("60,38"));
        vistos << (f->isVisible() ? QStringLiteral("aberto") : QStringLiteral("fechado"));
        digita(f->edValor, QStringLiteral("60,37"));
    });
    // Opens the stored entry in the dialog and also saves the result, so the new total is read
    // from the table with no SalvaLancExtra here.
    dados->EditarTran(id, false);
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("R$20,00"), QStringLiteral("aberto")}));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral(
                             "O valor a ser retirado do caixa é maior que o saldo atual do caixa aberto.")});
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM Tran WHERE ID = :id"), {{"id", Variant(id)}}),
              dinheiro("60.37"));
    // 60.37 opened minus 60.37 withdrawn leaves exactly nothing, which shows that the old 20.00
    // was replaced and not added.
    EXPECT_EQ(dados->DmCaixa().getDinheiroCaixa(caixa, nullptr), dinheiro("0"));
}

TEST_P(CaixaDialogos, TheAmountIsReadFromItsDigitsAndANearZeroAmountIsRefused) {
    // The drawer holds 5.13, yet 1234.56 is accepted below: the withdrawal limit does not apply to
    // deposits, type 9.
    ASSERT_GT(abreCaixa(dinheiro("5.13")), 0);
    struct Caso {
        const char *digitado;
        bool salvo;
        // Compared for saved rows only, so the "0" of a refused row is not checked.
        const char *total;
        const char *texto;
        const char *mensagem;
    };
    // An amount that rounds to R$0,00 is refused as missing, a minus sign is dropped, and R$ and
    // the thousands point are skipped, so R$1.234,56 reads as 1234.56. Text with two commas is no
    // number: it is refused and left in the field as typed.
    const Caso casos[] = {
        {"0,0005", false, "0", "R$0,00", "É necessário informar o valor"},
        {"-10,00", true, "10", "R$10,00", nullptr},
        {"R$1.234,56", true, "1234.56", "R$1234,56", nullptr},
        {"1,2,3", false, "0", "1,2,3", "Valor inválido: \"1,2,3\". Digite o valor como em 1.234,56."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        TqzLancExtra le;
        le.Obs = QStringLiteral("troco do dia");
        EXPECT_EQ(lanca(9, QString::fromUtf8(c.digitado), le), c.salvo);
        EXPECT_EQ(titulo, QStringLiteral("Adicionar dinheiro ao caixa (Suprimento)"));
        EXPECT_EQ(textoDepois, QString::fromUtf8(c.texto));
        EXPECT_EQ(abertoDepois, !c.salvo);
        if (c.salvo) {
            EXPECT_EQ(le.Total, dinheiro(c.total));
        }
        // The dialog was given a remark that nobody edited, and it must come back unchanged
        // whether the amount was saved or refused.
        EXPECT_EQ(le.Obs, QStringLiteral("troco do dia"));
        // A nullptr message stands for no box at all, so an unexpected message on a saved row
        // fails as well.
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
        mensagens.clear();
    }
    // A deposit typed as negative is stored as the money put in.
    TqzLancExtra le;
    ASSERT_TRUE(lanca(9, QStringLiteral("-10,25"), le));
    dados->CM().SalvaLancExtra(le);
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM Tran WHERE Tipo = 9")), dinheiro("10.25"));
}

TEST_P(CaixaDialogos, AStoredEntryIsSavedOnlyWithItsRightAndRight28) {
    usuario(QStringLiteral("caixa1"), QStringLiteral("28=N\r\n"));
    // This user may change stored entries, right 28, but has 19 switched off. The cases expect a
    // stored withdrawal, type 10, to be locked and a stored deposit, type 9, to be open.
    usuario(QStringLiteral("caixa2"), QStringLiteral("18=S\r\n19=N\r\n28=S\r\n"));
    struct Caso {
        const char *usuario;
        int tipo;
        bool novo;
        bool podeSalvar;
        bool habilitado;
    };
    // Right 28 matters for stored entries only: caixa1 lacks it and can still save a new
    // withdrawal. A false podeSalvar disables the button even for admin and even for a new entry.
    // Rows of one user stand together, so the loop logs in once for each change of user.
    const Caso casos[] = {
        {"admin", 10, false, true, true},   {"admin", 10, false, false, false},
        {"caixa1", 10, false, true, false}, {"caixa1", 10, true, true, true},
        {"caixa1", 9, true, false, false},  {"caixa2", 10, false, true, false},
        {"caixa2", 9, false, true, true},
    };
    QString atual = QStringLiteral("admin");
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.usuario << " tipo " << c.tipo << " novo " << c.novo);
        if (atual != QLatin1String(c.usuario)) {
            entraNaLojaComo(dados, QLatin1String(c.usuario));
            atual = QLatin1String(c.usuario);
        }
        // Starts as the opposite of what is expected, so the case fails if the driver never ran.
        bool habilitado = !c.habilitado;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmLancExtra *>(&d);
            ASSERT_NE(f, nullptr);
            habilitado = f->btnSalvar->isEnabled();
            // Escape leaves without saving, so the slot must return false and le.Total must keep
            // its 7.50.
            QTest::keyClick(f->edValor, Qt::Key_Escape);
        });
        TqzLancExtra le;
        le.Tipo = c.tipo;
        le.Total = dinheiro("7.50");
        EXPECT_FALSE(DialogosDados().TFrmLancExtra_Editar(c.novo, c.podeSalvar, le));
        EXPECT_EQ(habilitado, c.habilitado);
        EXPECT_EQ(le.Total, dinheiro("7.50"));
    }
}

TEST_P(CaixaDialogos, ClosingComparesTheCountedBalanceWithTheSystemsAndAsksAboutADifference) {
    // One session serves the five cases: the loop calls the dialog's slot and not FechaCaixa(), so
    // a confirmed dialog closes nothing in the store and the total stays 100,37.
    ASSERT_GT(abreCaixa(dinheiro("100.37")), 0);
    const QString fechar = QStringLiteral("Deseja realmente fechar o caixa?");
    struct Caso {
        const char *digitado;
        QList<bool> respostas;
        bool fechado;
        const char *diferenca; // the label as shown, empty when hidden
        QStringList perguntas;
    };
    // The difference is counted minus system: 90.37 - 100.37 is 10,00 missing and 110.40 - 100.37
    // is 10,03 too much. The half cent of 100,375 counts as no difference. A no to the difference
    // question ends the attempt before the final question is asked, and a no to either one keeps
    // the dialog open.
    const Caso casos[] = {
        {"100,37", {}, true, "", {fechar}},
        {"100,375", {}, true, "", {fechar}},
        {"90,37",
         {},
         true,
         "Está faltando R$ 10,00",
         {QStringLiteral(
              "Seu caixa não está batendo. Está faltando R$ 10,00. Deseja realmente fechar com essa "
              "diferença?"),
          fechar}},
        {"110,40",
         {false},
         false,
         "Está sobrando R$ 10,03",
         {QStringLiteral(
             "Seu caixa não está batendo. Está sobrando R$ 10,03. Deseja realmente fechar com essa "
             "diferença?")}},
        {"100,37", {false}, false, "", {fechar}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        respostas = c.respostas;
        QString total;
        QString rotulo;
        bool calculando = true;
        bool aberto = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmFecharCaixa *>(&d);
            ASSERT_NE(f, nullptr);
            // The total is worked out after the dialog has opened, so the driver waits up to five
            // seconds for it. Typing earlier would leave the label and edTotSis depending on
            // timing.
            ASSERT_TRUE(espera([f] { return f->TotalCalculado(); }, 5000));
            total = f->edTotSis->text();
            calculando = f->lbCalculando->isVisible();
            QTest::keyClicks(f->edSaldoF, QString::fromUtf8(c.digitado));
            // A hidden label may still hold text, so it counts as empty when it is not visible.
            rotulo = f->lbDif->isVisible() ? f->lbDif->text() : QString();
            QTest::keyClicks(f->meObs, QStringLiteral("conferido"));
            QTest::keyClick(f->edSaldoF, Qt::Key_Return);
            aberto = f->isVisible();
        });
        Currency saldo;
        QString obs;
        QString idLoja;
        EXPECT_EQ(DialogosDados().TFrmFecharCaixa_Fechar(saldo, obs, idLoja), c.fechado);
        EXPECT_EQ(total, QStringLiteral("R$ 100,37"));
        EXPECT_FALSE(calculando);
        EXPECT_EQ(rotulo, QString::fromUtf8(c.diferenca));
        EXPECT_EQ(aberto, !c.fechado);
        EXPECT_EQ(mensagens, c.perguntas);
        if (c.fechado) {
            // The typed text uses a decimal comma and fromString is given a point: 90,37 is
            // compared as 90.37.
            EXPECT_EQ(saldo, Currency::fromString(QString::fromUtf8(c.digitado).replace(u',', u'.')));
            EXPECT_EQ(obs, QStringLiteral("conferido"));
        }
        mensagens.clear();
    }
}

TEST_P(CaixaDialogos, WithoutRight21TheSystemTotalIsNeitherComputedNorShownNorAskedAbout) {
    usuario(QStringLiteral("semtotal"), QStringLiteral("21=N\r\n"));
    entraNaLojaComo(dados, QStringLiteral("semtotal"));
    ASSERT_GT(abreCaixa(dinheiro("100.37")), 0);
    bool painel = true;
    bool calculado = true;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmFecharCaixa *>(&d);
        ASSERT_NE(f, nullptr);
        // The condition is never true, so this waits out its 300 ms and gives a delayed
        // computation time to start. Checking at once would prove nothing.
        espera([] { return false; }, 300);
        painel = f->panTotal->isVisible();
        calculado = f->TotalCalculado();
        // 5,00 against 100.37 would be a large difference, but without the right the closing
        // question is the only one asked.
        QTest::keyClicks(f->edSaldoF, QStringLiteral("5,00"));
        QTest::keyClick(f->edSaldoF, Qt::Key_Return);
    });
    Currency saldo;
    QString obs;
    QString idLoja;
    EXPECT_TRUE(DialogosDados().TFrmFecharCaixa_Fechar(saldo, obs, idLoja));
    EXPECT_FALSE(painel);
    EXPECT_FALSE(calculado);
    EXPECT_EQ(saldo, dinheiro("5"));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Deseja realmente fechar o caixa?")});
}

TEST_P(CaixaDialogos, ClosingFromTheProgramStoresTheCountedBalanceTheRemarkAndTheIdentification) {
    // Keeps the automatic report out of this close, which checks the stored row alone.
    ConfigGlobal().RelCaixaAuto = false;
    const std::int32_t caixa = abreCaixa(dinheiro("100.37"));
    ASSERT_GT(caixa, 0);
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmFecharCaixa *>(&d);
        ASSERT_NE(f, nullptr);
        QTest::keyClicks(f->edSaldoF, QStringLiteral("95,12"));
        QTest::keyClicks(f->meObs, QStringLiteral("faltou troco"));
        QTest::keyClicks(f->edIDLoja, QStringLiteral("PDV-2"));
        // Confirmed before the timer ran: the total is computed for the question.
        QTest::keyClick(f->edIDLoja, Qt::Key_Return);
    });
    dados->FechaCaixa();
    // The question states the difference without a sign, 5,25 missing, while Quebra below stores
    // it signed: 95.12 - 100.37 = -5.25.
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Seu caixa não está batendo. Está faltando R$ 5,25. Deseja "
                                                 "realmente fechar com essa diferença?"));
    const Params p{{"id", Variant(caixa)}};
    EXPECT_FALSE(valor(QStringLiteral("SELECT Aberto FROM Caixa WHERE ID = :id"), p).toBool());
    EXPECT_EQ(moeda(QStringLiteral("SELECT SaldoF FROM Caixa WHERE ID = :id"), p), dinheiro("95.12"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Quebra FROM Caixa WHERE ID = :id"), p), dinheiro("-5.25"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Obs FROM Caixa WHERE ID = :id"), p).toString(),
              QStringLiteral("faltou troco"));
    EXPECT_EQ(valor(QStringLiteral("SELECT IDLivre FROM Caixa WHERE ID = :id"), p).toString(),
              QStringLiteral("PDV-2"));
}

// The dialogs as docs/ shows them (written when QZ_TELAS names a folder).
TEST_P(CaixaDialogos, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Limited to one backend, so the same picture is not written again by another.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    ASSERT_GT(abreCaixa(dinheiro("100.37")), 0);
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmFecharCaixa *>(&d);
        ASSERT_NE(f, nullptr);
        espera([f] { return f->TotalCalculado(); }, 5000);
        QTest::keyClicks(f->edSaldoF, QStringLiteral("95,12"));
        // Lets pending layout and paint events run, so that the picture shows the typed amount.
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("close-cash.png"))));
        // Leaves without confirming: the pictures need the filled dialogs, not a closed session or
        // a stored entry.
        d.reject();
    });
    Currency saldo;
    QString obs;
    QString idLoja;
    TFrmFecharCaixa::Fechar(saldo, obs, idLoja);
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmLancExtra *>(&d);
        ASSERT_NE(f, nullptr);
        QTest::keyClicks(f->edObs, QStringLiteral("Levado ao banco"));
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("cash-withdrawal.png"))));
        d.reject();
    });
    TqzLancExtra le;
    le.Total = dinheiro("50");
    TFrmLancExtra::Editar(true, true, le);
}

} // namespace

QZ_DB_BACKENDS(CaixaDialogos);

} // namespace qz::test
