// The sale-screen option pages and the success screen on a real store: what each page stores (the store's
// configuration row read back by SQL, this PC's settings file read from disk), and what the success screen
// shows and answers for sales, debts, credits and orders.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "objects/TipoTran.h"
#include "objects/qzConfig.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/OrdemEntrada.h"
#include "sales/qzaFrmAposVenda.h"
#include "sales/qzaFrmConfigComissao.h"
#include "sales/qzaFrmConfigPosVenda.h"
#include "sales/qzaFrmConfigTelaVendas.h"
#include "sales/qzaFrmConfigVendaProdSemSaldo.h"
#include "sales/qzaFrmConfig_ExigirVendedor.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Amounts are passed as decimal text, so no floating-point literal stands between the test's
// figures and the Currency. Latin-1 is enough because callers pass only digits and a point.
Currency reaisOpcoes(const char *v) {
    return Currency::fromString(QString::fromLatin1(v));
}

// Editar returns only once its dialog has ended, so the clicks and the checks on widgets run
// inside a driver that is installed before the call. What the driver learns is carried out in
// captured locals and checked afterwards.
class OpcoesVenda : public LojaAberta {
protected:
    // The driver belongs to BaseDialog and outlives the test, while the lambdas given to it
    // capture locals by reference. It is emptied first, so a dialog opened later cannot call into
    // a finished test.
    void TearDown() override {
        BaseDialog::setDriver({});
        LojaAberta::TearDown();
    }
    // The page runs alone; acao fills it once shown and presses OK.
    template <class P> bool editaPagina(const std::function<void(P &)> &acao) {
        // Installing this driver replaces the one from an earlier call, so a test can edit several
        // pages in a row, each with its own acao.
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *p = dynamic_cast<P *>(&d);
            // A dialog of another type is cancelled, so acao runs only on the page that was asked
            // for.
            if (!p) return d.reject();
            QCoreApplication::processEvents(); // the page reads its values
            acao(*p);
            p->btnOk->click();
            // If OK did not close the page, it is ended as a cancel.
            if (p->isVisible()) p->reject();
        });
        // The page is a fresh object on each call, so what it shows comes from the stored values
        // and not from an earlier edit. The returned bool tells whether something was stored: the
        // tests expect false for an unchanged page.
        P pagina;
        return pagina.Editar();
    }
    // Reads the file from disk, so a value held only in memory is not found. The first line that
    // begins with the key and "=" wins, ignoring case: for "MostrarCodigo=1" the answer is "1". A
    // missing key gives "<ausente>", which keeps it apart from a key whose value is empty.
    QString linhaIni(const QString &chave) {
        const QString texto = QString::fromLatin1(readFile(ArquivoIniLocal()));
        for (const QString &l : texto.split(QStringLiteral("\r\n")))
            if (l.startsWith(chave + u'=', Qt::CaseInsensitive)) return l.mid(chave.size() + 1);
        return QStringLiteral("<ausente>");
    }
};

TEST_P(OpcoesVenda, TheEntryOrderGoesToTheKeyThePanelReadsAndAHiddenCheckIsStillWritten) {
    // The key is emptied first, so the page starts from its default, whatever the file held
    // before.
    IniLocal().setValue(OrdemEntrada::ChaveComecarPorProd, QString());
    bool oculto = false;
    EXPECT_TRUE(editaPagina<TFrmConfigTelaVendas>([&](TFrmConfigTelaVendas &p) {
        EXPECT_TRUE(p.rbProduto->isChecked()) << "absent key: product first";
        // The box is ticked before the quantity radio is clicked, because that click hides it. The
        // tick must survive the hiding and still reach the file as 1.
        p.cbNaoPassarQtd->setChecked(true);
        p.rbQuantidade->click();
        oculto = p.cbNaoPassarQtd->isHidden();
        p.cbMostrarCodigo->setChecked(true);
    }));
    EXPECT_TRUE(oculto);
    // The stored flag says "product first", so ComecarPorQtd is its opposite: 0 answers true here,
    // and 1 answers false at the end of the test.
    EXPECT_EQ(linhaIni(QStringLiteral("ComecarPorProd")), QStringLiteral("0"));
    EXPECT_EQ(linhaIni(QStringLiteral("NaoPassarQtd")), QStringLiteral("1"));
    // The test never touched this box, yet the file must hold a line with 0 for it, since linhaIni
    // would answer "<ausente>" for a missing key.
    EXPECT_EQ(linhaIni(QStringLiteral("DesligaBuscaAuto")), QStringLiteral("0"));
    EXPECT_EQ(linhaIni(QStringLiteral("MostrarCodigo")), QStringLiteral("1"));
    EXPECT_TRUE(OrdemEntrada::ComecarPorQtd());

    // Unchanged: OK stores nothing and answers false.
    EXPECT_FALSE(editaPagina<TFrmConfigTelaVendas>([](TFrmConfigTelaVendas &p) {
        EXPECT_TRUE(p.rbQuantidade->isChecked());
        EXPECT_TRUE(p.cbNaoPassarQtd->isChecked());
    }));
    EXPECT_TRUE(editaPagina<TFrmConfigTelaVendas>([](TFrmConfigTelaVendas &p) { p.rbProduto->click(); }));
    EXPECT_EQ(linhaIni(QStringLiteral("ComecarPorProd")), QStringLiteral("1"));
    EXPECT_FALSE(OrdemEntrada::ComecarPorQtd());
}

