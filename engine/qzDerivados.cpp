#include "engine/qzDerivados.h"

#include "objects/TipoTran.h"
#include "platform/core/Decimal.h"
#include "platform/core/Guid.h"
#include "platform/db/Field.h"

using qz::Currency;
using qz::db::Dataset;

namespace {

// Field names come as literals, which the dataset finds by their address without hashing them.
Currency dinheiro(Dataset &d, const QString &campo) {
    return d.field(campo).asCurrency();
}

// A derived column is written only when its value changes, so that an edit of one column does not send
// every derived one with it.
void poeMoeda(Dataset &d, const QString &campo, Currency v) {
    qz::db::Field f = d.field(campo);
    if (f.isNull() || f.asCurrency() != v) f.setCurrency(v);
}

void poeBool(Dataset &d, const QString &campo, bool v) {
    qz::db::Field f = d.field(campo);
    if (f.isNull() || f.asBool() != v) f.setBool(v);
}

bool semDataDerivado(Dataset &d) {
    const qz::db::Field f = d.field(QStringLiteral("DataHora"));
    // A date is stored as a day count in a double.
    return f.isNull() || f.asDouble() <= 0;
}

} // namespace

bool TipoSemDebito(std::uint8_t Tipo) {
    switch (Tipo) {
    case 5:
    case 6:
    case 7:
    case 8:
    case 18:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 27:
    case 28:
    case 30:
    case 31:
    case 32:
        return true;
    default:
        return false;
    }
}

Currency TotalFinalTran(Dataset &Tran) {
    return dinheiro(Tran, QStringLiteral("Total")) - dinheiro(Tran, QStringLiteral("Desconto")) +
           dinheiro(Tran, QStringLiteral("Frete")) + dinheiro(Tran, QStringLiteral("OutDesp")) +
           dinheiro(Tran, QStringLiteral("tax_incluir"));
}

Currency ValorAbertoTran(Dataset &Tran) {
    if (Tran.field(QStringLiteral("Cancelado")).asBool() || Tran.field(QStringLiteral("PagPend")).asBool() ||
        TipoSemDebito(std::uint8_t(Tran.field(QStringLiteral("Tipo")).asInt())))
        return {};
    const Currency v = TotalFinalTran(Tran) - dinheiro(Tran, QStringLiteral("Pago")) -
                       dinheiro(Tran, QStringLiteral("CreditoUsado"));
    return v < Currency() ? Currency() : v;
}

Currency ValorAbertoITran(Dataset &ITran) {
    if (ITran.field(QStringLiteral("Cancelado")).asBool() ||
        ITran.field(QStringLiteral("PagPend")).asBool() ||
        TipoSemDebito(std::uint8_t(ITran.field(QStringLiteral("TipoTran")).asInt())))
        return {};
    return dinheiro(ITran, QStringLiteral("Total")) - dinheiro(ITran, QStringLiteral("Desconto")) -
           dinheiro(ITran, QStringLiteral("Pago"));
}

Currency ValorCCTran(Dataset &Tran) {
    if (Tran.field(QStringLiteral("Cancelado")).asBool() || Tran.field(QStringLiteral("PagPend")).asBool())
        return {};
    Currency v = dinheiro(Tran, QStringLiteral("Credito")) - dinheiro(Tran, QStringLiteral("CreditoUsado"));
    switch (Tran.field(QStringLiteral("Tipo")).asInt()) {
    case 4:
        v -= ValorAbertoTran(Tran);
        break;
    case 8:
    case 34:
    case 37:
        v += dinheiro(Tran, QStringLiteral("Pago"));
        break;
    case 18:
        if (Tran.field(QStringLiteral("OpDevValor")).asInt() == 0)
            v += dinheiro(Tran, QStringLiteral("Total"));
        break;
    default:
        break;
    }
    return v;
}

Currency CustoTMovEst(Dataset &MovEst) {
    // Quantities are double columns; the cost meets them as a decimal.
    return dinheiro(MovEst, QStringLiteral("CustoU"))
        .times(qz::Decimal::fromDouble(MovEst.field(QStringLiteral("Quant")).asDouble()));
}

