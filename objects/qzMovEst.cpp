/*
 * Holds the header of a transaction together with its items and payments, and keeps the three
 * consistent. Setters copy header values down to the items, while totals and debts are worked out
 * from the header amounts, the items' taxes and the credit used. The spreading methods go the
 * other way and divide header amounts over the items: SalvaDescPago runs SalvaOutDesp itself, and
 * RateioItensCombo comes after it, since it splits the share a combo parent has just received.
 * TotalBruto must already be right by then, because the shares are proportions of it.
 */
#include "objects/qzMovEst.h"

#include <algorithm>
#include <stdexcept>

#include "base/GuidEx.h"
#include "base/qzDebugLog.h"
#include "objects/FormatSettings.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzBaseTexto.h"
#include "objects/qzConfig.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace {

// fromRaw counts in steps of 0.0001, so 100 steps make one cent.
const qz::Currency UmCentavo = qz::Currency::fromRaw(100);       // 0.01
const qz::Currency LimiteDebito = qz::Currency::fromRaw(90);     // 0.009
const qz::Currency LimitePagouTotal = qz::Currency::fromRaw(10); // 0.001

// Currency decimals as a number of places a money amount can be brought to.
int CasasMoeda() {
    // An amount has four decimals at most, so a larger setting is held to 4 and a negative one to
    // 0.
    return std::clamp(qz::programFormat().currencyDecimals, 0, 4);
}

// A share of a spread amount: amount × base / total, cut toward zero to the currency decimals after the
// pre-rounding at 10 decimals; nothing when the amount is not spread.
qz::Currency Cota(qz::Currency amount, qz::Currency total, qz::Currency base) {
    // The zero check keeps the division valid. An amount below one cent, or a negative one, gives
    // no share here, so the callers' last item receives all of it. With two decimals, 10.00 spread
    // over a total of 30.00 gives an item of 10.00 a share of 3.33.
    if (total.isZero() || amount < UmCentavo) return {};
    return base.scaled(amount, total, qz::Rounding::Cut, CasasMoeda());
}

template <typename T> void Log(const char *texto, T v) {
    // The text is put together only when the debug log is on, as the totals below call this often.
    if (DebugLigado()) LogDebug(QString::fromUtf8(texto) + NumeroAtivo(v));
}

} // namespace

