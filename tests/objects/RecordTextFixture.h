#pragma once
// What the record text tests share: the delimiters of a level spelled out as a writer sends them, and the
// GUIDs the cases carry.
#include <QChar>
#include <QString>

inline QString F(int nivel) {
    return QChar(1) + QStringLiteral("qelflddelim") + QChar(nivel);
}
inline QString L(int nivel) {
    return QChar(2) + QStringLiteral("qellistdelim") + QChar(nivel);
}

inline constexpr const char *GuidA = "{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";
inline constexpr const char *GuidB = "{FFFFFFFF-0000-1111-2222-333344445555}";
