// The main data module's entry points on a stored transaction: paying or re-paying it through the payment
// dialog, and cancelling it through the store server or through its fiscal document.
#include <QRegularExpression>

#include "base/qzDebugLog.h"
#include "engine/qzDMServ.h"
#include "objects/CatalogoDireitos.h"
#include "objects/StatusVq.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzDebCredValidator.h"
#include "objects/qzErros.h"
#include "objects/qzItemMovEst.h"
#include "objects/qzItensMovEst.h"
#include "objects/qzMovEst.h"
#include "objects/qzPagEspecie.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"
#include "platform/widgets/MessageBoxes.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/TabelasDados.h"

namespace {

// 0 and 50 are the two fiscal statuses in which a payment may still be saved and a cancel goes
// straight to the store server.
constexpr int pgStatusNFESemDocumento = 0;
constexpr int pgStatusNFERejeitada = 50;
constexpr int pgAmbProducao = 1;
constexpr int pgTipoDocVenda = 0;
constexpr int pgTipoNFeDocumento = 3;

QString pgcampoTexto(qz::db::Table &t, const char *nome) {
    return t.field(QLatin1String(nome)).asString();
}

// The value of a name=value line of the Extra text.
QString pgvalorExtra(const QString &aExtra, const QString &aNome) {
    // The pair \r\n comes first in the pattern, so that a Windows line end counts as one break and
    // not two.
    for (const QString &l : aExtra.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        // A line that starts with the equals sign has no name and is skipped. Only the first sign
        // splits, so "EmailNF=a=b" gives "a=b", and the first line with the name wins.
        if (eq > 0 && l.left(eq).compare(aNome, Qt::CaseInsensitive) == 0) return l.mid(eq + 1);
    }
    return {};
}

} // namespace

// Decides from plain values, without reading tables. With CaixaAberto 7, Caixa 5 and CaixaPag 7 a
// paid transaction passes the first test through CaixaPag; with CaixaAberto 0 only a pending one
// passes it. The fiscal status, the user's right and the cancelled flag must then agree as well.
bool TDados::PodeSalvarPagamento(const TCondicaoPagamento &c) {
    const bool caixaOk = (c.CaixaAberto > 0 && c.Caixa == c.CaixaAberto) || c.PagPend ||
                         (c.CaixaAberto > 0 && c.CaixaPag == c.CaixaAberto);
    const bool fiscalOk = c.StatusNFE == pgStatusNFESemDocumento || c.StatusNFE == pgStatusNFERejeitada;
    // Paying a pending transaction and changing a payment already made are separate rights;
    // EditarPagamento fills them from drPagarPedido and drAlterarPagamento.
    const bool direitoOk = c.PagPend ? c.Direito61 : c.Direito62;
    return caixaOk && fiscalOk && direitoOk && !c.Cancelado;
}

// An empty text means no objection; CancelaTran throws whatever else comes back. Statuses 1 and 2
// block in either environment, 20 only in production.
QString TDados::MsgStatusNFE(int aStatusNFE, int aAmbNFe) {
    if (aStatusNFE == 1 || aStatusNFE == 2)
        return QStringLiteral(
            "Não é possível cancelar uma transação que está com a emissão da NF em andamento");
    if (aStatusNFE == 20 && aAmbNFe == pgAmbProducao)
        return QStringLiteral("Essa venda está com a NFC-e em contingência. Ainda não foi transmitida para a "
                              "SEFAZ. Para cancelar a venda é necessário aguardar a conclusão da transmissão "
                              "para a SEFAZ.");
    return {};
}

// Same convention as MsgStatusNFE. Outside production a cancel in progress does not block a new
// one, but status 5 blocks everywhere.
QString TDados::MsgStatusCanc(int aStatusCanc, int aAmbNFe) {
    if ((aStatusCanc == 1 || aStatusCanc == 2) && aAmbNFe == pgAmbProducao)
        return QStringLiteral("Já existe um cancelamento em andamento para essa transação");
    if (aStatusCanc == 5) return QStringLiteral("Essa transação já foi cancelada");
    return {};
}

