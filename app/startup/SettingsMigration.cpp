#include "app/startup/SettingsMigration.h"

#include "display/TextTable.h"
#include "settings/SettingsLocation.h"

namespace dezimo {
namespace {

constexpr int kTextOlderSettingsFound = 793;
constexpr int kTextProgramCaption = 101;
constexpr int kTextCancel = 403;
constexpr int kTextApply = 427;

}  // namespace

MigrationOutcome askSettingsMigration(UserInterfacePort& ui, const std::filesystem::path& settingsFolder) {
    MigrationOutcome outcome;
    if (!previousSettingsWaiting(settingsFolder)) {
        return outcome;
    }
    outcome.asked = true;
    if (ui.ShowMyMessage(GetText(kTextOlderSettingsFound), kTextProgramCaption, kTextCancel, kTextApply, 0) !=
        kMessageRight) {
        return outcome;
    }
    if (const Status moved = takeOverPreviousSettings(settingsFolder); !moved) {
        outcome.error = moved.error();
        return outcome;
    }
    outcome.migrated = true;
    return outcome;
}

}  // namespace dezimo
