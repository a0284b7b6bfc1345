#include "platform/db/Dataset.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"

namespace qz::db {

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
        for (slot = slotOf(name.constData()); m_known[slot].text; slot = (slot + 1) & mask)
            if (m_known[slot].text == name.constData() && m_known[slot].size == name.size())
                return m_known[slot].index;
    }
    int found = -1;
    auto it = m_exact.constFind(name);
    if (it != m_exact.constEnd())
        found = it.value();
    else
        found = m_lower.value(name.toLower(), -1);
    if (literal && found >= 0) {
        m_known[slot] = Known{name.constData(), name.size(), found};
        if (++m_knownCount * 2 > m_known.size()) {
            // Half full: twice the slots, every name placed again.
            std::vector<Known> old(m_known.size() * 2);
            old.swap(m_known);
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
    m_exact.clear();
    m_lower.clear();
    m_known.assign(16, Known{});
    m_knownShift = 64 - 4;
    m_knownCount = 0;
    for (int i = 0; i < int(m_fields.size()); ++i) {
        m_exact.insert(m_fields[size_t(i)].name, i);
        m_lower.insert(m_fields[size_t(i)].name.toLower(), i);
    }
}

} // namespace qz::db
