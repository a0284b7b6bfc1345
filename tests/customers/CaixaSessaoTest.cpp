// The cash session dialogs on a real store: the opening balance by opening mode and the one carried-balance
// rule of opening and reprocessing, the opening-balance editor that rewrites the session's running balances
// (also while another terminal sells), the session-data correction of a never-closed session, and the
// session report form with its tabs, rights and period mode.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "PostingStore.h"
#include "TestDatabases.h"
#include "customers/RegistraCaixa.h"
#include "customers/qzaFrmAbrirCaixa.h"
#include "customers/qzaFrmCaixa.h"
#include "customers/qzaFrmCorrigeDataCaixa.h"
#include "customers/qzaFrmEditarCaixa.h"
#include "customers/qzafbTranCaixa.h"
#include "engine/qzDMCaixa.h"
#include "objects/PastaPrograma.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzNXServRemoto.h"
#include "objects/qzSaldoEsp.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/DataGrid.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/DialogosDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;
using widgets::MessageAnswer;
using widgets::MessageRequest;

// Runs the opening, editing, correction and report dialogs of a cash session against a real store
// and checks what they leave in the tables. A driver set with BaseDialog::setDriver works each
// dialog from inside, and message boxes are recorded and answered with yes or Ok. Sales come from
// vende(), which goes through the store server, so they land in the session that abreCaixa()
// opened. After an edit, cadeiaDinheiro() follows the running cash balance from row to row, and
// tests compare its end with the sum they expect.
class CaixaSessao : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function only, so without
        // this check the code below would go on without a usable store.
        if (IsSkipped() || HasFatalFailure()) return;
        RegistraCaixa();
        widgets::setMessageAnswerer([this](const MessageRequest &r) {
            mensagens << r.text;
            if (r.kind == MessageRequest::Kind::Information) return MessageAnswer::Ok;
            return MessageAnswer::Yes;
        });
    }
    void TearDown() override {
        BaseDialog::setDriver({});
        // These settings are global and the tests switch them, so they are set back to fixed
        // values for the next test.
        ConfigGlobal().ManterSaldoCaixa = false;
        ConfigGlobal().PedirSaldoI = true;
        ConfigGlobal().PedirSaldoF = true;
        LojaAberta::TearDown();
    }
    // A sale of one item paid in cash, through the store server; its ID.
    std::int64_t vende(const char *preco) {
        // The product is created on the first sale and reused. Zero means not created yet, and
        // several sales of one test therefore share a product.
        if (!produtoVenda) produtoVenda = produto(QStringLiteral("Caneta"));
        auto me = makeSale({{produtoVenda, 1, dinheiro(preco)}}, {{EspecieDinheiro, dinheiro(preco)}});
        dados->CM().SalvaMovEst(*me);
        // The row is found by the UID that the sale object carries, which works whatever ID the
        // server gave the transaction.
        return valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(me->UID())}})
            .toInt64();
    }
    // Every value-moving row of the session in chain order: each row's cash balance before is the balance
    // before plus the movement of the row ahead of it. The first break, or empty; and the final balance.
    QString cadeiaDinheiro(std::int32_t caixa, Currency &fim) {
        // Pending payments and rows marked FechamentoCX are left out, with NULL counting as false.
        // DataHora sets the order and ID settles rows of the same moment, because a different
        // order would report breaks that are not there.
        db::Query q =
            consulta(*db,
                     QStringLiteral("SELECT ID, PagEspValor FROM Tran WHERE CaixaPag = :cx AND "
                                    "MovValor = :t AND (PagPend IS NULL OR PagPend = :f) AND "
                                    "(FechamentoCX IS NULL OR FechamentoCX = :f) ORDER BY DataHora, ID"),
                     {{"cx", Variant(caixa)}, {"t", Variant(true)}, {"f", Variant(false)}});
        bool primeiro = true;
        for (q.first(); !q.eof(); q.next()) {
            // The balance before a row is not a column of its own: it is kept per payment kind
            // inside the PagEspValor text, which the list parses.
            TListEsp l;
            l.SetAsString(q.field(1).asString());
            const Currency antes = l.SaldoPorID(EspecieDinheiro, true)->SaldoAnt;
            // The first row has nothing ahead of it, so it only sets the start. On a break fim
            // still holds the balance that was expected.
            if (!primeiro && antes != fim)
                return QStringLiteral("Tran %1: saldo anterior %2, esperado %3")
                    .arg(q.field(0).asInt64())
                    .arg(antes.toString(), fim.toString());
            primeiro = false;
            // With a balance before of 80.27 and a movement of 10.25, the next row must start from
            // 90.52.
            fim = antes + l.Valor(EspecieDinheiro);
        }
        // A session without matching rows also ends here with an empty text, so callers compare
        // fim as well.
        return {};
    }
    // The opening-balance editor through its slot, the new balance typed; what it showed.
    bool editaSaldo(const QString &digitado) {
        // The driver saves what the editor showed in mostrado and editavel before it types, then
        // confirms with F2. The typed text is captured by value.
        BaseDialog::setDriver([this, digitado](BaseDialog &d) {
            auto *f = qobject_cast<TFrmEditarCaixa *>(&d);
            ASSERT_NE(f, nullptr);
            mostrado = f->edSaldoI->text();
            editavel = f->edSaldoEdit->isEnabled();
            f->edSaldoEdit->setFocus();
            f->edSaldoEdit->selectAll();
            QTest::keyClicks(f->edSaldoEdit, digitado);
            QTest::keyClick(f->edSaldoEdit, Qt::Key_F2);
        });
        return Dialogo(DialogosDados().TFrmEditarCaixa_editar, "TFrmEditarCaixa.editar")();
    }
    // Printed only when a chain check fails: the session's rows by ID with time to the
    // millisecond, so rows that were stored out of time order can be seen.
    std::string dump(std::int32_t caixa) {
        db::Query q = consulta(
            *db,
            QStringLiteral("SELECT ID, Tipo, DataHora, PagEspValor FROM Tran WHERE Caixa = :cx ORDER BY ID"),
            {{"cx", Variant(caixa)}});
        QString s;
        for (q.first(); !q.eof(); q.next())
            s += QStringLiteral("%1 %2 %3 %4\n")
                     .arg(q.field(0).asString(), q.field(1).asString(),
                          q.field(2).asDateTime().toQDateTime().toString(Qt::ISODateWithMs),
                          q.field(3).asString());
        return s.toStdString();
    }
    Currency saldoAnt(std::int32_t caixa) {
        return moeda(QStringLiteral("SELECT SaldoAnt FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}});
    }

    FormatoBrasil formato;
    QStringList mensagens;
    QString mostrado;
    bool editavel = false;
    std::int64_t produtoVenda = 0;
};

TEST_P(CaixaSessao, OpeningModesProposeTheBalanceAndReprocessingKeepsTheCarriedOne) {
    // The first session: 100.37 opened, 20.21 sold, counted 90.00 at closing (10.58 missing).
    ConfigGlobal().PedirSaldoF = true;
    const std::int32_t primeiro = abreCaixa(dinheiro("100.37"));
    ASSERT_GT(primeiro, 0);
    vende("20.21");
    dados->CM().FecharCaixa(primeiro, dinheiro("90"));
    // The session was closed through CM() and not through the module's own FechaCaixa(), so the
    // module is told to look again before it opens the next one.
    dados->RefreshCaixaAberto();

    struct Caso {
        const char *modo;
        bool manter;
        bool pedir;
        const char *mostrado;
        bool editavel;
        const char *gravado;
    };
    // Mode C carries the balance over and locks the field, A asks for it, and B starts at zero
    // without asking. C has to come first: its 120.58 is 100.37 + 20.21 from the session before
    // it, not the counted 90.00. After A, which opens with 12.34, it would carry another amount.
    const Caso casos[] = {
        {"C", true, false, "120,58", false, "120.58"},
        {"A", false, true, "0,00", true, "12.34"},
        {"B", false, false, "0,00", false, "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.modo);
        ConfigGlobal().ManterSaldoCaixa = c.manter;
        ConfigGlobal().PedirSaldoI = c.pedir;
        QString visto;
        bool podia = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmAbrirCaixa *>(&d);
            ASSERT_NE(f, nullptr);
            visto = f->edSaldoI->text();
            podia = f->edSaldoI->isEnabled();
            // The field is typed into only where the mode allows it. In the other modes the
            // proposed balance is confirmed as it stands.
            if (podia) {
                f->edSaldoI->selectAll();
                QTest::keyClicks(f->edSaldoI, QStringLiteral("12,34"));
            }
            QTest::keyClick(f->btnAbrir, Qt::Key_F2);
        });
        dados->AbreCaixa();
        const std::int32_t id = dados->Estado.CaixaAberto;
        ASSERT_GT(id, primeiro);
        EXPECT_EQ(visto, QString::fromLatin1(c.mostrado));
        EXPECT_EQ(podia, c.editavel);
        EXPECT_EQ(saldoAnt(id), dinheiro(c.gravado));
        // Closes with its own opening balance and without sales, so that the next case can open a
        // session.
        dados->CM().FecharCaixa(id, saldoAnt(id));
        dados->RefreshCaixaAberto();
        if (c.manter) {
            // Reprocessing carries the same balance the opening carried, not the counted one before it.
            const Currency aberto = saldoAnt(id);
            // Changes the counted balance of the session before to 1.11. If reprocessing took its
            // opening balance from SaldoF, the check below would find 1.11 and not 120.58.
            executa(QStringLiteral("UPDATE Caixa SET SaldoF = :s WHERE ID = :id"),
                    {{"s", Variant(dinheiro("1.11"))}, {"id", Variant(id - 1)}});
            // The true asks for a reprocessing of the closed session, and a result of 0 is
            // success.
            EXPECT_EQ(dados->DmCaixa().FechaCaixa(QStringLiteral("admin"), id, true, Currency()), 0);
            EXPECT_EQ(saldoAnt(id), aberto);
        }
    }
}

