/*
 * Holds one product line of a transaction, works out its amounts and maps it to its MovEst and
 * ITran rows. LoadFromDataset fills the line and then its tax lines; SaveToDataset and
 * SaveToITranDataset write the two rows, the second using imID as its link, so the MovEst ID must
 * be known first. The amounts build on each other, from DescTot through TotalFinal and ValorPagar
 * to Debito, and a combo child's totals are zero. Payment state comes from the owning TqzMovEst,
 * which may be absent. A points redemption shows and stores points in place of prices.
 */
#include "objects/qzItemMovEst.h"

#include "base/qzDebugLog.h"
#include "objects/FormatSettings.h"
#include "objects/TipoTran.h"
#include "objects/qzBaseNumeros.h"
#include "objects/qzConfig.h"
#include "objects/qzMovEst.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace {

// Drops the fraction instead of rounding, so 12.9 points show as 12.
QString InteiroCortado(double v) {
    return QString::number(std::int64_t(TruncaDecimais(0, v)));
}

// Keeps "no date" distinct in the database: the caller decides when the column must be null, and d
// is then ignored.
void SetOuNulo(qz::db::Field f, const qz::DateTime &d, bool nulo) {
    if (nulo)
        f.setNull();
    else
        f.setDateTime(d);
}

} // namespace

// imTaxItens is given the address of its item, one reason the class cannot be copied. FMovEst is
// declared last and so initialised last: while imTaxItens is being built the owner is not set yet,
// and its constructor must not ask for it.
TqzItemMovEst::TqzItemMovEst(TqzMovEst *aMovEst)
    : imUID(qz::Guid::create()), imTaxItens(this), FMovEst(aMovEst) {}

// The tag only selects this overload. imUID keeps its default, which saves creating a GUID that
// the text would replace at once.
TqzItemMovEst::TqzItemMovEst(TqzMovEst *aMovEst, ParaLer) : imTaxItens(this), FMovEst(aMovEst) {}

// The split, the tax lines and _Ref go with the item; FMovEst is a plain pointer to the owner and
// is not freed.
TqzItemMovEst::~TqzItemMovEst() = default;

void TqzItemMovEst::AssignFrom(const TqzItemMovEst &O) {
    if (&O == this) return;
    imID = O.imID;
    // The copy takes over the identity too, so Filho gives the same answer for the copy of a combo
    // parent as for the parent itself.
    imUID = O.imUID;
    imID_Ref = O.imID_Ref;
    imTran = O.imTran;
    imProduto = O.imProduto;
    imProdutoDescr = O.imProdutoDescr;
    imQuant = O.imQuant;
    imFracao = O.imFracao;
    imPromo = O.imPromo;
    imPodeAlterarPreco = O.imPodeAlterarPreco;
    imUnitario = O.imUnitario;
    imTotalSemDesc = O.imTotalSemDesc;
    imCustoU = O.imCustoU;
    imItem = O.imItem;
    imDescRat = O.imDescRat;
    imDescItem = O.imDescItem;
    imDescPerc = O.imDescPerc;
    imDescPorPerc = O.imDescPorPerc;
    imOutDesp = O.imOutDesp;
    imPago = O.imPago;
    imDataHora = O.imDataHora;
    imCancelado = O.imCancelado;
    imEstoqueAnt = O.imEstoqueAnt;
    imTipoTran = O.imTipoTran;
    imCliente = O.imCliente;
    imSessao = O.imSessao;
    imCaixa = O.imCaixa;
    imCategoria = O.imCategoria;
    imITran = O.imITran;
    imPermSemEstoque = O.imPermSemEstoque;
    imFidResgate = O.imFidResgate;
    imFidPontos = O.imFidPontos;
    imTax_id = O.imTax_id;
    imDebDev = O.imDebDev;
    imDadosFiscais = O.imDadosFiscais;
    imxPed = O.imxPed;
    imiItemPed = O.imiItemPed;
    imComboPai = O.imComboPai;
    imComboFilho = O.imComboFilho;
    imUID_ComboPai = O.imUID_ComboPai;
    imNaoAtualizaCusto = O.imNaoAtualizaCusto;
    imTax_valor_isento = O.imTax_valor_isento;
    imObs = O.imObs;
    imVq = O.imVq;
    _Recibo = O._Recibo;
    _Operacao = O._Operacao;
    imNaoControlaEstoque = O.imNaoControlaEstoque;
    imTaxIsento = O.imTaxIsento;
    // Goes through text because each set of tax lines is tied to its own item. It must run before
    // the two amounts below are copied, since reading the lines recalculates them.
    imTaxItens.SetAsString(O.imTaxItens.AsString());
    // The amounts as the source holds them, not as the copied lines recompute them.
    imTax_incluir = O.imTax_incluir;
    imTax_incluido = O.imTax_incluido;
}

