// The payment dialog, the change limit and the payment-kind page against the real store server: a sale paid
// in cash and card, the kinds and the maximum change saved and told to another terminal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "DigitaTeclas.h"
#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TerminalObjetos.h"
#include "TestHelpers.h"
#include "objects/FormatSettings.h"
#include "objects/ObjectReader.h"
#include "objects/qzClasse.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzDebCredValidator.h"
#include "objects/qzEspecie.h"
#include "objects/qzMovEst.h"
#include "objects/qzMsgCom.h"
#include "objects/qzUsuario.h"
#include "platform/core/ByteStream.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/GanchosVendas.h"
#include "sales/ModeloPagamento.h"
#include "sales/RegistraVendas.h"
#include "sales/TiposPagNFE.h"
#include "sales/qzaFramePagamento.h"
#include "sales/qzaFrmConfigEspecies.h"
#include "sales/qzaFrmEditMoedas.h"
#include "sales/qzaFrmEspecieConf2.h"
#include "sales/qzaFrmPagEspecie.h"
#include "sales/qzaFrmTrocoMax.h"
#include "shell/DialogosDados.h"
#include "shell/dmImagens.h"
#include "shell/dmImgEsp.h"
#include "shell/qzaFrmOpcoes.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// The last key decides how the cell is left: Return or Tab commits the amount, F2 also saves the
// dialog, and Qt::Key_unknown leaves the editor open with the text still in it.
void digita(TFrmPagEspecie &dlg, int linha, const QString &texto, Qt::Key fim = Qt::Key_Return) {
    digitaPagamento(dlg, linha, texto, fim);
}

// Runs the dialogs modally with a driver: Editar or Mostrar opens the dialog, the driver is called
// with it, types and clicks, and the call returns once the dialog has ended. A dialog opened by a
// click inside the driver calls the same driver again, so one driver may serve several dialog
// types.
class PagEspecie : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // After a failed or skipped base SetUp there is no store to work with, so nothing more is
        // set up.
        if (HasFatalFailure() || IsSkipped()) return;
        RegistraVendas();
    }
    void TearDown() override {
        // Driver and answerer are shared by the whole program and often capture a test's local
        // variables by reference. They are cleared before the base TearDown, so that a dialog or
        // message shown there cannot call into variables that are gone.
        BaseDialog::setDriver({});
        widgets::setMessageAnswerer({});
        LojaAberta::TearDown();
    }
    // Every message box of the test is answered Ok and its text kept.
    static void ouveMensagens(QStringList &mensagens) {
        // The list is captured by reference and must outlive the answerer, which stays installed
        // until a test or TearDown clears it.
        widgets::setMessageAnswerer([&mensagens](const widgets::MessageRequest &r) {
            mensagens << r.text;
            return widgets::MessageAnswer::Ok;
        });
    }
    // A kind saved through the store server, once this terminal's list has it; a kind of a new store as
    // it is.
    const TqzEspecie *especie(const QString &nome, std::uint8_t tipo, std::uint8_t codigo) {
        // A kind already listed under this name is returned as it is, and the type and code passed
        // in are then not applied. The cards a new store comes with take this path.
        for (int i = 0; i < gEspecies().Count(); ++i)
            if (gEspecies().GetEspecie(i)->Nome() == nome) return gEspecies().GetEspecie(i);
        TqzEspecie e;
        e.SetNome(nome);
        e.SetTipo(tipo);
        e.SetTipoPagNFE(codigo);
        e.SetImg(2);
        dados->CM().SalvaAlteracoesObj(e, true);
        const TqzEspecie *achada = nullptr;
        // The saved kind reaches this terminal's list through the server and not at once, so the
        // list is searched again until it turns up. If the wait runs out the result is null, which
        // callers must check.
        espera([&] {
            for (int i = 0; i < gEspecies().Count() && !achada; ++i)
                if (gEspecies().GetEspecie(i)->Nome() == nome) achada = gEspecies().GetEspecie(i);
            return achada != nullptr;
        });
        return achada;
    }
    // The kinds the other terminal was told of (new or changed), by name.
    static QStringList especiesAvisadas(EventClient &b, std::size_t eventos) {
        QStringList nomes;
        // Gives an empty list when the expected number of events has not arrived within ten
        // seconds.
        if (!b.waitForEvents(eventos, 10000)) return nomes;
        for (const EventClient::Event &ev : b.events()) {
            if (ev.eventId != qzmc_AtualizaObj && ev.eventId != qzmc_NovoObj) continue;
            MemoryStream s(ev.payload);
            // The payload is read in its written order: the class number, a text, then the
            // object's own data.
            ObjectReader R(s);
            if (R.readInteger() != tcEspecie) continue;
            // The text is not used, but it has to be read to bring the stream to where the object
            // starts.
            R.readString();
            TqzEspecie e;
            e.LeStream(s);
            nomes << e.Nome();
        }
        return nomes;
    }
};

