#pragma once
// Errors of the report engine. The message names the template and, where there is one, the object at fault.
#include <stdexcept>

#include <QString>

namespace qz::report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace qz::report
