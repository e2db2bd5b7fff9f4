#pragma once
// `TIOSelect`: the audio configuration dialog (caption text 330). Three mode buttons choose the
// back-end (ALSA, JACK, and PulseAudio when a PulseAudio server answers); only the chosen
// back-end's group shows:
// - ALSA: the PCMs that record two channels at 48000 samples/s in 32 bits (`cbSelIO`, or the
//   disabled entry "device not found"), the output for the test signal (`cbWaveOut`, first entry
//   "no internal pink noise") and the channel assignment (`cbZuordnung`: left or right input, or
//   with two microphones which side measures).
// - JACK: the server (`cbASIODevice`), the port of the measuring input (`cbASIOInput`), with two
//   microphones the reference port (`cbASIOInputV`), the output port (`cbASIOOut`) and the switch
//   "96kSamples/s" (enabled when the server runs at 96000).
// - PulseAudio: the source (`cbInWas`, stereo ones first, mono ones only with one microphone)
//   with its format line, the channel assignment (`cbWasZuordnung`, hidden for a mono source), the
//   sink (`cbOutWas`) and "search again", which asks the servers anew.
// The confirm button ("Anwenden") shows only while the chosen back-end's selection is valid;
// Enter confirms then, Escape cancels. The caller applies `choice()` (app/startup/AudioChoice.h)
// whether confirmed or not.
//
// User-interface thread.

#include <QDialog>
#include <functional>

#include "app/startup/AudioChoice.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace dezimo {

class TIOSelect final : public QDialog {
    Q_OBJECT
public:
    // `rescan` gathers the offer anew ("search again").
    TIOSelect(QWidget* parent, AudioDeviceOffer offer, const AudioDialogChoice& choice, bool twoMics,
              std::function<AudioDeviceOffer()> rescan);

    AudioDialogChoice choice() const;
    const AudioDeviceOffer& offer() const { return m_offer; }
    bool confirmVisible() const;

private:
    QGroupBox* buildAlsa();
    QGroupBox* buildJack();
    QGroupBox* buildPulse();
    void fillAlsa(const AudioDialogChoice& choice);
    void fillJack(const AudioDialogChoice& choice);
    void fillPulse(const std::string& source, const std::string& sink, bool wasKanal);
    void showPulseFormat();
    void showMode(int ioMode);
    void updateConfirm();

    AudioDeviceOffer m_offer;
    bool m_twoMics;
    std::function<AudioDeviceOffer()> m_rescan;

    QButtonGroup* m_modes = nullptr;
    QGroupBox* m_groups[3] = {};
    QComboBox* m_cbSelIO = nullptr;
    QComboBox* m_cbWaveOut = nullptr;
    QComboBox* m_cbZuordnung = nullptr;
    QComboBox* m_cbASIODevice = nullptr;
    QComboBox* m_cbASIOInput = nullptr;
    QComboBox* m_cbASIOInputV = nullptr;
    QComboBox* m_cbASIOOut = nullptr;
    QCheckBox* m_cb96 = nullptr;
    QComboBox* m_cbInWas = nullptr;
    QLabel* m_wasFormat = nullptr;
    QComboBox* m_cbWasZuordnung = nullptr;
    QComboBox* m_cbOutWas = nullptr;
    QPushButton* m_confirm = nullptr;
};

}  // namespace dezimo
