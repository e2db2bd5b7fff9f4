/*
 * Keeps the chosen file and folder in `m_file` and `m_folder`, apart from their labels, which may
 * show only a shortened path. `Load` fills the check boxes, paths and interval list from
 * `OptionsValues`, and `Store` writes the same state back. The Choose buttons open file dialogs
 * whose results go through `SetFileName` and `SetFolder`. Toggling either naming box reruns
 * `updateAutoStart`, which ties the auto-start box to them.
 */
#include "app/ui/options/RecordingPage.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/ui/options/OptionsControls.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr int kPathLabelChars = 64;
// Index in `kValueIntervals`: 1, 2, 5, 10, 20, 30 come first, so 60 is at index 6.
constexpr int kDefaultIntervalIndex = 6;  // 60 s

QPushButton* newChooseButton(const char* name, QWidget* parent) {
    auto* button = new QPushButton(UiText(kTextChooseEllipsis), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so the button does not become the dialog's default while it has focus, and
    // Enter still goes to the dialog's default.
    button->setAutoDefault(false);
    return button;
}

QLabel* newPathLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // With an ignored horizontal size policy a long path does not widen the page; the label
    // shrinks with the grid, and the tooltip keeps the full path.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// "Dezimo Messung|*.dzm" as a file dialog filter: "Dezimo Messung (*.dzm)".
QString dzmFilter() {
    // Any text that does not split into exactly two parts at '|' falls back to the bare pattern
    // "*.dzm".
    const QStringList parts = UiText(kTextSaveFilter).split(QLatin1Char('|'));
    return parts.size() == 2 ? parts[0] + QStringLiteral(" (") + parts[1] + QLatin1Char(')')
                             : QStringLiteral("*.dzm");
}

}  // namespace

QString PathLabel(int captionId, const QString& path) {
    // Example: a 100-character path shows the caption, ": ..." and only its last 64 characters, so
    // the file name at the end stays visible.
    if (path.size() > kPathLabelChars) {
        return UiText(captionId) + QStringLiteral(": ...") + path.right(kPathLabelChars);
    }
    return UiText(captionId) + QStringLiteral(": ") + path;
}

RecordingPage::RecordingPage(QWidget* parent) : OptionsPage(parent) {
    setObjectName(QStringLiteral("tsAufzeichnung"));
    m_autoName = NewRoundCheck("cbAutoFileName", kTextAutoFileNames, this);
    m_fixedName = NewRoundCheck("cbFileName", kTextUseFixedFileName, this);
    QPushButton* file = newChooseButton("pbFile", this);
    m_fileLabel = newPathLabel("lFile", this);
    QPushButton* folder = newChooseButton("pbFolder", this);
    m_folderLabel = newPathLabel("lFolder", this);
    m_autoStart = NewRoundCheck("cbAutoStart", kTextAutoStartMeasurement, this);
    m_readOnly = NewRoundCheck("cbReadOnly", kTextSaveReportReadOnly, this);
    m_interval = NewValueList("cbInterval", this);
    // Each entry shows the seconds filled into the unit text and carries the plain number as item
    // data, which `SelectValue` and `SelectedInt` use.
    for (const int seconds : kValueIntervals) {
        AddChoice(m_interval, QString::fromStdString(FillText(GetText(kTextSecondsUnit), std::to_string(seconds))),
                  seconds);
    }

    auto* grid = new QGridLayout(this);
    // Column 1 holds the path labels, so it takes all the spare width.
    grid->setColumnStretch(1, 1);
    grid->addWidget(m_autoName, 0, 0, 1, 2);
    grid->addWidget(m_fixedName, 1, 0, 1, 2);
    grid->addWidget(file, 2, 0);
    grid->addWidget(m_fileLabel, 2, 1);
    grid->addWidget(folder, 3, 0);
    grid->addWidget(m_folderLabel, 3, 1);
    grid->addWidget(m_autoStart, 4, 0, 1, 2);
    grid->addWidget(m_readOnly, 5, 0, 1, 2);
    grid->addWidget(new QLabel(UiText(kTextValueIntervalList), this), 6, 0, 1, 2);
    grid->addWidget(m_interval, 7, 0);
    // The empty row 8 takes the spare height and keeps the controls at the top.
    grid->setRowStretch(8, 1);

    connect(m_autoName, &SelBoxPanel::toggled, this, &RecordingPage::updateAutoStart);
    connect(m_fixedName, &SelBoxPanel::toggled, this, &RecordingPage::updateAutoStart);
    connect(file, &QPushButton::clicked, this, &RecordingPage::chooseFile);
    connect(folder, &QPushButton::clicked, this, &RecordingPage::chooseFolder);
}