// Quantities, percentages and points are compared as exact doubles, with no tolerance, so a
// recomputed value that differs in its last bit makes the items unequal.
bool TqzItemMovEst::Igual(const TqzItemMovEst &O) const {
    const bool campos =
        imID == O.imID && imUID == O.imUID && imID_Ref == O.imID_Ref && imTran == O.imTran &&
        imProduto == O.imProduto && imQuant == O.imQuant && imUnitario == O.imUnitario &&
        imTotalSemDesc == O.imTotalSemDesc && imCustoU == O.imCustoU && imItem == O.imItem &&
        imDescRat == O.imDescRat && imDescItem == O.imDescItem && imDescPerc == O.imDescPerc &&
        imDescPorPerc == O.imDescPorPerc && imOutDesp == O.imOutDesp && imPago == O.imPago &&
        imDataHora == O.imDataHora && imCancelado == O.imCancelado && imEstoqueAnt == O.imEstoqueAnt &&
        imTipoTran == O.imTipoTran && imCliente == O.imCliente && imSessao == O.imSessao &&
        imCaixa == O.imCaixa && imCategoria == O.imCategoria && imITran == O.imITran &&
        imPermSemEstoque == O.imPermSemEstoque && imFidResgate == O.imFidResgate &&
        imFidPontos == O.imFidPontos && imDebDev == O.imDebDev && imDadosFiscais == O.imDadosFiscais &&
        imxPed == O.imxPed && imiItemPed == O.imiItemPed && imComboPai == O.imComboPai &&
        imComboFilho == O.imComboFilho && imUID_ComboPai == O.imUID_ComboPai &&
        imTax_valor_isento == O.imTax_valor_isento && imObs == O.imObs && imVq == O.imVq &&
        _Operacao == O._Operacao && imNaoControlaEstoque == O.imNaoControlaEstoque &&
        imTaxIsento == O.imTaxIsento;
    if (!campos) return false;
    // Once this passes, both splits are present or both absent, so the next line can dereference
    // O.imPagEsp. AssignFrom does not copy the split, so a copy of an item that has one is not
    // equal to its source until the split is set as well.
    if (bool(imPagEsp) != bool(O.imPagEsp)) return false;
    if (imPagEsp && !imPagEsp->Igual(*O.imPagEsp)) return false;
    // The owners are compared by payment state only; items of two different transactions can still
    // be equal.
    return PagPend() == O.PagPend();
}

bool TqzItemMovEst::PagPend() const {
    return FMovEst && FMovEst->PagPend();
}

std::int32_t TqzItemMovEst::CaixaPag() const {
    // Both cases give 0, so a caller that must tell "no owner" from "payment pending" has to check
    // MovEst() itself, as SaveToITranDataset does with FMovEst.
    if (!FMovEst || FMovEst->PagPend()) return 0;
    return FMovEst->CaixaPag();
}

// A cancelled line moves no stock, and SaldoPost relies on this: with 10 in stock, quantity 3 and
// a factor of -1 it gives 7, but 10 once the line is cancelled.
int TqzItemMovEst::Fator() const {
    return imCancelado ? 0 : FatorEstoqueTran(imTipoTran);
}

// Depends on the type alone, not on Fator, so a cancelled line of one of these types still counts
// as an entry.
bool TqzItemMovEst::Entrada() const {
    switch (imTipoTran) {
    case 5:
    case 6:
    case 18:
    case 21:
    case 23:
    case 27:
    case 28:
        return true;
    default:
        return false;
    }
}

int TqzItemMovEst::ItemIndex() const {
    return FMovEst ? FMovEst->Itens().ItemIndex(this) : -1;
}

// Adds the item's own discount and its share of the transaction's discount. Combo children are not
// zeroed here, only in the totals. Since TotalFinal calls this, each total built on it also writes
// a log line while debugging is on.
qz::Currency TqzItemMovEst::DescTot() const {
    const qz::Currency r = imDescItem + imDescRat;
    if (DebugLigado()) LogDebug(QStringLiteral("TqzItemMovEst.DescTot ") + NumeroAtivo(r));
    return r;
}