TEST_P(PagEspecie, ASaleOf100Paid60InCashAnd40ByCardGivesTwoLinesInTheSplit) {
    FormatoBrasil formato;
    const TqzEspecie *cartao = especie(QStringLiteral("Cartão de Crédito"), 1, 3);
    ASSERT_NE(cartao, nullptr);
    // The number is copied so that the checks after the dialog do not hold a pointer into the
    // shared list.
    const std::uint16_t idCartao = cartao->ID();
    TqzMovEst me;
    TqzDebCredValidator validator;
    Currency desc;
    double perc = 0;
    bool porPerc = false, imprimir = false, vq = false, pagDebito = false;
    QStringList paginas;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *dlg = dynamic_cast<TFrmPagEspecie *>(&d);
        // A failed ASSERT inside the driver leaves the lambda and not the test, so the checks
        // after the dialog still run.
        ASSERT_NE(dlg, nullptr);
        // Cash, then the cards and PIX: the store's payment link is not offered while links cannot be made
        // here.
        ASSERT_EQ(dlg->tvEsp->rowCount(), 4);
        EXPECT_EQ(dlg->tvEsp->item(0, 0)->text(), "Dinheiro");
        EXPECT_EQ(dlg->tvEsp->item(1, 0)->text(), "Cartão de Crédito");
        EXPECT_EQ(dlg->tvEsp->item(0, 1)->text(), "100,00") << "the whole amount due in cash";
        EXPECT_EQ(dlg->lbTotal->text(), "R$ 100,00");
        // Typing 60,00 over the prefilled 100,00 leaves 40,00 missing, and the label is noted
        // before the card amount changes it.
        digita(*dlg, 0, QStringLiteral("60,00"));
        paginas << dlg->lbFaltaValor->text();
        // Tab commits the amount and stays in the dialog. 60,00 + 40,00 meets the total, so the
        // page must now be 1.
        digita(*dlg, 1, QStringLiteral("40,00"), Qt::Key_Tab);
        paginas << QString::number(dlg->paginas->currentIndex());
        QTest::keyClick(dlg->tvEsp, Qt::Key_F2);
    });
    ASSERT_TRUE(Dialogo(DialogosDados().TFrmPagEspecie_Editar, "TFrmPagEspecie.Editar")(
        QString(), true, me.PagEsp(), validator, M("100.00"), Currency(), true, desc, perc, porPerc, imprimir,
        {}, vq, pagDebito, true, true, true, false, {}));
    EXPECT_EQ(paginas, QStringList({"R$ 40,00", "1"})) << "missing 40.00, then the OK page";
    ASSERT_EQ(me.PagEsp().Count(), 2);
    // The items come in the order of the dialog's rows, cash before card. The amounts left
    // untouched make no item, though four kinds were listed.
    EXPECT_EQ(me.PagEsp().GetItem(0)->peEspecie, gEspecies().IDDinheiro());
    EXPECT_EQ(me.PagEsp().GetItem(0)->peValor, M("60.00"));
    EXPECT_EQ(me.PagEsp().GetItem(0)->peTipo, 0);
    EXPECT_EQ(me.PagEsp().GetItem(1)->peEspecie, idCartao);
    EXPECT_EQ(me.PagEsp().GetItem(1)->peValor, M("40.00"));
    // The item takes its type from the kind: 1 for the card, as in the kind's own record, and 0
    // for cash.
    EXPECT_EQ(me.PagEsp().GetItem(1)->peTipo, 1);
    EXPECT_EQ(me.PagEsp().GetItem(1)->peTroco, Currency());
    EXPECT_NE(me.PagEsp().GetItem(0)->peUID, me.PagEsp().GetItem(1)->peUID);
    EXPECT_EQ(me.PagEsp().Debito(), Currency());
    EXPECT_EQ(me.PagEsp().Produtos(), M("100.00"));
    EXPECT_FALSE(vq);
}

// The amounts a cashier types read the same on a PC with pt_BR and on one whose locale is C (the suite runs
// under both): the program's format comes from the store's country there, never from the C locale, and a
// text whose separators do not fit it is refused with a message, never read as a larger amount.
TEST_P(PagEspecie, TypedAmountsReadTheSameWithOrWithoutTheBrazilianLocale) {
    FormatoDoSistema formato;
    QStringList mensagens;
    ouveMensagens(mensagens);
    TqzMovEst me;
    TqzDebCredValidator validator;
    Currency desc;
    double perc = 0;
    bool porPerc = false, imprimir = false, vq = false, pagDebito = false;
    QStringList lidos;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &dlg = dynamic_cast<TFrmPagEspecie &>(d);
        // The comma is the decimal separator and the point groups thousands, so "6.000,00" is six
        // thousand. In "60.00,0" the point does not stand before a group of three digits, and the
        // text is refused.
        for (const char *texto : {"60,00", "6.000,00", "1,5", "60.00,0"}) {
            digita(dlg, 0, QString::fromUtf8(texto));
            lidos << dlg.tvEsp->item(0, 1)->text();
        }
        // Escape ends the dialog without saving; this test needs just the texts the cell showed.
        QTest::keyClick(dlg.tvEsp, Qt::Key_Escape);
    });
    TFrmPagEspecie::Editar(QString(), true, me.PagEsp(), &validator, M("10000.00"), {}, true, desc, perc,
                           porPerc, imprimir, {}, vq, pagDebito, true, true, true, false, {});
    widgets::setMessageAnswerer({});
    // The last two are equal because the refused text leaves the cell at the amount it had before,
    // 1,50.
    EXPECT_EQ(lidos, QStringList({"60,00", "6000,00", "1,50", "1,50"})); // the edit shows no thousands
    EXPECT_EQ(mensagens, QStringList({"Valor inválido: \"60.00,0\". Digite o valor como em 1.234,56."}));
}