TEST_P(CaixaSessao, EditingTheOpeningBalanceRewritesTheLaterBalancesButNotTheOpeningTotal) {
    const std::int32_t caixa = abreCaixa(dinheiro("50.10"));
    // Three sales give the edit several later balances to rewrite. They add up to 17.65.
    ASSERT_GT(caixa, 0);
    for (const char *p : {"10.25", "5.35", "2.05"})
        vende(p);
    ASSERT_TRUE(editaSaldo(QStringLiteral("80,27")));
    EXPECT_EQ(mostrado, QStringLiteral("50,10"));
    EXPECT_TRUE(editavel);
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Deseja realmente editar o saldo inicial do caixa?"));
    EXPECT_EQ(saldoAnt(caixa), dinheiro("80.27"));
    // The opening transaction, type 38, keeps the amount it was created with. The edit changes
    // SaldoAnt and the running balances, not this total.
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM Tran WHERE Tipo = 38 AND Caixa = :cx"),
                    {{"cx", Variant(caixa)}}),
              dinheiro("50.10"));
    Currency fim;
    EXPECT_EQ(cadeiaDinheiro(caixa, fim).toStdString(), "") << dump(caixa);
    // 80.27 + 10.25 + 5.35 + 2.05 = 97.92, so the whole chain has moved up by the 30.17 added to
    // the opening balance.
    EXPECT_EQ(fim, dinheiro("97.92"));
    EXPECT_EQ(dados->DmCaixa().getDinheiroCaixa(caixa, nullptr) - dinheiro("17.65"), dinheiro("80.27"));

    // Carried over, the balance cannot be typed: the shown one stays.
    ConfigGlobal().ManterSaldoCaixa = true;
    // The editor can still be confirmed and returns true, but the field is disabled, so the typed
    // 1,00 has no effect.
    ASSERT_TRUE(editaSaldo(QStringLiteral("1,00")));
    EXPECT_FALSE(editavel);
    EXPECT_EQ(saldoAnt(caixa), dinheiro("80.27"));
}

