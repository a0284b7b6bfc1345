#pragma once
// What the operating-system layer raises, with the system's Portuguese message.
#include <stdexcept>

namespace qz::os {

class OsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace qz::os
