/*
 * Saves the transaction held by the editor. GravaME2 disables the save action and runs
 * TGravaME2::Executa, which asks for what is missing, copies the editor's fields into the
 * transaction, checks it and, when it is new, stores it and goes on to link, receipt and post-sale
 * dialog. A declined dialog ends the save with false, a failed check with an exception. Payment
 * comes before the final checks because it can change customer, discount and amounts; once the
 * sale is stored, later faults are logged or shown and do not undo it. GravaME2Depois takes the
 * same path with the payment marked pending.
 */
#include "sales/GravaME2.h"
#include "sales/SwitchDados.h"

#include <stdexcept>

#include <QAction>
#include <QCheckBox>

#include "base/qzDebugLog.h"
#include "cloud/qzMetrics.h"
#include "objects/StatusVq.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzDebCredValidator.h"
#include "objects/qzErros.h"
#include "objects/qzMovEst.h"
#include "objects/qzUsuario.h"
#include "platform/db/DbError.h"
#include "platform/db/Table.h"
#include "platform/widgets/MessageBoxes.h"
#include "printing/qzaFrmFalhaRecibo.h"
#include "sales/qzaFrmAposVenda.h"
#include "sales/qzaFrmEditFunc.h"
#include "sales/qzaFrmIME_Cli.h"
#include "sales/qzaFrmIME_Root.h"
#include "sales/qzaFrmME2.h"
#include "sales/qzaFrmTotal3.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/MostraExcecao.h"
#include "shell/TabelasDados.h"

using qz::Currency;

namespace {

// Currency counts in ten-thousandths, so raw 10 is 0.001. This is the slack ChecaDescontoTotal
// allows.
const Currency MilesimoGrava = Currency::fromRaw(10); // 0.001
// Amounts up to 0.009 are taken as rounding residue, while a full cent, 0.01, counts as debt.
const Currency Presente = Currency::fromRaw(90);      // 0.009: an amount that counts as there
const QString Classe = QStringLiteral("TFrmME2");

void traco(const QString &aTexto) {
    LogDebugClass(Classe, aTexto);
}
void traco(int n) {
    traco(QStringLiteral("cmGravar %1").arg(n));
}

[[noreturn]] void recusa(const char *aMsg) {
    throw EVeltrin(QString::fromUtf8(aMsg));
}
// Throws a plain std::runtime_error, which a handler for EVeltrin does not catch. Being noreturn,
// it also lets the switch cases that call it end without a break.
[[noreturn]] void recusaSimples(const char *aMsg) {
    throw std::runtime_error(aMsg);
}

// The callers use the reference unchecked, so a missing module or a closed database has to end
// here.
TDados &dados() {
    TDados *d = TDados::Dados();
    if (!d || !d->DBAberto()) throw EVeltrin(QStringLiteral("A loja não está aberta."));
    return *d;
}

bool nfOuNfce() {
    return SwitchDadosLigado(&TDados::NFeAtivo) || SwitchDadosLigado(&TDados::NFCeAtivo);
}

// The customer row on tbCli, or nullptr when there is none.
qz::db::Table *cliente(std::int32_t aCliente) {
    // The pointer is to the shared tbCli, placed on the customer's row by findKey; read the fields
    // before anything else moves that table.
    if (aCliente < 1) return nullptr;
    qz::db::Table &cli = dados().Tab().tbCli;
    if (!cli.isOpen()) cli.open();
    return cli.findKey({aCliente}) ? &cli : nullptr;
}

// The types whose discount and payment are spread over the items before they are sent.
bool espalhaDescPago(int aTipo) {
    switch (aTipo) {
    case ttVenda:
    case ttCompra:
    case 21:
    case 23:
    case 24:
    case 25:
    case 30:
    case 31:
    case 32:
        return true;
    default:
        return false;
    }
}

} // namespace

TGanchosGravaME2 &GanchosGravaME2() {
    static TGanchosGravaME2 g;
    return g;
}

