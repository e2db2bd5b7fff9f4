#pragma once
// Options tab "Anzeige": what the four value fields show, and whether a click on a field
// explains it ("ShowInfo"). User-interface thread.

#include <array>
#include <string>

#include "app/ui/options/OptionsPage.h"

class QComboBox;

namespace dezimo {

class SelBoxPanel;

class DisplayPage final : public OptionsPage {
public:
    // The weighting letters of the active regulation's Leq and peak slots name the RMS kinds.
    DisplayPage(const std::string& leqLetter, const std::string& peakLetter, QWidget* parent = nullptr);

    QString Title() const override;
    void Load(const OptionsValues& values) override;
    void Store(OptionsValues& values) const override;

private:
    std::array<QComboBox*, 4> m_fields{};  // fields 1 (top) to 4 (bottom right)
    SelBoxPanel* m_showInfo = nullptr;
};

}  // namespace dezimo
