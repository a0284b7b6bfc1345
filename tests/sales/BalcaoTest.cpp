// The counter as a cashier drives it, against the real store server: codes typed into the editor's entry
// panel, the discount and payment dialogs worked by keys, and the stored rows read back. A percentage
// discount shows one amount on the item list, the footer, the payment and the stored sale, through new items,
// edits and quote sales; no sale is stored waiting for a payment link that cannot be made; "Fechar" asks
// before a sale in progress is lost.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "DigitaTeclas.h"
#include "EditorVendaAberto.h"
#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "StoreInvariants.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzRegistrosTransacao.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"
#include "sales/CampoValor.h"
#include "sales/GanchosVendas.h"
#include "sales/GravaOrcamento.h"
#include "sales/ModeloPagamento.h"
#include "sales/RegistraVendas.h"
#include "sales/qzValidadeOrcamento.h"
#include "sales/qzaFrmEditDesc.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmIME_Valor.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmPagEspecie.h"
#include "sales/qzaFrmTotal3.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// What each screen showed of the amount to pay.
struct NoBalcao {
    QString linha;  // the item list's "Total" line
    QString rodape; // the totals panel
    // A dash stays when no payment dialog was shown, which is what the quote sold as an order
    // expects.
    QString pagamento = QStringLiteral("-");
    int dialogosPagamento = 0;
};

class Balcao : public EditorVendaAberto {
protected:
    void SetUp() override {
        EditorVendaAberto::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // Held by pointer so that it begins after the store is open and is ended by reset() before
        // the store closes.
        formato = std::make_unique<FormatoBrasil>();
        // These two prices carry the totals below: one of each makes 13.78, and two milks with a
        // loaf make 18.57.
        leite = cadastra(QStringLiteral("2001"), QStringLiteral("Leite integral 1L"), "4.79");
        pao = cadastra(QStringLiteral("3003"), QStringLiteral("Pão de forma"), "8.99");
    }
    void TearDown() override {
        // Tests here turn this global flag on, so it is put back before the next test starts.
        ConfigGlobal().OcultarAvisoTiluza = false;
        formato.reset();
        EditorVendaAberto::TearDown();
    }

