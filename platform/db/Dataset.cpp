/*
 * Resolves field names to indexes through three tables in turn: literals by address, names as
 * written by hash, then lower-cased names. setFields fills the last two and empties the first,
 * which findField fills as literals are found. Lookups are const yet write that cache, so two
 * threads must not search one dataset at once.
 */
#include "platform/db/Dataset.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

namespace qz::db {

namespace {

// A field name's bucket from its length and three of its letters: enough to tell a table's names apart.
size_t nameHash(QStringView name) {
    // An empty name has no letters to read, so callers test for it first.
    const qsizetype n = name.size();
    const std::uint64_t letters = std::uint64_t(n) | std::uint64_t(name[0].unicode()) << 16 |
                                  std::uint64_t(name[n / 2].unicode()) << 32 |
                                  std::uint64_t(name[n - 1].unicode()) << 48;
    return size_t((letters * 0x9E3779B97F4A7C15ull) >> 40);
}

} // namespace

QStringList Dataset::fieldNames() const {
    QStringList names;
    for (const ColumnDef &c : m_fields)
        names << c.name;
    return names;
}

int Dataset::findField(const QString &name) const {
    const bool literal = !name.isEmpty() && name.capacity() == 0;
    size_t slot = 0;
    if (literal) {
        const size_t mask = m_known.size() - 1;
        // A miss leaves slot on the free bucket where the name is stored below.
        for (slot = slotOf(name.constData()); m_known[slot].text; slot = (slot + 1) & mask)
            if (m_known[slot].text == name.constData() && m_known[slot].size == name.size())
                return m_known[slot].index;
    }
    int found = -1;
    if (!name.isEmpty() && !m_exact.empty()) {
        const size_t mask = m_exact.size() - 1;
        // The probe ends because setFields keeps at least three quarters of the buckets free.
        for (size_t s = nameHash(name) & mask; m_exact[s] >= 0; s = (s + 1) & mask)
            if (m_fields[size_t(m_exact[s])].name == name) {
                found = m_exact[s];
                break;
            }
    }
    if (found < 0) found = m_lower.value(name.toLower(), -1);
    if (literal && found >= 0) {
        m_known[slot] = Known{name.constData(), name.size(), found};
        if (++m_knownCount * 2 > m_known.size()) {
            // Half full: twice the buckets, every name placed again.
            std::vector<Known> old(m_known.size() * 2);
            old.swap(m_known);
            // One bit less shifted away matches the doubled table: the ninth name takes 16 buckets
            // to 32 and the shift from 60 to 59.
            --m_knownShift;
            const size_t mask = m_known.size() - 1;
            for (const Known &k : old) {
                if (!k.text) continue;
                size_t s = slotOf(k.text);
                while (m_known[s].text)
                    s = (s + 1) & mask;
                m_known[s] = k;
            }
        }
    }
    return found;
}

void Dataset::missingField(const QString &name) const {
    throw Error(QStringLiteral("Campo %1 não encontrado em %2").arg(name, m_name));
}

Field Dataset::field(int index) {
    if (index < 0 || index >= fieldCount())
        throw Error(QStringLiteral("Campo número %1 não existe em %2").arg(index).arg(m_name));
    return Field(*this, index);
}

void Dataset::setFields(std::vector<ColumnDef> fields) {
    m_fields = std::move(fields);
    size_t buckets = 16;
    // Five fields need 20, so they get 32 buckets; a power of two lets size minus one serve as the
    // mask.
    while (buckets < m_fields.size() * 4)
        buckets *= 2;
    m_exact.assign(buckets, -1);
    m_lower.clear();
    // Cached indexes belong to the old field list.
    m_known.assign(16, Known{});
    m_knownShift = 64 - 4;
    m_knownCount = 0;
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const QString &name = m_fields[size_t(i)].name;
        if (!name.isEmpty()) {
            // A name met twice (a query's columns) answers with the last, as the case-folded one does.
            size_t s = nameHash(name) & (buckets - 1);
            while (m_exact[s] >= 0 && m_fields[size_t(m_exact[s])].name != name)
                s = (s + 1) & (buckets - 1);
            m_exact[s] = i;
        }
        // Names differing only in case share one entry here, and the last field wins.
        m_lower.insert(name.toLower(), i);
    }
}

} // namespace qz::db
