#include "data/Windows1252Encoder.h"

#include <strings.h>

#include <cerrno>
#include <cstring>

namespace dezimo {
namespace {

constexpr char kReplacement = '?';
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

// Length of the well-formed UTF-8 sequence at `p`; 1 for a stray or malformed byte, so that the
// characters behind a damaged sequence are kept.
std::size_t utf8SequenceLength(const char* p, std::size_t left) {
    const auto lead = static_cast<unsigned char>(p[0]);
    std::size_t n = 1;
    if (lead >= 0xF0 && lead < 0xF8) {
        n = 4;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        n = 3;
    } else if (lead >= 0xC0 && lead < 0xE0) {
        n = 2;
    }
    if (n > left) {
        return 1;
    }
    for (std::size_t i = 1; i < n; ++i) {
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return n;
}

}  // namespace

Result<Windows1252Encoder> Windows1252Encoder::Create(const std::string& fromCode) {
    const iconv_t cd = iconv_open("WINDOWS-1252", fromCode.c_str());
    if (cd == kNoConversion) {
        return Error{"No conversion from " + fromCode + " to Windows-1252: " + std::strerror(errno)};
    }
    const bool fromUtf8 =
        strcasecmp(fromCode.c_str(), "UTF-8") == 0 || strcasecmp(fromCode.c_str(), "UTF8") == 0;
    return Windows1252Encoder(cd, fromUtf8);
}

Windows1252Encoder::Windows1252Encoder(Windows1252Encoder&& other) noexcept
    : m_cd(other.m_cd), m_fromUtf8(other.m_fromUtf8), m_replaced(other.m_replaced) {
    other.m_cd = kNoConversion;
}

Windows1252Encoder::~Windows1252Encoder() {
    if (m_cd != kNoConversion) {
        iconv_close(m_cd);
    }
}

void Windows1252Encoder::Append(std::string_view text, std::string& out) {
    char buffer[4096];
    char* in = const_cast<char*>(text.data());  // iconv's signature; the input is not written
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t rc = iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
        const int err = errno;
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (rc != static_cast<std::size_t>(-1) || err == E2BIG) {
            continue;  // done, or the buffer was full: go on with the rest
        }
        // EILSEQ (no Windows-1252 form, or invalid input) or EINVAL (incomplete sequence at the
        // end): one '?' for the offending character, then carry on behind it.
        const std::size_t skip = m_fromUtf8 ? utf8SequenceLength(in, inLeft) : 1;
        in += skip;
        inLeft -= skip;
        out.push_back(kReplacement);
        ++m_replaced;
    }
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
}

}  // namespace dezimo