// The save, one method per group of steps; the editor's state is read through its friendship.
class TGravaME2 {
public:
    // Dereferences FME at once, so the editor must already hold a transaction.
    explicit TGravaME2(TFrmME2 &aEditor) : E(aEditor), me(*aEditor.FME) {}
    bool Executa();
    bool EditaPagamento();
    bool FaltaDadosNF() const;

private:
    void ChecaDescontoLimite() const;
    void ChecaDescontoTotal() const;
    void ChecaItens() const;
    bool ChecaPartes(bool aDialogos);
    bool ChecaClienteNFe();
    void ChecaResgate() const;
    void ChecaDebito() const;
    void CriaLinkPagamento();
    void DepoisDeGravar();
    void AposGravarTEF(bool aGravada);

    TFrmME2 &E;
    TqzMovEst &me;
};

// Returns true only after closing the editor as accepted. The numbers passed to traco mark the
// step reached in the debug log, which tells where a save stopped.
bool TGravaME2::Executa() {
    const bool venda = me.Tipo() == ttVenda;
    // A link chosen in the payment marks the sale pending; any stop before the sale is stored takes that
    // back, so that the next F2 asks for the payment again instead of saving an order.
    struct DesfazLink {
        TqzMovEst &me;
        std::uint8_t statusAntes;
        bool ativo = false;
        // Runs on every way out, return or exception, but acts only while ativo is set.
        // statusAntes was taken before the payment, because EditaPagamento overwrites StatusVq
        // with 1.
        ~DesfazLink() {
            if (!ativo) return;
            me.SetVq(false);
            me.SetPagPend(false);
            me.SetStatusVq(statusAntes);
        }
    } desfaz{me, me.StatusVq()};
    // 1-2.
    traco(1);
    if (E.FFunc->Username().isEmpty()) E.FFunc->Pesquisa(true);
    traco(2);
    // The search may be left without choosing anyone, so the name is tested again and the save
    // ends quietly.
    if (E.FFunc->Username().isEmpty()) return false;
    // 3-9.
    traco(3);
    // A points redemption has no money side: total, discount and paid amount are zeroed and
    // payment is not asked. Its own test, ChecaResgate, comes further down.
    if (me.FidResgate()) {
        traco(4);
        me.SetTotalBruto({});
        me.SetDescRat({});
        me.SetPago({});
    } else {
        traco(5);
        if (venda) {
            traco(6);
            if (!me.PagPend()) {
                // A sale that would be refused never asks for payment.
                ChecaItens();
                // With false this pass only refuses and opens no customer form. The pass with true
                // runs after the payment, when the customer and TipoNFE may have changed.
                ChecaPartes(false);
                ChecaDescontoTotal();
                ChecaDescontoLimite();
                if (!EditaPagamento()) return false;
                // Armed only when a link was chosen; from here until SalvaMovEst succeeds, any
                // exit takes the link back.
                desfaz.ativo = me.Vq();
            }
            traco(7);
            // The fiscal kind is asked only when at least one of the two commands is visible and
            // no kind was chosen before.
            if (E.cmCupom->isVisible() || E.cmNFe->isVisible()) {
                traco(8);
                if (me.TipoNFE() == 0) {
                    traco(9);
                    bool nfe = false;
                    if (!Dialogo(GanchosGravaME2().TFrmTipoNF_ObtemTipoNF, "TFrmTipoNF.ObtemTipoNF")(nfe))
                        return false;
                    // The value steers later checks: for 3 ChecaPartes demands a customer, for 1
                    // and 2 FaltaDadosNF may ask for CPF and e-mail.
                    me.SetTipoNFE(nfe ? 3 : (SwitchDadosLigado(&TDados::SATAtivo) ? 2 : 1));
                }
            }
            // Repeated because the payment dialog can change the discount, and because a pending
            // sale skipped the checks above.
            traco(11);
            ChecaDescontoLimite();
            traco(12);
            if (FaltaDadosNF() && !Dialogo(GanchosGravaME2().EditaDadosNF, "EditaDadosNF")(me)) return false;
            traco(13);
        }
        traco(14);
        // Taken after the payment dialog, which replaces the lines of PagEsp with the edited copy.
        me.SetTotalBruto(me.Itens().calcTotalBruto());
        me.SetPago(me.PagEsp().Pago());
    }
    // 10.
    me.SetObs(E.FTot->Obs());
    // FImprimir is the print choice made in the payment dialog; either it or the check box is
    // enough.
    me.SetRecibo(E.cbRecibo->isChecked() || E.FImprimir);
    // 11-12.
    traco(15);
    const QString func = E.FFunc->Username();
    // An order with payment pending has not been received by anyone yet, and an existing sale
    // keeps the name it has.
    if (E.FNovo && venda && !me.PagPend()) me.SetRecebidoPor(func);
    if (venda)
        me.SetVendedor(func);
    else
        me.SetFunc(func);
    traco(16);
    // An address left over from an earlier delivery choice must not be stored with a sale that is
    // not delivered.
    if (me.Entregar())
        traco(17);
    else
        me.Setendereco_entrega(QString());
    // 13.
    traco(18);
    me.SetTaxIsento(!E.FTot->TaxCobrado());
    // The first ChecaItens covered only sales going to payment; this one also covers orders,
    // redemptions and the other types.
    ChecaItens();
    // 14.
    traco(19);
    if (!ChecaPartes(true)) return false;
    // 15.
    traco(24);
    if (me.FidResgate()) {
        traco(26);
        ChecaResgate();
    } else {
        traco(25);
        ChecaDescontoTotal();
        if (venda) ChecaDescontoLimite();
    }
    // 16.
    traco(27);
    if (venda) ChecaDebito();
    // 17-18.
    traco(29);
    // Placed after the last change to discount and payment, since it spreads both over the items.
    if (espalhaDescPago(me.Tipo()) && !me.FidResgate()) me.SalvaDescPago();
    traco(30);
    me.SalvaTipoTran();
    me.SetObsNF(E.FTot->ObsNF());
    // The default result, set before storing because the link and post-sale dialogs may replace it
    // in DepoisDeGravar.
    E.FRes = 1;
    // 19. The editor's caller stores an existing transaction.
    if (E.FNovo) {
        // 20. The link is created once the sale exists, so a failed request leaves no live link.
        traco(31);
        traco(32);
        // Both stops in this block come before the sale is stored, so DesfazLink still returns it
        // to an unpaid, editable state.
        if (me.Vq()) {
            if (!LinkPagamentoDisponivel())
                recusa("O link de pagamento ainda não pode ser criado neste programa. Escolha outra forma de "
                       "pagamento.");
            if (!ConfigGlobal().OcultarAvisoTiluza &&
                !Dialogo(DialogosDados().TfrmAvisoTiluza_confirma, "TfrmAvisoTiluza.confirma")())
                return false;
            me.SetStatusVq(svqCriando);
        }
        // 21.
        try {
            // On failure the card side is told first, then the exception goes on to GravaME2,
            // which turns a lost connection into its own message.
            dados().CM().SalvaMovEst(me);
        } catch (const std::exception &e) {
            LogDebugClassEx(Classe, QStringLiteral("cmGravarClick 1: ") + QString::fromUtf8(e.what()), true);
            AposGravarTEF(false);
            throw;
        }
        // Disarmed right after storing: a later fault must not strip the link marks from a sale
        // that already exists.
        desfaz.ativo = false;
        AposGravarTEF(true);
        DepoisDeGravar();
    }
    traco(QStringLiteral("cmGravar 35 - FIM!"));
    E.done(QDialog::Accepted);
    return true;
}

