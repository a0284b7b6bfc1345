#pragma once
// The document number inside a 44-digit fiscal access key: nNF, the 9 digits from position 26.
#include <cstdint>

#include <QString>

// 0 when the key is too short or those digits are not a number.
std::int64_t NroDoc(const QString &aChave);
