#pragma once
// Which products a typed text names, as every product search of the program reads it: a prefix of the code,
// the extra code or the EAN/GTIN (the first length(text) characters of the nearest key, case and accents
// aside), a whole number equal to the numeric code, else the description from its start or, with the
// advanced search, any word of it. A match sets the index and range of the searched table; a word search
// keeps only the table's filter and walks the word index.
#include <functional>
#include <memory>

#include <QString>

#include "platform/widgets/GridSnapshot.h"

namespace qz::db {
class Database;
class Table;
} // namespace qz::db

class TBuscaProduto {
public:
    enum class Chave { Codigo, Codigo2, EanGtin };

    // The helper cursors read the same database as the searched table.
    explicit TBuscaProduto(qz::db::Database &db);
    ~TBuscaProduto();

    // On a match, the table takes the key's index with the range [S, S + aFim].
    bool Prefixo(qz::db::Table &aTab, Chave aChave, const QString &S, const QString &aFim);
    // The text as a whole number found as a numeric code: the range [n, n] of ICodigoNum.
    bool Numero(qz::db::Table &aTab, const QString &S);
    // The description range [S, S + aFim], or the words of the description from S with aPalavras.
    void Descricao(qz::db::Table &aTab, const QString &S, const QString &aFim, bool aPalavras);
    // Every product in description order.
    void Todos(qz::db::Table &aTab);

    // The text whose words are searched; empty when the table's own view holds the result.
    const QString &Palavras() const { return FPalavras; }
    // Puts the table on each product of the result in turn.
    void Percorre(qz::db::Table &aTab, const std::function<void()> &aCada);
    // The result's rows with every field of the table, each passed to aAjusta before it is shown; read as
    // the grid shows them, by a cursor of their own (aAjusta is kept and called then, so it holds what it
    // needs by value).
    qz::widgets::GridSnapshot
    Linhas(qz::db::Table &aTab, const std::function<void(qz::widgets::GridSnapshot::Row &)> &aAjusta = {});

private:
    std::unique_ptr<qz::db::Table> tAux, tAux2, tAux3, tAux4;
    QString FPalavras, FFim;
};
