// TDaten: life cycle, the three lists, whole-record copies and the header repair.

#include "data/TDaten.h"

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {
// Shown for texts that are not filled in yet.
constexpr char kNotSet[] = "---";

// Below this level (dB) a value counts as missing when value continuation is on.
constexpr double kContinuationFloor = 2.0;

// Folds the letters that differ only in case in ASCII and Latin-1 (A-Z, À-Þ except ×) so that
// texts compare without regard to case; other characters compare as they are.
std::u32string foldCase(const std::string& utf8) {
    // Decodes UTF-8 without checking continuation bytes; a lead byte whose sequence would run past
    // the end is taken as one character of its own value. Example: "É" (C3 89) decodes to 0xC9 and
    // folds to 0xE9, "é".
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = lead;
        std::size_t len = 1;
        if (lead >= 0xC0 && lead < 0xE0 && i + 1 < utf8.size()) {
            c = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            len = 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && i + 2 < utf8.size()) {
            c = ((lead & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
            len = 3;
        } else if (lead >= 0xF0 && i + 3 < utf8.size()) {
            c = ((lead & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12) |
                ((static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6) |
                (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
            len = 4;
        }
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            c += 0x20;
        }
        out.push_back(c);
        i += len;
    }
    return out;
}

// Appends a value; with value continuation, levels below the floor (no value measured) are
// taken from the previous value, each level on its own.
void appendValue(std::vector<TSaveIT6>& values, const TSaveIT6& value, bool continuation) {
    // The first value is never filled. Example: with continuation on, a previous leq of 85.3 and a
    // new leq of 0.5 store 85.3, while the new LeqK and Peak stay as they are if they are at least
    // 2.
    values.push_back(value);
    if (continuation && values.size() > 1) {
        TSaveIT6& added = values.back();
        const TSaveIT6& previous = values[values.size() - 2];
        if (added.leq < kContinuationFloor) {
            added.leq = previous.leq;
        }
        if (added.LeqK < kContinuationFloor) {
            added.LeqK = previous.LeqK;
        }
        if (added.Peak < kContinuationFloor) {
            added.Peak = previous.Peak;
        }
    }
}

}  // namespace

// Major, minor and patch sit in 16-bit fields from bit 48 down, and the lowest 16 bits are zero;
// version 2.1.3 gives 0x0002000100030000.
std::int64_t ProgramVersionId() {
    return (static_cast<std::int64_t>(DEZIMO_VERSION_MAJOR) << 48) |
           (static_cast<std::int64_t>(DEZIMO_VERSION_MINOR) << 32) |
           (static_cast<std::int64_t>(DEZIMO_VERSION_PATCH) << 16);
}

// InitValues takes the write lock itself, so the constructor does not.
TDaten::TDaten(const Clock& clock) : m_clock(clock) {
    InitValues();
}

// The header is taken as given, but the counts are zeroed because this record starts with empty
// lists, and the status marks a header-only record.
TDaten::TDaten(const Clock& clock, const TsaveItHeader13& header) : m_clock(clock) {
    WriteLock lock(DataSync);
    DatenLatch = header;
    DatenLatch.theData.NumWerte = 0;
    DatenLatch.theData.NumBlock = 0;
    DatenLatch.theData.NumSMS = 0;
    status = RecordStatus::Header;
}

void TDaten::InitValues() {
    const std::string notDone = GetText(kTextNotDone);  // fetched before the lock is taken
    WriteLock lock(DataSync);
    initValuesLocked(notDone);
}

// The caller holds the write lock. Resets the whole record to defaults and empties all three
// lists; the counts set to 0 here match the empty lists.
void TDaten::initValuesLocked(const std::string& notDoneText) {
    TSaveData13& d = DatenLatch.theData;
    d.Version = kCurrentRecordVersion;
    d.start = 0.0;
    // Packs three filter codes: kFilterC in the low bits and kFilterA shifted by 4 and by 8.
    d.GEWICHTUNG = (kFilterA << 4) | (kFilterA << 8) | kFilterC;
    d.LIMITLEQ = 99;
    d.LIMITPEAK = 134;
    d.STOP = 0.0;
    d.kalRefSpl = -1.0;
    d.offVRefSpl = -1.0;
    d.offNRefSpl = -1.0;
    d.korrTimeA = 0.0;
    d.korrTimeC = 0.0;
    d.korrTimeZ = 0.0;
    d.korrEMess = 0.0;
    d.korrA = 0.0;
    d.korrC = 0.0;
    d.KORRF = 0.0;
    d.KORRTYP = -1;
    d.MAXVAL = 100.0;
    d.WARNPEAK = 128;
    d.WARNLEQ = 94;
    d.INTERVAL = 60;
    d.MODUSID = 1;
    d.PRECISION = 2;
    d.LEQMaxVal = 0.0;
    d.PEAKMaxVal = 0.0;
    d.LEQKMaxVal = 0.0;
    // The low byte holds the range, which CheckValues keeps within 60..100; the bits above it
    // carry the show flags.
    d.GRANGE = 100 | kShowAllFlags;
    d.GTOP = 140;
    d.DAUERLEQ = 1800;
    d.DAUERLEQKURZ = 10;
    d.PEAKWERTE = kPeakWeightingImpulse;
    d.NumBlock = 0;
    d.NumWerte = 0;
    d.COPYSTATE = 0;
    d.DZVERSION = ProgramVersionId();
    d.LEQ120 = 0.0;
    d.NumSMS = 0;
    d.statusInfo = 0;
    d.minSPLKorr = -60;
    d.options = 0;
    // Calibration times of -1 mark calibrations that were not done.
    clearCalLocked();

    TsaveItHeader13& h = DatenLatch;
    h.Soundkarte = kNotSet;
    h.Ort = kNotSet;
    h.Plz.clear();
    h.LocationText.clear();
    h.Adresse.clear();
    h.Veranstaltung.clear();
    h.Veranstalter = kNotSet;
    h.Verantwortlicher = kNotSet;
    h.ZEITRAUM = kNotSet;
    h.KALTEXT = notDoneText;
    h.KALOFF = notDoneText;
    h.textKorrIA.clear();
    h.textKorrIC.clear();
    h.textKorrIF.clear();
    h.KORRE.clear();
    h.KORRCALC.clear();
    h.PAFIRMA = kNotSet;
    h.UNTERSCHREIB.clear();
    h.PAKONTAKT.clear();
    h.HINWEIS.clear();
    h.PA = kNotSet;
    h.KORMAXPos.clear();
    h.KORMESSPos.clear();
    h.myOwnName.clear();
    h.COPYKALFROM.clear();
    h.COPYKORFROM.clear();
    h.COPYDATAFROM.clear();

    aW6.clear();
    aB7.clear();
    aSms.clear();
}

void TDaten::ClearCal() {
    WriteLock lock(DataSync);
    clearCalLocked();
    // Unlike clearing the lists, this marks the record as changed.
    saveDaten = true;
}

void TDaten::clearCalLocked() {
    TSaveData13& d = DatenLatch.theData;
    d.KALTIME = -1.0;
    d.offTimeVor = -1.0;
    d.offTimeNach = -1.0;
    d.CalTimeVMic = -1.0;
    d.kalVal = 0.0;
    d.offValVor = 0.0;
    d.offValNach = 0.0;
    d.CalValVMic = 0.0;
}

void TDaten::ClearWerte() {
    WriteLock lock(DataSync);
    aW6.clear();
    // The header count is kept equal to the list size.
    DatenLatch.theData.NumWerte = 0;
}

void TDaten::ClearBlock() {
    WriteLock lock(DataSync);
    aB7.clear();
    DatenLatch.theData.NumBlock = 0;
}

void TDaten::ClearSms() {
    WriteLock lock(DataSync);
    aSms.clear();
    DatenLatch.theData.NumSMS = 0;
}

void TDaten::CheckValues() {
    // All repairs under one lock, so no reader ever sees a half-repaired header.
    modifyData([](TSaveData13& d) {
        // Written as a negation so that NaN, which fails every comparison, counts as outside.
        // Example: WARNPEAK 170 becomes 130.
        const auto outside = [](double v, double lo, double hi) { return !(v >= lo && v <= hi); };
        if (outside(d.WARNPEAK, 30, 160)) {
            d.WARNPEAK = 130;
        }
        if (outside(d.WARNLEQ, 30, 150)) {
            d.WARNLEQ = 95;
        }
        if (outside(d.LIMITLEQ, 30, 150)) {
            d.LIMITLEQ = 100;
        }
        if (outside(d.LimitLeqK, 30, 150)) {
            d.LimitLeqK = 100.0;  // also NaN and infinities
        }
        if (outside(d.LIMITPEAK, 30, 150)) {
            d.LIMITPEAK = 135;
        }
        if (outside(d.GTOP, 80, 160)) {
            d.GTOP = 120;
        }
        // Only the range byte is checked and replaced; the show flags above it are kept.
        if (outside(d.GRANGE & 0xFF, 60, 100)) {
            d.GRANGE = (d.GRANGE & ~0xFF) | 100;
        }
        // A value outside 2..48000 is kept when IsExponentialWeighting accepts it.
        if (outside(d.PEAKWERTE, 2, 48000) && !IsExponentialWeighting(d.PEAKWERTE)) {
            d.PEAKWERTE = kPeakWeightingImpulse;
        }
        // Durations below 60 in magnitude are reset, except the whole-measurement marker; a
        // negative value of magnitude 60 or more stays.
        if (std::llabs(static_cast<long long>(d.DAUERLEQ)) < 60 && d.DAUERLEQ != kLeqWholeMeasurement) {
            d.DAUERLEQ = 1800;
        }
        if (outside(d.DAUERLEQKURZ, 2, 1800)) {
            d.DAUERLEQKURZ = 10;
        }

        // A time that is not finite or lies before day 2 counts as unset. Value and time are reset
        // together, so they never disagree.
        const auto badTime = [](TDateTime t) { return !std::isfinite(t) || t < 2.0; };
        if (badTime(d.KALTIME) || !std::isfinite(d.kalVal)) {
            d.KALTIME = 0.0;
            d.kalVal = 0.0;
        }
        if (!std::isfinite(d.offValNach) || badTime(d.offTimeNach)) {
            d.offValNach = 0.0;
            d.offTimeNach = 0.0;
        }
        if (!std::isfinite(d.offValVor) || badTime(d.offTimeVor)) {
            d.offValVor = 0.0;
            d.offTimeVor = 0.0;
        }
    });
}

void TDaten::EnsureShowFlags() {
    WriteLock lock(DataSync);
    // All show flags are set only when none is set; a record with some flags set keeps exactly
    // those.
    if ((DatenLatch.theData.GRANGE & kShowAllFlags) == 0) {
        DatenLatch.theData.GRANGE |= kShowAllFlags;
    }
}

RecordStatus TDaten::GetStatus() const {
    ReadLock lock(DataSync);
    return status;
}

void TDaten::SetStatus(RecordStatus newStatus) {
    WriteLock lock(DataSync);
    status = newStatus;
}

bool TDaten::GetNoData() const {
    ReadLock lock(DataSync);
    return noData;
}

void TDaten::SetNoData(bool headerOnly) {
    WriteLock lock(DataSync);
    noData = headerOnly;
}

bool TDaten::GetSaveDaten() const {
    ReadLock lock(DataSync);
    return saveDaten;
}

void TDaten::SetSaveDaten(bool changed) {
    WriteLock lock(DataSync);
    saveDaten = changed;
}

TBackupState TDaten::GetBackupState() const {
    ReadLock lock(DataSync);
    return m_backup;
}

void TDaten::SetBackupState(const TBackupState& state) {
    WriteLock lock(DataSync);
    m_backup = state;
}

// --- Lists ---

int TDaten::AddWert(const TSaveIT6& Wert) {
    // A negative id is refused before locking and leaves the record unchanged; otherwise the
    // result is the new value's index.
    if (Wert.id < 0) {
        return -1;
    }
    WriteLock lock(DataSync);
    // Continuation follows the record's own status flag at the moment each value arrives.
    appendValue(aW6, Wert, (DatenLatch.theData.statusInfo & kStatusInfoValueContinuation) != 0);
    DatenLatch.theData.NumWerte = static_cast<std::int32_t>(aW6.size());
    saveDaten = true;
    return static_cast<int>(aW6.size() - 1);
}

int TDaten::GetWerteAnzahl() const {
    ReadLock lock(DataSync);
    return static_cast<int>(aW6.size());
}

TSaveIT6 TDaten::GetWert(int id) const {
    ReadLock lock(DataSync);
    if (id >= 0 && static_cast<std::size_t>(id) < aW6.size()) {
        return aW6[static_cast<std::size_t>(id)];
    }
    // Out of range: a value with id and timestamp of -1 comes back instead of an error.
    TSaveIT6 invalid{};
    invalid.id = -1;
    invalid.TimeStamp = -1.0;
    return invalid;
}

int TDaten::AddBlock(const TBlockDaten7& Daten) {
    WriteLock lock(DataSync);
    saveDaten = true;
    if (Daten.id < 0) {
        return -1;
    }
    // Blocks are stored as given, without the gap filling that values get.
    aB7.push_back(Daten);
    DatenLatch.theData.NumBlock = static_cast<std::int32_t>(aB7.size());
    return static_cast<int>(aB7.size() - 1);
}

int TDaten::GetNumBlocks() const {
    ReadLock lock(DataSync);
    return static_cast<int>(aB7.size());
}

bool TDaten::GetBlock(int id, TBlockDaten7& block) const {
    ReadLock lock(DataSync);
    if (id < 0 || static_cast<std::size_t>(id) >= aB7.size()) {
        return false;
    }
    // block is left untouched when false is returned.
    block = aB7[static_cast<std::size_t>(id)];
    return true;
}

void TDaten::AddSms(const std::string& newText) {
    // Read before locking, so the clock is never called with the record locked.
    const TDateTime now = m_clock.NowCorrected();
    WriteLock lock(DataSync);
    if (!aSms.empty()) {
        const TSMS& last = aSms.back();
        // Only the last message is compared. A text equal to it without regard to case is dropped
        // when wholeUnitsBetween gives less than 2 for the two times.
        if (wholeUnitsBetween(now, last.zeitpunkt, 1000) < 2 && foldCase(last.meldung) == foldCase(newText)) {
            return;
        }
    }
    aSms.push_back(TSMS{now, newText});
    DatenLatch.theData.NumSMS = static_cast<std::int32_t>(aSms.size());
    saveDaten = true;
}

int TDaten::GetSmsCount() const {
    ReadLock lock(DataSync);
    return static_cast<int>(aSms.size());
}

TSMS TDaten::GetSms(int id) const {
    {
        // The read lock ends before the clock is read for the invalid-id reply, whose text names
        // the id.
        ReadLock lock(DataSync);
        if (id >= 0 && static_cast<std::size_t>(id) < aSms.size()) {
            return aSms[static_cast<std::size_t>(id)];
        }
    }
    return TSMS{m_clock.NowCorrected(), "Invalid Id: " + std::to_string(id)};
}

// --- Whole record ---

TsaveItHeader13 TDaten::GetHeader() const {
    ReadLock lock(DataSync);
    return DatenLatch;
}

void TDaten::SetDaten(const TDaten& Daten) {
    // Copying onto itself only repairs the header, since its own header and lists are already in
    // place.
    if (&Daten == this) {
        CheckValues();
        return;
    }
    // The source's header is taken under its own lock before this record's lock is taken, so the
    // two records are never locked together and two threads copying in opposite directions cannot
    // deadlock.
    TsaveItHeader13 header = Daten.GetHeader();
    {
        WriteLock lock(DataSync);
        DatenLatch = std::move(header);
        // The counts describe this record's own lists, which stay.
        DatenLatch.theData.NumWerte = static_cast<std::int32_t>(aW6.size());
        DatenLatch.theData.NumBlock = static_cast<std::int32_t>(aB7.size());
        DatenLatch.theData.NumSMS = static_cast<std::int32_t>(aSms.size());
        saveDaten = true;
    }
    // The values from the source header are repaired after the copy, as for a self-copy.
    CheckValues();
}

void TDaten::CopyTo(TDaten& Target) const {
    // A snapshot of the whole source is taken first; the source lock is released before Target's
    // lock is taken, as in SetDaten.
    TDatenContent source = GetContent();
    WriteLock lock(Target.DataSync);
    Target.DatenLatch = std::move(source.header);
    Target.aW6.clear();
    Target.aB7.clear();
    // Appended as AddWert and AddBlock would: records with a negative id are left out, and value
    // continuation fills gaps as it did when the values came in.
    const bool continuation = (Target.DatenLatch.theData.statusInfo & kStatusInfoValueContinuation) != 0;
    for (const TSaveIT6& w : source.werte) {
        if (w.id >= 0) {
            appendValue(Target.aW6, w, continuation);
        }
    }
    for (const TBlockDaten7& b : source.blocks) {
        if (b.id >= 0) {
            Target.aB7.push_back(b);
        }
    }
    // Target keeps its own messages; its count follows its own list.
    Target.DatenLatch.theData.NumWerte = static_cast<std::int32_t>(Target.aW6.size());
    Target.DatenLatch.theData.NumBlock = static_cast<std::int32_t>(Target.aB7.size());
    Target.DatenLatch.theData.NumSMS = static_cast<std::int32_t>(Target.aSms.size());
    // Target becomes complete and changed, whatever its earlier status.
    Target.status = RecordStatus::Complete;
    Target.saveDaten = true;
}

TDatenContent TDaten::GetContent() const {
    ReadLock lock(DataSync);
    // The header and all three lists are copied under one read lock, so they are consistent with
    // each other.
    return TDatenContent{DatenLatch, aW6, aB7, aSms};
}

void TDaten::SetContent(TDatenContent content, RecordStatus newStatus) {
    // Replaces the record completely, lists included; saveDaten is left as it was.
    WriteLock lock(DataSync);
    DatenLatch = std::move(content.header);
    aW6 = std::move(content.werte);
    aB7 = std::move(content.blocks);
    aSms = std::move(content.sms);
    // The counts are recomputed from the lists, so any counts in content.header are ignored.
    DatenLatch.theData.NumWerte = static_cast<std::int32_t>(aW6.size());
    DatenLatch.theData.NumBlock = static_cast<std::int32_t>(aB7.size());
    DatenLatch.theData.NumSMS = static_cast<std::int32_t>(aSms.size());
    status = newStatus;
}

}  // namespace dezimo
