#pragma once
// Texts that go to a log never carry a secret: the value of every name=value item whose name holds "chave",
// "secret", "key", "senha" or "token" (any case) becomes "***", in name=value lines and in URL query texts
// alike.
#include <QString>

namespace qz::net {

QString maskSecrets(const QString &text);

} // namespace qz::net