// True while at least one TEF_Tran row of the transaction is not cancelled. The range takes the
// transaction's UID text, not its number.
bool TDados::verificaTEF(const QString &aTran) {
    qz::db::Table tef(Db(), QStringLiteral("TEF_Tran"), QStringLiteral("ITran"));
    tef.open();
    tef.setRange({qz::Variant(aTran)}, {qz::Variant(aTran)});
    for (tef.first(); !tef.eof(); tef.next())
        if (!tef.field(QStringLiteral("Cancelado")).asBool()) return true;
    return false;
}

// Gives the caller its own copy of the transaction as stored now. The saves below start from it
// and not from what was loaded before a dialog, so they do not write back values that changed
// meanwhile. It throws if the transaction has gone, is cancelled, or is a debit payment.
std::unique_ptr<TqzMovEst> TDados::RelePagamento(std::int32_t aTran) {
    qz::db::Table &t = Tab().tbTran;
    t.refresh();
    if (!t.findKey({aTran}) || t.field(QStringLiteral("Cancelado")).asBool())
        throw EVeltrin(QStringLiteral("Erro localizando transação ") + QString::number(aTran));
    if (t.field(QStringLiteral("Tipo")).asInt() == ttPagDebito)
        throw EVeltrin(
            QStringLiteral("Para alterar um pagamento de débito é necessário cancelar o pagamento e "
                           "faze-lo novamente."));
    auto me = std::make_unique<TqzMovEst>();
    // Reads the row the cursor is on, so nothing may move tbTran between the findKey above and
    // this call.
    me->LeDataset(t);
    FDM->LoadIMEs(*me);
    FDM->LoadPagEsp(me->ID(), me->PagEsp());
    return me;
}

// Takes the payment link off a transaction and makes it pending again, with no payments and
// nothing paid, then saves it as a change.
void TDados::DesfazLinkPagamento(const QString &aUID) {
    std::int32_t id = 0;
    {
        qz::db::Table &t = Tab().tbTran;
        // The block ends the guard before RelePagamento runs: that method searches tbTran by ID,
        // and would fail to find it with the IUID index still selected. Only the id is carried
        // out.
        qz::db::ViewGuard guarda(t);
        t.refresh();
        t.setIndex(QStringLiteral("IUID"));
        if (!t.findKey({aUID})) throw EVeltrin(QStringLiteral("Erro localizando transação ") + aUID);
        id = std::int32_t(t.field(QStringLiteral("ID")).asInt64());
    }
    auto me = RelePagamento(id);
    // The items as stored, copied through their text so that later changes to the transaction do
    // not reach them. AjustaOperacao receives this copy next to the items being changed.
    TqzItensMovEst copia(me.get());
    copia.SetAsString(me->Itens().AsString());
    me->SetVq(false);
    me->SetPagPend(true);
    me->SetStatusVq(svqErroCriacao);
    me->PagEsp().Clear();
    me->SetPago({});
    me->SalvaDescPago();
    me->Itens().AjustaOperacao(copia, false);
    for (int i = 0; i < me->Itens().Count(); ++i)
        me->Itens().GetItem(i)->imPermSemEstoque = true;
    me->SetOperacao(opTranAlteracao);
    FCM->SalvaMovEst(*me);
}

