#pragma once
// The version strings of a program: ELF files hold no version resource, so the build writes them in a block
// "<program>.version" beside the program, one name=value line each, UTF-8 (cmake/QzVersion.cmake).
#include <utility>

#include <QList>
#include <QString>

namespace qz::os {

class VersionBlock {
public:
    // The block of file: "<file>.version".
    static QString pathFor(const QString &file);
    // Throws OsError when file has no block or the block cannot be read.
    static VersionBlock read(const QString &file);
    static VersionBlock fromText(const QString &text);

    // Names are found without case, as version resources find them. A missing name is empty.
    QString value(const QString &name) const;
    bool contains(const QString &name) const;
    const QList<std::pair<QString, QString>> &entries() const { return m_entries; }

private:
    QList<std::pair<QString, QString>> m_entries;
};

} // namespace qz::os
