/*
 * Turns the items of a transfer document into lines and carries them through matching, the user's
 * corrections and the final save. Constroi comes first, then Casa, then DefineProduto or
 * AceitaSugestao for single lines, and SalvaReferencias at the end. Each line holds its unit rule
 * twice, as found and as edited, and the save passes on both. Whether a line is OK is worked out
 * from its fields on each call, so it follows every edit.
 */
#include "purchases/TransferLines.h"

#include <algorithm>

#include "objects/TipoTran.h"
#include "objects/qzTransfLojas.h"
#include "platform/db/Transaction.h"
#include "purchases/LinhasXML.h"

namespace qz::purchases {

bool TransferLine::UnidadesIguais() const {
    return TLinhasXML::MesmaUnidade(UnidXML, UnidProd);
}

bool TransferLine::OK() const {
    return TLinhasXML::LinhaOK(Produto >= 1, UnidadesIguais(), NewFator.value_or(0));
}

std::uint8_t TransferLine::Status() const {
    return TLinhasXML::EstadoDe(Produto >= 1, ProdutoSugerido != 0, false, UnidProd.trimmed().isEmpty(),
                                OK());
}

double TransferLine::QuantFator() const {
    // Without a factor the document's quantity is returned unchanged. With differing units and a
    // factor of 12, a quantity of 3 stands for 36 product units, or 0.25 when the rule is
    // inverted.
    if (!NewFator) return Quant;
    return TLinhasXML::QuantNaUnidade(Quant, UnidadesIguais(), *NewFator, NewFatorInvertido);
}

void TransferLines::Constroi(const TqzTransfLojas &aDoc) {
    FLinhas.clear();
    std::uint16_t n = 0;
    for (const auto &it : aDoc.Itens()) {
        TransferLine l;
        // item counts the lines built here, while nItem keeps the number the document gives.
        l.item = ++n;
        l.DescrXML = it->imProdutoDescr;
        l.Codigo = QString::number(it->imID);
        l.nItem = it->imItem;
        l.Quant = it->imQuant;
        l.UnidXML = it->imUnid;
        // The discount is taken off here, so both totals start net of it: 100.00 with a discount
        // of 10.00 gives 90.00 in each.
        l.Total = it->imTotalSemDesc - it->imDescItem;
        l.TotalLiq = l.Total;
        l.TipoTran = ttTransfEntrada;
        l.UID_Ref = aDoc.UID();
        FLinhas.push_back(std::move(l));
    }
}

void TransferLines::Casa(db::Database &aDb, std::uint32_t aFor) {
    for (int i = 0; i < int(FLinhas.size()); ++i) {
        TransferLine &l = FLinhas[std::size_t(i)];
        // Cleared first so that matching again leaves no product or suggestion from an earlier run
        // on a line that now finds nothing.
        l.Produto = 0;
        l.NomeProd.clear();
        l.UnidProd.clear();
        l.ProdutoSugerido = 0;
        l.NomeProdSug.clear();
        const TLinhasXML::Casamento c = TLinhasXML::CasaCodigo(aDb, aFor, l.Codigo, QString(), true);
        // A linked product goes through DefineProduto, which also fetches the unit rule. A
        // suggestion leaves Produto at 0, so the line has no product until AceitaSugestao takes
        // it.
        if (c.produto) {
            DefineProduto(aDb, i, c.produto);
        } else if (c.sugerido) {
            const auto p = TLinhasXML::LeProdutoDe(aDb, c.sugerido);
            l.ProdutoSugerido = c.sugerido;
            l.NomeProdSug = p ? p->nome : QString();
        }
    }
}

bool TransferLines::DefineProduto(db::Database &aDb, int aLinha, std::uint32_t aProduto) {
    // The test for 0 also covers AceitaSugestao on a line without a suggestion. All checks come
    // before the first write, so a refusal changes nothing.
    if (aLinha < 0 || aLinha >= int(FLinhas.size()) || aProduto == 0) return false;
    const auto p = TLinhasXML::LeProdutoDe(aDb, aProduto);
    if (!p || p->inativo) return false;
    TransferLine &l = FLinhas[std::size_t(aLinha)];
    l.Produto = aProduto;
    l.NomeProd = p->nome;
    l.UnidProd = p->unid;
    // Comes last because the rule is looked up with the product and unit just set.
    BuscaRegra(aDb, l);
    return true;
}

void TransferLines::BuscaRegra(db::Database &aDb, TransferLine &aLinha) const {
    const auto r = TLinhasXML::AchaRegra(aDb, aLinha.Produto, aLinha.UnidXML, aLinha.UnidProd);
    aLinha.Fator = r ? std::optional<double>(r->fator) : std::nullopt;
    aLinha.RegraID = r ? r->id : 0;
    aLinha.FatorUniv = r && r->universal;
    aLinha.FatorInvertido = r && r->invertido;
    // The edited rule starts as a copy of the stored one, so setting a product again discards a
    // factor the user had typed.
    aLinha.NewFator = aLinha.Fator;
    aLinha.NewFatorUniv = aLinha.FatorUniv;
    aLinha.NewFatorInvertido = aLinha.FatorInvertido;
}

bool TransferLines::AceitaSugestao(db::Database &aDb, int aLinha) {
    if (aLinha < 0 || aLinha >= int(FLinhas.size())) return false;
    return DefineProduto(aDb, aLinha, FLinhas[std::size_t(aLinha)].ProdutoSugerido);
}

int TransferLines::Pendentes() const {
    int n = 0;
    for (const TransferLine &l : FLinhas)
        if (!l.OK()) ++n;
    return n;
}

int TransferLines::ProximaPendente(int aDe) const {
    const int n = int(FLinhas.size());
    for (int i = 0; i < n; ++i) {
        // With 5 lines and aDe 3 the order is 3, 4, 0, 1, 2, and a negative aDe starts at 0. With
        // no lines the loop does not run, so the remainder is never taken by zero.
        const int k = (std::max(aDe, 0) + i) % n;
        if (!FLinhas[std::size_t(k)].OK()) return k;
    }
    return -1;
}

void TransferLines::SalvaReferencias(db::Database &aDb, std::uint32_t aFor) const {
    // Covers the four tables for the whole loop; an exception on any line leaves before commit()
    // is reached.
    db::TransactionGuard guarda(aDb, {QStringLiteral("ConvUnid"), QStringLiteral("LinkXML"),
                                      QStringLiteral("ProdFor"), QStringLiteral("Produto")});
    for (const TransferLine &l : FLinhas) {
        if (l.Produto == 0) continue;
        if (l.NewFator) {
            // Stays empty when no stored rule was found, which lets SalvaRegra tell a new rule
            // from a changed one. The edited rule is passed with id 0.
            std::optional<TLinhasXML::Regra> achada;
            if (l.Fator) achada = TLinhasXML::Regra{l.RegraID, *l.Fator, l.FatorUniv, l.FatorInvertido};
            TLinhasXML::SalvaRegra(aDb, l.Produto, l.UnidXML, l.UnidProd, achada,
                                   TLinhasXML::Regra{0, *l.NewFator, l.NewFatorUniv, l.NewFatorInvertido});
        }
        // Reached for each line with a product, even one without a factor, so the code is linked
        // when there is no rule to save.
        TLinhasXML::SalvaLink(aDb, aFor, l.Produto, l.Codigo);
        TLinhasXML::GravaReferencia(aDb, aFor, l.Produto, l.Codigo);
    }
    guarda.commit();
}

} // namespace qz::purchases
