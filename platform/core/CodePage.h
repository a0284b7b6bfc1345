#pragma once
// Text <-> bytes in the Windows-1252 code page (the system's ANSI code page) and in UTF-16LE.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace qz {

namespace Win1252 {
// Every byte maps to one character; the five bytes the code page leaves undefined (0x81 0x8D 0x8F 0x90 0x9D)
// map to the code points of the same value, as Windows does.
QString decode(QByteArrayView bytes);
// A character the code page cannot hold becomes '?'.
QByteArray encode(const QString &text);
bool canEncode(const QString &text);
} // namespace Win1252

namespace Utf16Le {
QByteArray encode(const QString &text);
// An odd trailing byte is ignored.
QString decode(QByteArrayView bytes);
} // namespace Utf16Le

// How a text file holds its characters: the code page, or the encoding that its byte-order mark names.
enum class TextEncoding { Win1252, Utf8Bom, Utf16LeBom };

namespace TextFile {
// Without a UTF-8 or UTF-16LE byte-order mark the bytes are Windows-1252; the mark is not part of the text.
QString decode(QByteArrayView bytes, TextEncoding *found = nullptr);
// Writes the byte-order mark of the encoding, if it has one, before the text.
QByteArray encode(const QString &text, TextEncoding encoding);
} // namespace TextFile

} // namespace qz
