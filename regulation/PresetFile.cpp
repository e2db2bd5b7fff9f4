/*
 * Reads and writes preset files, which hold INI text with one section per measurement slot and a
 * few sections of flags. On loading, only a regular .dzl or .dup file is read: its size is
 * bounded, a shipped file's integrity is checked, and a standard file is deciphered. The text is
 * then decoded into an `IniDocument` and read key by key through `IniReader`, and the result must
 * pass `checkPreset`. On saving, the existing file is read first so its text encoding and any
 * other keys survive. The preset's keys are written over them, and the result is written only if
 * it reads back as a valid preset.
 */
#include "regulation/PresetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "common/AtomicFile.h"
#include "common/UniqueFd.h"
#include "regulation/PresetCheck.h"
#include "regulation/PresetCipher.h"
#include "regulation/PresetText.h"
#include "regulation/ShippedPresets.h"

namespace dezimo {
namespace {

const char* const kSlotSections[3] = {"Messung 1", "Messung 2", "Messung 3"};

// `from_chars` does not accept a leading '+', so one is removed first; a lone "+" then fails as
// empty.
std::optional<int> parseInteger(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    int value = 0;
    // The whole text must be consumed, and an out-of-range value fails: "12 " and "99999999999"
    // both give no value.
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

// A decimal point or a decimal comma (no thousands separators), finite values only.
std::optional<double> parseDecimal(std::string text) {
    // With both separators present, one of them could only be a thousands separator, as in
    // "1.234,5", so the text is rejected.
    if (text.find('.') != std::string::npos && text.find(',') != std::string::npos) {
        return std::nullopt;
    }
    for (char& c : text) {
        if (c == ',') {
            c = '.';
        }
    }
    std::string_view s = text;
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    double value = 0;
    // Fixed format rejects exponents: "1e3" stops at 'e' and fails the full-consumption test, and
    // "1,2,3" fails at its second point.
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The shortest fixed form that reads back as the same double.
std::string formatDecimal(double value) {
    // Room for the fixed form of every finite double: up to 309 integer digits, or "0." and up to
    // 324 decimals, and a sign.
    char buf[400];
    // Without a precision, `to_chars` gives the shortest text that reads back exactly: 99.5 gives
    // "99.5" and -1.0 gives "-1".
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

// A value on one line: line breaks in a name would end the key early.
std::string oneLine(std::string text) {
    // CR and LF each become a space, so a name ending in CR LF gets two trailing spaces.
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

// Reads the keys of the table: a missing key gives its default; a key that does not hold a valid
// value of its type is kept as the reason why the text is no preset.
class IniReader {
public:
    // The reader holds a reference, so `ini` must outlive it; one reader serves one preset read.
    explicit IniReader(const IniDocument& ini) : m_ini(ini) {}

    int integer(const char* section, const char* key, int dflt) {
        const auto raw = find(section, key);
        return raw ? checked(parseInteger(*raw), section, key, "a whole number", dflt) : dflt;
    }
    bool boolean(const char* section, const char* key, bool dflt) {
        const auto raw = find(section, key);
        if (!raw) {
            return dflt;
        }
        // Only the exact texts "1" and "0" count as flags; "true" or " 1" make the key invalid.
        const std::optional<bool> v = *raw == "1"   ? std::optional(true)
                                      : *raw == "0" ? std::optional(false)
                                                    : std::nullopt;
        return checked(v, section, key, "1 or 0", dflt);
    }
    double decimal(const char* section, const char* key, double dflt) {
        const auto raw = find(section, key);
        return raw ? checked(parseDecimal(*raw), section, key, "a number", dflt) : dflt;
    }
    // A text key can never be invalid; it only counts as found.
    std::string text(const char* section, const char* key, const char* dflt) {
        return find(section, key).value_or(dflt);
    }

    // An error when a key was invalid or when no key of the table was there at all.
    Status status() const {
        // The first invalid key takes precedence over the empty-table error.
        if (!m_error.empty()) {
            return Error{m_error};
        }
        if (m_keysFound == 0) {
            return Error{"it holds no value of a preset"};
        }
        return {};
    }

private:
    std::optional<std::string> find(const char* section, const char* key) {
        std::optional<std::string> raw = m_ini.value(section, key);
        // Every key that is found counts, so a table with a single known key is enough to pass the
        // empty check.
        m_keysFound += raw ? 1 : 0;
        return raw;
    }
    // The reason does not repeat the value: a damaged file may hold anything.
    template <typename T>
    T checked(const std::optional<T>& value, const char* section, const char* key, const char* expected,
              T dflt) {
        // Only the first invalid key is recorded, and reading goes on with the default so the rest
        // of the preset still fills.
        if (!value && m_error.empty()) {
            m_error = std::string("[") + section + "] " + key + " is not " + expected;
        }
        return value.value_or(dflt);
    }

    const IniDocument& m_ini;
    int m_keysFound = 0;
    std::string m_error;
};

std::optional<TDateTime> modificationTime(const std::filesystem::path& file) {
    struct stat st {};
    std::tm local{};
    // `stat` follows symbolic links, so the time is that of the target, taken as local time.
    if (::stat(file.c_str(), &st) != 0 || ::localtime_r(&st.st_mtim.tv_sec, &local) == nullptr) {
        return std::nullopt;
    }
    // The nanoseconds are truncated to whole milliseconds, not rounded.
    return encodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec, static_cast<int>(st.st_mtim.tv_nsec / 1'000'000)});
}

bool hasExtension(const std::filesystem::path& file, std::string_view extension) {
    // The comparison ignores case, so "X.DZL" counts as a standard preset.
    return equalsIgnoringCase(file.extension().string(), extension);
}

}  // namespace

bool isStandardPresetFile(const std::filesystem::path& file) {
    return hasExtension(file, ".dzl");
}
bool isUserPresetFile(const std::filesystem::path& file) {
    return hasExtension(file, ".dup");
}

Result<IniDocument> presetIni(std::string_view plainBytes) {
    std::vector<std::string> problems;
    // Only the first problem the parser reports is shown to the user.
    IniDocument ini = IniDocument::parse(decodePresetText(plainBytes).utf8, &problems);
    if (!problems.empty()) {
        return Error{"not the text of a preset (" + problems.front() + ")"};
    }
    return ini;
}

Result<TDZPreset> presetFromIni(const IniDocument& ini) {
    IniReader r(ini);
    TDZPreset p;
    for (int slot = 0; slot < 3; ++slot) {
        const char* section = kSlotSections[slot];
        // A missing key takes the default of its own slot, not a shared one.
        const TPresetMessung d = defaultSlot(slot);
        TPresetMessung& m = p.messungen[static_cast<std::size_t>(slot)];
        m.ART = r.integer(section, "ART", d.ART);
        m.Filter = r.integer(section, "Filter", d.Filter);
        m.Dauer = r.integer(section, "Dauer", d.Dauer);
        m.Gelb = r.decimal(section, "Gelb", d.Gelb);
        m.Rot = r.decimal(section, "Rot", d.Rot);
        m.Status = r.integer(section, "Status", d.Status);
    }
    p.vor = r.text("Info", "Vorschrift", "DIN15905-5");
    p.InfoD = r.text("Info", "InfoD", "Deutsche Info");
    p.InfoE = r.text("Info", "InfoE", "Information in English Language");
    p.lastModDate = r.decimal("Info", "LastModDate", -1.0);
    p.offCheck = r.boolean("Kalibrierung", "Nach", true);
    p.kalAb = r.boolean("Kalibrierung", "Ab", true);
    // With the default of a function test after the measurement, a file without `Nach` never skips
    // the end window.
    p.endDirect = r.boolean("Ende", "EndDirect", false) && !p.offCheck;
    p.naKoS = r.integer("Nachkomma", "Stellen", 0);
    p.checkH = r.boolean("Headroom", "Check", true);
    p.linkLeqK = r.boolean("LeqK", "Link", true);
    p.leqColorMode = r.integer("Leq", "ColorMode", 1);
    p.isUser = r.boolean("User", "Preset", false);
    // Invalid keys are reported before `checkPreset`, so a damaged value is named instead of
    // failing a range check.
    if (Status read = r.status(); !read) {
        return Error{read.error()};
    }
    if (Status valid = checkPreset(p); !valid) {
        return Error{valid.error()};
    }
    return p;
}

Result<TDZPreset> parsePresetText(std::string_view plainBytes) {
    const Result<IniDocument> ini = presetIni(plainBytes);
    if (!ini) {
        return Error{ini.error()};
    }
    return presetFromIni(ini.value());
}

// The keys are set into `ini`, so sections and keys already in it that the preset does not write
// are kept.
void presetToIni(const TDZPreset& p, IniDocument& ini) {
    for (int slot = 0; slot < 3; ++slot) {
        const char* section = kSlotSections[slot];
        const TPresetMessung& m = p.messungen[static_cast<std::size_t>(slot)];
        ini.setValue(section, "ART", std::to_string(m.ART));
        ini.setValue(section, "Filter", std::to_string(m.Filter));
        ini.setValue(section, "Dauer", std::to_string(m.Dauer));
        ini.setValue(section, "Gelb", formatDecimal(m.Gelb));
        ini.setValue(section, "Rot", formatDecimal(m.Rot));
        ini.setValue(section, "Status", std::to_string(m.Status));
    }
    const auto flag = [](bool b) { return b ? "1" : "0"; };
    ini.setValue("Info", "Vorschrift", oneLine(p.vor));
    ini.setValue("Info", "InfoD", oneLine(p.InfoD));
    ini.setValue("Info", "InfoE", oneLine(p.InfoE));
    ini.setValue("Kalibrierung", "Nach", flag(p.offCheck));
    // The same rule as on reading: an end window can only be skipped without a function test after
    // the measurement.
    ini.setValue("Ende", "EndDirect", flag(p.endDirect && !p.offCheck));
    ini.setValue("Kalibrierung", "Ab", flag(p.kalAb));
    ini.setValue("Nachkomma", "Stellen", std::to_string(p.naKoS));
    ini.setValue("Headroom", "Check", flag(p.checkH));
    ini.setValue("LeqK", "Link", flag(p.linkLeqK));
    ini.setValue("Info", "LastModDate", formatDecimal(p.lastModDate));
    ini.setValue("Leq", "ColorMode", std::to_string(p.leqColorMode));
    // Written as a user preset whatever `isUser` holds; the file name in `fn` is not written.
    ini.setValue("User", "Preset", "1");
}

Result<std::string> readPresetFileBytes(const std::filesystem::path& file) {
    // `O_NONBLOCK` keeps opening a FIFO under this name from waiting for a writer; such a file is
    // refused by the next check.
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        return Error{std::string("cannot open it: ") + std::strerror(errno)};
    }
    struct stat st {};
    // Checking the open descriptor, not the path, ensures the file that was checked is the one
    // that is read.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return Error{"not a regular file"};
    }
    // A file that is too large is refused before any memory is used for it.
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxPresetFileBytes) {
        return Error{"larger than any preset (" + std::to_string(st.st_size) + " bytes)"};
    }
    // One byte more than allowed shows a file that has grown since.
    std::string bytes(static_cast<std::size_t>(kMaxPresetFileBytes) + 1, '\0');
    std::size_t got = 0;
    // Reads until end of file or until one byte over the limit; short reads continue, and an
    // interrupted read is retried.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Error{std::string("cannot read it: ") + std::strerror(errno)};
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // More bytes than `st_size` allowed means the file grew after `fstat`.
    if (got > kMaxPresetFileBytes) {
        return Error{"larger than any preset"};
    }
    bytes.resize(got);
    return bytes;
}

