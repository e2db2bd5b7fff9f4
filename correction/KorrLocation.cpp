/*
 * Keeps the places measured for a correction series together with the series set-up, picks for
 * each weighting the place whose key is largest, and stores all of it in one binary file. Every
 * mutator sets m_needSave. CheckAndSave writes only when that flag is set, SaveNow writes the file
 * or deletes it, and LoadValues reads it back, leaving an empty store with the default set-up on
 * any damage. The mode given to SetKorrConfig decides whether the factor fields or the RMS fields
 * serve as keys and references, and whether R's calibration is kept.
 */
#include "correction/KorrLocation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/FixedNumber.h"
#include "data/ByteStream.h"
#include "data/StoredText.h"

namespace dezimo {
namespace {

// Header size: seven i32 (count, flag, duration, three volumes, mode) at 4 bytes each plus three
// f64 (time, two calibrations) at 8 bytes each, 28 + 24 = 52.
constexpr std::size_t kHeaderBytes = 52;
// Seven f64 per place, 56 bytes, before its stored text.
constexpr std::size_t kPlaceValueBytes = 7 * 8;
// Largest file read: far more places than a series ever has.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Falls back to "---" whenever FormatFixed yields no text.
std::string fixed(double value, int decimals) {
    return FormatFixed(value, decimals).value_or("---");
}

}  // namespace

// Clear sets the default set-up. The flag is then reset so that a CheckAndSave before LoadValues
// or any change neither writes nor deletes an existing file.
TKorrLocation::TKorrLocation(const Clock& clock, const std::filesystem::path& folder,
                             bool testSignalAvailable)
    : m_clock(clock), m_savePath(folder / kLocationsFileName), m_testSignalAvailable(testSignalAvailable) {
    Clear();
    m_needSave = false;
}

// Resets only the set-up fields; mode and calibrations stay. The test-signal flag follows whether
// a generator is available.
void TKorrLocation::clearSetup() {
    m_useTg = m_testSignalAvailable;
    m_dauer = 15;
    m_seVol = -60;
    m_inVol = kUnknownVolume;
    m_outVol = kUnknownVolume;
}

void TKorrLocation::Clear() {
    m_locs.clear();
    clearSetup();
    m_needSave = true;
}

// Returns the new place's index. The brace list follows TLocInfo's member order (locText first),
// not the parameter order, so both must change together.
int TKorrLocation::Add(double refA, double refC, double refZ, TDateTime wann, double spA, double spC,
                       double spZ, const std::string& info) {
    m_locs.push_back({info, refA, refC, refZ, wann, spA, spC, spZ});
    m_needSave = true;
    return GetLocCount() - 1;
}

// An out-of-range index removes nothing but still marks the store changed; returns the new count.
int TKorrLocation::RemoveEntry(int entryId) {
    if (entryId >= 0 && entryId < GetLocCount()) {
        m_locs.erase(m_locs.begin() + entryId);
    }
    m_needSave = true;
    return GetLocCount();
}

// The mode picks which member is compared. Starting at -5000 means no places (or only keys at or
// below -5000) give -1. Example: keys 3.0, 5.0, 5.0 give index 1.
int TKorrLocation::chosen(double TLocInfo::*twoMics, double TLocInfo::*oneMic) const {
    const auto key = m_mode == kSeriesTwoMicrophones ? twoMics : oneMic;
    int best = -1;
    double bestKey = -5000.0;
    for (int i = 0; i < GetLocCount(); ++i) {
        if (m_locs[i].*key > bestKey) {  // strictly greater: of equal keys the earliest wins
            bestKey = m_locs[i].*key;
            best = i;
        }
    }
    return best;
}

int TKorrLocation::GetIdKFA() const {
    return chosen(&TLocInfo::kFA, &TLocInfo::splA);
}
int TKorrLocation::GetIdKFC() const {
    return chosen(&TLocInfo::kFC, &TLocInfo::splC);
}
int TKorrLocation::GetIdKFZ() const {
    return chosen(&TLocInfo::kFZ, &TLocInfo::splZ);
}

// The id comes from chosen, so it is either -1 or a valid index.
double TKorrLocation::reference(int id, double TLocInfo::*twoMics, double TLocInfo::*oneMic) const {
    if (id < 0) {
        return kNoReference;
    }
    return m_locs[id].*(m_mode == kSeriesTwoMicrophones ? twoMics : oneMic);
}

double TKorrLocation::GetARef() const {
    return reference(GetIdKFA(), &TLocInfo::kFA, &TLocInfo::splA);
}
double TKorrLocation::GetCRef() const {
    return reference(GetIdKFC(), &TLocInfo::kFC, &TLocInfo::splC);
}
double TKorrLocation::GetZRef() const {
    return reference(GetIdKFZ(), &TLocInfo::kFZ, &TLocInfo::splZ);
}

// Counts the distinct ids among A, C and Z. All three equal gives 3 matches, capped at 2, so 1
// place. Exactly two equal gives 1 match, so 2. All different gives 3. Without places all ids are
// -1, so 1.
int TKorrLocation::GetNumDifLoc() const {
    const int a = GetIdKFA(), c = GetIdKFC(), z = GetIdKFZ();
    const int equal = (a == z) + (c == z) + (a == c);
    return 3 - std::min(equal, 2);
}

std::string TKorrLocation::GetLocText(int id) const {
    return id >= 0 && id < GetLocCount() ? m_locs[id].locText : "---";
}

TDateTime TKorrLocation::GetDateTime(int id) const {
    return id >= 0 && id < GetLocCount() ? m_locs[id].kTime : kNoPlaceTime;
}

std::string TKorrLocation::GetValueInfoString(int id) const {
    if (id < 0 || id >= GetLocCount()) {
        return "---";
    }
    const TLocInfo& p = m_locs[id];
    const auto level = [&](double rms) {
        return rms > 0.0 ? fixed(20.0 * std::log10(rms) + m_calM, 1) : std::string("---");
    };
    std::string line =
        "Spl A: " + level(p.splA) + " dB, Spl C: " + level(p.splC) + " dB, Spl Z: " + level(p.splZ) + " dB";
    if (m_mode == kSeriesTwoMicrophones) {
        line = "KF A: " + fixed(p.kFA, 3) + " dB, KF C: " + fixed(p.kFC, 3) +
               " dB, KF Z: " + fixed(p.kFZ, 3) + " dB\n" + line;
    }
    return line;
}

// R's calibration only matters with two microphones and is stored as 0 otherwise, so DoesCalFit
// and the file agree.
void TKorrLocation::SetKorrConfig(double mCal, double rCal, int mode) {
    m_mode = mode;
    m_calM = mCal;
    m_calR = mode == kSeriesTwoMicrophones ? rCal : 0.0;
    m_needSave = true;
}

bool TKorrLocation::DoesCalFit(double calM, double calR) const {
    // The negated comparison also rejects a NaN calibration.
    if (m_locs.empty() || !(calM >= 0.0)) {
        return false;
    }
    // Exact comparisons: a series is continued only with the very same calibration.
    if (m_mode == kSeriesTwoMicrophones) {
        return calM == m_calM && calR == m_calR;
    }
    return calM == m_calM;
}

// The flag is cleared first and restored only when the write fails. An empty store deletes the
// file; a file that is already missing is no error.
Status TKorrLocation::SaveNow() {
    m_needSave = false;
    if (m_locs.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_savePath, ec);
        if (ec) {
            return Error{"cannot delete " + m_savePath.string() + ": " + ec.message()};
        }
        return {};
    }
    ByteWriter out;
    // The count is stored less one, as LoadValues expects.
    out.putI32(GetLocCount() - 1);
    // The time comes from the clock; m_lastSave is set from it only when the file is read back.
    out.putF64(m_clock.NowCorrected());
    out.putI32(m_useTg ? 1 : 0);
    out.putI32(m_dauer);
    out.putI32(m_outVol);
    out.putI32(m_seVol);
    out.putI32(m_inVol);
    out.putI32(m_mode);
    out.putF64(m_calM);
    out.putF64(m_calR);
    for (const TLocInfo& p : m_locs) {
        // This order must match the reads in LoadValues.
        for (const double v : {p.kFA, p.kFC, p.kFZ, p.kTime, p.splA, p.splC, p.splZ}) {
            out.putF64(v);
        }
        // Longer descriptions are cut so that every reader takes them whole.
        out.putText(readableText(p.locText));
    }
    const Bytes& bytes = out.bytes();
    const Status written = writeFileAtomically(
        m_savePath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written) {
        m_needSave = true;  // try again at the next idle time
    }
    return written;
}

