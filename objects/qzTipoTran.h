#pragma once
// A transaction type as the store server keeps it in its table of types, with the flags that tell how the
// type behaves, and the global list of them that the client component keeps current.
#include <cstdint>
#include <memory>

#include <QString>

#include "objects/ListaClasseCS.h"
#include "objects/qzClasse.h"

class TqzTipoTran : public TqzClasse {
public:
    TqzTipoTran() : TqzClasse(tcTipoTran) {}
    ~TqzTipoTran() override { NotificaDestruicao(); }

    static const TPropTable &TabelaPropriedades();
    const TPropTable &Propriedades() const override { return TabelaPropriedades(); }
    qz::Variant GetChave() const override { return int(Tipo); }

    // The name screens show: the two stock adjustments say which way they go.
    QString NomeTela() const;

    std::uint8_t Tipo = 0;
    bool User = false;
    bool Estoque = false;
    bool Caixa = false;
    QString Nome;
    bool Entrada = false;
    bool Emite_nfe = false;
    bool MovEst = false;
    bool Atualiza_Custo = false;
    bool Visivel = false;
    bool Pagto = false;
    bool Sel_Endereco = false;
    // 0 none, 1 customer, 2 supplier.
    std::uint8_t TipoCad = 0;
    bool PrecoCusto_nfe = false;
};

class TqzListaTipoTran : public TListaClasseCS {
public:
    TqzListaTipoTran();
    // Handlers are detached first, so that no screen hears of types that go with the list.
    ~TqzListaTipoTran() override;

    TqzTipoTran *NewItem();
    TqzTipoTran *GetTipoTran(int I) const { return static_cast<TqzTipoTran *>(GetItem(I)); }
    // nullptr when no type has that code.
    TqzTipoTran *GetPorTipo(std::uint8_t Tipo) const;
    // False for a code not in the list.
    bool MovEst(std::uint8_t Tipo) const;
    void Assign(const TqzListaTipoTran &Outra);
};

// The program's one list, alive for the whole run.
TqzListaTipoTran &gListaTipoTran();