// True means that the payment may go on: nothing had to be asked, or the dialog was confirmed.
// Questions arise only when NFC-e is on, the document is not an NF-e, the transaction was pending,
// and the settings ask for CPF or e-mail.
bool TDados::ObtemDadosConsumidor(const TqzMovEst &ME, bool aEraPendente, QString &aExtra) {
    if (!NFCeAtivo() || ME.TipoNFE() == pgTipoNFeDocumento || !aEraPendente) return true;
    qz::db::Table &cfg = NFConfig();
    const bool pedeCPF = cfg.field(QStringLiteral("PedirCPF")).asBool();
    const bool pedeEmail = cfg.field(QStringLiteral("PedirEmail")).asBool();
    if (!pedeCPF && !pedeEmail) return true;
    bool juridica = false;
    QString cpf, email;
    const bool temCli = ME.Cliente() > 0 && Tab().tbCli.findKey({ME.Cliente()});
    if (temCli) {
        juridica = Tab().tbCli.field(QStringLiteral("PJuridica")).asBool();
        cpf = Tab().tbCli.field(QStringLiteral("Cpf")).asString().trimmed();
        email = Tab().tbCli.field(QStringLiteral("Email")).asString().trimmed();
    }
    // A missing CPF does not count for a customer with PJuridica set, while a missing e-mail
    // counts for everyone. With only PedirCPF on, such a customer therefore goes through without
    // the dialog.
    const bool falta =
        (pedeEmail && pgvalorExtra(aExtra, QStringLiteral("EmailNF")).trimmed().isEmpty()) ||
        (pedeCPF && pgvalorExtra(aExtra, QStringLiteral("CPFNF")).trimmed().isEmpty() && !juridica);
    if (!falta) return true;
    QString copia = aExtra;
    // Keeps what the text already holds and adds a name only when there is a value for it. A last
    // line without a line end gets one first: "A=1" plus a CPF of 123 becomes "A=1", a line break
    // and "CPFNF=123".
    const auto preenche = [&copia](const QString &nome, const QString &valor) {
        if (!pgvalorExtra(copia, nome).trimmed().isEmpty() || valor.isEmpty()) return;
        if (!copia.isEmpty() && !copia.endsWith(QLatin1Char('\n'))) copia += QStringLiteral("\r\n");
        copia += nome + QLatin1Char('=') + valor;
    };
    if (temCli) {
        preenche(QStringLiteral("CPFNF"), cpf);
        preenche(QStringLiteral("EmailNF"), email);
    }
    // The dialog works on the copy, so refusing it leaves the caller's aExtra untouched.
    if (!Dialogo(DialogosDados().TFrmDadosNFCe_Editar, "TFrmDadosNFCe.Editar")(copia, juridica, cpf))
        return false;
    aExtra = copia;
    return true;
}

// Acts only on the step from pending to paid. Changing a payment already made prints nothing, and
// neither does a new payment link, which leaves the transaction pending.
void TDados::ImprimeAposPagamento(const TqzMovEst &ME, bool aEraPendente, bool aImprimir,
                                  bool aSoAutomatico) {
    if (!aEraPendente || ME.PagPend()) return;
    if (NFCeAtivo()) {
        // The receipt follows the fiscal document's arrival.
        if (!TranList.contains(ME.UID())) TranList << ME.UID();
        return;
    }
    TDialogosDados &d = DialogosDados();
    // A hook that is not set counts as no automatic receipt. With aSoAutomatico the user's own
    // print choice has no effect.
    const bool automatico = d.TqzConfigRecibo_ImprimeAuto && d.TqzConfigRecibo_ImprimeAuto(pgTipoDocVenda);
    if (automatico || (aImprimir && !aSoAutomatico))
        Dialogo(d.TdmComp_Imprime, "TdmComp.Imprime")(ME.UID(), false);
}

