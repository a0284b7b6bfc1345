/*
 * Holds an ordered list of text lines and converts it to and from plain text, delimited text and
 * encoded bytes. The setters for text and delimited text clear the list and refill it through
 * add(), so a sorted list orders and filters loaded lines just as it does single ones. While
 * m_sorted is set, find() relies on m_lines being ordered by compare(), which is why insert(),
 * exchange() and move() are refused and a change of case rule sorts again. File access only wraps
 * the byte conversions, which carry the encoding from load to save in m_encoding.
 */
#include "platform/core/StringList.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>

namespace qz {

namespace {

void checkIndex(int index, int count) {
    if (index < 0 || index >= count)
        throw StringListError(
            QStringLiteral("Índice da lista fora dos limites (%1)").arg(index).toStdString());
}

[[noreturn]] void throwSorted() {
    throw StringListError("Operação não permitida em lista ordenada");
}

// Without a strict delimiter every control character and the space separate fields, as blanks do.
bool isBlank(QChar c) {
    return c.unicode() <= u' ';
}

QString quoted(const QString &s, QChar quote) {
    // Inner quotes are doubled before the outer pair is added, so a"b becomes "a""b" and
    // readQuoted() can tell an inner quote from the closing one.
    QString out = s;
    out.replace(quote, QString(2, quote));
    return quote + out + quote;
}

QString joinDelimited(const QStringList &lines, QChar delimiter, QChar quote, bool strict) {
    // A single empty line must still read back as one line.
    if (lines.size() == 1 && lines.first().isEmpty()) return QString(2, quote);
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // A line is quoted only if it would not survive splitDelimited() bare. With "," and no
        // strict delimiter, the lines "a b" and "c" give "a b",c; with a strict delimiter they
        // give a b,c.
        const bool needsQuotes = std::any_of(line.begin(), line.end(), [&](QChar c) {
            return c == quote || c == delimiter || (!strict && isBlank(c));
        });
        if (i > 0) out += delimiter;
        out += needsQuotes ? quoted(line, quote) : line;
    }
    return out;
}

// Reads a quoted field starting at the opening quote; doubled quotes stand for one. An unclosed field runs to
// the end of the text.
QString readQuoted(const QString &s, qsizetype &pos, QChar quote) {
    QString out;
    // pos is shared with the caller: it steps over the opening quote here and ends just past the
    // closing one.
    ++pos;
    while (pos < s.size()) {
        const QChar c = s.at(pos++);
        if (c != quote) {
            out += c;
        } else if (pos < s.size() && s.at(pos) == quote) {
            out += quote;
            ++pos;
        } else {
            break;
        }
    }
    return out;
}

QStringList splitDelimited(const QString &s, QChar delimiter, QChar quote, bool strict) {
    QStringList fields;
    const qsizetype n = s.size();
    qsizetype pos = 0;
    auto skipBlanks = [&] {
        if (!strict)
            while (pos < n && isBlank(s.at(pos)))
                ++pos;
    };
    // Without strict, blanks end a field too: a b,"c,d" gives the three fields a, b and c,d, while
    // strict gives a b and c,d. A quoted field needs no delimiter after it, so "a"b gives a and b.
    skipBlanks();
    while (pos < n) {
        if (s.at(pos) == quote) {
            fields.append(readQuoted(s, pos, quote));
        } else {
            // If the text stands at a delimiter here, the field is empty, so "a,,b" gives a, an
            // empty field and b.
            const qsizetype start = pos;
            while (pos < n && s.at(pos) != delimiter && (strict || !isBlank(s.at(pos))))
                ++pos;
            fields.append(s.mid(start, pos - start));
        }
        skipBlanks();
        if (pos < n && s.at(pos) == delimiter) {
            // A delimiter that ends the text leaves one empty field after it.
            if (pos + 1 == n) fields.append(QString());
            ++pos;
            skipBlanks();
        }
    }
    return fields;
}

} // namespace

const QString &StringList::at(int index) const {
    checkIndex(index, count());
    return m_lines.at(index);
}

