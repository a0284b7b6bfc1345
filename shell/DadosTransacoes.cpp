// The main data module's entry points that start and edit transactions: each builds the request, asks
// through the editor or another dialog, and sends what the user confirmed to the store server.
#include <cmath>

#include <QFileInfo>

#include "base/qzDebugLog.h"
#include "engine/qzDMServ.h"
#include "objects/PastaPrograma.h"
#include "objects/StatusVq.h"
#include "objects/TipoTran.h"
#include "objects/qzCompCliente.h"
#include "objects/qzConfig.h"
#include "objects/qzDebito.h"
#include "objects/qzEspecie.h"
#include "objects/qzLancExtra.h"
#include "objects/qzLang.h"
#include "objects/qzMovEst.h"
#include "objects/qzProcesso.h"
#include "objects/qzUsuario.h"
#include "platform/db/Table.h"
#include "platform/db/TableGuards.h"
#include "shell/Dados.h"
#include "shell/DialogosDados.h"
#include "shell/TabelasDados.h"

namespace {

// Asked for by the stock screen: a purchase whose NF-e the store issues itself.
constexpr std::int32_t ttCompraNFePropria = 33;
// Set directly by NovoMovEst, without the mode dialog.
constexpr std::uint8_t ModoCompraNFePropria = 3;
// The answer of the supplier return dialog that leaves the editor aside and goes through the
// complete return dialog.
constexpr std::uint8_t ModoDevNFeCompleta = 2;
// Passes of the Evento timer spent waiting for the fiscal dependency installer's marker.
constexpr int PassosEsperaDepend = 5;

// Types outside these ranges get a dialog of their own in EditarTran, or none at all.
bool editavelNoEditor(std::int32_t aTipo) {
    // 26 is listed with the shipments though no type has that code.
    return (aTipo >= ttVenda && aTipo <= ttAjusteMenos) ||
           (aTipo >= ttDevFornecedor && aTipo <= ttTransfEntrada) ||
           (aTipo >= ttRemessaConserto && aTipo <= 26) || (aTipo >= ttOutrasSaidas && aTipo <= ttUsoConsumo);
}

// The first argument of the returned function is true for a new transaction and false for a stored
// one; the last tells whether the user may save.
auto &editor() {
    return Dialogo(DialogosDados().TFrmME2_Editar, "TFrmME2.Editar");
}

// Whole thousandths of a quantity, cut on its decimal value; quantities are double columns.
std::int64_t milesimos(double aQuant) {
    // The product with 1000 can land a hair below the whole number, hence the rounding after the
    // cut. 2.5 and 2.5004 both give 2500.
    return std::llround(TruncaDecimais(3, aQuant) * 1000.0);
}

} // namespace

// Starts a sale in the editor and returns its answer. A closed register stops it with 0, unless
// the payment is left pending.
std::uint8_t TDados::NovaVenda(qz::Guid &aUID, std::int32_t aCliente, bool aPagPend, bool aFidResgate,
                               std::uint8_t) {
    if (!aPagPend && CaixaFechado()) return 0;
    auto me = std::make_unique<TqzMovEst>();
    me->SetTipo(ttVenda);
    me->CriaUID();
    // Handed out before the editor opens, so the caller holds the identifier even when the user
    // gives up.
    aUID = me->NativeUID();
    me->SetOperacao(opTranNova);
    me->SetFidResgate(aFidResgate);
    me->SetPagPend(aPagPend);
    me->SetCliente(aCliente);
    me->SetFunc(UsuarioAtual());
    // Where the store does not demand a seller, the operator is filled in as one.
    if (!ConfigGlobal().ExigirVendedor) me->SetVendedor(me->Func());
    return editor()(true, *me, true);
}