// The sale's fate reaches its card operations; a card fault never undoes a stored sale nor hides why it was
// refused.
void TGravaME2::AposGravarTEF(bool aGravada) {
    if (!GanchosGravaME2().TEF_AposGravar) return;
    try {
        GanchosGravaME2().TEF_AposGravar(me, aGravada);
    } catch (const std::exception &e) {
        LogDebugClassEx(Classe, QStringLiteral("TEF_AposGravar: ") + QString::fromUtf8(e.what()), true);
        // After a failed save the card fault is only logged, because Executa is about to rethrow
        // the error that matters to the user.
        if (aGravada) MostraExcecao(&E, QStringLiteral("TEF_AposGravar"), e);
    }
}

void TGravaME2::DepoisDeGravar() {
    const bool venda = me.Tipo() == ttVenda;
    if (me.Tipo() == ttCompra && ConfigGlobal().PaisBrasil() && !me.XMLCompra().isEmpty()) {
        // The purchase is stored: a problem with its duplicates is told, never undoes it.
        try {
            Dialogo(GanchosGravaME2().ImportaDuplicatas, "ImportaDuplicatas")(dados().Db(), me);
        } catch (const std::exception &e) {
            MostraExcecao(&E, QStringLiteral("ImportaDuplicatas"), e);
        }
    }
    if (venda)
        TMetrics::Instance().FeatureUsed(me.PagPend() ? QStringLiteral("fePedido_fez")
                                                      : QStringLiteral("feVenda_fez"));
    // A link abandoned now still leaves a sale that was not paid at the counter: no fiscal document, receipt
    // or post-sale dialog for it.
    const bool link = me.Vq();
    // The variable link keeps the answer from before this call, since CriaLinkPagamento clears Vq
    // when it fails.
    if (link) CriaLinkPagamento();
    // 22-23. The sale is stored: a receipt that fails is told after it, with a way to print it again.
    QString falhaRecibo;
    if (me.TipoEmiteNF() && !link) {
        traco(33);
        const bool fiscal = nfOuNfce();
        // With NF-e or NFC-e on, a paid sale is queued in TranList and gets no receipt here. A
        // pending one, or any sale with both off, prints a receipt if Recibo asks for it.
        if (fiscal && !me.PagPend()) dados().TranList.append(me.UID());
        if (me.Recibo() && (!fiscal || me.PagPend())) {
            falhaRecibo = ImprimeReciboOuFalha(me.UID());
            if (!falhaRecibo.isEmpty())
                LogDebugClassEx(Classe, QStringLiteral("cmGravarClick 2: ") + falhaRecibo, true);
        }
    }
    // 24.
    traco(34);
    if (venda && ConfigGlobal().TelaPosVenda_Mostrar && (E.FBalcao || !me.PagPend()) &&
        E.FOrcamento.isEmpty() && !link) {
        try {
            // The post-sale dialog is given the receipt failure to show. The text is cleared only
            // once the dialog returns; if it throws, TFrmFalhaRecibo still shows the text below.
            E.FRes = TFrmAposVenda::Editar(me, falhaRecibo);
            falhaRecibo.clear();
        } catch (const std::exception &e) {
            LogDebugClassEx(Classe, QStringLiteral("cmGravarClick 3: ") + QString::fromUtf8(e.what()), true);
        }
    }
    if (!falhaRecibo.isEmpty()) TFrmFalhaRecibo::Mostra(&E, me.UID(), falhaRecibo);
}

