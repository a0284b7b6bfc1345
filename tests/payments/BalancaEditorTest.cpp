// The scale and the drawer where the counter meets them, with the card module's slots filled as the program
// fills them: F1 in the sale editor opens the scale page while the scale is off and, once it is on, reads the
// simulated scale into the item being entered; the drawer and scale pages stand in both option lists.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "BalancaSimulada.h"
#include "FormatoLoja.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "payments/RegistraPagamentos.h"
#include "printing/qzaConfigRecibo.h"
#include "sales/EditorVendaAberto.h"
#include "sales/OpcoesTranEst.h"
#include "sales/ReciboVendas.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaPanVendaProd3.h"
#include "shell/qzaFrmBaseOpcao.h"
#include "shell/qzaFrmOpcoes.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Fixture for an open sale editor with the payment module registered. The hooks, the receipt
// options and the COM2 mapping are global, so TearDown puts them back for the tests that follow.
class BalancaNoCaixa : public EditorVendaAberto {
protected:
    void SetUp() override {
        EditorVendaAberto::SetUp();
        // A fatal failure or a skip in the base SetUp does not stop this method by itself, and the
        // store may then not be ready.
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraPagamentos();
        opcoesAntes = gRecibo().text();
    }
    void TearDown() override {
        // Empties the slots that RegistraPagamentos filled, so other sale tests run without the
        // card module.
        GanchosPanVenda() = TGanchosPanVenda{};
        gRecibo().setText(opcoesAntes);
        IniLocal().setValue(QStringLiteral("COM2"), QString());
        EditorVendaAberto::TearDown();
    }
    QString opcoesAntes;
};

TEST_P(BalancaNoCaixa, F1WithTheScaleOffOpensItsPageAndWithItOnWeighsTheItem) {
    FormatoBrasil formato;
    // The product must allow fractional sale, since the weight to be entered is 12.34.
    const std::int64_t queijo =
        cadastra(QStringLiteral("12"), QStringLiteral("Queijo prato kg"), "39.90",
                 [](db::Table &t) { t.field(QStringLiteral("PermiteVendaFracionada")).setBool(true); });
    BalancaSimulada balanca(BalancaSimulada::quadro("01234"));
    ASSERT_TRUE(balanca.pronta());
    IniLocal().setValue(QStringLiteral("COM2"), balanca.dispositivo());
    // COM2 is the port name in the options, and the local settings map it to the pseudo-terminal.
    // The scale starts switched off, and model 3 reads the frame 01234 as 12.34.
    gRecibo().setText(QStringLiteral("balativo=0\r\nbalporta=COM2\r\nBalModelo=3\r\nbalNome=Toledo2090\r\n"));

    QStringList outras;
    // Stays at -1 if the driver does not get as far as the first F1, which the check for 0 then
    // reports.
    int pedidosComScaleOff = -1;
    double quant = 0;
    std::uint32_t produtoLancado = 0;
    TFrmME2 *editor = nullptr;
    // Keys go where the focus is; a dialog that just closed may leave none, and the editor takes them.
    const auto tecla = [&](Qt::Key k) {
        QWidget *w = QApplication::focusWidget();
        QTest::keyClick(w ? w : editor, k);
    };
    // The driver runs for every dialog, also for one opened while the editor's own run is still
    // going on. A dialog that is not the editor is noted by class name and rejected, so that the
    // F1 which opened it can return.
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *e = qobject_cast<TFrmME2 *>(&d);
        if (!e) {
            outras << QString::fromLatin1(d.metaObject()->className());
            d.reject();
            return;
        }
        editor = e;
        // Keys follow the focus, so the editor must be the active window before the first one is
        // sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(e));
        QTest::qWait(150);
        auto *pan = qobject_cast<TFrmPanVendaProd3 *>(e->PanAddProd());
        ASSERT_NE(pan, nullptr);
        pan->edProd->setFocus();
        tecla(Qt::Key_F1);
        // Taken while the scale is still off, to show that this F1 sent it no request.
        pedidosComScaleOff = balanca.pedidos();
        // The page was a window of its own: the editor is the active one again.
        e->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(e));
        // Switched on in the options already loaded, without closing the editor, so the second F1
        // must look at the current state.
        gRecibo().SetBalAtivo(true);
        pan->edProd->setFocus();
        QTest::keyClicks(pan->edProd, QStringLiteral("12"));
        tecla(Qt::Key_Return);
        tecla(Qt::Key_F1);
        // The number of Returns needed to finish the item is not fixed here. The loop stops as
        // soon as one item is in, so no second one is started, and gives up after three.
        for (int i = 0; i < 3 && e->ME()->Itens().Count() == 0; ++i)
            tecla(Qt::Key_Return);
        if (e->ME()->Itens().Count() == 1) {
            quant = e->ME()->Itens().GetItem(0)->imQuant;
            produtoLancado = e->ME()->Itens().GetItem(0)->imProduto;
        }
        // Ends the editor, so that NovaVenda below can return.
        e->Fechar();
    });
    Guid g;
    dados->NovaVenda(g, 0, false, false, 0);
    // The driver refers to locals of this test and must not outlast them.
    BaseDialog::setDriver({});
    // Exactly one other dialog, the scale page of the first F1; the second F1 opened none.
    EXPECT_EQ(outras, QStringList{QStringLiteral("TfrmConfig_Balanca")});
    EXPECT_EQ(pedidosComScaleOff, 0);
    // One key press with the scale on makes one request.
    EXPECT_EQ(balanca.pedidos(), 1);
    EXPECT_EQ(produtoLancado, std::uint32_t(queijo));
    EXPECT_DOUBLE_EQ(quant, 12.34);
    EXPECT_TRUE(programa.mensagens.isEmpty()) << programa.mensagens.join(u'|').toStdString();
}