Result<TDZPreset> loadPresetFile(const std::filesystem::path& file, const PresetCipher* cipher,
                                 PresetIntegrity integrity) {
    std::error_code ec;
    const bool standard = isStandardPresetFile(file);
    // A path that is missing, not a regular file or has another extension gives the DIN preset as
    // a success, not an error.
    if (!std::filesystem::is_regular_file(file, ec) || (!standard && !isUserPresetFile(file))) {
        return dinPreset();
    }
    // Every error below names the file it comes from.
    const auto fail = [&](const std::string& why) { return Error{file.string() + ": " + why}; };
    const Result<std::string> bytes = readPresetFileBytes(file);
    if (!bytes) {
        return fail(bytes.error());
    }
    // The shipped check is made on the bytes as stored, before deciphering.
    if (integrity == PresetIntegrity::kShipped) {
        if (Status shipped = checkShippedPreset(file.filename().string(), bytes.value()); !shipped) {
            return fail(shipped.error());
        }
    }
    if (standard && cipher == nullptr) {
        return fail("no usable pass phrase to decipher a standard preset");
    }
    // Only a standard preset is deciphered; a user preset is parsed as it is.
    Result<TDZPreset> parsed = parsePresetText(standard ? cipher->decipher(bytes.value()) : bytes.value());
    if (!parsed) {
        return fail(parsed.error());
    }
    TDZPreset p = std::move(parsed).value();
    p.fn = file.string();
    // A file without a valid date takes its modification time, and keeps -1 when that cannot be
    // read.
    if (p.lastModDate < 0) {
        p.lastModDate = modificationTime(file).value_or(p.lastModDate);
    }
    return p;
}