// The editor behind the dialog hears each discount given with F3 while the dialog is open, once per change.
// The cashier types the cash received and saves with F2 (or clicks "Salvar") without leaving the cell: the
// typed amount and its change are saved, not the amount due the cell showed before.
TEST_P(PagEspecie, SavingWhileTheAmountIsStillInItsEditorTakesTheTypedAmountAndItsChange) {
    FormatoBrasil formato;
    // Both ways of saving are tried, since the key goes to the cell's editor while the click goes
    // to another widget with the editor still open.
    for (const bool comF2 : {true, false}) {
        SCOPED_TRACE(comF2 ? "F2" : "button");
        TqzMovEst me;
        TqzDebCredValidator validator;
        Currency desc;
        double perc = 0;
        bool porPerc = false, imprimir = false, vq = false, pagDebito = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *dlg = dynamic_cast<TFrmPagEspecie *>(&d);
            ASSERT_NE(dlg, nullptr);
            if (comF2) {
                digita(*dlg, 0, QStringLiteral("50,00"), Qt::Key_F2);
            } else {
                // The text stays uncommitted in the editor here, so the button itself must bring
                // it into the cell before saving.
                digita(*dlg, 0, QStringLiteral("50,00"), Qt::Key_unknown);
                dlg->btnSalvar->click();
            }
        });
        ASSERT_TRUE(Dialogo(DialogosDados().TFrmPagEspecie_Editar, "TFrmPagEspecie.Editar")(
            QString(), true, me.PagEsp(), validator, M("8.79"), Currency(), true, desc, perc, porPerc,
            imprimir, {}, vq, pagDebito, true, true, true, false, {}));
        ASSERT_EQ(me.PagEsp().Count(), 1);
        EXPECT_EQ(me.PagEsp().GetItem(0)->peEspecie, gEspecies().IDDinheiro());
        // The item keeps the amount handed over, not the amount due, with the change beside it:
        // 50.00 - 8.79 = 41.21.
        EXPECT_EQ(me.PagEsp().GetItem(0)->peValor, M("50.00"));
        EXPECT_EQ(me.PagEsp().GetItem(0)->peTroco, M("41.21"));
    }
}

// "Falta" and "Troco" follow every digit while the amount is still being typed, before the cell is left.
TEST_P(PagEspecie, TheSummaryFollowsEachDigitTypedBeforeTheCellIsLeft) {
    FormatoBrasil formato;
    TqzMovEst me;
    TqzDebCredValidator validator;
    Currency desc;
    double perc = 0;
    bool porPerc = false, imprimir = false, vq = false, pagDebito = false;
    QStringList vistos;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *dlg = dynamic_cast<TFrmPagEspecie *>(&d);
        ASSERT_NE(dlg, nullptr);
        const auto resumo = [&] {
            // Page 2 shows what is missing, page 0 the change, and page 1 means the amount is
            // exact.
            const int pagina = dlg->paginas->currentIndex();
            vistos << (pagina == 2   ? QStringLiteral("Falta ") + dlg->lbFaltaValor->text()
                       : pagina == 0 ? QStringLiteral("Troco ") + dlg->lbTroco->text()
                                     : QString::number(pagina));
        };
        // Qt::Key_unknown keeps the editor open, which the steps below need. 8,79 - 5,00 leaves
        // 3,79 missing.
        digita(*dlg, 0, QStringLiteral("5"), Qt::Key_unknown);
        resumo();
        QLineEdit *ed = nullptr;
        // The editor is a child the table makes for the cell, so it is found as the line edit that
        // is visible now.
        for (QLineEdit *e : dlg->tvEsp->findChildren<QLineEdit *>())
            if (e->isVisible()) ed = e;
        ASSERT_NE(ed, nullptr);
        // The digit joins the 5 already there: 50 against 8,79 turns the missing amount into a
        // change of 41,21.
        QTest::keyClick(ed, '0');
        resumo();
        // Back to "5" and on to "5,5", which counts as 5,50 and leaves 3,29 missing.
        QTest::keyClick(ed, Qt::Key_Backspace);
        QTest::keyClicks(ed, QStringLiteral(",5"));
        resumo();
        // With the text selected, the new digits replace it rather than follow it.
        ed->selectAll();
        QTest::keyClicks(ed, QStringLiteral("8,79"));
        resumo();
        QTest::keyClick(ed, Qt::Key_F2);
    });
    ASSERT_TRUE(Dialogo(DialogosDados().TFrmPagEspecie_Editar, "TFrmPagEspecie.Editar")(
        QString(), true, me.PagEsp(), validator, M("8.79"), Currency(), true, desc, perc, porPerc, imprimir,
        {}, vq, pagDebito, true, true, true, false, {}));
    EXPECT_EQ(vistos, QStringList({"Falta R$ 3,79", "Troco R$ 41,21", "Falta R$ 3,29", "1"}));
    ASSERT_EQ(me.PagEsp().Count(), 1);
    EXPECT_EQ(me.PagEsp().GetItem(0)->peValor, M("8.79"));
    EXPECT_EQ(me.PagEsp().GetItem(0)->peTroco, Currency());
}

