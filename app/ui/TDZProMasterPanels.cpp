// The main window's right column (meter, peak display, special events, logo, limits and maxima,
// completed intervals), its top bar and its status bar: how they are built into the window,
// what feeds them and what their clicks do.

#include <QAction>
#include <QVBoxLayout>

#include "app/control/EnginePorts.h"
#include "app/control/RunController.h"
#include "app/control/RunTexts.h"
#include "app/ui/MainValueFields.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/RightColumn.h"
#include "app/ui/TDZProMaster.h"
#include "data/TDaten.h"
#include "display/DisplayKinds.h"
#include "display/DisplayScale.h"
#include "display/FieldTimes.h"
#include "display/InputMeter.h"
#include "display/LevelFormat.h"
#include "display/LimitsPanelLines.h"
#include "display/MainInfo.h"
#include "display/RightColumnLayout.h"
#include "display/ui/EventListPanel.h"
#include "display/ui/InfoWindowHost.h"
#include "display/ui/IntervalListPanel.h"
#include "display/ui/LayoutMenu.h"
#include "display/ui/LeqGraphPanel.h"
#include "display/ui/LimitsPanel.h"
#include "display/ui/LogoPanel.h"
#include "display/ui/MeterPanel.h"
#include "display/ui/PeakPanel.h"
#include "display/ui/StatusBarPanel.h"
#include "display/ui/TopBar.h"
#include "display/ui/UiScale.h"
#include "settings/DezimoSettings.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Texts of the panels' explanation windows.
constexpr int kTextDateLabel = 302;
constexpr int kTextTimeLabel = 303;
constexpr int kTextSpecialEvents = 861;
// How long the explanation windows stay.
constexpr int kPeakExplanationMs = 5000;
constexpr int kListWindowMs = 15000;

// Whether the reference microphone's meter column is on the right, after the basic settings'
// arrangement ("vuAssign": 2 by function, 1 reference left, 3 by input channel, where JACK
// compares the ports and ALSA and PulseAudio the side of the measuring microphone).
bool referenceOnRight(bool twoMicrophones, const AudioSettings& audio) {
    const int arrangement = audio.vuAssign == 1   ? kTextMeterReferenceLeft
                            : audio.vuAssign == 3 ? kTextMeterByChannel
                                                  : kTextMeterByFunction;
    const bool measurementLeft = audio.ioMode == kIoModePulse ? audio.wasKanal : audio.kanal;
    const int measurementChannel = audio.ioMode == kIoModeJack ? audio.asioInputId : measurementLeft ? 0 : 1;
    const int referenceChannel = audio.ioMode == kIoModeJack ? audio.asioInputIdV : measurementLeft ? 1 : 0;
    return ReferenceOnRight(twoMicrophones, arrangement, measurementChannel, referenceChannel);
}

// The slot labels as the panels name them: LAeq30min, LAeq10s, LCpeak.
std::array<std::string, 3> slotLabels(const FieldInputs& in) {
    const FieldSlot& leq = in.regulation[kFieldSlotLeq];
    const FieldSlot& shortLeq = in.regulation[kFieldSlotLeqShort];
    const FieldSlot& peak = in.regulation[kFieldSlotPeak];
    const int lang = CurrentLang();
    return {MakeLeqLabel(leq.filter, leq.dauer, false, lang),
            MakeLeqLabel(shortLeq.filter, shortLeq.dauer, false, lang),
            GetLevelName(peak.filter, peak.dauer)};
}

}  // namespace

