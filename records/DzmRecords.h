#pragma once
// The plain records of a measurement: the header `TSaveData13` with its 29 texts
// (`TsaveItHeader13`), the value record `TSaveIT6`, the block record `TBlockDaten7`, the timed
// message `TSMS`, and the small result records `TMaxInfo` and `TFilterStatus`.
//
// `TSaveData13`, `TSaveIT6` and `TBlockDaten7` have exactly the byte layout of the measurement
// file (little-endian, fields at 4-byte alignment): sizeof and every offset are checked below, so
// the file code may copy them byte for byte. Because doubles sit at 4-byte offsets, never bind a
// pointer or reference to a single field of these records; read and assign fields by value.
//
// Texts are UTF-8 in memory; the file code converts them to and from UTF-16LE.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/DateTime.h"

namespace dezimo {

static_assert(std::endian::native == std::endian::little,
              "the record layouts assume a little-endian machine");

// Frequency weighting codes as stored in `GEWICHTUNG` and the regulation slots.
inline constexpr int kFilterA = 1;
inline constexpr int kFilterC = 2;
inline constexpr int kFilterZ = 4;

// Time weighting codes of the peak-type level (`PEAKWERTE`), in samples at 48 kHz.
inline constexpr int kPeakWeightingPeak = 2;
inline constexpr int kPeakWeightingImpulse = 1680;
inline constexpr int kPeakWeightingFast = 6000;
inline constexpr int kPeakWeightingSlow = 48000;
// The exponential time weightings of IEC 61672-1: the negative of their time constants in
// samples at 48 kHz, so that they stay apart from the moving windows above. I rises with 35 ms
// and falls with 1.5 s.
inline constexpr int kPeakWeightingIecImpulse = -1680;
inline constexpr int kPeakWeightingIecFast = -6000;
inline constexpr int kPeakWeightingIecSlow = -48000;

// One of the three exponential time weightings.
constexpr bool IsExponentialWeighting(int code) {
    return code == kPeakWeightingIecImpulse || code == kPeakWeightingIecFast || code == kPeakWeightingIecSlow;
}

// `DAUERLEQ` of an Leq averaged over the whole measurement.
inline constexpr int kLeqWholeMeasurement = -2;

inline constexpr std::int32_t kCurrentRecordVersion = 13;

// Bits of `GRANGE` above the graph range: show the Leq, short Leq, peak-type level curves.
inline constexpr std::int32_t kShowLeqFlag = 0x100;
inline constexpr std::int32_t kShowLeqKFlag = 0x200;
inline constexpr std::int32_t kShowPeakFlag = 0x400;
inline constexpr std::int32_t kShowAllFlags = kShowLeqFlag | kShowLeqKFlag | kShowPeakFlag;

// The three show flags as bits 0 (Leq), 1 (short Leq) and 2 (peak-type level).
constexpr int FlagsToByte(bool leq, bool LeqK, bool Peak) {
    return (leq ? 1 : 0) | (LeqK ? 2 : 0) | (Peak ? 4 : 0);
}

// `statusInfo` bit 1: value continuation (levels missing in a value are taken from the previous).
inline constexpr std::int32_t kStatusInfoValueContinuation = 0x2;

#pragma pack(push, 4)

// Header of a measurement, version 13. Field meanings, defaults and repairs: see TDaten.
struct TSaveData13 {
    std::int32_t Version;
    std::int64_t DataSize;
    TDateTime start;
    std::int32_t GEWICHTUNG;  // bits 4-7 Leq, 8-11 short Leq, 0-3 peak-type level
    std::int32_t LIMITLEQ;
    std::int32_t LIMITPEAK;
    TDateTime STOP;
    TDateTime KALTIME;
    double kalVal;
    double kalRefSpl;
    double offValNach;
    double offVRefSpl;
    double offValVor;
    double offNRefSpl;
    std::int32_t KALART;
    TDateTime korrTimeA;
    TDateTime korrTimeC;
    TDateTime korrTimeZ;
    TDateTime offTimeVor;
    TDateTime offTimeNach;
    TDateTime korrEMess;
    double korrA;
    double korrC;
    double KORRF;
    std::int32_t KORRTYP;
    double MAXVAL;
    std::int32_t WARNPEAK;
    std::int32_t WARNLEQ;
    std::int32_t INTERVAL;
    std::int32_t MODUSID;
    std::int32_t PRECISION;
    double LEQMaxVal;
    TDateTime LEQMaxTime;
    double PEAKMaxVal;
    TDateTime PEAKMaxTime;
    double LEQKMaxVal;
    TDateTime LEQKMaxTime;
    std::int32_t GRANGE;  // bits 0-7 graph range in dB; bits 8, 9, 10 show Leq, short Leq, peak
    std::int32_t GTOP;
    std::int32_t DAUERLEQ;
    std::int32_t DAUERLEQKURZ;
    std::int32_t PEAKWERTE;
    std::int32_t NumBlock;
    std::int32_t NumWerte;
    std::int32_t COPYSTATE;
    std::int64_t DZVERSION;
    TDateTime CalTimeVMic;
    double CalValVMic;
    double LEQ120;
    std::int32_t NachKomma;
    std::int32_t MessDauerFree;
    double LEQFull;
    double LimitLeqK;
    std::int32_t ProtokollStatus;
    std::int32_t NumSMS;
    std::int32_t KalGain;
    std::int32_t statusInfo;
    std::int32_t minSPLKorr;
    std::uint32_t options;
    std::uint32_t leqKWarn;
};

// One stored value, one per value interval.
struct TSaveIT6 {
    std::int32_t id = 0;  // running number; -1 marks an invalid record
    std::int32_t valDif = 0;
    TDateTime TimeStamp = 0.0;  // local time of the end of the value interval
    std::int32_t clipCount = 0;
    double Peak = 0.0;
    double LeqK = 0.0;
    double leq = 0.0;
};

// A length-prefixed single-byte string in a fixed area of N characters (a Pascal short string).
template <std::size_t N>
struct ShortString {
    static_assert(N <= 255);
    std::uint8_t length;
    char chars[N];

