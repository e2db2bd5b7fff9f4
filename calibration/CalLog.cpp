/*
 * Keeps the calibration and check log as a list of entries (time, reference value, mode, reference
 * volume, calibrator, remark, device) in aCalLogs, with every access guarded by csDam. LoadData
 * fills the list from a binary file in either the current format (version, count, entries) or an
 * older format without a count, read to the end of the data. fileImage and SaveData always write
 * the current format. Entries are addressed by their index in the list, so RemoveEntry shifts the
 * id of every later entry. The free functions decide whether a delta calls for a remark and build
 * a pre-filled remark from preset bits.
 */
#include "calibration/CalLog.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "common/AtomicFile.h"
#include "data/ByteStream.h"
#include "data/StoredText.h"
#include "data/Utf16.h"

namespace dezimo {
namespace {

// A file whose first i32 is anything else, or that holds fewer than 4 bytes, is read as the old
// format.
constexpr std::int32_t kFileVersion = 1;
// The fixed part of one entry in either format: 8+8+4+8 bytes (time, value, mode, volume) in the
// current one, 8+8+4+4+4 (time, value, mode, two text lengths) in the old one; a shorter remainder
// cannot start another entry.
constexpr std::size_t kHeaderBytes = 28;

// Remark rules and their thresholds (dB).
constexpr int kRuleAlways = 1;
// ShowEdit compares the delta's magnitude strictly, so a delta of exactly 0.5 dB under this rule
// asks for no remark.
constexpr int kRuleHalfDb = 2;
constexpr int kRuleOneDb = 3;

// Pre-fill bits of "clModePreset".
constexpr int kPresetUse = 1 << 12;
// These bits only take effect while kPresetUse is set.
constexpr int kPresetEvent = 1 << 0;
constexpr int kPresetLocation = 1 << 1;
constexpr int kPresetSigner = 1 << 2;

// Entries of the current format after version and count; stops at the first damaged entry.
void readCurrent(ByteReader& in, std::vector<TCalLogData>& out, CalLogRead& read) {
    const std::int32_t count = in.i32();
    // A missing or negative count yields no entries at all.
    if (!in.ok() || count < 0) {
        read.damage = "the number of entries is missing or invalid";
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        // Checking before reading lets the damage text name the entry: with a count of 5 and a
        // file ending inside entry 3, it reads "the file ends inside entry 3; 2 of 5 entries were
        // read".
        if (in.remaining() < kHeaderBytes) {
            in.fail("the file ends inside entry " + std::to_string(i + 1));
            break;
        }
        TCalLogData e;
        e.Zeit = in.f64();
        e.RefVal = in.f64();
        e.cMode = in.i32();
        e.RefVol = in.f64();
        e.calibrator = readStoredText(in, "a calibrator text");
        e.Remark = readStoredText(in, "a remark");
        e.Device = readStoredText(in, "a device name");
        // A text that fails to read drops the whole entry, so only complete entries reach out.
        if (!in.ok()) {
            break;
        }
        out.push_back(std::move(e));
    }
    if (!in.ok()) {
        read.damage = in.error() + "; " + std::to_string(out.size()) + " of " + std::to_string(count) +
                      " entries were read";
    }
}

// Records of the old format from the start to the end of the data.
void readOld(ByteReader& in, std::vector<TCalLogData>& out, CalLogRead& read) {
    // Without a count, records are read until the data ends; a partial record at the end counts as
    // damage.
    while (!in.atEnd()) {
        if (in.remaining() < kHeaderBytes) {
            in.fail("the file ends inside record " + std::to_string(out.size() + 1));
            break;
        }
        TCalLogData e;
        e.Zeit = in.f64();
        e.RefVal = in.f64();
        e.cMode = in.i32();
        const std::int32_t calibratorBytes = in.i32();
        const std::int32_t remarkBytes = in.i32();
        // The calibrator length is read first, but the remark text is read first; this is the byte
        // order of the old records.
        e.Remark = readUtf16Text(in, remarkBytes, "a remark");
        e.calibrator = readUtf16Text(in, calibratorBytes, "a calibrator text");
        // Old records hold no device or volume, so these fields get the marker values.
        e.Device = kCalLogNoText;
        e.RefVol = kCalLogVolumeConverted;
        if (!in.ok()) {
            break;
        }
        out.push_back(std::move(e));
    }
    if (!in.ok()) {
        read.damage = in.error() + "; " + std::to_string(out.size()) + " records were read";
    }
}

// Only A–Z are changed; every other byte, including UTF-8 sequences, is kept, so Filter ignores
// case only for ASCII letters.
std::string lowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return s;
}

}  // namespace

