#pragma once
// The printers of this computer's print system (CUPS: the queues the server that CUPS_SERVER or the client
// configuration names offers). Read anew on every call: a printer added or removed shows at once.
#include <QString>
#include <QStringList>

namespace qz::device {

// The queue names; empty when the print system cannot be asked.
QStringList printerNames();
// The default queue of this process (LPDEST, PRINTER, else the system's); empty when there is none.
QString defaultPrinter();
// The queue name as the system spells it, for a name compared without case; empty when there is none.
QString findPrinter(const QString &name);

// Throws DeviceError, in Portuguese and naming the printer, when the print system holds the queue stopped or
// refuses jobs for it (a job sent there would wait without a word); the reason its administrator gave is
// part of the message. A state that cannot be read passes: the job itself then reports.
void ensurePrinterReady(const QString &queue);
// The queue of an installed printer that takes jobs now, as the system spells it; throws DeviceError naming
// the printer when it is not installed ("… não está instalada neste computador."), stopped or refusing.
QString readyPrinter(const QString &name);

} // namespace qz::device
