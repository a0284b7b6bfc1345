// A sale being typed survives what stops around it: the program's own end by SIGTERM while the editor and
// its payment dialog are open.
#include <csignal>

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <unistd.h>

#include "DigitaTeclas.h"
#include "EditorVendaAberto.h"
#include "TestDatabases.h"
#include "objects/TipoTran.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzRegistrosTransacao.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmPagEspecie.h"
#include "shell/Dados.h"
#include "shell/TerminoPorSinal.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

class Reinicio : public EditorVendaAberto {
protected:
    void SetUp() override {
        EditorVendaAberto::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        pao = cadastra(QStringLiteral("3003"), QStringLiteral("Pão de forma"), "8.99");
    }
    void novaVenda() {
        Guid g;
        dados->NovaVenda(g, 0, false, false, 0);
    }
    std::int64_t vendas() {
        return conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}});
    }

    std::int64_t pao = 0;
};

TEST_P(Reinicio, SigtermWithThePaymentDialogOpenEndsTheProgramAndTheNextSaleBringsTheItemsBack) {
    int fechaJanela = 0;
    TTerminoPorSinal termino([&] { ++fechaJanela; });
    bool pagamentoFechou = false, editorFechou = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *p = qobject_cast<TFrmPagEspecie *>(&d)) {
            ::kill(::getpid(), SIGTERM);
            pagamentoFechou = espera([p] { return !p->isVisible(); });
            return;
        }
        auto *e = qobject_cast<TFrmME2 *>(&d);
        if (!e) return d.reject();
        digitaItem(e->PanAddProd(), "3003", "3");
        QTest::keyClick(e, Qt::Key_F2);
        editorFechou = espera([e] { return !e->isVisible(); });
    });
    novaVenda();
    EXPECT_TRUE(pagamentoFechou);
    EXPECT_TRUE(editorFechou);
    EXPECT_TRUE(espera([&] { return fechaJanela == 1; })) << "the main window is closed once the dialogs are";
    EXPECT_TRUE(termino.Terminando());
    EXPECT_TRUE(QFile::exists(ArqTempItens()));
    EXPECT_EQ(vendas(), 0);

    // The next new sale at this terminal starts with the three loaves.
    int itens = 0;
    std::uint32_t produto = 0;
    double quant = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *e = qobject_cast<TFrmME2 *>(&d);
        if (!e) return d.reject();
        itens = e->ME()->Itens().Count();
        if (itens > 0) {
            produto = e->ME()->Itens().GetItem(0)->imProduto;
            quant = e->ME()->Itens().GetItem(0)->imQuant;
        }
        e->Fechar();
    });
    novaVenda();
    EXPECT_EQ(itens, 1);
    EXPECT_EQ(produto, std::uint32_t(pao));
    EXPECT_EQ(quant, 3.0);
    EXPECT_FALSE(QFile::exists(ArqTempItens()));
}

INSTANTIATE_TEST_SUITE_P(Backends, Reinicio, ::testing::Values(DbKind::Sqlite), dbKindName);

} // namespace
} // namespace qz::test