CalLogRead TCalLog::LoadData(const std::filesystem::path& fn) {
    CalLogRead read;
    std::vector<TCalLogData> entries;
    std::ifstream file(fn, std::ios::binary);
    // If the file cannot be opened, exists stays false, damage stays empty, and the list is
    // emptied below.
    if (file) {
        read.exists = true;
        const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        if (file.bad()) {
            read.damage = "the file could not be read";
        } else {
            ByteReader in(bytes);
            // The version read consumes four bytes, so the old-format path starts again at byte 0
            // with a fresh reader.
            if (in.remaining() >= 4 && in.i32() == kFileVersion) {
                readCurrent(in, entries, read);
            } else {
                read.oldFormat = true;
                ByteReader old(bytes);
                readOld(old, entries, read);
            }
        }
    }
    // The list is replaced even when damage was found, keeping the entries read before it. The
    // file is read without holding the lock.
    std::lock_guard lock(csDam);
    aCalLogs = std::move(entries);
    return read;
}

std::string TCalLog::fileImage() const {
    std::lock_guard lock(csDam);
    ByteWriter out;
    out.putI32(kFileVersion);
    out.putI32(static_cast<std::int32_t>(aCalLogs.size()));
    for (const TCalLogData& e : aCalLogs) {
        out.putF64(e.Zeit);
        out.putF64(e.RefVal);
        out.putI32(e.cMode);
        out.putF64(e.RefVol);
        // Texts pass through readableText before they are written.
        out.putText(readableText(e.calibrator));
        out.putText(readableText(e.Remark));
        out.putText(readableText(e.Device));
    }
    const Bytes& bytes = out.bytes();
    return std::string(bytes.begin(), bytes.end());
}

Status TCalLog::SaveData(const std::filesystem::path& fn) const {
    AtomicWriteOptions options;
    options.createFolder = true;
    // fileImage takes csDam itself; SaveData holds no lock while writing.
    return writeFileAtomically(fn, fileImage(), options);
}

int TCalLog::NumEntries() const {
    std::lock_guard lock(csDam);
    return static_cast<int>(aCalLogs.size());
}

int TCalLog::NumEntriesF(std::int32_t theFilter) const {
    std::lock_guard lock(csDam);
    // cMode is tested as a bit mask: a filter of 3 counts modes 1, 2 and 3, but not mode 4.
    return static_cast<int>(std::count_if(aCalLogs.begin(), aCalLogs.end(),
                                          [&](const TCalLogData& e) { return (e.cMode & theFilter) > 0; }));
}

bool TCalLog::IsIdValid(int eId) const {
    std::lock_guard lock(csDam);
    return eId >= 0 && eId < static_cast<int>(aCalLogs.size());
}

double TCalLog::AddKal(double rw, const std::string& cName, const std::string& rString,
                       const std::string& device, std::int32_t cModeL, double refVolume, TDateTime daLa) {
    // Modes 1 and 2 are compared against the newest calibration of any kind from 1 to 3, and other
    // modes against the newest entry of the same mode. The difference is taken before the entry is
    // added, so the new entry is never its own reference. For example, a last value of 94.0 and rw
    // 94.3 return about 0.3.
    const std::int32_t group = cModeL == 1 || cModeL == 2 ? kCalLogFilterCalibrations : cModeL;
    const double d = GetDifference(group, rw);
    AddOff(rw, cName, rString, device, cModeL, refVolume, daLa);
    return d;
}

int TCalLog::AddOff(double rw, const std::string& cName, const std::string& rString,
                    const std::string& device, std::int32_t cModeL, double refVolume, TDateTime daLa) {
    TCalLogData e;
    e.Zeit = daLa;
    e.RefVal = rw;
    e.calibrator = cName;
    e.Remark = rString;
    e.Device = device;
    e.cMode = cModeL;
    e.RefVol = refVolume;
    std::lock_guard lock(csDam);
    aCalLogs.push_back(std::move(e));
    return static_cast<int>(aCalLogs.size()) - 1;
}

