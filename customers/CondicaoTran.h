#pragma once
// A condition over table Tran as the transaction lists build it, kept twice: the text a user and the debug
// log read, with every number written in, and the text the database runs, where each number is a bound
// parameter. Only our own fragments and integers go in, never a text someone typed.
#include <cstdint>
#include <utility>
#include <vector>

#include <QString>

#include "platform/core/StringList.h"

namespace qz::db {
class Query;
}

namespace qz::customers {

class CondicaoTran {
public:
    // A fragment of ours, the same in both texts.
    CondicaoTran &operator<<(const QString &aFragmento);
    CondicaoTran &operator<<(const char *aFragmento) { return *this << QString::fromLatin1(aFragmento); }
    // A number: written in the shown text, a parameter in the other.
    CondicaoTran &numero(std::int64_t aValor);
    // The other condition appended (its parameters renumbered after ours).
    CondicaoTran &operator<<(const CondicaoTran &aOutra);

    bool isEmpty() const { return FTexto.isEmpty(); }
    const QString &texto() const { return FTexto; }
    const QString &sql() const { return FSql; }
    void bind(qz::db::Query &aQuery) const;

    // The type part of the lists: " (Tipo=4) " for the first chosen type and " OR (Tipo=18) " for each
    // further one, the whole in parentheses; empty when no type is chosen. A line whose name is no number is
    // skipped.
    static CondicaoTran tipos(const qz::StringList &aTipos);

private:
    QString FTexto;
    QString FSql;
    std::vector<std::pair<QString, std::int64_t>> FValores;
};

} // namespace qz::customers
