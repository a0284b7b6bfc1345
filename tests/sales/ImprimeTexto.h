#pragma once
// Texts in test failures as text.
#include <ostream>

#include <QString>

inline void PrintTo(const QString &s, std::ostream *os) {
    *os << '"' << s.toStdString() << '"';
}
