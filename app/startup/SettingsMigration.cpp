#include "app/startup/SettingsMigration.h"

#include "settings/SettingsLocation.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
// Asks only when older settings wait to be taken over. `asked` records that the question came,
// `migrated` that the move succeeded and `error` the move's message; declining leaves the last two
// unset.
MigrationOutcome askSettingsMigration(UserInterfacePort& ui, const std::filesystem::path& settingsFolder) {
    MigrationOutcome outcome;
    if (!previousSettingsWaiting(settingsFolder)) {
        return outcome;
    }
    outcome.asked = true;
    if (ui.ShowMyMessage(GetText(kTextOlderSettingsFound), kTextProductName, kTextCancel, kTextApply, 0) !=
        MessageButton::Right) {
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
