#pragma once
// `TRecordIt`: records the unweighted measuring signal around a limit exceedance into a WAV file
// (mono, 48000 samples/s, 16 bits, with the recording's title, track number and the program as
// artist in its INFO chunk). The samples come from the level calculator's `RawRing`
// (engine/WerteVars.h), a ring of 20 s that the calculator fills without a lock and publishes
// through the atomic `RawRingPos`; the recorder only reads samples before that position, so the
// sample path never waits for it.
//
// A recording takes the pre-run (`prl` samples before the trigger), then every 250 ms the samples
// written since the last turn, into memory reserved at `Init`. Each turn counts the run-on `cdc`
// and the maximum duration `mzl` down (in 250-ms ticks); `ReTrigger` starts the run-on again,
// `StopRec` ends it at the next turn. At its end the file is written anew; a file that cannot be
// written (a full disk, a folder that went away) loses only this recording: the recorder posts
// command kCmdRecorderFailed with kRecorderWriteFailed and ends, the measurement goes on.
//
// Without a `RawRing` the recorder ends at once, without a file. Two ways to run it: `Start` runs the turns
// on a thread of its own, on the clock's time (the desktop program and live runs); an offline run on a
// virtual clock calls `RunDue` after each calculator pass instead, so that every 20 s of the ring are read
// before they are overwritten.
//
// Thread affinity: `Init`, `Start`, `RunDue`, `Join` and the destructor on the owner's thread;
// `ReTrigger`, `StopRec` and `Finished` from any thread. The turns and the file writing run on
// the recorder's thread (or the owner's, offline).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/Clock.h"
#include "common/CommandSink.h"
#include "common/Result.h"
#include "engine/EngineNotifications.h"
#include "engine/WerteVars.h"

namespace dezimo::audio {

// Command and argument posted when the recording could not be written.
inline constexpr int kCmdRecorderFailed = notificationCode(EngineNotification::EngineError);
inline constexpr std::int64_t kRecorderWriteFailed = 2;
// The artist of every recording (11 characters).
inline constexpr const char* kRecordingArtist = "Dezimo 2026";
// One turn of the recorder.
inline constexpr std::int64_t kRecorderTurnMs = 250;

struct RecordingRequest {
    std::filesystem::path file;
    std::string title;      // 8-bit text; no INAM entry when empty
    int trackId = 0;        // `tidl`
    int maxSeconds = 60;    // `recMax`
    int runOnSeconds = 4;   // `recNach`
    int preRunSamples = 0;  // `recVor` * 48000
};

class TRecordIt {
public:
    // `werte` (its `RawRing` allocated) and `sink` outlive the recorder.
    TRecordIt(WerteVars& werte, CommandSink& sink);
    ~TRecordIt();  // requests the end and joins the thread, which still writes its file
    TRecordIt(const TRecordIt&) = delete;
    TRecordIt& operator=(const TRecordIt&) = delete;

    // Stores the request and reserves the memory of the longest recording.
    void Init(const RecordingRequest& request);
    // Runs the recording on a thread of its own, its turns due every 250 ms on `clock` from now.
    void Start(Clock& clock);
    // Without a thread: the first call takes the pre-run, later ones run every turn due by
    // `nowMs`; the call after the last turn writes the file. False once the recording ended.
    bool RunDue(std::int64_t nowMs);

    // Starts the run-on again (`cdc` = `rtl`).
    void ReTrigger();
    // Ends the recording at the next turn; the file is still written.
    void StopRec();
    // The recording ended and its file was written or failed.
    bool Finished() const { return m_finished.load(); }
    // Waits for the thread (if any) to end.
    void Join();

    // After `Finished`: the samples recorded and the result of writing the file.
    std::size_t SampleCount() const { return m_samples.size(); }
    const Status& WriteResult() const { return m_written; }

private:
    bool begin();
    // One turn: appends the new samples and counts down; false once the recording is to end.
    bool turn();
    void append(std::int32_t from, std::int32_t to);
    void finish();
    Status writeFile() const;

    WerteVars& m_werte;
    CommandSink& m_sink;
    RecordingRequest m_request;
    std::int32_t m_rtl = 0;              // run-on in ticks
    std::atomic<std::int32_t> m_cdc{0};  // ticks of run-on left
    std::int32_t m_mzl = 0;              // ticks of maximum duration left
    std::atomic<bool> m_stopIt{false};
    std::atomic<bool> m_finished{false};
    std::int32_t m_lastPos = 0;
    std::vector<std::int16_t> m_samples;  // capacity reserved by Init
    std::int64_t m_dueMs = -1;            // stepped: the next turn's time, -1 before the first
    Status m_written;
    std::thread m_thread;
};

}  // namespace dezimo::audio
