#pragma once
// The recorder of loud moments behind the run steps: at a limit exceedance during a measurement
// (with `recRecordP` set) it starts a `TRecordIt` (audio/TRecordIt.h) that writes the unweighted
// measuring signal around it to "<record file without extension>_REC_<n>.WAV" beside the
// measurement file; a further exceedance, or the end of one, while it records extends the
// run-on instead. The numbering starts again with each measurement.
//
// Before a recording starts its file is checked: a name shorter than 6 characters records
// nothing; a file that cannot be created or a disk with less than 300 MB free records nothing
// and says so as a special event. A recording that cannot be written at its end (a full disk)
// is lost alone: its recorder posts the recorder error (command 72 with 2), the measurement
// goes on.
//
// The level calculator's raw ring (20 s) is allocated here when the first measurement with
// recordings starts and is kept for the program's run: a recorder may still read it after the
// measurement stopped.
//
// Recorders run on threads of their own on the program's clock, or, for an offline measurement
// on a virtual clock, stepped by `RunDue` after every calculator pass.
//
// Thread affinity: the run control's thread (the user-interface thread, or the headless main
// loop).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/TRecordIt.h"
#include "common/Clock.h"
#include "common/CommandSink.h"
#include "engine/WerteVars.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

// A special event to add for the recorder: its text, and whether it is announced with a balloon.
struct RecorderEvent {
    std::string text;
    bool balloon = false;
};

// Free space below which no recording starts.
inline constexpr std::uintmax_t kRecorderMinFreeBytes = 300ull * 1024 * 1024;

class ExceedanceRecorder {
public:
    enum class Pacing { OwnThreads, Stepped };

    // All arguments outlive the recorder.
    ExceedanceRecorder(WerteVars& werte, CommandSink& sink, Clock& clock, const RecorderSettings& settings,
                       Pacing pacing);
    ~ExceedanceRecorder();  // stops the recordings; their files are still written
    ExceedanceRecorder(const ExceedanceRecorder&) = delete;
    ExceedanceRecorder& operator=(const ExceedanceRecorder&) = delete;

    // At a measurement start: numbering from 1 again; the raw ring when recordings are on.
    void ClearRecorderCounter();
    // The title of the recordings (the event name), stored as Windows-1252 text.
    void SetRecorderTitle(const std::string& utf8Title);
    // A limit exceedance: extends a running recording or starts the next one for the
    // measurement file `recordFileName`. Returns the special events to add.
    std::vector<RecorderEvent> StartRecording(const std::string& recordFileName);
    bool RecorderRunning();
    void ExtendRecording();
    // Ends the running recording (at the measurement's stop); its file is still written.
    void StopRecorder();
    // Stepped pacing: runs the recorders' turns due by `nowMs`.
    void RunDue(std::int64_t nowMs);
    // Why the recordings that ended since the last call could not be written (for the memo).
    std::vector<std::string> TakeProblems();

    // The file of recording `recId` for `recordFileName` (see above); empty when the name is too
    // short to record. `dummyNumber` stands in for a name of at most 3 characters.
    static std::string RecordingFileName(const std::string& recordFileName, int recId, int dummyNumber);

private:
    void reap();

    WerteVars& m_werte;
    CommandSink& m_sink;
    Clock& m_clock;
    const RecorderSettings& m_settings;
    Pacing m_pacing;
    int m_recId = 0;
    std::string m_title;
    std::unique_ptr<audio::TRecordIt> m_current;                 // `hRec`
    std::vector<std::unique_ptr<audio::TRecordIt>> m_finishing;  // stopped, still writing
    std::int64_t m_lastNowMs = 0;                                // stepped: the last RunDue
    std::vector<std::string> m_problems;
};

}  // namespace dezimo
