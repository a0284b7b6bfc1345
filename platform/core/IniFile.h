#pragma once
// An INI file with [sections] of name=value lines, kept in their order. Section and value names compare
// without case; values are kept as written (no escaping, no reordering). Windows-1252 with CR LF line ends
// unless the file starts with a byte-order mark, then written back in that encoding.
#include <QString>
#include <QStringList>

#include "platform/core/CodePage.h"

namespace qz {

class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    // A missing file is an empty one; an unreadable one throws std::runtime_error naming it.
    void load();
    // Writes atomically (temporary file, then rename); throws naming the file on failure.
    void save() const;

    bool hasSection(const QString &section) const;
    // The value of the first line of the name in the section; the default when either is missing.
    QString value(const QString &section, const QString &name, const QString &defaultValue = {}) const;
    // Changes the line in place, or appends it to its section (a new section goes at the end).
    void setValue(const QString &section, const QString &name, const QString &value);

    const QString &path() const { return m_path; }

private:
    // The index of the section's header line, or -1.
    int sectionLine(const QString &section) const;
    // One past the section's last line.
    int sectionEnd(int header) const;

    QString m_path;
    QStringList m_lines;
    TextEncoding m_encoding = TextEncoding::Win1252;
};

} // namespace qz
