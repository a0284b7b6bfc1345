#pragma once
// Registration of the running program with the system firewall, which the main window repeats on a timer.
// There is nothing to register with on this system: one debug line, and success.
#include <QString>

bool addApplicationToFirewall(const QString &name, const QString &imagePath);