void TDZProMaster::buildPanels() {
    m_column = new RightColumn;
    m_mainArea = new MainValueFields(
        FieldSources{*m_run, *m_wertCreate, *m_engineSettings, *m_currentDaten, m_clock, m_settings.display},
        *m_wertCreate, m_settings, *m_info, *m_commands, m_column);
    m_topBar = new TopBar;
    m_statusBar = new StatusBarPanel;
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar);
    layout->addWidget(m_mainArea, 1);
    layout->addWidget(m_statusBar);
    setCentralWidget(central);
    m_mainArea->graph().SetRecords(m_runningDaten.get(), m_currentDaten.get());

    MeterPanel& meter = m_column->meter();
    meter.onResetPeakHold = [this] { m_meterPort->ResetPeakHold(); };
    meter.onClip = [this] { m_commands->PostCommand(kCmdClipForward, 0); };
    m_column->peak().onRowClicked = [this](int row, const QPoint& at) { showPeakExplanation(row, at); };
    buildTestSignalControls();
    m_column->events().onShowAll = [this] { showAllEvents(); };
    m_column->logo().onClicked = [this] { showAbout(); };
    m_column->limits().onEventClicked = [this] {
        if (!m_run->GetMessungLaeuft()) {
            EditEventData();
        }
    };
    // The regulation selection and the report view are not part of this program yet: the lower
    // part of the limits panel highlights but its click does nothing.
    m_column->limits().onRegulationClicked = nullptr;
    m_column->intervals().onShowNotes = [this] { showMeasurementNotes(); };
    m_statusBar->onBatteryClicked = [this] { CheckPowerSupply(); };

    m_topBar->onClose = [this] { close(); };
    m_topBar->onShowMenu = [this] { m_layoutMenu->SetMenuShown(true); };
    m_topBar->onStartStop = [this] { startStopFromTopBar(); };
    connect(m_layoutMenu, &LayoutMenu::menuShownChanged, m_topBar, &TopBar::SetMenuShown);
    connect(m_layoutMenu, &LayoutMenu::boldValuesChanged, &m_column->peak(), &PeakPanel::SetBoldValues);
    // A hidden menu bar also comes back by key: the setting outlives the program, so the way back
    // must never depend on finding the top bar's button.
    auto* showMenu = new QAction(this);
    showMenu->setObjectName(QStringLiteral("showMenuKey"));
    showMenu->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F10)});
    showMenu->setShortcutContext(Qt::WindowShortcut);
    connect(showMenu, &QAction::triggered, this, [this] {
        if (!m_layoutMenu->arrangement().menuShown) {
            m_layoutMenu->SetMenuShown(true);
        }
    });
    addAction(showMenu);
}

// The status bar's text grows with the window like the right column's (from the window's size,
// so that the bar's own height never feeds back into it).
void TDZProMaster::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    const double sf = ScreenScale(this);
    m_statusBar->SetTextPx(PanelFontPx(width() - ValueAreaWidth(width(), sf), height(), sf));
}

// At every level update (command 45) and maxima refresh (command 11): the peak display, the
// limits panel and the interval list from the values the value fields were given.
void TDZProMaster::refreshPanels() {
    const FieldInputs& in = m_mainArea->fields().inputs();
    m_column->peak().SetRows(m_peakRows.Compose(in), in.decimals, in.decimalSeparator);
    const TDaten& record = m_run->GetMessungLaeuft() ? *m_runningDaten : *m_currentDaten;
    m_column->limits().SetContent(QString::fromStdString(record.GetVeranstaltung()),
                                  QString::fromStdString(FlattenLines(record.GetLocationText())),
                                  LimitBlocks(in, slotLabels(in)));
    refreshIntervalList(in);
    refreshStatusLine();
}

// The completed blocks of the measurement, newest first, while the regulation uses intervals.
void TDZProMaster::refreshIntervalList(const FieldInputs& in) {
    const int blocks = HasFixedIntervals(in) ? m_runningDaten->GetNumBlocks() : 0;
    const auto labels = slotLabels(in);
    std::array<IntervalColumn, 3> columns;
    for (std::size_t slot = 0; slot < columns.size(); ++slot) {
        columns[slot] = {in.regulation[slot].status > 0, in.regulation[slot].status >= 2,
                         QString::fromStdString(labels[slot])};
    }
    m_column->intervals().SetColumns(columns);
    if (blocks == m_shownBlocks) {
        return;
    }
    m_shownBlocks = blocks;
    const auto text = [&in](double level) {
        return QString::fromStdString(FormatFixed(level, in.decimals, in.decimalSeparator));
    };
    std::vector<IntervalRow> rows;
    for (int id = blocks - 1; id >= 0; --id) {
        TBlockDaten7 block;
        if (!m_runningDaten->GetBlock(id, block)) {
            continue;
        }
        const std::array<double, 3> values{block.leq, block.leqK, block.dBCMax};
        IntervalRow row;
        row.endTime = QString::fromStdString(FormatClock(block.ende, true));
        for (std::size_t slot = 0; slot < values.size(); ++slot) {
            row.values[slot] = text(values[slot]);
            row.overLimit[slot] = RoundToDecimals(values[slot], in.decimals) > in.regulation[slot].realLimit;
        }
        rows.push_back(std::move(row));
    }
    m_column->intervals().SetRows(rows);
}