void TGravaME2::CriaLinkPagamento() {
    // The sale is stored with StatusVq 0; the link dialog takes it from there.
    try {
        // A copy, so that a dialog that fails or is abandoned leaves FRes as it was.
        std::uint8_t res = E.FRes;
        if (Dialogo(DialogosDados().TfrmGetVq_editar, "TfrmGetVq.editar")(me.UID(), me.Cliente(),
                                                                          me.TotalFinal(), res, true)) {
            E.FRes = res;
            return;
        }
    } catch (const std::exception &e) {
        LogDebugClassEx(Classe, QStringLiteral("cmGravarClick 1: ") + QString::fromUtf8(e.what()), true);
    }
    // No link: the stored sale must not wait for one. It stays as an order whose payment is still to be
    // taken, which the store server records like every other change of the sale.
    me.SetVq(false);
    me.SetPagPend(true);
    me.SetStatusVq(svqErroCriacao);
    const QString falhou = QStringLiteral("Não foi possível criar o link de pagamento.");
    try {
        // If this fails too, the user is told that the sale still waits for the link and where to
        // find it. Neither outcome throws, so the save counts as done.
        dados().DesfazLinkPagamento(me.UID());
    } catch (const std::exception &e) {
        LogDebugClassEx(Classe, QStringLiteral("DesfazLinkPagamento: ") + QString::fromUtf8(e.what()), true);
        MsgInfo(falhou + QStringLiteral(" A venda foi salva aguardando o link e não pôde ser "
                                        "alterada agora: abra-a pela lista de vendas, na página "
                                        "\"Link de Pagamento\", e receba o pagamento."));
        return;
    }
    MsgInfo(falhou + QStringLiteral(" A venda foi salva como pedido, com o pagamento pendente: "
                                    "receba o pagamento pela lista de vendas (Editar Pagamento)."));
}