Status TKorrLocation::CheckAndSave() {
    return m_needSave ? SaveNow() : Status{};
}

// The store is emptied first. A missing file, or one whose existence cannot be checked, keeps the
// current set-up and reports success.
Status TKorrLocation::LoadValues() {
    m_locs.clear();
    m_needSave = false;
    std::error_code ec;
    if (!std::filesystem::exists(m_savePath, ec)) {
        return {};
    }
    // Clear resets the set-up and marks the store changed. The flag is reset again so the damaged
    // file stays until the next real change.
    const auto fail = [&](const std::string& why) -> Status {
        Clear();
        m_needSave = false;
        return Error{m_savePath.string() + ": " + why};
    };
    const std::uintmax_t size = std::filesystem::file_size(m_savePath, ec);
    if (ec || size > kMaxFileBytes) {
        return fail(ec ? ec.message() : "the file is too large");
    }
    // The stream stopping before its end means a read error rather than a short file.
    std::ifstream file(m_savePath, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) {
        return fail("cannot be read");
    }
    ByteReader in(bytes);
    // Asks the reader whether the 52 header bytes are present before any field is taken.
    if (!in.fits(1, kHeaderBytes)) {
        return fail("the file ends inside its header");
    }
    const std::int32_t last = in.i32();
    m_lastSave = in.f64();
    m_useTg = in.i32() != 0;
    m_dauer = in.i32();
    m_outVol = in.i32();
    m_seVol = in.i32();
    m_inVol = in.i32();
    m_mode = in.i32();
    m_calM = in.f64();
    m_calR = in.f64();
    // Each place needs at least its values and a text count.
    if (last < 0 || !in.fits(std::int64_t{last} + 1, kPlaceValueBytes + 4)) {
        return fail("the count of places does not fit the file");
    }
    for (std::int32_t i = 0; i <= last; ++i) {
        TLocInfo p;
        p.kFA = in.f64();
        p.kFC = in.f64();
        p.kFZ = in.f64();
        p.kTime = in.f64();
        p.splA = in.f64();
        p.splC = in.f64();
        p.splZ = in.f64();
        p.locText = readStoredText(in, "a place's description");
        // One check after each place covers failures in any of its eight reads.
        if (!in.ok()) {
            return fail(in.error());
        }
        m_locs.push_back(std::move(p));
    }
    m_needSave = false;
    return {};
}

}  // namespace dezimo
