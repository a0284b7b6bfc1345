/*
 * Answers true for any name and path, touching nothing.
 */
#include "platform/os/Firewall.h"

namespace qz::os {

bool addFirewallApplication(const QString &, const QString &) {
    return true;
}

} // namespace qz::os
