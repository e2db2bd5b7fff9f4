#pragma once
// Import of a preset file into the user preset folder (button "Import" of the selection dialog),
// without the dialog itself: the summary question, the copy, the resolution of a name collision
// (cancel, replace, or rename through an input box) and the rescan. User-interface thread.

#include <filesystem>
#include <optional>
#include <string>

#include "common/Result.h"
#include "common/UserInterfacePort.h"
#include "regulation/TDZPresetHandler.h"

namespace dezimo {

// The input box of the rename: returns the entered text, or nothing when cancelled.
class FileNamePrompt {
public:
    virtual ~FileNamePrompt() = default;
    virtual std::optional<std::string> askFileName(const std::string& captionAndPrompt,
                                                   const std::string& proposal) = 0;
};

struct ImportOutcome {
    bool copied = false;
    std::filesystem::path target;  // where the file now lies (when copied)
    std::string presetName;        // its display name in the current language, for the selection
};

// Asks with the summary (buttons "Abbruch" left, "Importieren" right), copies the chosen file into
// the handler's user folder and rescans. An existing target leads to the question "replace?"
// (buttons "Abbruch" left, "Datei umbenennen" right, "Überschreiben" centre); a new name is a plain
// file name (no folder parts) and gets the chosen file's extension; an existing new name is asked
// about again. Fails, without a question, when the chosen file is no sound preset (PresetFile.h),
// and when the copy cannot be written.
Result<ImportOutcome> importPresetFile(TDZPresetHandler& handler, const std::filesystem::path& chosenFile,
                                       UserInterfacePort& ui, FileNamePrompt& prompt);

}  // namespace dezimo
