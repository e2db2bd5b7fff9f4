/*
 * Builds the audio back-end dialog from an AudioDeviceOffer. There is one radio button and one
 * group box per mode, and showMode shows only the chosen group. The fill functions rebuild each
 * group's combo boxes from m_offer and preselect the entries named in an AudioDialogChoice.
 * choice() reads all groups back into one AudioDialogChoice, and updateConfirm shows the confirm
 * button only while choiceIsValid accepts that choice. The search button takes a snapshot of
 * choice(), replaces m_offer through the rescan callback and refills all three groups, so
 * selections whose devices are still offered survive.
 */
#include "app/ui/TIOSelect.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/control/Readiness.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

// Text ids passed to UiText.
constexpr int kTextAlsa = 329;
constexpr int kTextDialogCaption = 330;
constexpr int kTextJack = 334;
constexpr int kTextJackHint1 = 339;
constexpr int kTextJackHint2 = 340;
constexpr int kTextJackHint3 = 341;
constexpr int kTextPulseAudio = 851;
constexpr int kTextSearchAgain = 891;
constexpr int kTextBitsPerSample = 895;
constexpr int kTextDeviceNotFound = 491;
constexpr int kTextNoOutput = 1139;  // "Kein internes Rosa Rauschen"
constexpr int kText96k = 1140;
constexpr int kTextInputMeasurement = 264;
constexpr int kTextInputReference = 265;
constexpr int kTextOutput = 326;
// The channel assignments: one microphone on the left or the right input; two microphones with
// the measuring one left or right.
constexpr int kTextLeftInput = 44;
constexpr int kTextRightInput = 45;
constexpr int kTextLeftMeasures = 42;
constexpr int kTextRightMeasures = 43;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QComboBox* namedCombo(const char* name) {
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

// Selects the entry whose data is `value`, else the first.
void selectData(QComboBox* combo, const QVariant& value) {
    // findData gives -1 for data it does not hold, and max turns that into index 0.
    combo->setCurrentIndex(std::max(0, combo->findData(value)));
}

// Entry 0 is the left one, so `firstChosen` true selects left, which matches choice(), where index
// 0 reads back as true.
void fillAssignment(QComboBox* combo, bool twoMics, bool firstChosen) {
    combo->clear();
    combo->addItem(UiText(twoMics ? kTextLeftMeasures : kTextLeftInput));
    combo->addItem(UiText(twoMics ? kTextRightMeasures : kTextRightInput));
    combo->setCurrentIndex(firstChosen ? 0 : 1);
}

// The "none found" entry of an empty list: disabled, with `none` as its data.
void addNotFound(QComboBox* combo, const QVariant& none) {
    combo->addItem(UiText(kTextDeviceNotFound), none);
    combo->setEnabled(false);
}

}  // namespace

// `choice.ioMode` must be one of the three mode ids, because the button for it is dereferenced at
// the end.
TIOSelect::TIOSelect(QWidget* parent, AudioDeviceOffer offer, const AudioDialogChoice& choice, bool twoMics,
                     std::function<AudioDeviceOffer()> rescan)
    : QDialog(parent), m_offer(std::move(offer)), m_twoMics(twoMics), m_rescan(std::move(rescan)) {
    setObjectName(QStringLiteral("IOSelect"));
    setWindowTitle(UiText(kTextDialogCaption));
    auto* layout = new QVBoxLayout(this);

    m_modes = new QButtonGroup(this);
    auto* modeRow = new QHBoxLayout;
    // Each pair is a mode id and its text id; the mode id is also the button's id in m_modes, so
    // checkedId() returns the mode directly.
    const std::pair<int, int> modes[] = {
        {kIoModeAlsa, kTextAlsa}, {kIoModeJack, kTextJack}, {kIoModePulse, kTextPulseAudio}};
    for (const auto& [mode, text] : modes) {
        auto* button = new QRadioButton(UiText(text));
        button->setObjectName(QStringLiteral("mode%1").arg(mode));
        // The PulseAudio button is hidden while the offer has no PulseAudio part; the rescan
        // lambda updates this after each search.
        button->setVisible(mode != kIoModePulse || m_offer.pulse.has_value());
        m_modes->addButton(button, mode);
        modeRow->addWidget(button);
    }
    modeRow->addStretch();
    layout->addLayout(modeRow);

    // m_groups is indexed by mode id, so the three ids must lie in 0 to 2, as the loop in showMode
    // also assumes.
    m_groups[kIoModeAlsa] = buildAlsa();
    m_groups[kIoModeJack] = buildJack();
    m_groups[kIoModePulse] = buildPulse();
    for (QGroupBox* group : m_groups) {
        layout->addWidget(group);
    }
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_confirm = new QPushButton(UiText(kTextApply));
    m_confirm->setObjectName(QStringLiteral("btOk"));
    auto* cancel = new QPushButton(UiText(kTextCancel));
    cancel->setObjectName(QStringLiteral("btCancel"));
    // Cancel never becomes the default, so Enter cannot cancel; only the confirm button is made
    // default, and only while it is valid.
    cancel->setAutoDefault(false);
    buttons->addWidget(m_confirm);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The fills run before the change handlers are connected, so they cause no updateConfirm;
    // showMode at the end does the first check.
    fillAlsa(choice);
    fillJack(choice);
    fillPulse(choice.pulseInput, choice.pulseOutput, choice.wasKanal);
    // A selection change in any of these combos runs the validity check again.
    for (QComboBox* combo : {m_cbSelIO, m_cbASIOInput, m_cbASIOInputV, m_cbASIOOut, m_cbInWas}) {
        connect(combo, &QComboBox::currentIndexChanged, this, &TIOSelect::updateConfirm);
    }
    // Changing the PulseAudio source also refreshes its format line and whether the assignment row
    // is shown.
    connect(m_cbInWas, &QComboBox::currentIndexChanged, this, &TIOSelect::showPulseFormat);
    connect(m_modes, &QButtonGroup::idClicked, this, &TIOSelect::showMode);
    m_modes->button(choice.ioMode)->setChecked(true);
    showMode(choice.ioMode);
}

