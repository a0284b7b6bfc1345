// The cash option pages on a real store, driven as a person does: the opening mode stored as its two flags,
// the item numbering under "Opções de Caixa", the roll font size limits, the printer list, the e-mail
// recipients required only while mailing is on, and the report contents that only an administrator edits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "customers/OpcoesCaixa.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzaFrmConfigCaixaAbertura.h"
#include "customers/qzaFrmConfigCaixaFechamento.h"
#include "customers/qzaFrmConfigEmailCaixa.h"
#include "customers/qzaFrmConfigImp_Caixa.h"
#include "customers/qzaFrmFecharCaixa.h"
#include "objects/qzConfig.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaConfigRecibo.h"
#include "shell/DialogosDados.h"
#include "shell/qzaFrmOpcoes.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;

// Opens the cash option dialogs through their entry functions, while a driver set on BaseDialog
// presses the keys and clicks the buttons a person would. The driver runs inside the modal call,
// so what it sees is copied to locals and checked after the call returns. Message boxes are
// answered by the fixture and their texts gathered in order in mensagens. Stored results are read
// back from the Config table, and in places also from the settings held in memory.
class OpcoesCaixa : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before the rest relies on an open store.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistraCaixa();
        // Without an answerer a message box would wait for a person. Information gets Ok and each
        // other kind gets Yes, so a confirmation goes ahead.
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            return r.kind == MessageRequest::Kind::Information ? MessageAnswer::Ok : MessageAnswer::Yes;
        });
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        LojaAberta::TearDown();
    }
    // The column name is put into the SQL text as it is, so pass only fixed names. Reading the
    // table shows what was really saved.
    Variant config(const char *campo) {
        return valor(QStringLiteral("SELECT %1 FROM Config").arg(QLatin1String(campo)));
    }
    // The page of that class inside the options dialog.
    template <class P> static P *pagina(BaseDialog &d) {
        // Gives null both for a dialog that is not TFrmOpcoes and when no page has the class, so
        // callers check the pointer before using it.
        auto *o = qobject_cast<TFrmOpcoes *>(&d);
        if (!o) return nullptr;
        for (TFrmBaseOpcao *f : o->Frms())
            if (auto *p = qobject_cast<P *>(f)) return p;
        return nullptr;
    }

    FormatoBrasil formato;
    QStringList mensagens;
};

TEST_P(OpcoesCaixa, TheOpeningModeIsStoredAsItsTwoFlagsAndThePagesNumberTheirItems) {
    struct Caso {
        const char *modo;
        bool pedir;
        bool manter;
    };
    // Mode C sets only ManterSaldoCaixa, A sets only PedirSaldoI and B clears both. The cases
    // share one store, so B also shows that the flag C left on is turned off again.
    for (const Caso c : {Caso{"C", false, true}, Caso{"B", false, false}, Caso{"A", true, false}}) {
        SCOPED_TRACE(c.modo);
        QStringList legendas;
        BaseDialog::setDriver([&](BaseDialog &d) {
            QApplication::processEvents();
            auto *ab = pagina<TFrmConfigCaixaAbertura>(d);
            auto *fe = pagina<TFrmConfigCaixaFechamento>(d);
            auto *im = pagina<TFrmConfigImp_Caixa>(d);
            auto *em = pagina<TFrmConfigEmailCaixa>(d);
            // An ASSERT inside the driver leaves only the lambda, not the test. legendas then
            // stays empty, and value() and mid() below give empty results instead of reading past
            // the end.
            ASSERT_TRUE(ab && fe && im && em);
            legendas = QStringList{ab->lbPergunta->text(),
                                   fe->cbSaldoFinal->text(),
                                   fe->cbExportaCSV->text(),
                                   fe->cbRelAutomatico->text(),
                                   im->lbEmailConteudo->text(),
                                   im->lbFonte->text(),
                                   em->CB->text(),
                                   em->lbEmailIdent->text()};
            // The first letter of the mode picks the button: A asks for the balance, B starts from
            // zero, and anything else takes the previous balance.
            QRadioButton *rb = *c.modo == 'A'   ? ab->rbInformar
                               : *c.modo == 'B' ? ab->rbZerado
                                                : ab->rbAnterior;
            rb->setFocus();
            QTest::keyClick(rb, Qt::Key_Space);
            // F2 confirms the dialog, which ends the modal call.
            QTest::keyClick(&d, Qt::Key_F2);
        });
        // Goes through the entry in DialogosDados rather than calling the function directly, so
        // the hook itself is tested too.
        Dialogo(DialogosDados().EditaOpcoesCaixa, "EditaOpcoesCaixa")(nullptr);
        EXPECT_EQ(config("PedirSaldoI").toBool(), c.pedir);
        EXPECT_EQ(config("ManterSaldoCaixa").toBool(), c.manter);
        // The settings in memory must follow the saved row; a save that reached only one of the
        // two would fail here or just above.
        EXPECT_EQ(ConfigGlobal().PedirSaldoI, c.pedir);
        EXPECT_EQ(ConfigGlobal().ManterSaldoCaixa, c.manter);
        EXPECT_EQ(legendas.value(0).left(3), QStringLiteral("1. "));
        EXPECT_EQ(
            legendas.mid(1, 3),
            (QStringList{QStringLiteral("2. Usuário deverá informar o saldo final do caixa."),
                         QStringLiteral("3. Gerar arquivo .CSV de exportação."),
                         QStringLiteral("4. Gerar o relatório de caixa automaticamente no fechamento.")}));
        EXPECT_EQ(legendas.value(4), QStringLiteral("5. O que deve constar no relatório de caixa:"));
        // The numbers run on across the pages. The jump from 5 to 8 is between two captions that
        // were picked, not between neighbouring items.
        EXPECT_EQ(legendas.value(5), QStringLiteral("8. Tamanho da Fonte:"));
        EXPECT_EQ(legendas.value(6),
                  QStringLiteral("9. &Enviar relatório de fechamento de caixa por E-mail,"));
        EXPECT_TRUE(legendas.value(7).startsWith(QStringLiteral("11. ")));
    }
}