TEST_P(BalancaNoCaixa, TheDrawerAndScalePagesStandInBothOptionLists) {
    std::vector<QStringList> paginas;
    // Records the page classes of each options dialog in order and rejects it, so nothing is
    // saved. A dialog of another type adds an empty list, which then fails the order checks.
    BaseDialog::setDriver([&](BaseDialog &d) {
        QStringList classes;
        if (auto *o = qobject_cast<TFrmOpcoes *>(&d))
            for (TFrmBaseOpcao *f : o->Frms())
                classes << QString::fromLatin1(f->metaObject()->className());
        paginas.push_back(classes);
        d.reject();
    });
    // The call order fixes the indexes: paginas[0] is the sales list and paginas[1] the stock
    // movement list.
    EditaOpcoesVendas();
    EditaOpcoesTranEst(nullptr);
    BaseDialog::setDriver({});
    ASSERT_EQ(paginas.size(), 2u);
    // True when b comes directly after a. An absent a gives index -1 and an a in last place has no
    // follower; both give false.
    const auto depois = [](const QStringList &l, const char *a, const char *b) {
        const qsizetype i = l.indexOf(QLatin1String(a));
        return i >= 0 && i + 1 < l.size() && l.at(i + 1) == QLatin1String(b);
    };
    EXPECT_TRUE(depois(paginas[0], "TFrmConfigPosVenda", "TFrmConfig_Gaveta"))
        << paginas[0].join(u' ').toStdString();
    EXPECT_TRUE(depois(paginas[0], "TFrmConfig_Gaveta", "TfrmConfig_Balanca"));
    EXPECT_TRUE(depois(paginas[0], "TfrmConfig_Balanca", "TFrmConfigEspecies"));
    EXPECT_TRUE(depois(paginas[1], "TFrmConfigRec_Pedido", "TFrmConfig_Gaveta"))
        << paginas[1].join(u' ').toStdString();
    // The second list has the drawer page but leaves the scale page out.
    EXPECT_FALSE(paginas[1].contains(QStringLiteral("TfrmConfig_Balanca")));
}

// One backend is enough here, as the checks are about the editor and the option pages and not
// about SQL.
INSTANTIATE_TEST_SUITE_P(Backends, BalancaNoCaixa, ::testing::Values(DbKind::Sqlite), dbKindName);

} // namespace
} // namespace qz::test