// At the meter thread's rhythm and after a level change of the test signal (command 16): the
// meter's levels, fetched under its lock, and the test signal's controls.
void TDZProMaster::refreshMeter() {
    MeterLevels levels;
    m_meterPort->GetLevels(levels.peakMeasurement, levels.peakReference, levels.rmsMeasurement,
                           levels.rmsReference);
    const bool two = m_run->InputAssign() == 3;
    m_column->meter().SetColumns(two, referenceOnRight(two, m_settings.audio));
    m_column->meter().SetLevels(levels);
    refreshTestSignalControls();
}

void TDZProMaster::relabelPanels() {
    m_topBar->Relabel();
    m_info->Relabel();
    m_memoLine.clear();
    refreshStatusCentre();
    m_shownBlocks = -1;
    refreshPanels();
    refreshInputLine();
}

void TDZProMaster::showPeakExplanation(int row, const QPoint& at) {
    if (!m_run->GetMessungLaeuft()) {
        return;
    }
    const FieldInputs in = m_mainArea->fields().inputs();
    const auto texts = [row, in] {
        const std::string value =
            (row == 1 ? GetMainInfo(kKindMaxPeakInterval, in) : GetMainInfo(kKindMaxPeakMeasurement, in))
                .mainText +
            " dB";
        if (row == 1) {
            return InfoTexts{
                UiText(kTextKindMaxPeakInterval),
                QString::fromStdString(value + "\r\n\r\n" + GetDisplayLabel(kKindMaxPeakInterval, in)),
                QString(), UiText(kTextClose)};
        }
        const TDateTime when = in.levels.maxPeakTime;
        const std::string info = value + "\r\n\r\n" + GetText(kTextDateLabel) + " " +
                                 FormatDate(when, CurrentLang()) + "\r\n" + GetText(kTextTimeLabel) + " " +
                                 FormatClock(when, true);
        return InfoTexts{UiText(kTextKindMaxPeakMeasurement), QString::fromStdString(info), QString(),
                         UiText(kTextClose)};
    };
    m_info->ShowInfoWindow(at.x(), at.y(), texts, InfoAnchor::TopLeft, 0, kInfoActionClose, kInfoActionClose,
                           kPeakExplanationMs);
}

// All special events, oldest first, at the event list's top left.
void TDZProMaster::showAllEvents() {
    const QPoint at = m_column->events().mapToGlobal(QPoint(0, 0));
    m_info->ShowInfoWindow(
        at.x(), at.y(),
        [this] {
            QStringList lines;
            for (auto it = m_run->EventList().rbegin(); it != m_run->EventList().rend(); ++it) {
                lines << QString::fromStdString(*it);
            }
            return InfoTexts{UiText(kTextSpecialEvents), lines.join(QStringLiteral("\r\n")), QString(),
                             UiText(kTextClose)};
        },
        InfoAnchor::TopLeft, 0, kInfoActionClose, kInfoActionClose, kListWindowMs);
}

// The notes of the measurement, to the left of the interval list.
void TDZProMaster::showMeasurementNotes() {
    const QPoint at = m_column->intervals().mapToGlobal(QPoint(0, m_column->intervals().height()));
    m_info->ShowInfoWindow(
        at.x(), at.y(),
        [this] {
            return InfoTexts{QString::fromStdString(m_runningDaten->GetVeranstaltung()),
                             QString::fromStdString(m_runningDaten->GetHinweisText()), QString(),
                             UiText(kTextClose)};
        },
        InfoAnchor::BottomRight, 0, kInfoActionClose, kInfoActionClose, kListWindowMs);
}

// The top bar's start/stop button: stops a running measurement; otherwise starts one after the
// built-in DIN 15905-5 regulation (the start checks the readiness and the input level).
void TDZProMaster::startStopFromTopBar() {
    if (m_run->GetMessungLaeuft()) {
        m_run->aStopMessung();
    } else {
        (void)m_run->mmMDIN(*m_presets);
    }
}

}  // namespace dezimo
