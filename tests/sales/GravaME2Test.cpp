// Concluding the transaction editor (F2) against the real store server: the save's checks in their order,
// what a refusal leaves in the store, and a counter sale from the first item to the stored rows, the printed
// receipt and the post-sale dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FilaImpressaoTeste.h"
#include "FormatoLoja.h"
#include "LojaAberta.h"
#include "TestDatabases.h"
#include "TestHelpers.h"
#include "base/qzDebugLog.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzLocalIni.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "objects/qzRegistrosTransacao.h"
#include "objects/qzUsuario.h"
#include "platform/db/Table.h"
#include "platform/widgets/BaseDialog.h"
#include "printing/qzaConfigRecibo.h"
#include "printing/qzaDMComp.h"
#include "printing/qzaFrmFalhaRecibo.h"
#include "sales/GanchosVendas.h"
#include "sales/GravaME2.h"
#include "sales/RegistraVendas.h"
#include "sales/TotalLinha.h"
#include "sales/qzaFrmAposVenda.h"
#include "sales/qzaFrmFuncPesq.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmTotal3.h"
#include "sales/qzaPanVendaProdBase.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/TabelasDados.h"

namespace qz::test {
namespace {

using widgets::BaseDialog;

// An item-entry panel with nothing to clear, nothing to focus and no objection to closing. The
// tests put items into the editor by calling the inherited DoAddProd on it, so these overrides can
// stay empty.
class PainelGravar : public TFrmPanVendaProdBase {
public:
    void Clear() override {}
    void FocusProd(const QString &) override {}
    bool CanCloseForm() override { return true; }
};

// What the payment stand-in does: the lines a cashier types (kind, amount) and the amount left as debt.
struct RoteiroPagamento {
    // Each pair becomes one payment line in the order given. The first value is an Especie id,
    // such as dinheiro or cartao of the fixture, and the second is an amount that M parses.
    std::vector<std::pair<std::int64_t, const char *>> linhas;
    // Null means that SetDebito is not called, which is different from reporting a debt of zero.
    const char *debito = nullptr;
    bool imprimir = false;
    // A discount given inside the payment dialog, reported to the editor before the lines are typed.
    const char *descontoDurante = nullptr;
};

// Shares the entry panel, the payment script and the observations (pagamentos, aposVenda, trace
// position) between the test body and the callbacks that the program runs while an editor is open.
// A test fills pagamento first, then calls abre, and launches items from inside the body it hands
// over.
class GravaME2Teste : public LojaAberta {
protected:
    void SetUp() override {
        LojaAberta::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function alone, so without
        // this check the lines below would go on with a store that was not set up.
        if (HasFatalFailure() || IsSkipped()) return;
        registra();
        IniLocal().setValue(QStringLiteral("tutomode"), QStringLiteral("1"));
        formato = std::make_unique<FormatoBrasil>();
        // Each test's trace lines in a file of its own.
        CloseDebugLog();
        SetDebugLogHome(logs.path());
        // A recovery file left behind by an earlier run would be loaded as items into the next new
        // sale and change its totals.
        ApagaArqTempItens();
        abreCaixa();
        dinheiro = conta(QStringLiteral("SELECT MIN(ID) FROM Especie WHERE Tipo = 0"));
        cartao = conta(QStringLiteral("SELECT MIN(ID) FROM Especie WHERE Tipo <> 0"));
    }
    void TearDown() override {
        // abre clears the driver itself, but not when an exception leaves it early. The driver
        // holds references to that call's arguments, so it must not survive into the next test.
        BaseDialog::setDriver({});
        // The slots are global and their lambdas capture this fixture, so they are emptied before
        // the fixture is destroyed.
        GanchosVendas() = TGanchosVendas{};
        DialogosDados().TFrmPagEspecie_Editar = nullptr;
        IniLocal().setValue(QStringLiteral("tutomode"), QString());
        // The refusal cases change this process-wide setting; later tests expect it off.
        ConfigGlobal().ExigirVendedor = false;
        // The log file is closed while its folder still exists: logs is a member and is removed
        // after TearDown has finished.
        CloseDebugLog();
        SetDebugLogHome(QString());
        formato.reset();
        ApagaArqTempItens();
        LojaAberta::TearDown();
    }

