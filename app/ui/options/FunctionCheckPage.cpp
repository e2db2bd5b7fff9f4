/*
 * Builds the options page that decides when the calibration log's remark window opens, before and
 * after a measurement, and what its remark is pre-filled with. Two value lists set the opening
 * rules, and a pre-fill box with three indented part boxes below it sets the pre-fill. Load moves
 * the calibration settings into the controls, and Store writes them back. Store packs the pre-fill
 * box and the parts into single bits of one preset word and leaves that word's other bits as they
 * were. The part boxes are enabled only while the pre-fill box is ticked; the toggled signal and
 * each Load keep this in step.
 */
#include "app/ui/options/FunctionCheckPage.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/options/OptionsControls.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

constexpr int kPrefillBit = 1 << 12;

struct Part {
    const char* name;
    int textId;
    int bit;
};

// The order here is the order of m_parts and of the indented boxes on screen. The bits need not
// follow that order, because each part carries its own bit.
constexpr std::array<Part, 3> kParts{{
    {"cbPresetAuthor", kTextReportAuthor, 1 << 2},
    {"cbPresetEvent", kTextEventName, 1 << 0},
    {"cbPresetVenue", kTextVenue, 1 << 1},
}};
// 4096 + 1 + 2 + 4 = 4103: all the bits this page owns. Store clears these, and only these, before
// it sets the ticked ones.
constexpr int kPresetBits = kPrefillBit | (1 << 0) | (1 << 1) | (1 << 2);

// The rules of the remark window; a stored rule the list does not hold shows the default.
QComboBox* newRuleList(const char* name, QWidget* parent) {
    QComboBox* list = NewValueList(name, parent);
    AddChoice(list, UiText(kTextRemarkAlwaysOpen), 1);
    AddChoice(list, UiText(kTextRemarkAbove05Db), 2);
    AddChoice(list, UiText(kTextRemarkAbove10Db), 3);
    AddChoice(list, UiText(kTextRemarkNeverOpen), 0);
    return list;
}

}  // namespace

FunctionCheckPage::FunctionCheckPage(QWidget* parent) : OptionsPage(parent) {
    setObjectName(QStringLiteral("tsFunktionspruefung"));
    m_before = newRuleList("cbRemarkPre", this);
    m_after = newRuleList("cbRemarkPost", this);
    m_prefill = NewRoundCheck("cbPreset", kTextPrefillRemark, this);
    // The parts stand indented under the box that switches the pre-fill on.
    auto* parts = new QVBoxLayout;
    // The 24-pixel indent is scaled for the screen of the parent.
    parts->setContentsMargins(static_cast<int>(24 * ScreenScale(parent)), 0, 0, 0);
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        m_parts[i] = NewRoundCheck(kParts[i].name, kParts[i].textId, this);
        parts->addWidget(m_parts[i]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(UiText(kTextRemarkWindowBefore), this));
    layout->addWidget(m_before);
    layout->addWidget(new QLabel(UiText(kTextRemarkWindowAfter), this));
    layout->addWidget(m_after);
    layout->addSpacing(static_cast<int>(12 * ScreenScale(parent)));
    layout->addWidget(m_prefill);
    layout->addLayout(parts);
    layout->addStretch();
    connect(m_prefill, &SelBoxPanel::toggled, this, &FunctionCheckPage::updatePartsEnabled);
}

QString FunctionCheckPage::Title() const {
    return UiText(kTextFunctionCheck);
}

void FunctionCheckPage::Load(const OptionsValues& values) {
    const CalibrationSettings defaults;
    const CalibrationSettings& c = values.settings.calibration;
    SelectValue(m_before, c.clModePre, m_before->findData(defaults.clModePre));
    SelectValue(m_after, c.clModePost, m_after->findData(defaults.clModePost));
    SetTicked(m_prefill, (c.clModePreset & kPrefillBit) != 0);
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        SetTicked(m_parts[i], (c.clModePreset & kParts[i].bit) != 0);
    }
    // Called directly, so that the parts' enabled state follows the loaded pre-fill tick whether
    // or not SetTicked raises toggled.
    updatePartsEnabled();
}

void FunctionCheckPage::Store(OptionsValues& values) const {
    CalibrationSettings& c = values.settings.calibration;
    c.clModePre = SelectedInt(m_before);
    c.clModePost = SelectedInt(m_after);
    // Example: a stored 0x2005 with pre-fill and venue ticked gives 0x2005 & ~4103 = 0x2000, then
    // | 4096 | 2 = 0x3002. The part bits are written even while pre-fill is off, because a
    // disabled box keeps its tick.
    int preset = c.clModePreset & ~kPresetBits;
    if (IsTicked(m_prefill)) {
        preset |= kPrefillBit;
    }
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        if (IsTicked(m_parts[i])) {
            preset |= kParts[i].bit;
        }
    }
    c.clModePreset = preset;
}

void FunctionCheckPage::updatePartsEnabled() {
    for (SelBoxPanel* part : m_parts) {
        // This only enables or disables the boxes and never changes their ticks, so a part's tick
        // survives switching the pre-fill off and on again.
        SetCheckEnabled(part, IsTicked(m_prefill));
    }
}

}  // namespace dezimo
