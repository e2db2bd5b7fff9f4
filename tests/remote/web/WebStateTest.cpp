// The published live state: the "GETSTATUS" list (its fields, the calibration and correction
// tails, the character count prefix) and the snapshot swap between one writer and many readers.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "remote/web/WebState.h"

namespace dezimo {
namespace {

// Gives every slot distinct counters: value counter 10+i, caption counter 20+i, and a state
// cycling through 0..5. With the eight slots the hand-written lists assume, the states read
// 0;1;2;3;4;5;0;1.
WebSnapshot counted() {
    WebSnapshot s;
    for (int i = 0; i < kWebSlotCount; ++i) {
        s.valueSlots[i].valueChanges = 10 + i;
        s.valueSlots[i].state = i % 6;
        s.valueSlots[i].captionChanges = 20 + i;
    }
    s.completedBlocks = 7;
    s.statusInfo = 3;
    return s;
}

TEST(WebStatusList, IdleProgramListsCountersStatusStatesBlocksAndInfo) {
    // Written out by hand: 8 value counters, status 0, 8 states, 8 caption counters, blocks, info.
    const std::string list = "10;11;12;13;14;15;16;17;0;0;1;2;3;4;5;0;1;20;21;22;23;24;25;26;27;7;3";
    // An empty snapshot has 27 zero fields (8+1+8+8+1+1) joined by 26 semicolons, so its prefix is
    // 53.
    EXPECT_EQ(StatusList(counted()), std::to_string(list.size()) + ";" + list);
    // The prefix counts only the list after its own "53;".
    EXPECT_EQ(StatusList(WebSnapshot{}), "53;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0");
}

TEST(WebStatusList, TailsOfCalibrationAndCorrection) {
    const std::string head = "10;11;12;13;14;15;16;17;";
    const std::string rest = ";0;1;2;3;4;5;0;1;20;21;22;23;24;25;26;27;7;3";
    struct Case {
        const char* what;
        WebSnapshot snapshot;
        std::string expected;  // the list without its prefix
    };
    std::vector<Case> cases;
    {
        WebSnapshot s = counted();
        s.statusMessung = kWebStatusCalibration;
        WebCalibration& c = s.calibration;
        c.step = 2;
        c.dialogOpen = true;
        c.crestFactorDb = 3.04;
        c.maximumDb = 121.9;
        c.progress = 17;
        c.microphoneId = 1;
        c.infoText = "not sent outside step 4";
        // This case fixes the calibration tail: step 2, crest factor 3.04 as 30, maximum 121.9 as
        // 121, progress 17, microphone 1. The info text is left off at this step.
        cases.push_back({"dialog open, measuring", s, head + "3" + rest + ";2;30;121;17;1"});
        s.calibration.step = 4;
        s.calibration.infoText = "Pegelschwankung";
        // At step 4 the info text is appended as the last field.
        cases.push_back({"dialog open, warning", s, head + "3" + rest + ";4;30;121;17;1;Pegelschwankung"});
    }
    {
        WebSnapshot s = counted();
        s.statusMessung = kWebStatusCalibration;
        WebCalibration& c = s.calibration;
        c.step = 3;
        c.logAverageDb = 123.6;
        c.peakWarningDb = 135;
        c.valueRecords = 42;
        c.differenceDb = -0.237;
        // Without the dialog the tail changes fields. It reads step 3, log average 123.6 as 124,
        // peak warning 135, value records 42, and difference -0.237 as -24.
        cases.push_back({"without the dialog", s, head + "3" + rest + ";3;124;135;42;-24"});
    }
    {
        WebSnapshot s = counted();
        s.statusMessung = kWebStatusCorrection;
        s.correction.dialogOpen = true;
        s.correction.remoteAllowed = true;
        s.correction.status = "11;-23;0;0;-20dB;";
        // The status field reads 3 for calibration and 5 for correction. The correction status
        // string is appended verbatim after one ';'.
        cases.push_back({"correction, remote allowed", s, head + "5" + rest + ";11;-23;0;0;-20dB;"});
        s.correction.remoteAllowed = false;
        cases.push_back({"correction, remote not allowed", s, head + "5" + rest});
        s.statusMessung = kWebStatusMeasuring;
        s.correction.remoteAllowed = true;
        // A correction tail set up while the status is measuring is still not sent, so the tail
        // depends on statusMessung as well as on remoteAllowed.
        cases.push_back({"measuring: no tail", s, head + "2" + rest});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(StatusList(c.snapshot), std::to_string(c.expected.size()) + ";" + c.expected) << c.what;
    }
}

TEST(WebStatusList, PrefixCountsCharactersNotBytes) {
    WebSnapshot s;
    s.statusMessung = kWebStatusCalibration;
    s.calibration.step = 4;
    s.calibration.dialogOpen = true;
    s.calibration.infoText = "Maximalpegel zu niedrig: größer";
    const std::string list = StatusList(s);
    // Everything after the first ';' is the counted body; the prefix's digits and separator are
    // not part of the count.
    const std::string body = list.substr(list.find(';') + 1);
    const std::size_t bytes = body.size();
    EXPECT_EQ(list.substr(0, list.find(';')), std::to_string(bytes - 2));  // "ö" and "ß" are 2 bytes each
}

TEST(WebStateBoard, ReadersSeeWholeSnapshotsWhileTheWriterPublishes) {
    WebStateBoard board;
    // Before any publication Current already returns a default idle snapshot, which the readers
    // dereference.
    EXPECT_EQ(board.Current()->statusMessung, kWebStatusIdle);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            while (!done) {
                // Holding the shared_ptr keeps this snapshot alive while the writer replaces it,
                // so every check below reads one publication.
                const std::shared_ptr<const WebSnapshot> s = board.Current();
                if (s->statusInfo == 0) {
                    continue;  // the empty state before the first publication
                }
                // Every publication writes one number into every slot's texts and counters.
                for (const WebSlot& slot : s->valueSlots) {
                    // A mismatch between any slot and statusInfo means fields of two publications
                    // were mixed in one snapshot.
                    if (slot.valueChanges != s->statusInfo ||
                        slot.value != std::to_string(s->statusInfo) + ";dB") {
                        ++torn;
                    }
                }
            }
        });
    }
    // Each pass builds a fresh snapshot and moves it into the board; nothing already published is
    // changed in place.
    for (int n = 1; n <= 20000; ++n) {
        WebSnapshot s;
        s.statusInfo = n;
        for (WebSlot& slot : s.valueSlots) {
            slot.valueChanges = n;
            slot.value = std::to_string(n) + ";dB";
        }
        board.Publish(std::move(s));
    }
    // Set only after the last publication, so the readers run for the whole writing phase.
    done = true;
    for (std::thread& t : readers) {
        t.join();
    }
    EXPECT_EQ(torn, 0);
    // The last publication is the one that stays current.
    EXPECT_EQ(board.Current()->statusInfo, 20000);
}

}  // namespace
}  // namespace dezimo
