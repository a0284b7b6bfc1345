#pragma once
// GUID operations for transaction, payment and address identifiers. Class operations only.
#include <QString>

#include "platform/core/Guid.h"

class TGuidEx {
public:
    TGuidEx() = delete;

    static qz::Guid Empty() { return qz::Guid::empty(); }
    static qz::Guid EmptyGuid() { return qz::Guid::empty(); }
    static bool EqualGuids(const qz::Guid &a, const qz::Guid &b) { return a == b; }
    static bool IsEmptyGuid(const qz::Guid &guid) { return guid.isEmpty(); }
    static bool IsEmpty(const qz::Guid &guid) { return guid.isEmpty(); }
    // A text that is not a GUID counts as empty.
    static bool IsEmpty(const QString &text);
    // A text that is not the braced GUID form throws EConvertError.
    static qz::Guid FromString(const QString &text);
    static QString ToString(const qz::Guid &guid) { return guid.toString(); }
    // Between single quotes, for SQL texts.
    static QString ToQuotedString(const qz::Guid &guid);
    static qz::Guid New() { return qz::Guid::create(); }
    static qz::Guid NewGuid() { return qz::Guid::create(); }
    static QString NewGuidStr() { return qz::Guid::create().toString(); }
};
