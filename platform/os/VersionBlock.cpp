/*
 * Loads the block from an ELF section and parses it into an ordered list of pairs, which lookups
 * scan from the start. The parser passes over lines it cannot use instead of failing, so only
 * reading the file raises errors.
 */
#include "platform/os/VersionBlock.h"

#include <QRegularExpression>

#include "platform/os/ElfSection.h"
#include "platform/os/OsError.h"

namespace qz::os {

namespace {

// The twelve strings take a few hundred bytes; a larger section is not ours.
constexpr qint64 MaxBlockBytes = 64 * 1024;

} // namespace

VersionBlock VersionBlock::read(const QString &file) {
    const std::optional<QByteArray> section = readElfSection(file, QByteArray(SectionName), MaxBlockBytes);
    if (!section)
        throw OsError(
            QStringLiteral("O arquivo \"%1\" não tem informações de versão").arg(file).toStdString());
    // The compiled block ends with the string's terminating zero.
    const qsizetype end = section->indexOf('\0');
    return fromText(QString::fromUtf8(end < 0 ? *section : section->left(end)));
}

VersionBlock VersionBlock::fromText(const QString &text) {
    VersionBlock block;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString &line : text.split(lineBreak)) {
        const qsizetype sep = line.indexOf(u'=');
        // Skips lines with no "=" as well as those that begin with it.
        if (sep <= 0) continue;
        const QString name = line.left(sep).trimmed();
        // The first entry of a name wins; later ones differing only in case are dropped.
        if (name.isEmpty() || block.contains(name)) continue;
        // Splits at the first "=" only: "a=b=c" gives the value "b=c".
        block.m_entries.append({name, line.mid(sep + 1).trimmed()});
    }
    return block;
}

QString VersionBlock::value(const QString &name) const {
    for (const auto &[n, v] : m_entries)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    // An empty value looks the same as a missing name here; contains tells them apart.
    return {};
}

bool VersionBlock::contains(const QString &name) const {
    for (const auto &entry : m_entries)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace qz::os