// The caller must hold csDam. Scans from the newest entry back and returns -1 if none matches.
int TCalLog::lastCalIdLocked(std::int32_t cModeL) const {
    for (int i = static_cast<int>(aCalLogs.size()) - 1; i >= 0; --i) {
        const std::int32_t mode = aCalLogs[static_cast<std::size_t>(i)].cMode;
        if (cModeL == kCalLogFilterCalibrations ? (mode >= 1 && mode <= 3) : mode == cModeL) {
            return i;
        }
    }
    return -1;
}

int TCalLog::GetLastCalId(std::int32_t cModeL) const {
    std::lock_guard lock(csDam);
    return lastCalIdLocked(cModeL);
}

int TCalLog::GetLastOffId() const {
    std::lock_guard lock(csDam);
    for (int i = static_cast<int>(aCalLogs.size()) - 1; i >= 0; --i) {
        if (isCheckKind(aCalLogs[static_cast<std::size_t>(i)].cMode)) {
            return i;
        }
    }
    return -1;
}

double TCalLog::GetDifference(std::int32_t modL, double vWert) const {
    std::lock_guard lock(csDam);
    const int id = lastCalIdLocked(modL);
    // Without an earlier matching entry, the difference is 0.
    return id < 0 ? 0.0 : vWert - aCalLogs[static_cast<std::size_t>(id)].RefVal;
}

TDateTime TCalLog::GetLastCalDate(std::int32_t modL) const {
    std::lock_guard lock(csDam);
    const int id = lastCalIdLocked(modL);
    return id < 0 ? 0.0 : aCalLogs[static_cast<std::size_t>(id)].Zeit;
}

// Returns a copy taken under the lock. The getters below fall back to 0, kCalLogNoText or false
// for an id outside the list.
std::optional<TCalLogData> TCalLog::entry(int eId) const {
    std::lock_guard lock(csDam);
    if (eId < 0 || eId >= static_cast<int>(aCalLogs.size())) {
        return std::nullopt;
    }
    return aCalLogs[static_cast<std::size_t>(eId)];
}

TDateTime TCalLog::GetEntryDateTime(int eId) const {
    const auto e = entry(eId);
    return e ? e->Zeit : 0.0;
}

double TCalLog::GetEntryVal(int eId) const {
    const auto e = entry(eId);
    return e ? e->RefVal : 0.0;
}

std::string TCalLog::GetEntryCalStr(int eId) const {
    const auto e = entry(eId);
    return e ? e->calibrator : kCalLogNoText;
}

std::string TCalLog::GetEntryRemark(int eId) const {
    const auto e = entry(eId);
    return e ? e->Remark : kCalLogNoText;
}

std::string TCalLog::GetDevice(int eId) const {
    const auto e = entry(eId);
    return e ? e->Device : kCalLogNoText;
}

bool TCalLog::GetEntryIsPre(int eId) const {
    const auto e = entry(eId);
    return e && (e->cMode == kCalLogCalibration || e->cMode == kCalLogCheckBefore);
}

bool TCalLog::GetEntryIsOff(int eId) const {
    const auto e = entry(eId);
    return e && isCheckKind(e->cMode);
}

std::int32_t TCalLog::GetEntryMode(int eId) const {
    const auto e = entry(eId);
    return e ? e->cMode : 0;
}

// Walks back from eId to the nearest older entry of the same family, check kinds or calibration
// kinds. If ids 0 and 2 are calibration kinds with 94.0 and 94.2 and id 1 is a check kind,
// GetDelta(2) is 0.2.
double TCalLog::GetDelta(int eId) const {
    std::lock_guard lock(csDam);
    if (eId < 0 || eId >= static_cast<int>(aCalLogs.size())) {
        return kCalLogNoDelta;
    }
    const TCalLogData& e = aCalLogs[static_cast<std::size_t>(eId)];
    const bool check = isCheckKind(e.cMode);
    for (int i = eId - 1; i >= 0; --i) {
        const TCalLogData& older = aCalLogs[static_cast<std::size_t>(i)];
        if (check ? isCheckKind(older.cMode) : isCalibrationKind(older.cMode)) {
            return e.RefVal - older.RefVal;
        }
    }
    return kCalLogNoDelta;
}