const TPropTable &TqzMovEst::TabelaPropriedades() {
    using M = TqzMovEst;
    // Built once and shared. Entries name setters and not fields, so a value assigned by property
    // name also reaches the items through setters such as SetID and SetCaixa. The three tax values
    // have no setter because they are worked out from the items on each call.
    static const TPropTable t(TClasseCS::TabelaPropriedades(),
                              {
                                  Prop("ID", &M::ID, &M::SetID),
                                  Prop("UID", &M::UID, &M::SetUID),
                                  Prop("UID_Ref", &M::UID_Ref, &M::SetUID_Ref),
                                  Prop("UpdID", &M::UpdID, &M::SetUpdID),
                                  Prop("OpDevValor", &M::OpDevValor, &M::SetOpDevValor),
                                  Prop("DataHora", &M::DataHora, &M::SetDataHora),
                                  Prop("Cliente", &M::Cliente, &M::SetCliente),
                                  Prop("TranspEnt", &M::TranspEnt, &M::SetTranspEnt),
                                  Prop("Tipo", &M::Tipo, &M::SetTipo),
                                  Prop("Func", &M::Func, &M::SetFunc),
                                  Prop("Vendedor", &M::Vendedor, &M::SetVendedor),
                                  Prop("RecebidoPor", &M::RecebidoPor, &M::SetRecebidoPor),
                                  Prop("TotalBruto", &M::TotalBruto, &M::SetTotalBruto),
                                  Prop("Frete", &M::Frete, &M::SetFrete),
                                  Prop("OutDesp", &M::OutDesp, &M::SetOutDesp),
                                  Prop("TranspPesoL", &M::TranspPesoL, &M::SetTranspPesoL),
                                  Prop("TranspEsp", &M::TranspEsp, &M::SetTranspEsp),
                                  Prop("TranspMarca", &M::TranspMarca, &M::SetTranspMarca),
                                  Prop("QelVersion", &M::QelVersion, &M::SetQelVersion),
                                  Prop("TranspPesoB", &M::TranspPesoB, &M::SetTranspPesoB),
                                  Prop("TranspVol", &M::TranspVol, &M::SetTranspVol),
                                  Prop("TranspPesoVol", &M::TranspPesoVol, &M::SetTranspPesoVol),
                                  Prop("DescItens", &M::DescItens, &M::SetDescItens),
                                  Prop("DescRat", &M::DescRat, &M::SetDescRat),
                                  Prop("DescTot", &M::DescTot, nullptr),
                                  Prop("DescPerc", &M::DescPerc, &M::SetDescPerc),
                                  Prop("DescPorPerc", &M::DescPorPerc, &M::SetDescPorPerc),
                                  Prop("tax_valor_isento", &M::tax_valor_isento, nullptr),
                                  Prop("tax_incluido", &M::tax_incluido, nullptr),
                                  Prop("tax_incluir", &M::tax_incluir, nullptr),
                                  Prop("Pago", &M::Pago, &M::SetPago),
                                  Prop("Obs", &M::Obs, &M::SetObs),
                                  Prop("ObsNF", &M::ObsNF, &M::SetObsNF),
                                  Prop("Extra", &M::Extra, &M::SetExtra),
                                  Prop("TipoNFE", &M::TipoNFE, &M::SetTipoNFE),
                                  Prop("StatusNFE", &M::StatusNFE, &M::SetStatusNFE),
                                  Prop("Cancelado", &M::Cancelado, &M::SetCancelado),
                                  Prop("CanceladoPor", &M::CanceladoPor, &M::SetCanceladoPor),
                                  Prop("CanceladoEm", &M::CanceladoEm, &M::SetCanceladoEm),
                                  Prop("Caixa", &M::Caixa, &M::SetCaixa),
                                  Prop("CaixaPag", &M::CaixaPag, &M::SetCaixaPag),
                                  Prop("Maq", &M::Maq, &M::SetMaq),
                                  Prop("NomeCliente", &M::NomeCliente, &M::SetNomeCliente),
                                  Prop("Sessao", &M::Sessao, &M::SetSessao),
                                  Prop("Descr", &M::Descr, &M::SetDescr),
                                  Prop("XMLCompra", &M::XMLCompra, &M::SetXMLCompra),
                                  Prop("Operacao", &M::Operacao, &M::SetOperacao),
                                  Prop("Recibo", &M::Recibo, &M::SetRecibo),
                                  Prop("StrItens", &M::StrItens, &M::SetStrItens),
                                  Prop("FidResgate", &M::FidResgate, &M::SetFidResgate),
                                  Prop("PagPend", &M::PagPend, &M::SetPagPend),
                                  Prop("PagFunc", &M::PagFunc, &M::SetPagFunc),
                                  Prop("PagEspStr", &M::PagEspStr, &M::SetPagEspStr),
                                  Prop("Entregar", &M::Entregar, &M::SetEntregar),
                                  Prop("endereco_entrega", &M::endereco_entrega, &M::Setendereco_entrega),
                                  Prop("saldoAntCC", &M::saldoAntCC, &M::SetsaldoAntCC),
                                  Prop("TaxIsento", &M::TaxIsento, &M::SetTaxIsento),
                                  Prop("Vq", &M::Vq, &M::SetVq),
                                  Prop("StatusVq", &M::StatusVq, &M::SetStatusVq),
                                  Prop("TipoVq", &M::TipoVq, &M::SetTipoVq),
                                  Prop("ConfirmouVq", &M::ConfirmouVq, &M::SetConfirmouVq),
                                  Prop("Vq_Reembolso", &M::Vq_Reembolso, &M::SetVq_Reembolso),
                                  Prop("Vq_UID", &M::Vq_UID, &M::SetVq_UID),
                              });
    return t;
}

// The list keeps a raw pointer to this object, so the object must stay at its address while the
// list lives. Items and payments exist from the start and are used below without null checks;
// FItensAnt stays null until LoadItensAnt.
TqzMovEst::TqzMovEst()
    : FItens(std::make_unique<TqzItensMovEst>(this)), FPagEsp(std::make_unique<TqzPagEspecies>()) {}

TqzMovEst::~TqzMovEst() = default;

QString TqzMovEst::GuidTexto(const qz::Guid &G) {
    // The empty GUID is written as empty text and not as a row of zeros; TextoGuid turns empty
    // text back into the empty GUID, so the pair round-trips.
    return G.isEmpty() ? QString() : G.toString();
}

