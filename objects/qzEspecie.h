#pragma once
// The store's payment kinds (class type 14) and the one program-wide list of them, which the client
// component fills from the store server and keeps current.
#include <cstdint>

#include <QString>

#include "objects/ListaClasseCS.h"
#include "objects/qzClasse.h"
#include "platform/core/Currency.h"

// Kind of means of a payment kind (Tipo).
constexpr std::uint8_t tpEspDinheiro = 0;
constexpr std::uint8_t tpEspLinkPagto = 4;

class TqzEspecie : public TqzClasse {
public:
    TqzEspecie() : TqzClasse(tcEspecie) {}
    ~TqzEspecie() override { NotificaDestruicao(); }

    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    // ID as a 16-bit unsigned value.
    qz::Variant GetChave() const override { return int(FID); }

    std::uint16_t ID() const { return FID; }
    void SetID(std::uint16_t v) { FID = v; }
    std::uint8_t Tipo() const { return FTipo; }
    void SetTipo(std::uint8_t v) { FTipo = v; }
    QString Nome() const { return FNome; }
    void SetNome(const QString &v) { FNome = v; }
    std::int32_t Img() const { return FImg; }
    void SetImg(std::int32_t v) { FImg = v; }
    bool PermiteVarios() const { return FPermiteVarios; }
    void SetPermiteVarios(bool v) { FPermiteVarios = v; }
    bool PermiteCred() const { return FPermiteCred; }
    void SetPermiteCred(bool v) { FPermiteCred = v; }
    bool UtilizaTEF() const { return FUtilizaTEF; }
    void SetUtilizaTEF(bool v) { FUtilizaTEF = v; }
    bool PermiteParc() const { return FPermiteParc; }
    void SetPermiteParc(bool v) { FPermiteParc = v; }
    // Cash always gives change, whatever the stored flag says.
    bool PermiteTroco() const { return GetPermiteTroco(); }
    bool GetPermiteTroco() const { return FPermiteTroco || FTipo == tpEspDinheiro; }
    void SetPermiteTroco(bool v) { FPermiteTroco = v; }
    std::uint8_t TipoPagNFE() const { return FTipoPagNFE; }
    void SetTipoPagNFE(std::uint8_t v) { FTipoPagNFE = v; }
    std::uint16_t DiasRec() const { return FDiasRec; }
    void SetDiasRec(std::uint16_t v) { FDiasRec = v; }
    qz::Currency TaxaDesc() const { return FTaxaDesc; }
    void SetTaxaDesc(qz::Currency v) { FTaxaDesc = v; }
    bool Inativo() const { return FInativo; }
    void SetInativo(bool v) { FInativo = v; }
    bool PermiteInativar() const { return FPermiteInativar; }
    void SetPermiteInativar(bool v) { FPermiteInativar = v; }

private:
    std::uint16_t FID = 0;
    std::uint8_t FTipo = 0;
    QString FNome;
    std::int32_t FImg = 0;
    bool FPermiteVarios = false;
    bool FPermiteCred = false;
    bool FUtilizaTEF = false;
    bool FPermiteParc = false;
    bool FPermiteTroco = false;
    std::uint8_t FTipoPagNFE = 0;
    std::uint16_t FDiasRec = 0;
    qz::Currency FTaxaDesc;
    bool FInativo = false;
    bool FPermiteInativar = false;
};

class TqzEspecies : public TListaClasseCS {
public:
    TqzEspecies();
    // Detaches every kind's change handler before any kind is freed.
    ~TqzEspecies() override;

    TqzEspecie *NewItem();
    // An index outside the list throws std::out_of_range.
    TqzEspecie *GetEspecie(int I) const { return static_cast<TqzEspecie *>(GetItem(I)); }
    TqzEspecie *Itens(int I) const { return GetEspecie(I); }
    // Clears, then appends a copy of every kind of the other list.
    void Assign(const TqzEspecies &Outra);

    // nullptr when no kind has that ID.
    TqzEspecie *GetPorID(int ID) const;
    // The first cash kind; 0 when there is none.
    std::uint16_t IDDinheiro() const;
    // The first payment-link kind; 0 when there is none. Kept 16-bit: a byte would turn ID 260 into kind 4.
    std::uint16_t IDEspecieVq() const;
    // -1 for an ID not in the list.
    int ImgIndex(int ID) const;
    // Every kind has a fiscal payment-means code (true for an empty list).
    bool TipoPagNFE_Ok() const;
    bool AlgumPermiteCred() const;
};

// The program-wide list: created at first use, freed at program end.
TqzEspecies &gEspecies();
