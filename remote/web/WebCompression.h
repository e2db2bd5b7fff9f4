#pragma once
// The compression rule of the web interface: a body longer than 200 bytes goes out in gzip format
// when the request's Accept-Encoding names gzip, else in zlib format when it names deflate, else
// as it is.
//
// Thread affinity: any.

#include <string>
#include <string_view>

namespace dezimo {

inline constexpr std::size_t kCompressAbove = 200;  // bytes

struct EncodedBody {
    std::string body;
    std::string contentEncoding;  // "gzip", "deflate" or empty (not compressed)
};

EncodedBody EncodeBody(std::string body, std::string_view acceptEncoding);

}  // namespace dezimo