TEST_P(CaixaSessao, NoOpenSessionEditsNothing) {
    EXPECT_FALSE(editaSaldo(QStringLiteral("10,00")));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Não há caixa aberto.")});
    // Called directly with the ID of a session that does not exist: the result is false, not an
    // exception.
    EXPECT_FALSE(dados->DmCaixa().EditaSaldoInicial(999, dinheiro("1")));
}

TEST_P(CaixaSessao, ASaleFromAnotherTerminalDuringTheEditsLeavesTheChainWhole) {
    const std::int32_t caixa = abreCaixa(dinheiro("50.10"));
    ASSERT_GT(caixa, 0);
    const std::int64_t p = produto(QStringLiteral("Lápis"));
    constexpr int Vendas = 12;
    // Written by the terminal thread and read here, hence atomic. The thread counts its failures
    // and leaves the checking to the test body.
    std::atomic<int> falhas{0};
    std::thread terminal([&] {
        // The second terminal has its own connection and login, so its sales reach the server
        // independently of the edits made through dados.
        TqzNXServRemoto proxy;
        if (entraComoAdmin(proxy, loja->servidor().port()) != 0) {
            // A failed login counts as twelve failed sales, so the test cannot pass without any
            // sale having been tried.
            falhas = Vendas;
            return;
        }
        for (int n = 0; n < Vendas; ++n) {
            auto me = makeSale({{p, 1, dinheiro("1.01")}}, {{EspecieDinheiro, dinheiro("1.01")}});
            if (proxy.SalvaMovEst(*me) != 0) ++falhas;
        }
    });
    Currency ultimo;
    // Five edits run while the twelve sales arrive in no fixed order. The check must be EXPECT and
    // not ASSERT: returning early would destroy a thread that was not joined, which ends the
    // program.
    for (const char *s : {"60.01", "70.02", "80.03", "90.04", "99.99"}) {
        ultimo = dinheiro(s);
        EXPECT_TRUE(dados->DmCaixa().EditaSaldoInicial(caixa, ultimo));
    }
    // The chain may be read only after this point, when no sale can still be on its way.
    terminal.join();
    EXPECT_EQ(falhas, 0);
    Currency fim;
    EXPECT_EQ(cadeiaDinheiro(caixa, fim).toStdString(), "") << dump(caixa);
    // However the two sides interleave, the last edit and the full sales remain: 99.99 + 12 x 1.01
    // = 112.11.
    EXPECT_EQ(fim, ultimo + dinheiro("12.12"));
}