    // Opens through aAbre and runs aCorpo on the editor; the discount dialog takes aPerc by keys, the payment
    // dialog is shown what it offers and saved with F2 (after aPagar, when given); any other dialog closes.
    void editor(const std::function<void()> &aAbre, const std::function<void(TFrmME2 &)> &aCorpo,
                const char *aPerc = nullptr, const std::function<void(TFrmPagEspecie &)> &aPagar = {}) {
        // The discount and payment dialogs open while aCorpo is still running on the editor, so
        // they come back into this same driver and are told apart by type.
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *f = qobject_cast<TFrmEditDesc *>(&d)) {
                // The default null aPerc is for bodies that never open this dialog.
                f->edPerc->setFocus();
                QTest::keyClicks(f->edPerc, QLatin1String(aPerc));
                QTest::keyClick(f, Qt::Key_F2);
                return;
            }
            if (auto *f = qobject_cast<TFrmPagEspecie *>(&d)) {
                // Counted at each showing, so a payment asked for twice in one sale is noticed.
                ++visto.dialogosPagamento;
                // The amount due is noted before any key can change the payment.
                visto.pagamento = MoedaStr(f->Modelo().Devido());
                if (aPagar)
                    aPagar(*f);
                else
                    QTest::keyClick(f->tvEsp, Qt::Key_F2);
                return;
            }
            auto *e = qobject_cast<TFrmME2 *>(&d);
            if (!e) return d.reject();
            aCorpo(*e);
            // A body may end with the editor already closed by a finished sale, or still open
            // after a refused one; only the open one is closed here.
            if (e->isVisible()) e->Fechar();
        });
        aAbre();
        // The driver refers to the arguments of this call, so it must be gone before they are.
        BaseDialog::setDriver({});
    }
    void novaVenda() {
        Guid g;
        dados->NovaVenda(g, 0, false, false, 0);
    }
    void ve(TFrmME2 &e) {
        // The item list and the totals panel are separate labels, read at the same moment so that
        // they can be compared.
        visto.linha = e.Root()->FTotal->lbTextoR->text();
        visto.rodape = e.Tot()->lbTotal->text();
    }
    std::int32_t ultimaVenda() {
        // The highest ID among the sales is taken as the last one, so rows of other types do not
        // count.
        return std::int32_t(
            conta(QStringLiteral("SELECT MAX(ID) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}}));
    }
    std::int32_t cliente() {
        db::Table c(*db, QStringLiteral("Cliente"));
        c.open();
        c.append();
        c.field(QStringLiteral("Nome")).setString(QStringLiteral("Ana Souza"));
        c.post();
        // The ID is read after post(), when the row has its key.
        return std::int32_t(c.field(QStringLiteral("ID")).asInt64());
    }
    // A quote of two milks and a loaf at 10 % off, with a note, as the quote editor saves it.
    QString orcamento() {
        TqzMovEst me;
        me.SetTipo(ttVenda);
        me.SetCliente(cliente());
        me.SetFunc(QStringLiteral("admin"));
        for (const auto &[prod, quant, unit] :
             {std::tuple{leite, 2.0, "4.79"}, std::tuple{pao, 1.0, "8.99"}}) {
            // The new item already belongs to the list, so its fields are filled in place through
            // the reference.
            TqzItemMovEst &it = *me.Itens().NewItem();
            it.imProduto = std::uint32_t(prod);
            it.imQuant = quant;
            it.imUnitario = M(unit);
            it.imTotalSemDesc = M(unit) * quant;
        }
        // calcDescRat() takes no arguments and works from what the object holds, so the gross
        // total, the percentage flag and the 10 must be set before it.
        me.SetTotalBruto(me.Itens().calcTotalBruto());
        me.SetDescPorPerc(true);
        me.SetDescPerc(10);
        me.SetDescRat(me.calcDescRat());
        me.SetObs(QStringLiteral("Entregar após as 17h"));
        TqzValidadeOrcamento v;
        // The text returned is the key with which VenderOrcamento later finds the quote.
        return GravaOrcamento(*db).Salva(me, v, QString());
    }

    std::unique_ptr<FormatoBrasil> formato;
    std::int64_t leite = 0, pao = 0;
    NoBalcao visto;
};

TEST_P(Balcao, APercentDiscountShowsOneAmountEverywhereAndStaysAPercentThroughEditsAndQuoteSales) {
    // One step of the test: faz acts, and the other fields are what the screens and the stored row
    // must then show. The amounts are texts so that M() builds the exact currency value.
    struct Caso {
        const char *nome;
        std::function<void()> faz;
        const char *total, *desconto;
        double perc;
        bool pago; // a payment dialog was shown
        const char *obs;
    };
    // The cases run in this order on one store, because the second edits the sale that the first
    // stored. The third also tells cutting from rounding: 10 % of 18.57 is 1.857, which must give
    // 1.85 and not 1.86.
    const Caso casos[] = {
        {"12.5 % given, then another item",
         [this] {
             editor([this] { novaVenda(); },
                    [this](TFrmME2 &e) {
                        digitaItem(e.PanAddProd(), "2001", "1");
                        // F3 gives the discount while only the milk is on the sale, so the loaf
                        // added next forces the amount to be worked out again: 12.5 % of 13.78 and
                        // not of 4.79.
                        QTest::keyClick(&e, Qt::Key_F3);
                        digitaItem(e.PanAddProd(), "3003", "1");
                        ve(e);
                        QTest::keyClick(&e, Qt::Key_F2);
                    },
                    "12,5");
         },
         // 13.78 less 12.5 % cut to 1.72.
         "12.06", "1.72", 12.5, true, ""},
        {"the stored sale edited: one more item",
         [this] {
             // ultimaVenda() is called when this step runs, not when the table is built, so it
             // finds the sale of the first case.
             editor([this] { dados->EditarTran(ultimaVenda(), true); },
                    [this](TFrmME2 &e) {
                        digitaItem(e.PanAddProd(), "2001", "1");
                        ve(e);
                        QTest::keyClick(&e, Qt::Key_F2);
                    },
                    nullptr,
                    [](TFrmPagEspecie &f) { digitaPagamento(f, 0, QStringLiteral("16,25"), Qt::Key_F2); });
         },
         // 18.57 less 12.5 % cut to 2.32.
         "16.25", "2.32", 12.5, true, ""},
        {"a quote at 10 % with a note, sold as an order",
         [this] {
             // Nothing is typed in this case: the items, the discount and the note must all come
             // from the quote.
             const QString uid = orcamento();
             editor([&] { TFrmME2::VenderOrcamento(uid, false); },
                    [this](TFrmME2 &e) {
                        ve(e);
                        QTest::keyClick(&e, Qt::Key_F2);
                    });
         },
         // 18.57 less 10 % cut to 1.85.
         "16.72", "1.85", 10, false, "Entregar após as 17h"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Cleared for each case, so a screen that was not shown cannot pass with the text of the
        // case before.
        visto = NoBalcao{};
        c.faz();
        const QString total = MoedaStr(M(c.total));
        EXPECT_EQ(visto.linha, total);
        // The panel may have other text before the amount, so only its end is compared.
        EXPECT_TRUE(visto.rodape.endsWith(total)) << visto.rodape.toStdString();
        EXPECT_EQ(visto.pagamento, c.pago ? total : QStringLiteral("-"));
        EXPECT_EQ(visto.dialogosPagamento, c.pago ? 1 : 0);
        const Params id{{"i", ultimaVenda()}};
        db::Query t =
            consulta(*db,
                     QStringLiteral("SELECT TotalFinal, DescRat, Desconto, DescPerc, DescPorPerc, Obs, "
                                    "Cancelado FROM Tran WHERE ID = :i"),
                     id);
        // With no row there is nothing to compare, so the messages the program showed are printed
        // to help explain why the sale was not stored.
        ASSERT_FALSE(t.eof()) << programa.mensagens.join(u'|').toStdString();
        EXPECT_EQ(t.field(0).asCurrency(), M(c.total));
        // DescRat and Desconto must both hold the amount in money, while the percentage and its
        // flag stay beside them for a later edit.
        EXPECT_EQ(t.field(1).asCurrency(), M(c.desconto));
        EXPECT_EQ(t.field(2).asCurrency(), M(c.desconto));
        EXPECT_DOUBLE_EQ(t.field(3).asDouble(), c.perc);
        EXPECT_TRUE(t.field(4).asBool()) << "still a percentage";
        EXPECT_EQ(t.field(5).asString(), QString::fromUtf8(c.obs));
        EXPECT_FALSE(t.field(6).asBool());
        // The lines carry the same discount as the header.
        EXPECT_EQ(
            moeda(QStringLiteral("SELECT SUM(DescRat) FROM ITran WHERE Tran = :i AND (Cancelado IS NULL OR "
                                 "Cancelado = :f)"),
                  {{"i", ultimaVenda()}, {"f", false}}),
            M(c.desconto));
        EXPECT_EQ(storeInvariantBreaks(*db), QStringList{});
    }
}

TEST_P(Balcao, NoLinkRowIsOfferedWhileALinkCannotBeMade) {
    // Without this check, a store that lacks the link kind would satisfy the cases that expect no
    // row.
    EXPECT_EQ(conta(QStringLiteral(
                        "SELECT COUNT(*) FROM Especie WHERE Tipo = 4 AND (Inativo IS NULL OR Inativo = :f)"),
                    {{"f", false}}),
              1)
        << "the new store's link kind is there and active";
    struct Caso {
        bool dialogo, aviso, ocultaAviso, linha;
    };
    // The row needs the link dialog, and also a notice that can be shown or is turned off. The
    // third case has the dialog but neither of those, so no row; the fourth hides the notice and
    // the fifth can show it, so both offer the row.
    const Caso casos[] = {
        {false, false, false, false}, {false, true, true, false}, {true, false, false, false},
        {true, false, true, true},    {true, true, false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.dialogo << c.aviso << c.ocultaAviso);
        // The hooks are global and still hold what the case before set, so both are emptied before
        // the case sets its own.
        DialogosDados().TfrmGetVq_editar = nullptr;
        DialogosDados().TfrmAvisoTiluza_confirma = nullptr;
        if (c.dialogo)
            DialogosDados().TfrmGetVq_editar = [](const QString &, std::int32_t, Currency, std::uint8_t &,
                                                  bool) { return true; };
        if (c.aviso) DialogosDados().TfrmAvisoTiluza_confirma = [] { return true; };
        ConfigGlobal().OcultarAvisoTiluza = c.ocultaAviso;
        // A value of -2 remains only when the payment dialog never ran, and it is printed if the
        // check fails.
        int linha = -2;
        editor([this] { novaVenda(); },
               [](TFrmME2 &e) {
                   digitaItem(e.PanAddProd(), "2001", "1");
                   QTest::keyClick(&e, Qt::Key_F2);
               },
               nullptr,
               [&](TFrmPagEspecie &f) {
                   linha = linhaDe(f, QStringLiteral("Link de Pagamento"));
                   // The dialog is only looked at; rejecting it stores no sale, which the count
                   // after the loop confirms.
                   f.reject();
               });
        EXPECT_EQ(linha >= 0, c.linha) << linha;
    }
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}}), 0);
}

