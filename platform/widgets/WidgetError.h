#pragma once
// Errors of the widget layer, with the system's Portuguese message.
#include <stdexcept>

#include <QString>

namespace qz::widgets {

class WidgetError : public std::runtime_error {
public:
    explicit WidgetError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace qz::widgets
