#pragma once
// A printer, spooler or serial port that refused the output; the message is the user's, in Portuguese. The
// detail keeps what the system itself said (often in English), for the debug log only.
#include <stdexcept>
#include <string>

#include <QString>

namespace qz::device {

class DeviceError : public std::runtime_error {
public:
    explicit DeviceError(const std::string &message, QString detail = {})
        : std::runtime_error(message), m_detail(std::move(detail)) {}
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

} // namespace qz::device
