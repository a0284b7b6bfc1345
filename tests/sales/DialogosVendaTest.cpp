// The editor's small dialogs against the real store server: the stock check by type, setting and right, the
// quantity decimals kept in the store's configuration, the observation flags.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "ImprimeTexto.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzUsuario.h"
#include "platform/widgets/BaseDialog.h"
#include "sales/qzaFrmCasasDecimais.h"
#include "sales/qzaFrmEditObs.h"
#include "sales/qzaFrmObs.h"
#include "sales/qzaFrmSemEstoque.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// Unlike a fixture with ready-made users, this one leaves it to each test to create those it
// needs, through usuario.
class DialogosVenda : public LojaAberta {
protected:
    // The driver and the setting are global, and the drivers hold references to test locals, so
    // both are reset before the store is closed.
    void TearDown() override {
        BaseDialog::setDriver({});
        ConfigGlobal().NaoVenderAlemEstoque = false;
        LojaAberta::TearDown();
    }
    void usuario(const QString &nome, const QString &direitos) {
        TqzUsuario u;
        u.SetUsername(nome);
        u.SetNome(nome);
        u.SetDireitos(direitos);
        dados->CM().SalvaAlteracoesObj(u, true);
    }
};

// Calls the stock check directly, without an item dialog around it. Each case expects a result, a
// permission flag and either one dialog or none.
TEST_P(DialogosVenda, StockCheckAsksOnlyForExitsBeyondStockAndLetsOnlyRight58Allow) {
    // ana has an empty rights text, so she lacks right 58; bia has just that one.
    usuario(QStringLiteral("ana"), QString());
    usuario(QStringLiteral("bia"), QStringLiteral("58=S\r\n"));
    struct Caso {
        const char *nome;
        const char *usuario;
        int tipo;
        bool naoVender;
        double estoque;
        bool marca; // the driver ticks "Permitir transação" when it can
        bool dialogo;
        // Compared only in cases where a dialog is expected, as nothing sets it otherwise.
        bool podeMarcar;
        bool resultado;
        bool perm;
    };
    // One unit already in the transaction and one more asked for.
    const Caso casos[] = {
        {"setting off", "ana", ttVenda, false, 1, true, false, false, true, false},
        {"enough stock", "ana", ttVenda, true, 2, true, false, false, true, false},
        {"purchase is an entry", "ana", ttCompra, true, 0, true, false, false, true, false},
        {"no right 58: only Ok", "ana", ttVenda, true, 1, true, true, false, false, false},
        {"right 58 allows", "bia", ttVenda, true, 1, true, true, true, true, true},
        {"right 58, box left empty", "bia", ttAjusteMenos, true, 1, false, true, true, false, false},
    };
    // Empty at first, so the first case always logs in; after that a login happens only when the
    // user changes.
    QString atual;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (atual != QLatin1String(c.usuario)) {
            entraNaLojaComo(dados, QLatin1String(c.usuario));
            atual = QLatin1String(c.usuario);
        }
        ConfigGlobal().NaoVenderAlemEstoque = c.naoVender;
        TqzMovEst me;
        me.SetTipo(c.tipo);
        TqzItemMovEst *it = me.NewIME();
        // The same product number is passed to QuantOk below, so this unit counts: 1 here plus 1
        // asked for is 2, which a stock of 2 covers and a stock of 1 does not.
        it->imProduto = 7;
        it->imQuant = 1;
        int vistos = 0;
        bool podeMarcar = false;
        QString descricao;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmSemEstoque *>(&d);
            ASSERT_NE(f, nullptr);
            ++vistos;
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Atenção"));
            // Name and stock are joined so that one comparison checks both labels.
            descricao = f->lbProduto->text() + QLatin1Char('|') + f->lbEstoque->text();
            podeMarcar = f->cbPermitir->isEnabled();
            // The box is ticked only when it is enabled, as a user could; without right 58 the
            // driver can just press Ok.
            if (c.marca && podeMarcar) f->cbPermitir->setChecked(true);
            f->btnOk->click();
        });
        // Starts as true so that the cases expecting false prove that QuantOk writes the flag,
        // even when it returns true without showing a dialog.
        bool perm = true;
        EXPECT_EQ(TFrmSemEstoque::QuantOk(me, perm, 7, 1, c.estoque, QStringLiteral("Farinha 1kg")),
                  c.resultado);
        EXPECT_EQ(perm, c.perm);
        // A count, not a flag, so that a dialog shown twice would fail too.
        EXPECT_EQ(vistos, c.dialogo ? 1 : 0);
        if (c.dialogo) {
            EXPECT_EQ(podeMarcar, c.podeMarcar);
            EXPECT_EQ(descricao, QStringLiteral("Farinha 1kg|1"));
        }
    }
}

