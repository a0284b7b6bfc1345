#pragma once
// A file name from outside, confined to one folder.
#include <optional>

#include <QString>

namespace qz::server {

// The path of the plain file name inside the folder; nothing for an empty name, a separator ("/" or "\"),
// "..", a drive letter or any other ":", or a control character.
std::optional<QString> confinedPath(const QString &folder, const QString &name);

} // namespace qz::server
