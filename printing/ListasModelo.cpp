/*
 * Holds the fixed value and text pairs of three pickers, each list built on first use and then
 * shared by reference for the rest of the program.
 */
#include "printing/ListasModelo.h"

const std::vector<TItemListaModelo> &erTipoDoc() {
    static const std::vector<TItemListaModelo> lista = [] {
        const char *nomes[] = {"Recibo de venda", "Orçamento", "Etiqueta", "Pg.Débito",
                               "NFC-e",           "CFe SAT",   "Pedido",   "NF-e"};
        std::vector<TItemListaModelo> l;
        // The code of a type is its position in the array, so a new name may only go at the end:
        // "Etiqueta" is 2 because two names precede it.
        int tipo = 0;
        for (const char *n : nomes)
            l.push_back({qz::Variant(tipo++), QString::fromUtf8(n)});
        return l;
    }();
    return lista;
}

const std::vector<TItemListaModelo> &erTipoPapel() {
    static const std::vector<TItemListaModelo> lista = {{qz::Variant(false), QStringLiteral("Folha")},
                                                        {qz::Variant(true), QStringLiteral("Bobina")}};
    return lista;
}

const std::vector<TItemListaModelo> &erLingua() {
    // The default language is a Null value, not an empty text.
    static const std::vector<TItemListaModelo> lista = {
        {qz::Variant(), QStringLiteral("Padrão (BR)")},
        {qz::Variant(QStringLiteral("en")), QStringLiteral("Inglês")},
        {qz::Variant(QStringLiteral("es")), QStringLiteral("Espanhol")}};
    return lista;
}

QString DescricaoTipoDoc(std::uint8_t aTipo) {
    // Searches by value, so the picker and this text come from the same list.
    for (const TItemListaModelo &i : erTipoDoc())
        if (i.Valor.toInt() == aTipo) return i.Descricao;
    return QString::number(aTipo);
}