// Opens the payment of a sale or debit payment and saves what the user changed. A link already
// paid skips the payment dialog and is confirmed directly. In both cases the save is built on a
// second read of the transaction, made after the dialogs.
void TDados::EditarPagamento(std::int32_t aTran) {
    qz::db::Table &t = Tab().tbTran;
    t.refresh();
    if (!t.findKey({aTran}))
        throw EVeltrin(QStringLiteral("Erro localizando transação ") + QString::number(aTran));
    const int tipo = t.field(QStringLiteral("Tipo")).asInt();
    // Other kinds of transaction have no payment to edit here and are left without a message.
    if (tipo != ttVenda && tipo != ttPagDebito) return;

    QString extra = pgcampoTexto(t, "Extra");
    const bool eraPendente = t.field(QStringLiteral("PagPend")).asBool();
    const QString uid = TqzMovEst::GuidTexto(t.field(QStringLiteral("UID")).asGuid());
    TCondicaoPagamento c;
    c.Caixa = t.field(QStringLiteral("Caixa")).asInt();
    c.CaixaPag = t.field(QStringLiteral("CaixaPag")).asInt();
    c.CaixaAberto = Estado.CaixaAberto;
    c.PagPend = eraPendente;
    c.StatusNFE = t.field(QStringLiteral("StatusNFE")).asInt();
    c.Cancelado = t.field(QStringLiteral("Cancelado")).asBool();
    c.Direito61 = TemDireitoAtual(drPagarPedido);
    c.Direito62 = TemDireitoAtual(drAlterarPagamento);
    const bool podeSalvar = PodeSalvarPagamento(c);
    const qz::Currency creditado = t.field(QStringLiteral("Credito")).asCurrency();
    const qz::Currency credUsado = t.field(QStringLiteral("CreditoUsado")).asCurrency();

    auto me = std::make_unique<TqzMovEst>();
    me->LeDataset(t);
    FDM->LoadIMEs(*me);
    TqzPagEspecies pag;
    FDM->LoadPagEsp(aTran, pag);
    pag.SetObs(me->Obs());
    // The payments as they were before the dialog, to tell later whether the user changed
    // anything.
    TqzPagEspecies guardado;
    guardado.Assign(pag);

    TqzDebCredValidator validador;
    const std::int32_t cli = me->Cliente();
    qz::Currency cred, deb;
    // Null means that no limit is stored, which the validator can tell apart from a limit of zero.
    qz::Variant limite = qz::Variant::null();
    if (cli > 0 && Tab().tbCli.findKey({cli})) {
        cred = Tab().tbCli.field(QStringLiteral("ValorCred")).asCurrency();
        deb = Tab().tbCli.field(QStringLiteral("Debito")).asCurrency();
        if (!Tab().tbCli.field(QStringLiteral("LimiteDebito")).isNull())
            limite = qz::Variant(Tab().tbCli.field(QStringLiteral("LimiteDebito")).asCurrency());
    }
    // Old and new customer start out the same. The save takes the customer from the validator's
    // NewCli(), after the dialog has had it.
    validador.SetOldCli(cli, creditado, credUsado, cred, deb);
    validador.SetNewCli(cli, limite, cred, deb);

    if (me->Vq() && me->StatusVq() == svqPago) {
        // Confirming a paid link saves like any payment, so it passes the same checks.
        if (!podeSalvar)
            throw EVeltrin(QStringLiteral("Não é possível alterar o pagamento desta transação."));
        if (!ObtemDadosConsumidor(*me, eraPendente, extra)) return;
        auto novo = RelePagamento(aTran);
        TqzItensMovEst copia(novo.get());
        copia.SetAsString(novo->Itens().AsString());
        // A paid link settles the whole transaction, so the final total becomes the amount paid
        // without asking for it.
        novo->SetPago(novo->TotalFinal());
        novo->SetPagFunc(UsuarioAtual());
        novo->SetRecebidoPor(UsuarioAtual());
        novo->SetPagPend(false);
        novo->SalvaDescPago();
        novo->SetStatusVq(svqConfirmado);
        novo->SetConfirmouVq(true);
        novo->SetExtra(extra);
        novo->Itens().AjustaOperacao(copia, false);
        for (int i = 0; i < novo->Itens().Count(); ++i)
            novo->Itens().GetItem(i)->imPermSemEstoque = true;
        novo->SetOperacao(opTranAlteracao);
        FCM->SalvaMovEst(*novo);
        // No print choice was offered on this path, so only the automatic receipt applies.
        ImprimeAposPagamento(*novo, eraPendente, false, true);
        return;
    }

    qz::Currency descRat = me->DescRat();
    double descPerc = me->DescPerc();
    bool descPorPerc = me->DescPorPerc();
    const qz::Currency descRatAntes = descRat;
    const double descPercAntes = descPerc;
    const bool descPorPercAntes = descPorPerc;
    bool imprimir = false, lp = false, pagDebito = true;
    TqzMovEst *calc = me.get();
    // Holds a plain pointer to the transaction loaded above, which must therefore live until the
    // dialog has closed.
    const auto onGetTax = [calc](qz::Currency aDesconto) { return calc->GetTax(nullptr, aDesconto); };
    if (!Dialogo(DialogosDados().TFrmPagEspecie_Editar, "TFrmPagEspecie.Editar")(
            uid, eraPendente, pag, validador, me->TotalBruto() - me->DescItens(), me->Frete(), true, descRat,
            descPerc, descPorPerc, imprimir, onGetTax, lp, pagDebito, podeSalvar, tipo != ttPagDebito,
            tipo != ttPagDebito, eraPendente, {}))
        return;
    // A read-only dialog sends nothing, whatever it answered.
    if (!podeSalvar) return;
    if (!ObtemDadosConsumidor(*me, eraPendente, extra)) return;
    const bool descontoIgual =
        descRat == descRatAntes && descPerc == descPercAntes && descPorPerc == descPorPercAntes;
    // Without changes there is nothing to send. The exception is a pending transaction with a zero
    // gross total: it has no payment to enter, so the payments stay equal, yet it still has to be
    // saved to stop being pending.
    if (pag.Igual(guardado) && descontoIgual && !(eraPendente && me->TotalBruto().isZero())) return;

    auto novo = RelePagamento(aTran);
    TqzItensMovEst copia(novo.get());
    copia.SetAsString(novo->Itens().AsString());
    // With a link the transaction stays pending and waits for the payment, so the amount paid and
    // the receiving user are not set. Otherwise it is paid now, by the current user.
    if (lp) {
        novo->SetPagPend(true);
        novo->SetVq(true);
        novo->SetStatusVq(svqAguardando);
        novo->SetTipoVq(QStringLiteral("MP"));
    } else {
        novo->SetVq(false);
        novo->SetPagPend(false);
        novo->SetPago(pag.Pago());
        novo->SetPagFunc(UsuarioAtual());
        novo->SetRecebidoPor(UsuarioAtual());
    }
    novo->SetCliente(validador.NewCli());
    novo->SetObs(pag.Obs());
    novo->SetDescRat(descRat);
    novo->SetDescPerc(descPerc);
    novo->SetDescPorPerc(descPorPerc);
    // The payments are replaced as a whole by the dialog's list, not merged with the ones just
    // read.
    novo->PagEsp().Assign(pag);
    novo->SalvaDescPago();
    novo->SetExtra(extra);
    novo->Itens().AjustaOperacao(copia, false);
    for (int i = 0; i < novo->Itens().Count(); ++i)
        novo->Itens().GetItem(i)->imPermSemEstoque = true;
    novo->SetOperacao(opTranAlteracao);
    // Asked before the save: until then the changes exist only in novo, so a refusal leaves the
    // stored transaction as it was.
    if (lp && !ConfirmaVq(*novo)) return;
    FCM->SalvaMovEst(*novo);
    ImprimeAposPagamento(*novo, eraPendente, imprimir, false);
}