    // Stores at most N bytes of text.
    void assign(std::string_view text) {
        const std::size_t n = std::min(text.size(), N);
        std::memcpy(chars, text.data(), n);
        std::memset(chars + n, 0, N - n);
        length = static_cast<std::uint8_t>(n);
    }
    // The stored text; a length byte beyond the area (damaged data) reads as N characters.
    std::string str() const { return std::string(view()); }
    std::string_view view() const { return std::string_view(chars, std::min<std::size_t>(length, N)); }
};

// One block record, one per fixed Leq averaging period.
struct TBlockDaten7 {
    std::int32_t id = 0;  // block number from 1; negative marks an invalid record
    std::int32_t valDif = 0;
    double dBCMax = 0.0;
    std::int32_t currentCount = 0;
    TDateTime PeakHighTime = 0.0;
    double leq = 0.0;
    double leqK = 0.0;
    TDateTime start = 0.0;
    TDateTime ende = 0.0;
    TDateTime next = 0.0;
    TDateTime LeqHighTime = 0.0;
    TDateTime LeqKHighTime = 0.0;
    std::int32_t clipCount = 0;
    ShortString<100> remark{};  // "---" or "Delta: <percent>%"
    std::uint8_t padding[3]{};
};

#pragma pack(pop)

static_assert(sizeof(TSaveData13) == 368);
static_assert(offsetof(TSaveData13, DataSize) == 4);
static_assert(offsetof(TSaveData13, start) == 12);
static_assert(offsetof(TSaveData13, STOP) == 32);
static_assert(offsetof(TSaveData13, KALART) == 96);
static_assert(offsetof(TSaveData13, korrTimeA) == 100);
static_assert(offsetof(TSaveData13, KORRTYP) == 172);
static_assert(offsetof(TSaveData13, MAXVAL) == 176);
static_assert(offsetof(TSaveData13, LEQMaxVal) == 204);
static_assert(offsetof(TSaveData13, GRANGE) == 252);
static_assert(offsetof(TSaveData13, DZVERSION) == 284);
static_assert(offsetof(TSaveData13, NachKomma) == 316);
static_assert(offsetof(TSaveData13, LEQFull) == 324);
static_assert(offsetof(TSaveData13, ProtokollStatus) == 340);
static_assert(offsetof(TSaveData13, options) == 360);
static_assert(offsetof(TSaveData13, leqKWarn) == 364);

static_assert(sizeof(TSaveIT6) == 44);
static_assert(offsetof(TSaveIT6, TimeStamp) == 8);
static_assert(offsetof(TSaveIT6, clipCount) == 16);
static_assert(offsetof(TSaveIT6, Peak) == 20);
static_assert(offsetof(TSaveIT6, LeqK) == 28);
static_assert(offsetof(TSaveIT6, leq) == 36);

static_assert(sizeof(TBlockDaten7) == 192);
static_assert(offsetof(TBlockDaten7, dBCMax) == 8);
static_assert(offsetof(TBlockDaten7, currentCount) == 16);
static_assert(offsetof(TBlockDaten7, PeakHighTime) == 20);
static_assert(offsetof(TBlockDaten7, leq) == 28);
static_assert(offsetof(TBlockDaten7, start) == 44);
static_assert(offsetof(TBlockDaten7, LeqKHighTime) == 76);
static_assert(offsetof(TBlockDaten7, clipCount) == 84);
static_assert(offsetof(TBlockDaten7, remark) == 88);
static_assert(offsetof(TBlockDaten7, padding) == 189);

// The header record: the numbers followed by the 29 documentation texts (UTF-8).
struct TsaveItHeader13 {
    TSaveData13 theData{};
    std::string Soundkarte;        // audio input device
    std::string Ort;               // town
    std::string Plz;               // postcode
    std::string LocationText;      // venue and measuring location
    std::string Adresse;           // street address
    std::string Veranstaltung;     // event
    std::string Veranstalter;      // organiser
    std::string Verantwortlicher;  // measuring company
    std::string ZEITRAUM;          // period of the event
    std::string Verordnung;        // regulation the measurement follows
    std::string KALTEXT;           // calibrator of the calibration
    std::string KALOFF;            // calibrator of the checks before and after
    std::string textKorrIA;        // location text of the A correction
    std::string textKorrIC;        // ... of the C correction
    std::string textKorrIF;        // ... of the Z correction
    std::string KORRE;             // location text of the substitute position
    std::string KORRCALC;          // description of the correction calculation
    std::string LimitText;         // statement when the measurable maximum is below the peak limit
    std::string PAFIRMA;           // sound company
    std::string UNTERSCHREIB;      // signer of the report
    std::string PAKONTAKT;         // contact at the sound company
    std::string HINWEIS;           // notes
    std::string PA;                // sound system
    std::string KORMAXPos;         // position of the loudest place (only carried)
    std::string KORMESSPos;        // measuring position (only carried)
    std::string myOwnName;         // full file name the record is saved under
    std::string COPYKALFROM;       // file the calibration was taken over from
    std::string COPYKORFROM;       // file the correction was taken over from
    std::string COPYDATAFROM;      // file the data were taken over from
};

// The 29 texts in the order a measurement file stores them (the declaration order above with
// `KALOFF` moved to the end).
inline constexpr std::array<std::string TsaveItHeader13::*, 29> kHeaderTextsInFileOrder = {
    &TsaveItHeader13::Soundkarte,   &TsaveItHeader13::Ort,
    &TsaveItHeader13::Plz,          &TsaveItHeader13::LocationText,
    &TsaveItHeader13::Adresse,      &TsaveItHeader13::Veranstaltung,
    &TsaveItHeader13::Veranstalter, &TsaveItHeader13::Verantwortlicher,
    &TsaveItHeader13::ZEITRAUM,     &TsaveItHeader13::Verordnung,
    &TsaveItHeader13::KALTEXT,      &TsaveItHeader13::textKorrIA,
    &TsaveItHeader13::textKorrIC,   &TsaveItHeader13::textKorrIF,
    &TsaveItHeader13::KORRE,        &TsaveItHeader13::KORRCALC,
    &TsaveItHeader13::LimitText,    &TsaveItHeader13::PAFIRMA,
    &TsaveItHeader13::UNTERSCHREIB, &TsaveItHeader13::PAKONTAKT,
    &TsaveItHeader13::HINWEIS,      &TsaveItHeader13::PA,
    &TsaveItHeader13::KORMAXPos,    &TsaveItHeader13::KORMESSPos,
    &TsaveItHeader13::myOwnName,    &TsaveItHeader13::COPYKALFROM,
    &TsaveItHeader13::COPYKORFROM,  &TsaveItHeader13::COPYDATAFROM,
    &TsaveItHeader13::KALOFF,
};

// A timed message of the event log.
struct TSMS {
    TDateTime zeitpunkt = 0.0;  // when it was added (corrected local time)
    std::string meldung;
};

// The maxima of a measurement (`TDaten::GetMaxData`).
struct TMaxInfo {
    double maxLeqVal = 0.0;
    double maxLeqKVal = 0.0;
    double maxPeakVal = 0.0;
    TDateTime maxLeqTime = 0.0;
    TDateTime maxLeqKTime = 0.0;
    TDateTime maxPeakTime = 0.0;
};

// Which weightings a record uses and must report, and how many distinct correction
// determinations it holds (`TDaten::GetFilterStatus`).
struct TFilterStatus {
    bool useA = false, useC = false, useF = false;  // some quantity uses A, C, Z
    bool forceA = false, forceC = false,
         forceF = false;                      // some quantity evaluated against its limit uses A, C, Z
    bool af = false, ac = false, cf = false;  // A and Z, A and C, C and Z corrections share their time of day
    int timeCount = 3;                        // number of distinct correction times (1..3)
};

}  // namespace dezimo