TEST_P(PagEspecie, ADiscountGivenWithF3IsReportedWhileTheDialogIsOpen) {
    FormatoBrasil formato;
    // Takes the place of the discount dialog: it sets 7.25 as an amount, not a percentage, and
    // returns true as if the cashier had accepted.
    GanchosVendas().TFrmEditDesc_Editar = [](TqzMovEst &m) {
        m.SetDescRat(M("7.25"));
        m.SetDescPerc(0);
        m.SetDescPorPerc(false);
        return true;
    };
    TqzMovEst me;
    TqzDebCredValidator validator;
    Currency desc;
    double perc = 0;
    bool porPerc = false, imprimir = false, vq = false, pagDebito = false;
    std::vector<Currency> ouvidos;
    QString descontoMostrado;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &dlg = dynamic_cast<TFrmPagEspecie &>(d);
        QTest::keyClick(dlg.tvEsp, Qt::Key_F3);
        descontoMostrado = dlg.lbDescValor->text();
        QTest::keyClick(dlg.tvEsp, Qt::Key_F3); // the same discount again: no change to report
        // Leaves without saving, so Editar returns false although the discount was already
        // reported through the callback.
        dlg.reject();
    });
    EXPECT_FALSE(
        TFrmPagEspecie::Editar(QString(), true, me.PagEsp(), &validator, M("100.00"), {}, true, desc, perc,
                               porPerc, imprimir, {}, vq, pagDebito, true, true, true, false,
                               [&](Currency aDescRat, double, bool) { ouvidos.push_back(aDescRat); }));
    // The hook belongs to the whole program and is put back to null here. The checks before it are
    // not fatal, so this line is reached even when they fail.
    GanchosVendas().TFrmEditDesc_Editar = nullptr;
    EXPECT_EQ(ouvidos, std::vector<Currency>({M("7.25")}));
    EXPECT_EQ(descontoMostrado, QStringLiteral("R$ 7,25"));
}

// Cash may exceed the amount due and give change, but a card may not. The refusal must come as a
// message, with the split left empty.
TEST_P(PagEspecie, ARefusedSaveShowsItsMessageAndKeepsTheDialogAndTheSplitAsTheyWere) {
    FormatoBrasil formato;
    ASSERT_NE(especie(QStringLiteral("Cartão de Débito"), 1, 4), nullptr);
    QStringList mensagens;
    ouveMensagens(mensagens);
    TqzMovEst me;
    TqzDebCredValidator validator;
    Currency desc;
    double perc = 0;
    bool porPerc = false, imprimir = false, vq = false, pagDebito = false;
    bool aberto = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &dlg = dynamic_cast<TFrmPagEspecie &>(d);
        digita(dlg, linhaDe(dlg, QStringLiteral("Cartão de Débito")), QStringLiteral("150,00")); // no change
        dlg.btnSalvar->click();
        // Noted inside the driver, right after the click: once the driver returns the dialog ends,
        // and its visibility would say nothing about the refusal.
        aberto = dlg.isVisible();
    });
    EXPECT_FALSE(TFrmPagEspecie::Editar(QString(), true, me.PagEsp(), &validator, M("100.00"), {}, true, desc,
                                        perc, porPerc, imprimir, {}, vq, pagDebito, true, true, true, false,
                                        {}));
    widgets::setMessageAnswerer({});
    EXPECT_TRUE(aberto);
    EXPECT_EQ(mensagens, QStringList({"Valor pago não pode ser maior que o valor a pagar"}));
    EXPECT_EQ(me.PagEsp().Count(), 0);
}

TEST_P(PagEspecie, TheChangeLimitAsksOnlyAboveTheMaximumAndPassesOnceTheMaximumIsRaisedToTheChange) {
    // With a maximum of zero the smallest change, 0.01, is already above the limit.
    ConfigGlobal().TrocoMax = Currency();
    int janelas = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        ++janelas;
        if (auto *t = dynamic_cast<TFrmTrocoMax *>(&d)) t->btnOk->click();
    });
    EXPECT_TRUE(TFrmTrocoMax::TrocoOk(Currency()));
    EXPECT_EQ(janelas, 0) << "no change, no dialog";
    // Closing the question with its Ok button accepts nothing: the change stays refused and
    // TrocoOk returns false.
    EXPECT_FALSE(TFrmTrocoMax::TrocoOk(M("0.01")));
    EXPECT_EQ(janelas, 1);

    bool fechouSozinho = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *t = dynamic_cast<TFrmTrocoMax *>(&d)) {
            // The link opens the kinds page, which calls this driver again and lands in the second
            // branch. The click returns after that page has closed, so the next line sees whether
            // the question closed by itself.
            t->lkAumentar->click();
            fechouSozinho = !t->isVisible();
        } else if (auto *p = dynamic_cast<TFrmConfigEspecies *>(&d)) {
            // The maximum is raised to exactly the change. A change equal to the maximum passes;
            // just a larger one is asked about.
            p->edTrocoMax->setValue(0.01);
            p->btnOk->click();
        }
    });
    EXPECT_TRUE(TFrmTrocoMax::TrocoOk(M("0.01")));
    EXPECT_TRUE(fechouSozinho);
    EXPECT_EQ(moeda(QStringLiteral("SELECT TrocoMax FROM Config")), M("0.01"));
}

