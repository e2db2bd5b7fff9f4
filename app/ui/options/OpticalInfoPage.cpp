/*
 * Builds the options page for blinking, for when and how the window comes to the front, and for
 * the peak return time, with boxes for flashing on exceedance and for a progress bar. Each list is
 * filled from a table of text and value pairs, so Load selects and Store reads back the stored
 * value, not the list position. A stored value that no entry holds shows a fixed fallback entry.
 * Two values are converted on the way: the blink word carries the list value in its low four bits
 * and the flash flag in bit 4, and the return time is stored in seconds but listed in
 * milliseconds.
 */
#include "app/ui/options/OpticalInfoPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "app/ui/options/OptionsControls.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

constexpr int kBlinkIndexMask = 0x0F;  // "BlinkMode" bits 0..3: the entry of the blink list
constexpr int kBlinkOverBit = 0x10;    // bit 4: an exceedance flashes
// Fallback list index 1 shows the "normal" bring-to-front mode and, in the limit list, 5 dB below
// the limit.
constexpr int kUnknownShowsSecond = 1;
// Index 2 of kReturnTimes is the 1000 ms entry.
constexpr int kReturnTimeOneSecondIndex = 2;

struct Choice {
    int textId;
    int value;
};

constexpr Choice kBlinkChoices[] = {{kTextBlinkNever, 0},    {kTextBlinkAt0Db, 1},     {kTextBlinkFrom1Db, 2},
                                    {kTextBlinkFrom2Db, 3},  {kTextBlinkFrom3Db, 4},   {kTextBlinkFrom5Db, 5}};
constexpr Choice kAeModes[] = {{kTextBringToFrontNever, 0},
                               {kTextBringToFrontNormal, 1},
                               {kTextBringToFrontNormalOnTop, 2},
                               {kTextBringToFrontFullScreen, 3},
                               {kTextBringToFrontFullScreenOnTop, 4}};
constexpr Choice kAeLimits[] = {{kTextFrontAt10DbBelow, 10}, {kTextFrontAt5DbBelow, 5}, {kTextFrontAt3DbBelow, 3},
                                {kTextFrontAt2DbBelow, 2},   {kTextFrontAt1DbBelow, 1}, {kTextFrontAtLimit, 0}};
// Return times in milliseconds; 0 holds the peak.
constexpr Choice kReturnTimes[] = {{kTextReturn025s, 250}, {kTextReturn05s, 500}, {kTextReturn1s, 1000},
                                   {kTextReturn2s, 2000},  {kTextReturn3s, 3000}, {kTextReturn4s, 4000},
                                   {kTextReturn5s, 5000},  {kTextReturnHold, 0}};

// N is deduced from the array, so a Choice added to a table appears in its list with nothing else
// to change.
template <std::size_t N>
QComboBox* newList(const char* name, const Choice (&choices)[N], QWidget* parent) {
    QComboBox* list = NewValueList(name, parent);
    for (const Choice& choice : choices) {
        AddChoice(list, UiText(choice.textId), choice.value);
    }
    return list;
}

// The stored return time in milliseconds when it is one of the choices, else -1.
int returnTimeMs(double seconds) {
    const double ms = seconds * 1000.0;
    for (const Choice& choice : kReturnTimes) {
        // The half-millisecond tolerance absorbs the rounding of seconds stored as a double. For
        // example, 0.25 s gives 250 and matches, while 0.3 s gives 300 and matches nothing.
        if (std::abs(ms - choice.value) < 0.5) {
            return choice.value;
        }
    }
    // No choice has the value -1, since all are 0 or above, so Load falls back to the 1 s entry.
    return -1;
}

}  // namespace

OpticalInfoPage::OpticalInfoPage(QWidget* parent) : OptionsPage(parent) {
    setObjectName(QStringLiteral("tsOptischeInfo"));
    QVBoxLayout* rows = nullptr;
    QGroupBox* blink = NewGroup("gbBlink", kTextBlinkGroup, this, &rows);
    m_blink = newList("cbBlink", kBlinkChoices, blink);
    m_blinkOver = NewRoundCheck("cbBlinkOver", kTextFlashOnExceedance, blink);
    rows->addWidget(m_blink);
    rows->addWidget(m_blinkOver);

    QGroupBox* front = NewGroup("gbFront", kTextBringToFrontGroup, this, &rows);
    m_aeMode = newList("cbAEMode", kAeModes, front);
    m_aeLimit = newList("cbAELimit", kAeLimits, front);
    rows->addWidget(m_aeMode);
    rows->addWidget(new QLabel(UiText(kTextBringToFrontFrom), front));
    rows->addWidget(m_aeLimit);

    QGroupBox* returnTime = NewGroup("gbRLZ", kTextPeakReturnTimeGroup, this, &rows);
    m_returnTime = newList("cbRLZ", kReturnTimes, returnTime);
    rows->addWidget(m_returnTime);

    QGroupBox* progress = NewGroup("gbProgress", kTextProgressGroup, this, &rows);
    m_progress = NewRoundCheck("cbShowProgress", kTextShowProgressBar, progress);
    rows->addWidget(m_progress);

    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* group : {blink, front, returnTime, progress}) {
        layout->addWidget(group);
    }
    layout->addStretch();
}

QString OpticalInfoPage::Title() const {
    return UiText(kTextOpticalInfoTab);
}

void OpticalInfoPage::Load(const OptionsValues& values) {
    const DisplaySettings& d = values.settings.display;
    // A stored 0x13 shows list value 3 (from 2 dB) with the flash box ticked. Low-bit values 6 to
    // 15 match no entry and show index 0, never.
    SelectValue(m_blink, d.blinkMode & kBlinkIndexMask, 0);
    SetTicked(m_blinkOver, (d.blinkMode & kBlinkOverBit) != 0);
    SelectValue(m_aeMode, d.aeMode, kUnknownShowsSecond);
    SelectValue(m_aeLimit, d.aeLimit, kUnknownShowsSecond);
    SelectValue(m_returnTime, returnTimeMs(values.settings.audio.rlz), kReturnTimeOneSecondIndex);
    SetTicked(m_progress, d.showProgress);
}

void OpticalInfoPage::Store(OptionsValues& values) const {
    DisplaySettings& d = values.settings.display;
    // The list value fills bits 0 to 3 and the flash box adds 16. Bits above 4 of the old word are
    // not carried over.
    d.blinkMode = SelectedInt(m_blink) | (IsTicked(m_blinkOver) ? kBlinkOverBit : 0);
    d.aeMode = SelectedInt(m_aeMode);
    d.aeLimit = SelectedInt(m_aeLimit);
    // Milliseconds go back to seconds: 250 becomes 0.25, and hold stores 0.
    values.settings.audio.rlz = SelectedInt(m_returnTime) / 1000.0;
    d.showProgress = IsTicked(m_progress);
}

}  // namespace dezimo