    // The editor that aAbre opens: aCorpo runs on it, the post-sale dialog answers "Iniciar Nova Venda",
    // the salesperson search is cancelled.
    void abre(const std::function<void()> &aAbre, const std::function<void(TFrmME2 &)> &aCorpo) {
        // The driver stays set while aCorpo runs, so dialogs that the save opens are answered here
        // as well as the editor itself. The type of the dialog decides the answer.
        BaseDialog::setDriver([&](BaseDialog &d) {
            if (auto *f = qobject_cast<TFrmAposVenda *>(&d)) {
                // The total is kept as the dialog's label shows it. A test that clears aposVenda
                // beforehand can tell from an empty string that the dialog did not appear.
                aposVenda = f->lbTotal->text();
                // The panel pointer is null when there is no failed receipt to tell about, and the
                // callback is empty in the tests that do not expect one; calling an empty
                // std::function would throw.
                if (f->panFalhaRecibo && naFalhaRecibo) naFalhaRecibo(*f->panFalhaRecibo);
                f->btnNovaVenda->click();
                return;
            }
            // The same failure panel in a box of its own, which is where it shows up when the
            // post-sale screen is switched off.
            if (auto *f = qobject_cast<TFrmFalhaRecibo *>(&d)) {
                if (naFalhaRecibo) naFalhaRecibo(*f->panFalha);
                f->btnFechar->click();
                return;
            }
            if (auto *f = qobject_cast<TFrmFuncPesq *>(&d)) {
                f->btnCancelar->click();
                return;
            }
            auto *e = qobject_cast<TFrmME2 *>(&d);
            // An unexpected dialog is turned down so that it cannot keep the test waiting for a
            // user.
            if (!e) return d.reject();
            // Closes the editor however aCorpo ends, including by an exception or by an ASSERT
            // that returns early. A concluded sale has already closed its editor, hence the
            // visibility check.
            struct Fecha {
                TFrmME2 *e;
                ~Fecha() {
                    if (e->isVisible()) e->Fechar();
                }
            } fecha{e};
            aCorpo(*e);
        });
        // aCorpo runs inside this call, so results that the lambdas write into the caller's locals
        // can be read as soon as abre returns.
        aAbre();
        BaseDialog::setDriver({});
    }
    // The program's slots, with the test's own entry panel in place of the real one.
    void registra() {
        // Runs before the two assignments below, so that they have the last word on their slots.
        RegistraVendas();
        GanchosVendas().CriaPanVendaProd = [this](QWidget *) {
            auto p = std::make_unique<PainelGravar>();
            // Ownership goes to the caller with the returned pointer, and painel merely observes
            // the panel. It is good for as long as that editor lives, which is why lanca belongs
            // inside the body passed to abre.
            painel = p.get();
            return std::unique_ptr<TFrmPanVendaProdBase>(std::move(p));
        };
        // Plays the cashier from the script in pagamento: a discount if there is one, then the
        // lines, the debt and the print choice. It ends with true, so in these tests the payment
        // is not cancelled from here.
        DialogosDados().TFrmPagEspecie_Editar =
            [this](const QString &, bool, TqzPagEspecies &aPagEsp, TqzDebCredValidator &, Currency, Currency,
                   bool, Currency &aDescRat, double &, bool &, bool &aImprimir,
                   const std::function<Currency(Currency)> &, bool &, bool &, bool, bool, bool, bool,
                   const TDescontoAlteradoEvent &aOnDesconto) {
                // Counted before anything else happens, so a count of 0 proves that the save
                // stopped before it asked for a payment.
                ++pagamentos;
                if (pagamento.descontoDurante) {
                    // The discount leaves by two roads: through the reference parameter, which the
                    // caller reads once the dialog has returned, and through the event, which
                    // reaches the editor at once.
                    aDescRat = M(pagamento.descontoDurante);
                    aOnDesconto(aDescRat, 0, false);
                    // Runs while the payment is still open and before a line is typed, so what it
                    // reads from the editor can only come from the event just raised.
                    if (aoDescontar) aoDescontar();
                }
                for (const auto &[especie, valor] : pagamento.linhas) {
                    TqzPagEspecie &l = *aPagEsp.NewItem();
                    // The field has 16 bits, so the Especie id must fit into them.
                    l.peEspecie = std::uint16_t(especie);
                    // The cash kind found in SetUp gets type 0 and any other id gets 1, whatever
                    // number the store has for that kind.
                    l.peTipo = especie == dinheiro ? 0 : 1;
                    l.peValor = M(valor);
                }
                if (pagamento.debito) aPagEsp.SetDebito(M(pagamento.debito));
                aImprimir = pagamento.imprimir;
                return true;
            };
    }
    // Launches an item the way the entry panel does, with the line total worked out by TotalLinha
    // from quantity and unit price. The editor must be open, because painel is set when it asks
    // for its panel.
    void lanca(std::int64_t aProd, double aQuant, const char *aUnit, double aPontos = 0) {
        const Currency unit = M(aUnit);
        painel->DoAddProd(std::uint32_t(aProd), 0, unit, TotalLinha(ttVenda, false, aQuant, unit), {}, 0,
                          false, aQuant, QString(), false, aPontos, QString(), QString(), QString(), 0, false,
                          false, false, false);
    }
    std::int32_t cliente(const char *aNome, const char *aDebito, const char *aLimite, double aPontos = 0) {
        db::Table t(*db, QStringLiteral("Cliente"), QStringLiteral("IID"));
        t.open();
        t.append();
        t.field(QStringLiteral("Nome")).setString(QString::fromUtf8(aNome));
        t.field(QStringLiteral("Debito")).setCurrency(M(aDebito));
        // A null aLimite leaves the field untouched, so the customer has no limit stored, which is
        // not the same as a limit of zero.
        if (aLimite) t.field(QStringLiteral("LimiteDebito")).setCurrency(M(aLimite));
        t.field(QStringLiteral("FidPontos")).setDouble(aPontos);
        t.post();
        // The row was written through a Table object of this function, so the store's own customer
        // table is refreshed before an editor looks the customer up.
        dados->Tab().tbCli.refresh();
        return std::int32_t(t.field(QStringLiteral("ID")).asInt64());
    }
    // The session goes to "ana", a cashier allowed 5 % of discount.
    void entraComoAna() {
        // The user is saved first and the session changed afterwards, because the login finds ana
        // in the store. With a limit of 5, a sale of 100.00 can take a discount of 5.00 but not
        // 5.01.
        TqzUsuario ana;
        ana.SetUsername(QStringLiteral("ana"));
        ana.SetNome(QStringLiteral("Ana Lima"));
        // A limit binds a user who may give discounts at all (right 5); the products here have no price of
        // their own, so she types it (right 15).
        ana.SetDireitos(QStringLiteral("5=S\r\n15=S"));
        ana.SetLimiteDesc(5);
        dados->CM().SalvaAlteracoesObj(ana, true);
        entraNaLojaComo(dados, QStringLiteral("ana"));
    }
    // The trace numbers logged since the last call.
    std::vector<int> tracos() {
        // The log files are joined in name order and lidos remembers how much of the joined text
        // was already seen. This works as long as new lines land at the end of that text. A call
        // also consumes what it returns, so a second call right after it gives an empty list.
        QString texto;
        for (const QFileInfo &fi : QDir(DebugLogFolder()).entryInfoList(QDir::Files, QDir::Name))
            texto += QString::fromUtf8(readFile(fi.filePath()));
        const QString novo = texto.mid(lidos);
        lidos = texto.size();
        std::vector<int> r;
        static const QRegularExpression re(QStringLiteral("cmGravar (\\d+)"));
        for (auto it = re.globalMatch(novo); it.hasNext();)
            r.push_back(it.next().captured(1).toInt());
        return r;
    }
    // A single number that grows when a sale, an item or a payment is stored. Tests take it before
    // the save and compare afterwards, so they need not know how many rows one sale makes.
    std::int64_t linhas() {
        return conta(QStringLiteral("SELECT COUNT(*) FROM Tran")) +
               conta(QStringLiteral("SELECT COUNT(*) FROM MovEst")) +
               conta(QStringLiteral("SELECT COUNT(*) FROM PagEspecies"));
    }

