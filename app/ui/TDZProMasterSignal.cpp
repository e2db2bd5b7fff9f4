// The main window's test signal: pink noise on the audio interface for the loudest-place search
// and the correction factors, opened and closed on request and switched and levelled by
// commands 18 and 19 (app/startup/TestSignalControl.h); the operator controls that take the
// peak display's place during the search, and the level menu of the meter.

#include <QAction>
#include <QMenu>

#include "app/control/CommandCodes.h"
#include "app/control/RunController.h"
#include "app/startup/TestSignalControl.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/RightColumn.h"
#include "app/ui/TDZProMaster.h"
#include "display/ui/MeterPanel.h"
#include "display/ui/TestSignalPanel.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Code 45 with this argument: refresh the displays after the switch was clicked.
constexpr int kRefreshAfterSwitch = 7;
// The levels of the meter's menu during the search, in dB.
constexpr int kMenuLevels[] = {-60, -50, -40, -30, -20, -10};

}  // namespace

TestSignalControl* TDZProMaster::testSignal() {
    if (!m_testSignal && m_audio) {
        m_testSignal =
            std::make_unique<TestSignalControl>(*m_audio, *m_audioFlags, m_settings.audio, *m_commands);
    }
    return m_testSignal.get();
}

void TDZProMaster::StartPinkNoise() {
    TestSignalControl* signal = testSignal();
    if (signal == nullptr) {
        return;  // no audio back-end yet
    }
    const Status started = signal->StartPinkNoise();
    if (!started) {
        logProblem(started.error());
        m_run->SpecialEvent(GetText(kTextOutputCannotStart), true, true);
    }
    refreshInputLine();
    refreshTestSignalControls();
}

void TDZProMaster::StopAudioOut() {
    if (m_testSignal && m_testSignal->OutputRunning()) {
        m_testSignal->StopAudioOut();
        refreshInputLine();
        refreshTestSignalControls();
    }
}

bool TDZProMaster::searchStatus() const {
    return m_isFindPeak && !m_run->GetMessungLaeuft();
}

void TDZProMaster::handleTestSignalCommand(int code, std::int64_t arg) {
    TestSignalControl* signal = testSignal();
    if (signal == nullptr) {
        return;
    }
    if (code == kCmdTestSignalLevel) {
        signal->SetLevel(static_cast<double>(arg));  // posts code 16, which shows it
        return;
    }
    // The signal is switched only while the correction dialog runs or the search shows it
    // (operating status 1 or 4); audible only while its output runs.
    if (!m_korrOn && !searchStatus()) {
        return;
    }
    signal->SwitchSignal(arg == 1);
    refreshTestSignalControls();
    publishWebState();  // 1 became 4, or 4 became 1
}

void TDZProMaster::buildTestSignalControls() {
    TestSignalPanel& controls = m_column->testSignal();
    controls.onSwitch = [this](bool on) {
        m_commands->PostCommand(kCmdTestSignalSwitch, on ? 1 : 0);
        m_commands->PostCommand(kCmdNewLevels, kRefreshAfterSwitch);
    };
    controls.onLevel = [this](int levelDb) { m_commands->PostCommand(kCmdTestSignalLevel, levelDb); };
    MeterPanel& meter = m_column->meter();
    connect(&meter, &QWidget::customContextMenuRequested, this, [this, &meter](const QPoint& at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("popVol"));
        for (const int level : kMenuLevels) {
            connect(menu.addAction(QString::number(level) + QStringLiteral(" dB")), &QAction::triggered, this,
                    [this, level] { m_commands->PostCommand(kCmdTestSignalLevel, level); });
        }
        menu.exec(meter.mapToGlobal(at));
    });
}

void TDZProMaster::showTestSignalControls(bool shown) {
    m_column->ShowTestSignalControls(shown);
    m_column->meter().setContextMenuPolicy(shown ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    refreshTestSignalControls();
}

void TDZProMaster::refreshTestSignalControls() {
    if (!m_isFindPeak) {
        return;
    }
    if (m_testSignal) {
        m_column->testSignal().SetState(m_testSignal->LevelDb(), m_testSignal->SignalOn(),
                                        m_testSignal->OutputRunning());
    } else {
        m_column->testSignal().SetState(kTestSignalStartLevelDb, false, false);
    }
}

}  // namespace dezimo
