#pragma once
// Filling the "%s" placeholders of a text-table entry. Pure function, any thread.

#include <string>
#include <string_view>

namespace dezimo {

// `text` with every "%s" replaced by `value` (texts that name one thing twice take it twice).
inline std::string FillText(std::string_view text, std::string_view value) {
    std::string result;
    result.reserve(text.size() + value.size());
    std::size_t from = 0;
    for (std::size_t at = text.find("%s"); at != std::string_view::npos; at = text.find("%s", from)) {
        result.append(text.substr(from, at - from)).append(value);
        from = at + 2;
    }
    result.append(text.substr(from));
    return result;
}

}  // namespace dezimo
