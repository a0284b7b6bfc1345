/*
 * Walks the target's fields, looks up the source's field of the same name and moves the value
 * across as null, bytes or variant. Target fields without a counterpart keep what they had.
 */
#include "platform/db/CopyFields.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace qz::db {

void copyFields(Dataset &from, Dataset &to, const QString &excluded, bool force) {
    const QString lista = excluded.toUpper();
    for (int i = 0; i < to.fieldCount(); ++i) {
        if (to.isCalculated(i)) continue;
        const QString &nome = to.fieldDef(i).name;
        // The bars make whole names match: "|IDLOJA|" does not exclude ID, because "|ID|" is not
        // in it.
        if (lista.contains(u'|' + nome.toUpper() + u'|')) continue;
        const int j = from.fieldIndex(nome);
        if (j < 0) continue;
        if (!force && from.isCalculated(j)) continue;
        if (from.fieldDef(j).type == FieldType::AutoInc && to.insertingStoredRow()) continue;
        // A variant holds no bytes: blobs go across as they are.
        if (from.field(j).isNull())
            to.field(i).setNull();
        else if (to.fieldDef(i).type == FieldType::Blob)
            to.field(i).setBytes(from.field(j).asBytes());
        else
            to.field(i).setVariant(from.field(j).asVariant());
    }
}

} // namespace qz::db
