/*
 * Converts between texts and GUIDs. IsEmpty and FromString share the same parser, but on
 * unreadable text the first answers true and the second throws.
 */
#include "base/GuidEx.h"

#include "base/EConvertError.h"

bool TGuidEx::IsEmpty(const QString &text) {
    const std::optional<qz::Guid> guid = qz::Guid::tryParse(text);
    return !guid || guid->isEmpty();
}

qz::Guid TGuidEx::FromString(const QString &text) {
    const std::optional<qz::Guid> guid = qz::Guid::tryParse(text);
    if (!guid) throw EConvertError(QStringLiteral("'%1' não é um valor de GUID válido").arg(text));
    return *guid;
}

QString TGuidEx::ToQuotedString(const qz::Guid &guid) {
    return u'\'' + guid.toString() + u'\'';
}
