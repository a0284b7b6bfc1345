/*
 * Owns the items of one transaction and works on them as a group: lookups, sums, the tax summary
 * and the marking of what an edit changed. No sum is cached, so each call walks the list again and
 * sees direct changes to an item. AjustaOperacao sets the _Operacao marks by comparing IDs with an
 * edited copy; the gross total, the commission and the description then skip items marked removed,
 * which stay in the list.
 */
#include "objects/qzItensMovEst.h"

#include <QStringList>

#include "objects/TipoTran.h"
#include "objects/qzMovEst.h"

TqzItemMovEst *TqzItensMovEst::NewItem() {
    FItens.push_back(std::make_unique<TqzItemMovEst>(FMovEst));
    // The pointer stays good when the vector grows, because growth moves the owners and not the
    // items; it ends when the item is freed.
    return FItens.back().get();
}

std::unique_ptr<TqzItemMovEst> TqzItensMovEst::Delete(int I) {
    std::unique_ptr<TqzItemMovEst> fora = std::move(FItens.at(std::size_t(I)));
    FItens.erase(FItens.begin() + I);
    return fora;
}

std::unique_ptr<TqzItemMovEst> TqzItensMovEst::Remove(TqzItemMovEst *Item) {
    const int i = ItemIndex(Item);
    return i < 0 ? nullptr : Delete(i);
}

int TqzItensMovEst::ItemIndex(const TqzItemMovEst *Item) const {
    for (std::size_t i = 0; i < FItens.size(); ++i)
        if (FItens[i].get() == Item) return int(i);
    return -1;
}

int TqzItensMovEst::AchaProduto(std::int64_t Produto) const {
    if (Produto < 0) return -1;
    for (std::size_t i = 0; i < FItens.size(); ++i)
        if (FItens[i]->imProduto == Produto) return int(i);
    return -1;
}

TqzItemMovEst *TqzItensMovEst::GetItemByID(std::int64_t ID) const {
    for (const auto &it : FItens)
        if (it->imID == ID) return it.get();
    return nullptr;
}

TqzItemMovEst *TqzItensMovEst::GetItemByTran(std::int64_t Tran) const {
    if (Tran < 0) return nullptr;
    for (const auto &it : FItens)
        if (it->imTran == Tran) return it.get();
    return nullptr;
}

double TqzItensMovEst::QuantProduto(std::int64_t Produto) const {
    double soma = 0;
    for (const auto &it : FItens)
        if (!it->imComboFilho && it->imProduto == Produto) soma += it->imQuant;
    return soma;
}

qz::Currency TqzItensMovEst::calcTotalBruto() const {
    qz::Currency soma;
    for (const auto &it : FItens)
        if (it->_Operacao != opItemRemovido && !it->imComboFilho) soma += it->imTotalSemDesc;
    return soma;
}

qz::Currency TqzItensMovEst::ComissaoTot() const {
    if (!FMovEst || (FMovEst->Tipo() != ttVenda && FMovEst->Tipo() != ttDevolucao)) return {};
    qz::Currency soma;
    // Unlike in the gross total, combo children count here.
    for (const auto &it : FItens)
        if (it->_Operacao != opItemRemovido) soma += it->imComissao;
    return soma;
}

QString TqzItensMovEst::Descr() const {
    QStringList linhas;
    for (const auto &it : FItens)
        if (it->_Operacao != opItemRemovido && !it->imComboFilho) linhas << it->Descr();
    return linhas.join(QStringLiteral("\r\n"));
}

void TqzItensMovEst::AtualizaTipoTran(std::uint8_t Tipo) {
    for (const auto &it : FItens)
        it->AtualizaTipoTran(Tipo);
}

void TqzItensMovEst::RecalcTax() {
    for (const auto &it : FItens)
        it->imTaxItens.RecalcTax();
}

void TqzItensMovEst::UpdateTaxDescr(TqzTaxDescr &Resumo) const {
    Resumo.Limpa();
    for (const auto &it : FItens) {
        // A combo parent starts from its own TotalMenosDescItem and gains the net total of each
        // child that is not flagged imNaoTaxado: a child of 10.00 with an item discount of 1.00
        // adds 9.00. All taxes of the item are then added with this same base.
        qz::Currency base = it->TotalMenosDescItem();
        if (it->imComboPai)
            for (const auto &filho : FItens)
                if (filho->imComboFilho && filho->Filho(*it) && !filho->imNaoTaxado)
                    base += filho->imTotalSemDesc - filho->imDescItem;
        for (int i = 0; i < it->imTaxItens.Count(); ++i) {
            const TqzTaxItem *t = it->imTaxItens.GetItem(i);
            Resumo.Add(t->tiTax_id, t->tiTax_nome, it->imComboPai, t->tiTax_perc, t->tiTax_incluido, base,
                       t->Valor());
        }
    }
}

qz::Currency TqzItensMovEst::get_tax_incluido() const {
    TqzTaxDescr r;
    UpdateTaxDescr(r);
    return r.total_incluido();
}

qz::Currency TqzItensMovEst::get_tax_incluir() const {
    TqzTaxDescr r;
    UpdateTaxDescr(r);
    return r.total_incluir();
}

qz::Currency TqzItensMovEst::get_tax_valor_isento() const {
    return get_tax_incluir();
}

void TqzItensMovEst::AjustaOperacao(TqzItensMovEst &B, bool Copiar) {
    // The removed items are found first, while the list still holds only its own items. B must be
    // another list, since appending to the vector being walked would invalidate the loop below.
    for (const auto &o : FItens)
        if (o->imID != -1 && !B.GetItemByID(o->imID)) o->_Operacao = opItemRemovido;
    for (const auto &e : B.FItens) {
        if (e->imID == -1) {
            if (e->_Operacao == opItemMantido) continue;
            e->_Operacao = opItemNovo;
            if (Copiar) NewItem()->AssignFrom(*e);
            continue;
        }
        TqzItemMovEst *o = GetItemByID(e->imID);
        if (!o) continue;
        if (e->_Operacao == opItemMantido) {
            o->_Operacao = opItemMantido;
        } else {
            if (Copiar) o->AssignFrom(*e);
            // Set after the copy, so the item ends up marked changed whatever AssignFrom does to
            // the mark.
            o->_Operacao = opItemAlterado;
        }
        // After the copy, so that a customer changed during the edit reaches every stored item.
        if (FMovEst) o->imCliente = std::uint32_t(FMovEst->Cliente());
    }
}