TEST_P(PagEspecie, TheKindPageSavesANewKindAndTheMaximumChangeAndAnotherTerminalIsTold) {
    FormatoBrasil formato;
    // The second terminal connects and logs in before the save, so that it is there to receive the
    // news.
    EventClient b;
    ASSERT_TRUE(b.openTcp(loja->servidor().port()));
    ASSERT_NE(LoginAdmin(b), 0);
    int linhasAntes = -1, linhasDepois = -1;
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *e = dynamic_cast<TfrmEspecieConf2 *>(&d)) {
            e->edNome->setText(QStringLiteral("Vale Refeição da Loja"));
            // Position 6 in the picker stands for code 11 and type 1, the values the database is
            // checked for below.
            e->cbTPag->setCurrentIndex(6); // "Vale Refeição"
            e->edDias->setValue(30);
            e->edTaxa->setText(QStringLiteral("-3,75"));
            // setText does not emit editingFinished, so the signal is sent by hand to run what the
            // page does when the field is left.
            emit e->edTaxa->editingFinished();
            e->btnSalvar->click();
        } else if (auto *p = dynamic_cast<TFrmConfigEspecies *>(&d)) {
            linhasAntes = p->TV->rowCount();
            // This click opens the kind editor, which the same driver fills and saves in its first
            // branch. The rows are counted again after it returns, when the new kind is listed.
            p->btnNovo->click();
            linhasDepois = p->TV->rowCount();
            p->edTrocoMax->setValue(250.00);
            p->btnOk->click();
        }
    });
    EXPECT_TRUE(TFrmConfigEspecies::Mostrar(true, false)) << programa.mensagens.join(u'|').toStdString();
    EXPECT_EQ(linhasAntes, 4) << "cash, both cards and PIX";
    EXPECT_EQ(linhasDepois, 5);
    // Waits for two events and then looks for the kind by name among those that carry a payment
    // kind; other events are skipped.
    EXPECT_TRUE(especiesAvisadas(b, 2).contains(QStringLiteral("Vale Refeição da Loja")));
    const Params nome{{QStringLiteral("n"), Variant(QStringLiteral("Vale Refeição da Loja"))}};
    EXPECT_EQ(valor(QStringLiteral("SELECT Tipo FROM Especie WHERE Nome = :n"), nome).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT TipoPagNFE FROM Especie WHERE Nome = :n"), nome).toInt(), 11);
    EXPECT_EQ(valor(QStringLiteral("SELECT DiasRec FROM Especie WHERE Nome = :n"), nome).toInt(), 30);
    EXPECT_EQ(moeda(QStringLiteral("SELECT TaxaDesc FROM Especie WHERE Nome = :n"), nome), M("3.75"))
        << "the minus sign is dropped";
    EXPECT_EQ(moeda(QStringLiteral("SELECT TrocoMax FROM Config")), M("250.00"));
}

// A new store offers cash, both cards and PIX; the gear sets up one more kind and comes back to the same
// payment with it listed and the amount already typed still there, and the sale is paid with both.
TEST_P(PagEspecie, TheGearSetsUpAKindAndReturnsToThePaymentWithItListedAndTheTypedAmountKept) {
    FormatoBrasil formato;
    // Reads the rows by name, so the lists before and after the gear can be compared whole.
    const auto nomes = [](TFrmPagEspecie &dlg) {
        QStringList n;
        for (int r = 0; r < dlg.tvEsp->rowCount(); ++r)
            n << dlg.tvEsp->item(r, 0)->text();
        return n;
    };
    QStringList antes, depois;
    QString digitadoDepois;
    bool aberto = false;
    // Three dialogs pass through this driver, one inside the other: the payment opens the options,
    // and the options open the kind editor. The innermost closes first, and the payment's branch
    // goes on after its click returns.
    BaseDialog::setDriver([&](BaseDialog &d) {
        if (auto *dlg = dynamic_cast<TFrmPagEspecie *>(&d)) {
            antes = nomes(*dlg);
            // Tab commits the 30,00 before the gear is clicked. The later check shows that
            // reloading the rows did not put the full amount back in the cash row.
            digita(*dlg, 0, QStringLiteral("30,00"), Qt::Key_Tab);
            dlg->btnOpcoes->click();
            aberto = dlg->isVisible();
            depois = nomes(*dlg);
            digitadoDepois = dlg->tvEsp->item(0, 1)->text();
            // Looked up by name because the new row's place depends on the list; indexOf gives -1
            // when it is missing, and typing into that row must not be tried.
            const int vale = int(depois.indexOf(QStringLiteral("Vale Troca")));
            ASSERT_GE(vale, 0) << depois.join(u'|').toStdString() << " / " << antes.join(u'|').toStdString();
            // 100,00 - 30,00 leaves 70,00, so the two amounts meet the total and F2 can save.
            digita(*dlg, vale, QStringLiteral("70,00"), Qt::Key_Tab);
            QTest::keyClick(dlg->tvEsp, Qt::Key_F2);
        } else if (auto *e = dynamic_cast<TfrmEspecieConf2 *>(&d)) {
            e->edNome->setText(QStringLiteral("Vale Troca"));
            e->cbTPag->setCurrentIndex(9); // "Outros"
            e->btnSalvar->click();
        } else if (auto *opcoes = dynamic_cast<TFrmOpcoes *>(&d)) {
            // "Opções de Pagamento": the payment kinds' page beside the debt confirmation.
            for (TFrmBaseOpcao *f : opcoes->Frms())
                if (auto *pagina = dynamic_cast<TFrmConfigEspecies *>(f)) pagina->btnNovo->click();
            opcoes->btnOk->click();
        }
    });
    TqzMovEst me;
    TqzDebCredValidator validator;
    Currency desc;
    double perc = 0;
    bool porPerc = false, imprimir = false, vq = false, pagDebito = false;
    ASSERT_TRUE(Dialogo(DialogosDados().TFrmPagEspecie_Editar, "TFrmPagEspecie.Editar")(
        QString(), true, me.PagEsp(), validator, M("100.00"), Currency(), true, desc, perc, porPerc, imprimir,
        {}, vq, pagDebito, true, true, true, false, {}))
        << programa.mensagens.join(u'|').toStdString();
    EXPECT_EQ(antes, QStringList({"Dinheiro", "Cartão de Crédito", "Cartão de Débito", "PIX"}));
    EXPECT_TRUE(aberto) << "the payment dialog stays open";
    EXPECT_EQ(depois, antes + QStringList{"Vale Troca"});
    EXPECT_EQ(digitadoDepois, QStringLiteral("30,00"));
    ASSERT_EQ(me.PagEsp().Count(), 2);
    EXPECT_EQ(me.PagEsp().GetItem(0)->peEspecie, gEspecies().IDDinheiro());
    EXPECT_EQ(me.PagEsp().GetItem(0)->peValor, M("30.00"));
    const Params nome{{QStringLiteral("n"), Variant(QStringLiteral("Vale Troca"))}};
    EXPECT_EQ(me.PagEsp().GetItem(1)->peEspecie,
              valor(QStringLiteral("SELECT ID FROM Especie WHERE Nome = :n"), nome).toInt());
    EXPECT_EQ(me.PagEsp().GetItem(1)->peValor, M("70.00"));
    // Position 9 in the picker is code 99, and that code gives type 3, which the payment item
    // takes over from the kind.
    EXPECT_EQ(me.PagEsp().GetItem(1)->peTipo, 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT TipoPagNFE FROM Especie WHERE Nome = :n"), nome).toInt(), 99);
}

TEST_P(PagEspecie, OnlyAdministratorsActOnKindsAndTheCashKindStaysActive) {
    QStringList mensagens;
    ouveMensagens(mensagens);
    {
        TFrmConfigEspecies p;
        p.Ler();
        ASSERT_EQ(p.TV->rowCount(), 4);
        // Row 0 is cash, so the button below tries to switch off the kind that must stay active.
        p.TV->setCurrentCell(0, 1);
        p.btnAtivar->click();
        // No kind became inactive. The click showed no message either, since the list checked at
        // the end holds just the one about permission.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Especie WHERE Inativo = :s"),
                        {{QStringLiteral("s"), Variant(true)}})
                      .toInt(),
                  0);
    }
    // A user created with no rights set. The page is built again after the login, so it works for
    // this user and not for the administrator.
    TqzUsuario ana;
    ana.SetUsername(QStringLiteral("ana"));
    ana.SetNome(QStringLiteral("Ana"));
    dados->CM().SalvaAlteracoesObj(ana, true);
    entraNaLojaComo(dados, QStringLiteral("ana"));
    {
        TFrmConfigEspecies p;
        p.Ler();
        p.btnNovo->click();
    }
    widgets::setMessageAnswerer({});
    EXPECT_EQ(mensagens, QStringList({"Usuário sem permissão para realizar esta ação."}));
}

