/*
 * Keeps every setting as text in the keyless section of one IniDocument and converts between that
 * text and the typed values. load() replaces the document with the parsed file, reading at most 1
 * MiB, and collects parse problems as warnings. Each read looks up the raw text, parses it as the
 * asked type and falls back to the caller's default, recording a warning when text is present but
 * unreadable. Each write formats the value and calls setValue, which keeps the key's place. save()
 * writes a comment header plus the document's text in one atomic write.
 */
#include "settings/SettingsStore.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "common/AtomicFile.h"

namespace dezimo {
namespace {

// All names go to the section with the empty name, so toText writes them as plain key=value lines
// without a header.
constexpr std::string_view kSection = IniDocument::kNoSection;
// 1u << 20 is 1,048,576 bytes.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;  // a settings file is about 15 KB; more is damage
// Problems beyond this count are summed up in one extra warning line.
constexpr std::size_t kMaxWarningsPerLoad = 20;

constexpr const char* kFileHeader =
    "; Dezimo settings. Written by the program; edit only while it is not running.\n";

std::string errnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// The whole text must be the number. "12" gives 12, "+12" gives 12 because the '+' is skipped
// (from_chars rejects it), and "12x" fails because ptr stops before end.
template <typename T>
std::optional<T> parseNumber(std::string_view text) {
    T value{};
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (!text.empty() && text.front() == '+') {
        ++begin;
    }
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end || begin == end) {
        return std::nullopt;
    }
    return value;
}

// Words are matched without regard to ASCII case, and after them any integer counts, nonzero as
// true: "On" and "2" give true, "0" gives false, "maybe" gives nullopt.
std::optional<bool> parseBool(std::string_view text) {
    for (const char* t : {"true", "yes", "on"}) {
        if (equalsIgnoringCase(text, t)) {
            return true;
        }
    }
    for (const char* f : {"false", "no", "off"}) {
        if (equalsIgnoringCase(text, f)) {
            return false;
        }
    }
    if (const auto n = parseNumber<long long>(text)) {
        return *n != 0;
    }
    return std::nullopt;
}

// Control characters, and every byte of a text that is not valid UTF-8, are written as \xNN so
// that the line stays readable.
std::string quote(std::string_view s) {
    // Decided once for the whole text: valid UTF-8 keeps its multibyte characters as they are,
    // while one bad byte anywhere makes every byte of 0x80 or above an escape.
    const bool escapeHighBytes = !isValidUtf8(s);
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // The casts matter where char is signed: there bytes of 0x80 and above are
                // negative and would otherwise count as control characters.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
                    (escapeHighBytes && static_cast<unsigned char>(c) >= 0x80)) {
                    char hex[8];
                    // "\x" plus two digits is four characters and the terminator, which fits in
                    // eight.
                    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    return out + '"';
}

// Returns -1 for anything that is not a hex digit, so callers test for a negative result.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A quoted value with escapes; an unquoted one (edited by hand) stands as it is. A value that
// opens a quote and does not close it was cut off and cannot be read.
std::optional<std::string> unquote(std::string_view s) {
    if (s.empty() || s.front() != '"') {
        return std::string(s);
    }
    // A lone quote, or `"abc` without a closing quote, gives nullopt and readString's default.
    if (s.size() < 2 || s.back() != '"') {
        return std::nullopt;
    }
    s = s.substr(1, s.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash as the last inner character, as in `"a\"`, has nothing to escape.
        if (++i == s.size()) {
            return std::nullopt;
        }
        switch (s[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // Two digits must follow the x: for the inner text `\x4` (size 3, i = 1), i + 2 is
                // 3, so the value is refused.
                if (i + 2 >= s.size()) {
                    return std::nullopt;
                }
                const int hi = hexDigit(s[i + 1]);
                const int lo = hexDigit(s[i + 2]);
                if (hi < 0 || lo < 0) {
                    return std::nullopt;
                }
                // "\x41" gives 4 * 16 + 1 = 65, the byte 'A'.
                out += static_cast<char>(hi * 16 + lo);
                // Skips both digits; the loop's ++i then moves past the second.
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    return out;
}

// Always 23 characters such as "2026-01-05T08:03:09.007", the form parseDateTime reads back.
std::string formatDateTime(TDateTime t) {
    const DateTimeParts p = decodeDateTime(t);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second, p.millisecond);
    return buf;
}

std::optional<TDateTime> parseDateTime(std::string_view s) {
    // YYYY-MM-DDTHH:MM:SS(.mmm)
    if (s.size() != 19 && s.size() != 23) {
        return std::nullopt;
    }
    const auto field = [&](std::size_t pos, std::size_t len) { return parseNumber<int>(s.substr(pos, len)); };
    if (s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':' || s[16] != ':' ||
        (s.size() == 23 && s[19] != '.')) {
        return std::nullopt;
    }
    DateTimeParts p;
    const auto y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2),
               se = field(17, 2);
    const auto ms = s.size() == 23 ? field(20, 3) : std::optional<int>(0);
    if (!y || !mo || !d || !h || !mi || !se || !ms || *mo < 1 || *mo > 12 || *d < 1 || *d > 31 || *h > 23 ||
        *mi > 59 || *se > 59 || *ms < 0) {
        return std::nullopt;
    }
    p.year = *y, p.month = *mo, p.day = *d, p.hour = *h, p.minute = *mi, p.second = *se, p.millisecond = *ms;
    return encodeDateTime(p);
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : m_file(std::move(file)) {}

Status SettingsStore::load() {
    // Cleared first, so every error return below leaves an empty store.
    m_values = IniDocument{};
    m_warnings.clear();
    std::error_code ec;
    // A file that is missing, or whose existence cannot be checked, gives an empty store and
    // success.
    if (!std::filesystem::exists(m_file, ec)) {
        return {};
    }
    std::ifstream in(m_file, std::ios::binary);
    if (!in) {
        return Error{errnoText("cannot open the settings file", m_file)};
    }
    // Room for the file up to the limit and one byte more, which tells a file beyond it.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(m_file, sizeError);
    std::string text;
    // A 15,000-byte file gets a 15,001-byte buffer and reads 15,000. A 2 MB file fills 1,048,577
    // bytes, one too many, which triggers the cut below. An unknown size is read as if it were the
    // limit.
    text.resize(static_cast<std::size_t>(sizeError ? kMaxFileBytes : std::min(size, kMaxFileBytes)) + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    // Only bad() counts: the buffer is one byte longer than the file, so eof and failbit are
    // expected.
    if (in.bad()) {
        return Error{errnoText("cannot read the settings file", m_file)};
    }
    if (text.size() > kMaxFileBytes) {
        text.resize(kMaxFileBytes);
        m_warnings.push_back(m_file.string() + ": larger than any settings file, only its start was read");
    }
    std::vector<std::string> problems;
    m_values = IniDocument::parse(text, &problems);
    // With 25 problems, 20 lines are listed, then "5 more damaged lines skipped".
    for (std::size_t i = 0; i < problems.size() && i < kMaxWarningsPerLoad; ++i) {
        m_warnings.push_back(m_file.string() + ": " + problems[i]);
    }
    if (problems.size() > kMaxWarningsPerLoad) {
        m_warnings.push_back(m_file.string() + ": " + std::to_string(problems.size() - kMaxWarningsPerLoad) +
                             " more damaged lines skipped");
    }
    return {};
}

Status SettingsStore::save() const {
    // The header is a comment, which parse drops, so load and save cycles never repeat it.
    return writeFileAtomically(m_file, std::string(kFileHeader) + m_values.toText(),
                               {.ownerOnly = true, .createFolder = true});
}

// True even when the stored text cannot be read as any type.
bool SettingsStore::contains(std::string_view name) const { return m_values.value(kSection, name).has_value(); }

void SettingsStore::remove(std::string_view name) { m_values.removeValue(kSection, name); }

void SettingsStore::clear() { m_values = IniDocument{}; }

// Appends through the mutable m_warnings so that const reads can report. Each read of the same bad
// value adds another line.
void SettingsStore::warnUnreadable(std::string_view name, std::string_view type) const {
    m_warnings.push_back("setting " + std::string(name) + ": not a valid " + std::string(type) +
                         ", the default is used");
}

int SettingsStore::readInteger(std::string_view name, int defaultValue) const {
    const auto raw = m_values.value(kSection, name);
    if (!raw) {
        return defaultValue;
    }
    // Text outside the int range, such as "3000000000", fails in from_chars and gives the default.
    if (const auto v = parseNumber<int>(*raw)) {
        return *v;
    }
    warnUnreadable(name, "integer");
    return defaultValue;
}

bool SettingsStore::readBool(std::string_view name, bool defaultValue) const {
    const auto raw = m_values.value(kSection, name);
    if (!raw) {
        return defaultValue;
    }
    if (const auto v = parseBool(*raw)) {
        return *v;
    }
    warnUnreadable(name, "boolean");
    return defaultValue;
}

double SettingsStore::readFloat(std::string_view name, double defaultValue) const {
    const auto raw = m_values.value(kSection, name);
    if (!raw) {
        return defaultValue;
    }
    // from_chars also reads "inf" and "nan"; isfinite turns them away.
    const auto v = parseNumber<double>(*raw);
    if (v && std::isfinite(*v)) {
        return *v;
    }
    warnUnreadable(name, "number");
    return defaultValue;
}

std::string SettingsStore::readString(std::string_view name, std::string_view defaultValue) const {
    const auto raw = m_values.value(kSection, name);
    if (!raw) {
        return std::string(defaultValue);
    }
    // Unquoted text comes back as it stands.
    if (auto v = unquote(*raw)) {
        return std::move(*v);
    }
    warnUnreadable(name, "text");
    return std::string(defaultValue);
}

TDateTime SettingsStore::readDateTime(std::string_view name, TDateTime defaultValue) const {
    const auto raw = m_values.value(kSection, name);
    if (!raw) {
        return defaultValue;
    }
    if (const auto v = parseDateTime(*raw)) {
        return *v;
    }
    warnUnreadable(name, "date-time");
    return defaultValue;
}

std::vector<std::uint8_t> SettingsStore::readBinary(std::string_view name,
                                                    std::vector<std::uint8_t> defaultValue) const {
    const auto raw = m_values.value(kSection, name);
    if (!raw) {
        return defaultValue;
    }
    std::vector<std::uint8_t> bytes;
    // An odd digit count is unreadable. "0aFf" gives {0x0a, 0xff}, uppercase digits are accepted,
    // and an empty value gives an empty vector.
    bool valid = raw->size() % 2 == 0;
    for (std::size_t i = 0; valid && i < raw->size(); i += 2) {
        const int hi = hexDigit((*raw)[i]);
        const int lo = hexDigit((*raw)[i + 1]);
        valid = hi >= 0 && lo >= 0;
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    if (valid) {
        return bytes;
    }
    warnUnreadable(name, "binary value");
    return defaultValue;
}

void SettingsStore::writeInteger(std::string_view name, int value) {
    m_values.setValue(kSection, name, std::to_string(value));
}

void SettingsStore::writeBool(std::string_view name, bool value) {
    // Only these two words are written, though readBool accepts more.
    m_values.setValue(kSection, name, value ? "true" : "false");
}

void SettingsStore::writeFloat(std::string_view name, double value) {
    if (!std::isfinite(value)) {
        return;
    }
    char buf[64];
    // to_chars without a format gives the shortest text that reads back to the same double, always
    // with a "." decimal point.
    const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value);
    if (error != std::errc()) {
        return;
    }
    m_values.setValue(kSection, name, std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

void SettingsStore::writeString(std::string_view name, std::string_view value) {
    m_values.setValue(kSection, name, quote(value));
}

void SettingsStore::writeDateTime(std::string_view name, TDateTime value) {
    m_values.setValue(kSection, name, formatDateTime(value));
}

void SettingsStore::writeBinary(std::string_view name, const std::vector<std::uint8_t>& value) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    // Each byte becomes two lowercase digits, high nibble first: 0xA7 gives "a7".
    text.reserve(value.size() * 2);
    for (const std::uint8_t b : value) {
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    m_values.setValue(kSection, name, text);
}

}  // namespace dezimo