// Declining the link's notice stores nothing and the next F2 asks for the payment again; a link that fails
// after the sale was stored leaves an order with nothing paid, posted through the store server, and says so.
TEST_P(Balcao, APaymentLinkNeverLeavesASaleWaitingForALinkThatIsNotThere) {
    // Takes the place of a link that cannot be made: each request for one throws.
    DialogosDados().TfrmGetVq_editar = [](const QString &, std::int32_t, Currency, std::uint8_t &,
                                          bool) -> bool {
        throw EVeltrin(QStringLiteral("O serviço de links não respondeu"));
    };
    const auto paraLink = [](TFrmPagEspecie &f) {
        const int linha = linhaDe(f, QStringLiteral("Link de Pagamento"));
        // The assertion returns from this lambda only, leaving the payment unsaved.
        ASSERT_GE(linha, 0);
        // Moving to the row gives it the amount due and empties the cash row.
        f.tvEsp->setCurrentCell(linha, 1);
        // Lets the change of row take effect before F2 saves the payment.
        QApplication::processEvents();
        QTest::keyClick(f.tvEsp, Qt::Key_F2);
    };

    int avisos = 0;
    // Returning false declines the notice, and the counter shows how often it was asked.
    DialogosDados().TfrmAvisoTiluza_confirma = [&avisos] {
        ++avisos;
        return false;
    };
    // Both start as true, so the false expected later must really have been read from the sale.
    bool pendente = true, link = true;
    editor([this] { novaVenda(); },
           [&](TFrmME2 &e) {
               digitaItem(e.PanAddProd(), "2001", "2");
               QTest::keyClick(&e, Qt::Key_F2);
               // The first F2 goes to the payment, then to the notice, and back to an editor that
               // is still open.
               EXPECT_TRUE(e.isVisible());
               pendente = e.ME()->PagPend();
               link = e.ME()->Vq();
               QTest::keyClick(&e, Qt::Key_F2);
           },
           nullptr, paraLink);
    // One notice for each F2: the first refusal is not remembered as an answer to the second.
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(visto.dialogosPagamento, 2) << "the second F2 asks for the payment again";
    EXPECT_FALSE(pendente);
    EXPECT_FALSE(link);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}}), 0);

    // With the notice turned off nothing stops the sale before the link dialog, so this half
    // reaches the throwing hook.
    ConfigGlobal().OcultarAvisoTiluza = true;
    programa.mensagens.clear();
    visto = NoBalcao{};
    editor([this] { novaVenda(); },
           [&](TFrmME2 &e) {
               digitaItem(e.PanAddProd(), "2001", "2");
               QTest::keyClick(&e, Qt::Key_F2);
           },
           nullptr, paraLink);
    // Two milks at 4.79 are offered for payment as 9.58.
    EXPECT_EQ(visto.pagamento, MoedaStr(M("9.58")));
    const std::int32_t id = ultimaVenda();
    // The rest reads this row, so the test stops here if no sale was stored.
    ASSERT_GT(id, 0) << programa.mensagens.join(u'|').toStdString();
    db::Query t = consulta(
        *db,
        QStringLiteral("SELECT Vq, PagPend, StatusVq, Pago, TotalFinal, Cancelado FROM Tran WHERE ID = :i"),
        {{"i", id}});
    EXPECT_FALSE(t.field(0).asBool()) << "no longer waiting for a link";
    EXPECT_TRUE(t.field(1).asBool()) << "an order, to be paid at the counter";
    EXPECT_EQ(t.field(2).asInt(), 6);
    EXPECT_EQ(t.field(3).asCurrency(), Currency());
    EXPECT_EQ(t.field(4).asCurrency(), M("9.58"));
    EXPECT_FALSE(t.field(5).asBool());
    // COALESCE turns the sum of no rows into 0, so a sale without payment rows compares as zero.
    EXPECT_EQ(moeda(QStringLiteral("SELECT COALESCE(SUM(Valor), 0) FROM PagEspecies WHERE Tran = :i AND "
                                   "(Cancelado IS NULL OR Cancelado = :f)"),
                    {{"i", id}, {"f", false}}),
              Currency())
        << "nothing counts as received";
    EXPECT_EQ(storeInvariantBreaks(*db), QStringList{});
    // The cashier must be told once and only once, and the text must say both that the link failed
    // and how the sale was kept.
    ASSERT_EQ(programa.mensagens.size(), 1) << programa.mensagens.join(u'|').toStdString();
    EXPECT_TRUE(
        programa.mensagens[0].startsWith(QStringLiteral("Não foi possível criar o link de pagamento.")));
    EXPECT_TRUE(programa.mensagens[0].contains(QStringLiteral("salva como pedido")));
}

