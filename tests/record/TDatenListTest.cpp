// The three lists of a record: values with continuation, blocks, messages with the duplicate
// rule; out-of-range reads; copying between records; concurrent readers.

#include <atomic>
#include <thread>

#include "RecordFixture.h"

namespace dezimo::test {
namespace {

using ListTest = RecordTest;

// A negative id is refused with -1 and leaves both the list count and the header's NumWerte
// unchanged. For an accepted value the return is its list position, not its id, so id 7 added
// after id 0 returns 1.
TEST_F(ListTest, ValuesWithNegativeIdAreRefused) {
    EXPECT_EQ(record.AddWert(value(0, 46154.0, 120, 95, 94)), 0);
    EXPECT_EQ(record.AddWert(value(-1, 46154.1, 120, 95, 94)), -1);
    EXPECT_EQ(record.GetWerteAnzahl(), 1);
    EXPECT_EQ(record.GetHeader().theData.NumWerte, 1);
    EXPECT_EQ(record.AddWert(value(7, 46154.2, 120, 95, 94)), 1);

    // untouched starts with recognisable contents (id 99, level 42.0). This shows that a failed
    // GetBlock on an empty list leaves its output argument as it was instead of clearing it.
    TBlockDaten7 untouched = block(99, 42.0);
    EXPECT_EQ(record.AddBlock(block(-3, 90.0)), -1);
    EXPECT_EQ(record.GetNumBlocks(), 0);
    EXPECT_FALSE(record.GetBlock(0, untouched));
    EXPECT_EQ(untouched.id, 99);
    EXPECT_EQ(packed(untouched.leq), 42.0);

    EXPECT_EQ(record.AddBlock(block(1, 96.5)), 0);
    EXPECT_TRUE(record.GetBlock(0, untouched));
    EXPECT_EQ(untouched.id, 1);
    EXPECT_EQ(untouched.remark.str(), "---");
    EXPECT_EQ(record.GetHeader().theData.NumBlock, 1);
}

// Any index outside the list, negative or past the end, yields one fixed invalid value: id -1,
// timestamp -1.0, and every level and counter zero. The real entry at 0 still reports its clip
// count of 2.
TEST_F(ListTest, OutOfRangeValueIsTheInvalidValue) {
    record.AddWert(value(0, 46154.0, 120, 95, 94, 2));
    for (const int id : {-1, 1, 1000}) {
        const TSaveIT6 w = record.GetWert(id);
        EXPECT_EQ(w.id, -1) << id;
        EXPECT_EQ(packed(w.TimeStamp), -1.0) << id;
        EXPECT_EQ(w.valDif, 0);
        EXPECT_EQ(w.clipCount, 0);
        EXPECT_EQ(packed(w.Peak), 0.0);
        EXPECT_EQ(packed(w.LeqK), 0.0);
        EXPECT_EQ(packed(w.leq), 0.0);
    }
    EXPECT_EQ(record.GetWert(0).clipCount, 2);
}

// With continuation on, each of Peak, LeqK and leq in the new value is checked on its own. A level
// below 2 dB, including negative ones like -5.0, is replaced by the same level of the previous
// value. For example, a Peak of 1.99 becomes 120.0, while its LeqK 98.0 and leq 96.0 stay. A level
// of exactly 2.0 is kept, because the test is strictly below.
TEST_F(ListTest, ValueContinuationFillsEachMissingLevelFromThePreviousValue) {
    struct Case {
        bool continuation;
        TSaveIT6 first, second;
        double peak, leqK, leq;  // stored second value
    };
    const Case cases[] = {
        // Each level on its own; below 2 dB counts as missing.
        {true, value(0, 1, 120.0, 97.0, 95.3), value(1, 2, 121.0, 98.0, 0.0), 121.0, 98.0, 95.3},
        {true, value(0, 1, 120.0, 97.0, 95.3), value(1, 2, 1.99, 98.0, 96.0), 120.0, 98.0, 96.0},
        {true, value(0, 1, 120.0, 97.0, 95.3), value(1, 2, 121.0, -5.0, 96.0), 121.0, 97.0, 96.0},
        {true, value(0, 1, 120.0, 97.0, 95.3), value(1, 2, 0.0, 0.0, 0.0), 120.0, 97.0, 95.3},
        {true, value(0, 1, 120.0, 97.0, 95.3), value(1, 2, 2.0, 2.0, 2.0), 2.0, 2.0, 2.0},
        // Without continuation values are stored as given.
        {false, value(0, 1, 120.0, 97.0, 95.3), value(1, 2, 0.0, 0.0, 0.0), 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh record, so the only predecessor of the second value is c.first.
        TDaten r(clock);
        r.SetIsValCont(c.continuation);
        r.AddWert(c.first);
        r.AddWert(c.second);
        const TSaveIT6 stored = r.GetWert(1);
        EXPECT_EQ(packed(stored.Peak), c.peak);
        EXPECT_EQ(packed(stored.LeqK), c.leqK);
        EXPECT_EQ(packed(stored.leq), c.leq);
    }

    // The first value of a list has nothing to continue from.
    TDaten r(clock);
    r.SetIsValCont(true);
    r.AddWert(value(0, 1, 0.0, 0.0, 0.0));
    EXPECT_EQ(packed(r.GetWert(0).leq), 0.0);
    EXPECT_TRUE(r.GetIsValCont());
}

// A message is dropped when its text matches the last kept message, ignoring case (including Ü),
// and it arrives less than 2 s after that message. The window runs from the last kept message. At
// 1000 ms the second text is kept. The repeat at 2999 ms (1999 ms later) is dropped and does not
// restart the window, so the same text at 3000 ms is stored.
TEST_F(ListTest, RepeatedMessageWithinTwoSecondsIsDroppedIgnoringCase) {
    record.AddSms("Grenzwert überschritten");
    clock.advanceMs(900);
    record.AddSms("GRENZWERT ÜBERSCHRITTEN");  // same text, other case: dropped
    EXPECT_EQ(record.GetSmsCount(), 1);

    clock.advanceMs(100);
    record.AddSms("Grenzwert unterschritten");  // other text: kept
    EXPECT_EQ(record.GetSmsCount(), 2);

    clock.advanceMs(1999);  // 1.999 s after the last one: still a duplicate
    record.AddSms("grenzwert unterschritten");
    EXPECT_EQ(record.GetSmsCount(), 2);

    clock.advanceMs(1);  // exactly 2 s after the last one: a new message
    record.AddSms("grenzwert unterschritten");
    ASSERT_EQ(record.GetSmsCount(), 3);
    EXPECT_EQ(record.GetHeader().theData.NumSMS, 3);

    const TSMS first = record.GetSms(0);
    EXPECT_EQ(first.meldung, "Grenzwert überschritten");
    // The times are compared within half a millisecond because zeitpunkt is a floating-point time
    // value. The third message lies 3 s after the fixture's start.
    EXPECT_NEAR(first.zeitpunkt, localTime(2026, 5, 12, 20, 15, 0), kOneMillisecond / 2);
    EXPECT_NEAR(record.GetSms(2).zeitpunkt, localTime(2026, 5, 12, 20, 15, 3), kOneMillisecond / 2);
}

// The message stamp includes the clock's network offset, so 1500 ms shifts it to 1.5 s after the
// start time.
TEST_F(ListTest, MessageTimeFollowsTheNetworkCorrectedClock) {
    clock.setNetworkOffsetMs(1500);
    record.AddSms("Start");
    EXPECT_NEAR(record.GetSms(0).zeitpunkt, localTime(2026, 5, 12, 20, 15, 1, 500), kOneMillisecond / 2);
}

// An out-of-range index gives no error return. Instead it gives a TSMS whose text names the
// requested id and whose time is the current clock reading.
TEST_F(ListTest, OutOfRangeMessageNamesTheIdAndIsStampedNow) {
    record.AddSms("a");
    for (const int id : {-1, 1, 17}) {
        const TSMS sms = record.GetSms(id);
        EXPECT_EQ(sms.meldung, "Invalid Id: " + std::to_string(id));
        EXPECT_NEAR(sms.zeitpunkt, localTime(2026, 5, 12, 20, 15, 0), kOneMillisecond / 2);
    }
}

// CopyTo replaces the target's header fields, values and blocks: the target's own 1 value and 2
// blocks are gone, and it becomes Complete and loaded. The target's messages are left alone.
// NumSMS in the copied header is set to 2 to match the target's own list, not the source's 1
// message.
TEST_F(ListTest, CopyToTakesHeaderValuesAndBlocksButKeepsTheTargetsMessages) {
    record.SetVeranstaltung("Sommerfest");
    record.SetMaxLEQ(100);
    record.AddWert(value(0, 1, 120, 97, 95));
    record.AddWert(value(1, 2, 121, 98, 96));
    record.AddBlock(block(1, 96.0));
    record.AddSms("source message");

    TDaten target(clock);
    target.AddWert(value(0, 9, 1, 1, 1));
    target.AddBlock(block(1, 1.0));
    target.AddBlock(block(2, 1.0));
    target.AddSms("target message 1");
    clock.advanceMs(5000);
    target.AddSms("target message 2");

    record.CopyTo(target);
    EXPECT_EQ(target.GetStatus(), RecordStatus::Complete);
    EXPECT_TRUE(target.Loaded());
    EXPECT_EQ(target.GetVeranstaltung(), "Sommerfest");
    EXPECT_EQ(target.GetMaxLEQ(), 100);
    ASSERT_EQ(target.GetWerteAnzahl(), 2);
    EXPECT_EQ(packed(target.GetWert(1).leq), 96.0);
    EXPECT_EQ(target.GetNumBlocks(), 1);
    // Messages are not copied, and the count keeps describing the target's own list.
    ASSERT_EQ(target.GetSmsCount(), 2);
    EXPECT_EQ(target.GetSms(0).meldung, "target message 1");
    const TSaveData13 h = target.GetHeader().theData;
    EXPECT_EQ(h.NumWerte, 2);
    EXPECT_EQ(h.NumBlock, 1);
    EXPECT_EQ(h.NumSMS, 2);
}

// SetContent loads the lists as given, including entries with id -1, so the count is 3. CopyTo
// skips those entries, so the target gets 2 values, with the id-2 value moved to index 1, and 1
// block.
TEST_F(ListTest, CopyToLeavesOutInvalidRecordsOfALoadedList) {
    TDatenContent content = record.GetContent();
    content.werte = {value(0, 1, 120, 97, 95), value(-1, 2, 0, 0, 0), value(2, 3, 121, 98, 96)};
    content.blocks = {block(-1, 0.0), block(1, 96.0)};
    record.SetContent(content, RecordStatus::Complete);
    EXPECT_EQ(record.GetWerteAnzahl(), 3);

    TDaten target(clock);
    record.CopyTo(target);
    ASSERT_EQ(target.GetWerteAnzahl(), 2);
    EXPECT_EQ(target.GetWert(1).id, 2);
    ASSERT_EQ(target.GetNumBlocks(), 1);
}

// SetDaten takes the other record's header but keeps this record's own values and messages. Its
// counts are rewritten to match them (2 values, 1 message). Out-of-range fields are repaired on
// the copy: a warning peak of 200 becomes 130, while a negative LEQ duration of -1800 is kept as
// given.
TEST_F(ListTest, SetDatenCopiesTheHeaderRepairsItAndKeepsTheOwnLists) {
    TDaten eventData(clock);
    eventData.SetORT("Köln");
    eventData.SetWarnPeak(200);  // out of range: repaired on the copy
    eventData.SetLEQDauer(-1800);
    eventData.AddWert(value(0, 1, 1, 1, 1));

    record.AddWert(value(0, 1, 120, 97, 95));
    record.AddWert(value(1, 2, 120, 97, 95));
    record.AddSms("kept");
    record.SetDaten(eventData);

    EXPECT_EQ(record.GetORT(), "Köln");
    EXPECT_EQ(record.GetWarnPeak(), 130);
    EXPECT_EQ(record.GetLEQDauer(), -1800);
    EXPECT_EQ(record.GetWerteAnzahl(), 2);
    EXPECT_EQ(record.GetSmsCount(), 1);
    EXPECT_EQ(record.GetHeader().theData.NumWerte, 2);
    EXPECT_EQ(record.GetHeader().theData.NumSMS, 1);
    EXPECT_EQ(eventData.GetWarnPeak(), 200);  // the source stays as it was
}

// A record built from a header has status Header and is not loaded. Its NumWerte is reset to 0 to
// match its empty list, although the source header counted one value.
TEST_F(ListTest, HeaderConstructorTakesTheHeaderWithEmptyLists) {
    record.SetPAText("Line array");
    record.AddWert(value(0, 1, 120, 97, 95));
    TDaten fromHeader(clock, record.GetHeader());
    EXPECT_EQ(fromHeader.GetStatus(), RecordStatus::Header);
    EXPECT_FALSE(fromHeader.Loaded());
    EXPECT_EQ(fromHeader.GetPAText(), "Line array");
    EXPECT_EQ(fromHeader.GetWerteAnzahl(), 0);
    EXPECT_EQ(fromHeader.GetHeader().theData.NumWerte, 0);
}

// AddBlock sets the save flag even when it refuses the block, so a set flag does not prove that a
// list changed. Header setters such as SetLEQmax and SetHinweisText set it as well.
TEST_F(ListTest, ChangesMarkTheHeaderForTheNextBackup) {
    EXPECT_FALSE(record.GetSaveDaten());
    record.AddBlock(block(-1, 0.0));  // even a refused block marks it
    EXPECT_TRUE(record.GetSaveDaten());
    record.SetSaveDaten(false);
    record.SetLEQmax(101.2, 46154.5);
    EXPECT_TRUE(record.GetSaveDaten());
    record.SetSaveDaten(false);
    record.SetHinweisText("Regen");
    EXPECT_TRUE(record.GetSaveDaten());
}

// Readers on other threads (web interface) copy single records while the main thread appends;
// every copy must be a whole record and the count never ahead of the list.
TEST_F(ListTest, ConcurrentReadersSeeWholeRecords) {
    std::atomic<bool> done{false};
    std::atomic<int> badReads{0};
    auto reader = [&] {
        while (!done.load()) {
            // The count is read before the last entry. If the count ran ahead of the list, or a
            // copy were torn, the id or levels below would break the pattern.
            const int n = record.GetWerteAnzahl();
            if (n > 0) {
                const TSaveIT6 w = record.GetWert(n - 1);
                // Value i is written with Peak i*0.25 and leq i*0.5, so any whole record fits this
                // relation. For example, index 40 must read id 40, Peak 10.0 and leq 20.0.
                if (w.id != n - 1 || w.leq != w.id * 0.5 || w.Peak != w.id * 0.25) {
                    ++badReads;
                }
            }
            (void)record.GetMaxData();
            (void)record.GetLEQLabel(kLangGerman);
        }
    };
    std::thread r1(reader), r2(reader);
    for (int i = 0; i < 20000; ++i) {
        record.AddWert(value(i, i, i * 0.25, 0, i * 0.5));
        if (i % 100 == 0) {
            record.SetLEQmax(i, i);
        }
    }
    // done is set only after all 20000 appends, and both readers are joined before the results are
    // checked.
    done = true;
    r1.join();
    r2.join();
    EXPECT_EQ(badReads.load(), 0);
    EXPECT_EQ(record.GetWerteAnzahl(), 20000);
}

}  // namespace
}  // namespace dezimo::test