// Starts any kind of transaction. The type decides which question comes first; most paths then
// meet at the end, where the header is filled and the editor opens. A result of 0 covers a
// refusal, a closed register and the paths that end outside the editor.
std::uint8_t TDados::NovoMovEst(std::int32_t aTipoTran, std::int32_t aCliente, bool aPagPend,
                                bool aFidResgate, std::uint8_t aTamanho, bool aDFe) {
    // A start asked for now cancels a purchase still waiting in EventoTimer, which would otherwise
    // open a second editor later.
    FEvento.stop();
    TDialogosDados &d = DialogosDados();
    if (aTipoTran == ttNFeCupons) {
        qz::Guid g = Estado.UltimaTran;
        const bool r = Dialogo(d.TfrmEmi_NFeRef2_Criar, "TfrmEmi_NFeRef2.Criar")(g);
        Estado.UltimaTran = g;
        return r ? 1 : 0;
    }
    if (aTipoTran == ttDevolucao) {
        // Unlike NovaVenda, a return needs an open register whatever aPagPend says.
        if (CaixaFechado()) return 0;
        qz::Guid g = Estado.UltimaTran;
        const bool r = Dialogo(d.TFrmDev_FazDev, "TFrmDev.FazDev")(g);
        Estado.UltimaTran = g;
        return r ? 1 : 0;
    }
    auto me = std::make_unique<TqzMovEst>();
    std::int32_t tipo = aTipoTran;
    // Outside Brazil a purchase goes straight to the editor with no mode set. In Brazil with an
    // interface in another language, the mode is 0 without asking.
    if (tipo == ttCompra && ConfigGlobal().PaisBrasil()) {
        std::uint8_t modo = 0;
        if (EhLinguaPT()) {
            const bool ok = Dialogo(d.TFrmModoCompra_ObtemOpcao,
                                    "TFrmModoCompra.ObtemOpcao")(modo, QStringLiteral("Compra"), true, aDFe);
            if (!ok && EhLinguaPT()) {
                // The installer of the fiscal dependencies takes over; the purchase starts again after it.
                TqzProcesso &p = TqzProcesso::Get();
                // Cleared before the wait begins, so that a signal left from an earlier run does
                // not restart the purchase at once.
                TqzProcesso::SetProcessarEvento(false);
                // This call ends here, so its arguments are parked in the shared TqzProcesso, from
                // which EventoTimer repeats the call with the same values.
                p.TipoTran = aTipoTran;
                p.Cliente = aCliente;
                p.PagPend = aPagPend;
                p.idResgate = aFidResgate;
                p.Tamanho = aTamanho;
                p.DFe = aDFe;
                // A negative count means the signal has not come yet; see EventoTimer.
                FPassosEspera = -1;
                FEvento.start();
                return 0;
            }
            if (!ok) modo = 0;
        }
        me->SetModoCompra(modo);
    } else if (tipo == ttTransfEntrada) {
        std::uint8_t modo = 0;
        if (!Dialogo(d.TFrmModoCompra_ObtemOpcao, "TFrmModoCompra.ObtemOpcao")(
                modo, QStringLiteral("Transferência entre Lojas (Entrada)"), false, false))
            return 0;
        // Answers 1 and 2 exclude each other; any other confirmed answer leaves both flags off.
        me->SetViaXML(modo == 1);
        me->SetViaArquivo(modo == 2);
    } else if (tipo == ttDevFornecedor && NFAtivo()) {
        std::uint8_t modo = 0;
        if (!Dialogo(d.TFrmModoDevFor_ObtemOpcao,
                     "TFrmModoDevFor.ObtemOpcao")(modo, QStringLiteral("Devolução ao Fornecedor"), true))
            return 0;
        // The complete return is issued from the two numbers its dialog fills in, with no
        // TqzMovEst sent from here. The result is 0 even when the note was issued.
        if (modo == ModoDevNFeCompleta) {
            std::uint32_t iTran = 0;
            std::uint32_t iTransp = 0;
            if (Dialogo(d.TfrmDevForCompleta_emitirNF, "TfrmDevForCompleta.emitirNF")(iTran, iTransp))
                Dialogo(d.gerarNFeDevFornecedor, "gerarNFeDevFornecedor")(iTran, iTransp);
            return 0;
        }
    } else if (tipo == ttCompraNFePropria) {
        // This code serves only as a request: the transaction is recorded as an ordinary purchase.
        // The change comes after the ttCompra branch was tested, so the mode question is skipped.
        me->SetModoCompra(ModoCompraNFePropria);
        tipo = ttCompra;
    }
    me->CriaUID();
    // Set before the editor opens, so a cancelled transaction also becomes the last one.
    Estado.UltimaTran = me->NativeUID();
    me->SetTipo(tipo);
    me->SetOperacao(opTranNova);
    me->SetPagPend(aPagPend);
    me->SetFidResgate(aFidResgate);
    me->SetCliente(aCliente);
    me->SetFunc(UsuarioAtual());
    return editor()(true, *me, true);
}