// Payment lines, notes and print choice are edited in copies and written back only on OK, whereas
// each discount goes straight to the transaction and the totals panel through descontoAlterado.
bool TGravaME2::EditaPagamento() {
    TFrmTotal3 &tot = *E.FTot;
    TqzPagEspecies copia;
    copia.Assign(me.PagEsp());
    copia.SetObs(tot.Obs());
    Currency desc = tot.Desconto();
    double perc = tot.DescPerc();
    bool porPerc = tot.DescPorPerc();
    bool imprimir = false, link = false, pagDebito = false;
    // Takes the discount as an argument, so the dialog can ask for the tax at a value not yet set
    // in the transaction.
    const auto tax = [this](Currency aDesconto) { return me.GetTax(nullptr, aDesconto); };
    // The editor behind the dialog shows each discount as soon as it is given.
    const auto descontoAlterado = [this, &tot](Currency aDescRat, double aDescPerc, bool aDescPorPerc) {
        tot.SetDescPorPerc(aDescPorPerc);
        tot.SetDescPerc(aDescPerc);
        tot.SetDesconto(aDescRat);
        me.SetDescRat(aDescRat);
        me.SetDescPerc(aDescPerc);
        me.SetDescPorPerc(aDescPorPerc);
        // Needs the three discount values already set in the transaction; the totals are refreshed
        // only after it.
        me.SalvaDescPago();
        tot.Atualiza();
        if (E.FRoot) E.FRoot->UpdateTotais();
    };
    const bool ok = Dialogo(DialogosDados().TFrmPagEspecie_Editar, "TFrmPagEspecie.Editar")(
        me.UID(), E.FNovo, copia, *E.FDCValidator, tot.SubTotal().rounded(2), me.Frete(), true, desc, perc,
        porPerc, imprimir, tax, link, pagDebito, true, true, true, false, descontoAlterado);
    // Declined: Executa returns false in turn and nothing is stored.
    if (!ok) return false;
    // The customer may have been chosen during the payment.
    if (E.FDCValidator->NewCli() > 0) me.SetCliente(E.FDCValidator->NewCli());
    tot.SetDescPorPerc(porPerc);
    tot.SetDescPerc(perc);
    tot.SetDesconto(desc);
    me.SetDescRat(desc);
    me.SetDescPerc(perc);
    me.SetDescPorPerc(porPerc);
    me.SetVq(link);
    // Without a link, PagPend and StatusVq stay as they were.
    if (link) {
        me.SetPagPend(true);
        me.SetStatusVq(1);
    }
    me.SetObs(copia.Obs());
    tot.SetObs(copia.Obs());
    E.FImprimir = imprimir;
    me.PagEsp().Assign(copia);
    return true;
}

