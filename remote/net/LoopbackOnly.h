#pragma once
// The test-suite guard: with the environment variable DEZIMO_LOOPBACK_ONLY set (to anything but
// "0" or empty), Dezimo sends nothing to any address outside 127.0.0.0/8 and looks up no host
// names, whatever its settings say (the default time server, a broadcast poll). The tests set it
// so that a program started with default settings never talks to the network. Any thread.

#include <cstdint>

namespace dezimo {

// Read once, at the first call.
bool loopbackOnly();
// True when `address` (host byte order) may be sent to now.
bool sendAllowed(std::uint32_t address);

}  // namespace dezimo
