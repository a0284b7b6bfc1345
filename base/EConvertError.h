#pragma once
// A text that does not read as the value asked for (a number, a GUID).
#include <stdexcept>

#include <QString>

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &message) : std::runtime_error(message.toStdString()) {}
};
