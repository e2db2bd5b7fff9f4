#include "app/startup/PresetArgument.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "regulation/PresetDescriptions.h"
#include "regulation/PresetFile.h"
#include "settings/IniDocument.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {
constexpr std::uintmax_t kMaxPresetFileBytes = 1 << 20;

std::optional<std::string> readSmallFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxPresetFileBytes) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

PresetArgumentOutcome loadPresetArgument(const std::filesystem::path& file, TDZPresetHandler& handler,
                                         UserInterfacePort& ui) {
    const std::optional<std::string> text = readSmallFile(file);
    const IniDocument ini = IniDocument::parse(text.value_or(""));
    if (!text || !ini.hasSection("Messung 1")) {
        ui.ShowMyMessage(GetText(kTextCannotOpenFile) + file.string(), kTextLoadPreset, kTextUnderstood, 0,
                         0);
        return PresetArgumentOutcome::Unreadable;
    }
    TDZPreset preset = presetFromIni(ini);
    preset.isUser = true;
    preset.fn = file.string();
    if (ui.ShowMyMessage(importSummary(preset), kTextLoadPreset, kTextCancel, kTextImport, 0) !=
        MessageButton::Right) {
        return PresetArgumentOutcome::Declined;
    }
    handler.SetPreset(kPresetUser, preset);
    handler.SetCurrent(kPresetUser);
    return PresetArgumentOutcome::Loaded;
}

}  // namespace dezimo