TEST_P(Balcao, FecharAsksBeforeASaleInProgressIsLostAndNoKeepsItsItemsAndItsRecoveryFile) {
    QStringList perguntas;
    // Captured by reference, so the body can switch from No to Yes between two clicks.
    widgets::MessageAnswer resposta = widgets::MessageAnswer::No;
    widgets::setMessageAnswerer([&](const widgets::MessageRequest &r) {
        // The suffix records that No is the default button, so comparing the texts checks that as
        // well.
        perguntas << r.text + (r.defaultNo ? QStringLiteral(" [Não]") : QString());
        return resposta;
    });
    bool aberto = false, arquivo = false, fechado = false, semArquivo = false;
    int itens = 0;
    editor([this] { novaVenda(); },
           [&](TFrmME2 &e) {
               digitaItem(e.PanAddProd(), "3003", "2");
               // Both close buttons, the toolbar's and the title bar's.
               e.cmClose2->trigger();
               e.btnClose->click();
               // The state after two answers of No: the editor is open, its item is there and so
               // is the recovery file.
               aberto = e.isVisible();
               itens = e.ME()->Itens().Count();
               arquivo = QFile::exists(ArqTempItens());
               // From here the question is answered Yes, so the same button now closes the editor.
               resposta = widgets::MessageAnswer::Yes;
               e.cmClose2->trigger();
               fechado = !e.isVisible();
               // A sale given up on purpose leaves no file behind, so there is nothing to recover.
               semArquivo = !QFile::exists(ArqTempItens());
           });
    const QString pergunta = QStringLiteral("Deseja realmente sair? Os itens lançados serão perdidos. [Não]");
    // Two refusals and one acceptance: the question returns on each attempt, whichever button is
    // used.
    EXPECT_EQ(perguntas, QStringList({pergunta, pergunta, pergunta}));
    EXPECT_TRUE(aberto);
    EXPECT_EQ(itens, 1);
    EXPECT_TRUE(arquivo) << "the sale can still be recovered";
    EXPECT_TRUE(fechado);
    EXPECT_TRUE(semArquivo);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Tipo = :t"), {{"t", ttVenda}}), 0);
}

// Each test runs once on each database, with dbKindName supplying the ending of its name.
INSTANTIATE_TEST_SUITE_P(Backends, Balcao, ::testing::Values(DbKind::Sqlite, DbKind::Postgres), dbKindName);

} // namespace
} // namespace qz::test
