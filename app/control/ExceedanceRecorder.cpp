/*
 * Runs one recording at a time for limit exceedances: StartRecording either retriggers the current
 * TRecordIt or checks the file name, writability and free space before creating a new one. A
 * stopped or finished recorder moves from m_current to m_finishing, where reap keeps it until it
 * reports Finished and then collects any write error into m_problems for TakeProblems. With
 * Pacing::Stepped no recorder thread runs, so RunDue and StopRecorder advance the recorder on the
 * virtual time last given.
 */
#include "app/control/ExceedanceRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#include "data/Windows1252Encoder.h"
#include "display/EngineErrorReport.h"
#include "engine/SampleRings.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Ties the recorder's write-failure code to the engine error argument, so both report the same
// value.
static_assert(audio::kRecorderWriteFailed == kEngineRecordFirstAssignCrash,
              "the recorder's error is reported as command 72 with 2");

// Shorter file names record nothing.
constexpr std::size_t kShortestRecordingName = 6;
// The special event of a started recording: the end of its file name.
constexpr std::size_t kEventNameLength = 100;
// A measurement without a file name of its own records to "Dummy_Save<n>" with n below this.
constexpr int kDummyNumbers = 6009;

// Whether `path` can be created (or written, when it exists); a file created for the check is
// removed again.
bool canCreate(const std::string& path) {
    // Remembering whether the file already existed keeps the check from deleting an existing file.
    const bool existed = ::access(path.c_str(), F_OK) == 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    // Example: a new name is created, closed and unlinked, leaving no empty file behind; an
    // existing file is only opened for writing, and without O_TRUNC its contents stay.
    if (!existed) {
        ::unlink(path.c_str());
    }
    return true;
}

}  // namespace

ExceedanceRecorder::ExceedanceRecorder(WerteVars& werte, CommandSink& sink, Clock& clock,
                                       const RecorderSettings& settings, Pacing pacing)
    : m_werte(werte), m_sink(sink), m_clock(clock), m_settings(settings), m_pacing(pacing) {}

ExceedanceRecorder::~ExceedanceRecorder() {
    // Moving the running recorder into m_finishing first lets the clear below cover it as well.
    StopRecorder();
    m_finishing.clear();  // each joins its thread, which writes its file first
}

void ExceedanceRecorder::ClearRecorderCounter() {
    m_recId = 0;
    // The raw ring is only requested when recordings are on in the settings.
    if (m_settings.recordOnExceedance) {
        m_werte.allocateRawRing();
    }
}

void ExceedanceRecorder::SetRecorderTitle(const std::string& utf8Title) {
    m_title.clear();
    // When the encoder cannot be created the title stays empty, since it was cleared above.
    if (Result<Windows1252Encoder> encoder = Windows1252Encoder::Create()) {
        encoder.value().Append(utf8Title, m_title);
    }
}

std::string ExceedanceRecorder::RecordingFileName(const std::string& recordFileName, int recId,
                                                  int dummyNumber) {
    // The last four characters of the name are dropped; example: "Event.dat" with recId 3 gives
    // "Event_REC_3.WAV", and a name of 3 characters or fewer uses "Dummy_Save" plus the dummy
    // number.
    const std::string stem = recordFileName.size() > 3 ? recordFileName.substr(0, recordFileName.size() - 4)
                                                       : "Dummy_Save" + std::to_string(dummyNumber);
    const std::string name = stem + "_REC_" + std::to_string(recId) + ".WAV";
    return name.size() < kShortestRecordingName ? std::string() : name;
}

