/*
 * Describes a payment kind by named properties and keeps the kinds in an owning list. The list
 * supplies a factory for its element type, and its lookups walk the kinds in order and return the
 * first match. gEspecies() hands out the one shared instance, so changes made through it are seen
 * by all its users.
 */
#include "objects/qzEspecie.h"

// PermiteTroco is read through its getter, so a cash kind reports true here even when its stored
// flag is false.
const TPropTable &TqzEspecie::TabelaPropriedades() {
    static const TPropTable t(
        TqzClasse::TabelaPropriedades(),
        {
            Prop("ID", &TqzEspecie::ID, &TqzEspecie::SetID),
            Prop("Tipo", &TqzEspecie::Tipo, &TqzEspecie::SetTipo),
            Prop("Nome", &TqzEspecie::Nome, &TqzEspecie::SetNome),
            Prop("Img", &TqzEspecie::Img, &TqzEspecie::SetImg),
            Prop("PermiteVarios", &TqzEspecie::PermiteVarios, &TqzEspecie::SetPermiteVarios),
            Prop("PermiteCred", &TqzEspecie::PermiteCred, &TqzEspecie::SetPermiteCred),
            Prop("UtilizaTEF", &TqzEspecie::UtilizaTEF, &TqzEspecie::SetUtilizaTEF),
            Prop("PermiteParc", &TqzEspecie::PermiteParc, &TqzEspecie::SetPermiteParc),
            Prop("PermiteTroco", &TqzEspecie::PermiteTroco, &TqzEspecie::SetPermiteTroco),
            Prop("TipoPagNFE", &TqzEspecie::TipoPagNFE, &TqzEspecie::SetTipoPagNFE),
            Prop("DiasRec", &TqzEspecie::DiasRec, &TqzEspecie::SetDiasRec),
            Prop("TaxaDesc", &TqzEspecie::TaxaDesc, &TqzEspecie::SetTaxaDesc),
            Prop("Inativo", &TqzEspecie::Inativo, &TqzEspecie::SetInativo),
            Prop("PermiteInativar", &TqzEspecie::PermiteInativar, &TqzEspecie::SetPermiteInativar),
        });
    return t;
}

TqzEspecies::TqzEspecies() : TListaClasseCS(tcEspecie) {
    // Lets the base list create elements by class type. Any type but tcEspecie gives a null
    // pointer, which keeps foreign classes out and makes the casts in GetEspecie and NewItem
    // valid.
    SetCriaClasse([](int tipo) -> std::unique_ptr<TClasseCS> {
        if (tipo == tcEspecie) return std::make_unique<TqzEspecie>();
        return nullptr;
    });
}

TqzEspecies::~TqzEspecies() {
    // Each kind notifies on destruction, so the handlers must go before Limpa() frees the kinds;
    // otherwise they could be called while the list is being torn down.
    for (int i = 0; i < Count(); ++i)
        GetEspecie(i)->SetProcNotificar(nullptr);
    Limpa();
}

TqzEspecie *TqzEspecies::NewItem() {
    // The list takes ownership; the returned pointer is only borrowed and must not be deleted by
    // the caller.
    return static_cast<TqzEspecie *>(Add(std::make_unique<TqzEspecie>()));
}

void TqzEspecies::Assign(const TqzEspecies &Outra) {
    // Without this test, assigning a list to itself would clear the source before copying.
    if (&Outra == this) return;
    Limpa();
    for (int i = 0; i < Outra.Count(); ++i)
        NewItem()->Assign(*Outra.GetEspecie(i));
}

// The ID is compared as int, so a negative value or one above 65535 matches no kind rather than
// being cut to 16 bits.
TqzEspecie *TqzEspecies::GetPorID(int ID) const {
    for (int i = 0; i < Count(); ++i)
        if (GetEspecie(i)->ID() == ID) return GetEspecie(i);
    return nullptr;
}

std::uint16_t TqzEspecies::IDDinheiro() const {
    // List order decides when there are several cash kinds.
    for (int i = 0; i < Count(); ++i)
        if (GetEspecie(i)->Tipo() == tpEspDinheiro) return GetEspecie(i)->ID();
    return 0;
}

std::uint16_t TqzEspecies::IDEspecieVq() const {
    for (int i = 0; i < Count(); ++i)
        if (GetEspecie(i)->Tipo() == tpEspLinkPagto) return GetEspecie(i)->ID();
    return 0;
}

int TqzEspecies::ImgIndex(int ID) const {
    const TqzEspecie *e = GetPorID(ID);
    return e ? e->Img() : -1;
}

bool TqzEspecies::TipoPagNFE_Ok() const {
    // A code of 0, the value a new kind starts with, counts as not set.
    for (int i = 0; i < Count(); ++i)
        if (GetEspecie(i)->TipoPagNFE() == 0) return false;
    return true;
}

bool TqzEspecies::AlgumPermiteCred() const {
    for (int i = 0; i < Count(); ++i)
        if (GetEspecie(i)->PermiteCred()) return true;
    return false;
}

TqzEspecies &gEspecies() {
    static TqzEspecies lista;
    return lista;
}
