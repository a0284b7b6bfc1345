#pragma once
// One named section of an ELF file (a program or a library), read through the file's section headers. Every
// offset, size and count in the file is checked against the file before use; a file that is not ELF, is cut
// short or points outside itself is refused.
#include <optional>

#include <QByteArray>
#include <QString>

namespace qz::os {

// The section's bytes; nothing when the file is a sound ELF file without that section. Throws OsError when
// the file cannot be read, is not a little-endian ELF file, is malformed, or the section exceeds maxBytes.
std::optional<QByteArray> readElfSection(const QString &file, const QByteArray &name, qint64 maxBytes);

} // namespace qz::os
