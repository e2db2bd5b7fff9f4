#pragma once
// The byte image of a measurement file ("*.dzm"), plain (not encrypted):
//
//   header     368 bytes, `TSaveData13` (little-endian, fields at 4-byte alignment)
//   texts      the 29 header texts in file order, each an Integer byte count + UTF-16LE
//   blocks     NumBlock x 192 bytes, `TBlockDaten7`
//   values     NumWerte x 44 bytes, `TSaveIT6`
//   messages   NumSMS x (TDateTime + text)
//   end marker Int64 255
//
// Reading accepts the current version 13 and the older versions 7 to 12 (data/OldVersions.h).
// Everything read from an image is untrusted: counts and lengths are checked against the bytes
// that remain, so a damaged or hostile image gives an error, never a crash or a huge allocation.
// Pure functions, any thread.

#include <cstdint>
#include <string>

#include "common/Result.h"
#include "data/ByteStream.h"
#include "data/TDaten.h"

namespace dezimo {

inline constexpr std::size_t kHeader13Size = 368;
inline constexpr std::size_t kBlock7Size = 192;
inline constexpr std::size_t kWert6Size = 44;
inline constexpr std::int64_t kEndMarker = 255;

// What `LoadFromFile` and `parseFileImage` read. The values cross no boundary.
enum class LoadMode {
    Full,                // header, texts, blocks, values, messages
    Header,              // header and texts; an encrypted file fails
    HeaderWithPassword,  // header and texts; asks for a password
};

// `DataSize` as the file stores it: the two record lists plus header and end marker (texts and
// messages are not counted). No reader evaluates it.
std::int64_t fileDataSize(std::int64_t numBlock, std::int64_t numWerte);

// The version-13 image of a record. Blocks are written only when the record averages over fixed
// periods (`DAUERLEQ` > 0); the counts and `DataSize` are derived from what is written.
Result<Bytes> buildFileImage(const TDatenContent& content);

// What the first Integer of an image (a version, or the signature of an encrypted file) tells
// before anything else is read: the size of the fixed part every readable image of that kind
// starts with. An error when no readable image starts with that Integer.
Result<std::size_t> imageHeaderSize(std::int32_t firstInteger);

struct ParsedImage {
    TDatenContent content;
    int fileVersion = 0;  // the version the image was written in
};

// Reads a plain image of version 7 to 13. Fields that an old version does not carry come from
// `defaults`. With a load mode other than LoadMode::Full only header and texts are read and the
// lists stay empty. The error names what is wrong with the file.
Result<ParsedImage> parseFileImage(const Bytes& image, LoadMode loadMode, const TsaveItHeader13& defaults);

// The 29 texts in file order, read from the current position.
void readHeaderTexts(ByteReader& reader, TsaveItHeader13& header);

// count messages (TDateTime, then a text) from the current position; a count below 1 reads none.
std::vector<TSMS> readMessages(ByteReader& reader, std::int64_t count);

// Reads count records of recordSize bytes with `convert(reader, index)` after checking that
// they fit; a count below 1 reads nothing.
template <typename Record, typename Convert>
std::vector<Record> readRecordList(ByteReader& reader, std::int64_t count, std::size_t recordSize,
                                   const char* what, Convert convert) {
    std::vector<Record> list;
    if (count < 1 || !reader.ok()) {
        return list;
    }
    if (!reader.fits(count, recordSize)) {
        reader.fail(std::string("the file is too short for its ") + std::to_string(count) + " " + what);
        return list;
    }
    list.reserve(static_cast<std::size_t>(count));
    for (std::int64_t k = 0; k < count; ++k) {
        ByteReader one = reader.sub(recordSize, what);
        list.push_back(convert(one, static_cast<int>(k)));
    }
    return list;
}

// A `TBlockDaten7` as stored: the remark's length byte limited to 100, the bytes after its
// characters and the padding zeroed.
TBlockDaten7 normalisedBlock(const TBlockDaten7& block);

}  // namespace dezimo
