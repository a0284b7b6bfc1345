#pragma once
// How the transaction editor presents each transaction type: the window caption, the kind of contact, the
// price label of the item entry and which commands it offers.
#include <cstdint>

#include <QString>

// Contact kinds of the contact line.
enum TTipoContato : std::uint8_t { tcoCliente = 0, tcoFornecedor = 1, tcoLoja = 2 };

struct TModoME2 {
    // Empty for types whose title bar shows the type's screen name instead.
    QString Caption;
    std::uint8_t TipoContato = tcoFornecedor;
    QString LabelPreco;
    bool Cliente = false;       // cmCli, cmObsItem
    bool Desconto = true;       // cmDesc
    bool Entrega = false;       // cmEntrega
    bool OutDesp = false;       // cmOutDesp
    bool NFePadrao = false;     // a new one of this type is an NF-e when NF-e is on
    bool PagEspTot = false;     // the totals panel gets the payment split
    bool ContatoSempre = false; // the contact line shows before a contact is chosen
    bool GravaPreco = false;    // items keep their price (stock corrections do not)
};

TModoME2 ModoME2(int aTipo, bool aFidResgate);