Status savePresetFile(const std::filesystem::path& file, const TDZPreset& preset) {
    IniDocument ini;
    // A new file is written as UTF-8; an existing one keeps the encoding it had.
    PresetTextEncoding encoding = PresetTextEncoding::Utf8;
    std::error_code ec;
    // If existence cannot be determined, the file is treated as new.
    if (std::filesystem::exists(file, ec)) {
        const Result<std::string> bytes = readPresetFileBytes(file);
        // An existing file that cannot be read is never overwritten, since its other keys would be
        // lost.
        if (!bytes) {
            return Error{"cannot read the preset file " + file.string() + ": " + bytes.error()};
        }
        const PresetText text = decodePresetText(bytes.value());
        encoding = text.encoding;
        // Parse problems in the old text are not reported; whatever it yields serves only as a
        // base for the new keys.
        ini = IniDocument::parse(text.utf8);
    }
    presetToIni(preset, ini);
    // Only a file that reads back as a sound preset is written.
    if (const Result<TDZPreset> readBack = presetFromIni(ini); !readBack) {
        return Error{"the preset cannot be saved: " + readBack.error()};
    }
    // The file is readable by its owner only, and a missing folder is created.
    return writeFileAtomically(file, encodePresetText(ini.toText(), encoding),
                               {.ownerOnly = true, .createFolder = true});
}

}  // namespace dezimo
