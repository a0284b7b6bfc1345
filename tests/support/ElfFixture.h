#pragma once
// A small ELF file for the tests of the program-file readers: the identification, the section headers and a
// string table, with sections of the test's choosing (64-bit or 32-bit, little-endian), and the offsets of
// its header fields so that a test can damage one.
#include <QByteArray>
#include <QList>
#include <QPair>

namespace elffixture {

struct Section {
    QByteArray name;
    QByteArray bytes;
};

inline void put(QByteArray &b, qsizetype at, quint64 v, int width) {
    if (b.size() < at + width) b.resize(at + width, '\0');
    for (int i = 0; i < width; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}

// Offsets of the section-header table's position and count fields in the file header.
inline int shoffField(bool is64) {
    return is64 ? 0x28 : 0x20;
}
inline int shnumField(bool is64) {
    return is64 ? 0x3C : 0x30;
}

inline QByteArray image(const QList<Section> &sections, bool is64 = true) {
    const int word = is64 ? 8 : 4;
    const int headerSize = is64 ? 64 : 52;
    const int entry = is64 ? 64 : 40;
    QByteArray names(1, '\0');
    QList<QPair<quint64, quint64>> nameAt; // (name offset, data offset)
    QByteArray data;
    for (const Section &s : sections) {
        nameAt.append({quint64(names.size()), quint64(headerSize + data.size())});
        names += s.name + '\0';
        data += s.bytes;
    }
    const quint64 shstrName = quint64(names.size());
    names += QByteArray(".shstrtab") + '\0';
    const quint64 namesAt = quint64(headerSize + data.size());
    data += names;
    const quint64 shoff = quint64(headerSize + data.size());
    const int count = int(sections.size()) + 2;

    QByteArray b(headerSize, '\0');
    b[0] = '\x7f';
    b[1] = 'E';
    b[2] = 'L';
    b[3] = 'F';
    b[4] = char(is64 ? 2 : 1);
    b[5] = 1;
    b[6] = 1;
    put(b, 16, 2, 2); // an executable
    put(b, shoffField(is64), shoff, word);
    put(b, is64 ? 0x3A : 0x2E, quint64(entry), 2);
    put(b, shnumField(is64), quint64(count), 2);
    put(b, is64 ? 0x3E : 0x32, quint64(count - 1), 2);
    b += data;
    auto header = [&](quint64 name, quint32 type, quint64 offset, quint64 size) {
        QByteArray h(entry, '\0');
        put(h, 0, name, 4);
        put(h, 4, type, 4);
        put(h, is64 ? 24 : 16, offset, word);
        put(h, is64 ? 32 : 20, size, word);
        b += h;
    };
    header(0, 0, 0, 0);
    for (qsizetype i = 0; i < sections.size(); ++i)
        header(nameAt[i].first, 1, nameAt[i].second, quint64(sections[i].bytes.size()));
    header(shstrName, 3, namesAt, quint64(names.size()));
    return b;
}

// A program whose version block holds text, as the build compiles it (ending with a zero).
inline QByteArray program(const QByteArray &versionText, bool is64 = true) {
    return image({{".text", QByteArray(32, '\x90')}, {".qzversion", versionText + '\0'}}, is64);
}

} // namespace elffixture