// The blocking checks come before any question, so the user is not asked to confirm a cancel that
// cannot be made. False means not found, already cancelled or refused by the user; a blocking
// state throws.
bool TDados::CancelaTran(std::int32_t aTran, bool aSolicitaConfirmacao) {
    qz::db::Table &t = Tab().tbTran;
    t.refresh();
    if (!t.findKey({aTran})) return false;
    if (t.field(QStringLiteral("Cancelado")).asBool()) {
        MsgInfo(QStringLiteral("Essa transação já está cancelada"));
        return false;
    }
    // The fields are copied now because the calls below may move or refresh the shared table.
    const QString uid = TqzMovEst::GuidTexto(t.field(QStringLiteral("UID")).asGuid());
    const int statusNFE = t.field(QStringLiteral("StatusNFE")).asInt();
    const int amb = t.field(QStringLiteral("AmbNFe")).asInt();
    const int tipo = t.field(QStringLiteral("Tipo")).asInt();
    const int tipoNFE = t.field(QStringLiteral("TipoNFE")).asInt();
    const bool vq = t.field(QStringLiteral("Vq")).asBool();
    const int statusVq = t.field(QStringLiteral("StatusVq")).asInt();
    const bool pend = t.field(QStringLiteral("PagPend")).asBool();
    const std::int32_t cliente = t.field(QStringLiteral("Cliente")).asInt();
    // An open TEF operation has to be cancelled first; the check is made only for a store set to
    // Brazil.
    if (ConfigGlobal().PaisBrasil() && verificaTEF(uid))
        throw EVeltrin(
            QStringLiteral("Antes de realizar o cancelamento dessa transação é necessário realizar o "
                           "cancelamento da operação TEF correspondente."));
    if (const QString m = MsgStatusNFE(statusNFE, amb); !m.isEmpty()) throw EVeltrin(m);
    if (const QString m = MsgStatusCanc(t.field(QStringLiteral("StatusCanc")).asInt(), amb); !m.isEmpty())
        throw EVeltrin(m);
    {
        // Any live return blocks, not only the first row that refers to the sale.
        qz::db::Table &aux = Tab().tAuxTran;
        qz::db::ViewGuard guarda(aux);
        if (!aux.isOpen()) aux.open();
        aux.setIndex(QStringLiteral("IUID_ref"));
        aux.refresh();
        // The key joins the sale's UID, the return type and a false cancelled flag, so one search
        // finds a return that still stands and passes over the cancelled ones.
        if (aux.findKey({qz::Variant(uid), qz::Variant(int(ttDevolucao)), qz::Variant(false)}))
            throw EVeltrin(QStringLiteral("Existe uma devolução não cancelada para esta venda."));
    }
    // True for a paid or confirmed link, or for a fiscal type from 1 to 3 with a status above 99.
    // Type 1 with status 100 gets the warning; with status 50 it does not.
    const bool aviso = (vq && (statusVq == svqPago || statusVq == svqConfirmado)) ||
                       (tipoNFE >= 1 && tipoNFE <= 3 && statusNFE > 99);
    QString motivo;
    TDialogosDados &d = DialogosDados();
    // The warning dialog takes the place of the plain question and appears even when
    // aSolicitaConfirmacao is false. It is the one step here that can fill in motivo; after the
    // plain question it stays empty.
    if (aviso) {
        if (!Dialogo(d.TfrmAvisoCancelamento_editar, "TfrmAvisoCancelamento.editar")(aTran, motivo, vq))
            return false;
    } else if (aSolicitaConfirmacao) {
        const QString pergunta = tipo != ttVenda ? QStringLiteral("Deseja realmente cancelar essa transação?")
                                 : pend          ? QStringLiteral("Deseja realmente cancelar esse pedido?")
                                                 : QStringLiteral("Deseja realmente cancelar essa venda?");
        if (PerguntaNao(pergunta)) return false;
    }
    // A status other than 0 or 50 means that the cancel goes through the fiscal document. The
    // hook's answer is then the result, and the direct cancel and the balance update below are not
    // run.
    if (statusNFE != pgStatusNFESemDocumento && statusNFE != pgStatusNFERejeitada)
        return Dialogo(d.CancelaNFE, "CancelaNFE")(aTran, motivo);
    FCM->CancelaTran(aTran, FCM->UsuarioAtual().Username(), motivo);
    // The balances are rebuilt from what the server stored, not from the rows before the cancel.
    if (ConfigGlobal().DebitoCCAtivo() && cliente > 0) FDM->atualizaDebCredCli(std::uint32_t(cliente));
    return true;
}
