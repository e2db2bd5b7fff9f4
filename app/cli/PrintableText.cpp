#include "app/cli/PrintableText.h"

#include <algorithm>
#include <cstdio>

namespace dezimo::cli {
namespace {

void appendEscaped(std::string& out, unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", code);
    out += text;
}

// Bytes of the UTF-8 sequence that `lead` opens (2 to 4), or 0 for a byte that opens none.
int sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}

// The code point of the well-formed UTF-8 sequence of `length` bytes at the start of `text`, or
// -1 when it is not one (a bad continuation, an overlong form, a surrogate, beyond U+10FFFF).
long decodeSequence(std::string_view text, int length) {
    if (text.size() < static_cast<std::size_t>(length)) {
        return -1;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    long code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80) {
            return -1;
        }
        code = code << 6 | (next & 0x3F);
    }
    constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return -1;
    }
    return code;
}

}  // namespace

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
                appendEscaped(out, byte);
            } else {
                out += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        const int length = sequenceLength(byte);
        const long code = length == 0 ? -1 : decodeSequence(text.substr(i), length);
        if (code < 0) {
            appendEscaped(out, byte);  // no UTF-8: the byte alone
            ++i;
        } else if (code <= 0x9F) {
            appendEscaped(out, static_cast<unsigned>(code));  // a C1 control
            i += static_cast<std::size_t>(length);
        } else {
            out.append(text.substr(i, static_cast<std::size_t>(length)));
            i += static_cast<std::size_t>(length);
        }
    }
    return out;
}

std::string singleLineText(std::string_view text) {
    std::string line;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t lineEnd = std::min(text.find("\r\n", from), text.size());
        if (lineEnd > from) {
            line.append(line.empty() ? "" : " ").append(text.substr(from, lineEnd - from));
        }
        from = lineEnd + 2;
    }
    return line;
}

}  // namespace dezimo::cli
