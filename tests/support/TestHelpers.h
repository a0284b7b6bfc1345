// Small helpers many test files share. Header-only, so any test program can use them without linking the
// support library.
#pragma once

#include "platform/core/Currency.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace qz::test {

// A money value written as the tests read it ("12.34").
inline Currency M(const char *text) {
    return Currency::fromString(QString::fromLatin1(text));
}

// A file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline void writeFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace qz::test