// Leaves out the share of the transaction's discount: 100.00 with imDescItem 10.00 and imDescRat
// 5.00 gives 90.00 here and 85.00 in TotalFinal.
qz::Currency TqzItemMovEst::TotalMenosDescItem() const {
    return imComboFilho ? qz::Currency() : imTotalSemDesc - imDescItem;
}

qz::Currency TqzItemMovEst::TotalFinal() const {
    return imComboFilho ? qz::Currency() : imTotalSemDesc - DescTot();
}

qz::Currency TqzItemMovEst::ValorPagar() const {
    return imComboFilho ? qz::Currency() : TotalFinal() + imTax_incluir;
}

qz::Currency TqzItemMovEst::Debito() const {
    if (imTipoTran != ttVenda || imCancelado) return {};
    // Not limited at zero: 88.00 due with 50.00 paid leaves 38.00, but with 90.00 paid the result
    // is -2.00.
    return ValorPagar() - imPago;
}

QString TqzItemMovEst::Descr() const {
    // A cost adjustment moves no stock: its quantity is 0 and the new cost is its unit price.
    if (imTipoTran == ttAjusteCusto) return imProdutoDescr + QStringLiteral(" = ") + MoedaStr(imUnitario);
    return NumeroAtivo(imQuant) + QStringLiteral(" X ") + imProdutoDescr;
}

QString TqzItemMovEst::DescItemStr() const {
    return MoedaStr(imDescItem);
}

QString TqzItemMovEst::UnitarioStr() const {
    // imFidPontos covers the whole line, so it is divided by the quantity, with 0 shown when there
    // is none. The cut fraction means the parts may not add up: 30 points for 4 units show as 7
    // each, while SubtotalStr shows 30.
    if (imFidResgate) return InteiroCortado(imQuant != 0 ? imFidPontos / imQuant : 0);
    return MoedaStr(imUnitario);
}

QString TqzItemMovEst::SubtotalStr() const {
    if (imFidResgate) return InteiroCortado(imFidPontos);
    return MoedaStr(imTotalSemDesc);
}

QString TqzItemMovEst::TotalStr() const {
    // Discounts do not apply to points, so subtotal and total are the same number for a
    // redemption.
    if (imFidResgate) return InteiroCortado(imFidPontos);
    // Shows the line before the transaction's discount is shared out, so it can be higher than
    // TotalFinal. A combo child shows zero here, although SubtotalStr still shows its
    // imTotalSemDesc.
    return MoedaStr(TotalMenosDescItem());
}

// Clearing works one way: switching back to the earlier type does not restore the amounts. Types
// other than the purchase and the two stock adjustments change nothing but imTipoTran.
void TqzItemMovEst::AtualizaTipoTran(std::uint8_t Tipo) {
    imTipoTran = Tipo;
    if (Tipo == ttCompra) {
        imPago = {};
    } else if (Tipo == ttAjusteMais || Tipo == ttAjusteMenos) {
        // A stock adjustment carries no money, but imQuant is kept because it still drives the
        // stock balance.
        imUnitario = {};
        imTotalSemDesc = {};
        imCustoU = {};
        imDescRat = {};
        imDescItem = {};
        imOutDesp = {};
        imTax_incluir = {};
        imTax_incluido = {};
        imTax_valor_isento = {};
        imPago = {};
    }
}

