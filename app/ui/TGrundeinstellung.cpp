/*
 * A modal basic settings dialog built from SelBoxPanel groups and two day spin boxes. Three groups
 * (microphones, meter arrangement, accuracy) act as one-of-many choices through chooseOne. Their
 * rows map to stored values through kMeterModes, kPrecisions and the microphone count 1 or 2, both
 * in SetValues and in Values. In the password group the force row is enabled only while allow is
 * ticked. showMicrophones enables the meter rows only for two microphones and runs after each
 * microphone click and each SetValues; the constructor loads defaults through SetValues, so linked
 * states start consistent.
 */
#include "app/ui/TGrundeinstellung.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// The meter arrangement (`vuMode`) of each row of its group, and the accuracy class of each row.
constexpr std::array kMeterModes{2, 1, 3};
// The array index is the row: row 0 stores class 1, row 1 class 2, and row 2 (not given) stores 0.
constexpr std::array kPrecisions{1, 2, 0};
// Row indices within m_password, and within m_calibration and m_functionTest, which share the same
// two positions.
constexpr int kRowAllow = 0;
constexpr int kRowForce = 1;
constexpr int kRowOnEveryMeasurement = 0;
constexpr int kRowRemind = 1;

// Ticks `row` and clears the others of a group of which exactly one is ticked; the enabled state
// of each box stays.
void chooseOne(SelBoxPanel* panel, int row) {
    // The clicked row is always ticked, so clicking an already ticked row leaves it ticked rather
    // than emptying the group.
    for (int r = 0; r < panel->rowCount(); ++r) {
        panel->box(r).SetStatus(r == row, panel->box(r).GetIsEnabled());
    }
    panel->update();
}

int chosenRow(const SelBoxPanel* panel) {
    for (int r = 0; r < panel->rowCount(); ++r) {
        if (panel->box(r).GetIsSelected()) {
            return r;
        }
    }
    // With no row ticked, row 0 is assumed, which Values maps to one microphone, meter mode 2 and
    // class 1.
    return 0;
}

void setBox(SelBoxPanel* panel, int row, bool ticked) {
    panel->box(row).SetStatus(ticked, panel->box(row).GetIsEnabled());
    panel->update();
}

// Unknown values fall back to row 0. For example, vuMode 3 gives row 2, while vuMode 7 gives row 0
// and is read back as 2.
template <std::size_t N>
int rowOf(const std::array<int, N>& values, int value) {
    const auto found = std::find(values.begin(), values.end(), value);
    return found == values.end() ? 0 : static_cast<int>(found - values.begin());
}

QSpinBox* newInterval(const char* name, int maximum, QWidget* parent) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    // At least one day. The upper bound comes from the settings constants passed in, which differ
    // for calibration and function test.
    field->setRange(1, maximum);
    field->setSuffix(QLatin1Char(' ') + UiText(kTextDays));
    return field;
}

// A group: its bold header above its boxes (and fields).
QVBoxLayout* newGroup(int headerId, QWidget* parent) {
    auto* group = new QVBoxLayout;
    auto* header = new QLabel(UiText(headerId), parent);
    header->setFont(DialogFont(ScreenScale(parent), true));
    group->addWidget(header);
    return group;
}

QHBoxLayout* intervalRow(int labelId, QSpinBox* field, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(UiText(labelId), parent));
    row->addSpacing(static_cast<int>(8 * ScreenScale(parent)));
    row->addWidget(field);
    row->addStretch();
    return row;
}

}  // namespace

