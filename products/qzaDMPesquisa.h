#pragma once
// The product and brand lists of the editor's price lookup, read on the logged-in user's own store session
// (never on a shared privileged login) and held in memory, so that no cursor stays open while the lookup
// narrows them per keystroke.
#include <cstdint>
#include <vector>

#include <QHash>
#include <QString>

#include "platform/core/Currency.h"

namespace qz::db {
class Database;
}

class TdmPES {
public:
    struct TProduto {
        QString Codigo;
        QString Descricao;
        qz::Currency Preco;
        double EstoqueAtual = 0; // a quantity, kept as the schema's double column
        QString Categoria;
        QString Marca; // the brand's UID, empty when none
    };
    struct TMarca {
        QString UID;
        QString Nome;
    };

    // The program's module, created on first use.
    static TdmPES &dmPES();
    // The start step of the store's opening: the module bound to the store session.
    static void CriaDmPES();

    // The named SQL texts, "Produto" and "Marca".
    static const QHash<QString, QString> &SQL();
    // "R$ " aside, a price as the lookup shows it: two decimals, a comma, no thousands separators.
    static QString PrecoTexto(qz::Currency aPreco);

    // Binds the module to the logged-in user's store session.
    void AbreConn();
    // Reads both lists afresh (active products, in the database's order, and every brand).
    void AbreTabelas();

    const std::vector<TProduto> &Produtos() const { return FProdutos; }
    const std::vector<TMarca> &Marcas() const { return FMarcas; }

private:
    qz::db::Database *FDb = nullptr;
    std::vector<TProduto> FProdutos;
    std::vector<TMarca> FMarcas;
};