std::vector<RecorderEvent> ExceedanceRecorder::StartRecording(const std::string& recordFileName) {
    reap();
    // A further exceedance during a recording only retriggers it: no number is used up and no
    // event is returned.
    if (m_current) {
        m_current->ReTrigger();
        return {};
    }
    // The number is taken before the checks, so a refused file still uses up its number and the
    // next recording gets the following one.
    ++m_recId;
    std::random_device seed;
    // A fresh random number is drawn for each recording, but it is used only when the record file
    // name has at most 3 characters.
    const int dummy = std::uniform_int_distribution<int>(0, kDummyNumbers - 1)(seed);
    const std::string file = RecordingFileName(recordFileName, m_recId, dummy);
    if (file.empty()) {
        return {};
    }
    if (!canCreate(file)) {
        // Not writable: one event whose text has the file name filled in, without a balloon.
        return {{FillText(GetText(kTextCannotWriteFile), file), false}};
    }
    std::error_code ec;
    const std::filesystem::space_info space =
        std::filesystem::space(std::filesystem::absolute(file).parent_path(), ec);
    // A failure to query the space counts like too little space; this event is announced with a
    // balloon.
    if (ec || space.available < kRecorderMinFreeBytes) {
        return {{GetText(kTextNotEnoughSpace), true}};
    }
    audio::RecordingRequest request;
    request.file = file;
    request.title = m_title;
    request.trackId = m_recId;
    request.maxSeconds = m_settings.maxSeconds;
    request.runOnSeconds = m_settings.runOnSeconds;
    // The pre-run is given in samples: the setting's seconds times kSampleRate.
    request.preRunSamples = m_settings.preRunSeconds * kSampleRate;
    auto recorder = std::make_unique<audio::TRecordIt>(m_werte, m_sink);
    recorder->Init(request);
    std::vector<RecorderEvent> events{
        {file.size() > kEventNameLength ? file.substr(file.size() - kEventNameLength) : file, false}};
    // With own threads, a failed thread start returns only an error event and drops the recorder,
    // so m_current stays empty.
    if (m_pacing == Pacing::OwnThreads) {
        try {
            recorder->Start(m_clock);
        } catch (const std::system_error&) {
            return {{"Start Record failed: " + file, true}};
        }
    } else {
        // Stepped: the first turn runs at once at the clock's current time, which also becomes the
        // base that StopRecorder adds to.
        m_lastNowMs = m_clock.utcMs();
        recorder->RunDue(m_lastNowMs);
    }
    m_current = std::move(recorder);
    return events;
}

bool ExceedanceRecorder::RecorderRunning() {
    reap();
    return m_current != nullptr;
}

void ExceedanceRecorder::ExtendRecording() {
    if (m_current) {
        m_current->ReTrigger();
    }
}

void ExceedanceRecorder::StopRecorder() {
    if (!m_current) {
        return;
    }
    m_current->StopRec();
    if (m_pacing == Pacing::Stepped) {
        // The closing turn runs one recorder turn past the last RunDue time, so no thread is
        // needed for it.
        m_current->RunDue(m_lastNowMs + audio::kRecorderTurnMs);  // the last turn writes the file
    }
    // The recorder goes to m_finishing even when it has already finished, and reap then collects
    // it with its write result at once.
    m_finishing.push_back(std::move(m_current));
    reap();
}

void ExceedanceRecorder::RunDue(std::int64_t nowMs) {
    m_lastNowMs = nowMs;
    if (m_current && m_pacing == Pacing::Stepped) {
        m_current->RunDue(nowMs);
    }
    reap();
}

void ExceedanceRecorder::reap() {
    // A current recorder that finished on its own is moved out first, so the erase below also
    // collects it and m_current is free for the next StartRecording.
    if (m_current && m_current->Finished()) {
        m_finishing.push_back(std::move(m_current));
    }
    std::erase_if(m_finishing, [this](const std::unique_ptr<audio::TRecordIt>& r) {
        if (!r->Finished()) {
            return false;
        }
        // Only finished recorders are removed; a failed write leaves its error text in m_problems
        // before the recorder is destroyed.
        if (!r->WriteResult()) {
            m_problems.push_back(r->WriteResult().error());
        }
        return true;
    });
}

std::vector<std::string> ExceedanceRecorder::TakeProblems() {
    reap();
    // Hands the collected problems to the caller and leaves the list empty, so each one is
    // reported once.
    return std::exchange(m_problems, {});
}

}  // namespace dezimo
