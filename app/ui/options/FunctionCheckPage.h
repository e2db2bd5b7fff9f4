#pragma once
// Options tab "Funktionsprüfung": when the remark window of the calibration log opens after a
// function test before ("clModePre") and after ("clModePost") a measurement, and what its remark
// is pre-filled with ("clModePreset": bit 12 pre-fill at all, bit 0 the event name, bit 1 the
// venue, bit 2 the report's author; the three parts can be chosen only while bit 12 is ticked).
// User-interface thread.

#include <array>

#include "app/ui/options/OptionsPage.h"

class QComboBox;

namespace dezimo {

class SelBoxPanel;

class FunctionCheckPage final : public OptionsPage {
public:
    explicit FunctionCheckPage(QWidget* parent = nullptr);

    QString Title() const override;
    void Load(const OptionsValues& values) override;
    // Bits of "clModePreset" other than 0, 1, 2 and 12 are kept.
    void Store(OptionsValues& values) const override;

private:
    void updatePartsEnabled();

    QComboBox* m_before = nullptr;
    QComboBox* m_after = nullptr;
    SelBoxPanel* m_prefill = nullptr;
    std::array<SelBoxPanel*, 3> m_parts{};  // author, event name, venue
};

}  // namespace dezimo