TEST_P(OpcoesVenda, TheStorePagesWriteTheConfigurationRow) {
    FormatoBrasil formato;
    EXPECT_TRUE(editaPagina<TFrmConfigVendaProdSemSaldo>([](auto &p) { p.CB->setChecked(true); }));
    EXPECT_TRUE(editaPagina<TFrmConfig_ExigirVendedor>([](auto &p) { p.CB->setChecked(true); }));
    EXPECT_TRUE(editaPagina<TFrmConfigComissao>([](TFrmConfigComissao &p) {
        // Selecting the old text makes the typed keys replace it instead of being inserted into
        // it.
        p.edComissao->selectAll();
        QTest::keyClicks(p.edComissao, QStringLiteral("2,5"));
        // Turns the typed text into the spin box's value at once. The OK click made from code
        // moves no focus, so it would not end the editing by itself.
        p.edComissao->interpretText();
        p.cbSobre->setCurrentIndex(1);
    }));
    // The columns are read by SQL and not through ConfigGlobal(), so a page that changed only the
    // configuration in memory would fail here.
    EXPECT_TRUE(valor(QStringLiteral("select NaoVenderAlemEstoque from Config")).toBool());
    EXPECT_TRUE(valor(QStringLiteral("select ExigirVendedor from Config")).toBool());
    // 2.5 means 2.5 %.
    EXPECT_EQ(valor(QStringLiteral("select ComissaoPerc from Config")).toDouble(), 2.5);
    EXPECT_TRUE(valor(QStringLiteral("select ComissaoLucro from Config")).toBool());
    EXPECT_FALSE(editaPagina<TFrmConfigComissao>([](TFrmConfigComissao &p) {
        EXPECT_DOUBLE_EQ(p.edComissao->value(), 2.5);
    })) << "unchanged";
}

TEST_P(OpcoesVenda, AnUnknownEnterActionShowsNoActionAndSavesBackZero) {
    // 5 is outside the values 0, 1 and 2 that the Enter test further down uses, so no action radio
    // matches it and the page falls back to rbNenhuma.
    ConfigGlobal().TelaPosVenda_BtnDef = 5;
    bool nenhuma = false;
    bool habilitado = true;
    EXPECT_TRUE(editaPagina<TFrmConfigPosVenda>([&](TFrmConfigPosVenda &p) {
        nenhuma = p.rbNenhuma->isChecked();
        p.CB->click(); // off: the radios follow
        habilitado = p.rbNovaVenda->isEnabled();
    }));
    EXPECT_TRUE(nenhuma);
    EXPECT_FALSE(habilitado);
    // Only the check box was clicked, yet the unknown 5 is gone: the page saves the action its
    // radios show.
    EXPECT_EQ(valor(QStringLiteral("select TelaPosVenda_BtnDef from Config")).toInt(), 0);
    EXPECT_FALSE(valor(QStringLiteral("select TelaPosVenda_Mostrar from Config")).toBool());
}