qz::Guid TqzMovEst::TextoGuid(const QString &S) {
    return S.isEmpty() ? qz::Guid::empty() : TGuidEx::FromString(S);
}

// --- row form ---

void TqzMovEst::LeDataset(qz::db::Dataset &Tab) {
    // The base class goes first, then the columns whose names differ from the property names are
    // read by hand: "Total" holds TotalBruto. A column the dataset lacks leaves its field as it
    // was.
    TClasseCS::LeDataset(Tab);
    const int total = Tab.fieldIndex(QStringLiteral("Total"));
    if (total >= 0) FTotalBruto = Tab.field(total).asCurrency();
    // The row keeps the exemption as "tax_isento"; without it a reopened exempt sale would charge the tax.
    const int isento = Tab.fieldIndex(QStringLiteral("tax_isento"));
    if (isento >= 0) FTaxIsento = Tab.field(isento).asBool();
    LogDebugObj(this, QStringLiteral("LeDataset DescTot - ") + NumeroAtivo(DescTot()));
    LogDebugObj(this, QStringLiteral("LeDataset TotalBruto - ") + NumeroAtivo(FTotalBruto));
}

void TqzMovEst::SalvaDataset(qz::db::Dataset &Tab) {
    TClasseCS::SalvaDataset(Tab);
    LogDebugObj(this, QStringLiteral("SalvaDataset DescTot - ") + NumeroAtivo(DescTot()));
    LogDebugObj(this, QStringLiteral("SalvaDataset TotalBruto - ") + NumeroAtivo(FTotalBruto));
    const int total = Tab.fieldIndex(QStringLiteral("Total"));
    if (total >= 0) Tab.field(total).setCurrency(FTotalBruto);
    const int desconto = Tab.fieldIndex(QStringLiteral("Desconto"));
    // The column takes both discounts together, the items' own and the spread one, so it cannot
    // tell them apart when read back; LeDataset does not use it.
    if (desconto >= 0) Tab.field(desconto).setCurrency(DescTot());
}

// --- identity and items ---

void TqzMovEst::CriaUID() {
    FUID = qz::Guid::create();
}

// Gives the new item the header's current values; SetID, SetTipo, SetCancelado, SetCaixa and
// SetFidResgate pass on later changes. An item added straight through the list's NewItem lacks
// these values until a setter runs.
TqzItemMovEst *TqzMovEst::NewIME() {
    TqzItemMovEst *it = FItens->NewItem();
    it->imTran = std::uint32_t(FID);
    // Items hold the type in one byte, so only the low eight bits are kept.
    it->imTipoTran = std::uint8_t(FTipo & 0xFF);
    it->imCancelado = FCancelado;
    it->imCaixa = FCaixa;
    it->imFidResgate = FFidResgate;
    it->imCliente = std::uint32_t(FCliente);
    return it;
}

// Takes a snapshot of the items, which QuantOk later compares with the edited ones. Going through
// the text form gives separate items, so later edits do not touch the snapshot. SetAsString clears
// the list first, so a second call replaces the snapshot. The list has no owner, and neither do
// its items.
void TqzMovEst::LoadItensAnt() {
    if (!FItensAnt) FItensAnt = std::make_unique<TqzItensMovEst>(nullptr);
    FItensAnt->SetAsString(FItens->AsString());
}

// Adds S as it is given; the setters further down go through GravaValorLista with a key instead.
void TqzMovEst::AddExtraInfo(const QString &S) {
    qz::StringList sl;
    sl.setText(FExtra);
    sl.add(S);
    FExtra = sl.text();
}

void TqzMovEst::SetID(std::int32_t v) {
    if (v == FID) return;
    FID = v;
    // The cast turns an ID of -1 into 4294967295.
    for (int i = 0; i < FItens->Count(); ++i)
        FItens->GetItem(i)->imTran = std::uint32_t(v);
}

void TqzMovEst::SetTipo(std::int32_t v) {
    FTipo = v;
    // Items marked removed are updated too, here and in the setters below, so they still match the
    // header.
    for (int i = 0; i < FItens->Count(); ++i)
        FItens->GetItem(i)->imTipoTran = std::uint8_t(v & 0xFF);
}

void TqzMovEst::SetCancelado(bool v) {
    if (v == FCancelado) return;
    FCancelado = v;
    for (int i = 0; i < FItens->Count(); ++i)
        FItens->GetItem(i)->imCancelado = v;
}

