/*
 * Reads host, system and process facts from Qt and the C library, taking the version numbers from
 * the kernel's release text.
 */
#include "platform/os/SystemInfo.h"

#include <unistd.h>

#include <QRegularExpression>
#include <QSysInfo>

namespace qz::os {

QString computerName() {
    return QSysInfo::machineHostName();
}

OsVersion osVersion() {
    OsVersion v;
    v.productName = QSysInfo::prettyProductName();
    // "6.1.0-18-amd64": the leading numbers only.
    static const QRegularExpression numbers(QStringLiteral(R"(^(\d+)(?:\.(\d+))?(?:\.(\d+))?)"));
    const auto m = numbers.match(QSysInfo::kernelVersion());
    if (m.hasMatch()) {
        // A part that is absent captures as empty and converts to 0: "6.1" gives 6, 1, 0.
        v.major = m.captured(1).toInt();
        v.minor = m.captured(2).toInt();
        v.build = m.captured(3).toInt();
    }
    return v;
}

qint64 processId() {
    return qint64(::getpid());
}

} // namespace qz::os
