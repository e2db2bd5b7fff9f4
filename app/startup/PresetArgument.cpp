/*
 * Turns a preset file named on the command line into the user preset. The file is read, parsed as
 * INI and converted; the user then confirms on a summary, and only after that is the handler
 * changed. Any step that fails before the question leaves the handler untouched.
 */
#include "app/startup/PresetArgument.h"

#include <optional>
#include <string>
#include <utility>

#include "regulation/PresetDescriptions.h"
#include "regulation/PresetFile.h"
#include "settings/IniDocument.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {


// The preset in the file: a sound preset file (regulation/PresetFile.h) with its first slot.
std::optional<TDZPreset> readPresetArgument(const std::filesystem::path& file) {
    const Result<std::string> bytes = readPresetFileBytes(file);
    if (!bytes) {
        return std::nullopt;
    }
    const Result<IniDocument> ini = presetIni(bytes.value());
    // A document that parses is still refused when it lacks the first measurement section.
    if (!ini || !ini.value().hasSection("Messung 1")) {
        return std::nullopt;
    }
    Result<TDZPreset> preset = presetFromIni(ini.value());
    return preset ? std::optional(std::move(preset).value()) : std::nullopt;
}

}  // namespace

PresetArgumentOutcome loadPresetArgument(const std::filesystem::path& file, TDZPresetHandler& handler,
                                         UserInterfacePort& ui) {
    std::optional<TDZPreset> read = readPresetArgument(file);
    if (!read) {
        ui.ShowMyMessage(GetText(kTextCannotOpenFile) + file.string(), kTextLoadPreset, kTextUnderstood, 0,
                         0);
        return PresetArgumentOutcome::Unreadable;
    }
    TDZPreset preset = std::move(*read);
    // Marked as the user's own preset and given the file's path before it is summarised and
    // stored.
    preset.isUser = true;
    preset.fn = file.string();
    // Only the right button (import) goes on; cancel or any other answer leaves the presets as
    // they were.
    if (ui.ShowMyMessage(importSummary(preset), kTextLoadPreset, kTextCancel, kTextImport, 0) !=
        MessageButton::Right) {
        return PresetArgumentOutcome::Declined;
    }
    // The slot is filled before it is made current, so the current preset is the imported one.
    handler.SetPreset(kPresetUser, preset);
    handler.SetCurrent(kPresetUser);
    return PresetArgumentOutcome::Loaded;
}

}  // namespace dezimo
