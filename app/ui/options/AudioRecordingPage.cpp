/*
 * Builds the options page for the recorder settings: a round check box for recording on exceedance
 * and three labelled sliders for pre-run, run-on and maximum length. Each slider is held in a Bar
 * with its label, caption text id and seconds per position. seconds() multiplies the position by
 * that factor, and setSeconds() divides by it. showSeconds() rewrites the label after every
 * change. Load moves RecorderSettings into the controls and Store reads them back, so every value
 * passes through a slider position.
 */
#include "app/ui/options/AudioRecordingPage.h"

#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>
#include <string>

#include "app/ui/options/OptionsControls.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

AudioRecordingPage::AudioRecordingPage(QWidget* parent) : OptionsPage(parent) {
    setObjectName(QStringLiteral("tsAudioaufzeichnung"));
    m_record = NewRoundCheck("cbRecord", kTextRecordOnExceedance, this);
    // Pre-run and run-on use step 1, so positions 1..10 are also the seconds.
    m_preRun = newBar("tbVor", kTextPreRun, kTextPreRunHint, 1, 10, 1);
    m_runOn = newBar("tbNach", kTextRunOn, kTextRunOnHint, 1, 10, 1);
    // Positions 1..12 at 10 s each cover 10..120 s; position 7 reads as 70 s.
    m_maximum = newBar("tbMax", kTextMaximumDuration, kTextMaximumDurationHint, 1, 12, 10);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_record);
    for (const Bar* bar : {&m_preRun, &m_runOn, &m_maximum}) {
        // The gap is scaled by the parent's screen scale, so it is 8 px at scale 1.
        layout->addSpacing(static_cast<int>(8 * ScreenScale(parent)));
        layout->addWidget(bar->label);
        layout->addWidget(bar->slider);
    }
    layout->addStretch();
}

AudioRecordingPage::Bar AudioRecordingPage::newBar(const char* name, int captionId, int hintId, int minimum,
                                                   int maximum, int step) {
    Bar bar;
    bar.captionId = captionId;
    bar.step = step;
    bar.slider = new QSlider(Qt::Horizontal, this);
    bar.slider->setObjectName(QString::fromLatin1(name));
    bar.slider->setRange(minimum, maximum);
    bar.slider->setPageStep(1);
    bar.slider->setTickPosition(QSlider::TicksBelow);
    bar.slider->setTickInterval(1);
    bar.slider->setToolTip(UiText(hintId));
    bar.label = new QLabel(this);
    bar.label->setToolTip(UiText(hintId));
    // The lambda keeps its own copy of the Bar; the copy holds the same slider and label pointers,
    // so it stays usable after the Bar is returned by value.
    connect(bar.slider, &QSlider::valueChanged, this, [bar] { showSeconds(bar); });
    // Sets the label text before any Load.
    showSeconds(bar);
    return bar;
}

void AudioRecordingPage::showSeconds(const Bar& bar) {
    bar.label->setText(UiText(bar.captionId) + QStringLiteral(": ") +
                       QString::fromStdString(FillText(GetText(kTextSecondsUnit), std::to_string(seconds(bar)))));
}

void AudioRecordingPage::setSeconds(const Bar& bar, int value) {
    // Integer division rounds down. A stored maximum of 95 s becomes position 9, which is shown
    // and stored back as 90 s.
    bar.slider->setValue(value / bar.step);  // QSlider keeps the value inside its range
    // setValue emits valueChanged only when the position really changes, so the label is refreshed
    // here as well.
    showSeconds(bar);
}

int AudioRecordingPage::seconds(const Bar& bar) {
    return bar.slider->value() * bar.step;
}

QString AudioRecordingPage::Title() const {
    return UiText(kTextAudioRecordingTab);
}

void AudioRecordingPage::Load(const OptionsValues& values) {
    const RecorderSettings& r = values.settings.recorder;
    SetTicked(m_record, r.recordOnExceedance);
    setSeconds(m_preRun, r.preRunSeconds);
    setSeconds(m_runOn, r.runOnSeconds);
    setSeconds(m_maximum, r.maxSeconds);
}

void AudioRecordingPage::Store(OptionsValues& values) const {
    RecorderSettings& r = values.settings.recorder;
    r.recordOnExceedance = IsTicked(m_record);
    r.preRunSeconds = seconds(m_preRun);
    r.runOnSeconds = seconds(m_runOn);
    r.maxSeconds = seconds(m_maximum);
}

}  // namespace dezimo
