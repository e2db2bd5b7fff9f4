#pragma once
// The text form of the program's small binary files (the calibration log, the store of
// correction locations): a signed 32-bit byte count L, then L bytes of UTF-16LE without a
// terminator. A reader takes a text only when its count lies in 2..2500; for any other count
// the text is empty and no bytes are consumed, so a writer keeps its texts within 1250 UTF-16
// code units (`readableText`). Read texts are trimmed of blanks and control characters.
//
// Thread affinity: none (pure functions on the caller's reader).

#include <cstdint>
#include <string>

#include "data/ByteStream.h"

namespace dezimo {

// The byte counts a reader accepts.
inline constexpr std::int32_t kMinStoredTextBytes = 2;
inline constexpr std::int32_t kMaxStoredTextBytes = 2500;

// The text as far as it fits the readable byte count, cut between code points.
std::string readableText(const std::string& utf8);

// `byteCount` bytes of UTF-16LE as a trimmed text (empty for a count up to 0). A count beyond the
// input fails the reader with "the file ends inside " + `what`.
std::string readUtf16Text(ByteReader& in, std::int32_t byteCount, const char* what);

// A text with its byte count: empty, with no bytes read, for a count out of range.
std::string readStoredText(ByteReader& in, const char* what);

}  // namespace dezimo