// Reads the current row, so the caller must position T first. Fields without a column here, such
// as imPagEsp, imUnid, imPromo and imNaoTaxado, keep their values when an object is reused.
void TqzItemMovEst::LoadFromDataset(qz::db::Dataset &T, qz::db::Table &MovEstTax) {
    imID = T.field(QStringLiteral("ID")).asInt();
    imUID = T.field(QStringLiteral("UID")).asGuid();
    // Unsigned IDs are read as 64 bits and then narrowed, because values above 2147483647 do not
    // fit a signed 32-bit integer.
    imID_Ref = std::uint32_t(T.field(QStringLiteral("ID_Ref")).asInt64());
    imTran = std::uint32_t(T.field(QStringLiteral("Tran")).asInt64());
    imTipoTran = std::uint8_t(T.field(QStringLiteral("TipoTran")).asInt());
    imProduto = std::uint32_t(T.field(QStringLiteral("Produto")).asInt64());
    imProdutoDescr = T.field(QStringLiteral("Descr")).asString();
    imObs = T.field(QStringLiteral("Obs")).asString();
    // Quantities, percentages, balances and points are double columns.
    imQuant = T.field(QStringLiteral("Quant")).asDouble();
    imUnitario = T.field(QStringLiteral("Unitario")).asCurrency();
    imTotalSemDesc = T.field(QStringLiteral("Total")).asCurrency();
    imCustoU = T.field(QStringLiteral("CustoU")).asCurrency();
    // Narrowed to 16 bits, so positions must stay within 0 to 65535; 65536 would become 0.
    imItem = std::uint16_t(T.field(QStringLiteral("Item")).asInt());
    imDescRat = T.field(QStringLiteral("DescRat")).asCurrency();
    imDescItem = T.field(QStringLiteral("DescItem")).asCurrency();
    imDescPerc = T.field(QStringLiteral("DescPerc")).asDouble();
    imDescPorPerc = T.field(QStringLiteral("DescPorPerc")).asBool();
    imOutDesp = T.field(QStringLiteral("OutDesp")).asCurrency();
    imPago = T.field(QStringLiteral("Pago")).asCurrency();
    // A null date reads as 0.
    imDataHora = T.field(QStringLiteral("DataHora")).asDateTime();
    imCancelado = T.field(QStringLiteral("Cancelado")).asBool();
    imEstoqueAnt = T.field(QStringLiteral("EstoqueAnt")).asDouble();
    imCliente = std::uint32_t(T.field(QStringLiteral("Cliente")).asInt64());
    imSessao = T.field(QStringLiteral("Sessao")).asInt();
    imCaixa = T.field(QStringLiteral("Caixa")).asInt();
    imCategoria = T.field(QStringLiteral("Categoria")).asString();
    imITran = T.field(QStringLiteral("ITran")).asInt();
    imPermSemEstoque = T.field(QStringLiteral("PermSemEstoque")).asBool();
    imFidResgate = T.field(QStringLiteral("FidResgate")).asBool();
    imFidPontos = T.field(QStringLiteral("FidPontos")).asDouble();
    imTax_id = std::uint32_t(T.field(QStringLiteral("tax_id")).asInt64());
    imTax_incluido = T.field(QStringLiteral("tax_incluido")).asCurrency();
    imTax_incluir = T.field(QStringLiteral("tax_incluir")).asCurrency();
    imComissao = T.field(QStringLiteral("Comissao")).asCurrency();
    imComissaoPerc = T.field(QStringLiteral("ComissaoPerc")).asDouble();
    imComissaoLucro = T.field(QStringLiteral("ComissaoLucro")).asBool();
    imDebDev = T.field(QStringLiteral("DebDev")).asCurrency();
    imDadosFiscais = T.field(QStringLiteral("DadosFiscais")).asString();
    imxPed = T.field(QStringLiteral("xPedido")).asString();
    imiItemPed = std::int32_t(T.field(QStringLiteral("nItemPedido")).asInt64());
    imComboPai = T.field(QStringLiteral("ComboPai")).asBool();
    imComboFilho = T.field(QStringLiteral("ComboFilho")).asBool();
    imUID_ComboPai = T.field(QStringLiteral("UID_ComboPai")).asGuid();
    imNaoAtualizaCusto = T.field(QStringLiteral("NaoAtualizaCusto")).asBool();
    imTax_valor_isento = T.field(QStringLiteral("tax_valor_isento")).asCurrency();
    imTaxIsento = T.field(QStringLiteral("Tax_isento")).asBool();
    imNaoControlaEstoque = T.field(QStringLiteral("NaoControlaEstoque")).asBool();
    imVq = T.field(QStringLiteral("Vq")).asBool();
    // Runs after the columns, so the item's ID and amounts are already in place when the tax lines
    // are loaded.
    imTaxItens.LoadFromDataset(MovEstTax);
    _Recibo = false;
    // The object now matches its stored row, so it starts with no pending edit.
    _Operacao = opItemNenhuma;
}

