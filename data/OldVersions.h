#pragma once
// Reading measurement files written by older program versions and converting them into the
// current record:
//
//   7, 8, 9    a large fixed header with the texts as single-byte short strings (Windows-1252),
//              old block records with an 80-bit `leq`; 8 and 9 add fixed-size messages
//   10, 11     the first 344 bytes of the current header, the 29 texts, old block records
//   12         a 344-byte header without the three calibrator reference levels, current records
//
// Versions 2 to 5 (the first program generations, whose header layouts are not documented) and
// every other value are refused with an error. Pure functions, any thread.

#include "common/Result.h"
#include "data/ByteStream.h"
#include "data/DzmImage.h"
#include "data/TDaten.h"

namespace dezimo {

// Sizes of the old records.
inline constexpr std::size_t kOldBlockSizeC = 180;   // versions 7 to 10
inline constexpr std::size_t kOldBlockSizeD = 176;   // version 11
inline constexpr std::size_t kOldMessageSize = 112;  // versions 8 and 9

// The size of the fixed header of an old version, which every file of that version holds; the
// error says why a version cannot be read at all.
Result<std::size_t> oldHeaderSize(int version);

// Parses the image in `reader` (positioned at its start) whose first Integer is `version`.
// Fields the version does not carry keep their value from `defaults`. With a load mode other
// than LoadMode::Full the lists stay empty.
Result<TDatenContent> parseOldVersion(ByteReader& reader, int version, LoadMode loadMode,
                                      const TsaveItHeader13& defaults);

}  // namespace dezimo
