#pragma once
// Facts about this computer and its operating system for the start-up diagnostics.
#include <QString>

namespace qz::os {

// The host name; empty when it cannot be read.
QString computerName();

struct OsVersion {
    QString productName; // "Debian GNU/Linux 12 (bookworm)"
    int major = 0;       // of the kernel
    int minor = 0;
    int build = 0;
};
OsVersion osVersion();

qint64 processId();

} // namespace qz::os