TEST_P(OpcoesCaixa, TheRollFontSizeOutsideEightToFourteenIsRefusedAndAMissingPrinterShowsTheFirst) {
    // A printer name that matches nothing must leave the first entry chosen. Index 0 is told apart
    // from -1, which is both the starting value of v and what QComboBox reports when nothing is
    // selected.
    gRecibo().SetImpressora(TipoDocRecibo::RelCaixa, QStringLiteral("Impressora que não existe"));
    struct Visto {
        int impressora = -1;
        QStringList abertoApos;
    } v;
    BaseDialog::setDriver([&](BaseDialog &d) {
        QApplication::processEvents();
        auto *p = qobject_cast<TFrmConfigImp_Caixa *>(&d);
        ASSERT_NE(p, nullptr);
        v.impressora = p->cbImpressoras->currentIndex();
        QTest::keyClick(p->rbBobina, Qt::Key_Space);
        // 7 lies just under the lower limit and 15 just over the upper one, so both leave the
        // dialog open. The accepted 12 has to come last because it closes the dialog.
        for (const char *tamanho : {"7", "15", "12"}) {
            // Selecting everything makes the new digits replace the old ones; otherwise they would
            // be added to the number refused before.
            p->edFonte->selectAll();
            QTest::keyClicks(p->edFonte, QLatin1String(tamanho));
            QTest::keyClick(&d, Qt::Key_F2);
            v.abertoApos << (d.isVisible() ? QStringLiteral("aberto") : QStringLiteral("fechado"));
        }
    });
    EXPECT_TRUE(EditaImpressaoCaixa(nullptr));
    EXPECT_EQ(v.impressora, 0);
    EXPECT_EQ(v.abertoApos,
              (QStringList{QStringLiteral("aberto"), QStringLiteral("aberto"), QStringLiteral("fechado")}));
    // Exactly two messages, in the order of the refused sizes, so accepting 12 must show none.
    EXPECT_EQ(mensagens, (QStringList{QStringLiteral("O tamanho da fonte não pode ser menor que 8"),
                                      QStringLiteral("O tamanho da fonte não pode ser maior que 14")}));
    EXPECT_EQ(config("TamFonte").toInt(), 12);
    EXPECT_TRUE(gRecibo().RelCXBobina());
}