// Resumes the purchase that NovoMovEst put off. While FPassosEspera is negative it waits for the
// ProcessarEvento signal; from 0 on it counts passes until the marker file appears or the limit is
// reached.
void TDados::EventoTimer() {
    if (FPassosEspera < 0) {
        if (!TqzProcesso::ProcessarEvento()) return;
        // The signal is consumed, so it counts for one restart.
        TqzProcesso::SetProcessarEvento(false);
        FPassosEspera = 0;
        return;
    }
    // The installer's marker is awaited tick by tick, so the program keeps answering meanwhile.
    ++FPassosEspera;
    // With a limit of 5, passes 1 to 4 leave while the file is absent; the fifth goes ahead
    // without it.
    if (FPassosEspera < PassosEsperaDepend &&
        !QFileInfo::exists(CaminhoPrograma(QStringLiteral("depend_xml.ini"))))
        return;
    // Timer and count are reset before the call, because NovoMovEst may start a new wait if the
    // mode dialog is refused again. Resetting them afterwards would undo that wait.
    FEvento.stop();
    FPassosEspera = -1;
    const TqzProcesso &p = TqzProcesso::Get();
    try {
        NovoMovEst(p.TipoTran, p.Cliente, p.PagPend, p.idResgate, p.Tamanho, p.DFe);
    } catch (const std::exception &e) {
        // The exception stops here: Qt does not support letting one escape through its event loop.
        LogException(this, QStringLiteral("EventoTimer"), e);
    }
}

// Opens the editor on a new sale filled from a stored one. An unknown transaction or product
// throws before the editor appears, so the user never sees a partial copy.
void TDados::clonarVenda(std::int32_t iTran) {
    TTabelasDados &tab = Tab();
    qz::db::Table &tran = tab.tTran2;
    if (!tran.isOpen()) tran.open();
    if (!tran.findKey({iTran})) throw std::runtime_error("Transação não encontrada.");
    auto me = std::make_unique<TqzMovEst>();
    me->SetTipo(ttVenda);
    me->SetFunc(FCM->UsuarioAtual().Username());
    me->SetDataHora(qz::DateTime::now());
    me->SetOperacao(opTranNova);
    me->SetPagPend(tran.field(QStringLiteral("PagPend")).asBool());
    me->SetTipoNFE(std::uint8_t(tran.field(QStringLiteral("TipoNFE")).asInt()));
    me->SetCliente(tran.field(QStringLiteral("Cliente")).asInt());
    // The order matters: the source's identifier is loaded, copied to UID_Ref, and only then
    // replaced by a new one. Calling CriaUID earlier would lose the link to the source.
    me->SetNativeUID(tran.field(QStringLiteral("UID")).asGuid());
    me->SetUID_Ref(me->UID());
    me->CriaUID();

    qz::db::Table &mov = tab.tbMovEst;
    qz::db::ViewGuard guardaMov(mov);
    // Limits the cursor to this transaction's lines, which is what lets the loop run to eof.
    mov.setRange({iTran}, {iTran});
    for (mov.first(); !mov.eof(); mov.next()) {
        const std::int64_t produto = mov.field(QStringLiteral("Produto")).asInt64();
        // The message uses the name stored on the sale line, since the product record that holds
        // the current one is missing.
        if (!tab.tbPro.findKey({produto}))
            throw std::runtime_error((QStringLiteral("O produto ") +
                                      mov.field(QStringLiteral("Descr")).asString() +
                                      QStringLiteral(" não foi encontrado."))
                                         .toStdString());
        TqzItemMovEst *it = me->NewIME();
        it->imProduto = std::uint32_t(produto);
        it->imProdutoDescr = tab.tbPro.field(QStringLiteral("Descricao")).asString();
        // Quantities and percentages are double columns.
        it->imQuant = mov.field(QStringLiteral("Quant")).asDouble();
        // Prices and discounts are those of the original sale, while the description above is the
        // product's current one.
        it->imUnitario = mov.field(QStringLiteral("Unitario")).asCurrency();
        it->imDescRat = mov.field(QStringLiteral("DescRat")).asCurrency();
        it->imDescItem = mov.field(QStringLiteral("DescItem")).asCurrency();
        it->imDescPerc = mov.field(QStringLiteral("DescPerc")).asDouble();
        it->imDescPorPerc = mov.field(QStringLiteral("DescPorPerc")).asBool();
        it->imTotalSemDesc = mov.field(QStringLiteral("Total")).asCurrency();
        it->_Operacao = opItemNovo;
        // The header's totals are built up from the lines: two lines of 10.00 and 5.50 add 15.50
        // to the gross total.
        me->SetTotalBruto(me->TotalBruto() + it->imTotalSemDesc);
        me->SetDescRat(me->DescRat() + it->imDescRat);
        me->SetDescItens(me->DescItens() + it->imDescItem);
    }
    editor()(true, *me, true);
}

