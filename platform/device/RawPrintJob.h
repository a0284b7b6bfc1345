#pragma once
// One raw print job: bytes that reach the printer unchanged (text and control codes for receipt printers,
// the drawer pulse), through the print system's "lp -o raw" started without a shell, so that a printer name
// or title with blanks, quotes or semicolons stays one argument. Every failure throws DeviceError.
#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace qz::device {

// The block size in which a source is handed to the spooler.
inline constexpr qint64 RawPrintBlockSize = 32768;

// An empty printer name prints on the system's default printer; a name that is not installed is an error
// that names it (never the default instead). The title names the job in the queue.
void printRaw(const QString &printer, const QByteArray &data, const QString &title);
// The same with the bytes read from an open source in blocks of RawPrintBlockSize, to its end.
void printRaw(const QString &printer, QIODevice &source, const QString &title);

} // namespace qz::device
