// The main window's network parts: Art-Net level signalling (its timers and sockets), the clock
// correction by a time server with the full-second ticker, the machine's addresses, and the
// network strip with the clock.

#include <QMenu>
#include <QSocketNotifier>
#include <QVBoxLayout>
#include <cmath>

#include "app/control/CommandCodes.h"
#include "app/control/RunController.h"
#include "app/ui/NetworkStrip.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/RightColumn.h"
#include "app/ui/TDZProMaster.h"
#include "data/TDaten.h"
#include "display/ui/EventListPanel.h"
#include "display/ui/StatusBarPanel.h"
#include "engine/Calcer.h"
#include "regulation/Preset.h"
#include "remote/artnet/ArtNetLink.h"
#include "remote/net/NetworkStripText.h"
#include "remote/net/TIpHandling.h"
#include "remote/time/ClockTicker.h"
#include "remote/time/NetworkTime.h"
#include "remote/time/TimeServerCheck.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

namespace {

// The interval of the frame timer started in startArtNet; each timeout sends one DMX frame built
// from artNetStates().
constexpr int kArtNetSendMs = 150;
// The interval of the ArtPoll timer, which runs alongside the frame timer and is stopped with it.
constexpr int kArtNetPollMs = 3000;
// A jump of the clock smaller than this between two ticks is no change worth an event (s).
constexpr double kTimeChangeEventSeconds = 10.0;
// The values of m_settings.display.timeShowMode: the strip's click only swaps between kTimeOfDay
// and kRunningTime, and the menu item for kRemainingTime is hidden.
constexpr int kTimeOfDay = 1;
constexpr int kRunningTime = 2;
constexpr int kRemainingTime = 3;

QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

// Entries whose ipV4 text does not parse are skipped, so the list can be empty; it is rebuilt at
// each call.
std::vector<std::uint32_t> localIpv4Addresses(const TIpHandling& ips) {
    std::vector<std::uint32_t> addresses;
    for (const TnetInfo& entry : ips.entries()) {
        if (const auto address = parseIpv4(entry.ipV4)) {
            addresses.push_back(*address);
        }
    }
    return addresses;
}

}  // namespace

// m_ips and m_dmx are made first because the Art-Net link takes *m_dmx and its address callback
// reads m_ips. The strip goes into the central layout just above m_statusBar, so the panels must
// already be built.
void TDZProMaster::buildNetwork() {
    m_ips = std::make_unique<TIpHandling>();
    m_ips->SetUseState(static_cast<std::uint32_t>(m_settings.web.useIps));

    m_dmx = std::make_unique<TDMXData>();
    m_dmx->LoadFromReg(m_settings.artNet);
    ArtNetLinkOptions options;
    // Read at each start: the list of addresses the program started with.
    options.localAddresses = [this] { return localIpv4Addresses(*m_ips); };
    m_artNet = std::make_unique<ArtNetLink>(*m_dmx, options);
    m_artNet->setStatusListener([this](const std::string& status) {
        // The stopped status is kept as an empty string, so the input line shows no Art-Net text
        // once the link is stopped.
        m_artNetStatus = status == ArtNetLink::kStoppedStatus ? std::string() : status;
        // The socket watchers are rebuilt at every status change, because a restart can bring new
        // sockets and a stop leaves none.
        watchArtNetSockets();
        refreshInputLine();
    });
    connect(&m_artNetTimer, &QTimer::timeout, this, [this] { m_artNet->SendDmxFrame(artNetStates()); });
    connect(&m_artNetPollTimer, &QTimer::timeout, this, [this] { m_artNet->SendArtPoll(); });
    // Single shot: ReceivePending gives the delay for one poll answer, and a new start replaces an
    // answer still pending.
    m_artNetPollAnswer.setSingleShot(true);
    connect(&m_artNetPollAnswer, &QTimer::timeout, this, [this] { m_artNet->SendPollAnswer(); });

    m_networkTime = std::make_unique<NetworkTime>(m_clock);
    m_networkTime->setHost(m_settings.time.tsHost);
    // m_ticker is checked because stopNetwork resets it, and an offset can still arrive
    // afterwards.
    m_networkTime->setOffsetListener([this](std::int64_t offsetMs) {
        m_calcer->NewOffset(offsetMs);
        if (m_ticker) {
            m_ticker->SyncNew();
        }
    });
    m_ticker = std::make_unique<TUpdateTime>(*m_commands);

    m_networkStrip = new NetworkStrip;
    auto* layout = static_cast<QVBoxLayout*>(centralWidget()->layout());
    layout->insertWidget(layout->indexOf(m_statusBar), m_networkStrip);
    m_networkStrip->onClockToggled = [this] {
        int& mode = m_settings.display.timeShowMode;
        // Any mode other than running time becomes running time, so 3 goes to 2 and 2 goes back to
        // 1.
        mode = mode == kRunningTime ? kTimeOfDay : kRunningTime;
        refreshNetworkStrip();
    };
    m_networkStrip->onClockMenu = [this](const QPoint& below) { showClockMenu(below); };
    // The addresses are chosen on the options dialog's communication tab, which opens with its
    // bottom edge on the strip.
    m_networkStrip->onAddressClicked = [this](const QPoint& at) {
        openOptions(kOptionsTabCommunication, QPoint(at.x(), -at.y()));
    };
    refreshNetworkStrip();
}

