// TDZProMaster: the basic settings dialog, from the menu and, until it has been confirmed once,
// after the start-up. On OK the meter arrangement, the number of microphones (asking first when
// the basic settings were confirmed before), the password policy, the accuracy class and the
// reminders are taken over and the settings saved. The limits panel is hidden while it is open.

#include "app/control/RunController.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/RightColumn.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/TGrundeinstellung.h"
#include "display/ui/LimitsPanel.h"
#include "display/ui/ScreenPlacement.h"
#include "settings/BasicSettings.h"
#include "settings/SettingsStore.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

void TDZProMaster::OpenBasicSettings() {
    if (m_run->Phase() != RunPhase::Idle) {
        m_messages->ShowMyMessage(GetText(kTextSettingLockedWhileMeasuring), kTextBasicSettings,
                                  kTextUnderstood, 0, 0);
        return;
    }
    EndLoudestPlaceSearch();
    m_column->limits().hide();
    TGrundeinstellung dialog(this);
    dialog.SetValues(basicSettingsOf(m_settings));
    dialog.adjustSize();
    PlaceCentredOver(&dialog, this);
    if (dialog.exec() == QDialog::Accepted && !m_leaving) {
        const BasicSettingsValues chosen = dialog.Values();
        const bool askFirst = basicSettingsConfirmedBefore(m_settings);
        m_settings.audio.vuAssign = chosen.vuMode;
        (void)m_run->ChangeMicCount(askFirst, chosen.mAnzahl == 2);
        takeOverBasicSettings(chosen, m_settings);
        storeSettings(m_settings, *m_store);
        if (const Status saved = m_store->save(); !saved) {
            logProblem(saved.error());
        }
    }
    m_column->limits().show();
    refreshMeter();
    relabelPanels();
}

}  // namespace dezimo