QGroupBox* TIOSelect::buildAlsa() {
    auto* group = new QGroupBox(UiText(kTextAlsa));
    auto* form = new QFormLayout(group);
    m_cbSelIO = namedCombo("cbSelIO");
    m_cbWaveOut = namedCombo("cbWaveOut");
    m_cbZuordnung = namedCombo("cbZuordnung");
    form->addRow(UiText(kTextInputMeasurement), m_cbSelIO);
    // The unlabelled row puts the assignment directly under the input it applies to.
    form->addRow(QString(), m_cbZuordnung);
    form->addRow(UiText(kTextOutput), m_cbWaveOut);
    return group;
}

QGroupBox* TIOSelect::buildJack() {
    auto* group = new QGroupBox(UiText(kTextJack));
    auto* form = new QFormLayout(group);
    form->addRow(new QLabel(UiText(kTextJackHint1) + QLatin1Char('\n') + UiText(kTextJackHint2) +
                            QLatin1Char('\n') + UiText(kTextJackHint3)));
    m_cbASIODevice = namedCombo("cbASIODevice");
    m_cbASIOInput = namedCombo("cbASIOInput");
    m_cbASIOInputV = namedCombo("cbASIOInputV");
    m_cbASIOOut = namedCombo("cbASIOOut");
    m_cb96 = new QCheckBox(UiText(kText96k));
    m_cb96->setObjectName(QStringLiteral("cb96"));
    form->addRow(m_cbASIODevice);
    form->addRow(UiText(kTextInputMeasurement), m_cbASIOInput);
    form->addRow(UiText(kTextInputReference), m_cbASIOInputV);
    // The reference-port row shows only with two microphones; choice() then reports -1 for it.
    form->setRowVisible(m_cbASIOInputV, m_twoMics);
    form->addRow(UiText(kTextOutput), m_cbASIOOut);
    form->addRow(m_cb96);
    return group;
}

QGroupBox* TIOSelect::buildPulse() {
    auto* group = new QGroupBox(UiText(kTextPulseAudio));
    auto* form = new QFormLayout(group);
    m_cbInWas = namedCombo("cbInWas");
    m_wasFormat = new QLabel;
    m_wasFormat->setObjectName(QStringLiteral("lbWasFormat"));
    m_cbWasZuordnung = namedCombo("cbWasZuordnung");
    m_cbOutWas = namedCombo("cbOutWas");
    auto* search = new QPushButton(UiText(kTextSearchAgain));
    search->setObjectName(QStringLiteral("btRescan"));
    search->setAutoDefault(false);
    form->addRow(UiText(kTextInputMeasurement), m_cbInWas);
    form->addRow(QString(), m_wasFormat);
    form->addRow(QString(), m_cbWasZuordnung);
    form->addRow(UiText(kTextOutput), m_cbOutWas);
    form->addRow(search);
    // The current selection is taken before m_offer is replaced, so each fill can pick the same
    // names or port indices again from the new offer; entries that vanished fall back to the first
    // one.
    connect(search, &QPushButton::clicked, this, [this] {
        const AudioDialogChoice current = choice();
        m_offer = m_rescan();
        fillAlsa(current);
        fillJack(current);
        fillPulse(current.pulseInput, current.pulseOutput, current.wasKanal);
        m_modes->button(kIoModePulse)->setVisible(m_offer.pulse.has_value());
        updateConfirm();
    });
    return group;
}

