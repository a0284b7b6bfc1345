#pragma once
// A list of text lines with name=value access and delimited text, behaving as the system's lists do:
// names compare without case (unless caseSensitive), Text joins lines with CR LF, the duplicates rule applies
// to sorted lists only.
#include <stdexcept>

#include <QString>
#include <QStringList>

#include "platform/core/CodePage.h"

namespace qz {

class StringListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class StringList {
public:
    enum class Duplicates { Ignore, Accept, Error };

    StringList() = default;
    explicit StringList(const QStringList &lines) : m_lines(lines) {}

    int count() const { return int(m_lines.size()); }
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QString &at(int index) const; // out of range throws
    QString &operator[](int index);
    const QStringList &lines() const { return m_lines; }

    // On a sorted list: inserts in order, and applies the duplicates rule (Ignore returns the existing
    // index).
    int add(const QString &line);
    void addStrings(const StringList &other);
    void addStrings(const QStringList &other);
    void insert(int index, const QString &line); // refused on a sorted list
    void removeAt(int index);
    void clear() { m_lines.clear(); }
    void exchange(int a, int b); // refused on a sorted list
    void move(int from, int to); // refused on a sorted list

    int indexOf(const QString &line) const;
    // Binary search on a sorted list, linear otherwise; index is where the line is or would be inserted.
    bool find(const QString &line, int &index) const;
    int indexOfName(const QString &name) const;
    QString name(int index) const;           // empty when the line has no separator
    QString valueFromIndex(int index) const; // a negative index (a name not found) gives an empty value
    QString value(const QString &name) const;
    // An empty value removes the line.
    void setValue(const QString &name, const QString &value);

    void sort();
    bool sorted() const { return m_sorted; }
    void setSorted(bool sorted);
    Duplicates duplicates() const { return m_duplicates; }
    void setDuplicates(Duplicates d) { m_duplicates = d; }
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool cs);
    QChar nameValueSeparator() const { return m_nameValueSeparator; }
    void setNameValueSeparator(QChar c) { m_nameValueSeparator = c; }

    // Lines joined by CR LF, each followed by it; setting splits on CR LF, LF or CR.
    QString text() const;
    void setText(const QString &text);
    QString commaText() const;
    void setCommaText(const QString &text);
    QChar delimiter() const { return m_delimiter; }
    void setDelimiter(QChar c) { m_delimiter = c; }
    QChar quoteChar() const { return m_quoteChar; }
    void setQuoteChar(QChar c) { m_quoteChar = c; }
    bool strictDelimiter() const { return m_strictDelimiter; }
    void setStrictDelimiter(bool s) { m_strictDelimiter = s; }
    QString delimitedText() const;
    void setDelimitedText(const QString &text);

    // Files are Windows-1252 unless they start with a UTF-8 or UTF-16LE byte-order mark; a list keeps the
    // encoding it was loaded in and is saved in it.
    void loadFromFile(const QString &path);
    void saveToFile(const QString &path) const;
    void loadFromBytes(const QByteArray &bytes);
    QByteArray saveToBytes() const;
    TextEncoding encoding() const { return m_encoding; }
    void setEncoding(TextEncoding e) { m_encoding = e; }

    bool operator==(const StringList &other) const { return m_lines == other.m_lines; }

private:
    int compare(const QString &a, const QString &b) const;

    QStringList m_lines;
    bool m_sorted = false;
    bool m_caseSensitive = false;
    Duplicates m_duplicates = Duplicates::Ignore;
    QChar m_nameValueSeparator = u'=';
    QChar m_delimiter = u',';
    QChar m_quoteChar = u'"';
    bool m_strictDelimiter = false;
    TextEncoding m_encoding = TextEncoding::Win1252;
};

} // namespace qz
