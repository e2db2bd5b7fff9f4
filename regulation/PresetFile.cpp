#include "regulation/PresetFile.h"

#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <optional>

#include "common/AtomicFile.h"
#include "regulation/PresetCipher.h"
#include "regulation/PresetText.h"

namespace dezimo {
namespace {

constexpr std::uintmax_t kMaxPresetFileBytes = 1u << 20;  // real presets are about 1 KB

const char* const kSlotSections[3] = {"Messung 1", "Messung 2", "Messung 3"};

std::optional<int> parseInteger(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

// A decimal point or a decimal comma (no thousands separators), finite values only.
std::optional<double> parseDecimal(std::string text) {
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
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string formatDecimal(double value) {
    // Room for the fixed form of every finite double: up to 309 integer digits, or "0." and up to
    // 324 decimals, and a sign.
    char buf[400];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

// A value on one line: line breaks in a name would end the key early.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

class IniReader {
public:
    explicit IniReader(const IniDocument& ini) : m_ini(ini) {}
    int integer(const char* section, const char* key, int dflt) const {
        const auto raw = m_ini.value(section, key);
        const auto v = raw ? parseInteger(*raw) : std::nullopt;
        return v.value_or(dflt);
    }
    bool boolean(const char* section, const char* key, bool dflt) const {
        return integer(section, key, dflt ? 1 : 0) != 0;
    }
    double decimal(const char* section, const char* key, double dflt) const {
        const auto raw = m_ini.value(section, key);
        const auto v = raw ? parseDecimal(*raw) : std::nullopt;
        return v.value_or(dflt);
    }
    std::string text(const char* section, const char* key, const char* dflt) const {
        return m_ini.value(section, key).value_or(dflt);
    }

private:
    const IniDocument& m_ini;
};

std::optional<std::string> readBytes(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxPresetFileBytes) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<TDateTime> modificationTime(const std::filesystem::path& file) {
    struct stat st {};
    std::tm local{};
    if (::stat(file.c_str(), &st) != 0 || ::localtime_r(&st.st_mtim.tv_sec, &local) == nullptr) {
        return std::nullopt;
    }
    return encodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec, static_cast<int>(st.st_mtim.tv_nsec / 1'000'000)});
}

bool hasExtension(const std::filesystem::path& file, std::string_view extension) {
    return equalsIgnoringCase(file.extension().string(), extension);
}

}  // namespace

bool isStandardPresetFile(const std::filesystem::path& file) { return hasExtension(file, ".dzl"); }
bool isUserPresetFile(const std::filesystem::path& file) { return hasExtension(file, ".dup"); }

TDZPreset presetFromIni(const IniDocument& ini) {
    const IniReader r(ini);
    TDZPreset p;
    for (int slot = 0; slot < 3; ++slot) {
        const char* section = kSlotSections[slot];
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
    p.endDirect = r.boolean("Ende", "EndDirect", false) && !p.offCheck;
    p.naKoS = r.integer("Nachkomma", "Stellen", 0);
    p.checkH = r.boolean("Headroom", "Check", true);
    p.linkLeqK = r.boolean("LeqK", "Link", true);
    p.leqColorMode = r.integer("Leq", "ColorMode", 1);
    p.isUser = r.boolean("User", "Preset", false);
    return p;
}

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
    ini.setValue("Ende", "EndDirect", flag(p.endDirect && !p.offCheck));
    ini.setValue("Kalibrierung", "Ab", flag(p.kalAb));
    ini.setValue("Nachkomma", "Stellen", std::to_string(p.naKoS));
    ini.setValue("Headroom", "Check", flag(p.checkH));
    ini.setValue("LeqK", "Link", flag(p.linkLeqK));
    ini.setValue("Info", "LastModDate", formatDecimal(p.lastModDate));
    ini.setValue("Leq", "ColorMode", std::to_string(p.leqColorMode));
    ini.setValue("User", "Preset", "1");
}

TDZPreset loadPresetFile(const std::filesystem::path& file, const PresetCipher* cipher) {
    std::error_code ec;
    const bool standard = isStandardPresetFile(file);
    if (!std::filesystem::is_regular_file(file, ec) || (!standard && !isUserPresetFile(file))) {
        return dinPreset();
    }
    IniDocument ini;
    const auto bytes = readBytes(file);
    if (bytes && (!standard || cipher != nullptr)) {
        const PresetText text = decodePresetText(standard ? cipher->decipher(*bytes) : *bytes);
        ini = IniDocument::parse(text.utf8);
    }
    TDZPreset p = presetFromIni(ini);
    p.fn = file.string();
    if (p.lastModDate < 0) {
        p.lastModDate = modificationTime(file).value_or(p.lastModDate);
    }
    return p;
}

Status savePresetFile(const std::filesystem::path& file, const TDZPreset& preset) {
    IniDocument ini;
    PresetTextEncoding encoding = PresetTextEncoding::Utf8;
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        const auto bytes = readBytes(file);
        if (!bytes) {
            return Error{"cannot read the preset file " + file.string()};
        }
        const PresetText text = decodePresetText(*bytes);
        encoding = text.encoding;
        ini = IniDocument::parse(text.utf8);
    }
    presetToIni(preset, ini);
    return writeFileAtomically(file, encodePresetText(ini.toText(), encoding),
                               {.ownerOnly = true, .createFolder = true});
}

}  // namespace dezimo