TGrundeinstellung::TGrundeinstellung(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("Grundeinstellung"));
    const double sf = ScreenScale(owner);
    setFont(DialogFont(sf));
    setWindowTitle(UiText(kTextBasicSettings));

    m_microphones = SelBoxPanel::WithLabels("pbMikrofone", {kTextOneMic, kTextTwoMics}, this);
    m_microphones->setToolTip(UiText(kTextChooseConfiguration));
    m_meters =
        SelBoxPanel::WithLabels("pbVuMode", {kTextMeterByFunction, kTextMeterReferenceLeft, kTextMeterByChannel}, this);
    m_password = SelBoxPanel::WithLabels("pbPassword", {kTextAllowPassword, kTextForcePassword}, this);
    m_precision = SelBoxPanel::WithLabels("pbGenauigkeit", {kTextClass1, kTextClass2, kTextClassUnknown}, this);
    m_calibration = SelBoxPanel::WithLabels("pbKalibrierung", {kTextCalibrationBeforeMeasurement, kTextRemindAtStart}, this);
    m_functionTest = SelBoxPanel::WithLabels("pbFunktion", {kTextFunctionTestEveryMeasurement, kTextRemindAtStart}, this);
    m_kalIntervall = newInterval("seKalIntervall", kMaxCalibrationIntervalDays, this);
    m_offIntervall = newInterval("seOffIntervall", kMaxFunctionTestIntervalDays, this);

    connect(m_microphones, &SelBoxPanel::toggled, this, [this](int row, bool) {
        chooseOne(m_microphones, row);
        showMicrophones();
    });
    connect(m_meters, &SelBoxPanel::toggled, this, [this](int row, bool) { chooseOne(m_meters, row); });
    connect(m_precision, &SelBoxPanel::toggled, this, [this](int row, bool) { chooseOne(m_precision, row); });
    // Only a click on the allow row changes anything here: its new tick sets whether the force row
    // is enabled. Clicks on the force row need no handling.
    connect(m_password, &SelBoxPanel::toggled, this, [this](int row, bool ticked) {
        if (row == kRowAllow) {
            m_password->box(kRowForce).SetEnable(ticked);
            m_password->update();
        }
    });

    auto* microphones = newGroup(kTextMicConfiguration, this);
    microphones->addWidget(m_microphones);
    auto* meters = newGroup(kTextMeterArrangement, this);
    meters->addWidget(m_meters);
    auto* password = newGroup(kTextPassword, this);
    password->addWidget(m_password);
    auto* precision = newGroup(kTextAccuracy, this);
    precision->addWidget(m_precision);
    auto* calibration = newGroup(kTextCalibrationHeading, this);
    calibration->addWidget(m_calibration);
    calibration->addLayout(intervalRow(kTextCalibrationInterval, m_kalIntervall, this));
    auto* functionTest = newGroup(kTextFunctionCheck, this);
    functionTest->addWidget(m_functionTest);
    functionTest->addLayout(intervalRow(kTextFunctionTestInterval, m_offIntervall, this));

    auto* groups = new QGridLayout;
    groups->setHorizontalSpacing(static_cast<int>(24 * sf));
    groups->setVerticalSpacing(static_cast<int>(12 * sf));
    groups->addLayout(microphones, 0, 0);
    groups->addLayout(meters, 0, 1);
    groups->addLayout(password, 1, 0);
    groups->addLayout(precision, 1, 1);
    groups->addLayout(calibration, 2, 0);
    groups->addLayout(functionTest, 2, 1);

    auto* cancel = new QPushButton(UiText(kTextCancel), this);
    cancel->setObjectName(QStringLiteral("pbCancel"));
    cancel->setAutoDefault(false);
    auto* ok = new QPushButton(UiText(kTextOk), this);
    ok->setObjectName(QStringLiteral("pbOk"));
    ok->setDefault(true);
    // Cancel rejects without touching the values; the caller reads Values only after accept.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addSpacing(static_cast<int>(12 * sf));
    layout->addLayout(buttons);

    // Defaults go through the same path as the caller's values, so meter and force enabling match
    // the ticks from the start.
    SetValues(BasicSettingsValues{});
}

void TGrundeinstellung::SetValues(const BasicSettingsValues& v) {
    // Only 2 selects the second row. Any other count, such as 0 or 3, shows one microphone.
    chooseOne(m_microphones, v.mAnzahl == 2 ? 1 : 0);
    chooseOne(m_meters, rowOf(kMeterModes, v.vuMode));
    chooseOne(m_precision, rowOf(kPrecisions, v.precision));
    // The force row gets its tick and its enabled state (from allowPw) in one call. setBox then
    // sets the allow tick and keeps each box's enabled state.
    m_password->box(kRowForce).SetStatus(v.forcePw, v.allowPw);
    setBox(m_password, kRowAllow, v.allowPw);
    setBox(m_calibration, kRowOnEveryMeasurement, v.kalOnStart);
    setBox(m_calibration, kRowRemind, v.kalErinnern);
    setBox(m_functionTest, kRowOnEveryMeasurement, v.offOnStart);
    setBox(m_functionTest, kRowRemind, v.offErinnern);
    // Out-of-range intervals are clamped first. For example, 0 becomes 1, and a value above the
    // maximum becomes the maximum.
    m_kalIntervall->setValue(std::clamp(v.kalIntervall, 1, kMaxCalibrationIntervalDays));
    m_offIntervall->setValue(std::clamp(v.offIntervall, 1, kMaxFunctionTestIntervalDays));
    showMicrophones();
}

BasicSettingsValues TGrundeinstellung::Values() const {
    BasicSettingsValues v;
    // Inverse of the mapping in SetValues: row 1 gives 2 microphones, any other row gives 1.
    v.mAnzahl = chosenRow(m_microphones) == 1 ? 2 : 1;
    // Rows map back through the same arrays as in SetValues, so a known value survives SetValues
    // followed by Values unchanged.
    v.vuMode = kMeterModes.at(static_cast<std::size_t>(chosenRow(m_meters)));
    v.allowPw = m_password->box(kRowAllow).GetIsSelected();
    v.forcePw = m_password->box(kRowForce).GetIsSelected();
    v.precision = kPrecisions.at(static_cast<std::size_t>(chosenRow(m_precision)));
    v.kalOnStart = m_calibration->box(kRowOnEveryMeasurement).GetIsSelected();
    v.kalErinnern = m_calibration->box(kRowRemind).GetIsSelected();
    v.kalIntervall = m_kalIntervall->value();
    v.offOnStart = m_functionTest->box(kRowOnEveryMeasurement).GetIsSelected();
    v.offErinnern = m_functionTest->box(kRowRemind).GetIsSelected();
    v.offIntervall = m_offIntervall->value();
    return v;
}

// The meter arrangement matters only with two microphones.
void TGrundeinstellung::showMicrophones() {
    // Only the enabled state changes. With one microphone the meter choice is kept and still
    // returned by Values.
    const bool two = chosenRow(m_microphones) == 1;
    for (int r = 0; r < m_meters->rowCount(); ++r) {
        m_meters->box(r).SetEnable(two);
    }
    m_meters->update();
}

}  // namespace dezimo
