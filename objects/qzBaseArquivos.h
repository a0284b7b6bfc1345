#pragma once
// File sizes, and the notice to every open form that the rights changed.
#include <cstdint>
#include <functional>

#include <QString>

// Size in bytes of the file (name taken from the current folder when relative); -1 when it does not exist.
std::int64_t TamanhoArquivo(const QString &Nome);
// Size / 1024 is at most the limit; a missing file counts as size 0.
bool TamArqKBOk(const QString &Nome, double LimiteKB);

// Posts window message 1126 to every open form; the form layer installs how. Until then it writes one debug
// line.
std::function<void()> SetAvisaTodosForms(std::function<void()> aviso);
void AvisaTodosForms();