void TqzMovEst::SetCaixa(std::int32_t v) {
    FCaixa = v;
    for (int i = 0; i < FItens->Count(); ++i)
        FItens->GetItem(i)->imCaixa = v;
}

void TqzMovEst::SetSessao(std::int32_t v) {
    FSessao = v;
    for (int i = 0; i < FItens->Count(); ++i)
        FItens->GetItem(i)->imSessao = v;
}

void TqzMovEst::SetFidResgate(bool v) {
    FFidResgate = v;
    for (int i = 0; i < FItens->Count(); ++i)
        FItens->GetItem(i)->imFidResgate = v;
}

// --- Extra lines ---

bool TqzMovEst::ObsNF() const {
    return LeValorLista(FExtra, QStringLiteral("obsnf")) == QStringLiteral("1");
}

void TqzMovEst::SetObsNF(bool v) {
    // Off is written as an empty value here and as "0" in SetViaXML and SetViaArquivo; the getters
    // read both as off, since they look for exactly "1".
    GravaValorLista(FExtra, QStringLiteral("obsnf"), v ? QStringLiteral("1") : QString());
}

QString TqzMovEst::Orcamento() const {
    return LeValorLista(FExtra, QStringLiteral("orcamento")).trimmed();
}

void TqzMovEst::SetOrcamento(const QString &aUID) {
    GravaValorLista(FExtra, QStringLiteral("orcamento"), aUID);
}

std::uint8_t TqzMovEst::ModoCompra() const {
    // Text that is missing or not a number gives 0, which is neither the 1 that ViaXML looks for
    // nor the 2 of ViaArquivo.
    return std::uint8_t(LeValorLista(FExtra, QStringLiteral("ModoCompra")).trimmed().toInt());
}

void TqzMovEst::SetModoCompra(std::uint8_t v) {
    GravaValorLista(FExtra, QStringLiteral("ModoCompra"), QString::number(v));
}

bool TqzMovEst::ViaXML() const {
    // Either source is enough, so SetViaXML(false) does not turn this off while ModoCompra is 1.
    // ViaArquivo works the same way with 2.
    return LeValorLista(FExtra, QStringLiteral("viaxml")) == QStringLiteral("1") || ModoCompra() == 1;
}

