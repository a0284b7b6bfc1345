#pragma once
// The local settings file: name=value lines kept in their order. Names are found without case; lines that are
// not name=value (comments, section headers, blank lines) are kept as they are on save. Names and values are
// read without surrounding blanks. The file is Windows-1252 with CR LF line ends, unless it starts with a
// byte-order mark: then it is read in that encoding and written back in it.
#include <QString>
#include <QStringList>

#include "platform/core/CodePage.h"

namespace qz {

class SettingsFile {
public:
    SettingsFile() = default;
    explicit SettingsFile(QString path) : m_path(std::move(path)) {}

    // A missing file is an empty settings file; an unreadable one throws std::runtime_error naming it.
    void load();
    // Writes atomically (temporary file then rename), readable and writable by the owner only (0600);
    // throws on failure.
    void save() const;
    void loadFromText(const QString &text);
    QString toText() const;

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    bool contains(const QString &name) const;
    QString value(const QString &name, const QString &defaultValue = {}) const;
    // A new name is appended; an existing one is changed in place; an empty value removes the name, as in the
    // settings list. A name that is blank or holds "=", or a value with a line break, throws
    // std::invalid_argument.
    void setValue(const QString &name, const QString &value);
    void remove(const QString &name); // every line of the name
    QStringList names() const;
    const QStringList &lines() const { return m_lines; }

private:
    int indexOf(const QString &name) const;

    QString m_path;
    QStringList m_lines;
    TextEncoding m_encoding = TextEncoding::Win1252;
};

} // namespace qz
