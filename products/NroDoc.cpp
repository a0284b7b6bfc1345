/*
 * Reads the nine characters from offset 25, which need a text of at least 34.
 */
#include "products/NroDoc.h"

std::int64_t NroDoc(const QString &aChave) {
    if (aChave.size() < 34) return 0;
    bool ok = false;
    const std::int64_t n = aChave.mid(25, 9).toLongLong(&ok);
    return ok ? n : 0;
}
