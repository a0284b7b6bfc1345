#pragma once
// What a value to bind is, read once per value: the backends' binds run for every column of every row
// written, where QVariant::isNull and a second type look-up cost more than the bind itself.
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include "platform/db/FieldValue.h"

namespace qz::db {

// The value's type id, or QMetaType::UnknownType when it binds as NULL (value::boundAsNull).
inline int bindingTypeOf(const QVariant &v) {
    // The variant's own null flag, which QVariant::isNull reads out of line; the same answer for these
    // types, and the general test for the others (null pointers among them).
    const QVariant::Private &d = v.data_ptr();
    if (!d.typeInterface()) return QMetaType::UnknownType;
    const int type = d.typeId();
    switch (type) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::Double:
        return d.is_null ? int(QMetaType::UnknownType) : type;
    case QMetaType::QString:
        return d.is_null || static_cast<const QString *>(v.constData())->isNull()
                   ? int(QMetaType::UnknownType)
                   : type;
    case QMetaType::QByteArray:
        return d.is_null || static_cast<const QByteArray *>(v.constData())->isNull()
                   ? int(QMetaType::UnknownType)
                   : type;
    default:
        return value::boundAsNull(v) ? int(QMetaType::UnknownType) : type;
    }
}

// The same, with the commonest kinds told by their type's address, in line.
inline int bindingType(const QVariant &v) {
    const QVariant::Private &d = v.data_ptr();
    const QtPrivate::QMetaTypeInterface *type = d.typeInterface();
    if (type == QMetaType::fromType<qlonglong>().iface())
        return d.is_null ? int(QMetaType::UnknownType) : int(QMetaType::LongLong);
    if (type == QMetaType::fromType<double>().iface())
        return d.is_null ? int(QMetaType::UnknownType) : int(QMetaType::Double);
    return bindingTypeOf(v);
}

} // namespace qz::db
