// The word keys of any text (names arrive from imported files and the template sync): every key holds at most
// the key length in characters (as the database's substr() counts them), no key ends inside a character, and
// the first key is the whole text as far as it fits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QSet>

#include "platform/db/WordIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList keys = qz::db::WordIndex::keys(text);
    QSet<QString> seen;
    for (const QString &k : keys) {
        if (k.isEmpty() || k.toUcs4().size() > qz::db::WordIndex::kKeyLength || k.back().isHighSurrogate())
            std::abort();
        if (seen.contains(k)) std::abort();
        seen.insert(k);
    }
    if (!keys.isEmpty() && keys.front() != qz::db::WordIndex::fold(text)) std::abort();
    return 0;
}
