// The version-13 byte layout: a record written by the program against the same file built by hand,
// field by field, from the documented offsets (header, texts in file order, blocks, values,
// messages, end marker).

#include <gtest/gtest.h>

#include "common/Clock.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "tests/dzmfile/DzmTestSupport.h"

namespace dezimo::test {
namespace {

// Fills every header field with a distinct value, so a field written at the wrong offset or width
// shows up as a byte difference rather than as two equal zeros. Version, DataSize and the three
// counts hold values the writer must replace. Blocks and values are built from k so that
// expectedImage can recompute each field with the same expression and get the same double bits.
TDatenContent sampleContent() {
    TDatenContent c;
    TSaveData13& d = c.header.theData;
    d = TSaveData13{};
    d.Version = 7;       // the writer stores 13
    d.DataSize = 12345;  // the writer derives it
    d.start = 46154.8125;
    d.GEWICHTUNG = 0x112;
    d.LIMITLEQ = 99;
    d.LIMITPEAK = 135;
    d.STOP = 46154.9375;
    d.KALTIME = 46150.25;
    d.kalVal = 101.75;
    d.kalRefSpl = 94.0;
    d.offValNach = -0.25;
    d.offVRefSpl = 114.0;
    d.offValVor = 0.125;
    d.offNRefSpl = 93.875;
    d.KALART = 3;
    d.korrTimeA = 46151.5;
    d.korrTimeC = 46151.625;
    d.korrTimeZ = 46151.75;
    d.offTimeVor = 46154.75;
    d.offTimeNach = 46155.0625;
    d.korrEMess = 46151.875;
    d.korrA = -3.5;
    d.korrC = -1.25;
    d.KORRF = -0.5;
    d.KORRTYP = 1;
    d.MAXVAL = 128.5;
    d.WARNPEAK = 130;
    d.WARNLEQ = 95;
    d.INTERVAL = 60;
    d.MODUSID = 1;
    d.PRECISION = 2;
    d.LEQMaxVal = 98.7;
    d.LEQMaxTime = 46154.875;
    d.PEAKMaxVal = 131.2;
    d.PEAKMaxTime = 46154.88;
    d.LEQKMaxVal = 103.4;
    d.LEQKMaxTime = 46154.89;
    d.GRANGE = 0x764;
    d.GTOP = 140;
    d.DAUERLEQ = 1800;
    d.DAUERLEQKURZ = 10;
    d.PEAKWERTE = 1680;
    d.NumBlock = 77;  // the writer counts the lists
    d.NumWerte = 88;
    d.COPYSTATE = 5;
    d.DZVERSION = 0x0001000200030004;
    d.CalTimeVMic = 46150.5;
    d.CalValVMic = 99.25;
    d.LEQ120 = 95.5;
    d.NachKomma = 1;
    d.MessDauerFree = 99;
    d.LEQFull = 97.25;
    d.LimitLeqK = 102.0;
    d.ProtokollStatus = 0x25;
    // The file holds the length of c.sms, one, at offset 344 instead of this nine.
    d.NumSMS = 9;
    d.KalGain = -200;
    d.statusInfo = 2;
    d.minSPLKorr = -60;
    d.options = 1;
    d.leqKWarn = 97;

    // Texts are given as UTF-8, with CR LF and multi-byte sequences; expectedImage spells the same
    // texts as UTF-16 code units.
    c.header.Soundkarte = "Scarlett 2i2 USB";
    c.header.Ort = "K\xC3\xB6ln";
    c.header.Plz = "50667";
    c.header.LocationText = "Halle 3, FOH\r\nLinks";
    c.header.Verordnung = "DIN 15905-5";
    c.header.KALTEXT = "Kalibrator \xE2\x82\xAC";
    c.header.HINWEIS = "\xF0\x9F\x8E\xB5 Konzert";
    c.header.KALOFF =
        "Pr\xC3\xBC"
        "fger\xC3\xA4t";

    for (int k = 1; k <= 2; ++k) {
        TBlockDaten7 b{};
        b.id = k;
        b.valDif = k - 1;
        b.dBCMax = 128.25 + k;
        b.currentCount = 14400 * k;
        b.PeakHighTime = 46154.82 + k;
        b.leq = 96.5 + k;
        b.leqK = 101.75 + k;
        b.start = 46154.8125 + k;
        b.ende = 46154.83333 + k;
        b.next = 46154.84 + k;
        b.LeqHighTime = k == 2 ? 46154.85 : 0.0;
        b.LeqKHighTime = 46154.86 + k;
        b.clipCount = 3 * k;
        b.remark.assign(k == 1 ? "---" : "Delta: 3.1%");
        // The block image in expectedImage leaves everything after the remark zero, so this byte
        // showing up in the file would fail the comparison.
        b.padding[0] = 0xEE;  // never written
        c.blocks.push_back(b);
    }
    for (int k = 1; k <= 3; ++k) {
        TSaveIT6 w{};
        w.id = k;
        w.valDif = 0;
        // Both sides compute k / 1440.0 the same way, so the doubles match bit for bit even though
        // they are not exact.
        w.TimeStamp = 46154.8125 + k / 1440.0;
        w.clipCount = k;
        w.Peak = 120.5 + k;
        w.LeqK = 95.25 + k;
        w.leq = 93.125 + k;
        c.werte.push_back(w);
    }
    c.sms.push_back(TSMS{46154.85,
                         "Grenzwert \xC3\xBC"
                         "berschritten"});
    return c;
}

ByteVector expectedImage() {
    // The 368-byte fixed header is packed: the integer at 96 is followed by a double at 100 with
    // no alignment gap. DataSize at 4 is 192 per block plus 44 per value plus 376, here 384 + 132
    // + 376 = 892, and it does not change with the texts or messages. Offsets 272, 276 and 344
    // hold the counted 2 blocks, 3 values and 1 message instead of the 77, 88 and 9 in the sample.
    HandImage h(368);
    h.i32At(0, 13).i64At(4, 2 * 192 + 3 * 44 + 376).f64At(12, 46154.8125).i32At(20, 0x112);
    h.i32At(24, 99).i32At(28, 135).f64At(32, 46154.9375).f64At(40, 46150.25).f64At(48, 101.75);
    h.f64At(56, 94.0).f64At(64, -0.25).f64At(72, 114.0).f64At(80, 0.125).f64At(88, 93.875);
    h.i32At(96, 3).f64At(100, 46151.5).f64At(108, 46151.625).f64At(116, 46151.75).f64At(124, 46154.75);
    h.f64At(132, 46155.0625).f64At(140, 46151.875).f64At(148, -3.5).f64At(156, -1.25).f64At(164, -0.5);
    h.i32At(172, 1).f64At(176, 128.5).i32At(184, 130).i32At(188, 95).i32At(192, 60).i32At(196, 1);
    h.i32At(200, 2).f64At(204, 98.7).f64At(212, 46154.875).f64At(220, 131.2).f64At(228, 46154.88);
    h.f64At(236, 103.4).f64At(244, 46154.89).i32At(252, 0x764).i32At(256, 140).i32At(260, 1800);
    h.i32At(264, 10).i32At(268, 1680).i32At(272, 2).i32At(276, 3).i32At(280, 5);
    h.i64At(284, 0x0001000200030004).f64At(292, 46150.5).f64At(300, 99.25).f64At(308, 95.5);
    h.i32At(316, 1).i32At(320, 99).f64At(324, 97.25).f64At(332, 102.0).i32At(340, 0x25).i32At(344, 1);
    h.i32At(348, -200).i32At(352, 2).i32At(356, -60).i32At(360, 1).i32At(364, 97);

    // Texts in file order: Soundkarte, Ort, Plz, LocationText, Adresse, Veranstaltung,
    // Veranstalter, Verantwortlicher, ZEITRAUM, Verordnung, KALTEXT, textKorrIA, textKorrIC,
    // textKorrIF, KORRE, KORRCALC, LimitText, PAFIRMA, UNTERSCHREIB, PAKONTAKT, HINWEIS, PA,
    // KORMAXPos, KORMESSPos, myOwnName, COPYKALFROM, COPYKORFROM, COPYDATAFROM, KALOFF.
    h.text(u"Scarlett 2i2 USB").text(u"K\u00F6ln").text(u"50667").text(u"Halle 3, FOH\r\nLinks");
    h.text(u"").text(u"").text(u"").text(u"").text(u"").text(u"DIN 15905-5").text(u"Kalibrator \u20AC");
    for (int k = 0; k < 9; ++k) {
        h.text(u"");  // textKorrIA .. PAKONTAKT
    }
    // The four-byte UTF-8 sequence of HINWEIS becomes two units, a surrogate pair, so its count is
    // (2 + 8) * 2 = 20 bytes.
    h.text(u"\xD83C\xDFB5 Konzert");
    for (int k = 0; k < 7; ++k) {
        h.text(u"");  // PA .. COPYDATAFROM
    }
    h.text(
        u"Pr\u00FC"
        u"fger\u00E4t");

    for (int k = 1; k <= 2; ++k) {
        // Each block record is 192 bytes: the fields up to clipCount end at 88, the remark follows
        // as a length byte plus its bytes, and the rest stays zero.
        HandImage b(192);
        b.i32At(0, k).i32At(4, k - 1).f64At(8, 128.25 + k).i32At(16, 14400 * k).f64At(20, 46154.82 + k);
        b.f64At(28, 96.5 + k).f64At(36, 101.75 + k).f64At(44, 46154.8125 + k).f64At(52, 46154.83333 + k);
        b.f64At(60, 46154.84 + k).f64At(68, k == 2 ? 46154.85 : 0.0).f64At(76, 46154.86 + k).i32At(84, 3 * k);
        b.shortStringAt(88, k == 1 ? "---" : "Delta: 3.1%");
        h.append(b);
    }
    for (int k = 1; k <= 3; ++k) {
        // A value record is 44 bytes, with its seven fields packed back to back.
        HandImage v(44);
        v.i32At(0, k).i32At(4, 0).f64At(8, 46154.8125 + k / 1440.0).i32At(16, k).f64At(20, 120.5 + k);
        v.f64At(28, 95.25 + k).f64At(36, 93.125 + k);
        h.append(v);
    }
    // A message is an 8-byte time followed by a text in the same form as the header texts.
    h.f64(46154.85).text(
        u"Grenzwert \u00FC"
        u"berschritten");
    // The end marker is one 0xFF byte followed by seven zeros.
    h.append(ByteVector{0xFF, 0, 0, 0, 0, 0, 0, 0});
    return h.bytes();
}

TEST(DzmLayout, Version13IsWrittenByteForByteAsLaidOut) {
    // buildFileImage returns the bytes without touching disk; on a mismatch firstDifference
    // reports the first differing offset, which maps back onto the offsets in expectedImage.
    Result<Bytes> image = buildFileImage(sampleContent());
    ASSERT_TRUE(image.ok()) << image.error();
    const ByteVector expected = expectedImage();
    EXPECT_EQ(image.value(), expected) << firstDifference(image.value(), expected);
}

TEST(DzmLayout, SaveToFileWritesTheSameBytes) {
    TempFolder folder;
    VirtualClock clock;
    TDaten record(clock);
    record.SetContent(sampleContent(), RecordStatus::Complete);
    const auto fn = folder / "messung.dzm";
    ASSERT_TRUE(SaveToFile(record, fn.string(), "").ok());
    const ByteVector expected = expectedImage();
    EXPECT_EQ(readFileBytes(fn), expected) << firstDifference(readFileBytes(fn), expected);
    // Saving the same record again over the same file must give identical bytes, so a
    // one-character password is handled like none.
    ASSERT_TRUE(SaveToFile(record, fn.string(), "x").ok()) << "a one-character password does not encrypt";
    EXPECT_EQ(readFileBytes(fn), expected);
}

TEST(DzmLayout, SizeAndDataSizeOfARecordWithEmptyTexts) {
    // 2 blocks, 3 values, 1 message of 11 characters, all texts empty.
    TDatenContent c = sampleContent();
    // Clearing all 29 texts leaves only their 4-byte counts in the file.
    for (const auto field : kHeaderTextsInFileOrder) {
        (c.header.*field).clear();
    }
    c.sms.at(0).meldung = "Messung Ende";
    Result<Bytes> image = buildFileImage(c);
    ASSERT_TRUE(image.ok());
    // 368 header + 29 * 4 counts + 2 * 192 + 3 * 44 records + one message (8-byte time, 4-byte
    // count, 2 bytes per character of "Messung Ende") + 8-byte end marker, 1044 bytes in all.
    EXPECT_EQ(image.value().size(), 368u + 29 * 4 + 2 * 192 + 3 * 44 + (8 + 4 + 2 * 12) + 8);
    // DataSize stays 892, as for the full sample, since it does not count texts or messages.
    EXPECT_EQ(ByteReader(image.value()).i64At(4), 892);
}

TEST(DzmLayout, BlocksAreLeftOutWithoutFixedAveragingPeriods) {
    // A zero or negative DAUERLEQ makes the writer drop all blocks: the count at 272 becomes 0,
    // DataSize loses its 2 * 192 and becomes 3 * 44 + 376 = 508, and the file shrinks by 384
    // bytes.
    for (const int dauerLeq : {-2, -60, 0}) {
        TDatenContent c = sampleContent();
        c.header.theData.DAUERLEQ = dauerLeq;
        Result<Bytes> image = buildFileImage(c);
        ASSERT_TRUE(image.ok());
        ByteReader r(image.value());
        EXPECT_EQ(r.i32At(272), 0) << dauerLeq;
        EXPECT_EQ(r.i64At(4), 3 * 44 + 376) << dauerLeq;
        EXPECT_EQ(image.value().size(), expectedImage().size() - 2 * 192) << dauerLeq;
    }
}

}  // namespace
}  // namespace dezimo::test
