#pragma once
// The start-up question about the settings of the 2023 version: when they exist and those of
// this version do not, the user is asked (text 793, buttons "Abbruch" and "Anwenden") whether to
// take them over; "Anwenden" moves the old settings file to the name of this version.
// User-interface thread (the question is modal).

#include <filesystem>
#include <string>

#include "common/UserInterfacePort.h"

namespace dezimo {

struct MigrationOutcome {
    bool asked = false;
    bool migrated = false;
    std::string error;  // the move failed (the old settings stay where they are)
};

MigrationOutcome askSettingsMigration(UserInterfacePort& ui, const std::filesystem::path& settingsFolder);

}  // namespace dezimo