// Finds the numeric ID for an identifier and passes it on; an unknown identifier is ignored
// silently.
void TDados::EditarTran(const QString &aUID, bool aPodeAlterarCli) {
    qz::db::Table &t = Tab().tbTran;
    std::int32_t id = 0;
    {
        // The inner block ends the guard before the other overload searches the same table by ID,
        // which cannot work with the IUID index still selected.
        qz::db::ViewGuard guarda(t);
        t.setIndex(QStringLiteral("IUID"));
        if (!t.findKey({aUID})) return;
        id = t.field(QStringLiteral("ID")).asInt();
    }
    EditarTran(id, aPodeAlterarCli);
}

// Opens a stored transaction in the dialog that suits its type. A transaction not found, or a type
// with no branch here, does nothing.
void TDados::EditarTran(std::int32_t aTran, bool aPodeAlterarCli) {
    qz::db::Table &t = Tab().tbTran;
    // A sale the store server stored a moment ago is not in this cursor's rows yet.
    if (!t.findKey({aTran})) {
        t.refresh();
        if (!t.findKey({aTran})) return;
    }
    TDialogosDados &d = DialogosDados();
    const std::int32_t tipo = t.field(QStringLiteral("Tipo")).asInt();
    if (editavelNoEditor(tipo)) {
        auto me = std::make_unique<TqzMovEst>();
        // The header is read first, because the payments are loaded by the ID it brings.
        me->LeDataset(t);
        FDM->LoadIMEs(*me);
        FDM->LoadPagEsp(me->ID(), me->PagEsp());
        const int status = t.field(QStringLiteral("StatusNFE")).asInt();
        // Only sales are held back by the status: with a value other than 0 or 50 they open
        // read-only.
        const bool podeNFe = tipo != ttVenda || status == 0 || status == 50;
        EditarMovEst(*me, aPodeAlterarCli, podeNFe);
    } else if (tipo == ttPagDebito) {
        TqzDebito deb;
        deb.LeDataset(t);
        FDM->LoadIDebPagos(deb);
        FDM->LoadPagEsp(deb.ID(), deb.PagEsp());
        QString nome;
        // A client that is not found leaves the name empty, and the dialog opens all the same.
        if (Tab().tbCli.findKey({deb.Cliente})) nome = Tab().tbCli.field(QStringLiteral("Nome")).asString();
        Dialogo(d.TFrmDebito_Editar, "TFrmDebito.Editar")(false, deb, nome);
    } else if (tipo == ttSuprimento || tipo == ttSangria) {
        TqzLancExtra le;
        le.LeDataset(t);
        // An entry from another register can be looked at but not saved, so the dialog's answer is
        // checked together with this flag.
        const bool podeSalvar = le.Caixa == Estado.CaixaAberto;
        if (Dialogo(d.TFrmLancExtra_Editar, "TFrmLancExtra.Editar")(false, podeSalvar, le) && podeSalvar)
            FCM->SalvaLancExtra(le);
    } else if (tipo == ttDevolucao) {
        Dialogo(d.TFrmDev_Editar, "TFrmDev.Editar")(aTran);
    }
}