TEST_P(OpcoesVenda, TheSuccessScreenShowsChangeDebtCreditOrAWaitingOrder) {
    FormatoBrasil formato;
    // legenda and valor are compared only when painel is true, and pagoTexto only when pedido is
    // false. The other rows leave them empty.
    struct Caso {
        const char *nome;
        bool pedido;
        const char *pago;
        const char *credito;
        bool painel;
        const char *legenda;
        const char *valor;
        const char *pagoTexto;
    };
    // The total is 8.50 in all rows. Paying 10.00 gives 1.50 change, paying 5.00 leaves a debt of
    // 3.50, and 10.00 with 1.50 credited shows the same 1.50 under the credit caption.
    const Caso casos[] = {
        {"exact", false, "8.50", "0", false, "", "", "R$ 8,50"},
        {"change", false, "10.00", "0", true, "Troco", "R$ 1,50", "R$ 10,00"},
        {"debt", false, "5.00", "0", true, "Débito", "R$ 3,50", "R$ 5,00"},
        {"change kept as credit", false, "10.00", "1.50", true, "Creditado em conta", "R$ 1,50", "R$ 10,00"},
        {"order", true, "0", "0", false, "", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TqzMovEst me;
        me.SetTipo(ttVenda);
        me.SetTotalBruto(reaisOpcoes("8.50"));
        me.SetPago(reaisOpcoes(c.pago));
        me.PagEsp().SetCredito(reaisOpcoes(c.credito));
        me.SetPagPend(c.pedido);
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmAposVenda *>(&d);
            // A failed ASSERT inside the lambda leaves only the lambda; the test goes on to check
            // what Editar answers.
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->lbTotal->text(), QStringLiteral("R$ 8,50"));
            EXPECT_EQ(!f->panTroco->isHidden(), c.painel);
            if (c.painel) {
                // The expected captions hold accented letters as UTF-8 bytes, so reading them as
                // Latin-1 would break "Débito".
                EXPECT_EQ(f->lbTrocoCap->text(), QString::fromUtf8(c.legenda));
                EXPECT_EQ(f->lbTroco->text(), QString::fromUtf8(c.valor));
            }
            if (c.pedido) {
                EXPECT_EQ(f->lbPagoCap->text(), QStringLiteral("Aguardando Pagamento"));
                EXPECT_TRUE(f->lbPago->isHidden());
                EXPECT_EQ(f->windowTitle(), QStringLiteral("Pedido Realizado"));
            } else {
                EXPECT_EQ(f->lbPago->text(), QString::fromUtf8(c.pagoTexto));
                EXPECT_EQ(f->lbTitulo->text(), QStringLiteral("Venda Realizada com Sucesso !"));
            }
            f->btnOk->click();
        });
        EXPECT_EQ(TFrmAposVenda::Editar(me), 1);
    }
}

TEST_P(OpcoesVenda, TheSuccessScreenAnswersByKeyAndByTheStoresEnterAction) {
    // The setting and the answer use different numbers: btnDef 1 makes Enter answer 2, a new sale,
    // while btnDef 2 makes it answer 1, a plain close.
    struct Caso {
        const char *nome;
        bool pedido;
        std::uint8_t btnDef;
        Qt::Key tecla;
        std::uint8_t resposta;
    };
    // 0 is what a dialog still open after the key answers (the driver then presses nothing).
    const Caso casos[] = {
        {"Enter starts a new sale", false, 1, Qt::Key_Return, 2},
        {"Enter closes", false, 2, Qt::Key_Return, 1},
        {"Enter does nothing", false, 0, Qt::Key_Return, 0},
        {"F3 on a sale", false, 0, Qt::Key_F3, 2},
        {"F3 on an order does nothing", true, 0, Qt::Key_F3, 0},
        {"F4 on an order", true, 0, Qt::Key_F4, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ConfigGlobal().TelaPosVenda_BtnDef = c.btnDef;
        TqzMovEst me;
        me.SetTipo(ttVenda);
        me.SetTotalBruto(reaisOpcoes("8.50"));
        me.SetPago(reaisOpcoes("8.50"));
        me.SetPagPend(c.pedido);
        bool fechou = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            QCoreApplication::processEvents(); // the focus by the store's choice
            // The key goes to the focused child, as real typing would, so Enter acts on the button
            // the setting chose. With nothing focused, the dialog itself gets the key.
            QWidget *alvo = d.focusWidget() ? d.focusWidget() : &d;
            QTest::keyClick(alvo, c.tecla);
            fechou = !d.isVisible();
        });
        const std::uint8_t r = TFrmAposVenda::Editar(me);
        // fechou was taken right after the key. A dialog the key left open counts as 0, whatever
        // Editar returns once the driver is done.
        EXPECT_EQ(fechou ? r : 0, c.resposta);
    }
}

// The success screen of a sale with change, as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(OpcoesVenda, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // Only the SQLite run writes the picture, so the two backends do not write the same file
    // twice.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    FormatoBrasil formato;
    TqzMovEst me;
    me.SetTipo(ttVenda);
    me.SetTotalBruto(reaisOpcoes("8.50"));
    me.SetPago(reaisOpcoes("10.00"));
    BaseDialog::setDriver([&](BaseDialog &d) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("post-sale.png"))));
        d.reject();
    });
    TFrmAposVenda::Editar(me);
}

// The success screen's option page, opened from that screen, as docs/ shows it (written when QZ_TELAS names
// a folder).
TEST_P(OpcoesVenda, ScreenshotOfTheSuccessScreenPage) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    ConfigGlobal().TelaPosVenda_Mostrar = true;
    ConfigGlobal().TelaPosVenda_BtnDef = 2;
    BaseDialog::setDriver([&](BaseDialog &d) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("opcoes-pos-venda.png"))));
        d.reject();
    });
    TFrmConfigPosVenda::Editar(false);
}

INSTANTIATE_TEST_SUITE_P(Backends, OpcoesVenda, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