TEST_P(PagEspecie, ThePaymentSummaryListsTotalsLinesAndFiguresInOrderAndOffersTheEditOnlyWithoutALink) {
    FormatoBrasil formato;
    TqzPagEspecies split;
    TqzPagEspecie *pe = split.NewItem();
    pe->peEspecie = gEspecies().IDDinheiro();
    pe->peValor = M("100.00");
    // Reads the frame as the user sees it: each label named "prompt" is paired with the "valor"
    // label under the same parent, in the order the frame made them.
    auto linhas = [](const TFramePagamento &f) {
        QStringList l;
        for (const QLabel *p : f.panValores->findChildren<QLabel *>(QStringLiteral("prompt")))
            l << p->text() + QStringLiteral(" ") +
                     p->parentWidget()->findChild<QLabel *>(QStringLiteral("valor"))->text();
        return l;
    };
    TFramePagamento f;
    int cliques = 0;
    f.FOnClicouPagamento = [&](QObject *) { ++cliques; };
    // Figures left empty make no line, so just the total due and the one payment remain. The last
    // argument says this is not a payment-link sale, and the edit button is there.
    f.Load(split, M("100.00"), {}, {}, {}, {}, {}, {}, {}, false);
    EXPECT_EQ(linhas(f), QStringList({"Total à pagar R$ 100,00", "Dinheiro R$ 100,00"}));
    ASSERT_NE(f.btnEditar, nullptr);
    f.btnEditar->click();
    EXPECT_EQ(cliques, 1);

    // The pointer still refers to the item inside the split, so the second Load sees the new
    // amount.
    pe->peValor = M("71.55");
    // The figures add up: 100.00 - 10.00 + 1.25 + 5.30 = 96.55 due, and 25.00 of credit plus 71.55
    // in cash covers it. The same frame is loaded again, so the lines of the first Load must be
    // gone.
    f.Load(split, M("100.00"), M("10.00"), M("1.25"), M("5.30"), M("2.00"), M("25.00"), M("3.00"), M("1.00"),
           true);
    EXPECT_EQ(linhas(f), QStringList({"SubTotal R$ 100,00", "Desconto -R$ 10,00", "Taxas R$ 1,25",
                                      "Tx.Ent/Frete R$ 5,30", "Total à pagar R$ 96,55",
                                      "Crédito Usado R$ 25,00", "Dinheiro R$ 71,55", "Troco R$ 2,00",
                                      "Salvar crédito em conta R$ 3,00", "Debitado R$ 1,00"}));
    // The first Load made a button, so this also shows that the pointer is cleared and not left on
    // the old one. The search below confirms that no button stays in the panel.
    EXPECT_EQ(f.btnEditar, nullptr) << "a payment-link sale";
    EXPECT_EQ(f.panValores->findChildren<QPushButton *>().size(), 0);
}