// Each PCM goes into the input list, the output list or both, according to its capture and
// playback flags. The item data is the bare PCM name, and the text adds any description, so a PCM
// named X with description Y shows as "X  (Y)" and carries X.
void TIOSelect::fillAlsa(const AudioDialogChoice& c) {
    // Blocked so that clearing and refilling fire no updateConfirm midway; the rescan lambda
    // checks again afterwards.
    const QSignalBlocker blockIn(m_cbSelIO);
    m_cbSelIO->clear();
    // Enabled again, because an earlier fill may have disabled it through addNotFound.
    m_cbSelIO->setEnabled(true);
    m_cbWaveOut->clear();
    // The output list always begins with the no-pink-noise entry, which has empty data, so an
    // empty or vanished chosen output selects it.
    m_cbWaveOut->addItem(UiText(kTextNoOutput), QString());
    for (const audio::AlsaPcmInfo& pcm : m_offer.alsa) {
        const QString text =
            qs(pcm.name) + (pcm.description.empty()
                                ? QString()
                                : QStringLiteral("  (") + qs(pcm.description) + QLatin1Char(')'));
        if (pcm.capture) {
            m_cbSelIO->addItem(text, qs(pcm.name));
        }
        if (pcm.playback) {
            m_cbWaveOut->addItem(text, qs(pcm.name));
        }
    }
    if (m_cbSelIO->count() == 0) {
        // The disabled placeholder carries empty data, so choice() then reports an empty ALSA
        // input.
        addNotFound(m_cbSelIO, QString());
    }
    selectData(m_cbSelIO, qs(c.alsaInput));
    selectData(m_cbWaveOut, qs(c.alsaOutput));
    fillAssignment(m_cbZuordnung, m_twoMics, c.kanal);
}

// The server combo holds a single entry: the name of the answering server, or the saved one when
// no JACK part was offered. Port item data is the port's index in the offer's source or sink list,
// and choice() returns that index.
void TIOSelect::fillJack(const AudioDialogChoice& c) {
    const QSignalBlocker blockIn(m_cbASIOInput);
    const QSignalBlocker blockRef(m_cbASIOInputV);
    m_cbASIODevice->clear();
    m_cbASIODevice->addItem(qs(m_offer.jack ? m_offer.jack->server : c.jackServer));
    for (QComboBox* combo : {m_cbASIOInput, m_cbASIOInputV, m_cbASIOOut}) {
        combo->clear();
        combo->setEnabled(true);
    }
    // The data -1 marks the no-output entry.
    m_cbASIOOut->addItem(UiText(kTextNoOutput), -1);
    if (m_offer.jack) {
        int index = 0;
        for (const audio::JackPortInfo& port : m_offer.jack->sources) {
            m_cbASIOInput->addItem(qs(port.name), index);
            // Both input lists number the same sources alike, so measuring and reference ports
            // share indices.
            m_cbASIOInputV->addItem(qs(port.name), index++);
        }
        index = 0;
        for (const audio::JackPortInfo& port : m_offer.jack->sinks) {
            m_cbASIOOut->addItem(qs(port.name), index++);
        }
    }
    for (QComboBox* combo : {m_cbASIOInput, m_cbASIOInputV}) {
        if (combo->count() == 0) {
            addNotFound(combo, -1);
        }
    }
    selectData(m_cbASIOInput, c.jackInput);
    selectData(m_cbASIOInputV, c.jackInputV);
    // The first real output unless another one is chosen.
    m_cbASIOOut->setCurrentIndex(std::max(0, m_cbASIOOut->findData(c.jackOutput < 0 ? 0 : c.jackOutput)));
    // The 96000 switch follows only the server's rate, whatever c.jack96 held: it is enabled and
    // checked at 96000 and otherwise disabled and unchecked.
    const bool runs96 = m_offer.jack && m_offer.jack->sampleRate == 96000;
    m_cb96->setEnabled(runs96);
    m_cb96->setChecked(runs96);
}

