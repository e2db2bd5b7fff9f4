/*
 * Carries one chosen preset file into the handler's user preset folder. The file is first loaded
 * through the handler, so only a sound preset reaches the summary question. A target name is then
 * settled in a loop of collision questions and rename prompts. The bytes are copied atomically,
 * and the handler rescans so that the new file is listed. Every cancel returns an outcome with
 * `copied` false, which is not an error.
 */
#include "regulation/PresetImport.h"

#include "common/AtomicFile.h"
#include "regulation/PresetDescriptions.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"
#include "regulation/PresetFile.h"

namespace dezimo {
namespace {

// A name typed into the input box is only a file name: no folder parts, nothing hidden.
bool isPlainFileName(const std::string& name) {
    // An empty name, any slash, an embedded NUL or a leading dot is refused; "a.dup" passes,
    // "../a" and ".a" do not.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\0') == std::string::npos &&
           name.front() != '.';
}

std::string fileExistsQuestion(const std::filesystem::path& target) {
    std::string text = GetText(kTextFileExists);
    // Only the first "%s" is replaced by the target's file name; a text without one is shown
    // unchanged.
    if (const auto pos = text.find("%s"); pos != std::string::npos) {
        text.replace(pos, 2, target.filename().string());
    }
    return text;
}

Status copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The bytes are read again under the same size and regular-file limits as loading, then
    // written unchanged, owner-only, with the folder created when missing.
    const Result<std::string> bytes = readPresetFileBytes(from);
    if (!bytes) {
        return Error{"cannot read " + from.string() + ": " + bytes.error()};
    }
    return writeFileAtomically(to, bytes.value(), {.ownerOnly = true, .createFolder = true});
}

}  // namespace

Result<ImportOutcome> importPresetFile(TDZPresetHandler& handler, const std::filesystem::path& chosenFile,
                                       UserInterfacePort& ui, FileNamePrompt& prompt) {
    const Result<TDZPreset> loaded = handler.LoadPreset(chosenFile);
    if (!loaded) {
        return Error{loaded.error()};
    }
    const TDZPreset& preset = loaded.value();
    if (ui.ShowMyMessage(importSummary(preset), kTextLoadPreset, kTextCancel, kTextImport, 0) !=
        MessageButton::Right) {
        return ImportOutcome{};
    }

    const std::filesystem::path folder = handler.GetPresetDir();
    std::filesystem::path target = folder / chosenFile.filename();
    std::error_code ec;
    // Centre overwrites, Right asks for a new name and loops so that the new name is tested again,
    // and any other answer cancels.
    while (std::filesystem::exists(target, ec)) {
        const MessageButton answer = ui.ShowMyMessage(fileExistsQuestion(target), kTextLoadPreset,
                                                      kTextCancel, kTextRename, kTextOverwrite);
        if (answer == MessageButton::Centre) {
            break;
        }
        if (answer != MessageButton::Right) {
            return ImportOutcome{};
        }
        std::optional<std::string> name;
        do {
            name = prompt.askFileName(GetText(kTextRename), target.stem().string());
            if (!name) {
                return ImportOutcome{};
            }
        } while (!isPlainFileName(*name));
        // The chosen file's extension is kept, so renaming "x.dzl" to "y" gives "y.dzl".
        target = folder / (*name + chosenFile.extension().string());
    }

    if (const Status copied = copyFile(chosenFile, target); !copied) {
        return Error{copied.error()};
    }
    handler.ScanForData();
    ImportOutcome outcome;
    outcome.copied = true;
    outcome.target = target;
    outcome.presetName = CurrentLang() == kLangEnglish ? preset.InfoE : preset.InfoD;
    return outcome;
}

}  // namespace dezimo
