#pragma once
// `TGrundeinstellung`: the basic settings dialog (caption "Grundeinstellung"), which sets up the
// measuring system once: one or two microphones, the arrangement of the two meter bars (only with
// two microphones), the file password policy, the accuracy class printed in the report, and the
// calibration and function test reminders with their intervals. Round check boxes; exactly one
// microphone choice, one meter arrangement and one accuracy class are ticked; "Passwort
// erzwingen" is enabled only while "Passwort erlauben" is ticked. With one microphone the meter
// arrangement is disabled and keeps its choice.
//
// The caller fills it (`SetValues`), shows it modally and on OK takes `Values()` over.
//
// User-interface thread.

#include <QDialog>

#include "settings/BasicSettings.h"

class QSpinBox;

namespace dezimo {

class SelBoxPanel;

class TGrundeinstellung final : public QDialog {
    Q_OBJECT
public:
    explicit TGrundeinstellung(QWidget* owner);

    // Intervals outside their fields' ranges are clamped into them.
    void SetValues(const BasicSettingsValues& values);
    BasicSettingsValues Values() const;

private:
    void showMicrophones();

    SelBoxPanel* m_microphones = nullptr;   // rows: one microphone, two microphones
    SelBoxPanel* m_meters = nullptr;        // rows: by function, reference left, by input channel
    SelBoxPanel* m_password = nullptr;      // rows: allow, force
    SelBoxPanel* m_precision = nullptr;     // rows: class 1, class 2, not given
    SelBoxPanel* m_calibration = nullptr;   // rows: before a measurement, remind at start
    SelBoxPanel* m_functionTest = nullptr;  // rows: with every measurement, remind at start
    QSpinBox* m_kalIntervall = nullptr;
    QSpinBox* m_offIntervall = nullptr;
};

}  // namespace dezimo