// The average covers every entry, whatever its mode.
double TCalLog::GetAverage() const {
    std::lock_guard lock(csDam);
    if (aCalLogs.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (const TCalLogData& e : aCalLogs) {
        sum += e.RefVal;
    }
    return sum / static_cast<double>(aCalLogs.size());
}

double TCalLog::GetSD() const {
    // GetAverage takes csDam itself, so it runs before the lock here. The sum divides by n, not
    // n−1: for values 94 and 96 the result is 1.0.
    const double mean = GetAverage();
    std::lock_guard lock(csDam);
    if (aCalLogs.size() < 2) {
        return 0.0;
    }
    double squares = 0.0;
    for (const TCalLogData& e : aCalLogs) {
        squares += (e.RefVal - mean) * (e.RefVal - mean);
    }
    return std::sqrt(squares / static_cast<double>(aCalLogs.size()));
}

bool TCalLog::RemoveEntry(int eId) {
    std::lock_guard lock(csDam);
    if (eId < 0 || eId >= static_cast<int>(aCalLogs.size())) {
        return false;
    }
    // Every later entry's id drops by one.
    aCalLogs.erase(aCalLogs.begin() + eId);
    return true;
}

void TCalLog::ClearAll() {
    std::lock_guard lock(csDam);
    aCalLogs.clear();
}

void TCalLog::SetEntryRemark(int eId, const std::string& remark) {
    std::lock_guard lock(csDam);
    if (eId >= 0 && eId < static_cast<int>(aCalLogs.size())) {
        aCalLogs[static_cast<std::size_t>(eId)].Remark = trimBlanks(remark);
    }
}

std::vector<std::string> TCalLog::GetDevicesList() const {
    std::lock_guard lock(csDam);
    std::vector<std::string> devices;
    for (const TCalLogData& e : aCalLogs) {
        // Keeps the order of first appearance; names that differ only in case are listed
        // separately.
        if (std::find(devices.begin(), devices.end(), e.Device) == devices.end()) {
            devices.push_back(e.Device);
        }
    }
    return devices;
}

std::vector<int> TCalLog::Filter(std::int32_t filter, const std::optional<std::string>& device) const {
    // Device filtering applies only when a device is given and the log holds more than one device
    // name. If every entry names "A", asking for "B" returns all entries that match the mode.
    // GetDevicesList locks by itself, so it runs before the lock below.
    const bool byDevice = device && GetDevicesList().size() > 1;
    const std::string wanted = device ? lowerAscii(*device) : std::string();
    std::lock_guard lock(csDam);
    std::vector<int> ids;
    for (std::size_t i = 0; i < aCalLogs.size(); ++i) {
        const TCalLogData& e = aCalLogs[i];
        if ((e.cMode & filter) > 0 && (!byDevice || lowerAscii(e.Device) == wanted)) {
            ids.push_back(static_cast<int>(i));
        }
    }
    return ids;
}

// Any rule other than 1, 2 or 3, for example 0, never asks for a remark.
bool ShowEdit(double delta, int mode) {
    switch (mode) {
        case kRuleAlways:
            return true;
        case kRuleHalfDb:
            return std::abs(delta) > 0.5;
        case kRuleOneDb:
            return std::abs(delta) > 1.0;
        default:
            return false;
    }
}

std::string CalLogRemarkPreset(int preset, const std::string& eventName, const std::string& location,
                               const std::string& signer) {
    // Without kPresetUse, the other bits are ignored and the remark is empty.
    if ((preset & kPresetUse) == 0) {
        return {};
    }
    std::string remark;
    // Selected, non-empty parts join in the order event, location, signer: an event E and a signer
    // S with the location bit clear give "E • S".
    const auto join = [&](int bit, const std::string& part) {
        if ((preset & bit) != 0 && !part.empty()) {
            remark += (remark.empty() ? "" : " • ") + part;
        }
    };
    join(kPresetEvent, eventName);
    join(kPresetLocation, location);
    join(kPresetSigner, signer);
    return remark;
}

}  // namespace dezimo
