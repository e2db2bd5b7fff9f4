#pragma once
// Options tab "Sonstiges": the backup folder tree below the documents ("useMyDocuments"), the
// checks of the correction data ("CheckStart", "CheckSetup"), the question before overwriting
// ("OverWritePrompt"), the colours of the printed graph ("DruckLeq", "DruckLeqK", "DruckPeak",
// "DruckGitter"), blocking the system shut-down while measuring ("BlockWinExit"), and the
// correction measurement: its minimum level and music flag (event data) and the direct entry of
// correction factors ("AllowKorrCalc"). User-interface thread.

#include <array>

#include "app/ui/options/OptionsPage.h"

class QComboBox;

namespace dezimo {

class ColourSquare;
class SelBoxPanel;

class MiscellaneousPage final : public OptionsPage {
public:
    explicit MiscellaneousPage(QWidget* parent = nullptr);

    QString Title() const override;
    void Load(const OptionsValues& values) override;
    void Store(OptionsValues& values) const override;

private:
    SelBoxPanel* m_myDocuments = nullptr;
    SelBoxPanel* m_checkStart = nullptr;
    SelBoxPanel* m_checkSetup = nullptr;
    SelBoxPanel* m_overwrite = nullptr;
    std::array<ColourSquare*, 4> m_colours{};  // Leq, short Leq, peak, grid
    SelBoxPanel* m_blockExit = nullptr;
    QComboBox* m_minimumLevel = nullptr;
    SelBoxPanel* m_music = nullptr;
    SelBoxPanel* m_directEntry = nullptr;
};

}  // namespace dezimo
