/*
 * Logs the program's name and path, passes both to the platform layer and returns its answer; a
 * std::exception on the way is logged and becomes false instead of reaching the caller.
 */
#include "shell/core/Firewall.h"

#include <exception>

#include "platform/os/Firewall.h"
#include "shell/core/qzDebugLog.h"

bool addApplicationToFirewall(const QString &name, const QString &imagePath) {
    try {
        LogDebug(QStringLiteral("addApplicationToFirewall - não há firewall a configurar neste sistema: ") +
                 name + QStringLiteral(" (") + imagePath + u')');
        return qz::os::addFirewallApplication(name, imagePath);
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("addApplicationToFirewall - Exception: ") + QString::fromUtf8(e.what()));
        return false;
    }
}
