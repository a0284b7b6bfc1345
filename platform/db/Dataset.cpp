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

int Dataset::fieldIndex(const QString &name) const {
    const bool literal = !name.isEmpty() && name.capacity() == 0; // static text: a QStringLiteral
    Recent *slot = nullptr;
    if (literal) {
        // Literals lie one after another, so a prime count of slots spreads them.
        slot = &m_recent[(std::uintptr_t(name.constData()) / sizeof(QChar)) % m_recent.size()];
        if (slot->text == name.constData() && slot->size == name.size()) return slot->index;
        auto hit = m_byAddress.constFind(name.constData());
        if (hit != m_byAddress.constEnd() && fieldDef(hit.value()).name.size() == name.size()) {
            *slot = Recent{name.constData(), name.size(), hit.value()};
            return hit.value();
        }
    }
    int found = -1;
    auto it = m_exact.constFind(name);
    if (it != m_exact.constEnd())
        found = it.value();
    else
        found = m_lower.value(name.toLower(), -1);
    if (slot && found >= 0) {
        m_byAddress.insert(name.constData(), found);
        *slot = Recent{name.constData(), name.size(), found};
    }
    return found;
}

int Dataset::requireField(const QString &name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Campo %1 não encontrado em %2").arg(name, m_name));
    return i;
}

Field Dataset::field(const QString &name) {
    return Field(*this, requireField(name));
}

Field Dataset::field(int index) {
    if (index < 0 || index >= fieldCount())
        throw Error(QStringLiteral("Campo número %1 não existe em %2").arg(index).arg(m_name));
    return Field(*this, index);
}

Field Dataset::operator[](const QString &name) {
    return field(name);
}

void Dataset::setFields(std::vector<ColumnDef> fields) {
    m_fields = std::move(fields);
    m_exact.clear();
    m_lower.clear();
    m_recent.fill(Recent{});
    m_byAddress.clear();
    for (int i = 0; i < int(m_fields.size()); ++i) {
        m_exact.insert(m_fields[size_t(i)].name, i);
        m_lower.insert(m_fields[size_t(i)].name.toLower(), i);
    }
}

} // namespace qz::db