// Edits a loaded transaction and sends the difference. The editor changes ME in place, so the
// original items are kept as text and put back before the two lists are compared.
void TDados::EditarMovEst(TqzMovEst &ME, bool, bool aPodeNFe) {
    if (ME.Tipo() == ttAjusteCusto) return;
    // Taken before the editor runs; afterwards the original items exist nowhere else in ME.
    const QString antes = ME.Itens().AsString();
    if (ME.Sessao() != 0) return;
    // A transaction of register 12 is read-only while register 15 is open; one with register 0 is
    // not tied to any and passes this test.
    const bool podeSalvar =
        !ME.Cancelado() && !(ME.Caixa() > 0 && ME.Caixa() != Estado.CaixaAberto) && aPodeNFe;
    if (!editor()(false, ME, podeSalvar)) return;
    // A read-only edit sends nothing, whatever the editor answered.
    if (!podeSalvar) return;
    TqzItensMovEst editados(&ME);
    // The edited items must be copied out before the next line overwrites them with the originals.
    editados.SetAsString(ME.Itens().AsString());
    ME.Itens().SetAsString(antes);
    // Runs while ME holds the original items again, before AjustaOperacao brings in the edited
    // ones.
    ME.SalvaDescPago();
    ME.Itens().AjustaOperacao(editados, true);
    ME.SetOperacao(opTranAlteracao);
    // A refusal ends the edit with nothing sent to the server.
    if (ME.Vq() && !ConfirmaVq(ME)) return;
    FCM->SalvaMovEst(ME);
}