TEST_P(OpcoesCaixa, RecipientsAreRequiredOnlyWhileTheReportIsMailed) {
    struct Caso {
        bool enviar;
        const char *destino;
        bool salvo;
    };
    // A lone comma passes because the field only has to hold something other than white space.
    // Spaces around a line break count as empty and are refused while mailing is on, and an empty
    // field is fine once it is off.
    const Caso casos[] = {{true, " ,  ", true}, {true, "  \n ", false}, {false, "", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.destino);
        mensagens.clear();
        // Starts as the opposite of the expected value, so the check fails if the driver never
        // reached the page.
        bool habilitado = !c.enviar;
        BaseDialog::setDriver([&](BaseDialog &d) {
            QApplication::processEvents();
            // The e-mail page is looked up inside the options dialog, while the printing page in
            // the other tests is itself the dialog handed to the driver.
            auto *p = pagina<TFrmConfigEmailCaixa>(d);
            ASSERT_NE(p, nullptr);
            p->CB->setChecked(c.enviar);
            habilitado = p->edEmailDestino->isEnabled();
            p->edEmailDestino->setPlainText(QString::fromLatin1(c.destino));
            QTest::keyClick(&d, Qt::Key_F2);
            // A refused save leaves the dialog open, and the modal call would not return unless it
            // is closed here.
            if (d.isVisible()) d.reject();
        });
        EditaImpressaoEmailCaixa(nullptr);
        EXPECT_EQ(habilitado, c.enviar);
        EXPECT_EQ(mensagens.isEmpty(), c.salvo);
        if (c.salvo) {
            EXPECT_EQ(config("EmailEnviarCaixa").toBool(), c.enviar);
            // The text is stored exactly as typed, so the blanks around the comma must still be
            // there.
            EXPECT_EQ(config("EmailDestino").toString(), QString::fromLatin1(c.destino));
        } else {
            EXPECT_EQ(mensagens.value(0),
                      QStringLiteral("Você esqueceu de informar um e-mail para onde deve ser "
                                     "enviado o relatório de caixa :-)"));
        }
    }
}

TEST_P(OpcoesCaixa, TheReportContentsAreStoredAsFlagsAndOnlyAnAdministratorEditsThem) {
    BaseDialog::setDriver([&](BaseDialog &d) {
        QApplication::processEvents();
        auto *p = qobject_cast<TFrmConfigImp_Caixa *>(&d);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->edEmailConteudo->isEnabled());
        // Item i becomes character i of the stored text: checking 0, 3 and 6 gives 1001001, with 0
        // for the items left unchecked.
        for (int i : {0, 3, 6})
            p->edEmailConteudo->item(i)->setCheckState(Qt::Checked);
        QTest::keyClick(&d, Qt::Key_F2);
    });
    EXPECT_TRUE(EditaImpressaoCaixa(nullptr));
    EXPECT_EQ(config("EmailConteudo").toString(), QStringLiteral("1001001"));

    usuario(QStringLiteral("bia"), QStringLiteral("21=S\r\n"));
    entraNaLojaComo(dados, QStringLiteral("bia"));
    // Both start as true, so the expected false can only come from the driver having read the
    // disabled controls.
    bool lista = true;
    bool ok = true;
    BaseDialog::setDriver([&](BaseDialog &d) {
        QApplication::processEvents();
        auto *p = qobject_cast<TFrmConfigImp_Caixa *>(&d);
        ASSERT_NE(p, nullptr);
        lista = p->edEmailConteudo->isEnabled();
        ok = p->btnOk->isEnabled();
        d.reject();
    });
    EXPECT_FALSE(EditaImpressaoCaixa(nullptr));
    EXPECT_FALSE(lista);
    EXPECT_FALSE(ok);
}

TEST_P(OpcoesCaixa, TheCloseDialogOpensClosingAndEmail) {
    QStringList classes;
    BaseDialog::setDriver([&](BaseDialog &d) {
        // One driver serves two nested dialogs. Clicking btnEmail brings up the options dialog,
        // for which this lambda runs again and records the pages; only then does click() return
        // and the close dialog get rejected.
        if (auto *f = qobject_cast<TFrmFecharCaixa *>(&d)) {
            EXPECT_FALSE(f->btnEmail->isHidden());
            f->btnEmail->click();
            f->reject();
            return;
        }
        if (auto *o = qobject_cast<TFrmOpcoes *>(&d))
            for (TFrmBaseOpcao *p : o->Frms())
                classes << QString::fromLatin1(p->metaObject()->className());
        d.reject();
    });
    ASSERT_GT(abreCaixa(dinheiro("10")), 0);
    Currency saldo;
    QString obs, id;
    TFrmFecharCaixa::Fechar(saldo, obs, id);
    // The order counts as well: the closing page comes before the e-mail page.
    EXPECT_EQ(classes, (QStringList{QStringLiteral("TFrmConfigCaixaFechamento"),
                                    QStringLiteral("TFrmConfigEmailCaixa")}));
}

// The pages as docs/ shows them (written when QZ_TELAS names a folder).
TEST_P(OpcoesCaixa, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Limited to one backend so that the second run does not write the same picture again.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    BaseDialog::setDriver([&](BaseDialog &d) {
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("cash-options.png"))));
        d.reject();
    });
    EditaOpcoesCaixa(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, OpcoesCaixa, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
