#pragma once
// Options tab "Audioaufzeichnung": recording the microphone signal around limit exceedances
// ("recRecordP") with its pre-run ("recVor", 1..10 s), run-on ("recNach", 1..10 s) and maximum
// length ("recMax", 10..120 s in steps of 10). Stored values outside a range show and are stored
// as its nearest end, a maximum between two steps as the step below. User-interface thread.

#include "app/ui/options/OptionsPage.h"

class QLabel;
class QSlider;

namespace dezimo {

class SelBoxPanel;

class AudioRecordingPage final : public OptionsPage {
public:
    explicit AudioRecordingPage(QWidget* parent = nullptr);

    QString Title() const override;
    void Load(const OptionsValues& values) override;
    void Store(OptionsValues& values) const override;

private:
    struct Bar {
        QSlider* slider = nullptr;
        QLabel* label = nullptr;
        int captionId = 0;
        int step = 1;  // seconds per slider position
    };
    Bar newBar(const char* name, int captionId, int hintId, int minimum, int maximum, int step);
    static void showSeconds(const Bar& bar);
    static void setSeconds(const Bar& bar, int value);
    static int seconds(const Bar& bar);

    SelBoxPanel* m_record = nullptr;
    Bar m_preRun;
    Bar m_runOn;
    Bar m_maximum;
};

}  // namespace dezimo
