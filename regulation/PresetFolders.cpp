/*
 * Derives the standard preset folder by appending "presets" to the shipped data folder.
 */
#include "regulation/PresetFolders.h"

#include "common/DataFolder.h"

namespace dezimo {

std::filesystem::path standardPresetFolder() {
    return shippedDataFolder() / "presets";
}

}  // namespace dezimo
