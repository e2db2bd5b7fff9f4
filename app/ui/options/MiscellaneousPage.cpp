/*
 * Builds the options page for the backup folder, the correction-data checks, the overwrite
 * question, the print colours, blocking shut-down while measuring, and the correction measurement,
 * as six groups in a two-column grid. Load and Store move each control one to one to a field of
 * the program settings. The exceptions are the minimum correction level and the music flag, which
 * live in the options values outside the settings. The four colour squares are filled and read by
 * index, so kColours, m_colours and the index order in Load and Store must agree.
 */
#include "app/ui/options/MiscellaneousPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <string>

#include "app/ui/options/ColourSquare.h"
#include "app/ui/options/OptionsControls.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

// The levels offered for the correction measurement; each list entry's data is the level itself.
constexpr int kMinimumLevels[] = {-40, -60, -80};  // dBFS
constexpr int kMinimumLevelDefaultIndex = 1;       // -60 dB

struct ColourEntry {
    const char* name;
    int labelId;
};

// Entry i names square i. Load and Store pair index 0 with Leq, 1 with short Leq, 2 with peak and
// 3 with grid, so a reorder here must be made there too.
constexpr std::array<ColourEntry, 4> kColours{{
    {"csLeq", kTextLeqCaps},
    {"csLeqK", kTextShortLeqCaps},
    {"csPeak", kTextPeakCaps},
    {"csGrid", kTextGridCaps},
}};

}  // namespace

MiscellaneousPage::MiscellaneousPage(QWidget* parent) : OptionsPage(parent) {
    setObjectName(QStringLiteral("tsSonstiges"));
    QVBoxLayout* rows = nullptr;
    // Each NewGroup call hands back its group's row layout through rows, so the widgets added
    // below go into that group until the next call.
    QGroupBox* backup = NewGroup("gbBackup", kTextBackupFolderGroup, this, &rows);
    m_myDocuments = NewRoundCheck("cbMyDocuments", kTextDocumentsFolderOnly, backup);
    rows->addWidget(m_myDocuments);

    QGroupBox* correctionCheck = NewGroup("gbCheckCorrection", kTextCheckCorrectionGroup, this, &rows);
    m_checkStart = NewRoundCheck("cbCheckStart", kTextCheckAtProgramStart, correctionCheck);
    m_checkSetup = NewRoundCheck("cbCheckSetup", kTextCheckAtSettingsStart, correctionCheck);
    rows->addWidget(m_checkStart);
    rows->addWidget(m_checkSetup);

    QGroupBox* reports = NewGroup("gbReports", kTextReportFilesGroup, this, &rows);
    m_overwrite = NewRoundCheck("cbOverwrite", kTextAskBeforeOverwrite, reports);
    rows->addWidget(m_overwrite);

    QGroupBox* colours = NewGroup("gbColours", kTextPrintColoursGroup, this, &rows);
    auto* colourRow = new QHBoxLayout;
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        m_colours[i] = new ColourSquare(kColours[i].name, colours);
        colourRow->addWidget(m_colours[i]);
        colourRow->addWidget(new QLabel(UiText(kColours[i].labelId), colours));
        // The gap after each colour's label is scaled for the screen of the parent.
        colourRow->addSpacing(static_cast<int>(12 * ScreenScale(parent)));
    }
    colourRow->addStretch();
    rows->addLayout(colourRow);

    QGroupBox* shutdown = NewGroup("gbShutdown", kTextSystemShutdownGroup, this, &rows);
    m_blockExit = NewRoundCheck("cbBlockExit", kTextBlockWhileMeasuring, shutdown);
    rows->addWidget(m_blockExit);

    QGroupBox* correction = NewGroup("gbCorrection", kTextCorrectionMeasurementGroup, this, &rows);
    m_minimumLevel = NewValueList("cbMinSpl", correction);
    for (const int level : kMinimumLevels) {
        AddChoice(m_minimumLevel, QString::number(level) + QStringLiteral(" dB"), level);
    }
    m_music = NewRoundCheck("cbMusic", kTextCorrectionWithMusic, correction);
    m_directEntry = NewRoundCheck("cbDirectEntry", kTextAllowDirectEntry, correction);
    rows->addWidget(new QLabel(UiText(kTextMinimumCorrectionLevel), correction));
    rows->addWidget(m_minimumLevel);
    rows->addWidget(m_music);
    rows->addWidget(m_directEntry);

    // Two columns, so that the tab fits a small screen.
    auto* grid = new QGridLayout(this);
    // Column 0 holds backup, correction check and reports in rows 0 to 2. Column 1 holds shut-down
    // in row 0 and the correction group across rows 1 and 2. The colours span both columns in row
    // 3, and the stretch of row 4 keeps everything at the top.
    grid->addWidget(backup, 0, 0);
    grid->addWidget(correctionCheck, 1, 0);
    grid->addWidget(reports, 2, 0);
    grid->addWidget(shutdown, 0, 1);
    grid->addWidget(correction, 1, 1, 2, 1);
    grid->addWidget(colours, 3, 0, 1, 2);
    grid->setRowStretch(4, 1);
}

QString MiscellaneousPage::Title() const {
    return UiText(kTextMiscellaneous);
}

void MiscellaneousPage::Load(const OptionsValues& values) {
    const DezimoSettings& s = values.settings;
    SetTicked(m_myDocuments, s.files.useMyDocuments);
    SetTicked(m_checkStart, s.calibration.checkStart);
    SetTicked(m_checkSetup, s.calibration.checkSetup);
    SetTicked(m_overwrite, s.files.overWritePrompt);
    const std::array<int, 4> colours{s.report.colourLeq, s.report.colourLeqK, s.report.colourPeak,
                                     s.report.colourGrid};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        m_colours[i]->setColour(colours[i]);
    }
    SetTicked(m_blockExit, s.program.blockWinExit);
    // A stored level outside the list, such as -50, shows index 1 (-60 dB), and Store then writes
    // -60.
    SelectValue(m_minimumLevel, values.minCorrectionSplDb, kMinimumLevelDefaultIndex);
    SetTicked(m_music, values.correctionWithMusic);
    SetTicked(m_directEntry, s.calibration.allowKorrCalc);
}

void MiscellaneousPage::Store(OptionsValues& values) const {
    DezimoSettings& s = values.settings;
    s.files.useMyDocuments = IsTicked(m_myDocuments);
    s.calibration.checkStart = IsTicked(m_checkStart);
    s.calibration.checkSetup = IsTicked(m_checkSetup);
    s.files.overWritePrompt = IsTicked(m_overwrite);
    s.report.colourLeq = m_colours[0]->colour();
    s.report.colourLeqK = m_colours[1]->colour();
    s.report.colourPeak = m_colours[2]->colour();
    s.report.colourGrid = m_colours[3]->colour();
    s.program.blockWinExit = IsTicked(m_blockExit);
    // The stored value is the entry's data, so it is the dB number itself, such as -80.
    values.minCorrectionSplDb = SelectedInt(m_minimumLevel);
    values.correctionWithMusic = IsTicked(m_music);
    s.calibration.allowKorrCalc = IsTicked(m_directEntry);
}

}  // namespace dezimo
