// The compression rule: above 200 bytes, gzip before deflate by the request's Accept-Encoding,
// and bodies that decompress to what was sent.

#include <gtest/gtest.h>
#include <zlib.h>

#include "remote/web/WebCompression.h"

namespace dezimo {
namespace {

// Inflates `packed` with zlib's automatic detection of the gzip and zlib wrappers.
std::string inflated(const std::string& packed) {
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream stream{};
    // 15 selects the largest window; adding 32 makes inflate detect a gzip or a zlib header by
    // itself.
    EXPECT_EQ(inflateInit2(&stream, 15 + 32), Z_OK);
    // A 64 KiB buffer, far larger than any body here, so a single inflate call with Z_FINISH can
    // produce all the output.
    std::string out(1 << 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // Z_STREAM_END means the whole stream, trailer included, was read and checked.
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    // Trims the buffer to the bytes that were actually produced.
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

TEST(WebCompression, EncodingByLengthAndAcceptEncoding) {
    // 200 bytes is the boundary: a 200-byte body stays as it is and a 201-byte body is compressed.
    const std::string shortBody(200, 'a');
    const std::string longBody(201, 'a');
    const struct {
        const std::string* body;
        const char* accept;
        const char* encoding;
    } cases[] = {
        {&shortBody, "gzip, deflate", ""},
        {&longBody, "gzip, deflate", "gzip"},
        {&longBody, "deflate, gzip", "gzip"},  // gzip wins regardless of order
        {&longBody, "deflate", "deflate"},
        {&longBody, "GZIP", "gzip"},
        {&longBody, "br", ""},
        {&longBody, "identity", ""},
        {&longBody, "", ""},
    };
    for (const auto& c : cases) {
        const EncodedBody encoded = EncodeBody(*c.body, c.accept);
        EXPECT_EQ(encoded.contentEncoding, c.encoding) << c.body->size() << " " << c.accept;
        // An empty encoding means the body must come back byte for byte.
        if (encoded.contentEncoding.empty()) {
            EXPECT_EQ(encoded.body, *c.body);
        } else {
            EXPECT_EQ(inflated(encoded.body), *c.body);
        }
    }
}

TEST(WebCompression, GzipAndZlibWrappers) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        // 2100 bytes of very repetitive text, well above the limit and easy to compress.
        text += "98;dB(A) LAeq 30 min ";
    }
    const EncodedBody gzip = EncodeBody(text, "gzip");
    ASSERT_GE(gzip.body.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(gzip.body[0]), 0x1F);  // gzip magic (RFC 1952)
    EXPECT_EQ(static_cast<unsigned char>(gzip.body[1]), 0x8B);
    const EncodedBody zlib = EncodeBody(text, "deflate");
    ASSERT_GE(zlib.body.size(), 2u);
    const unsigned cmf = static_cast<unsigned char>(zlib.body[0]);
    const unsigned flg = static_cast<unsigned char>(zlib.body[1]);
    EXPECT_EQ(cmf & 0x0F, 8u);              // deflate (RFC 1950)
    // Read as a big-endian 16-bit number, the two header bytes must be a multiple of 31.
    EXPECT_EQ((cmf * 256 + flg) % 31, 0u);  // header check
    // Repetitive input must shrink below a quarter, here under 525 bytes.
    EXPECT_LT(zlib.body.size(), text.size() / 4);
}

}  // namespace
}  // namespace dezimo