void TIOSelect::fillPulse(const std::string& source, const std::string& sink, bool wasKanal) {
    const QSignalBlocker blockIn(m_cbInWas);
    m_cbInWas->clear();
    m_cbInWas->setEnabled(true);
    m_cbOutWas->clear();
    m_cbOutWas->addItem(UiText(kTextNoOutput), QString());
    if (m_offer.pulse) {
        // A sorted copy puts sources with two or more channels first. The comparator orders a
        // before b only when a has at least two channels and b fewer, and stable_sort keeps the
        // offer's order within each kind.
        std::vector<audio::PulseDeviceInfo> sources = m_offer.pulse->sources;
        std::stable_sort(sources.begin(), sources.end(),
                         [](const auto& a, const auto& b) { return a.channels >= 2 && b.channels < 2; });
        for (const audio::PulseDeviceInfo& s : sources) {
            // With two microphones, sources with fewer than two channels are left out.
            if (s.channels >= 2 || !m_twoMics) {
                // The description is shown when there is one, otherwise the name; the data is
                // always the name, which choice() and showPulseFormat match on.
                m_cbInWas->addItem(qs(s.description.empty() ? s.name : s.description), qs(s.name));
            }
        }
        for (const audio::PulseDeviceInfo& s : m_offer.pulse->sinks) {
            m_cbOutWas->addItem(qs(s.description.empty() ? s.name : s.description), qs(s.name));
        }
    }
    if (m_cbInWas->count() == 0) {
        addNotFound(m_cbInWas, QString());
    }
    selectData(m_cbInWas, qs(source));
    selectData(m_cbOutWas, qs(sink));
    fillAssignment(m_cbWasZuordnung, m_twoMics, wasKanal);
    // Called directly, because the blocker above suppresses the currentIndexChanged connection
    // during this fill.
    showPulseFormat();
}

// Looks up the selected source's channel count by name in the offer; the last match wins. A count
// of 0, from the placeholder, from no match or from no PulseAudio part, leaves the format line
// empty.
void TIOSelect::showPulseFormat() {
    const std::string name = m_cbInWas->currentData().toString().toStdString();
    int channels = 0;
    if (m_offer.pulse) {
        for (const audio::PulseDeviceInfo& s : m_offer.pulse->sources) {
            channels = s.name == name ? s.channels : channels;
        }
    }
    const bool mono = channels == 1;
    // Recorded as 32-bit floats whatever the source delivers.
    m_wasFormat->setText(channels == 0 ? QString()
                                       : QStringLiteral("32 ") + UiText(kTextBitsPerSample) +
                                             (mono ? QStringLiteral(", mono") : QString()));
    // A mono source has no second channel to assign, so the assignment combo hides, although
    // choice() still reads its index.
    m_cbWasZuordnung->setVisible(!mono);
}

void TIOSelect::showMode(int ioMode) {
    for (int mode = 0; mode < 3; ++mode) {
        m_groups[mode]->setVisible(mode == ioMode);
    }
    updateConfirm();
}

AudioDialogChoice TIOSelect::choice() const {
    AudioDialogChoice c;
    // With no mode checked, ALSA is reported.
    c.ioMode = m_modes->checkedId() < 0 ? kIoModeAlsa : m_modes->checkedId();
    c.alsaInput = m_cbSelIO->currentData().toString().toStdString();
    c.alsaOutput = m_cbWaveOut->currentData().toString().toStdString();
    // kanal is true for the first, left-side entry.
    c.kanal = m_cbZuordnung->currentIndex() == 0;
    c.jackServer = m_cbASIODevice->currentText().toStdString();
    c.jackInput = m_cbASIOInput->currentData().toInt();
    // Without two microphones the reference port is -1, whatever the hidden combo holds.
    c.jackInputV = m_twoMics ? m_cbASIOInputV->currentData().toInt() : -1;
    c.jackOutput = m_cbASIOOut->currentData().toInt();
    c.jack96 = m_cb96->isChecked();
    c.pulseInput = m_cbInWas->currentData().toString().toStdString();
    c.pulseOutput = m_cbOutWas->currentData().toString().toStdString();
    c.wasKanal = m_cbWasZuordnung->currentIndex() == 0;
    return c;
}

bool TIOSelect::confirmVisible() const {
    // isHidden rather than isVisible, so the answer does not depend on whether the dialog itself
    // is shown.
    return !m_confirm->isHidden();
}

void TIOSelect::updateConfirm() {
    const bool valid = choiceIsValid(choice(), m_twoMics, m_offer);
    m_confirm->setVisible(valid);
    // The button is default only while it is visible, so Enter accepts only a valid choice.
    m_confirm->setDefault(valid);
}

}  // namespace dezimo
