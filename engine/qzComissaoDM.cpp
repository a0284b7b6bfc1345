// Sales commissions: a share of the item's value, or of its margin over the cost when the product says so.
#include <optional>

#include "engine/PostingReads.h"
#include "engine/qzDMServ.h"
#include "objects/qzConfig.h"
#include "objects/qzItemMovEst.h"
#include "platform/db/TableGuards.h"

using qz::Currency;
using qz::Variant;
using qz::db::ViewGuard;

namespace {

const QString kIIDComissao = QStringLiteral("IID");

// The share of the margin; nothing when the cost is above the value.
Currency comissaoMargem(Currency aValor, Currency aCusto, double aPerc) {
    return aValor >= aCusto ? PercentualDe(aValor - aCusto, aPerc) : Currency();
}

// Unit cost × quantity, the quantity (a double column) as its decimal; halves to even.
Currency custoTotal(Currency aCustoU, double aQuant) {
    return aCustoU.times(qz::Decimal::fromDouble(aQuant));
}

} // namespace

void TDM::LoadComissaoProd(TqzItemMovEst &IM) {
    // Every item of a sale passes here before its row is written: the three columns, not the product's
    // whole row.
    std::optional<qz::engine::PostingReads> avulso;
    qz::engine::PostingReads *produtos = FLeiturasPost;
    if (!produtos) produtos = &avulso.emplace(FDB);
    const qz::engine::ProductCommission *prod = produtos->product(IM.imProduto);
    if (!prod) {
        IM.imComissaoPerc = 0;
        IM.imComissaoLucro = false;
        IM.imComissao = {};
        return;
    }
    IM.imCustoU = prod->custoUnitario;
    if (!prod->comissaoPerc) {
        IM.imComissaoPerc = ConfigGlobal().ComissaoPerc;
        IM.imComissaoLucro = ConfigGlobal().ComissaoLucro;
    } else {
        IM.imComissaoPerc = *prod->comissaoPerc;
        IM.imComissaoLucro = prod->comissaoLucro;
    }
    if (!IM.imComissaoLucro) {
        IM.imComissao = PercentualDe(IM.TotalFinal(), IM.imComissaoPerc);
        return;
    }
    // Without a cost there is no margin to share: the item keeps the commission it came with.
    if (IM.imCustoU <= Currency()) return;
    IM.imComissao = comissaoMargem(IM.TotalFinal(), custoTotal(IM.imCustoU, IM.imQuant), IM.imComissaoPerc);
}

void TDM::LoadComissaoDev(TqzItemMovEst &IM) {
    if (IM.imID_Ref != 0) {
        ViewGuard guarda(tAuxME);
        tAuxME.setIndex(kIIDComissao);
        if (tAuxME.findKey({Variant(std::int64_t(IM.imID_Ref))})) {
            IM.imCustoU = tAuxME.field(QStringLiteral("CustoU")).asCurrency();
            IM.imComissao = tAuxME.field(QStringLiteral("Comissao")).asCurrency();
            // Commission percentages are double columns.
            IM.imComissaoPerc = tAuxME.field(QStringLiteral("ComissaoPerc")).asDouble();
            IM.imComissaoLucro = tAuxME.field(QStringLiteral("ComissaoLucro")).asBool();
        } else {
            IM.imCustoU = {};
            IM.imComissao = {};
            IM.imComissaoPerc = 0;
            IM.imComissaoLucro = false;
        }
    } else {
        LoadComissaoProd(IM);
    }
    IM.imComissao = -IM.imComissao;
}

void TDM::RecalcComissao(const TProgressoEv &aProgresso) {
    ViewGuard guarda(tMovEst);
    tMovEst.setIndex(QStringLiteral("ITipoTranCaixa"));
    tMovEst.setRange({Variant(std::int64_t(4))}, {Variant(std::int64_t(4))});
    const auto total = std::uint32_t(tMovEst.recordCount());
    std::uint32_t pos = 0;
    for (tMovEst.first(); !tMovEst.eof(); tMovEst.next()) {
        if (aProgresso) aProgresso(QStringLiteral("Recalculando comissões ..."), ++pos, total);
        // Commission percentages and quantities are double columns.
        const double perc = tMovEst.field(QStringLiteral("ComissaoPerc")).asDouble();
        const Currency valor = tMovEst.field(QStringLiteral("ValorProdLiq")).asCurrency();
        Currency comissao;
        if (tMovEst.field(QStringLiteral("ComissaoLucro")).asBool())
            comissao = comissaoMargem(valor,
                                      custoTotal(tMovEst.field(QStringLiteral("CustoU")).asCurrency(),
                                                 tMovEst.field(QStringLiteral("Quant")).asDouble()),
                                      perc);
        else
            comissao = PercentualDe(valor, perc);
        if (comissao == tMovEst.field(QStringLiteral("Comissao")).asCurrency()) continue;
        tMovEst.edit();
        tMovEst.field(QStringLiteral("Comissao")).setCurrency(comissao);
        tMovEst.post();
    }
}
