// TDZProMaster: editing the user regulation. The preset editor works on the user preset, which is
// kept as it was and restored when the editor is cancelled; confirmed, the regulation of
// "LastPresetId" becomes the current one and is applied. Either way the current and the user
// preset are stored in the settings.

#include "app/control/RunController.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/TOptionenMessung.h"
#include "data/DzmFile.h"
#include "data/TDaten.h"
#include "display/ui/ScreenPlacement.h"
#include "regulation/RegulationActions.h"
#include "regulation/TDZPresetHandler.h"
#include "settings/SettingsStore.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

void TDZProMaster::EditUserRegulation() {
    if (m_run->Phase() != RunPhase::Idle) {
        m_messages->ShowMyMessage(GetText(kTextSettingLockedWhileMeasuring), kTextPresetEditorCaption,
                                  kTextUnderstood, 0, 0);
        return;
    }
    EndLoudestPlaceSearch();
    const TDZPreset kept = m_presets->GetPreset(kPresetUser);
    TOptionenMessung editor(this, *m_presets, *m_messages, m_clock);
    editor.adjustSize();
    PlaceCentredOver(&editor, this);
    const bool confirmed = editor.exec() == QDialog::Accepted;
    if (const Status finished = finishUserPresetEdit(*m_presets, confirmed, kept, m_settings, *m_store);
        !finished) {
        logProblem(finished.error());
    }
    if (confirmed) {
        if (m_eventDataWritable) {
            if (const Status saved = SaveToFile(*m_currentDaten, m_folders.defaultDatenDatei.string(), "");
                !saved) {
                logProblem(saved.error());
            }
        }
        if (const Status applied = m_run->ApplySettings(m_presets->GetPreset(kPresetCurrent)); !applied) {
            logProblem(applied.error());
        }
        m_run->ApplyLevelOffsets();
    }
    m_currentDaten->CopyTo(*m_anzeigeDaten);
    LevelsChanged();
}

}  // namespace dezimo
