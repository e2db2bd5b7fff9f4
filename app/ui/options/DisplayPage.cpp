/*
 * Builds the display page of the options: four drop-down lists, one per value field, plus a round
 * check box in a group. Each list offers every kind in kSelectableKinds, named with the given Leq
 * and peak letters. Load selects each field's stored kind, falling back to that field's default
 * kind. Store writes back the selected kinds and the check state. kFieldLists, m_fields and the
 * settings members in Load and Store must keep the same field order.
 */
#include "app/ui/options/DisplayPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ui/options/OptionsControls.h"
#include "display/DisplayKinds.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

struct FieldList {
    const char* name;
    int titleId;
    int defaultKind;  // shown for a stored kind the list does not offer
};

// Field order is top, middle, bottom left, bottom right; Load and Store index by this order.
constexpr std::array<FieldList, 4> kFieldLists{{
    {"cbOben", kTextFieldTopList, kKindLeq},
    {"cbMitte", kTextFieldMiddleList, kKindLeqShort},
    {"cbUntenL", kTextFieldBottomLeftList, kKindLeqPercent},
    {"cbUntenR", kTextFieldBottomRightList, kKindPreviewLeq},
}};

// Maps a kind to its position in kSelectableKinds. A kind the list lacks gives 0, the first
// offered kind.
int indexOfKind(int kind) {
    const auto* found = std::find(kSelectableKinds.begin(), kSelectableKinds.end(), kind);
    return found == kSelectableKinds.end() ? 0 : static_cast<int>(found - kSelectableKinds.begin());
}

}  // namespace

DisplayPage::DisplayPage(const std::string& leqLetter, const std::string& peakLetter, QWidget* parent)
    : OptionsPage(parent) {
    setObjectName(QStringLiteral("tsAnzeige"));
    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    for (std::size_t i = 0; i < kFieldLists.size(); ++i) {
        // Each choice carries its kind as its value, so a list's entries line up with
        // kSelectableKinds.
        QComboBox* list = NewValueList(kFieldLists[i].name, this);
        for (const int kind : kSelectableKinds) {
            AddChoice(list, QString::fromStdString(DisplayKindName(kind, leqLetter, peakLetter)), kind);
        }
        form->addRow(UiText(kFieldLists[i].titleId), list);
        m_fields[i] = list;
    }
    QVBoxLayout* infoRows = nullptr;
    QGroupBox* info = NewGroup("gbInfo", kTextDisplayInfoGroup, this, &infoRows);
    m_showInfo = NewRoundCheck("cbShowInfo", kTextShowInfoOnClick, info);
    infoRows->addWidget(m_showInfo);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(info);
    layout->addStretch();
}

QString DisplayPage::Title() const {
    return UiText(kTextDisplayMenu);
}

void DisplayPage::Load(const OptionsValues& values) {
    const DisplaySettings& d = values.settings.display;
    const std::array<int, 4> kinds{d.fieldTop, d.fieldMiddle, d.fieldBottomLeft, d.fieldBottomRight};
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // The default's index is passed along so that a stored kind the list does not offer shows
        // that field's default.
        SelectValue(m_fields[i], kinds[i], indexOfKind(kFieldLists[i].defaultKind));
    }
    SetTicked(m_showInfo, d.showInfo);
}

void DisplayPage::Store(OptionsValues& values) const {
    DisplaySettings& d = values.settings.display;
    d.fieldTop = SelectedInt(m_fields[0]);
    d.fieldMiddle = SelectedInt(m_fields[1]);
    d.fieldBottomLeft = SelectedInt(m_fields[2]);
    d.fieldBottomRight = SelectedInt(m_fields[3]);
    d.showInfo = IsTicked(m_showInfo);
}

}  // namespace dezimo
