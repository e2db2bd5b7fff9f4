// TDaten: the getters and setters of the header's texts and numbers.

#include <algorithm>
#include <cmath>
#include <mutex>

#include "data/TDaten.h"

namespace dezimo {

// --- Texts ---

void TDaten::setText(std::string TsaveItHeader13::*field, const std::string& s) {
    // Takes the lock exclusively, writes through the pointer-to-member and sets saveDaten, so the
    // next SecSave also writes the header. Every public text setter funnels through here, so the
    // lock and the change mark live in one place.
    WriteLock lock(DataSync);
    DatenLatch.*field = s;
    saveDaten = true;
}

// Returns by value, so the copy is made while the shared lock is held and stays intact when a
// later setter replaces the field.
std::string TDaten::getText(std::string TsaveItHeader13::*field) const {
    ReadLock lock(DataSync);
    return DatenLatch.*field;
}

// Each text accessor pair forwards a pointer to one TsaveItHeader13 string member to setText or
// getText. Where a public name and the field differ, the field listed here is the one that is
// saved.
void TDaten::SetSoundCard(const std::string& s) {
    setText(&TsaveItHeader13::Soundkarte, s);
}
std::string TDaten::GetSoundCard() const {
    return getText(&TsaveItHeader13::Soundkarte);
}
void TDaten::SetORT(const std::string& s) {
    setText(&TsaveItHeader13::Ort, s);
}
std::string TDaten::GetORT() const {
    return getText(&TsaveItHeader13::Ort);
}
void TDaten::SetPLZ(const std::string& s) {
    setText(&TsaveItHeader13::Plz, s);
}
std::string TDaten::GetPLZ() const {
    return getText(&TsaveItHeader13::Plz);
}
void TDaten::SetLocationText(const std::string& s) {
    setText(&TsaveItHeader13::LocationText, s);
}
std::string TDaten::GetLocationText() const {
    return getText(&TsaveItHeader13::LocationText);
}
void TDaten::SetAdresse(const std::string& s) {
    setText(&TsaveItHeader13::Adresse, s);
}
std::string TDaten::GetAdresse() const {
    return getText(&TsaveItHeader13::Adresse);
}
void TDaten::SetVeranstaltung(const std::string& s) {
    setText(&TsaveItHeader13::Veranstaltung, s);
}
std::string TDaten::GetVeranstaltung() const {
    return getText(&TsaveItHeader13::Veranstaltung);
}
void TDaten::SetVeranstalter(const std::string& s) {
    setText(&TsaveItHeader13::Veranstalter, s);
}
std::string TDaten::GetVeranstalter() const {
    return getText(&TsaveItHeader13::Veranstalter);
}
// The company text lives in the Verantwortlicher field.
void TDaten::SetMessFirma(const std::string& s) {
    setText(&TsaveItHeader13::Verantwortlicher, s);
}
std::string TDaten::GetMessFirma() const {
    return getText(&TsaveItHeader13::Verantwortlicher);
}
void TDaten::SetZeitraum(const std::string& s) {
    setText(&TsaveItHeader13::ZEITRAUM, s);
}
std::string TDaten::GetZeitraum() const {
    return getText(&TsaveItHeader13::ZEITRAUM);
}
// The regulation text lives in the Verordnung field.
void TDaten::SetVorschrift(const std::string& s) {
    setText(&TsaveItHeader13::Verordnung, s);
}
std::string TDaten::GetVorschrift() const {
    return getText(&TsaveItHeader13::Verordnung);
}
void TDaten::SetCalText(const std::string& s) {
    setText(&TsaveItHeader13::KALTEXT, s);
}
std::string TDaten::GetCalText() const {
    return getText(&TsaveItHeader13::KALTEXT);
}
void TDaten::SetOffDeviceText(const std::string& s) {
    setText(&TsaveItHeader13::KALOFF, s);
}
std::string TDaten::GetOffDeviceText() const {
    return getText(&TsaveItHeader13::KALOFF);
}
void TDaten::SetKorrCalcText(const std::string& s) {
    setText(&TsaveItHeader13::KORRCALC, s);
}
std::string TDaten::GetKorrCalcText() const {
    return getText(&TsaveItHeader13::KORRCALC);
}
void TDaten::SetLimitText(const std::string& s) {
    setText(&TsaveItHeader13::LimitText, s);
}
std::string TDaten::GetLimitText() const {
    return getText(&TsaveItHeader13::LimitText);
}
// The team text lives in the PAFIRMA field.
void TDaten::SetPATeam(const std::string& s) {
    setText(&TsaveItHeader13::PAFIRMA, s);
}
std::string TDaten::GetPATeam() const {
    return getText(&TsaveItHeader13::PAFIRMA);
}
void TDaten::SetUnterzeichner(const std::string& s) {
    setText(&TsaveItHeader13::UNTERSCHREIB, s);
}
std::string TDaten::GetUnterzeichner() const {
    return getText(&TsaveItHeader13::UNTERSCHREIB);
}
void TDaten::SetPAKontakt(const std::string& s) {
    setText(&TsaveItHeader13::PAKONTAKT, s);
}
std::string TDaten::GetPAKontakt() const {
    return getText(&TsaveItHeader13::PAKONTAKT);
}
void TDaten::SetHinweisText(const std::string& s) {
    setText(&TsaveItHeader13::HINWEIS, s);
}
std::string TDaten::GetHinweisText() const {
    return getText(&TsaveItHeader13::HINWEIS);
}
void TDaten::SetPAText(const std::string& s) {
    setText(&TsaveItHeader13::PA, s);
}
std::string TDaten::GetPAText() const {
    return getText(&TsaveItHeader13::PA);
}
// myOwnName is the name that GetSaveName returns and that EndMessung saves under.
void TDaten::SetSaveName(const std::string& s) {
    setText(&TsaveItHeader13::myOwnName, s);
}
std::string TDaten::GetSaveName() const {
    return getText(&TsaveItHeader13::myOwnName);
}
// TDaten declares no setter for this text.
std::string TDaten::GetCopyKalFrom() const {
    return getText(&TsaveItHeader13::COPYKALFROM);
}
void TDaten::SetCopyKorFrom(const std::string& s) {
    setText(&TsaveItHeader13::COPYKORFROM, s);
}
std::string TDaten::GetCopyKorFrom() const {
    return getText(&TsaveItHeader13::COPYKORFROM);
}

namespace {

// Maps a filter id to its correction text field, and 8 to the substitute position. Any other id
// gives nullptr, which both callers treat as "nothing to do".
std::string TsaveItHeader13::*korrTextField(int id) {
    switch (id) {
        case kFilterA:
            return &TsaveItHeader13::textKorrIA;
        case kFilterC:
            return &TsaveItHeader13::textKorrIC;
        case kFilterZ:
            return &TsaveItHeader13::textKorrIF;
        case 8:
            return &TsaveItHeader13::KORRE;
        default:
            return nullptr;
    }
}

}  // namespace

// For an unknown id no lock is taken and saveDaten stays as it was.
void TDaten::SetKorrText(int id, const std::string& s) {
    if (const auto field = korrTextField(id)) {
        setText(field, s);
    }
}

// An unknown id returns an empty string without locking.
std::string TDaten::GetKorrText(int id) const {
    const auto field = korrTextField(id);
    return field ? getText(field) : std::string();
}

// --- Regulation ---

namespace {

// Bit position of a quantity's weighting inside GEWICHTUNG; -1 for an unknown quantity.
int filterShift(int messId) {
    // GEWICHTUNG packs one 4-bit weighting per quantity: peak-type level in bits 0-3, Leq in bits
    // 4-7, short Leq in bits 8-11.
    switch (messId) {
        case 0:
            return 4;  // Leq
        case 1:
            return 8;  // short Leq
        case 2:
            return 0;  // peak-type level
        default:
            return -1;
    }
}

// The writes of the regulation's fields, one per field, shared by the single setters and
// SetRegulationFields. The caller holds the write lock.
void writeNks(TSaveData13& d, int v) {
    // Each field is written by one helper, so SetRegulationFields and the single setters below
    // store a value the same way.
    d.NachKomma = v;
}
void writeWarnPeak(TSaveData13& d, int v) {
    d.WARNPEAK = v;
}
void writeMaxPeak(TSaveData13& d, int v) {
    d.LIMITPEAK = v;
}
void writeWarnLeq(TSaveData13& d, int v) {
    d.WARNLEQ = v;
}
void writeMaxLeq(TSaveData13& d, int v) {
    d.LIMITLEQ = v;
}
void writeWarnLeqK(TSaveData13& d, int v) {
    // leqKWarn is unsigned 32-bit, so a negative level is kept as its bit pattern. The cast in
    // GetWarnLeqK turns it back, so -3 is stored as 4294967293 and read as -3.
    d.leqKWarn = static_cast<std::uint32_t>(v);
}
void writeMaxLeqK(TSaveData13& d, int v) {
    // GetMaxLeqK reads this field as a double and rounds it.
    d.LimitLeqK = v;
}
void writeLeqDauer(TSaveData13& d, int v) {
    d.DAUERLEQ = v;
}
void writeLeqKurzDauer(TSaveData13& d, int v) {
    d.DAUERLEQKURZ = v;
}
void writePeakWerte(TSaveData13& d, int v) {
    d.PEAKWERTE = v;
}
// Only the low four bits of the filter count; an unknown messId writes nothing.
void writeFilter(TSaveData13& d, int messId, int filter) {
    const int shift = filterShift(messId);
    if (shift >= 0) {
        // Clears the quantity's nibble and ORs in the low four bits of filter. Example for shift
        // 4, GEWICHTUNG 0x0123 and filter 0x25: 0x0123 & ~0xF0 = 0x0103, then (0x25 & 0xF) << 4 =
        // 0x50 gives 0x0153. The other two nibbles are kept.
        d.GEWICHTUNG = (d.GEWICHTUNG & ~(0xF << shift)) | ((filter & 0xF) << shift);
    }
}

}  // namespace

// One modifyData call puts every write under a single write lock with a single change mark. A
// reader therefore sees either the old regulation or the new one, never a mix.
void TDaten::SetRegulationFields(const RegulationFields& r) {
    modifyData([&](TSaveData13& d) {
        writeNks(d, r.decimals);
        writeWarnPeak(d, r.warnPeak);
        writeMaxPeak(d, r.maxPeak);
        writeWarnLeq(d, r.warnLeq);
        writeMaxLeq(d, r.maxLeq);
        writeWarnLeqK(d, r.warnLeqK);
        writeMaxLeqK(d, r.maxLeqK);
        writeLeqDauer(d, r.leqDauer);
        writeLeqKurzDauer(d, r.leqKurzDauer);
        writePeakWerte(d, r.peakWerte);
        // The index into r.filters is the messId: 0 Leq, 1 short Leq, 2 peak-type level.
        for (int messId = 0; messId < 3; ++messId) {
            writeFilter(d, messId, r.filters[static_cast<std::size_t>(messId)]);
        }
    });
}

// --- Limits and warning levels ---

void TDaten::SetWarnPeak(int v) {
    // Each single setter takes the lock on its own. Changing several regulation fields through
    // them one by one lets a reader see them half changed, which SetRegulationFields avoids.
    modifyData([&](TSaveData13& d) { writeWarnPeak(d, v); });
}
int TDaten::GetWarnPeak() const {
    // The braces in int{...} forbid narrowing. If the field's type is changed to one that does not
    // fit an int, this line no longer compiles instead of truncating silently.
    return readData([](const TSaveData13& d) { return int{d.WARNPEAK}; });
}
void TDaten::SetWarnLEQ(int v) {
    modifyData([&](TSaveData13& d) { writeWarnLeq(d, v); });
}
int TDaten::GetWarnLEQ() const {
    return readData([](const TSaveData13& d) { return int{d.WARNLEQ}; });
}
void TDaten::SetWarnLeqK(int v) {
    modifyData([&](TSaveData13& d) { writeWarnLeqK(d, v); });
}
int TDaten::GetWarnLeqK() const {
    // Casts the unsigned stored value back to int, restoring negative levels written by
    // writeWarnLeqK.
    return readData([](const TSaveData13& d) { return static_cast<int>(d.leqKWarn); });
}
void TDaten::SetMaxPeak(int v) {
    modifyData([&](TSaveData13& d) { writeMaxPeak(d, v); });
}
int TDaten::GetMaxPeak() const {
    return readData([](const TSaveData13& d) { return int{d.LIMITPEAK}; });
}
void TDaten::SetMaxLEQ(int v) {
    modifyData([&](TSaveData13& d) { writeMaxLeq(d, v); });
}
int TDaten::GetMaxLEQ() const {
    return readData([](const TSaveData13& d) { return int{d.LIMITLEQ}; });
}
void TDaten::SetMaxLeqK(int v) {
    modifyData([&](TSaveData13& d) { writeMaxLeqK(d, v); });
}
int TDaten::GetMaxLeqK() const {
    // lround rounds half away from zero: 84.5 gives 85 and -84.5 gives -85. NaN, infinite values
    // and magnitudes of 1e9 or more give 0, which keeps both lround and the int cast in range.
    return readData([](const TSaveData13& d) {
        const double limit = d.LimitLeqK;
        return std::isfinite(limit) && std::fabs(limit) < 1e9 ? static_cast<int>(std::lround(limit)) : 0;
    });
}

// --- Graph ---

void TDaten::SetGraGap(int v) {
    modifyData([&](TSaveData13& d) { d.GTOP = v; });
}
int TDaten::GetGraGap() const {
    return readData([](const TSaveData13& d) { return int{d.GTOP}; });
}
void TDaten::SetGraRange(int v) {
    // Only the low byte holds the range; the higher bits, which hold the show flags, are kept.
    // Example: GRANGE 0x0340 with v 0x1A5 gives 0x0300 | 0xA5 = 0x03A5.
    modifyData([&](TSaveData13& d) { d.GRANGE = (d.GRANGE & ~0xFF) | (v & 0xFF); });
}
int TDaten::GetGraRange() const {
    // The result always lies within 0..255.
    return readData([](const TSaveData13& d) { return d.GRANGE & 0xFF; });
}

namespace {
// Sets or clears the flag bits in word and leaves all other bits unchanged.
void setFlag(std::int32_t& word, std::int32_t flag, bool on) {
    word = on ? (word | flag) : (word & ~flag);
}
}  // namespace

void TDaten::SetShowLeq(bool showIt) {
    modifyData([&](TSaveData13& d) {
        // Works on a local std::int32_t, because setFlag takes one by reference, and then writes
        // the result back to GRANGE.
        std::int32_t g = d.GRANGE;
        setFlag(g, kShowLeqFlag, showIt);
        d.GRANGE = g;
    });
}
void TDaten::SetShowLeqK(bool showIt) {
    modifyData([&](TSaveData13& d) {
        std::int32_t g = d.GRANGE;
        setFlag(g, kShowLeqKFlag, showIt);
        d.GRANGE = g;
    });
}
void TDaten::SetShowPeak(bool showIt) {
    modifyData([&](TSaveData13& d) {
        std::int32_t g = d.GRANGE;
        setFlag(g, kShowPeakFlag, showIt);
        d.GRANGE = g;
    });
}

// GRANGE is read once under the shared lock and decoded after the lock is released.
void TDaten::GetFlags(bool& leq, bool& LeqK, bool& Peak) const {
    const std::int32_t g = readData([](const TSaveData13& d) { return int{d.GRANGE}; });
    // When no bit of kShowAllFlags is set, all three curves are reported as shown. The flags
    // stored in the record stay as they are.
    if ((g & kShowAllFlags) == 0) {
        leq = LeqK = Peak = true;
        return;
    }
    leq = (g & kShowLeqFlag) != 0;
    LeqK = (g & kShowLeqKFlag) != 0;
    Peak = (g & kShowPeakFlag) != 0;
}

// --- Averaging, time weighting, intervals ---

void TDaten::SetLEQDauer(int v) {
    // The header derives the kind of averaging from DAUERLEQ: above 0 means fixed periods, -2
    // means the whole measurement.
    modifyData([&](TSaveData13& d) { writeLeqDauer(d, v); });
}
int TDaten::GetLEQDauer() const {
    return readData([](const TSaveData13& d) { return int{d.DAUERLEQ}; });
}
void TDaten::SetLEQKurzDauer(int v) {
    modifyData([&](TSaveData13& d) { writeLeqKurzDauer(d, v); });
}
int TDaten::GetLEQKurzDauer() const {
    return readData([](const TSaveData13& d) { return int{d.DAUERLEQKURZ}; });
}
void TDaten::SetPeakWerte(int v) {
    modifyData([&](TSaveData13& d) { writePeakWerte(d, v); });
}
int TDaten::GetPeakWerte() const {
    return readData([](const TSaveData13& d) { return int{d.PEAKWERTE}; });
}
void TDaten::SetDrawInterval(int v) {
    modifyData([&](TSaveData13& d) { d.INTERVAL = v; });
}
int TDaten::GetDrawInterval() const {
    return readData([](const TSaveData13& d) { return int{d.INTERVAL}; });
}
void TDaten::SetMessDauerFree(int v) {
    modifyData([&](TSaveData13& d) { d.MessDauerFree = v; });
}
int TDaten::GetMessDauerFree() const {
    return readData([](const TSaveData13& d) { return int{d.MessDauerFree}; });
}

// An unknown messId returns before modifyData. writeFilter alone would also write nothing, but
// modifyData would still mark the header as changed.
void TDaten::SetFilter(int messId, int newFilter) {
    if (filterShift(messId) < 0) {
        return;
    }
    modifyData([&](TSaveData13& d) { writeFilter(d, messId, newFilter); });
}

// The caller holds DataSync in either mode. Example with GEWICHTUNG 0x0153: messId 0 gives 5,
// messId 1 gives 1 and messId 2 gives 3. An unknown messId gives kFilterZ.
int TDaten::filterLocked(int messId) const {
    const int shift = filterShift(messId);
    return shift < 0 ? kFilterZ : (DatenLatch.theData.GEWICHTUNG >> shift) & 0xF;
}

int TDaten::GetFilter(int messId) const {
    ReadLock lock(DataSync);
    return filterLocked(messId);
}

// --- Times of the measurement ---

void TDaten::SetStartTime(TDateTime t) {
    modifyData([&](TSaveData13& d) { d.start = t; });
}
void TDaten::SetStopTime(TDateTime t) {
    modifyData([&](TSaveData13& d) { d.STOP = t; });
}

// A start of 0 or below counts as not set. The corrected clock is read only after readData has
// released the lock.
TDateTime TDaten::GetStartTime() const {
    const TDateTime start = readData([](const TSaveData13& d) { return TDateTime{d.start}; });
    return start > 0.0 ? start : m_clock.NowCorrected();
}

// One shared lock covers both STOP and the value list, so the fallback matches the stop it
// replaces. A STOP below 0.1 counts as unset and yields the last value's TimeStamp. With no
// values, the raw STOP is returned even when it is 0.
TDateTime TDaten::GetStopTime() const {
    ReadLock lock(DataSync);
    const TDateTime stop = DatenLatch.theData.STOP;
    if (stop >= 0.1 || aW6.empty()) {
        return stop;
    }
    return aW6.back().TimeStamp;
}

// --- Calibration and checks ---

void TDaten::SetCalTime(TDateTime t) {
    modifyData([&](TSaveData13& d) { d.KALTIME = t; });
}
TDateTime TDaten::GetCalTime() const {
    return readData([](const TSaveData13& d) { return TDateTime{d.KALTIME}; });
}
void TDaten::SetCalVal(double v) {
    modifyData([&](TSaveData13& d) { d.kalVal = v; });
}
double TDaten::GetCalVal() const {
    return readData([](const TSaveData13& d) { return double{d.kalVal}; });
}
void TDaten::SetCalArt(int v) {
    modifyData([&](TSaveData13& d) { d.KALART = v; });
}
int TDaten::GetCalArt() const {
    return readData([](const TSaveData13& d) { return int{d.KALART}; });
}
void TDaten::SetRechMax(double v) {
    modifyData([&](TSaveData13& d) { d.MAXVAL = v; });
}
double TDaten::GetRechMax() const {
    return readData([](const TSaveData13& d) { return double{d.MAXVAL}; });
}
void TDaten::SetOffTimeVor(TDateTime t) {
    modifyData([&](TSaveData13& d) { d.offTimeVor = t; });
}
TDateTime TDaten::GetOffTimeVor() const {
    return readData([](const TSaveData13& d) { return TDateTime{d.offTimeVor}; });
}
void TDaten::SetOffTimeNach(TDateTime t) {
    modifyData([&](TSaveData13& d) { d.offTimeNach = t; });
}
TDateTime TDaten::GetOffTimeNach() const {
    return readData([](const TSaveData13& d) { return TDateTime{d.offTimeNach}; });
}
void TDaten::SetOffValVor(double v) {
    modifyData([&](TSaveData13& d) { d.offValVor = v; });
}
double TDaten::GetOffValVor() const {
    return readData([](const TSaveData13& d) { return double{d.offValVor}; });
}
void TDaten::SetOffValNach(double v) {
    modifyData([&](TSaveData13& d) { d.offValNach = v; });
}
double TDaten::GetOffValNach() const {
    return readData([](const TSaveData13& d) { return double{d.offValNach}; });
}

// Only ids 1, 3 and 4 store a value. Any other id writes nothing but still sets the header change
// mark through modifyData.
void TDaten::SetSplRef(int id, double newSplRef) {
    modifyData([&](TSaveData13& d) {
        switch (id) {
            case 1:
                d.kalRefSpl = newSplRef;
                break;
            case 3:
                d.offVRefSpl = newSplRef;
                break;
            case 4:
                d.offNRefSpl = newSplRef;
                break;
            default:
                break;
        }
    });
}

// Id 5 is resolved through lastCalKindLocked under the same lock, so the kind that is chosen and
// the value that is read belong together. A kind other than 1, 3 or 4 gives -1.0.
double TDaten::GetSplRef(int id) const {
    ReadLock lock(DataSync);
    const TSaveData13& d = DatenLatch.theData;
    if (id == 5) {
        id = lastCalKindLocked();
    }
    switch (id) {
        case 1:
            return d.kalRefSpl;
        case 3:
            return d.offVRefSpl;
        case 4:
            return d.offNRefSpl;
        default:
            return -1.0;
    }
}

// The corrected time is taken before the lock, so the clock is not called while DataSync is held.
// The value and its time are then stored in one step.
void TDaten::SetVMicCal(double newCalVal) {
    const TDateTime now = m_clock.NowCorrected();
    modifyData([&](TSaveData13& d) {
        d.CalValVMic = newCalVal;
        d.CalTimeVMic = now;
    });
}
void TDaten::SetVMicCalTime(TDateTime t) {
    modifyData([&](TSaveData13& d) { d.CalTimeVMic = t; });
}
TDateTime TDaten::GetVMicCalDate() const {
    return readData([](const TSaveData13& d) { return TDateTime{d.CalTimeVMic}; });
}
// A CalTimeVMic of 0 or below means the reference microphone was never calibrated, so the stored
// value is ignored and 130.0 is returned.
double TDaten::GetVMicCalVal() const {
    return readData([](const TSaveData13& d) { return d.CalTimeVMic > 0.0 ? double{d.CalValVMic} : 130.0; });
}

// --- Correction factors ---

void TDaten::SetKorrVal(int id, double newKorr) {
    // Only the three filter ids have a factor; id 8 has a time and a text but no factor. Any other
    // id writes nothing but still sets the change mark.
    modifyData([&](TSaveData13& d) {
        switch (id) {
            case kFilterA:
                d.korrA = newKorr;
                break;
            case kFilterC:
                d.korrC = newKorr;
                break;
            case kFilterZ:
                d.KORRF = newKorr;
                break;
            default:
                break;
        }
    });
}

// kNoFactor marks both an unknown id and a stored NaN or infinite factor. The finiteness test runs
// on the copy after the lock is released.
double TDaten::GetKorr(int id) const {
    constexpr double kNoFactor = -333.0;
    const double factor = readData([&](const TSaveData13& d) {
        switch (id) {
            case kFilterA:
                return double{d.korrA};
            case kFilterC:
                return double{d.korrC};
            case kFilterZ:
                return double{d.KORRF};
            default:
                return kNoFactor;
        }
    });
    return std::isfinite(factor) ? factor : kNoFactor;
}

// Id 8 sets the time of the substitute-position measurement (korrEMess).
void TDaten::SetKorrTime(int id, TDateTime newTime) {
    modifyData([&](TSaveData13& d) {
        switch (id) {
            case kFilterA:
                d.korrTimeA = newTime;
                break;
            case kFilterC:
                d.korrTimeC = newTime;
                break;
            case kFilterZ:
                d.korrTimeZ = newTime;
                break;
            case 8:
                d.korrEMess = newTime;
                break;
            default:
                break;
        }
    });
}

// An unknown id gives 0.0.
TDateTime TDaten::GetKorrTime(int id) const {
    return readData([&](const TSaveData13& d) {
        switch (id) {
            case kFilterA:
                return TDateTime{d.korrTimeA};
            case kFilterC:
                return TDateTime{d.korrTimeC};
            case kFilterZ:
                return TDateTime{d.korrTimeZ};
            case 8:
                return TDateTime{d.korrEMess};
            default:
                return TDateTime{0.0};
        }
    });
}

void TDaten::SetKorrArt(int v) {
    modifyData([&](TSaveData13& d) { d.KORRTYP = v; });
}
int TDaten::GetKorrArt() const {
    return readData([](const TSaveData13& d) { return int{d.KORRTYP}; });
}

// The comparison and the write happen under one exclusive lock. An equal value writes nothing,
// leaves saveDaten alone and returns false. Values outside -100..-40 are stored unchanged; only
// the getter replaces them.
bool TDaten::SetMinKorrSpl(int newSpl) {
    WriteLock lock(DataSync);
    if (DatenLatch.theData.minSPLKorr == newSpl) {
        return false;
    }
    DatenLatch.theData.minSPLKorr = newSpl;
    saveDaten = true;
    return true;
}

int TDaten::GetMinKorrSpl() const {
    const int spl = readData([](const TSaveData13& d) { return int{d.minSPLKorr}; });
    // A stored -30 reads as -60, while -100 and -40 are returned as they are.
    return spl >= -100 && spl <= -40 ? spl : -60;
}

void TDaten::SetMusicKorr(bool useMusik) {
    // Music correction is bit 0 of options; all other option bits are kept.
    modifyData([&](TSaveData13& d) { d.options = useMusik ? (d.options | 1u) : (d.options & ~1u); });
}
bool TDaten::GetMusicKorr() const {
    return readData([](const TSaveData13& d) { return (d.options & 1u) != 0; });
}

// --- Maxima and whole-measurement levels ---

void TDaten::SetLEQmax(double v, TDateTime t) {
    // A maximum and its time are written under one lock, so GetMaxData never pairs a value with a
    // time from a different update.
    modifyData([&](TSaveData13& d) {
        d.LEQMaxVal = v;
        d.LEQMaxTime = t;
    });
}
void TDaten::SetPeakMax(double v, TDateTime t) {
    modifyData([&](TSaveData13& d) {
        d.PEAKMaxVal = v;
        d.PEAKMaxTime = t;
    });
}
void TDaten::SetLEQKmax(double v, TDateTime t) {
    modifyData([&](TSaveData13& d) {
        d.LEQKMaxVal = v;
        d.LEQKMaxTime = t;
    });
}

// All six fields are copied under a single shared lock.
TMaxInfo TDaten::GetMaxData() const {
    return readData([](const TSaveData13& d) {
        TMaxInfo info;
        info.maxLeqVal = d.LEQMaxVal;
        info.maxLeqKVal = d.LEQKMaxVal;
        info.maxPeakVal = d.PEAKMaxVal;
        info.maxLeqTime = d.LEQMaxTime;
        info.maxLeqKTime = d.LEQKMaxTime;
        info.maxPeakTime = d.PEAKMaxTime;
        return info;
    });
}

void TDaten::SetLEQ120(double v) {
    modifyData([&](TSaveData13& d) { d.LEQ120 = v; });
}
double TDaten::GetLEQ120() const {
    return readData([](const TSaveData13& d) { return double{d.LEQ120}; });
}
void TDaten::SetLeqFull(double v) {
    modifyData([&](TSaveData13& d) { d.LEQFull = v; });
}
double TDaten::GetLeqFull() const {
    return readData([](const TSaveData13& d) { return double{d.LEQFull}; });
}

// --- Miscellaneous settings ---

bool TDaten::SetNKS(int NKS) {
    // Like SetMinKorrSpl, this reports whether anything changed and only then marks the header.
    // The raw value is stored; GetNKS clamps it when read.
    WriteLock lock(DataSync);
    if (DatenLatch.theData.NachKomma == NKS) {
        return false;
    }
    writeNks(DatenLatch.theData, NKS);
    saveDaten = true;
    return true;
}

int TDaten::nksLocked() const {
    // Example: a stored 5 reads as 3 and -1 reads as 0. GetLimitTolerance and the level display
    // therefore only see 0..3 decimals.
    return std::clamp<int>(DatenLatch.theData.NachKomma, 0, 3);
}

int TDaten::GetNKS() const {
    ReadLock lock(DataSync);
    return nksLocked();
}

void TDaten::SetPrecision(int v) {
    modifyData([&](TSaveData13& d) { d.PRECISION = v; });
}
int TDaten::GetPrecision() const {
    return readData([](const TSaveData13& d) { return int{d.PRECISION}; });
}
void TDaten::SetCopyMode(int v) {
    modifyData([&](TSaveData13& d) { d.COPYSTATE = v; });
}
int TDaten::GetCopyMode() const {
    return readData([](const TSaveData13& d) { return int{d.COPYSTATE}; });
}
void TDaten::SetDZVersion(std::int64_t v) {
    // The version id uses the layout of ProgramVersionId: four 16-bit parts, most significant
    // first.
    modifyData([&](TSaveData13& d) { d.DZVERSION = v; });
}
std::int64_t TDaten::GetDZVersion() const {
    return readData([](const TSaveData13& d) { return std::int64_t{d.DZVERSION}; });
}
void TDaten::SetKalGain(int v) {
    modifyData([&](TSaveData13& d) { d.KalGain = v; });
}
int TDaten::GetKalGain() const {
    return readData([](const TSaveData13& d) { return int{d.KalGain}; });
}

bool TDaten::GetIsValCont() const {
    // Value continuation is the kStatusInfoValueContinuation bit of statusInfo. AddWert follows it
    // when filling in low levels.
    return readData([](const TSaveData13& d) { return (d.statusInfo & kStatusInfoValueContinuation) != 0; });
}
void TDaten::SetIsValCont(bool on) {
    modifyData([&](TSaveData13& d) {
        d.statusInfo = on ? (d.statusInfo | kStatusInfoValueContinuation)
                          : (d.statusInfo & ~kStatusInfoValueContinuation);
    });
}

// Builds the whole word before the lock is taken. State 2 sets bit id, state 1 sets bit 4+id, and
// any other state sets neither. Example: (2, 1, 0) gives 0x01 | 0x20 = 0x21. The word replaces
// ProtokollStatus entirely, so earlier flags are cleared.
void TDaten::SetProtStatus(int status_LEQ, int status_LEQ_K, int status_PEAK) {
    const int states[3] = {status_LEQ, status_LEQ_K, status_PEAK};
    std::int32_t word = 0;
    for (int id = 0; id < 3; ++id) {
        if (states[id] == 2) {
            word |= 0x01 << id;
        }
        if (states[id] == 1) {
            word |= 0x10 << id;
        }
    }
    modifyData([&](TSaveData13& d) { d.ProtokollStatus = word; });
}

bool TDaten::ForceProt(int id) const {
    // The id is checked before readData, so the lock is taken and the shift applied only for ids
    // 0..2.
    return id >= 0 && id <= 2 &&
           readData([&](const TSaveData13& d) { return (d.ProtokollStatus & (0x01 << id)) != 0; });
}
bool TDaten::ProtInfo(int id) const {
    // Tests the information-only bit, 0x10 << id, that SetProtStatus sets for state 1.
    return id >= 0 && id <= 2 &&
           readData([&](const TSaveData13& d) { return (d.ProtokollStatus & (0x10 << id)) != 0; });
}
bool TDaten::InsProtokoll(int id) const {
    // True when either bit is set. ForceProt and ProtInfo each take the shared lock separately.
    return ForceProt(id) || ProtInfo(id);
}

}  // namespace dezimo