void DerivaTran(Dataset &Tran) {
    // Every stored transaction carries an UpdID, so that an edit is always checked against the row it read.
    if (Tran.field(QStringLiteral("UpdID")).isNull())
        Tran.field(QStringLiteral("UpdID")).setGuid(qz::Guid::create());
    const Currency totLiq =
        dinheiro(Tran, QStringLiteral("Total")) - dinheiro(Tran, QStringLiteral("Desconto"));
    poeMoeda(Tran, QStringLiteral("TotLiq"), totLiq);
    poeMoeda(Tran, QStringLiteral("TotalFinal"), TotalFinalTran(Tran));
    const auto tipo = std::uint8_t(Tran.field(QStringLiteral("Tipo")).asInt());
    poeBool(Tran, QStringLiteral("MovValor"),
            TipoTranPagEsp(tipo) && !Tran.field(QStringLiteral("PagPend")).asBool());
    poeBool(Tran, QStringLiteral("FechamentoCX"), tipo == ttFechamentoCaixa);
    // Sales and returns: the sales list reads both through one key. Its order keys also hold Vq, so an
    // unset flag is stored as false, which a key range matches.
    poeBool(Tran, QStringLiteral("Vq"), Tran.field(QStringLiteral("Vq")).asBool());
    // The repairs and reports count live rows by Cancelado = false.
    poeBool(Tran, QStringLiteral("Cancelado"), Tran.field(QStringLiteral("Cancelado")).asBool());
    poeBool(Tran, QStringLiteral("VenDev"), tipo == ttVenda || tipo == ttDevolucao);
    const Currency valorCC = ValorCCTran(Tran);
    poeMoeda(Tran, QStringLiteral("ValorCC"), valorCC);
    poeMoeda(Tran, QStringLiteral("SaldoCC"), dinheiro(Tran, QStringLiteral("SaldoAntCC")) + valorCC);
}

void DerivaMovEst(Dataset &MovEst) {
    const auto tipoTran = std::uint8_t(MovEst.field(QStringLiteral("TipoTran")).asInt());
    poeBool(MovEst, QStringLiteral("VenDev"), tipoTran == ttVenda || tipoTran == ttDevolucao);
    const Currency desconto =
        dinheiro(MovEst, QStringLiteral("DescItem")) + dinheiro(MovEst, QStringLiteral("DescRat"));
    const Currency totLiq = dinheiro(MovEst, QStringLiteral("Total")) - desconto;
    poeMoeda(MovEst, QStringLiteral("Desconto"), desconto);
    poeMoeda(MovEst, QStringLiteral("TotLiq"), totLiq);
    poeMoeda(MovEst, QStringLiteral("TotalFinal"), totLiq + dinheiro(MovEst, QStringLiteral("tax_incluir")));
    if (tipoTran == ttVenda) {
        const Currency custoT = CustoTMovEst(MovEst);
        poeMoeda(MovEst, QStringLiteral("CustoT"), custoT);
        poeMoeda(MovEst, QStringLiteral("Lucro"), totLiq - custoT);
    }
    poeBool(MovEst, QStringLiteral("Pend"),
            !MovEst.field(QStringLiteral("Cancelado")).asBool() && semDataDerivado(MovEst));
    // A row that set the product's cost: its type updates costs and the item was not kept from doing so.
    poeBool(MovEst, QStringLiteral("AjustaCusto"),
            InfoTipoTran(std::uint8_t(MovEst.field(QStringLiteral("TipoTran")).asInt())).AtualizaCusto &&
                !MovEst.field(QStringLiteral("NaoAtualizaCusto")).asBool());
}

void DerivaITran(Dataset &ITran) {
    if (ITran.field(QStringLiteral("TipoItem")).asInt() != 1 ||
        ITran.field(QStringLiteral("TipoTran")).asInt() == 8)
        return;
    const Currency desconto =
        dinheiro(ITran, QStringLiteral("DescItem")) + dinheiro(ITran, QStringLiteral("DescRat"));
    poeMoeda(ITran, QStringLiteral("Desconto"), desconto);
    poeMoeda(ITran, QStringLiteral("TotLiq"), dinheiro(ITran, QStringLiteral("Total")) - desconto);
}

void InstalaDerivados(qz::db::Table &Tab, qz::db::Table::Hook depois) {
    void (*deriva)(Dataset &) = nullptr;
    const QString &nome = Tab.def().name();
    if (nome.compare(QLatin1String("Tran"), Qt::CaseInsensitive) == 0)
        deriva = DerivaTran;
    else if (nome.compare(QLatin1String("MovEst"), Qt::CaseInsensitive) == 0)
        deriva = DerivaMovEst;
    else if (nome.compare(QLatin1String("ITran"), Qt::CaseInsensitive) == 0)
        deriva = DerivaITran;
    Tab.beforePost = [deriva, depois = std::move(depois)](qz::db::Table &t) {
        if (deriva) deriva(t);
        if (depois) depois(t);
    };
}