QString &StringList::operator[](int index) {
    // The caller gets a writable reference into the list. Assigning through it does not reorder
    // anything, so on a sorted list the caller must keep the order that find() searches by.
    checkIndex(index, count());
    return m_lines[index];
}

int StringList::compare(const QString &a, const QString &b) const {
    return QString::compare(a, b, m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

int StringList::add(const QString &line) {
    if (!m_sorted) {
        m_lines.append(line);
        return count() - 1;
    }
    // find() sets index to the insertion point even when it finds nothing. With
    // Duplicates::Accept, an equal line falls through both tests and is inserted there.
    int index = 0;
    if (find(line, index)) {
        if (m_duplicates == Duplicates::Ignore) return index;
        if (m_duplicates == Duplicates::Error)
            throw StringListError("Lista de textos não permite duplicados");
    }
    m_lines.insert(index, line);
    return index;
}

void StringList::addStrings(const StringList &other) {
    // Adding a list to itself needs a copy, because the loop would otherwise walk m_lines while
    // add() changes it.
    if (&other == this) {
        addStrings(QStringList(other.m_lines));
        return;
    }
    addStrings(other.m_lines);
}

void StringList::addStrings(const QStringList &other) {
    for (const QString &line : other)
        add(line);
}

void StringList::insert(int index, const QString &line) {
    if (m_sorted) throwSorted();
    // An index equal to count() is valid here and appends.
    if (index != count()) checkIndex(index, count());
    m_lines.insert(index, line);
}

void StringList::removeAt(int index) {
    checkIndex(index, count());
    m_lines.removeAt(index);
}

void StringList::exchange(int a, int b) {
    // The indexes are checked before the sorted rule, so a bad index is reported as such even on a
    // sorted list.
    checkIndex(a, count());
    checkIndex(b, count());
    if (m_sorted) throwSorted();
    m_lines.swapItemsAt(a, b);
}

void StringList::move(int from, int to) {
    checkIndex(from, count());
    checkIndex(to, count());
    if (m_sorted) throwSorted();
    m_lines.move(from, to);
}

int StringList::indexOf(const QString &line) const {
    int index = 0;
    return find(line, index) ? index : -1;
}

bool StringList::find(const QString &line, int &index) const {
    if (!m_sorted) {
        for (int i = 0; i < count(); ++i) {
            if (compare(m_lines.at(i), line) == 0) {
                index = i;
                return true;
            }
        }
        // On an unsorted list a missing line would go at the end.
        index = count();
        return false;
    }
    // The first of equal lines, so that an accepted duplicate goes before its equals.
    const auto it =
        std::lower_bound(m_lines.begin(), m_lines.end(), line,
                         [this](const QString &a, const QString &b) { return compare(a, b) < 0; });
    // For the lines "a" and "c", searching "b" gives index 1 and false: the place where it would
    // keep the order.
    index = int(it - m_lines.begin());
    return it != m_lines.end() && compare(*it, line) == 0;
}

int StringList::indexOfName(const QString &name) const {
    for (int i = 0; i < count(); ++i) {
        const QString &line = m_lines.at(i);
        const qsizetype sep = line.indexOf(m_nameValueSeparator);
        // Names are compared with their blanks, so "a =1" is not found as "a". A line without the
        // separator never matches, while "=1" has the empty name.
        if (sep >= 0 && compare(line.left(sep), name) == 0) return i;
    }
    return -1;
}

QString StringList::name(int index) const {
    const QString &line = at(index);
    const qsizetype sep = line.indexOf(m_nameValueSeparator);
    return sep >= 0 ? line.left(sep) : QString();
}

QString StringList::valueFromIndex(int index) const {
    // indexOfName() returns -1 for an unknown name, and value() passes that straight in; other bad
    // indexes throw in at().
    if (index < 0) return {};
    const QString &line = at(index);
    const qsizetype sep = line.indexOf(m_nameValueSeparator);
    return sep >= 0 ? line.mid(sep + 1) : QString();
}

QString StringList::value(const QString &name) const {
    return valueFromIndex(indexOfName(name));
}

void StringList::setValue(const QString &name, const QString &value) {
    const int index = indexOfName(name);
    if (value.isEmpty()) {
        if (index >= 0) m_lines.removeAt(index);
        return;
    }
    const QString line = name + m_nameValueSeparator + value;
    if (index < 0) {
        add(line);
    } else if (m_sorted) {
        // The new line may belong elsewhere in the order.
        m_lines.removeAt(index);
        add(line);
    } else {
        m_lines[index] = line;
    }
}

void StringList::sort() {
    // The stable sort keeps lines that compare equal, such as "A" and "a" without case, in their
    // earlier order.
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [this](const QString &a, const QString &b) { return compare(a, b) < 0; });
}

void StringList::setSorted(bool sorted) {
    if (sorted == m_sorted) return;
    // The lines are put in order before the flag goes up, since find() switches to binary search
    // as soon as it is set. Duplicates already in the list stay, as the rule is applied in add().
    if (sorted) sort();
    m_sorted = sorted;
}

void StringList::setCaseSensitive(bool cs) {
    if (cs == m_caseSensitive) return;
    m_caseSensitive = cs;
    // The case rule changes what compare() returns, so the old order may no longer suit a binary
    // search.
    if (m_sorted) sort();
}

QString StringList::text() const {
    QString out;
    for (const QString &line : m_lines) {
        out += line;
        out += QStringLiteral("\r\n");
    }
    return out;
}

void StringList::setText(const QString &text) {
    m_lines.clear();
    const qsizetype n = text.size();
    qsizetype pos = 0;
    // The body takes one line and then at most one CR followed by at most one LF, so CR LF counts
    // once. "a\r\n\r\nb" gives "a", an empty line and "b"; a line end that closes the text adds no
    // further line.
    while (pos < n) {
        const qsizetype start = pos;
        while (pos < n && text.at(pos) != u'\r' && text.at(pos) != u'\n')
            ++pos;
        add(text.mid(start, pos - start));
        if (pos < n && text.at(pos) == u'\r') ++pos;
        if (pos < n && text.at(pos) == u'\n') ++pos;
    }
}

QString StringList::commaText() const {
    // Comma text has fixed rules and ignores the list's own delimiter, quote and strict settings.
    return joinDelimited(m_lines, u',', u'"', false);
}

void StringList::setCommaText(const QString &text) {
    m_lines.clear();
    addStrings(splitDelimited(text, u',', u'"', false));
}

QString StringList::delimitedText() const {
    return joinDelimited(m_lines, m_delimiter, m_quoteChar, m_strictDelimiter);
}

void StringList::setDelimitedText(const QString &text) {
    m_lines.clear();
    addStrings(splitDelimited(text, m_delimiter, m_quoteChar, m_strictDelimiter));
}

void StringList::loadFromFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StringListError(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                                  .arg(path, file.errorString())
                                  .toStdString());
    const QByteArray bytes = file.readAll();
    // readAll() returns whatever it got, so only the error state tells a failed read from a short
    // or empty file.
    if (file.error() != QFileDevice::NoError)
        throw StringListError(QStringLiteral("Erro de leitura no arquivo \"%1\": %2")
                                  .arg(path, file.errorString())
                                  .toStdString());
    loadFromBytes(bytes);
}

void StringList::saveToFile(const QString &path) const {
    QSaveFile file(path);
    const QByteArray bytes = saveToBytes();
    // A short write counts as a failure, and without commit() the existing file is not replaced.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw StringListError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                  .arg(path, file.errorString())
                                  .toStdString());
}

void StringList::loadFromBytes(const QByteArray &bytes) {
    // decode() receives m_encoding by address, so that saveToBytes() can write in the encoding it
    // reports.
    setText(TextFile::decode(bytes, &m_encoding));
}

QByteArray StringList::saveToBytes() const {
    return TextFile::encode(text(), m_encoding);
}

} // namespace qz