TEST_P(DialogosVenda, QuantityDecimalsAcceptZeroToFourAndStoreTheChange) {
    // Opens the dialog, enters the number and presses F2. Returns whether the dialog is still
    // open: false means accepted, true means refused. The parameter hides the fixture's valor()
    // inside this lambda.
    const auto confirma = [&](int valor) {
        programa.mensagens.clear();
        bool aberto = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TfrmCasasDecimais *>(&d);
            ASSERT_NE(f, nullptr);
            // The box must open with the current setting, which also shows that the previous
            // accepted or refused value was handled as expected.
            EXPECT_EQ(f->edQtdDec->value(), ConfigGlobal().fmt_QtdDec);
            // A QSpinBox clamps setValue to its range, so 5 and -1 can reach the dialog's own
            // check, and its messages, only if the box allows more than 0 to 4.
            f->edQtdDec->setValue(valor);
            QTest::keyClick(f->edQtdDec, Qt::Key_F2);
            aberto = f->isVisible();
        });
        TfrmCasasDecimais::Mostrar();
        return aberto;
    };
    // Asks the database, while ConfigGlobal shows the copy in memory; the checks need both to
    // agree.
    const auto gravado = [&] { return valor(QStringLiteral("SELECT fmt_QtdDec FROM Config")).toInt(); };
    // 4 is the highest accepted value and goes first, so the refusals below have a known value
    // that must survive.
    EXPECT_FALSE(confirma(4));
    EXPECT_EQ(ConfigGlobal().fmt_QtdDec, 4);
    EXPECT_EQ(gravado(), 4);
    struct Recusa {
        int valor;
        const char *mensagem;
    };
    for (const Recusa &r : {Recusa{5, "A quantidade de casas decimais não pode ser maior que 4 algarismos."},
                            Recusa{-1, "A quantidade de casas decimais não pode ser menor que 0."}}) {
        SCOPED_TRACE(r.valor);
        EXPECT_TRUE(confirma(r.valor)) << "a refused value keeps the dialog open";
        EXPECT_EQ(programa.mensagens, QStringList{QString::fromUtf8(r.mensagem)});
        EXPECT_EQ(ConfigGlobal().fmt_QtdDec, 4);
        EXPECT_EQ(gravado(), 4);
    }
    // The lower bound, accepted after the refusals, shows that they did not block later changes.
    EXPECT_FALSE(confirma(0));
    EXPECT_EQ(gravado(), 0);
}

TEST_P(DialogosVenda, ObservationKeepsAnNFFlagAlreadySetAndSavesTheQuoteDefaultTrimmed) {
    struct Caso {
        const char *nome;
        // The first three are passed to the dialog; the last two say which of its boxes must be
        // visible.
        bool venda, orcamento, nf, verNF, verPadrao;
    };
    // Fiscal documents are off in a new store.
    for (const Caso &c : {Caso{"sale", true, false, false, false, false},
                          Caso{"sale with the flag set", true, false, true, true, false},
                          Caso{"stock correction", false, false, true, false, false},
                          Caso{"quote by an administrator", false, true, false, false, true}}) {
        SCOPED_TRACE(c.nome);
        bool verNF = false, verPadrao = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmEditObs *>(&d);
            ASSERT_NE(f, nullptr);
            verNF = f->edNF->isVisible();
            verPadrao = f->cbPadrao->isVisible();
            f->edObs->setPlainText(QStringLiteral("  Entregar após as 14h \n"));
            // Ticked in all cases, even where the box is hidden, so a hidden tick that still
            // stored the default would be caught below.
            f->cbPadrao->setChecked(true);
            f->btnOk->click();
        });
        QString obs = QStringLiteral("antes");
        bool nf = c.nf;
        EXPECT_TRUE(TFrmEditObs::Editar(obs, nf, c.venda, c.orcamento));
        EXPECT_EQ(verNF, c.verNF);
        EXPECT_EQ(verPadrao, c.verPadrao);
        EXPECT_EQ(obs, QStringLiteral("Entregar após as 14h"));
        // The flag must come back as it went in, also for the stock correction, where it is set
        // but its box is not shown.
        EXPECT_EQ(nf, c.nf);
        // Read after each case. The quote has to stay last in the list, because it stores a
        // default that the cases before it expect to be missing.
        const Variant padrao = valor(QStringLiteral("SELECT ObsPadraoOrcamento FROM Config"));
        // A null column and an empty one both count as no default.
        EXPECT_EQ(padrao.isEmptyOrNull() ? QString() : padrao.toString(),
                  c.verPadrao ? QStringLiteral("Entregar após as 14h") : QString());
    }
    // The generic dialog keeps the text as typed and its F2 waits for saving to be allowed.
    BaseDialog::setDriver([](BaseDialog &d) {
        auto *f = qobject_cast<TFrmObs *>(&d);
        ASSERT_NE(f, nullptr);
        // The spaces matter: this dialog must return them, while the one above trims its text.
        f->meObs->setPlainText(QStringLiteral(" a "));
        QTest::keyClick(f->meObs, Qt::Key_F2);
        EXPECT_TRUE(f->isVisible());
    });
    QString obs = QStringLiteral("x");
    // The second argument is what allows saving. With false, F2 leaves the dialog open and the
    // caller's text stays as it was.
    EXPECT_FALSE(TFrmObs::Editar(obs, false));
    EXPECT_EQ(obs, QStringLiteral("x"));
    BaseDialog::setDriver([](BaseDialog &d) {
        auto *f = qobject_cast<TFrmObs *>(&d);
        f->meObs->setPlainText(QStringLiteral(" a "));
        QTest::keyClick(f->meObs, Qt::Key_F2);
    });
    EXPECT_TRUE(TFrmObs::Editar(obs, true));
    EXPECT_EQ(obs, QStringLiteral(" a "));
}

// Each test runs once on SQLite and once on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Backends, DialogosVenda, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
