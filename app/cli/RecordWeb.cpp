/*
 * Serves a web interface for a headless recording on the loopback address. Update republishes a
 * snapshot of the four value fields and the run status to the state board the server reads, at
 * most once every 250 ms. Start builds the object on the heap before starting the server, so the
 * server's references to m_board and m_actions stay valid for as long as the returned pointer
 * lives. Update must be called again and again, because it finds the start and stop of a
 * measurement itself by comparing with the last state it saw.
 */
#include "app/cli/RecordWeb.h"

#include <cstdio>

#include "data/TDaten.h"
#include "regulation/PresetFolders.h"
#include "remote/web/WebFieldSlots.h"
#include "texts/TextTable.h"

namespace dezimo::cli {
namespace {

constexpr std::chrono::milliseconds kPublishInterval{250};

}  // namespace

Result<std::unique_ptr<RecordWeb>> RecordWeb::Start(int port, const FieldSources& sources,
                                                    const TDaten& running, const TDZPreset& regulation) {
    // The constructor is private, so the object is built with new inside this static function.
    std::unique_ptr<RecordWeb> web(new RecordWeb(sources, running, regulation));
    WebServerConfig config;
    config.addresses = {"127.0.0.1"};
    config.port = port;
    // The web pages lie beside the presets, in the program's data folder.
    config.documentRoot = standardPresetFolder().parent_path() / "htmlDocs";
    const Result<WebListening> started = web->m_server.Start(config);
    // On failure the unique_ptr destroys the object, so its destructor still calls Stop on the
    // server.
    if (!started) {
        return Error{started.error()};
    }
    return web;
}

RecordWeb::RecordWeb(const FieldSources& sources, const TDaten& running, const TDZPreset& regulation)
    : m_sources(sources),
      m_running(running),
      m_regulation(regulation),
      m_server(m_board, m_actions, ServedFiles::Built(), [](const std::string& line) {
          std::fprintf(stderr, "dezimo-cli record: %s\n", line.c_str());
      }) {}

RecordWeb::~RecordWeb() {
    m_server.Stop();
}

void RecordWeb::Update() {
    const auto now = std::chrono::steady_clock::now();
    // m_lastPublished starts as the clock's epoch, so the first call publishes.
    if (now - m_lastPublished < kPublishInterval) {
        return;
    }
    m_lastPublished = now;
    const bool measuring = m_sources.controller.GetMessungLaeuft();
    if (measuring != m_wasMeasuring) {
        m_wasMeasuring = measuring;
        // The counter goes up at every start and every stop, so a browser can see that the status
        // changed.
        ++m_statusInfo;  // measurement start or stop
        if (measuring) {
            // The Leq and LeqK slots are assigned only when their status in the regulation is
            // above off.
            m_fields.AssignForMeasurement(m_regulation.messungen[kSlotLeq].Status > kStatusOff,
                                          m_regulation.messungen[kSlotLeqK].Status > kStatusOff);
        }
    }
    const FieldInputs inputs = ReadFieldInputs(m_sources);
    // Fields are numbered from 1 to kFieldCount, not from 0.
    for (int field = 1; field <= kFieldCount; ++field) {
        m_fields.Compose(field, inputs, m_sources.display.showProgress);
    }
    // Blinking advances once per published snapshot, so its pace follows the 250 ms interval.
    m_fields.AdvanceBlink();
    WebSnapshot snapshot;
    FillFieldSlots(m_fields, snapshot);
    snapshot.statusMessung = measuring ? kWebStatusMeasuring : kWebStatusIdle;
    snapshot.statusInfo = m_statusInfo;
    snapshot.completedBlocks = m_running.GetNumBlocks();
    snapshot.eventName = m_running.GetVeranstaltung();
    snapshot.lang = CurrentLang();
    m_board.Publish(std::move(snapshot));
}

}  // namespace dezimo::cli
