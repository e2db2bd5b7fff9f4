#pragma once
// The addresses the web interface listens on: the machine's IPv4 addresses of adapters that are
// up (or of unknown or dormant state), in the order the system lists them, of which the settings
// value "UseIps" enables entry i with bit i (only the first 32 entries can be enabled).
//
// Thread affinity: any (reads the system's adapter list on every call).

#include <string>
#include <vector>

namespace dezimo {

std::vector<std::string> EnabledWebAddresses(int useIps);

}  // namespace dezimo