    QTemporaryDir logs;
    std::unique_ptr<FormatoBrasil> formato;
    PainelGravar *painel = nullptr;
    RoteiroPagamento pagamento;
    // Runs inside the payment stand-in right after the discount was reported.
    std::function<void()> aoDescontar;
    // Counts how often the payment was opened; tests that check it set it back to 0 before each
    // case.
    int pagamentos = 0;
    qsizetype lidos = 0;
    QString aposVenda;
    // Runs on the failed receipt's panel, in the post-sale dialog or in its own box.
    std::function<void(TPanFalhaRecibo &)> naFalhaRecibo;
    std::int64_t dinheiro = 0, cartao = 0;
};

// The trace of a normal sale that is refused before the payment opens. The first test also uses it
// as a mark: a case that expects this list must have asked for no payment.
const std::vector<int> GravarAtePagamento{1, 2, 3, 5, 6};
// The trace of a normal sale concluded without debt. The gaps matter as much as the numbers: 4 and
// 26 turn up in the redemption cases and 28 in the debt cases, so a changed branch shows as a
// different list.
const std::vector<int> GravarCompleto{1,  2,  3,  5,  6,  7,  11, 12, 13, 14, 15, 16,
                                      18, 19, 24, 25, 27, 29, 30, 31, 32, 33, 34, 35};

// Runs one sale per row of a table and compares four things: the message, the exact trace, whether
// rows were stored and whether the save reported success. A last part passes an existing sale with
// debt through the same save.
TEST_P(GravaME2Teste, EachRefusalComesFirstInItsOrderAndLeavesTheStoreUnchanged) {
    const std::int64_t a = produto(QStringLiteral("Arroz 5kg"));
    // She owes 100.00 of an allowed 120.00, so another 40.00 would bring her to 140.00 and is
    // refused. The second customer has 2 points, while the redeemed item needs 5.
    const std::int32_t semLimite = cliente("Maria Souza", "100.00", "120.00");
    const std::int32_t comPontos = cliente("José Lima", "0", nullptr, 2);
    struct Caso {
        const char *nome;
        std::int32_t cliente;
        bool resgate;
        int itens;            // of 50.00 each, or 5 points each in a redemption
        const char *desconto; // the transaction's discount
        RoteiroPagamento pagamento;
        bool exigeVendedor;
        const char *mensagem; // empty: stops silently or concludes
        std::vector<int> tracos;
        bool enviou;
    };
    // These sales get through the payment (7 and on) and are stopped at 28, which the complete
    // trace passes over on its way from 27 to 29.
    const std::vector<int> debito{1, 2, 3, 5, 6, 7, 11, 12, 13, 14, 15, 16, 18, 19, 24, 25, 27, 28};
    // Two items of 50.00 make 100.00. With 60.00 in cash and 40.00 as debt the payment adds up, so
    // the customer is the one thing left to refuse. The two discount rows sit on either side of
    // the edge: 100.0011 is refused and 100.00, which brings the sale down to zero, is concluded.
    const Caso casos[] = {
        {"no salesperson", 0, false, 2, "0", {}, true, "", {1, 2}, false},
        {"no items",
         0,
         false,
         0,
         "0",
         {},
         false,
         "É necessário haver itens para salvar",
         GravarAtePagamento,
         false},
        {"debt without a customer",
         0,
         false,
         2,
         "0",
         {{{dinheiro, "60.00"}}, "40.00"},
         false,
         "Para ficar em débito é necessário selecionar um cliente",
         debito,
         false},
        {"debt over the customer's limit",
         semLimite,
         false,
         2,
         "0",
         {{{dinheiro, "60.00"}}, "40.00"},
         false,
         "O limite máximo de débito permitido para esse cliente foi ultrapassado",
         debito,
         false},
        {"discount 0.0011 above the total",
         0,
         false,
         2,
         "100.0011",
         {},
         false,
         "Desconto não pode ser maior que o valor total",
         GravarAtePagamento,
         false},
        {"redemption without a customer",
         0,
         true,
         1,
         "0",
         {},
         false,
         "É necessário informar o cliente",
         {1, 2, 3, 4, 15, 16, 18, 19, 24, 26},
         false},
        {"redemption without enough points",
         comPontos,
         true,
         1,
         "0",
         {},
         false,
         "Cliente não possui quantidade de pontos suficiente",
         {1, 2, 3, 4, 15, 16, 18, 19, 24, 26},
         false},
        {"discount equal to the total", 0, false, 2, "100.00", {}, false, "", GravarCompleto, true},
    };
    // The trace numbers are read from the debug log, so it has to be on before the first sale. The
    // call after it throws away whatever was logged until then.
    SetDebugLigado(true);
    tracos();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Set for each row, also to false, so that the first case does not make the following ones
        // stop for a salesperson.
        ConfigGlobal().ExigirVendedor = c.exigeVendedor;
        pagamento = c.pagamento;
        pagamentos = 0;
        // Taken anew for each case, since a case that concludes adds rows of its own.
        const std::int64_t antes = linhas();
        QString mensagem;
        bool concluiu = false;
        abre(
            [&] {
                Guid g;
                dados->NovaVenda(g, c.cliente, false, c.resgate, 0);
            },
            [&](TFrmME2 &e) {
                for (int i = 0; i < c.itens; ++i)
                    lanca(a, 1, c.resgate ? "0" : "50.00", 5);
                // The totals panel and the transaction each hold a discount, and both are set so
                // that the save meets them in agreement.
                e.Tot()->SetDesconto(M(c.desconto));
                e.ME()->SetDescRat(M(c.desconto));
                try {
                    // Called directly instead of through the action, so the test can read its
                    // result and catch its exception. A refusal with a text throws; a silent stop,
                    // such as the cancelled salesperson search, returns false and leaves mensagem
                    // empty.
                    concluiu = GravaME2(e);
                } catch (const std::exception &ex) {
                    mensagem = QString::fromUtf8(ex.what());
                }
                EXPECT_TRUE(e.cmGravar->isEnabled()) << "enabled again whatever happened";
                // Checked before abre closes the editor: a refused sale stays on screen to be
                // corrected, while a concluded one has closed it.
                EXPECT_EQ(e.isVisible(), !concluiu);
            });
        EXPECT_EQ(mensagem, QString::fromUtf8(c.mensagem));
        // Besides comparing, this moves the read position forward, so the next case starts with an
        // empty trace.
        EXPECT_EQ(tracos(), c.tracos);
        EXPECT_EQ(linhas() > antes, c.enviou);
        EXPECT_EQ(concluiu, c.enviou);
        if (c.tracos == GravarAtePagamento) {
            EXPECT_EQ(pagamentos, 0) << "refused before any payment";
        }
    }
    const std::int64_t antes = linhas();

