#pragma once
// Registration of the running program with the system firewall, which the main window repeats on a timer.
// Programs do not register themselves with this system's firewalls (the store server's port is opened when it
// is installed): one debug line, and success.
#include <QString>

bool addApplicationToFirewall(const QString &name, const QString &imagePath);
