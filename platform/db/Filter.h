#pragma once
// Filter texts of the datasets ("Fornecedor=True", "(Estoque=True)", "Inativo = False", "ID <> 5", 'quoted'
// strings, "Lingua is Null", "Pais is not Null", and/or/not, parentheses) parsed into a tree and turned into
// SQL conditions with bound values. The text itself never reaches SQL: field names are checked against the
// table and values are bound.
#include <memory>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/db/Dialect.h"
#include "platform/db/SchemaDef.h"

namespace qz::db {

class Filter {
public:
    struct Node {
        enum class Kind { And, Or, Not, Compare };
        enum class Literal { Number, Text, Boolean, Null };
        Kind kind = Kind::Compare;
        std::vector<Node> children;
        QString field;
        QString op; // = <> < > <= >=
        Literal literal = Literal::Null;
        QString text; // the literal as written (unquoted for texts)
    };

    Filter() = default;
    // Throws FilterError naming the text and the position where it stops making sense.
    static Filter parse(const QString &text);

    bool isEmpty() const { return !m_root; }
    const QString &text() const { return m_text; }
    const Node *root() const { return m_root.get(); }

    // An SQL condition for the table's columns; values are appended to "values" for the ? placeholders. An
    // unknown field or a value that does not fit the field's type throws FilterError naming both.
    QString toSql(const TableDef &table, const Dialect &dialect, std::vector<QVariant> &values) const;

private:
    QString m_text;
    std::shared_ptr<const Node> m_root;
};

} // namespace qz::db