// Concerns only paid sales of kind 1 or 2 with NFC-e on. One missing item is enough: with both
// requests on, a filled CPFNF and a blank EmailNF still give true.
bool TGravaME2::FaltaDadosNF() const {
    if (me.Tipo() != ttVenda || (me.TipoNFE() != 1 && me.TipoNFE() != 2) || me.PagPend() ||
        !SwitchDadosLigado(&TDados::NFCeAtivo))
        return false;
    qz::db::Table &nf = dados().Tab().tNFConfig;
    if (!nf.isOpen()) nf.open();
    if (nf.eof() && nf.bof()) nf.first();
    // No configuration row means nothing is requested.
    if (nf.eof()) return false;
    const auto falta = [&](const char *aPedir, const char *aChave) {
        return nf.field(QLatin1String(aPedir)).asBool() &&
               LeValorLista(me.Extra(), QLatin1String(aChave)).trimmed().isEmpty();
    };
    return falta("PedirCPF", "CPFNF") || falta("PedirEmail", "EmailNF");
}

void TGravaME2::ChecaDescontoLimite() const {
    if (me.DescTot() > Currency() && !dados().CM().UsuarioAtual().LimiteDescOk(me.CalcPercDescTot()))
        recusa("Desconto acima do percentual máximo permitido");
}

void TGravaME2::ChecaDescontoTotal() const {
    // On a total of 10.00 a discount of 10.001 passes and 10.0011 is refused.
    if (me.DescRat() > me.TotalMenosDescItens() + MilesimoGrava)
        recusa("Desconto não pode ser maior que o valor total");
}

void TGravaME2::ChecaItens() const {
    if (me.Itens().Count() == 0) recusa("É necessário haver itens para salvar");
}

// Which party a type needs: a missing one always throws, while false comes only from the customer
// checks that aDialogos allows.
bool TGravaME2::ChecaPartes(bool aDialogos) {
    const bool semContato = me.Cliente() < 1;
    switch (me.Tipo()) {
    case ttCompra:
        if (semContato)
            recusaSimples("É necessário informar o fornecedor para realizar e entrada de mercadoria");
        return true;
    case 20:
        if (semContato) recusaSimples("A emissão desta transação exige que seja informado uma loja.");
        return !aDialogos || !nfOuNfce() || ChecaClienteNFe();
    case 23:
    case 31:
    case 32:
        if (semContato) recusaSimples("A emissão de NF-e exige que seja informado um cliente.");
        return !aDialogos || !nfOuNfce() || ChecaClienteNFe();
    case 24:
    case 25:
    case 30:
        if (semContato) recusaSimples("A emissão de NF-e exige que seja informado um fornecedor.");
        return true;
    case ttVenda:
        if (me.TipoNFE() != 3) return true;
        if (aDialogos) traco(21);
        if (semContato) recusaSimples("A emissão de NF-e exige que seja informado um cliente.");
        if (!aDialogos) return true;
        if (!ChecaClienteNFe()) return false;
        // Asked only for a new sale; an existing one is not questioned again.
        return !E.FNovo || dados().ChecaCliConsumidorOk(me.Cliente());
    default:
        return true;
    }
}

bool TGravaME2::ChecaClienteNFe() {
    TGanchosGravaME2 &g = GanchosGravaME2();
    // The slot answers 1 for a fault in the registration and 2 for one in the address; other
    // values pass. Each fault opens its form once.
    const auto ok = Dialogo(g.TDados_ClienteOkNFE, "TDados.ClienteOkNFE");
    const std::uint8_t r = ok(me.Cliente());
    if (r == 1) {
        Dialogo(g.EditCli, "TFrmCliente.Editar")(me.Cliente());
        E.FRoot->FCli->Update();
        traco(22);
    } else if (r == 2) {
        traco(23);
        Dialogo(g.EditEnd, "TFrmEndereco.Editar")(me.Cliente());
    } else {
        return true;
    }
    // Asked again after the form closes, and now any fault throws instead of opening another form.
    // A registration put right that then reveals a bad address ends here with the address message.
    switch (ok(me.Cliente())) {
    case 1:
        recusaSimples("Erro de cadastro. Verifique o cadastro para poder emitir esta NF-e.");
    case 2:
        recusaSimples("Erro no endereço. Revise o endereço para poder emitir esta NF-e.");
    default:
        return true;
    }
}

