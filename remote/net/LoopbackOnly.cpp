/*
 * Caches the environment check once and then lets sends through only to 127.x.x.x while the
 * variable is set.
 */
#include "remote/net/LoopbackOnly.h"

#include <cstdlib>
#include <cstring>

namespace dezimo {

bool loopbackOnly() {
    static const bool only = [] {
        const char* value = std::getenv("DEZIMO_LOOPBACK_ONLY");
        return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
    }();
    return only;
}

bool sendAllowed(std::uint32_t address) {
    return !loopbackOnly() || (address >> 24) == 127;
}

}  // namespace dezimo
