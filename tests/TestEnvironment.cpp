// Every test executable runs widget-free and loopback-only, however it is started (ctest, by hand, a
// debugger).
#include <cstdlib>

namespace {
const bool environmentSet = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QZ_LOOPBACK_ONLY", "1", 1);
    return true;
}();
} // namespace
