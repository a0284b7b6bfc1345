#pragma once
// Which key a text typed in the customer picker is, and the customer rows it finds: code (normalised, exact
// when all digits), RG, CPF/CNPJ (by its digits), phone, mobile, else the name from its start or, with the
// advanced search, any word of it. Names and RGs are found without case or accents through their word
// tables, which the database keeps for every writer.
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "platform/widgets/GridSnapshot.h"
#include "platform/widgets/TableRowSource.h"

namespace qz::db {
class Database;
class Table;
} // namespace qz::db

class TBuscaCliente {
public:
    enum Modo : std::uint8_t { mNome, mCodigo, mRG, mCPF, mSuperBusca, mTelefone, mCelular };

    explicit TBuscaCliente(qz::db::Database &db);
    ~TBuscaCliente();

    // The mode of a typed text (empty: name), as the first key that holds a customer decides it.
    Modo Decide(const QString &aTexto, bool aAvancada);
    // Puts the mode's index, filter and range for aChave on aTab (empty key: every customer of the mode).
    void Aplica(qz::db::Table &aTab, Modo aModo, const QString &aChave);
    // The rows the last Aplica found on aTab, in the mode's order.
    qz::widgets::GridSnapshot Linhas(qz::db::Table &aTab, const qz::widgets::TableRowSource::Shape &aForma);
    // Puts aTab on each row the last Aplica found, in the mode's order, until aCada answers false.
    void Percorre(qz::db::Table &aTab, const std::function<bool()> &aCada);
    Modo Atual() const { return FModo; }

    // The field of the row the box is completed from; empty for the modes that keep what was typed.
    static QString Campo(Modo aModo);
    static QString Filtro(Modo aModo);

private:
    bool AchouCodigo(const QString &aTexto);
    bool AchouPalavra(const QString &aIndice, const QString &aTexto);
    bool AchouFaixa(const QString &aIndice, const QString &aChave, const QString &aFim);

    std::unique_ptr<qz::db::Table> tAux;
    Modo FModo = mNome;
    // The word table and its key range of a word mode; empty otherwise.
    QString FIndicePalavras, FDe, FAte;
};
