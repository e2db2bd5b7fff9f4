// The recorder of loud moments behind the run steps: the names of the recordings, the checks
// before one starts, a further exceedance extending the running recording, the stop writing it,
// and the numbering starting again with the next measurement.

#include "app/control/ExceedanceRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/TestAudioFiles.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using testing::ScratchDir;

TEST(ExceedanceRecorder, RecordingsAreNamedAfterTheMeasurementFile) {
    struct Case {
        std::string record;
        int recId;
        int dummy;
        std::string expected;
    };
    const Case cases[] = {
        {"/home/a/Messungen/Test.dzm", 1, 0, "/home/a/Messungen/Test_REC_1.WAV"},
        {"/home/a/Messungen/Test.dzm", 12, 0, "/home/a/Messungen/Test_REC_12.WAV"},
        {"Test.dzm", 2, 0, "Test_REC_2.WAV"},
        {"abc", 3, 4711, "Dummy_Save4711_REC_3.WAV"},  // no name of its own
        {"", 1, 5, "Dummy_Save5_REC_1.WAV"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExceedanceRecorder::RecordingFileName(c.record, c.recId, c.dummy), c.expected) << c.record;
    }
}

class ExceedanceRecorderTest : public ::testing::Test {
protected:
    ExceedanceRecorderTest() {
        SetCurrentLang(kLangEnglish);
        m_settings.recordOnExceedance = true;
        m_settings.preRunSeconds = 1;
        m_settings.runOnSeconds = 1;
    }

    ScratchDir m_dir;
    WerteVars m_werte;
    CommandQueue m_sink;
    VirtualClock m_clock{1'000'000};
    RecorderSettings m_settings;
};

TEST_F(ExceedanceRecorderTest, ExtendsTheRunningRecordingWritesItAtTheStopAndNumbersAgainPerMeasurement) {
    ExceedanceRecorder recorder(m_werte, m_sink, m_clock, m_settings, ExceedanceRecorder::Pacing::Stepped);
    recorder.ClearRecorderCounter();
    ASSERT_NE(m_werte.RawRing, nullptr);  // allocated for the recordings
    recorder.SetRecorderTitle("Straßenfest");
    const std::string record = m_dir.file("Fest.dzm");

    const std::vector<RecorderEvent> started = recorder.StartRecording(record);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].text, m_dir.file("Fest_REC_1.WAV"));
    EXPECT_FALSE(started[0].balloon);
    EXPECT_TRUE(recorder.RecorderRunning());
    EXPECT_TRUE(recorder.StartRecording(record).empty());  // extends the running one
    recorder.StopRecorder();
    EXPECT_FALSE(recorder.RecorderRunning());
    EXPECT_TRUE(std::filesystem::exists(m_dir.file("Fest_REC_1.WAV")));

    ASSERT_EQ(recorder.StartRecording(record).size(), 1u);
    // The run-on of 1 s (4 turns) runs out on the clock: the 5th turn ends the recording.
    for (int turn = 0; turn < 5; ++turn) {
        EXPECT_TRUE(recorder.RecorderRunning()) << turn;
        m_clock.advanceMs(250);
        recorder.RunDue(m_clock.utcMs());
    }
    EXPECT_FALSE(recorder.RecorderRunning());
    EXPECT_TRUE(std::filesystem::exists(m_dir.file("Fest_REC_2.WAV")));

    recorder.ClearRecorderCounter();  // the next measurement
    ASSERT_EQ(recorder.StartRecording(m_dir.file("Nacht.dzm")).size(), 1u);
    recorder.StopRecorder();
    EXPECT_TRUE(std::filesystem::exists(m_dir.file("Nacht_REC_1.WAV")));
    EXPECT_TRUE(m_sink.drain().empty());
}

TEST_F(ExceedanceRecorderTest, AFileThatCannotBeCreatedRecordsNothingAndSaysSo) {
    ExceedanceRecorder recorder(m_werte, m_sink, m_clock, m_settings, ExceedanceRecorder::Pacing::Stepped);
    recorder.ClearRecorderCounter();
    const std::vector<RecorderEvent> events = recorder.StartRecording(m_dir.file("gone/Fest.dzm"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "Cannot write to the file " + m_dir.file("gone/Fest_REC_1.WAV") + ".");
    EXPECT_FALSE(events[0].balloon);
    EXPECT_FALSE(recorder.RecorderRunning());
}

TEST_F(ExceedanceRecorderTest, WithRecordingsOffTheRawRingIsNotAllocated) {
    m_settings.recordOnExceedance = false;
    ExceedanceRecorder recorder(m_werte, m_sink, m_clock, m_settings, ExceedanceRecorder::Pacing::OwnThreads);
    recorder.ClearRecorderCounter();
    EXPECT_EQ(m_werte.RawRing, nullptr);
}

}  // namespace
}  // namespace dezimo