    // An existing sale whose debt does not grow passes whatever the limit; its caller stores it.
    TqzMovEst me;
    // A sale put together by hand with an id, which makes it an existing one. Its figures repeat
    // the refused case: 100.00 in total, 60.00 paid and 40.00 owed by the customer with 20.00 of
    // room left. It passes because the 40.00 were already owed when it was opened.
    me.SetTipo(ttVenda);
    me.SetID(41);
    me.CriaUID();
    me.SetCliente(semLimite);
    me.SetVendedor(QStringLiteral("admin"));
    TqzItemMovEst &it = *me.NewIME();
    it.imProduto = std::uint32_t(a);
    it.imQuant = 2;
    it.imUnitario = M("50.00");
    it.imTotalSemDesc = M("100.00");
    me.SetTotalBruto(M("100.00"));
    TqzPagEspecie &l = *me.PagEsp().NewItem();
    l.peEspecie = std::uint16_t(dinheiro);
    l.peValor = M("60.00");
    me.PagEsp().SetDebito(M("40.00"));
    me.SetPago(M("60.00"));
    // No lines and no debt are typed this time, so the payment is the one built into the sale
    // above.
    pagamento = {{}, nullptr};
    std::uint8_t res = 0;
    BaseDialog::setDriver([&](BaseDialog &d) {
        auto *e = qobject_cast<TFrmME2 *>(&d);
        if (!e) return d.reject();
        // Success closes the editor, and that is what lets EditarTran return its result below.
        EXPECT_TRUE(GravaME2(*e));
    });
    res = TFrmME2::EditarTran(false, me, true);
    BaseDialog::setDriver({});
    EXPECT_EQ(res, 1);
    EXPECT_EQ(linhas(), antes) << "an existing sale is stored by the editor's caller";
    const std::vector<int> t = tracos();
    // Step 28 ended the refused cases. Here it must be present and the trace must still go on to
    // 35, which shows that the debt check was reached and let the sale through.
    EXPECT_TRUE(std::find(t.begin(), t.end(), 28) != t.end());
    EXPECT_EQ(t.back(), 35);
}

// Tries both sides of the 5 % limit on a sale of 100.00: 5.01 must stop before the payment opens,
// and 5.00 must go through to the store.
TEST_P(GravaME2Teste, AUserOverTheDiscountLimitIsRefusedBeforeThePayment) {
    const std::int64_t a = produto(QStringLiteral("Feijão 1kg"));
    entraComoAna();
    // The slots are filled again after the change of session, so that the editor opened for ana
    // surely gets the test's panel and payment.
    registra();
    for (const char *desconto : {"5.01", "5.00"}) {
        SCOPED_TRACE(desconto);
        const std::int64_t antes = linhas();
        QString mensagem;
        pagamentos = 0;
        // Fits the accepted case, 100.00 less 5.00. The refused one does not get as far as using
        // it.
        pagamento = {{{dinheiro, "95.00"}}};
        abre(
            [&] {
                Guid g;
                dados->NovaVenda(g, 0, false, false, 0);
            },
            [&](TFrmME2 &e) {
                lanca(a, 2, "50.00");
                e.Tot()->SetDesconto(M(desconto));
                e.ME()->SetDescRat(M(desconto));
                try {
                    GravaME2(e);
                } catch (const std::exception &ex) {
                    mensagem = QString::fromUtf8(ex.what());
                }
            });
        // Wrapped in QLatin1String to compare the characters; comparing two const char pointers
        // would compare addresses.
        const bool acima = QLatin1String(desconto) == QLatin1String("5.01");
        EXPECT_EQ(mensagem,
                  acima ? QStringLiteral("Desconto acima do percentual máximo permitido") : QString());
        EXPECT_EQ(pagamentos, acima ? 0 : 1);
        EXPECT_EQ(linhas() > antes, !acima);
    }
}

// Goes the whole way through the action, as a cashier would, and then reads the result back from
// the tables. The store checks hold with or without a print queue; the receipt settings and the
// queue check depend on one being ready.
TEST_P(GravaME2Teste, ACounterSaleIsStoredPrintedAndOffersTheNextSale) {
    FilaImpressaoTeste fila;
    CriaDmComp();
    // The receipt settings are global, so they are kept as text here and put back at the end of
    // the test.
    const QString opcoes = gRecibo().text();
    if (fila.pronta()) {
        gRecibo().SetModelo(0, QStringLiteral("{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A01}"));
        gRecibo().SetImpressora(0, fila.nome());
    }
    const std::int64_t arroz = produto(QStringLiteral("Arroz 5kg"));
    const std::int64_t cafe = produto(QStringLiteral("Café 500g"));
    const std::int64_t leite = produto(QStringLiteral("Leite 1L"));
    // Cash and card together pay exactly the total of the items below: 2 x 21.35 = 42.70, plus
    // 18.17, plus 7 x 5.59 = 39.13, makes 100.00. The last value asks for the receipt.
    pagamento = {{{dinheiro, "60.00"}, {cartao, "40.00"}}, nullptr, true};
    Guid uid;
    const std::uint8_t res = [&] {
        std::uint8_t r = 0;
        abre([&] { r = dados->NovaVenda(uid, 0, false, false, 0); },
             [&](TFrmME2 &e) {
                 lanca(arroz, 2, "21.35");
                 lanca(cafe, 1, "18.17");
                 lanca(leite, 7, "5.59");
                 e.cmGravar->trigger();
             });
        return r;
    }();
    EXPECT_EQ(res, 2) << "the post-sale dialog's answer reaches the caller";
    EXPECT_EQ(aposVenda, QStringLiteral("R$ 100,00"));
    // NovaVenda filled uid, and that is the one key the test has to find the stored row and its
    // id.
    const Variant id =
        valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(uid.toString())}});
    ASSERT_FALSE(id.isEmptyOrNull());
    EXPECT_EQ(moeda(QStringLiteral("SELECT Total FROM Tran WHERE ID = :id"), {{"id", id}}), M("100.00"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Pago FROM Tran WHERE ID = :id"), {{"id", id}}), M("100.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Vendedor FROM Tran WHERE ID = :id"), {{"id", id}}).toString(),
              QStringLiteral("admin"));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MovEst WHERE Tran = :id"), {{"id", id}}), 3);
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(Total) FROM MovEst WHERE Tran = :id"), {{"id", id}}),
              M("100.00"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE Tran = :id AND Especie = :e"),
                    {{"id", id}, {"e", Variant(dinheiro)}}),
              M("60.00"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Valor FROM PagEspecies WHERE Tran = :id AND Especie = :e"),
                    {{"id", id}, {"e", Variant(cartao)}}),
              M("40.00"));
    // A missing queue is tolerated unless QZ_TEST_CUPS is set; on a machine that sets it, a queue
    // that is not ready fails the test and gives its reason.
    EXPECT_TRUE(fila.pronta() || qEnvironmentVariableIsEmpty("QZ_TEST_CUPS")) << fila.motivo().toStdString();
    if (fila.pronta()) {
        EXPECT_TRUE(fila.esperaTrabalhos(1)) << "the receipt went to the print queue";
    }
    gRecibo().setText(opcoes);
    LiberaDmComp();
}

