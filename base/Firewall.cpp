/*
 * Writes the given name and path to the debug log and returns true unconditionally.
 */
#include "base/Firewall.h"

#include "base/qzDebugLog.h"

bool addApplicationToFirewall(const QString &name, const QString &imagePath) {
    LogDebug(QStringLiteral("addApplicationToFirewall - não há firewall a configurar neste sistema: ") +
             name + QStringLiteral(" (") + imagePath + u')');
    return true;
}
