/*
 * Builds and parses the plain byte image of a measurement file. buildFileImage first checks that
 * counts and text lengths fit the file's Integer fields, then writes the header with counts and
 * DataSize derived from what follows, then the texts, blocks, values, messages and end marker.
 * parseFileImage looks at the first Integer: version 13 is read here, the encrypted signature is
 * refused, and any other value goes to parseOldVersion. The list readers do nothing once the
 * ByteReader has failed, and the reader's error is returned only after all steps.
 */
#include "data/DzmImage.h"

#include <cstring>

#include "data/DzmCrypto.h"
#include "data/OldVersions.h"

namespace dezimo {
namespace {

// The raw copies below move whole structs to and from the file, so each struct must be exactly its
// record size.
static_assert(sizeof(TSaveData13) == kHeader13Size);
static_assert(sizeof(TBlockDaten7) == kBlock7Size);
static_assert(sizeof(TSaveIT6) == kWert6Size);

// The smallest message: its time and an empty text.
constexpr std::size_t kMinMessageSize = 8 + 4;

// A UTF-8 text of this many bytes at most is never more than 2^31 - 1 bytes of UTF-16.
constexpr std::size_t kMaxTextUtf8Bytes = 0x3FFFFFFF;

Result<ParsedImage> parseCurrentVersion(ByteReader& r, LoadMode loadMode, const TsaveItHeader13& defaults) {
    ParsedImage parsed;
    parsed.fileVersion = kCurrentRecordVersion;
    TsaveItHeader13& header = parsed.content.header;
    // Starting from the defaults keeps any header field that the copy and the texts below do not
    // set.
    header = defaults;
    if (r.remaining() < kHeader13Size) {
        return Error{"the file is too short for a measurement header"};
    }
    r.raw(&header.theData, kHeader13Size);
    readHeaderTexts(r, header);
    if (loadMode == LoadMode::Full) {
        const TSaveData13& d = header.theData;
        parsed.content.blocks =
            readRecordList<TBlockDaten7>(r, d.NumBlock, kBlock7Size, "blocks", [](ByteReader& one, int) {
                TBlockDaten7 b;
                one.raw(&b, kBlock7Size);
                return normalisedBlock(b);
            });
        parsed.content.werte =
            readRecordList<TSaveIT6>(r, d.NumWerte, kWert6Size, "values", [](ByteReader& one, int) {
                TSaveIT6 w;
                one.raw(&w, kWert6Size);
                return w;
            });
        parsed.content.sms = readMessages(r, d.NumSMS);
        // The end marker is checked only when the lists were read; in the header modes the rest of
        // the image is ignored.
        if (r.ok() && r.i64() != kEndMarker) {
            r.fail("the end marker is missing: the file is incomplete or damaged");
        }
    }
    if (!r.ok()) {
        return Error{r.error()};
    }
    return parsed;
}

}  // namespace

std::int64_t fileDataSize(std::int64_t numBlock, std::int64_t numWerte) {
    // Example: 2 blocks and 3 values give 2*192 + 3*44 + 368 + 8 = 892.
    return numBlock * static_cast<std::int64_t>(kBlock7Size) +
           numWerte * static_cast<std::int64_t>(kWert6Size) + static_cast<std::int64_t>(kHeader13Size) + 8;
}

Result<std::size_t> imageHeaderSize(std::int32_t firstInteger) {
    if (firstInteger == kCurrentRecordVersion) {
        return kHeader13Size;
    }
    if (firstInteger == kEncryptedSignature) {
        // Four bytes of signature in the clear, then at least the four ciphertext bytes of the
        // encrypted signature.
        return std::size_t{8};  // the signature in the clear and its ciphertext
    }
    return oldHeaderSize(firstInteger);
}

TBlockDaten7 normalisedBlock(const TBlockDaten7& block) {
    TBlockDaten7 b = block;
    b.remark.assign(block.remark.str());
    // Zeroing the padding means the file never carries leftover memory bytes from the struct.
    std::memset(b.padding, 0, sizeof b.padding);
    return b;
}

Result<Bytes> buildFileImage(const TDatenContent& content) {
    const TsaveItHeader13& header = content.header;
    const bool fixedPeriods = header.theData.DAUERLEQ > 0;
    // A record without fixed periods writes NumBlock 0 even when it holds blocks.
    const std::size_t numBlock = fixedPeriods ? content.blocks.size() : 0;
    // The counts are stored as Int32, so they must fit before the casts below.
    constexpr std::size_t kMaxCount = 0x7FFFFFFF;
    if (numBlock > kMaxCount || content.werte.size() > kMaxCount || content.sms.size() > kMaxCount) {
        return Error{"the record holds more entries than a measurement file can count"};
    }
    for (const auto field : kHeaderTextsInFileOrder) {
        // Each UTF-8 byte yields at most one UTF-16 unit, so 0x3FFFFFFF bytes give at most
        // 0x7FFFFFFE bytes, which still fits the Integer byte count.
        if ((header.*field).size() > kMaxTextUtf8Bytes) {
            return Error{"a text of the record is too long for a measurement file"};
        }
    }
    for (const TSMS& m : content.sms) {
        if (m.meldung.size() > kMaxTextUtf8Bytes) {
            return Error{"a message of the record is too long for a measurement file"};
        }
    }

    TSaveData13 d = header.theData;
    // The image is always written as version 13, whatever version the record came from.
    d.Version = kCurrentRecordVersion;
    d.NumBlock = static_cast<std::int32_t>(numBlock);
    d.NumWerte = static_cast<std::int32_t>(content.werte.size());
    d.NumSMS = static_cast<std::int32_t>(content.sms.size());
    d.DataSize = fileDataSize(d.NumBlock, d.NumWerte);

    ByteWriter w;
    w.putRaw(&d, kHeader13Size);
    for (const auto field : kHeaderTextsInFileOrder) {
        w.putText(header.*field);
    }
    for (std::size_t k = 0; k < numBlock; ++k) {
        const TBlockDaten7 b = normalisedBlock(content.blocks[k]);
        w.putRaw(&b, kBlock7Size);
    }
    for (const TSaveIT6& v : content.werte) {
        w.putRaw(&v, kWert6Size);
    }
    for (const TSMS& m : content.sms) {
        w.putF64(m.zeitpunkt);
        w.putText(m.meldung);
    }
    w.putI64(kEndMarker);
    return w.take();
}

void readHeaderTexts(ByteReader& reader, TsaveItHeader13& header) {
    for (const auto field : kHeaderTextsInFileOrder) {
        header.*field = reader.text("a header text");
    }
}

std::vector<TSMS> readMessages(ByteReader& reader, std::int64_t count) {
    std::vector<TSMS> list;
    if (count < 1 || !reader.ok()) {
        return list;
    }
    // Checked before reserve: a huge count against a short remainder fails here without
    // allocating.
    if (!reader.fits(count, kMinMessageSize)) {
        reader.fail("the file is too short for its " + std::to_string(count) + " messages");
        return list;
    }
    list.reserve(static_cast<std::size_t>(count));
    // Stops at the first failed read; the caller sees the failure through the reader, not through
    // the partial list.
    for (std::int64_t k = 0; k < count && reader.ok(); ++k) {
        TSMS m;
        m.zeitpunkt = reader.f64();
        m.meldung = reader.text("a message");
        list.push_back(std::move(m));
    }
    return list;
}

Result<ParsedImage> parseFileImage(const Bytes& image, LoadMode loadMode, const TsaveItHeader13& defaults) {
    ByteReader r(image);
    if (image.size() < 4) {
        return Error{"the file is too short to be a measurement file"};
    }
    const std::int32_t version = r.i32At(0);
    if (version == kCurrentRecordVersion) {
        return parseCurrentVersion(r, loadMode, defaults);
    }
    if (version == kEncryptedSignature) {
        // An encrypted image must be decrypted before it is parsed.
        return Error{"the file is encrypted"};
    }
    Result<TDatenContent> old = parseOldVersion(r, version, loadMode, defaults);
    if (!old) {
        return Error{old.error()};
    }
    // The old version is kept so the loader can tell a converted file from a current one.
    return ParsedImage{std::move(old).value(), version};
}

}  // namespace dezimo
