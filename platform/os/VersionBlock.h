#pragma once
// The version strings of a program: ELF files hold no version resource, so the build compiles them into
// the program itself, in a section of their own, one name=value line each, UTF-8 (cmake/QzVersion.cmake).
// Any program file is read the same way, the running one or another one beside it.
#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>

namespace qz::os {

class VersionBlock {
public:
    // The section of the program file that holds the block.
    static constexpr const char *SectionName = ".qzversion";

    // Throws OsError when file has no block or cannot be read as a program.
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
