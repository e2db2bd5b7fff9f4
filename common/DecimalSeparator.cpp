/*
 * Reads the decimal point of the numeric locale named in the environment once, keeps it in a
 * function-local static, and falls back to '.' when no name is set or the named locale cannot be
 * loaded.
 */
#include "common/DecimalSeparator.h"

#include <cstdlib>
#include <locale>
#include <string>

namespace dezimo {
namespace {

std::string numericLocaleName() {
    // The first non-empty variable wins, so LC_ALL overrides LC_NUMERIC, which overrides LANG.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

char determineDecimalSeparator() {
    const std::string name = numericLocaleName();
    if (name.empty()) {
        return '.';
    }
    try {
        // std::locale reports an unknown or uninstalled locale name only by throwing.
        return std::use_facet<std::numpunct<char>>(std::locale(name)).decimal_point();
    } catch (const std::exception&) {
        return '.';
    }
}

}  // namespace

char UserDecimalSeparator() {
    static const char separator = determineDecimalSeparator();
    return separator;
}

}  // namespace dezimo