// True lets the caller go on to save. Refusing the first notice returns false with ME untouched;
// cancelling the second dialog, or an exception, also clears the flags and marks the creation
// error.
bool TDados::ConfirmaVq(TqzMovEst &ME) {
    const auto desiste = [&ME] {
        ME.SetVq(false);
        ME.SetPagPend(false);
        ME.SetStatusVq(svqErroCriacao);
    };
    TDialogosDados &d = DialogosDados();
    try {
        if (!ConfigGlobal().OcultarAvisoTiluza &&
            !Dialogo(d.TfrmAvisoTiluza_confirma, "TfrmAvisoTiluza.confirma")())
            return false;
        std::uint8_t res = 0;
        if (!Dialogo(d.TfrmGetVq_editar, "TfrmGetVq.editar")(ME.UID(), ME.Cliente(), ME.TotalFinal(), res,
                                                             false)) {
            desiste();
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        desiste();
        LogException(this, QStringLiteral("ConfirmaVq"), e);
        // Thrown again so that the caller does not reach its save.
        throw;
    }
}

// Returns a whole sale without opening the editor: the loaded sale is turned into a new
// transaction of type ttDevolucao and sent at once.
void TDados::DevolverVenda(const QString &aUID) {
    qz::db::Table &t = Tab().tbTran;
    auto me = std::make_unique<TqzMovEst>();
    {
        qz::db::ViewGuard guarda(t);
        t.setIndex(QStringLiteral("IUID"));
        if (!t.findKey({aUID})) return;
        me->LeDataset(t);
    }
    // The items are loaded while the header still carries the sale's own ID, which is zeroed
    // below.
    FDM->LoadIMEs(*me);
    me->CriaUID();
    me->SetTipo(ttDevolucao);
    me->SetID(0);
    me->SetOperacao(opTranNova);
    for (int i = 0; i < me->Itens().Count(); ++i) {
        TqzItemMovEst *it = me->Itens().GetItem(i);
        it->imID = 0;
        // An item without quantity keeps a zero price rather than dividing by zero.
        it->imUnitario = it->imQuant == 0
                             ? qz::Currency()
                             : TruncaDecimais(-1, (it->imTotalSemDesc - it->DescTot()) / it->imQuant);
        it->imTotalSemDesc = ArredondaDecimais(4, it->imUnitario * it->imQuant);
        // Cleared only after DescTot was used above; left in place, they would be deducted a
        // second time from a price that is already net.
        it->imDescRat = qz::Currency();
        it->imDescItem = qz::Currency();
        it->imTipoTran = std::uint8_t(ttDevolucao);
        it->_Operacao = opItemNovo;
    }
    FCM->SalvaMovEst(*me);
}

// Replaces the order's payments with a single one for the full total and saves once ConfirmaVq
// agrees. The work is done on a copy in memory, so each return of false leaves the stored order as
// it was.
bool TDados::ConvertePedido_Vq(const QString &aUID) {
    qz::db::Table &t = Tab().tbTran;
    auto me = std::make_unique<TqzMovEst>();
    {
        qz::db::ViewGuard guarda(t);
        t.setIndex(QStringLiteral("IUID"));
        if (!t.findKey({aUID})) return false;
        me->LeDataset(t);
    }
    FDM->LoadIMEs(*me);
    me->PagEsp().Clear();
    TqzPagEspecie *pe = me->PagEsp().NewItem();
    pe->peEspecie = gEspecies().IDEspecieVq();
    const TqzEspecie *esp = gEspecies().GetPorID(pe->peEspecie);
    // A payment kind missing from the list gets type 0.
    pe->peTipo = esp ? esp->Tipo() : 0;
    pe->peValor = me->TotalFinal();
    // The header's tendered amount follows its one payment line, as the store server checks.
    me->SetPago(pe->peValor);
    if (me->Sessao() != 0) return false;
    me->SalvaDescPago();
    me->SetVq(true);
    // The status while the dialogs are open; it moves to svqAguardando only after the
    // confirmation, so that is the one the server receives.
    me->SetStatusVq(svqCriando);
    me->SetTipoVq(QStringLiteral("MP"));
    if (!ConfirmaVq(*me)) return false;
    me->SetStatusVq(svqAguardando);
    me->SetOperacao(opTranAlteracao);
    FCM->SalvaMovEst(*me);
    // Set after the save, so an exception there leaves it unchanged.
    MostrarVqAoAtualizar = true;
    return true;
}

// The header shared by the cost and stock corrections; the caller adds its single item and sends
// it.
std::unique_ptr<TqzMovEst> TDados::NovaCorrecao(std::int32_t aTipo) {
    auto me = std::make_unique<TqzMovEst>();
    me->SetTipo(aTipo);
    // With no open register the request carries no register rather than the module's -1.
    me->SetCaixa(std::max<std::int32_t>(Estado.CaixaAberto, 0));
    me->SetDataHora(qz::DateTime::now());
    me->SetFunc(UsuarioAtual());
    me->SetOperacao(opTranNova);
    return me;
}

// Records a new cost as a transaction with one item of quantity 0, the cost standing both as price
// and as unit cost. True means only that the save did not throw.
bool TDados::CorrigeCusto(std::uint32_t aProduto, qz::Currency aCusto) {
    auto me = NovaCorrecao(ttAjusteCusto);
    TqzItemMovEst *it = me->NewIME();
    it->imProduto = aProduto;
    it->imQuant = 0;
    it->imUnitario = aCusto;
    it->imCustoU = aCusto;
    it->imItem = 1;
    it->imTipoTran = std::uint8_t(ttAjusteCusto);
    it->_Operacao = opItemNovo;
    FCM->SalvaMovEst(*me);
    return true;
}

// Going from 10 to 7.5 compares 10000 with 7500 and sends ttAjusteMenos with 2.5. The type carries
// the direction, so the quantity is positive either way.
bool TDados::CorrigeEstoque(std::uint32_t aProduto, double aAnt, double aNovo) {
    const std::int64_t ant = milesimos(aAnt);
    const std::int64_t novo = milesimos(aNovo);
    // Values equal to the thousandth send nothing, so noise in the doubles does not create an
    // adjustment.
    if (ant == novo) return false;
    const std::int32_t tipo = novo > ant ? ttAjusteMais : ttAjusteMenos;
    auto me = NovaCorrecao(tipo);
    TqzItemMovEst *it = me->NewIME();
    it->imProduto = aProduto;
    it->imQuant = novo > ant ? aNovo - aAnt : aAnt - aNovo;
    it->imItem = 1;
    it->imTipoTran = std::uint8_t(tipo);
    it->_Operacao = opItemNovo;
    FCM->SalvaMovEst(*me);
    return true;
}