// The payment dialog with the customer's credit, cash and card, as docs/ shows it (written when QZ_TELAS
// names a folder).
TEST_P(PagEspecie, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // One backend is enough for a picture, and with both the second run would write over the first
    // one's file.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    FormatoBrasil formato;
#ifdef QZ_IMAGENS
    TdmImgEsp imagens(QStringLiteral(QZ_IMAGENS));
#endif
    ASSERT_NE(especie(QStringLiteral("Cartão de Crédito"), 1, 3), nullptr);
    TqzMovEst me;
    TqzDebCredValidator validator;
    validator.SetOldCli(7, {}, {}, M("30.00"), {});
    validator.SetNewCli(7, Variant(M("500.00")), M("30.00"), {});
    Currency desc;
    double perc = 0;
    bool porPerc = false, imprimir = false, vq = false, pagDebito = false;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto &dlg = dynamic_cast<TFrmPagEspecie &>(d);
        digita(dlg, 1, QStringLiteral("50,00"));
        dlg.tvEsp->setCurrentCell(linhaDe(dlg, QStringLiteral("Cartão de Crédito")), 1);
        // Lets pending layout and painting finish, so that the picture shows the amount and the
        // row just selected.
        QApplication::processEvents();
        EXPECT_TRUE(dlg.grab().save(QDir(pasta).filePath(QStringLiteral("pagamento.png"))));
    });
    TFrmPagEspecie::Editar(QString(), true, me.PagEsp(), &validator, M("127.40"), {}, true, desc, perc,
                           porPerc, imprimir, {}, vq, pagDebito, true, true, true, false);
}

// The maximum change in the store's format, whatever the PC's locale: shown with the store's decimal
// separator and typed with it, stored to the cent.
TEST_P(PagEspecie, TheMaximumChangeShowsAndTakesTheStoresDecimalSeparator) {
    struct Caso {
        QChar decimal;
        QChar milhar;
        const char *mostrado;
        const char *digitado;
        const char *gravado;
    };
    const Caso casos[] = {
        {u',', u'.', "1234,56", "75,25", "75.25"},
        {u'.', u',', "1234.56", "80.10", "80.10"},
    };
    // The format is shared by the whole program, so it is kept here and put back after the loop
    // for the tests that follow.
    const FormatSettings antes = programFormat();
    for (const Caso &c : casos) {
        SCOPED_TRACE(QString(c.decimal).toStdString());
        // Starts from the format in use and changes just the two separators, so a difference
        // between the cases comes from them alone.
        FormatSettings f = antes;
        f.decimalSeparator = c.decimal;
        f.thousandSeparator = c.milhar;
        setProgramFormat(f);
        // Set again on each pass, since the pass before stored its own typed value.
        ConfigGlobal().TrocoMax = M("1234.56");
        QString mostrado;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *p = dynamic_cast<TFrmConfigEspecies *>(&d);
            ASSERT_NE(p, nullptr);
            QApplication::processEvents();
            mostrado = p->edTrocoMax->text();
            // Without the selection the typed digits would join the 1234,56 already in the field.
            p->edTrocoMax->selectAll();
            QTest::keyClicks(p->edTrocoMax, QString::fromLatin1(c.digitado));
            p->btnOk->click();
        });
        EXPECT_TRUE(TFrmConfigEspecies::Mostrar(false, true)) << programa.mensagens.join(u'|').toStdString();
        EXPECT_EQ(mostrado, QLatin1String(c.mostrado));
        // The stored amount does not depend on the separators: "75,25" typed with a comma and
        // "80.10" typed with a point are both read back as plain money.
        EXPECT_EQ(moeda(QStringLiteral("SELECT TrocoMax FROM Config")), M(c.gravado));
    }
    setProgramFormat(antes);
}

#ifdef QZ_IMAGENS
// Each kind's picture from the set shipped with the program:
// the payment dialog's rows and, through its options button, the "Ícone" column of the kinds page.
TEST_P(PagEspecie, EachKindShowsItsInstalledPictureInThePaymentDialogAndTheKindsPage) {
    FormatoBrasil formato;
    TdmImgEsp imagens(QStringLiteral(QZ_IMAGENS));
    const TqzEspecie *cartao = especie(QStringLiteral("Cartão de Crédito"), 1, 3);
    ASSERT_NE(cartao, nullptr);
    ASSERT_EQ(cartao->Img(), 2);
    // The file and the drawn icon are converted to one pixel format, so that the comparison is
    // about pixels and not about how each image is held.
    const auto arquivo = [](int img) {
        return QImage(QStringLiteral(QZ_IMAGENS "/imgs48/%1.png").arg(img))
            .convertToFormat(QImage::Format_ARGB32);
    };
    const auto desenho = [](const QTableWidgetItem *it) {
        return it ? it->icon().pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
    };
    // The picture of the row whose cell starts with the name.
    const auto figuraDe = [&](const QTableWidget *tv, const QString &nome) {
        for (int r = 0; r < tv->rowCount(); ++r)
            for (int c = 0; c < tv->columnCount(); ++c)
                if (tv->item(r, c) && tv->item(r, c)->text().startsWith(nome))
                    for (int i = 0; i < tv->columnCount(); ++i)
                        if (tv->item(r, i) && !tv->item(r, i)->icon().isNull())
                            return desenho(tv->item(r, i));
        return QImage();
    };
    QImage dialogoDinheiro, dialogoCartao, paginaDinheiro, paginaCartao;
    // The payment dialog is read first and then opens the options window, which comes back to this
    // driver in the other branch, so both places are read in one run.
    BaseDialog::setDriver([&](BaseDialog &d) {
        QApplication::processEvents();
        if (auto *o = dynamic_cast<TFrmOpcoes *>(&d)) {
            for (TFrmBaseOpcao *f : o->Frms())
                if (auto *p = dynamic_cast<TFrmConfigEspecies *>(f)) {
                    paginaDinheiro = figuraDe(p->TV, QStringLiteral("Dinheiro"));
                    paginaCartao = figuraDe(p->TV, QStringLiteral("Cartão de Crédito"));
                }
        } else if (auto *pag = dynamic_cast<TFrmPagEspecie *>(&d)) {
            dialogoDinheiro = figuraDe(pag->tvEsp, QStringLiteral("Dinheiro"));
            dialogoCartao = figuraDe(pag->tvEsp, QStringLiteral("Cartão de Crédito"));
            pag->btnOpcoes->click();
        }
    });
    TqzMovEst me;
    Currency desc;
    double perc = 0;
    bool porPerc = false, imprimir = false, vq = false, pagDebito = false;
    TFrmPagEspecie::Editar(QString(), true, me.PagEsp(), nullptr, M("42.90"), {}, true, desc, perc, porPerc,
                           imprimir, {}, vq, pagDebito, true, true, true, false);
    // A missing file would give a null image, and two null images compare equal, so the file must
    // load before the comparisons mean something.
    ASSERT_FALSE(arquivo(0).isNull());
    EXPECT_EQ(dialogoDinheiro, arquivo(0));
    EXPECT_EQ(dialogoCartao, arquivo(2));
    EXPECT_EQ(paginaDinheiro, arquivo(0));
    EXPECT_EQ(paginaCartao, arquivo(2));
    // Shows that the two kinds have different pictures; one shared picture would otherwise satisfy
    // the checks above.
    EXPECT_NE(arquivo(0), arquivo(2));
}
#endif