TEST_P(CaixaSessao, ANeverClosedSessionsCorrectionGivesBackOnlyTheOpeningTime) {
    struct Caso {
        bool fechado;
        bool fechaHabilitado;
    };
    for (const Caso c : {Caso{false, false}, Caso{true, true}}) {
        SCOPED_TRACE(c.fechado);
        DateTime abertura = DateTime::encode(2026, 3, 2, 8, 0, 0);
        // An empty DateTime is what marks the session as never closed.
        DateTime fechamento = c.fechado ? DateTime::encode(2026, 3, 2, 18, 0, 0) : DateTime();
        QString id = QStringLiteral("loja 1");
        QString obs = QStringLiteral("antes");
        Currency saldoF = dinheiro("95");
        Currency saldoI = dinheiro("10");
        bool habilitado = false;
        BaseDialog::setDriver([&](BaseDialog &d) {
            auto *f = qobject_cast<TFrmCorrigeDataCaixa *>(&d);
            ASSERT_NE(f, nullptr);
            habilitado = f->edFecha->isEnabled() && f->edObs->isEnabled() && f->edSaldoF->isEnabled();
            f->edAbert->setDateTime(QDateTime(QDate(2026, 3, 2), QTime(7, 30, 0)));
            f->edSaldoI->selectAll();
            QTest::keyClicks(f->edSaldoI, QStringLiteral("12,34"));
            // Setting the text from code works on a disabled field too. The never-closed case thus
            // proves that the dialog does not hand these values back, and not merely that they
            // could not be typed.
            f->edObs->setPlainText(QStringLiteral("depois"));
            f->edSaldoF->setText(QStringLiteral("100,05"));
            // Ctrl+Enter confirms from any field here, including the multi-line remark's
            // neighbours, so the driver need not reach a button.
            QTest::keyClick(f->edAbert, Qt::Key_Return, Qt::ControlModifier);
        });
        ASSERT_TRUE(TFrmCorrigeDataCaixa::Editar(5, abertura, id, obs, saldoF, saldoI, fechamento));
        EXPECT_EQ(habilitado, c.fechaHabilitado);
        EXPECT_EQ(abertura, DateTime::encode(2026, 3, 2, 7, 30, 0));
        // The closed session takes the new remark and both balances. The other one keeps antes, 10
        // and 95 although the fields were changed, and gets just the opening time of 7:30.
        EXPECT_EQ(obs, c.fechado ? QStringLiteral("depois") : QStringLiteral("antes"));
        EXPECT_EQ(saldoI, c.fechado ? dinheiro("12.34") : dinheiro("10"));
        EXPECT_EQ(saldoF, c.fechado ? dinheiro("100.05") : dinheiro("95"));
    }
}

