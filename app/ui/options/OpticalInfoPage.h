#pragma once
// Options tab "Optische Info": blinking of the value fields ("BlinkMode"), the automatic
// bringing to front ("AEMode", "AELimit"), the peak return time of the input meter ("RLZ") and
// the progress bar of the value fields ("showProgress"). User-interface thread.

#include "app/ui/options/OptionsPage.h"

class QComboBox;

namespace dezimo {

class SelBoxPanel;

class OpticalInfoPage final : public OptionsPage {
public:
    explicit OpticalInfoPage(QWidget* parent = nullptr);

    QString Title() const override;
    void Load(const OptionsValues& values) override;
    // A return time that was none of the choices is stored as 1 s.
    void Store(OptionsValues& values) const override;

private:
    QComboBox* m_blink = nullptr;
    SelBoxPanel* m_blinkOver = nullptr;
    QComboBox* m_aeMode = nullptr;
    QComboBox* m_aeLimit = nullptr;
    QComboBox* m_returnTime = nullptr;
    SelBoxPanel* m_progress = nullptr;
};

}  // namespace dezimo
