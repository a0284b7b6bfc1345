#pragma once
// A printer, spooler or serial port that refused the output; the message is the user's, in Portuguese.
#include <stdexcept>

namespace qz::device {

class DeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace qz::device