TEST_P(CaixaSessao, TheReportFormShowsTheSessionOnItsTabsAndHidesThemWithoutTheRight) {
    const std::int32_t caixa = abreCaixa(dinheiro("50.10"));
    ASSERT_GT(caixa, 0);
    vende("10.25");
    vende("5.37");
    struct Visto {
        QString titulo;
        QStringList abas;
        bool abasVisiveis = false;
        QString imprimir;
        QString totalRecebido;
        int linhasVendas = 0;
        QString transacoes;
        std::uint32_t tranDe = 0, tranAte = 0;
    } v;
    const auto dirige = [&v](BaseDialog &d) {
        auto *f = qobject_cast<TFrmCaixa *>(&d);
        ASSERT_NE(f, nullptr);
        // The form would compute its totals when the timer fires. Stopping it and calling
        // TotalizaCaixa() directly gives filled grids at once and avoids a second run in the
        // middle of the reading.
        f->Timer1.stop();
        f->TotalizaCaixa();
        v.titulo = f->windowTitle();
        // The same driver serves both openings of the form, so names from the first must not
        // remain.
        v.abas.clear();
        for (int i = 0; i < f->Paginas->count(); ++i)
            v.abas << f->Paginas->tabText(i);
        v.abasVisiveis = !f->Paginas->isHidden();
        // The print button names the current tab, so its text is read after the change to the
        // second one.
        f->Paginas->setCurrentIndex(1);
        v.imprimir = f->cmImprimir->text();
        const auto &s = f->gridTot->model()->snapshot();
        // The grid snapshot stores money as a raw integer, which fromRaw turns back into a
        // Currency. The row is found by its description and not by position: 10.25 + 5.37 = 15.62.
        for (int r = 0; r < s.rowCount(); ++r)
            if (s.value(r, s.fieldIndex(QStringLiteral("Descricao"))).toString() == QStringLiteral("Vendas"))
                v.totalRecebido =
                    Currency::fromRaw(s.value(r, s.fieldIndex(QStringLiteral("Total"))).toLongLong())
                        .toString();
        // Both sales are of the one product made by vende(), so this grid shows a single row for
        // the two.
        v.linhasVendas = f->gridVC->model()->snapshot().rowCount();
        auto *aviso = f->tabTran->findChild<QLabel *>(QStringLiteral("lbTranIndisponivel"));
        v.transacoes = aviso && aviso->isVisibleTo(f) ? aviso->text() : QString();
        // When the frame is not found the two numbers stay 0, which cannot match a session ID
        // greater than zero.
        if (auto *t = f->tabTran->findChild<TfbTranCaixa *>()) {
            v.tranDe = t->caixaI;
            v.tranAte = t->caixaF;
        }
        QTest::keyClick(f, Qt::Key_Escape);
    };
    BaseDialog::setDriver(dirige);
    Dialogo(DialogosDados().TFrmCaixa_Editar, "TFrmCaixa.Editar")(caixa, false);
    EXPECT_EQ(v.titulo, QStringLiteral("Caixa de ") + DateTime::now().toDateText());
    EXPECT_EQ(v.abas, (QStringList{QStringLiteral("Resumo Financeiro"), QStringLiteral("Meios de Pagamento"),
                                   QStringLiteral("Movimentação de Estoque"),
                                   QStringLiteral("Vendas por Categoria"), QStringLiteral("Transações")}));
    EXPECT_TRUE(v.abasVisiveis);
    EXPECT_EQ(v.imprimir, QStringLiteral("Imprimir Meios de Pagamento"));
    EXPECT_EQ(v.totalRecebido, QStringLiteral("15.62"));
    EXPECT_EQ(v.linhasVendas, 1);
    // The transactions tab holds the session's own transactions frame.
    EXPECT_EQ(v.transacoes, QString());
    EXPECT_EQ(v.tranDe, std::uint32_t(caixa));
    EXPECT_EQ(v.tranAte, std::uint32_t(caixa));

    // Without right 21 the form still opens but its tabs are hidden. This is the same right that
    // hides the system total when closing.
    usuario(QStringLiteral("bia"), QStringLiteral("21=N\r\n"));
    entraNaLojaComo(dados, QStringLiteral("bia"));
    RegistraCaixa();
    Dialogo(DialogosDados().TFrmCaixa_Editar, "TFrmCaixa.Editar")(caixa, false);
    EXPECT_FALSE(v.abasVisiveis);
}