QString RecordingPage::Title() const {
    return UiText(kTextRecordingTab);
}

void RecordingPage::Load(const OptionsValues& values) {
    const FileSettings& f = values.settings.files;
    SetTicked(m_autoName, f.autoFileName);
    SetTicked(m_fixedName, f.useFixedFileName);
    SetTicked(m_autoStart, values.settings.program.autoStart);
    SetTicked(m_readOnly, f.makeReadOnly);
    SetFileName(QString::fromStdString(f.fixedFileName));
    SetFolder(QString::fromStdString(f.recordFolder));
    // A stored interval that is not in the list selects index 6, so a later `Store` writes 60.
    SelectValue(m_interval, values.valueIntervalSeconds, kDefaultIntervalIndex);
    // Runs after all ticks are set, so a stored auto-start without either naming option is cleared
    // and shown disabled.
    updateAutoStart();
}

void RecordingPage::Store(OptionsValues& values) const {
    FileSettings& f = values.settings.files;
    f.autoFileName = IsTicked(m_autoName);
    f.useFixedFileName = IsTicked(m_fixedName);
    // The paths come from the members, not the labels, whose text may be shortened.
    f.fixedFileName = m_file.toStdString();
    f.recordFolder = m_folder.toStdString();
    f.makeReadOnly = IsTicked(m_readOnly);
    values.settings.program.autoStart = IsTicked(m_autoStart);
    values.valueIntervalSeconds = SelectedInt(m_interval);
}

void RecordingPage::SetFileName(const QString& file) {
    m_file = file;
    m_fileLabel->setText(PathLabel(kTextFileCaption, file));
    m_fileLabel->setToolTip(file);
}

void RecordingPage::SetFolder(const QString& folder) {
    m_folder = folder;
    m_folderLabel->setText(PathLabel(kTextFolderCaption, folder));
    m_folderLabel->setToolTip(folder);
}

void RecordingPage::chooseFile() {
    // Starts at the current file, or at the folder when no file is set yet.
    const QString start = m_file.isEmpty() ? m_folder : m_file;
    // The program itself asks before a measurement overwrites a file ("OverWritePrompt").
    const QString chosen = QFileDialog::getSaveFileName(this, UiText(kTextChooseRecordFile), start, dzmFilter(),
                                                        nullptr, QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty()) {
        // Stored with native separators, so on Windows the path carries backslashes, as it would
        // if typed there.
        SetFileName(QDir::toNativeSeparators(chosen));
    }
}

void RecordingPage::chooseFolder() {
    // A folder that does not exist (or an empty one) starts the dialog at the file system root.
    const QString start = QFileInfo(m_folder).isDir() ? m_folder : QDir::rootPath();
    const QString chosen = QFileDialog::getExistingDirectory(this, UiText(kTextSelectFolder), start);
    if (!chosen.isEmpty()) {
        SetFolder(QDir::toNativeSeparators(chosen));
    }
}

void RecordingPage::updateAutoStart() {
    const bool named = IsTicked(m_autoName) || IsTicked(m_fixedName);
    if (!named) {
        // The tick is cleared before the box is disabled, so a disabled auto-start never stays
        // ticked and `Store` writes false.
        SetTicked(m_autoStart, false);
    }
    SetCheckEnabled(m_autoStart, named);
}

}  // namespace dezimo
