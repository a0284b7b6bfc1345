#pragma once
// The machine-wide data folder: files that every user of this computer shares (the terminal identity).
#include <QString>

namespace qz::os {

// The set folder; else /var/lib/vuzuruzi when it exists and may be written (the package creates it); else the
// user's data folder + "vuzuruzi". create makes the folder when missing (a failure shows when the file in it
// is written). No trailing separator.
QString machineDataDir(bool create);
// Empty goes back to the default; tests use a temporary folder.
void setMachineDataDir(const QString &folder);

} // namespace qz::os