void TqzMovEst::SetViaXML(bool v) {
    GravaValorLista(FExtra, QStringLiteral("viaxml"), v ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TqzMovEst::ViaArquivo() const {
    return LeValorLista(FExtra, QStringLiteral("viaarquivo")) == QStringLiteral("1") || ModoCompra() == 2;
}

void TqzMovEst::SetViaArquivo(bool v) {
    GravaValorLista(FExtra, QStringLiteral("viaarquivo"), v ? QStringLiteral("1") : QStringLiteral("0"));
}

// --- queries ---

bool TqzMovEst::PodeAlterarTipoNFE() const {
    return FStatusNFE == 1 || FStatusNFE == 50;
}

bool TqzMovEst::PodeSalvarSemCaixa() const {
    return FTipo != ttVenda && FTipo != ttDevolucao;
}

bool TqzMovEst::TipoEmiteNF() const {
    // For a purchase the configuration decides; for the other types, the type table.
    if (FTipo == ttCompra) return EmitirNFeCompra();
    return InfoTipoTran(std::uint8_t(FTipo)).EmiteNFeTela;
}

bool TqzMovEst::PagouTotal() const {
    // Too much paid fails as well as too little. In steps of 0.0001, a difference of 0.0009 still
    // counts as paid in full and 0.0010 does not.
    return (TotalFinal() - FPago).abs() < LimitePagouTotal;
}

double TqzMovEst::QuantTot() const {
    double soma = 0;
    for (int i = 0; i < FItens->Count(); ++i) {
        const TqzItemMovEst *it = FItens->GetItem(i);
        if (it->imComboFilho) continue;
        // An item sold by fraction counts as one piece whatever its quantity, and other quantities
        // lose their decimals: 0.75 of a fractioned product and 3 units of another make 4.
        soma += it->imFracao ? 1.0 : TruncaDecimais(0, it->imQuant);
    }
    return soma;
}

int TqzMovEst::QuantTotFilhos() const {
    int n = 0;
    for (int i = 0; i < FItens->Count(); ++i)
        if (FItens->GetItem(i)->imComboFilho) ++n;
    return n;
}

// Checks only the increase over the snapshot against the stock. With 5 before and 2 in stock, 7 is
// accepted and 8 refused; a quantity that stays the same or falls passes even when the stock is
// negative. Without a snapshot the whole quantity counts as an increase.
bool TqzMovEst::QuantOk(std::int64_t Produto, double EstoqueAtual, double QuantAdd) const {
    const double antes = FItensAnt ? FItensAnt->QuantProduto(Produto) : 0;
    const double agora = FItens->QuantProduto(Produto) + QuantAdd;
    return !(agora > antes && agora - antes > EstoqueAtual);
}

// --- totals ---

qz::Currency TqzMovEst::GetDescTot() const {
    const qz::Currency r = FDescRat + FDescItens;
    Log("GetDescTot DescTot - ", r);
    return r;
}

qz::Currency TqzMovEst::calcDescRat() const {
    // With a fixed discount the stored amount stands. Otherwise the amount is worked out but not
    // stored, so a caller that wants it in the header must set it. At two decimals, 10 percent of
    // 99.99 is 9.999 and is cut to 9.99.
    if (!FDescPorPerc) return FDescRat;
    // The stored percentage as its decimal; cut to the currency decimals like every spread share.
    return TotalMenosDescItens().percent(qz::Decimal::fromDouble(FDescPerc), qz::Rounding::Cut, CasasMoeda());
}

double TqzMovEst::calcPercDescRat() const {
    if (FDescPorPerc) return FDescPerc;
    const qz::Currency base = TotalMenosDescItens();
    // The reverse of calcDescRat: 5.00 off a base of 50.00 gives 10. A base of 0 or less has no
    // meaningful percentage and would break the division, so it gives 0.
    if (base <= qz::Currency()) return 0;
    return FDescRat.ratio(base) * 100;
}

double TqzMovEst::CalcPercDescTot() const {
    const qz::Currency desc = DescTot();
    double r = 0;
    if (desc > qz::Currency() && FTotalBruto > qz::Currency()) r = desc.ratio(FTotalBruto) * 100;
    Log("CalcPercDescTot DescTot - ", r);
    return r;
}

qz::Currency TqzMovEst::tax_valor_isento() const {
    return FItens->get_tax_valor_isento();
}

qz::Currency TqzMovEst::tax_incluido() const {
    return FItens->get_tax_incluido();
}

qz::Currency TqzMovEst::tax_incluir() const {
    // An exempt transaction charges no tax on top, while tax_valor_isento returns the items'
    // figure without looking at the exemption.
    return FTaxIsento ? qz::Currency() : FItens->get_tax_incluir();
}

qz::Currency TqzMovEst::TotalFinal() const {
    Log("TotalFinal TotalBruto - ", FTotalBruto);
    const qz::Currency desc = DescTot();
    Log("TotalFinal DescTot - ", desc);
    // Taxes already included in the prices are not added again; only those charged on top are.
    // Gross 100.00, discounts 10.00, freight 5.00, other expenses 2.00 and tax on top 3.00 make
    // 100.00, or 97.00 when exempt.
    qz::Currency r = FTotalBruto - desc + FFrete + FOutDesp;
    if (!FTaxIsento) r += tax_incluir();
    Log("TotalFinal DescTot Result- ", r);
    return r;
}

qz::Currency TqzMovEst::ValorTroco() const {
    // Negative while the payment falls short: with a total of 50.00, 30.00 paid and 5.00 of credit
    // used, the result is -15.00.
    return FPago + FPagEsp->CreditoUsado() - TotalFinal();
}

qz::Currency TqzMovEst::ValorDebitado() const {
    // A cancelled transaction, one with a session number, a redemption or one with its payment
    // pending puts nothing on the customer's debt. Otherwise the debt is the unpaid rest, and an
    // overpayment gives 0, not a negative debt.
    if (FCancelado || FSessao != 0 || FFidResgate || FPagPend) return {};
    const qz::Currency r = TotalFinal() - FPago - FPagEsp->CreditoUsado();
    return r < qz::Currency() ? qz::Currency() : r;
}

qz::Currency TqzMovEst::DebitoFrete() const {
    if (InfoTipoTran(std::uint8_t(FTipo)).SemDebitoFrete || FPagPend) return {};
    // Whatever was received covers the freight before the goods, as in SalvaDescPago: with freight
    // of 10.00 and 4.00 received, 6.00 is owed.
    const qz::Currency r = FFrete - (FPagEsp->CreditoUsado() + FPago);
    return r > qz::Currency() ? r : qz::Currency();
}

// With nothing to compare against, only a debt above 0.009 matters. Against B, a different amount
// counts even when the debt fell to 0, and so does a real debt that moved to another customer.
bool TqzMovEst::SalvarDebFrete(const TqzMovEst *B) const {
    const qz::Currency deb = DebitoFrete();
    if (!B) return deb > LimiteDebito;
    return deb != B->DebitoFrete() || (FCliente != B->FCliente && deb > LimiteDebito);
}

// Not a plain query: it stores the discount in the header and spreads discount and payment over
// the items again before reading the tax, so the items change too.
qz::Currency TqzMovEst::GetTax(QObject *, qz::Currency Desconto) {
    FDescRat = Desconto;
    SalvaDescPago();
    return tax_incluir();
}

// --- spreading ---
//
// Removed items keep their values and take no part. Shares are cut toward zero and the rest goes to the
// last item kept, so that the items always add up to the header even when the last item was removed. Combo
// children take no share of their own: their parent's share is split over them by RateioItensCombo, and a
// share given to them as well would be counted twice.

namespace {

// Picks the item that takes the rest of a spread amount. A combo child is chosen only when no
// other item is left, and -1 comes back when every item is removed or the list is empty, in which
// case nothing is spread.
int UltimoComCota(const TqzItensMovEst &itens) {
    int ultimo = -1;
    int ultimoQualquer = -1;
    for (int i = 0; i < itens.Count(); ++i) {
        const TqzItemMovEst *it = itens.GetItem(i);
        if (it->_Operacao == opItemRemovido) continue;
        ultimoQualquer = i;
        if (!it->imComboFilho) ultimo = i;
    }
    return ultimo >= 0 ? ultimo : ultimoQualquer;
}

} // namespace

void TqzMovEst::SalvaOutDesp() {
    // The rest starts as the full amount and loses each share given out. With 10.00 over three
    // items of 10.00 and a gross total of 30.00, the first two get 3.33 and the last 3.34.
    qz::Currency resto = FOutDesp;
    const int ultimo = UltimoComCota(*FItens);
    std::uint16_t n = 0;
    for (int i = 0; i < FItens->Count(); ++i) {
        TqzItemMovEst *it = FItens->GetItem(i);
        if (it->_Operacao == opItemRemovido) continue;
        // Items are numbered from 1 without gaps, leaving out the removed ones, which keep their
        // old number.
        it->imItem = ++n;
        if (i == ultimo)
            it->imOutDesp = resto;
        else if (it->imComboFilho)
            it->imOutDesp = {};
        else
            it->imOutDesp = Cota(FOutDesp, FTotalBruto, it->imTotalSemDesc);
        resto -= it->imOutDesp;
    }
    FItens->RecalcTax();
}

void TqzMovEst::SalvaDescPago() {
    // Other expenses are spread first, so each item already has its share of them when its amount
    // due is taken below.
    SalvaOutDesp();
    qz::Currency resto = FDescRat;
    const qz::Currency base = TotalMenosDescItens();
    // The freight is paid first.
    const qz::Currency recebido = FPagEsp->CreditoUsado() + FPago;
    // What is left for the goods after the freight, never below 0: with freight of 5.00 and 20.00
    // received, 15.00 remains.
    qz::Currency disponivel = FFrete >= recebido ? qz::Currency() : recebido - FFrete;
    const int ultimo = UltimoComCota(*FItens);
    std::uint16_t n = 0;
    for (int i = 0; i < FItens->Count(); ++i) {
        TqzItemMovEst *it = FItens->GetItem(i);
        if (it->_Operacao == opItemRemovido) continue;
        it->imItem = ++n;
        if (i == ultimo)
            it->imDescRat = resto;
        else if (it->imComboFilho)
            it->imDescRat = {};
        else
            it->imDescRat = Cota(FDescRat, base, it->imTotalSemDesc - it->imDescItem);
        it->imTaxIsento = FTaxIsento;
        // The tax on top follows the new share before the item's due is taken, or a changed discount would
        // leave one item overpaid and the next one in debt.
        it->imTaxItens.RecalcTax();
        const qz::Currency devido = it->ValorPagar();
        // Items are paid in list order until the money runs out. With 15.00 available and dues of
        // 10.00 and 8.00, the first is paid in full and the second gets 5.00. Money beyond the sum
        // of the dues is given to no item.
        it->imPago = devido <= disponivel ? devido : disponivel;
        disponivel -= it->imPago;
        resto -= it->imDescRat;
    }
    FItens->RecalcTax();
}

// Brings the header in line with the type: a purchase keeps no paid amount, and a stock or cost
// adjustment keeps no money amounts. The items' shares are not cleared here and follow only when
// the spreading runs again.
void TqzMovEst::SalvaTipoTran() {
    FItens->AtualizaTipoTran(std::uint8_t(FTipo & 0xFF));
    if (FTipo == ttCompra) {
        FPago = {};
    } else if (FTipo == ttAjusteMais || FTipo == ttAjusteMenos || FTipo == ttAjusteCusto) {
        FTotalBruto = {};
        FDescRat = {};
        FPago = {};
        FOutDesp = {};
    }
}

// Splits each combo parent's discounts over its children. It must run after SalvaDescPago, which
// sets the parent's share and resets those of the children; each later run of SalvaDescPago calls
// for another one of this.
void TqzMovEst::RateioItensCombo() {
    for (int p = 0; p < FItens->Count(); ++p) {
        TqzItemMovEst *pai = FItens->GetItem(p);
        // The parent's total is the divisor of the shares, so a parent without a positive total is
        // skipped.
        if (!pai->imComboPai || pai->imTotalSemDesc <= qz::Currency()) continue;
        std::vector<TqzItemMovEst *> filhos;
        for (int i = 0; i < FItens->Count(); ++i) {
            TqzItemMovEst *c = FItens->GetItem(i);
            if (c->imComboFilho && c->Filho(*pai)) filhos.push_back(c);
        }
        // Each child's share of the parent's discount, rounded to cents (halves to even); the first child
        // with the greatest total above 0 takes what the rounding leaves.
        std::vector<qz::Currency> totais;
        qsizetype maior = -1;
        for (const TqzItemMovEst *c : filhos) {
            // The total is pushed after this test, so totais.size() is still the child's own
            // index, the same as in filhos. The strict comparison keeps the first of equal totals.
            if (c->imTotalSemDesc > qz::Currency() &&
                (maior < 0 || c->imTotalSemDesc > totais[size_t(maior)]))
                maior = qsizetype(totais.size());
            totais.push_back(c->imTotalSemDesc);
        }
        // One split serves both discounts, with the target field passed as a member pointer. A
        // discount of 1.00 on a parent of 30.00 with three children of 10.00 gives 0.33 each, and
        // the cent left makes the first 0.34.
        const auto reparte = [&](qz::Currency desconto, qz::Currency TqzItemMovEst::*campo) {
            // With no discount to split, the children's fields are left as they are.
            if (desconto <= qz::Currency()) return;
            const auto cotas = qz::Currency::shareOut(desconto, pai->imTotalSemDesc, totais, maior,
                                                      qz::Rounding::HalfEven, 2);
            for (size_t i = 0; i < filhos.size(); ++i)
                filhos[i]->*campo = cotas[i];
        };
        reparte(pai->imDescItem, &TqzItemMovEst::imDescItem);
        reparte(pai->imDescRat, &TqzItemMovEst::imDescRat);
    }
}

// Takes Q units of the product out, starting with its first item. With items of 2 and 5 units and
// Q = 4, the first is deleted and the second drops to 3, its total recalculated from the unit
// price. Q of 0 or less does nothing. The header's total is not touched here.
void TqzMovEst::ApagarProduto(std::int64_t Produto, double Q) {
    while (Q > 0) {
        const int i = FItens->AchaProduto(Produto);
        // Reached when the list holds less than Q; the items deleted on the way stay deleted.
        if (i < 0) throw std::runtime_error("Produto não encontrado");
        TqzItemMovEst *it = FItens->GetItem(i);
        if (it->imQuant > Q) {
            it->imQuant -= Q;
            // Quantities are double columns.
            it->imTotalSemDesc = it->imUnitario.times(qz::Decimal::fromDouble(it->imQuant));
            return;
        }
        Q -= it->imQuant;
        // The returned owner is dropped, which frees the item; the next search then finds the
        // product's following item.
        FItens->Delete(i);
    }
}
