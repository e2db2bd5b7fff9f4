/*
 * Builds the options page for the input used while no sound device is chosen, and for the presets'
 * pass phrase. It holds a file entry with choose and remove buttons, a generator-signal entry that
 * is checked as it is typed, and a masked pass-phrase field. Load copies the audio and regulation
 * settings into the entries and remembers the signal in force. Store writes them back, but writes
 * the signal only if it parses. checkSignal and Store both go through signalValid, so the warning
 * shown and the value stored are judged on the same trimmed text.
 */
#include "app/ui/options/InputPage.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/PasswordField.h"
#include "app/ui/options/OptionsControls.h"
#include "audio/SignalGenerator.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QPushButton* newButton(const char* name, int textId, QWidget* parent) {
    auto* button = new QPushButton(UiText(textId), parent);
    button->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, the button does not become the dialog's default button when it has
    // focus, so Enter pressed in an entry does not press it.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

InputPage::InputPage(QWidget* parent) : OptionsPage(parent) {
    setObjectName(QStringLiteral("tsEingang"));
    QVBoxLayout* rows = nullptr;
    // NewGroup hands back the group's row layout through rows. The same variable is reused for the
    // next group, so each group's widgets must be added before the next NewGroup call.
    QGroupBox* source = NewGroup("gbSource", kTextInputWithoutDeviceGroup, this, &rows);
    m_file = new QLineEdit(source);
    m_file->setObjectName(QStringLiteral("edSourceFile"));
    QPushButton* choose = newButton("pbSourceFile", kTextChooseEllipsis, source);
    QPushButton* remove = newButton("pbRemoveFile", kTextRemoveFile, source);
    m_signal = new QLineEdit(source);
    m_signal->setObjectName(QStringLiteral("edSignal"));
    m_signal->setToolTip(UiText(kTextGeneratorSignalHint));
    m_signalProblem = new QLabel(source);
    m_signalProblem->setObjectName(QStringLiteral("lSignalProblem"));
    m_signalProblem->setWordWrap(true);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(choose);
    fileRow->addWidget(remove);
    rows->addWidget(new QLabel(UiText(kTextInputSourceFileLabel), source));
    rows->addLayout(fileRow);
    rows->addWidget(new QLabel(UiText(kTextGeneratorSignalLabel), source));
    rows->addWidget(m_signal);
    rows->addWidget(new QLabel(UiText(kTextGeneratorSignalHint), source));
    rows->addWidget(m_signalProblem);

    QGroupBox* presets = NewGroup("gbPresets", kTextPresetPassPhraseGroup, this, &rows);
    m_passPhrase = NewPasswordField(QStringLiteral("edPassPhrase"), presets);
    rows->addWidget(new QLabel(UiText(kTextPresetPassPhraseLabel), presets));
    rows->addWidget(m_passPhrase);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(source);
    layout->addWidget(presets);
    layout->addStretch();

    connect(choose, &QPushButton::clicked, this, &InputPage::chooseFile);
    // Removing only empties the entry; Store then writes an empty file name.
    connect(remove, &QPushButton::clicked, m_file, &QLineEdit::clear);
    connect(m_signal, &QLineEdit::textChanged, this, &InputPage::checkSignal);
}

QString InputPage::Title() const {
    return UiText(kTextInputTab);
}

void InputPage::Load(const OptionsValues& values) {
    const AudioSettings& a = values.settings.audio;
    m_file->setText(QString::fromStdString(a.inputSourceFile));
    // Kept before setText, which can raise textChanged and so call checkSignal, so that any
    // warning already names the value in force.
    m_signalInForce = QString::fromStdString(a.inputSignal);
    m_signal->setText(m_signalInForce);
    m_passPhrase->setText(QString::fromStdString(values.settings.regulation.presetPassPhrase));
    // Called directly, so that the warning matches the loaded text even if setText raised no
    // textChanged.
    checkSignal();
}

void InputPage::Store(OptionsValues& values) const {
    AudioSettings& a = values.settings.audio;
    a.inputSourceFile = m_file->text().trimmed().toStdString();
    if (signalValid()) {
        a.inputSignal = m_signal->text().trimmed().toStdString();
    }
    // The pass phrase is taken as typed, without the trimming applied to the file and the signal.
    if (!m_passPhrase->text().isEmpty()) {
        values.settings.regulation.presetPassPhrase = m_passPhrase->text().toStdString();
    }
}

bool InputPage::signalValid() const {
    return audio::parseGeneratorSignal(m_signal->text().trimmed().toStdString()).ok();
}

void InputPage::checkSignal() {
    if (signalValid()) {
        m_signalProblem->clear();
        return;
    }
    // The message names the signal in force, because that is what Store keeps while the typed text
    // cannot be read. It is drawn in the palette's limit colour.
    m_signalProblem->setText(
        QString::fromStdString(FillText(GetText(kTextInvalidGeneratorSignal), m_signalInForce.toStdString())));
    m_signalProblem->setStyleSheet(QStringLiteral("color: %1").arg(ToColor(CurrentPalette().stateLimit).name()));
}

void InputPage::chooseFile() {
    const QFileInfo current(m_file->text().trimmed());
    // An empty entry or a path that no longer exists opens the dialog in the home folder;
    // otherwise it opens in the current file's folder.
    const QString start = current.exists() ? current.absolutePath() : QDir::homePath();
    const QString chosen =
        QFileDialog::getOpenFileName(this, UiText(kTextChooseAudioFile), start, UiText(kTextAudioFileFilter));
    // An empty result comes from a cancelled dialog, and the entry keeps its text.
    if (!chosen.isEmpty()) {
        m_file->setText(QDir::toNativeSeparators(chosen));
    }
}

}  // namespace dezimo