void TqzItemMovEst::SaveToDataset(qz::db::Dataset &T) const {
    T.field(QStringLiteral("UID")).setGuid(imUID);
    T.field(QStringLiteral("ID_Ref")).setInt64(imID_Ref);
    T.field(QStringLiteral("Tran")).setInt64(imTran);
    T.field(QStringLiteral("TipoTran")).setInt(imTipoTran);
    T.field(QStringLiteral("Produto")).setInt64(imProduto);
    T.field(QStringLiteral("Descr")).setString(imProdutoDescr);
    T.field(QStringLiteral("Obs")).setString(imObs);
    T.field(QStringLiteral("Quant")).setDouble(imQuant);
    // Each branch also nulls columns of the other, so a row in edit state that changes from money
    // to points, or back, does not keep the old figures.
    if (imFidResgate) {
        // Paid with points: no money on the row; DescRat stays as the row has it.
        for (const char *c :
             {"Unitario", "Total", "Desconto", "DescItem", "DescPerc", "DescPorPerc", "OutDesp", "Pago"})
            T.field(QString::fromLatin1(c)).setNull();
        T.field(QStringLiteral("FidPontos")).setDouble(imFidPontos);
    } else {
        T.field(QStringLiteral("Unitario")).setCurrency(imUnitario);
        T.field(QStringLiteral("Total")).setCurrency(imTotalSemDesc);
        T.field(QStringLiteral("DescRat")).setCurrency(imDescRat);
        T.field(QStringLiteral("DescItem")).setCurrency(imDescItem);
        T.field(QStringLiteral("DescPerc")).setDouble(imDescPerc);
        T.field(QStringLiteral("DescPorPerc")).setBool(imDescPorPerc);
        T.field(QStringLiteral("OutDesp")).setCurrency(imOutDesp);
        T.field(QStringLiteral("Pago")).setCurrency(imPago);
        // The engine's readers take the row's whole discount from here.
        T.field(QStringLiteral("Desconto")).setCurrency(imDescItem + imDescRat);
        T.field(QStringLiteral("FidPontos")).setNull();
    }
    T.field(QStringLiteral("CustoU")).setCurrency(imCustoU);
    T.field(QStringLiteral("Item")).setInt(imItem);
    SetOuNulo(T.field(QStringLiteral("DataHora")), imDataHora, imDataHora.isZero());
    T.field(QStringLiteral("Cancelado")).setBool(imCancelado);
    T.field(QStringLiteral("EstoqueAnt")).setDouble(imEstoqueAnt);
    T.field(QStringLiteral("Cliente")).setInt64(imCliente);
    T.field(QStringLiteral("Sessao")).setInt(imSessao);
    T.field(QStringLiteral("Caixa")).setInt(imCaixa);
    T.field(QStringLiteral("Categoria")).setString(imCategoria);
    T.field(QStringLiteral("ITran")).setInt(imITran);
    T.field(QStringLiteral("PermSemEstoque")).setBool(imPermSemEstoque);
    T.field(QStringLiteral("FidResgate")).setBool(imFidResgate);
    // Only the tax totals go on this row. The tax lines themselves are not written here and must
    // be saved separately.
    T.field(QStringLiteral("tax_id")).setInt64(imTax_id);
    T.field(QStringLiteral("tax_incluido")).setCurrency(imTax_incluido);
    T.field(QStringLiteral("tax_incluir")).setCurrency(imTax_incluir);
    // AssignFrom skips the three commission fields, so saving a copy writes the copy's own values,
    // not those of its source.
    T.field(QStringLiteral("Comissao")).setCurrency(imComissao);
    T.field(QStringLiteral("ComissaoPerc")).setDouble(imComissaoPerc);
    T.field(QStringLiteral("ComissaoLucro")).setBool(imComissaoLucro);
    T.field(QStringLiteral("DebDev")).setCurrency(imDebDev);
    T.field(QStringLiteral("DadosFiscais")).setString(imDadosFiscais);
    T.field(QStringLiteral("xPedido")).setString(imxPed);
    T.field(QStringLiteral("nItemPedido")).setInt64(imiItemPed);
    T.field(QStringLiteral("ComboPai")).setBool(imComboPai);
    T.field(QStringLiteral("ComboFilho")).setBool(imComboFilho);
    // The parent link is stored for children only; a GUID left in imUID_ComboPai on any other line
    // does not reach the database.
    if (imComboFilho)
        T.field(QStringLiteral("UID_ComboPai")).setGuid(imUID_ComboPai);
    else
        T.field(QStringLiteral("UID_ComboPai")).setNull();
    T.field(QStringLiteral("NaoAtualizaCusto")).setBool(imNaoAtualizaCusto);
    T.field(QStringLiteral("tax_valor_isento")).setCurrency(imTax_valor_isento);
    T.field(QStringLiteral("Tax_isento")).setBool(imTaxIsento);
    T.field(QStringLiteral("NaoControlaEstoque")).setBool(imNaoControlaEstoque);
    T.field(QStringLiteral("Vq")).setBool(imVq);
    // Derived from the type at each save and not read back by LoadFromDataset, so the type remains
    // the one source for it.
    T.field(QStringLiteral("Entrada")).setBool(Entrada());
}