// Art-Net starts only if the DMX data is set to be used, and then with one blank setup frame. The
// clock sync always runs, and the start-up server check runs only when both time-server flags are
// set.
void TDZProMaster::startNetwork() {
    if (m_dmx->GetUseIt()) {
        startArtNet();
        m_artNet->setSetupMode(kSetupBlankOnce);
    } else {
        stopArtNet();
    }
    SyncNetworkTime();
    const TimeSettings& time = m_settings.time;
    if (time.tsUse && time.tsStartUp) {
        const auto serverTime = m_networkTime->CheckTsHost(time.tsHost);
        m_messages->ShowMyMessage(timeServerCheckText(time.tsHost, serverTime, m_clock.utcMs()),
                                  kTextNetworkTimeCaption, kTextOk, 0, 0);
    }
}

// Writes the server's answer, or its absence, as a special event, with the local offset taken at
// the current PC time.
void TDZProMaster::RecordTimeServerStamp() {
    const std::string& host = m_settings.time.tsHost;
    const auto serverTime = m_networkTime->CheckTsHost(host);
    const std::int64_t now = m_clock.utcMs();
    m_run->SpecialEvent(timeServerStampText(host, serverTime, m_clock.localOffsetMs(now)), false, false);
}

// The DMX data and the address use state are written back to m_settings before the ticker is
// dropped.
void TDZProMaster::stopNetwork() {
    stopArtNet();
    m_dmx->SaveToReg(m_settings.artNet);
    m_settings.web.useIps = static_cast<int>(m_ips->GetUseState());
    m_ticker.reset();
}

void TDZProMaster::startArtNet() {
    m_artNet->StartArtNet();
    // If StartArtNet fails, the timers stay stopped, so no frames or polls are sent to an inactive
    // link.
    if (m_artNet->active()) {
        m_artNetTimer.start(kArtNetSendMs);
        m_artNetPollTimer.start(kArtNetPollMs);
    }
}

void TDZProMaster::stopArtNet() {
    m_artNetTimer.stop();
    m_artNetPollTimer.stop();
    // The pending poll answer is stopped too, so it cannot fire after the link is down.
    m_artNetPollAnswer.stop();
    m_artNet->StopArtNet();
}

void TDZProMaster::watchArtNetSockets() {
    // Clearing destroys the previous notifiers, so an old socket never triggers a read.
    m_artNetWatch.clear();
    if (!m_artNet->active()) {
        m_artNetTimer.stop();  // the link stopped itself after a failed send
        m_artNetPollTimer.stop();
        return;
    }
    for (const int fd : m_artNet->socketFds()) {
        auto& watch =
            m_artNetWatch.emplace_back(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read));
        // Every readable socket is drained through ReceivePending; only a returned delay schedules
        // a poll answer.
        connect(watch.get(), &QSocketNotifier::activated, this, [this] {
            if (const auto delayMs = m_artNet->ReceivePending()) {
                m_artNetPollAnswer.start(*delayMs);
            }
        });
    }
}

// The order is running flag, then the limit states of peak, LeqK and Leq.
LevelStates TDZProMaster::artNetStates() const {
    return LevelStates{m_run->GetMessungLaeuft(), m_run->limitState(kSlotPeak), m_run->limitState(kSlotLeqK),
                       m_run->limitState(kSlotLeq)};
}

// A switch with argument 1 or 2 starts Art-Net, and any other argument stops it. Every other code
// is treated as a preview, which starts the link, sets the setup mode from arg and sends a frame
// at once instead of waiting up to 150 ms.
void TDZProMaster::handleArtNetCommand(int code, std::int64_t arg) {
    if (code == kCmdArtNetSwitch) {
        if (arg == 1 || arg == 2) {
            startArtNet();
        } else {
            stopArtNet();
        }
        return;
    }
    // kCmdArtNetPreview: the frame being edited (or a blank one) on the node at once.
    handleArtNetCommand(kCmdArtNetSwitch, 1);
    m_artNet->setSetupMode(static_cast<int>(arg));
    m_artNet->SendDmxFrame(artNetStates());
}

void TDZProMaster::SyncNetworkTime() {
    const bool wanted = m_settings.time.syncWebTime;
    // The setting is overwritten with the result, so a failed sync turns it off. For example,
    // wanted true and result false logs the problem, and the menu then shows sync unchecked.
    m_settings.time.syncWebTime = m_networkTime->SyncNetworkTime(wanted);
    if (wanted && !m_settings.time.syncWebTime) {
        logProblem(FillText(GetText(kTextTimeServerNotAvailable), m_networkTime->host()) + ": " +
                   m_networkTime->lastError());
    }
    m_column->events().update();
    refreshNetworkStrip();
}