// A discount given in the payment dialog shows in the editor's totals while the dialog is still open, and it
// is the discount that is stored.
TEST_P(GravaME2Teste, ADiscountGivenDuringThePaymentShowsInTheEditorAtOnceAndIsStored) {
    const std::int64_t a = produto(QStringLiteral("Azeite 500ml"));
    // Two items of 20.95 make 41.90; less the discount of 3.37 this leaves the 38.53 paid in cash.
    pagamento = {{{dinheiro, "38.53"}}, nullptr, false, "3.37"};
    Currency painelDurante, transacaoDurante, totalDurante;
    QString rotuloDurante;
    Guid uid;
    abre([&] { dados->NovaVenda(uid, 0, false, false, 0); },
         [&](TFrmME2 &e) {
             lanca(a, 2, "20.95");
             // Copies the editor's figures into locals in the middle of the payment. Reading them
             // after the save would not show whether they changed at once or when the dialog
             // returned.
             aoDescontar = [&] {
                 painelDurante = e.Tot()->Desconto();
                 transacaoDurante = e.ME()->DescRat();
                 totalDurante = e.Tot()->Total();
                 rotuloDurante = e.Tot()->lbDesconto->text();
             };
             e.cmGravar->trigger();
         });
    // The callback refers to locals of this test and to an editor that is now closed, so it is
    // dropped as soon as it has served.
    aoDescontar = nullptr;
    EXPECT_EQ(painelDurante, M("3.37"));
    EXPECT_EQ(transacaoDurante, M("3.37"));
    EXPECT_EQ(totalDurante, M("38.53"));
    EXPECT_TRUE(rotuloDurante.contains(QStringLiteral("3,37"))) << rotuloDurante.toStdString();
    const Variant id =
        valor(QStringLiteral("SELECT ID FROM Tran WHERE UID = :u"), {{"u", Variant(uid.toString())}});
    ASSERT_FALSE(id.isEmptyOrNull());
    EXPECT_EQ(moeda(QStringLiteral("SELECT Desconto FROM Tran WHERE ID = :id"), {{"id", id}}), M("3.37"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT Pago FROM Tran WHERE ID = :id"), {{"id", id}}), M("38.53"));
    // The stored items carry their shares of the discount, and the shares must add up to the whole
    // without losing a cent.
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(DescRat) FROM MovEst WHERE Tran = :id"), {{"id", id}}),
              M("3.37"));
}

// A request that skips the screen is held by the store server to the same limits.
TEST_P(GravaME2Teste, TheStoreServerHoldsARequestToTheDiscountAndDebtLimits) {
    // Builds the request by hand and gives it to SalvaMovEst, with no editor and no payment dialog
    // in between, so a refusal here comes from the saving side.
    const std::int64_t a = produto(QStringLiteral("Açúcar 1kg"));
    const std::int32_t maria = cliente("Maria Souza", "100.00", "120.00");
    entraComoAna();
    struct Caso {
        const char *nome;
        std::int32_t cliente;
        const char *desconto, *pago;
        // A star stands for an error of whatever text; otherwise the message must match exactly.
        const char *erro; // empty: stored
    };
    // Each row starts from 100.00. The first leaves no debt (5.01 + 94.99), so the discount alone
    // is refused. The second leaves 20.01, which takes Maria from 100.00 to 120.01, a cent over
    // her limit. The last leaves 20.00 with a discount of exactly 5 %, so it meets both limits at
    // their edge and is stored.
    const Caso casos[] = {
        {"discount over the session user's limit", 0, "5.01", "94.99",
         "Erro Qel (22): Você não possui direito de executar essa operação"},
        {"debt over the customer's limit", maria, "0", "79.99",
         "Erro Qel (47): O limite máximo de débito permitido para esse cliente foi ultrapassado."},
        {"debt without a stored customer", 0, "0", "99.00", "*"},
        {"debt up to the limit", maria, "5.00", "75.00", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const std::int64_t antes = linhas();
        TqzMovEst me;
        me.SetOperacao(opTranNova);
        me.SetTipo(ttVenda);
        me.SetFunc(QStringLiteral("ana"));
        me.SetCliente(c.cliente);
        me.CriaUID();
        TqzItemMovEst &it = *me.NewIME();
        it.imProduto = std::uint32_t(a);
        it.imQuant = 2;
        it.imUnitario = M("50.00");
        it.imTotalSemDesc = M("100.00");
        it._Operacao = opItemNovo;
        me.SetTotalBruto(M("100.00"));
        me.SetDescRat(M(c.desconto));
        TqzPagEspecie &l = *me.PagEsp().NewItem();
        l.peEspecie = std::uint16_t(dinheiro);
        l.peValor = M(c.pago);
        me.SetPago(M(c.pago));
        // Comes after the total, the discount and the payment, because the debt is what remains of
        // them: 100.00 less 79.99 gives 20.01.
        me.PagEsp().SetDebito(me.ValorDebitado());
        QString erro;
        try {
            dados->CM().SalvaMovEst(me);
        } catch (const std::exception &e) {
            erro = QString::fromUtf8(e.what());
        }
        if (QLatin1String(c.erro) == QLatin1String("*"))
            EXPECT_FALSE(erro.isEmpty());
        else
            EXPECT_EQ(erro, QString::fromUtf8(c.erro));
        // An empty expected error is the one case that may add rows; a refusal must leave the
        // count where it was.
        EXPECT_EQ(linhas() > antes, !*c.erro);
    }
}

// "Concluir Depois": the same road as an order without payment; a refusal puts the print box and the
// pending flag back, a stored order shows no post-sale dialog.
TEST_P(GravaME2Teste, ConcludingLaterStoresAnUnpaidOrderOrPutsTheSaleBack) {
    const std::int64_t a = produto(QStringLiteral("Macarrão 500g"));
    for (const char *desconto : {"30.0011", "0"}) {
        SCOPED_TRACE(desconto);
        // Three items of 10.00 make 30.00, so 30.0011 is over the total and is refused, while 0
        // goes through.
        const bool recusa = QLatin1String(desconto) != QLatin1String("0");
        const std::int64_t antes = linhas();
        pagamentos = 0;
        aposVenda.clear();
        QString mensagem;
        Guid uid;
        std::uint8_t res = 0;
        abre([&] { res = dados->NovaVenda(uid, 0, false, false, 0); },
             [&](TFrmME2 &e) {
                 lanca(a, 3, "10.00");
                 e.Tot()->SetDesconto(M(desconto));
                 e.ME()->SetDescRat(M(desconto));
                 // Ticked beforehand, so that after a refusal the test can tell that the box was
                 // put back and not merely left empty.
                 e.cbRecibo->setChecked(true);
                 try {
                     GravaME2Depois(e);
                 } catch (const std::exception &ex) {
                     mensagem = QString::fromUtf8(ex.what());
                 }
                 if (recusa) {
                     EXPECT_FALSE(e.ME()->PagPend());
                     EXPECT_TRUE(e.cbRecibo->isChecked());
                 }
             });
        EXPECT_EQ(mensagem,
                  recusa ? QStringLiteral("Desconto não pode ser maior que o valor total") : QString());
        EXPECT_EQ(pagamentos, 0);
        EXPECT_EQ(aposVenda, QString()) << "a counter sale concluded later shows no post-sale dialog";
        EXPECT_EQ(linhas() > antes, !recusa);
        if (!recusa) {
            // Plain conclusion gives 1; the 2 of the counter sale above came from the button of
            // the post-sale dialog, which does not open here.
            EXPECT_EQ(res, 1);
            EXPECT_TRUE(valor(QStringLiteral("SELECT PagPend FROM Tran WHERE UID = :u"),
                              {{"u", Variant(uid.toString())}})
                            .toBool());
        }
    }
}

// A receipt that fails once the sale is stored is told with its reason, in the post-sale dialog or in a box
// of its own, and "Imprimir novamente" prints it once the printer is back; the sale stays as stored.
TEST_P(GravaME2Teste, AFailedReceiptIsToldAfterTheStoredSaleAndPrintsAgainOnceThePrinterIsBack) {
    FilaImpressaoTeste fila;
    // Stands before the receipt module is created and before a setting is changed, so leaving the
    // test here has nothing to put back.
    QZ_FILA_OU_PULA(fila);
    CriaDmComp();
    const QString opcoes = gRecibo().text();
    const bool telaAntes = ConfigGlobal().TelaPosVenda_Mostrar;
    gRecibo().SetModelo(0, QStringLiteral("{5D0C3A41-7E2B-4C19-9A63-2F1B8E0C4A02}"));
    const std::int64_t arroz = produto(QStringLiteral("Arroz 5kg"));
    struct Caso {
        const char *nome;
        // quebra puts the printer out of order before the sale. conserta undoes it from inside the
        // failure panel, between reading the reason and printing again.
        std::function<bool()> quebra, conserta;
        QString texto;
        bool telaPosVenda;
    };
    const QString sumiu = QStringLiteral("Balcão Antigo");
    // Three ways for a printer to fail: stopped with a reason, refusing jobs, and not installed,
    // which is done by naming another printer in the settings. The second runs with the post-sale
    // screen off, so that its failure has to appear in the separate box.
    const Caso casos[] = {
        {"parada", [&] { return fila.para(QStringLiteral("Sem papel")); }, [&] { return fila.retoma(); },
         QStringLiteral("A impressora \"%1\" está parada no sistema de impressão: Sem papel.")
             .arg(fila.nome()),
         true},
        {"recusando", [&] { return fila.rejeita(); }, [&] { return fila.aceita(); },
         QStringLiteral("A impressora \"%1\" não está aceitando trabalhos no sistema de impressão.")
             .arg(fila.nome()),
         false},
        {"ausente",
         [&] {
             gRecibo().SetImpressora(0, sumiu);
             return true;
         },
         [&] {
             gRecibo().SetImpressora(0, fila.nome());
             return true;
         },
         QStringLiteral("A impressora \"%1\" não está instalada neste computador.").arg(sumiu), true},
    };
    // The number of receipts that should have reached the queue so far. It runs on across the
    // cases because the queue is shared by them.
    int trabalhos = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        gRecibo().SetImpressora(0, fila.nome());
        ConfigGlobal().TelaPosVenda_Mostrar = c.telaPosVenda;
        ASSERT_TRUE(c.quebra());
        QString falha, depois;
        naFalhaRecibo = [&](TPanFalhaRecibo &p) {
            // Read before the click, because printing again replaces the text of this same label.
            falha = p.lbFalha->text();
            // The screens as docs/ shows them (written when QZ_TELAS names a folder).
            if (const QString telas = qEnvironmentVariable("QZ_TELAS"); !telas.isEmpty())
                p.window()->grab().save(
                    QDir(telas).filePath(QStringLiteral("receipt-failed-%1.png").arg(c.nome)));
            EXPECT_EQ(fila.trabalhos().size(), trabalhos) << "nothing waits in the queue";
            // The repair must come before the button is clicked, otherwise the second attempt
            // would fail for the same reason as the first.
            EXPECT_TRUE(c.conserta());
            p.btnImprimirNovamente->click();
            depois = p.lbFalha->text();
        };
        aposVenda.clear();
        pagamento = {{{dinheiro, "42.70"}}, nullptr, true};
        Guid uid;
        abre([&] { dados->NovaVenda(uid, 0, false, false, 0); },
             [&](TFrmME2 &e) {
                 lanca(arroz, 2, "21.35");
                 e.cmGravar->trigger();
             });
        EXPECT_EQ(falha, QStringLiteral("O recibo não foi impresso: ") + c.texto);
        EXPECT_EQ(depois, QStringLiteral("Recibo impresso."));
        // An empty total means that the post-sale dialog did not open and the reason was shown in
        // the separate box.
        EXPECT_EQ(aposVenda.isEmpty(), !c.telaPosVenda);
        EXPECT_EQ(moeda(QStringLiteral("SELECT TotalFinal FROM Tran WHERE UID = :u"),
                        {{"u", Variant(uid.toString())}}),
                  M("42.70"));
        // One more job than before, from the second attempt alone. It is an ASSERT because the
        // next line takes the last job, which an empty list does not have.
        ASSERT_TRUE(fila.esperaTrabalhos(++trabalhos));
        EXPECT_TRUE(fila.trabalhos().last().contains("42,70"));
    }
    // The callback refers to locals of the loop that are gone by now; the settings below are
    // global and get their former values back.
    naFalhaRecibo = nullptr;
    ConfigGlobal().TelaPosVenda_Mostrar = telaAntes;
    gRecibo().setText(opcoes);
    LiberaDmComp();
}

// Each test above runs once against SQLite and once against PostgreSQL, so what it expects must
// hold for both.
INSTANTIATE_TEST_SUITE_P(Backends, GravaME2Teste, ::testing::Values(DbKind::Sqlite, DbKind::Postgres),
                         dbKindName);

} // namespace
} // namespace qz::test
