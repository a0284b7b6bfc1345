#pragma once
// The picker lists of the template table's coded columns: document type, paper kind and language, with the
// texts the template screens show.
#include <cstdint>
#include <vector>

#include <QString>

#include "platform/core/Variant.h"

struct TItemListaModelo {
    qz::Variant Valor; // Null: the language of an empty column
    QString Descricao;
};

// Types 0 to 7: "Recibo de venda", "Orçamento", "Etiqueta", "Pg.Débito", "NFC-e", "CFe SAT", "Pedido",
// "NF-e".
const std::vector<TItemListaModelo> &erTipoDoc();
// false "Folha", true "Bobina".
const std::vector<TItemListaModelo> &erTipoPapel();
// Null "Padrão (BR)", "en" "Inglês", "es" "Espanhol".
const std::vector<TItemListaModelo> &erLingua();

// The description of a document type; a type outside the list gives its number.
QString DescricaoTipoDoc(std::uint8_t aTipo);
