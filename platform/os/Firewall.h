#pragma once
// Registration of a program with the system firewall. Programs do not register themselves with this system's
// firewalls (the store server's port is opened when it is installed), so registering does nothing and reports
// success.
#include <QString>

namespace qz::os {

bool addFirewallApplication(const QString &name, const QString &imagePath);

} // namespace qz::os
