#pragma once
// Small helpers that the engine's units share; private to engine/.
#include <cstdint>

#include <QString>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Variant.h"
#include "platform/db/Table.h"

namespace dm {

// The last instant of 9999-12-31: the open end of a key range "from here on".
inline const qz::DateTime kFimDosTempos(2958465.99999);

// A local time as "yyyymmddhhnnss" in UTC: the local offset from UTC, in whole hours, subtracted.
inline QString carimboUTC(qz::DateTime dh) {
    const int horas = dh.toQDateTime().offsetFromUtc() / 3600;
    return dh.addDays(-horas / 24.0).toStamp();
}

// A key value of an integer or GUID column.
inline qz::Variant chave(std::int64_t v) {
    return qz::Variant(v);
}
inline qz::Variant chave(const qz::Guid &g) {
    return qz::Variant(g.toString());
}

// Switches the cursor to the index only when another one is in use, so that a range already set stays.
inline void garanteIndice(qz::db::Table &t, const QString &indice) {
    if (t.indexName() != indice) t.setIndex(indice);
}

// The money value of a column of the current row.
inline qz::Currency din(qz::db::Table &t, const char *campo) {
    return t.field(QString::fromLatin1(campo)).asCurrency();
}

// Positions the cursor on its row by ID (index IID); a caller that must keep its view holds a ViewGuard.
inline bool vaiPara(qz::db::Table &t, std::int64_t id) {
    garanteIndice(t, QStringLiteral("IID"));
    t.refresh();
    return t.findKey({chave(id)});
}

} // namespace dm
