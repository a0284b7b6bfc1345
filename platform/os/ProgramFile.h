#pragma once
// The running program's file: what version blocks, diagnostics and log names are taken from.
#include <QString>

namespace qz::os {

// The absolute path of the running program, or the one set with setProgramFilePath.
QString programFilePath();
// Empty goes back to the running program; tests name a file in a temporary folder.
void setProgramFilePath(const QString &path);

} // namespace qz::os
