/*
 * Reads a filter text with a recursive-descent parser and writes the resulting tree as an SQL
 * condition. Parser holds one token of lookahead in m_tok; each rule looks at it, consumes it with
 * advance() and leaves the first token it can't use to its caller. Filter::parse keeps the tree
 * and the original text, which later messages quote. toSql passes the tree to nodeSql, which looks
 * up each field in the table, converts each literal to its column's type and appends it to the
 * values in the order of the ? marks.
 */
#include "platform/db/Filter.h"

#include "platform/db/DbError.h"
#include "platform/db/FieldValue.h"

namespace qz::db {

namespace {

// One lexical unit. For a Text token the text has its quotes removed and doubled quotes reduced to
// one; pos is the zero-based start of the token, which fail() shows counted from 1.
struct Token {
    enum class Type { End, Ident, Number, Text, Op, LParen, RParen };
    Type type = Type::End;
    QString text;
    int pos = 0;
};

class Parser {
public:
    explicit Parser(const QString &text) : m_text(text) { advance(); }

    // parseOr stops quietly at a token it can't use, so the check for End is what rejects trailing
    // input: "A=1 B=2" parses A=1 and then fails at B.
    Filter::Node parseAll() {
        Filter::Node n = parseOr();
        if (m_tok.type != Token::Type::End) fail(QStringLiteral("texto inesperado \"%1\"").arg(m_tok.text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString &what) const {
        throw FilterError(
            QStringLiteral("Filtro inválido \"%1\": %2 na posição %3").arg(m_text, what).arg(m_tok.pos + 1));
    }

    bool isKeyword(const char *word) const {
        return m_tok.type == Token::Type::Ident &&
               m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    void advance() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        // The token is reset before scanning, so an error raised in here already carries the start
        // of the bad token, such as the opening quote of an unclosed string. At the end of the
        // text it simply stays End.
        m_tok = Token{Token::Type::End, QString(), int(m_pos)};
        if (m_pos >= m_text.size()) return;
        const QChar c = m_text[m_pos];
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_tok.type = c == QLatin1Char('(') ? Token::Type::LParen : Token::Type::RParen;
            m_tok.text = c;
            ++m_pos;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            ++m_pos;
            for (;;) {
                if (m_pos >= m_text.size()) fail(QStringLiteral("texto entre aspas sem fim"));
                // Inside quotes a doubled quote stands for one: 'D''Oeste' gives D'Oeste. Just the
                // character that opened the string can close it, so "D'Oeste" in double quotes
                // needs no doubling.
                if (m_text[m_pos] == c) {
                    if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == c) {
                        value += c;
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                value += m_text[m_pos++];
            }
            m_tok.type = Token::Type::Text;
            m_tok.text = value;
        } else if (c == QLatin1Char('[')) {
            // Everything up to the next ] is the name, so it may hold spaces and punctuation, but
            // not a ] itself.
            const qsizetype end = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (end < 0) fail(QStringLiteral("nome entre colchetes sem fim"));
            m_tok.type = Token::Type::Ident;
            m_tok.text = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() &&
                   (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
                ++m_pos;
            m_tok.type = Token::Type::Ident;
            m_tok.text = m_text.mid(start, m_pos - start);
        } else if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+')) &&
                                   m_pos + 1 < m_text.size() && m_text[m_pos + 1].isDigit())) {
            // A sign gets here just when a digit follows it, so -5 is a single token. Digits and
            // dots are collected without checking the form of the number; the conversion in
            // nodeSql, which knows the column, judges the text.
            const qsizetype start = m_pos++;
            while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
                ++m_pos;
            m_tok.type = Token::Type::Number;
            m_tok.text = m_text.mid(start, m_pos - start);
        } else {
            // Two-character operators must come before their one-character prefixes; otherwise
            // "<=" would be read as "<" followed by a stray "=".
            static const char *const ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
            for (const char *op : ops) {
                const QLatin1String o(op);
                if (QStringView(m_text).mid(m_pos).startsWith(o)) {
                    m_tok.type = Token::Type::Op;
                    // Both spellings of "not equal" become <>, so the Null checks further on have
                    // a single form to test.
                    m_tok.text = o == QLatin1String("!=") ? QStringLiteral("<>") : QString(o);
                    m_pos += o.size();
                    return;
                }
            }
            fail(QStringLiteral("caractere inesperado \"%1\"").arg(c));
        }
    }

    // Joins two operands, extending the left node when it already has the same kind. "A=1 or B=2
    // or C=3" thus becomes one Or with three children instead of nested pairs. A group on the
    // right keeps its own node, which changes the shape but not the meaning.
    Filter::Node combine(Filter::Node::Kind kind, Filter::Node left, Filter::Node right) {
        if (left.kind == kind) {
            left.children.push_back(std::move(right));
            return left;
        }
        Filter::Node n;
        n.kind = kind;
        n.children.push_back(std::move(left));
        n.children.push_back(std::move(right));
        return n;
    }

    // Lowest precedence: "A=1 or B=2 and C=3" becomes Or(A, And(B, C)), because each operand is a
    // whole parseAnd.
    Filter::Node parseOr() {
        Filter::Node left = parseAnd();
        while (isKeyword("or")) {
            advance();
            left = combine(Filter::Node::Kind::Or, std::move(left), parseAnd());
        }
        return left;
    }

    Filter::Node parseAnd() {
        Filter::Node left = parseNot();
        while (isKeyword("and")) {
            advance();
            left = combine(Filter::Node::Kind::And, std::move(left), parseNot());
        }
        return left;
    }

    // "not" binds tighter than "and": "not A=1 and B=2" is And(Not(A), B). It calls itself for its
    // operand, so "not not A=1" nests. Parentheses leave no node of their own; the grouping
    // survives in the shape of the tree.
    Filter::Node parseNot() {
        if (isKeyword("not")) {
            advance();
            Filter::Node n;
            n.kind = Filter::Node::Kind::Not;
            n.children.push_back(parseNot());
            return n;
        }
        if (m_tok.type == Token::Type::LParen) {
            advance();
            Filter::Node n = parseOr();
            if (m_tok.type != Token::Type::RParen) fail(QStringLiteral("falta \")\""));
            advance();
            return n;
        }
        return parseComparison();
    }

    Filter::Node parseComparison() {
        // "not" needs no test here, as parseNot has consumed it before calling. The words that
        // can't start a comparison are refused, so "A=1 and or B=2" fails at the "or".
        if (m_tok.type != Token::Type::Ident || isKeyword("and") || isKeyword("or") || isKeyword("true") ||
            isKeyword("false") || isKeyword("null"))
            fail(QStringLiteral("esperado nome de campo"));
        Filter::Node n;
        n.kind = Filter::Node::Kind::Compare;
        n.field = m_tok.text;
        advance();
        // "is Null" and "is not Null" are stored as = and <> with a Null literal, the same node
        // that "= Null" and "<> Null" give.
        if (isKeyword("is")) {
            advance();
            n.op = QStringLiteral("=");
            if (isKeyword("not")) {
                advance();
                n.op = QStringLiteral("<>");
            }
            if (!isKeyword("null")) fail(QStringLiteral("esperado Null depois de is"));
            n.literal = Filter::Node::Literal::Null;
            n.text = m_tok.text;
            advance();
            return n;
        }
        if (m_tok.type != Token::Type::Op) fail(QStringLiteral("esperado operador de comparação"));
        n.op = m_tok.text;
        advance();
        switch (m_tok.type) {
        case Token::Type::Number:
            n.literal = Filter::Node::Literal::Number;
            break;
        case Token::Type::Text:
            n.literal = Filter::Node::Literal::Text;
            break;
        case Token::Type::Ident:
            if (isKeyword("true") || isKeyword("false"))
                n.literal = Filter::Node::Literal::Boolean;
            else if (isKeyword("null"))
                n.literal = Filter::Node::Literal::Null;
            else
                fail(QStringLiteral("esperado valor"));
            break;
        default:
            fail(QStringLiteral("esperado valor"));
        }
        // The literal must be copied before advance() replaces m_tok.
        n.text = m_tok.text;
        // Null has no order, and nodeSql relies on this check: for a Null literal it takes an
        // operator other than = to mean IS NOT NULL.
        if (n.literal == Filter::Node::Literal::Null && n.op != QLatin1String("=") &&
            n.op != QLatin1String("<>"))
            fail(QStringLiteral("Null só se compara com = ou <>"));
        advance();
        return n;
    }

    QString m_text;
    qsizetype m_pos = 0;
    Token m_tok;
};

// Children are visited left to right while their text is joined, which keeps the values in step
// with the ? marks. "Estoque=True and ID<>5" gives ((Estoque = ?) AND (ID <> ?)), names quoted by
// the dialect, with two values appended. Each compound is parenthesised, so SQL precedence can't
// regroup the tree. If a later node throws, values appended earlier stay in the vector.
QString nodeSql(const Filter::Node &n, const TableDef &table, const Dialect &dialect,
                std::vector<QVariant> &values, const QString &text) {
    using Kind = Filter::Node::Kind;
    if (n.kind == Kind::And || n.kind == Kind::Or) {
        QStringList parts;
        for (const Filter::Node &c : n.children)
            parts << nodeSql(c, table, dialect, values, text);
        return QLatin1Char('(') +
               parts.join(n.kind == Kind::And ? QLatin1String(" AND ") : QLatin1String(" OR ")) +
               QLatin1Char(')');
    }
    if (n.kind == Kind::Not)
        return QStringLiteral("(NOT ") + nodeSql(n.children.front(), table, dialect, values, text) +
               QLatin1Char(')');
    const ColumnDef *col = table.column(n.field);
    if (!col)
        throw FilterError(
            QStringLiteral("Filtro \"%1\": campo %2 não encontrado em %3").arg(text, n.field, table.name()));
    // The name written to SQL is the table's own, not the spelling in the filter.
    const QString quoted = dialect.quote(col->name);
    // Handled before any conversion, since IS NULL has no placeholder and must not add a value.
    if (n.literal == Filter::Node::Literal::Null)
        return quoted +
               (n.op == QLatin1String("=") ? QLatin1String(" IS NULL") : QLatin1String(" IS NOT NULL"));
    QVariant v;
    try {
        const value::Target target{*col, table.name()};
        // Numbers and quoted texts take the same path, so ID = 5 and ID = '5' are both converted
        // according to the type of the column.
        if (n.literal == Filter::Node::Literal::Boolean)
            v = value::fromBool(target, n.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        else
            v = value::fromString(target, n.text);
    } catch (const Error &e) {
        // A conversion error names the field but not the filter, so it is raised again with the
        // filter text in front.
        throw FilterError(QStringLiteral("Filtro \"%1\": %2").arg(text, e.message()));
    }
    values.push_back(dialect.toStorage(col->type, v));
    // The operator can go in as text because it comes from the lexer's fixed list or from the "is"
    // branch.
    return QLatin1Char('(') + quoted + QLatin1Char(' ') + n.op + QLatin1String(" ?)");
}

} // namespace

// A blank text gives a filter without a tree: isEmpty() is true and toSql returns an empty string
// and adds no values, so the caller must leave out the condition. The tree is const and shared
// between copies of the Filter.
Filter Filter::parse(const QString &text) {
    Filter f;
    f.m_text = text;
    if (text.trimmed().isEmpty()) return f;
    Parser p(text);
    f.m_root = std::make_shared<const Node>(p.parseAll());
    return f;
}

QString Filter::toSql(const TableDef &table, const Dialect &dialect, std::vector<QVariant> &values) const {
    if (!m_root) return QString();
    return nodeSql(*m_root, table, dialect, values, m_text);
}

} // namespace qz::db