TEST_P(CaixaSessao, APeriodWithoutSessionsSaysSoAndOneDayLoadsAsAPeriod) {
    const std::int32_t caixa = abreCaixa(dinheiro("50.10"));
    ASSERT_GT(caixa, 0);
    vende("7.77");
    QStringList titulos;
    QList<bool> abas;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmCaixa *>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->cmImprimir->isHidden());
        EXPECT_FALSE(f->gridPagEsp->columnVisible(QStringLiteral("saldoIni")));
        // A day without sessions comes first and a day with one second. The tabs must therefore be
        // hidden by the first load and shown again by the second in the same form.
        for (const QDate dia : {QDate(2001, 1, 1), QDate::currentDate()}) {
            f->edDe->setDate(dia);
            f->edA->setDate(dia);
            f->TotalizaCaixa();
            titulos << f->windowTitle();
            abas << !f->Paginas->isHidden();
        }
        d.reject();
    });
    TFrmCaixa::CaixaPeriodo();
    // Exactly one message: the empty day reports itself and the day with a session stays silent.
    EXPECT_EQ(mensagens,
              QStringList{QStringLiteral("Não há caixas com data de abertura dentro do período informado")});
    const QString hoje = DateTime::now().toDateText();
    EXPECT_EQ(titulos.value(1), QStringLiteral("Caixa de %1 a %1").arg(hoje));
    EXPECT_EQ(abas, (QList<bool>{false, true}));
}

