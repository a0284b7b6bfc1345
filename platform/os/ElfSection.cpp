/*
 * Finds a section by name in a little-endian ELF file and returns its bytes. readElfSection()
 * picks the 32- or 64-bit field offsets, locates the section headers and their name table, then
 * walks the headers to the first match. Past the identification bytes all reading goes through
 * Reader, which throws for a range outside the file. A missing section gives nullopt; a malformed
 * file throws.
 */
#include "platform/os/ElfSection.h"

#include <QFile>

#include "platform/os/OsError.h"

namespace qz::os {

namespace {

constexpr quint32 ShtNobits = 8;
constexpr quint16 ShnXindex = 0xffff;
// Far above any real program, low enough that a forged count cannot make the reader walk for long.
constexpr qint64 MaxSections = 1 << 16;
constexpr qint64 MaxNames = 1 << 20;

// Lets one routine read both file classes. Header offsets count from the start of the file,
// section offsets from the start of a section header.
struct Layout {
    bool is64;
    int shoff, shentsize, shnum, shstrndx; // header field offsets
    int entry;                             // minimum section header size
    int name, type, offset, size, link;    // section header field offsets
};

constexpr Layout Elf32{false, 0x20, 0x2E, 0x30, 0x32, 40, 0, 4, 16, 20, 24};
constexpr Layout Elf64{true, 0x28, 0x3A, 0x3C, 0x3E, 64, 0, 4, 24, 32, 40};

[[noreturn]] void malformed(const QString &file) {
    throw OsError(QStringLiteral("O arquivo \"%1\" não é um programa válido").arg(file).toStdString());
}

// Keeps references to the file and its name, so both must outlive it; the size is taken once, at
// construction.
class Reader {
public:
    Reader(QFile &f, const QString &file) : m_f(f), m_file(file), m_size(f.size()) {}

    QByteArray bytes(quint64 at, quint64 count) {
        // Subtracting avoids the overflow that at + count could have. In a file of 1000 bytes, 200
        // bytes at 900 are refused because only 100 remain.
        if (at > quint64(m_size) || count > quint64(m_size) - at) malformed(m_file);
        if (!m_f.seek(qint64(at))) malformed(m_file);
        QByteArray b = m_f.read(qint64(count));
        if (b.size() != qint64(count)) malformed(m_file);
        return b;
    }
    quint64 size() const { return quint64(m_size); }
    quint64 number(quint64 at, int width) {
        const QByteArray b = bytes(at, quint64(width));
        quint64 v = 0;
        // The lowest byte comes first in the file, so the loop starts from the last: bytes 34 12
        // give 0x12, then 0x1234.
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | quint8(b[i]);
        return v;
    }

private:
    QFile &m_f;
    const QString &m_file;
    qint64 m_size;
};

} // namespace

std::optional<QByteArray> readElfSection(const QString &file, const QByteArray &name, qint64 maxBytes) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw OsError(
            QStringLiteral("Não foi possível ler \"%1\": %2").arg(file, f.errorString()).toStdString());
    Reader r(f, file);
    const QByteArray ident = f.read(16);
    if (ident.size() != 16 || !ident.startsWith("\x7f"
                                                "ELF"))
        malformed(file);
    if (ident[5] != 1) malformed(file); // big-endian files are not ours
    if (ident[4] != 1 && ident[4] != 2) malformed(file);
    const Layout &l = ident[4] == 2 ? Elf64 : Elf32;
    const int word = l.is64 ? 8 : 4;

    const quint64 shoff = r.number(quint64(l.shoff), word);
    const quint64 shentsize = r.number(quint64(l.shentsize), 2);
    quint64 shnum = r.number(quint64(l.shnum), 2);
    quint64 shstrndx = r.number(quint64(l.shstrndx), 2);
    // Must precede the reads of the first section header below, which at offset 0 would take the
    // ELF header for one.
    if (shoff == 0) return std::nullopt; // no section headers at all
    // Larger entries are accepted, as header() steps by shentsize and the extra bytes go unread.
    if (shentsize < quint64(l.entry)) malformed(file);
    // Large counts live in the first section header.
    if (shnum == 0) shnum = r.number(shoff + quint64(l.size), word);
    if (shstrndx == ShnXindex) shstrndx = r.number(shoff + quint64(l.link), 4);
    // A count still 0 fails here too, since no index is below it.
    if (shnum > quint64(MaxSections) || shstrndx >= shnum) malformed(file);
    // The whole table lies within the file (shnum and shentsize are small, so the product cannot overflow).
    if (shoff > r.size() || shnum * shentsize > r.size() - shoff) malformed(file);

    auto header = [&](quint64 i) { return shoff + i * shentsize; };
    const quint64 namesAt = r.number(header(shstrndx) + quint64(l.offset), word);
    const quint64 namesSize = r.number(header(shstrndx) + quint64(l.size), word);
    if (namesSize > quint64(MaxNames)) malformed(file);
    const QByteArray names = r.bytes(namesAt, namesSize);

    for (quint64 i = 0; i < shnum; ++i) {
        const quint64 at = r.number(header(i) + quint64(l.name), 4);
        // A bad name offset skips this header alone; the rest can still match.
        if (at >= quint64(names.size())) continue;
        const qsizetype end = names.indexOf('\0', qsizetype(at));
        // The name must end in a null inside the table and match whole: in "\0.text\0" offset 1
        // finds its end at 6 and yields the five bytes ".text".
        if (end < 0 || names.mid(qsizetype(at), end - qsizetype(at)) != name) continue;
        // This type has a size but no bytes in the file; the empty array tells it from a missing
        // section.
        if (r.number(header(i) + quint64(l.type), 4) == ShtNobits) return QByteArray();
        const quint64 offset = r.number(header(i) + quint64(l.offset), word);
        const quint64 size = r.number(header(i) + quint64(l.size), word);
        // Checked before the read, so an oversized section is never loaded.
        if (size > quint64(maxBytes))
            throw OsError(QStringLiteral("A seção %1 de \"%2\" é grande demais")
                              .arg(QString::fromLatin1(name), file)
                              .toStdString());
        return r.bytes(offset, size);
    }
    return std::nullopt;
}

} // namespace qz::os
