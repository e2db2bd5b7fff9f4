#pragma once
// Text to the single-byte Windows-1252 code page (the 8-bit code page of exported CSV files),
// through iconv. A character that Windows-1252 cannot hold (or an invalid byte sequence) is never
// dropped or mangled silently: it becomes one '?' and is counted, so the caller can tell the user.
// One encoder per thread.

#include <iconv.h>

#include <string>
#include <string_view>

#include "common/Result.h"

namespace dezimo {

class Windows1252Encoder {
public:
    // Converts from the character set `fromCode` (an iconv name: "UTF-8", a locale's codeset).
    // Fails only when iconv does not know the character set.
    static Result<Windows1252Encoder> Create(const std::string& fromCode = "UTF-8");

    Windows1252Encoder(Windows1252Encoder&& other) noexcept;
    Windows1252Encoder& operator=(Windows1252Encoder&&) = delete;
    Windows1252Encoder(const Windows1252Encoder&) = delete;
    ~Windows1252Encoder();

    // Appends the Windows-1252 form of `text` to `out`.
    void Append(std::string_view text, std::string& out);
    // Characters written as '?' so far.
    int ReplacedCharacters() const { return m_replaced; }

private:
    Windows1252Encoder(iconv_t cd, bool fromUtf8) : m_cd(cd), m_fromUtf8(fromUtf8) {}

    iconv_t m_cd;
    bool m_fromUtf8;
    int m_replaced = 0;
};

}  // namespace dezimo