// Runs the suite once for each backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, PagEspecie, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

// The dialog works on two variables passed by reference. They must stay as they were after Escape
// and change after F2.
TEST(EditMoedas, LeavingTheValueRewritesTheDescriptionAndOnlyASaveWritesBack) {
    FormatoBrasil formato;
    Currency valor = M("0.50");
    QString descricao = QStringLiteral("Cinquenta centavos");
    BaseDialog::setDriver([](BaseDialog &d) {
        auto &dlg = dynamic_cast<TfrmEditMoedas &>(d);
        EXPECT_EQ(dlg.edValor->text(), "0,5");
        // The sign is dropped when the field is left, and the description becomes the amount
        // without needless zeros: "-0,25" gives "0,25", and "2,00" further down gives "2".
        dlg.edValor->setText(QStringLiteral("-0,25"));
        emit dlg.edValor->editingFinished();
        EXPECT_EQ(dlg.edDescricao->text(), "0,25");
        QTest::keyClick(dlg.edValor, Qt::Key_Escape);
    });
    EXPECT_FALSE(TfrmEditMoedas::editar(valor, descricao));
    EXPECT_EQ(valor, M("0.50"));
    EXPECT_EQ(descricao, "Cinquenta centavos");
    BaseDialog::setDriver([](BaseDialog &d) {
        auto &dlg = dynamic_cast<TfrmEditMoedas &>(d);
        dlg.edValor->setText(QStringLiteral("2,00"));
        emit dlg.edValor->editingFinished();
        QTest::keyClick(dlg.edValor, Qt::Key_F2);
    });
    EXPECT_TRUE(TfrmEditMoedas::editar(valor, descricao));
    // A plain TEST has no fixture to clear the driver, so it is done here.
    BaseDialog::setDriver({});
    EXPECT_EQ(valor, M("2.00"));
    EXPECT_EQ(descricao, "2");
}

// Checks the table in both directions: from the picker's position to the code and back, and from
// the code to the type of the kind. The codes have gaps, such as 5 to 10 and 13 to 99, so a
// position cannot be worked out from a code by arithmetic.
TEST(TiposPagNFE, CodesMapToPickerPositionsAndKindTypesBothWays) {
    const struct {
        int posicao;
        std::uint8_t codigo;
        const char *texto;
        std::uint8_t tipo;
    } casos[] = {
        {0, 1, "Dinheiro", 0},         {1, 2, "Cheque", 2},         {2, 3, "Cartão de Crédito", 1},
        {3, 4, "Cartão de Débito", 1}, {4, 5, "Crédito Loja", 0},   {5, 10, "Vale Alimentação", 1},
        {6, 11, "Vale Refeição", 1},   {7, 12, "Vale Presente", 1}, {8, 13, "Vale Combustível", 1},
        {9, 99, "Outros", 3},
    };
    const QStringList textos = TextosTipoPagNFE();
    // Fatal, since the loop below uses the positions as indexes into this list.
    ASSERT_EQ(textos.size(), NumTiposPagNFE);
    for (const auto &c : casos) {
        EXPECT_EQ(CodigoTipoPagNFE(c.posicao), c.codigo);
        EXPECT_EQ(PosicaoTipoPagNFE(c.codigo), c.posicao);
        EXPECT_EQ(TipoEspecieDoCodigo(c.codigo), c.tipo) << c.texto;
        EXPECT_EQ(textos[c.posicao], QString::fromUtf8(c.texto));
    }
    EXPECT_EQ(TextosTipoPagNFE(true)[4], "Crédito da Loja");
    // An unknown code gives position 0, the same as code 1 "Dinheiro". A result of 0 therefore
    // does not prove that the code was known.
    for (std::uint8_t desconhecido : {0, 6, 7, 9, 14, 98, 255})
        EXPECT_EQ(PosicaoTipoPagNFE(desconhecido), 0) << int(desconhecido);
    // Positions outside 0 to 9 give code 0, which no entry of the table uses; -1, a picker with
    // nothing chosen, is among them.
    EXPECT_EQ(CodigoTipoPagNFE(-1), 0);
    EXPECT_EQ(CodigoTipoPagNFE(10), 0);
}

} // namespace
} // namespace qz::test
