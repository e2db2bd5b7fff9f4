#pragma once
// Options tab "Eingang": what this program measures while no sound device is chosen (an audio
// file "InputSourceFile", else the generator signal "InputSignal"), and the pass phrase of the
// enciphered standard presets ("PresetPassPhrase", shown masked; read at program start).
// User-interface thread.

#include "app/ui/options/OptionsPage.h"

class QLabel;
class QLineEdit;

namespace dezimo {

class InputPage final : public OptionsPage {
public:
    explicit InputPage(QWidget* parent = nullptr);

    QString Title() const override;
    void Load(const OptionsValues& values) override;
    // A generator signal that cannot be read, and an empty pass phrase, keep the values in force.
    void Store(OptionsValues& values) const override;

private:
    void chooseFile();
    void checkSignal();
    bool signalValid() const;

    QLineEdit* m_file = nullptr;
    QLineEdit* m_signal = nullptr;
    QLabel* m_signalProblem = nullptr;
    QLineEdit* m_passPhrase = nullptr;
    QString m_signalInForce;
};

}  // namespace dezimo