void TqzItemMovEst::SaveToITranDataset(qz::db::Dataset &T) const {
    // Asked once from the owner and used for both the flag and the date below, so the two agree on
    // the row.
    const bool pend = PagPend();
    T.field(QStringLiteral("PagPend")).setBool(pend);
    T.field(QStringLiteral("Tran")).setInt64(imTran);
    T.field(QStringLiteral("Caixa")).setInt64(imCaixa);
    T.field(QStringLiteral("Cancelado")).setBool(imCancelado);
    T.field(QStringLiteral("TipoTran")).setInt(imTipoTran);
    T.field(QStringLiteral("Sessao")).setInt64(imSessao);
    T.field(QStringLiteral("Cliente")).setInt64(imCliente);
    // A pending line gets no date here even when imDataHora is set, whereas SaveToDataset stores
    // that date whether or not payment is pending.
    SetOuNulo(T.field(QStringLiteral("DataHora")), imDataHora, imDataHora.isZero() || pend);
    T.field(QStringLiteral("TipoItem")).setInt(1);
    // Links this row to the MovEst row. imID is -1 on a new item and SaveToDataset does not set
    // it, so the caller must fill it in between the two saves.
    T.field(QStringLiteral("ItemID")).setInt64(imID);
    T.field(QStringLiteral("ItemPos")).setInt(imItem);
    // Null means there is no owner to ask; 0 comes from CaixaPag while the payment is pending.
    if (FMovEst)
        T.field(QStringLiteral("CaixaPag")).setInt64(CaixaPag());
    else
        T.field(QStringLiteral("CaixaPag")).setNull();
    // Unlike SaveToDataset, this also nulls DescRat, so a redemption's row keeps no discount at
    // all.
    if (imFidResgate) {
        for (const char *c :
             {"Total", "Desconto", "OutDesp", "Pago", "DescRat", "DescItem", "DescPorPerc", "DescPerc"})
            T.field(QString::fromLatin1(c)).setNull();
        // Goes with the points and is null on money lines; a redemption of 30 points is stored as
        // FidFator -1 and FidPontos 30.
        T.field(QStringLiteral("FidFator")).setInt(-1);
        T.field(QStringLiteral("FidPontos")).setDouble(imFidPontos);
    } else {
        T.field(QStringLiteral("Total")).setCurrency(imTotalSemDesc);
        T.field(QStringLiteral("DescRat")).setCurrency(imDescRat);
        T.field(QStringLiteral("DescItem")).setCurrency(imDescItem);
        T.field(QStringLiteral("DescPorPerc")).setBool(imDescPorPerc);
        T.field(QStringLiteral("DescPerc")).setDouble(imDescPerc);
        T.field(QStringLiteral("OutDesp")).setCurrency(imOutDesp);
        T.field(QStringLiteral("Pago")).setCurrency(imPago);
        // The row's whole discount, stored beside its two parts: 10.00 on the item and a 5.00
        // share give 15.00.
        T.field(QStringLiteral("Desconto")).setCurrency(imDescItem + imDescRat);
        T.field(QStringLiteral("FidFator")).setNull();
        T.field(QStringLiteral("FidPontos")).setNull();
    }
    T.field(QStringLiteral("comboPai")).setBool(imComboPai);
    T.field(QStringLiteral("comboFilho")).setBool(imComboFilho);
    T.field(QStringLiteral("tax_valor_isento")).setCurrency(imTax_valor_isento);
    T.field(QStringLiteral("Tax_isento")).setBool(imTaxIsento);
    T.field(QStringLiteral("Vq")).setBool(imVq);
}

QString TqzItemMovEst::PagEspStr() const {
    return imPagEsp ? imPagEsp->AsString() : QString();
}

void TqzItemMovEst::SetPagEspStr(const QString &S) {
    // Matches PagEspStr, which returns empty text when there is no split, so an absent split
    // survives a round trip.
    if (S.isEmpty()) {
        imPagEsp.reset();
        return;
    }
    // An existing split is refilled in place, so pointers to it stay valid. A newly created one
    // stays attached even if reading the text throws.
    if (!imPagEsp) imPagEsp = std::make_unique<TqzPagEspecies>();
    imPagEsp->SetAsString(S);
}
