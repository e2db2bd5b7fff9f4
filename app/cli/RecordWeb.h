#pragma once
// `dezimo-cli record --web PORT`: the web interface of a headless run on the loopback address.
// The four value fields are composed as the desktop composes them (default assignment, the
// regulation's slots at the start) and published at most every 250 ms; browsers see the live
// values, the event name and the operating status "measuring". A headless run has no dialogs, so
// every remote action's condition is false and the commands answer "---".
//
// Thread affinity: the command's thread (the one that runs the controller).

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/feed/FieldFeed.h"
#include "common/Result.h"
#include "display/ValueFieldModel.h"
#include "regulation/Preset.h"
#include "remote/web/WebServer.h"

namespace dezimo::cli {

class RecordWeb {
public:
    // Starts the server on 127.0.0.1:`port` with the program's web pages.
    static Result<std::unique_ptr<RecordWeb>> Start(int port, const FieldSources& sources,
                                                    const TDaten& running, const TDZPreset& regulation);
    ~RecordWeb();

    // After every step of the run: publishes the fields when 250 ms have passed since the last time.
    void Update();

private:
    // No dialogs here: the server's conditions never allow an action.
    class NoActions final : public WebRemotePort {
    public:
        void SetSearchSignal(bool) override {}
        void ResetSearchMaxima() override {}
        void Calibration(CalibrationRemoteAction) override {}
        void Correction(CorrectionRemoteAction) override {}
        void SetCorrectionLevel(int) override {}
    };

    RecordWeb(const FieldSources& sources, const TDaten& running, const TDZPreset& regulation);

    FieldSources m_sources;
    const TDaten& m_running;
    const TDZPreset& m_regulation;
    ValueFieldModel m_fields;
    WebStateBoard m_board;
    NoActions m_actions;
    WebServer m_server;
    bool m_wasMeasuring = false;
    int m_statusInfo = 0;
    std::chrono::steady_clock::time_point m_lastPublished{};
};

}  // namespace dezimo::cli