void TGravaME2::ChecaResgate() const {
    qz::db::Table *cli = cliente(me.Cliente());
    if (!cli) recusa("É necessário informar o cliente");
    if (cli->field(QStringLiteral("FidPontos")).asDouble() < E.FTot->PontosNec())
        recusa("Cliente não possui quantidade de pontos suficiente");
}

void TGravaME2::ChecaDebito() const {
    if (me.ValorDebitado() <= Presente) return;
    traco(28);
    // A debt moved to another customer is all new for that one.
    const Currency anterior = me.Cliente() != E.FCliAnt ? Currency() : E.FDebAnt;
    // Only the increase is tested. If the debt was 50 and is now 80 for the same customer, 30 is
    // new; with Debito at 75 and a limit of 100, 105 exceeds it and the sale is refused. For a
    // different customer all 80 would be new.
    const Currency novo = (me.ValorDebitado() - anterior).rounded(4);
    // Comes before the early return below, so a debt without a customer is refused even when it
    // did not grow.
    if (me.Cliente() < 1) recusa("Para ficar em débito é necessário selecionar um cliente");
    if (novo <= Presente) return;
    qz::db::Table *cli = cliente(me.Cliente());
    if (!cli) recusa("Para ficar em débito é necessário selecionar um cliente");
    const qz::db::Field campo = cli->field(QStringLiteral("LimiteDebito"));
    // A null limit means the configured default, while a stored zero stays a real limit of zero.
    const Currency limite = campo.isNull() ? ConfigGlobal().LimiteDebitoPadrao() : campo.asCurrency();
    if (limite < cli->field(QStringLiteral("Debito")).asCurrency() + novo)
        recusa("O limite máximo de débito permitido para esse cliente foi ultrapassado");
}

bool GravaME2(TFrmME2 &aEditor) {
    if (!aEditor.ME()) return false;
    // Disabled for the whole run, whatever happens.
    struct Reativa {
        QAction *a;
        bool antes;
        // Restores the earlier state instead of enabling outright, so an action that was already
        // disabled stays so.
        ~Reativa() { a->setEnabled(antes); }
    } reativa{aEditor.cmGravar, aEditor.cmGravar->isEnabled()};
    // Dialogs opened during the save process events, and an enabled action could start a second
    // save inside the first.
    aEditor.cmGravar->setEnabled(false);
    try {
        return TGravaME2(aEditor).Executa();
    } catch (const std::exception &e) {
        // The store out of reach: the sale stays in the editor, and the same sale (its UID) goes again.
        const TSemConexao sem = SemConexao(e);
        // The bare throw keeps the original exception type for faults that are not about the
        // connection.
        if (sem == TSemConexao::Nao) throw;
        LogDebugClassEx(Classe, QStringLiteral("GravaME2 sem conexão: ") + QString::fromUtf8(e.what()), true);
        // The detail is logged here because the exception thrown next carries only the message for
        // the user.
        if (const auto *u = dynamic_cast<const qz::db::Unavailable *>(&e)) WriteDebugLog(u->detail(), true);
        throw EVeltrin(MsgVendaSemConexao(sem));
    }
}

// Saves the sale as an order to be paid later. With PagPend set beforehand, Executa skips the
// payment dialog and its early checks but still runs the final ones.
bool GravaME2Depois(TFrmME2 &aEditor) {
    TqzMovEst *me = aEditor.ME();
    if (!me) return false;
    const bool pend = me->PagPend();
    const bool recibo = aEditor.cbRecibo->isChecked();
    // Puts back both changed values after a declined or failed save, so the editor does not go on
    // as a pending order. After success they stay, as the order was stored with them.
    const auto volta = [&] {
        me->SetPagPend(pend);
        aEditor.cbRecibo->setChecked(recibo);
    };
    me->SetPagPend(true);
    aEditor.cbRecibo->setChecked(false);
    try {
        if (GravaME2(aEditor)) return true;
    } catch (...) {
        volta();
        throw;
    }
    volta();
    return false;
}
