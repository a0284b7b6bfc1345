#pragma once
// A response file of the TEF client, read as received: lines of "fff-iii = value".
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace qz::payments {

class TefResponse {
public:
    static QString fileName() { return QStringLiteral("intPos.001"); }
    static QString statusFileName() { return QStringLiteral("intPos.sts"); }

    // cp1252 unless the bytes start with a byte-order mark; CR LF or LF line ends.
    static TefResponse fromBytes(const QByteArray &aBytes);

    // The last line is 999-999: the TEF client finished writing.
    bool complete() const;
    // The value of the first line that starts with the key ("009-000" or "009-000 = "), at most 100
    // characters; empty when no line has it.
    QString LeCampo(const QString &aChave) const;
    // A field that must be a whole number: nothing when absent or not a number.
    std::optional<qint64> numero(const QString &aChave) const;
    // Count lines of prefix-001 .. prefix-count joined with CR LF, double quotes made blanks.
    QString LeComprovante(const QString &aPrefixo, int aLinhas) const;
    // The count field gives the lines; empty when it is absent.
    QString comprovante(const QString &aCampoQtd, const QString &aPrefixo) const;

    const QStringList &lines() const { return m_lines; }
    QString text() const { return m_lines.join(QStringLiteral("\r\n")); }

private:
    QStringList m_lines;
};

} // namespace qz::payments
