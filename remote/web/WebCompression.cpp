/*
 * Compresses a response body in a single deflate call when the body is long enough and the client
 * accepts a compressed format. gzip is chosen over deflate when both are named.
 */
#include "remote/web/WebCompression.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace dezimo {
namespace {

// zlib's window bits: 15 for the zlib format, +16 for the gzip wrapper.
constexpr int kZlibWindowBits = 15;
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kMemoryLevel = 8;

// This is a plain substring test on the lower-cased header, so any mention counts: "x-gzip" names
// gzip.
bool names(std::string_view acceptEncoding, std::string_view coding) {
    std::string lowered(acceptEncoding);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered.find(coding) != std::string::npos;
}

std::optional<std::string> compress(const std::string& body, int windowBits) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    // deflateBound gives the largest possible output for this input, so one Z_FINISH call can end
    // the stream. total_out then trims the buffer to the bytes actually written.
    std::string out(deflateBound(&stream, body.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    // deflateEnd runs on both paths, so the stream's memory is released before a failure is
    // reported.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

EncodedBody EncodeBody(std::string body, std::string_view acceptEncoding) {
    // Bodies of up to 200 bytes, such as the "---" reply, are never compressed.
    if (body.size() > kCompressAbove) {
        const bool gzip = names(acceptEncoding, "gzip");
        if (gzip || names(acceptEncoding, "deflate")) {
            // A failed compression (out of memory) sends the body as it is.
            if (std::optional<std::string> packed =
                    compress(body, gzip ? kGzipWindowBits : kZlibWindowBits)) {
                return {std::move(*packed), gzip ? "gzip" : "deflate"};
            }
        }
    }
    return {std::move(body), {}};
}

}  // namespace dezimo
