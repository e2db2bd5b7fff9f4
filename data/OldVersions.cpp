/*
 * Converts measurement images of versions 7 to 12 into the current TDatenContent, starting from
 * the caller's defaults. Versions 7 to 9 are read through tables: a FixedHeaderLayout lists the
 * offset of every text and number. Texts are short strings whose area size follows from the
 * distance to the next listed offset, and numbers are copied into TSaveData13 at their offsetof
 * position. convertFixedHeader then fills the fields those versions lack. Versions 10 to 12 copy a
 * 344-byte header block straight into the record, then read the texts and the lists in old or
 * current block form.
 */
#include "data/OldVersions.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "data/DzmImage.h"
#include "data/Utf16.h"

namespace dezimo {
namespace {

using TextMember = std::string TsaveItHeader13::*;

// Sizes of the fixed headers: every file of a version holds at least its header.
constexpr std::size_t kVersion7HeaderSize = 7968;
constexpr std::size_t kVersion8HeaderSize = 8012;
constexpr std::size_t kVersion9HeaderSize = 8016;
constexpr std::size_t kShortHeaderSize = 344;  // versions 10, 11, 12

// ---------------------------------------------------------------------------------------------
// Versions 7, 8, 9: fixed header, texts as short strings.

enum class Kind { I32, I64, F64 };

// One number of a fixed header: read from fileOffset with the width that Kind names, then copied
// byte for byte to recordOffset in TSaveData13.
struct NumberField {
    std::size_t fileOffset;
    Kind kind;
    std::size_t recordOffset;  // offset in TSaveData13
};

// One text of a fixed header, stored through a pointer to member of TsaveItHeader13; a multi-line
// text lists one offset per line.
struct TextField {
    TextMember member;
    std::vector<std::size_t> lines;  // offsets of the first line and its continuation lines
};

// Everything parseFixedHeaderVersion needs for one version. correctionTime is the offset of the
// single time that convertFixedHeader copies into all four correction times.
struct FixedHeaderLayout {
    std::size_t headerSize;
    std::vector<TextField> texts;
    std::vector<NumberField> numbers;
    std::size_t correctionTime;  // one time for all corrections
};

// Offsets of a text whose lines sit in consecutive 101-byte areas: the first line plus moreLines
// more. Example: (2635, 24) gives 25 offsets from 2635 to 2635 + 101 * 24 = 5059, whose area ends
// at 5160, where PA begins.
std::vector<std::size_t> linesEvery101(std::size_t first, int moreLines) {
    std::vector<std::size_t> lines;
    for (int k = 0; k <= moreLines; ++k) {
        lines.push_back(first + 101 * static_cast<std::size_t>(k));
    }
    return lines;
}

// Builds a NumberField whose record offset is the position of the named TSaveData13 member, so the
// table follows that struct's layout.
#define DZ_FIELD(off, kind, name)                    \
    NumberField {                                    \
        off, Kind::kind, offsetof(TSaveData13, name) \
    }

// clang-format off
FixedHeaderLayout version7Layout() {
    using H = TsaveItHeader13;
    // Offsets as version 7 stores them. version8Layout derives the later layouts from this table,
    // so an edit here also moves versions 8 and 9.
    return FixedHeaderLayout{
        kVersion7HeaderSize,
        {
            {&H::LocationText, {12, 253}},
            {&H::Soundkarte, {124}},
            {&H::Ort, {185}},
            {&H::Plz, {246}},
            {&H::Adresse, {354}},
            {&H::Veranstaltung, {455}},
            {&H::Veranstalter, {556}},
            {&H::Verantwortlicher, {657}},
            {&H::ZEITRAUM, {758}},
            {&H::Verordnung, {859}},
            {&H::KALTEXT, {996, 1057}},
            {&H::textKorrIA, {1168, 1249, 1330, 1411}},
            {&H::KORRE, {1492, 1573, 1654, 1735}},
            {&H::KORRCALC, {1816, 1897, 1978, 2059}},
            {&H::LimitText, {2140, 2201, 2262}},
            {&H::PAFIRMA, {2332}},
            {&H::UNTERSCHREIB, {2433}},
            {&H::PAKONTAKT, {2534}},
            {&H::HINWEIS, linesEvery101(2635, 24)},
            {&H::PA, linesEvery101(5160, 5)},
            {&H::KORMAXPos, {5968, 6069, 6170, 6271}},
            {&H::KORMESSPos, {6372, 6473, 6574, 6675}},
            {&H::myOwnName, {6792}},
            {&H::COPYKALFROM, {7124}},
            {&H::COPYKORFROM, {7380}},
            {&H::COPYDATAFROM, {7636}},
        },
        {
            DZ_FIELD(116, F64, start),         DZ_FIELD(964, I32, LIMITLEQ),
            DZ_FIELD(968, I32, LIMITPEAK),     DZ_FIELD(972, F64, STOP),
            DZ_FIELD(980, F64, KALTIME),       DZ_FIELD(1120, F64, kalVal),
            DZ_FIELD(1148, F64, korrC),        DZ_FIELD(1156, F64, korrA),
            DZ_FIELD(1164, I32, KORRTYP),      DZ_FIELD(2324, F64, MAXVAL),
            DZ_FIELD(6776, I32, WARNPEAK),     DZ_FIELD(6780, I32, WARNLEQ),
            DZ_FIELD(6784, I32, INTERVAL),     DZ_FIELD(6788, I32, MODUSID),
            DZ_FIELD(7048, F64, LEQMaxVal),    DZ_FIELD(7064, F64, PEAKMaxVal),
            DZ_FIELD(7080, F64, LEQKMaxVal),   DZ_FIELD(7096, I32, GRANGE),
            DZ_FIELD(7100, I32, GTOP),         DZ_FIELD(7104, I32, DAUERLEQ),
            DZ_FIELD(7108, I32, DAUERLEQKURZ), DZ_FIELD(7112, I32, PEAKWERTE),
            DZ_FIELD(7116, I32, NumBlock),     DZ_FIELD(7120, I32, NumWerte),
            DZ_FIELD(7892, I32, COPYSTATE),    DZ_FIELD(7896, I64, DZVERSION),
            DZ_FIELD(7904, F64, CalTimeVMic),  DZ_FIELD(7912, F64, CalValVMic),
            DZ_FIELD(7928, I32, NachKomma),    DZ_FIELD(7932, I32, MessDauerFree),
            DZ_FIELD(7936, F64, LEQFull),
        },
        1140,
    };
}
// clang-format on

// Versions 8 and 9 grew the `Soundkarte` area from 61 to 101 bytes: everything from `Ort` on
// moved 40 bytes further, and the report flags and the message count were appended.
FixedHeaderLayout version8Layout(std::size_t headerSize) {
    constexpr std::size_t kGrowthAt = 185;
    constexpr std::size_t kGrowth = 40;
    // Example: Soundkarte at 124 and start at 116 stay put, Ort moves from 185 to 225, and the
    // correction time moves from 1140 to 1180. The Soundkarte area thus reaches 225 - 124 = 101
    // bytes instead of 61.
    const auto shift = [&](std::size_t off) { return off >= kGrowthAt ? off + kGrowth : off; };
    FixedHeaderLayout layout = version7Layout();
    layout.headerSize = headerSize;
    for (TextField& t : layout.texts) {
        std::transform(t.lines.begin(), t.lines.end(), t.lines.begin(), shift);
    }
    for (NumberField& n : layout.numbers) {
        n.fileOffset = shift(n.fileOffset);
    }
    layout.correctionTime = shift(layout.correctionTime);
    // Both fields lie beyond the 7968-byte version 7 header, so they are appended unshifted.
    // Version 7 gets fixed values for them in convertFixedHeader instead.
    layout.numbers.push_back(DZ_FIELD(8000, I32, ProtokollStatus));
    layout.numbers.push_back(DZ_FIELD(8004, I32, NumSMS));
    return layout;
}

#undef DZ_FIELD

// Size of every short-string area: the distance to the next field, at most 256 bytes (one length
// byte and up to 255 characters). Fields of 101 bytes thereby read exactly as 101-byte areas,
// the smaller ones stop before the next field, and the file-name fields keep their full length.
std::vector<std::size_t> fieldOffsets(const FixedHeaderLayout& layout) {
    // Offset 0, the correction time and the header size are added so that every area ends at a
    // known field. The header size is the largest entry, so areaSize always finds a larger offset
    // after any field.
    std::vector<std::size_t> all{0, layout.correctionTime, layout.headerSize};
    for (const TextField& t : layout.texts) {
        all.insert(all.end(), t.lines.begin(), t.lines.end());
    }
    for (const NumberField& n : layout.numbers) {
        all.push_back(n.fileOffset);
    }
    std::sort(all.begin(), all.end());
    return all;
}

// The distance from the offset to the next larger entry, capped at 256. Example, version 7: Ort at
// 185 is followed by Plz at 246, giving 61 bytes; myOwnName at 6792 is followed by LEQMaxVal at
// 7048, giving exactly 256.
std::size_t areaSize(const std::vector<std::size_t>& sortedOffsets, std::size_t offset) {
    const auto next = std::upper_bound(sortedOffsets.begin(), sortedOffsets.end(), offset);
    return std::min<std::size_t>(256, *next - offset);
}

// Joins the lines of a multi-line text with CR LF; an empty line ends the text.
std::string joinLines(ByteReader& header, const std::vector<std::size_t>& sortedOffsets,
                      const std::vector<std::size_t>& lines) {
    // Lines are converted one by one from Windows-1252. A line that reads empty stops the loop, so
    // lines after it are dropped even when they hold text.
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string line = header.shortStringAt(lines[k], areaSize(sortedOffsets, lines[k]));
        if (line.empty()) {
            break;
        }
        if (k > 0) {
            text += "\r\n";
        }
        text += windows1252ToUtf8(line);
    }
    return trimBlanks(text);  // as the same text will read back from a current file
}

void readNumber(ByteReader& header, const NumberField& n, TSaveData13& d) {
    // The value goes through memcpy into the record's bytes at its offsetof position, so neither
    // alignment nor the member's declared type matters here; Kind alone decides how many bytes are
    // written.
    auto* target = reinterpret_cast<std::uint8_t*>(&d) + n.recordOffset;
    switch (n.kind) {
        case Kind::I32: {
            const std::int32_t v = header.i32At(n.fileOffset);
            std::memcpy(target, &v, sizeof v);
            break;
        }
        case Kind::I64: {
            const std::int64_t v = header.i64At(n.fileOffset);
            std::memcpy(target, &v, sizeof v);
            break;
        }
        case Kind::F64: {
            const double v = header.f64At(n.fileOffset);
            std::memcpy(target, &v, sizeof v);
            break;
        }
    }
}

// The conversions common to versions 7 to 9.
void convertFixedHeader(int version, TsaveItHeader13& h, TDateTime correctionTime) {
    // Runs after the numbers are read and overwrites some of them. The LeqK limit and warning
    // follow the Leq values, the off-calibration text and the C and F correction texts copy their
    // counterparts, and one stored time becomes all four correction times. Fields these versions
    // never had get fixed values.
    TSaveData13& d = h.theData;
    d.Version = kCurrentRecordVersion;
    d.LimitLeqK = d.LIMITLEQ;
    d.leqKWarn = static_cast<std::uint32_t>(d.WARNLEQ);
    h.KALOFF = h.KALTEXT;
    h.textKorrIC = h.textKorrIA;
    h.textKorrIF = h.textKorrIA;
    d.korrTimeA = d.korrTimeC = d.korrTimeZ = d.korrEMess = correctionTime;
    d.offValVor = d.offValNach = 0.0;
    d.offTimeVor = d.offTimeNach = 0.0;
    d.KORRF = 0.0;
    d.PRECISION = -1;
    d.minSPLKorr = -60;
    d.KalGain = -200;
    d.kalRefSpl = d.offVRefSpl = d.offNRefSpl = -1.0;
    d.statusInfo = 0;
    // Version 7 carries neither the report flags nor a message count; only version8Layout adds
    // them.
    if (version == 7) {
        d.ProtokollStatus = 37;
        d.NumSMS = 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Records of the old versions.

void copyRemark(ByteReader& record, std::size_t offset, TBlockDaten7& b) {
    b.remark.assign(record.shortStringAt(offset, 101));
}

// Layouts C (180 bytes, versions 7 to 10) and D (176 bytes, version 11) differ only in `leq`: an
// 80-bit extended in 12 bytes (C) or a double (D); the fields after it move by the difference.
TBlockDaten7 blockFromOldLayout(ByteReader& r, bool extendedLeq) {
    // The 12-byte extended leq at 28 ends at 40, 4 bytes later than a double would. Every field
    // after it therefore sits 4 bytes further in layout C: start is at 40 instead of 36.
    const std::size_t shift = extendedLeq ? 4 : 0;
    TBlockDaten7 b{};
    b.id = r.i32At(0);
    b.valDif = r.i32At(4);
    b.dBCMax = r.f64At(8);
    b.currentCount = r.i32At(16);
    b.PeakHighTime = r.f64At(20);
    b.leq = extendedLeq ? r.extendedAt(28) : r.f64At(28);
    b.start = r.f64At(36 + shift);
    b.ende = r.f64At(44 + shift);
    b.next = r.f64At(52 + shift);
    b.LeqHighTime = r.f64At(60 + shift);
    b.clipCount = r.i32At(68 + shift);
    copyRemark(r, 72 + shift, b);
    // Neither old layout holds a LeqK level, so -1 and 0 are set in its place.
    b.leqK = -1.0;
    b.LeqKHighTime = 0.0;
    return b;
}

TBlockDaten7 blockFromLayoutC(ByteReader& r) {
    return blockFromOldLayout(r, true);
}
TBlockDaten7 blockFromLayoutD(ByteReader& r) {
    return blockFromOldLayout(r, false);
}

// Blocks already in the current layout: the raw bytes fill the record, and normalisedBlock adjusts
// them.
TBlockDaten7 blockCurrent(ByteReader& r) {
    TBlockDaten7 b{};
    r.raw(&b, kBlock7Size);
    return normalisedBlock(b);
}

// Values are read in the current layout for every version handled here.
TSaveIT6 valueCurrent(ByteReader& r) {
    TSaveIT6 w{};
    r.raw(&w, kWert6Size);
    return w;
}

// Layout M (112 bytes, versions 8 and 9): time and a short string of up to 103 characters.
TSMS messageFromLayoutM(ByteReader& r) {
    // The text area starts at 8 and fills the rest of the 112 bytes: one length byte and up to 103
    // characters.
    TSMS m;
    m.zeitpunkt = r.f64At(0);
    m.meldung = trimBlanks(windows1252ToUtf8(r.shortStringAt(8, 104)));
    return m;
}

void readBlocksAndValues(ByteReader& r, const TSaveData13& d, std::size_t blockSize,
                         TBlockDaten7 (*convertBlock)(ByteReader&), TDatenContent& content) {
    // Blocks are read before values, each list with the count its header gives.
    content.blocks = readRecordList<TBlockDaten7>(r, d.NumBlock, blockSize, "blocks",
                                                  [&](ByteReader& one, int) { return convertBlock(one); });
    content.werte = readRecordList<TSaveIT6>(r, d.NumWerte, kWert6Size, "values",
                                             [](ByteReader& one, int) { return valueCurrent(one); });
}

Result<TDatenContent> parseFixedHeaderVersion(ByteReader& r, int version, LoadMode loadMode,
                                              const TsaveItHeader13& defaults) {
    // Version 7 uses its table directly; 8 and 9 share the shifted table and differ only in header
    // size.
    const FixedHeaderLayout layout =
        version == 7 ? version7Layout()
                     : version8Layout(version == 8 ? kVersion8HeaderSize : kVersion9HeaderSize);
    TDatenContent content;
    content.header = defaults;
    TsaveItHeader13& h = content.header;
    // Checked first, so a short file fails with a message that names the version.
    if (r.remaining() < layout.headerSize) {
        return Error{"the file is too short for a version " + std::to_string(version) + " header"};
    }
    ByteReader header = r.sub(layout.headerSize, "the header");
    const std::vector<std::size_t> offsets = fieldOffsets(layout);
    for (const TextField& t : layout.texts) {
        // Each text is written through its pointer to member into the copy of the defaults; texts
        // a layout does not list keep their default value.
        h.*(t.member) = joinLines(header, offsets, t.lines);
    }
    for (const NumberField& n : layout.numbers) {
        readNumber(header, n, h.theData);
    }
    // The conversion needs the correction time, which has no field of its own in the record, so it
    // is read from the header here.
    convertFixedHeader(version, h, header.f64At(layout.correctionTime));
    if (loadMode == LoadMode::Full) {
        readBlocksAndValues(r, h.theData, kOldBlockSizeC, &blockFromLayoutC, content);
        if (version != 7) {
            content.sms = readRecordList<TSMS>(r, h.theData.NumSMS, kOldMessageSize, "messages",
                                               [](ByteReader& one, int) { return messageFromLayoutM(one); });
        }
    }
    // Errors are checked once, after all reads; the outer reader's error takes precedence over the
    // header's.
    if (!r.ok() || !header.ok()) {
        return Error{!r.ok() ? r.error() : header.error()};
    }
    return content;
}

// ---------------------------------------------------------------------------------------------
// Versions 10, 11, 12: 344-byte header and the 29 texts.

struct ByteRange {
    // Copies size bytes from fileOffset of the raw header to recordOffset of TSaveData13.
    std::size_t fileOffset, recordOffset, size;
};

// Version 12 stores `TSaveData13` without `kalRefSpl`, `offVRefSpl` and `offNRefSpl`.
constexpr ByteRange kVersion12Ranges[] = {
    {0, 0, offsetof(TSaveData13, kalRefSpl)},    // Version .. kalVal
    {56, offsetof(TSaveData13, offValNach), 8},  // offValNach
    {64, offsetof(TSaveData13, offValVor), 8},   // offValVor
    {72, offsetof(TSaveData13, KALART), sizeof(TSaveData13) - offsetof(TSaveData13, KALART)},  // KALART ..
};
// The first range ends where kalRefSpl would start. After it the file holds offValNach at 56,
// offValVor at 64 and KALART onwards at 72. The second assertion makes these ranges end exactly at
// the 344-byte header.
static_assert(offsetof(TSaveData13, kalRefSpl) == 56);
static_assert(72 + sizeof(TSaveData13) - offsetof(TSaveData13, KALART) == kShortHeaderSize);

Result<TDatenContent> parseTextHeaderVersion(ByteReader& r, int version, LoadMode loadMode,
                                             const TsaveItHeader13& defaults) {
    TDatenContent content;
    content.header = defaults;
    TsaveItHeader13& h = content.header;
    TSaveData13& d = h.theData;
    if (r.remaining() < kShortHeaderSize) {
        return Error{"the file is too short for a version " + std::to_string(version) + " header"};
    }
    ByteReader header = r.sub(kShortHeaderSize, "the header");
    // The whole header is read as bytes first and then placed into the record, so only the copy
    // step differs between versions.
    std::uint8_t raw[kShortHeaderSize];
    header.raw(raw, kShortHeaderSize);
    auto* record = reinterpret_cast<std::uint8_t*>(&d);
    if (version == 12) {
        for (const ByteRange& range : kVersion12Ranges) {
            std::memcpy(record + range.recordOffset, raw + range.fileOffset, range.size);
        }
        d.Version = kCurrentRecordVersion;
    } else {
        std::memcpy(record, raw, kShortHeaderSize);  // the first 344 bytes of the current layout
        // Version 10 takes the LeqK limit from the Leq limit.
        if (version == 10) {
            d.LimitLeqK = d.LIMITLEQ;
        }
    }
    // The reference levels and the LeqK warning are set whatever the copied bytes held, as for
    // versions 7 to 9.
    d.kalRefSpl = d.offVRefSpl = d.offNRefSpl = -1.0;
    d.leqKWarn = static_cast<std::uint32_t>(d.WARNLEQ);
    // The texts follow the header in the stream and are read the same way for all three versions.
    readHeaderTexts(r, h);
    if (loadMode == LoadMode::Full) {
        if (version == 12) {
            readBlocksAndValues(r, d, kBlock7Size, &blockCurrent, content);
            // Only version 12 has messages here, and they are read in the current form.
            content.sms = readMessages(r, d.NumSMS);
        } else {
            readBlocksAndValues(r, d, version == 10 ? kOldBlockSizeC : kOldBlockSizeD,
                                version == 10 ? &blockFromLayoutC : &blockFromLayoutD, content);
        }
    }
    if (!r.ok()) {
        return Error{r.error()};
    }
    return content;
}

}  // namespace

Result<std::size_t> oldHeaderSize(int version) {
    switch (version) {
        case 7:
            return kVersion7HeaderSize;
        case 8:
            return kVersion8HeaderSize;
        case 9:
            return kVersion9HeaderSize;
        case 10:
        case 11:
        case 12:
            return kShortHeaderSize;
        case 2:
        case 3:
        case 4:
        case 5:
            return Error{"measurement files of version " + std::to_string(version) +
                         " (from the first program generations) cannot be read"};
        default:
            return Error{"unknown file version " + std::to_string(version) +
                         ": not a readable measurement file"};
    }
}

Result<TDatenContent> parseOldVersion(ByteReader& reader, int version, LoadMode loadMode,
                                      const TsaveItHeader13& defaults) {
    // Validation comes first, so versions 2 to 5 and unknown numbers get their specific errors;
    // the size itself is not used here.
    if (const Result<std::size_t> headerSize = oldHeaderSize(version); !headerSize) {
        return Error{headerSize.error()};
    }
    // After validation, only 7, 8 and 9 reach this branch.
    if (version <= 9) {
        return parseFixedHeaderVersion(reader, version, loadMode, defaults);
    }
    return parseTextHeaderVersion(reader, version, loadMode, defaults);
}

}  // namespace dezimo