void TDZProMaster::handleClockTick(std::int64_t arg) {
    // The time-set case is handled before the second tick stores the new time, so
    // SystemTimeChanged compares against the last stored second.
    if (arg == kClockTickTimeSet) {
        SystemTimeChanged();
    }
    if (arg == kClockTickSecond) {
        m_zeitSpeicher = m_clock.NowCorrected();
    }
    refreshNetworkStrip();
}

void TDZProMaster::SystemTimeChanged() {
    const TDateTime now = m_clock.NowCorrected();
    // TDateTime counts days, so the difference is multiplied by 86400. A jump of 0.0002 days is
    // 17.28 s, which is over 10 and gives an event, but only while measuring.
    if (m_run->GetMessungLaeuft() && std::abs(now - m_zeitSpeicher) * 86400.0 > kTimeChangeEventSeconds) {
        m_run->SpecialEvent(GetText(kTextSystemTimeChanged) + ": " + m_dates.FormatTime(now), true, false);
    }
    SyncNetworkTime();
}

void TDZProMaster::refreshNetworkStrip() {
    // May run before buildNetwork has made the strip, for example from a status listener.
    if (m_networkStrip == nullptr) {
        return;
    }
    const bool measuring = m_run->GetMessungLaeuft();
    const TDateTime now = m_clock.NowCorrected();
    std::string clock;
    const int mode = m_settings.display.timeShowMode;
    if (measuring && (mode == kRunningTime || mode == kRemainingTime)) {
        // The 1e-6 s keeps a value like 4.9999999 s, caused by floating error, counting as 5 s.
        const auto elapsed =
            static_cast<std::int64_t>(std::floor((now - m_runningDaten->GetStartTime()) * 86400.0 + 1e-6));
        clock = mode == kRunningTime ? clockDurationText(elapsed)
                                     : remainingTimeText(elapsed, m_runningDaten->GetMessDauer() * 60LL);
    } else {
        clock = m_dates.FormatTime(now);
    }
    // The strip's text size follows the status bar, which resizeEvent sizes from the window.
    m_networkStrip->SetTextPx(m_statusBar->TextPx());
    m_networkStrip->SetTexts(QString::fromStdString(stripAddressText(*m_ips, m_settings.web.ipPort,
                                                                     m_settings.web.useSsl, measuring)),
                             QString::fromStdString(clock), measuring);
}

std::string TDZProMaster::timeServerTestMessage(const std::string& host) {
    const std::optional<std::int64_t> serverUtcMs = m_networkTime->CheckTsHost(host);
    const std::int64_t pcUtcMs = m_clock.utcMs();
    // No answer, or a server time at or below zero, counts as unavailable.
    if (!serverUtcMs || *serverUtcMs <= 0) {
        return FillText(GetText(kTextTimeServerNotAvailable), host);
    }
    const auto local = [this](std::int64_t utcMs) {
        // Each instant is shifted by the local offset valid at that instant, so the server line
        // and the PC line can differ across a daylight-saving change.
        const TDateTime t = dateTimeFromUnixMs(utcMs + m_clock.localOffsetMs(utcMs));
        return m_dates.FormatDate(t) + " " + m_dates.FormatTime(t);
    };
    return FillText(GetText(kTextTimeServerStamp), host) + ": " + local(*serverUtcMs) + "\r\n" +
           GetText(kTextSystemTime) + ": " + local(pcUtcMs);
}

void TDZProMaster::showClockMenu(const QPoint& below) {
    QMenu menu(this);
    const int current = m_settings.display.timeShowMode;
    // The mode items only store the mode and post a repaint tick, so handleClockTick redraws the
    // strip.
    const auto addMode = [&](int textId, int mode) {
        QAction* item = menu.addAction(qtext(textId));
        item->setCheckable(true);
        item->setChecked(current == mode);
        connect(item, &QAction::triggered, this, [this, mode] {
            m_settings.display.timeShowMode = mode;
            m_commands->PostCommand(kCmdClockTick, kClockRepaint);
        });
        return item;
    };
    addMode(kTextShowTimeOfDay, kTimeOfDay);
    addMode(kTextShowElapsedTime, kRunningTime);
    addMode(kTextShowRemainingTime, kRemainingTime)->setVisible(false);
    menu.addSeparator();
    QAction* sync = menu.addAction(qtext(kTextSynchroniseClock));
    sync->setCheckable(true);
    sync->setChecked(m_settings.time.syncWebTime);
    // Sync cannot be toggled while measuring. After a toggle, SyncNetworkTime may set it back to
    // off if the server fails.
    sync->setEnabled(!m_run->GetMessungLaeuft());
    connect(sync, &QAction::triggered, this, [this] {
        m_settings.time.syncWebTime = !m_settings.time.syncWebTime;
        SyncNetworkTime();
    });
    // The menu runs modally here, and the actions it owns are destroyed with it on return.
    menu.exec(below);
}

}  // namespace dezimo