TEST_P(CaixaSessao, ClosingExportsTheSaleItemsOfTheLastSixSessionsAsCsv) {
    // With PedirSaldoF off the counted balance is not asked for, so FechaCaixa() runs here without
    // a driver.
    ConfigGlobal().PedirSaldoF = false;
    ConfigGlobal().RelCaixaAuto = false;
    executa(QStringLiteral("UPDATE Config SET ExpCSV = :t"), {{"t", Variant(true)}});
    db::Table cli(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
    cli.open();
    cli.append();
    cli.field(QStringLiteral("Nome")).setString(QStringLiteral("Zé"));
    cli.field(QStringLiteral("CPF")).setString(QStringLiteral("123.456.789-09"));
    cli.post();
    const auto cliente = std::int32_t(cli.field(QStringLiteral("ID")).asInt64());
    // Two sessions are opened and closed ahead, so that the one with the sales is the third. The
    // file name checked below depends on that number.
    for (int n = 0; n < 2; ++n) {
        const std::int32_t cx = abreCaixa(dinheiro("1"));
        ASSERT_GT(cx, 0);
        dados->CM().FecharCaixa(cx, Currency());
        dados->RefreshCaixaAberto();
    }
    const std::int32_t caixa = abreCaixa(dinheiro("1"));
    ASSERT_EQ(caixa, 3);
    if (!produtoVenda) produtoVenda = produto(QStringLiteral("Caneta"));
    auto me = makeSale({{produtoVenda, 2, dinheiro("10.25")}}, {{EspecieDinheiro, dinheiro("20.50")}});
    me->SetCliente(cliente);
    dados->CM().SalvaMovEst(*me);
    const std::int64_t segunda = vende("5.37");
    // The sale is marked as cancelled straight in the table. It must still be exported, with S
    // where the valid sale has N.
    executa(QStringLiteral("UPDATE MovEst SET Cancelado = :t WHERE Tran = :id"),
            {{"t", Variant(true)}, {"id", Variant(segunda)}});
    dados->FechaCaixa();
    // The name holds the first and last session of the range, six in all: 3 - 5 = -2 up to 3. The
    // lower end is not raised to 1 when fewer sessions exist.
    QFile f(CaminhoPrograma(QStringLiteral("Exportacao/Caixa_-2_3.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    db::Query q =
        consulta(*db, QStringLiteral("SELECT ID, DataHora FROM MovEst WHERE TipoTran = 4 ORDER BY ID"));
    QStringList esperado;
    // The value has a decimal point and no trailing zero, so 2 x 10.25 is written as 20.5. The CPF
    // is reduced to its digits, and a sale without a customer ends in an empty column.
    for (const char *resto : {"20.5;N;N;12345678909", "5.37;S;N;"}) {
        esperado << QStringLiteral("%1;%2;%3")
                        .arg(q.field(0).asInt64())
                        .arg(q.field(1).asDateTime().format(QStringLiteral("yyyy-mm-dd hh:nn:ss")),
                             QLatin1String(resto));
        q.next();
    }
    // Rows end in CR LF and the file closes with one more empty line, so the comparison covers
    // each byte of the export.
    EXPECT_EQ(QString::fromLatin1(f.readAll()),
              esperado.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n"));
}

TEST_P(CaixaSessao, ACsvFolderThatCannotBeWrittenSaysSoAndLeavesNoFile) {
    ConfigGlobal().PedirSaldoF = false;
    ConfigGlobal().RelCaixaAuto = false;
    executa(QStringLiteral("UPDATE Config SET ExpCSV = :t"), {{"t", Variant(true)}});
    // A file where the folder should be.
    QFile tampa(CaminhoPrograma(QStringLiteral("Exportacao")));
    ASSERT_TRUE(tampa.open(QIODevice::WriteOnly));
    tampa.close();
    const std::int32_t caixa = abreCaixa(dinheiro("1"));
    ASSERT_GT(caixa, 0);
    vende("3.33");
    QString erro;
    // If nothing is thrown erro stays empty, and the startsWith check below fails.
    try {
        dados->FechaCaixa();
    } catch (const std::exception &e) {
        erro = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível gravar o arquivo "))) << erro.toStdString();
    // Session 1 gives the range 1 - 5 = -4 to 1, which is the name the export would have used.
    EXPECT_FALSE(QFileInfo::exists(CaminhoPrograma(QStringLiteral("Exportacao/Caixa_-4_1.csv"))));
    // The export fails with an exception out of FechaCaixa(), yet the session is already stored as
    // closed. A caller that catches the error must not take it to mean that the session is still
    // open.
    EXPECT_FALSE(
        valor(QStringLiteral("SELECT Aberto FROM Caixa WHERE ID = :id"), {{"id", Variant(caixa)}}).toBool())
        << "the close stands";
}

// The report form as docs/ shows it (written when QZ_TELAS names a folder).
TEST_P(CaixaSessao, Screenshot) {
    const QString pasta = qEnvironmentVariable("QZ_TELAS");
    // The picture is made only on request and on one backend. Other runs report the test as
    // skipped.
    if (pasta.isEmpty() || GetParam() != DbKind::Sqlite) GTEST_SKIP() << "QZ_TELAS not set";
    const std::int32_t caixa = abreCaixa(dinheiro("50.10"));
    vende("10.25");
    vende("5.37");
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *f = qobject_cast<TFrmCaixa *>(&d);
        ASSERT_NE(f, nullptr);
        // Fills the form now, so that the picture does not depend on when the timer would have
        // fired.
        f->Timer1.stop();
        f->TotalizaCaixa();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(QDir(pasta).filePath(QStringLiteral("cash-session-report.png"))));
        d.reject();
    });
    TFrmCaixa::Editar(caixa, false);
}

// Each test of the suite runs once for each of the two database kinds, and GetParam() tells a body
// which one it has.
INSTANTIATE_TEST_SUITE_P(Backends, CaixaSessao, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
