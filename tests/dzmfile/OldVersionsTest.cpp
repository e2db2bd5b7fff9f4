// Reading files of the versions 7 to 12 from hand-built fixtures, and refusing the others.

#include <gtest/gtest.h>

#include "common/Clock.h"
#include "data/DzmImage.h"
#include "tests/dzmfile/OldVersionFixtures.h"

namespace dezimo::test {
namespace {

class OldVersionsTest : public ::testing::Test {
protected:
    // Parses with the header of a fresh TDaten as defaults; a failure is reported without ending
    // the test, and the empty ParsedImage returned then stops the case at the following size
    // assertions.
    ParsedImage parse(const HandImage& file, LoadMode loadMode = LoadMode::Full) {
        Result<ParsedImage> parsed = parseFileImage(Bytes(file.bytes()), loadMode, defaults);
        EXPECT_TRUE(parsed.ok()) << parsed.error();
        return parsed.ok() ? std::move(parsed).value() : ParsedImage{};
    }

    // Declared before defaults so that it is constructed first, since members are initialised in
    // declaration order and defaults builds a TDaten on it.
    VirtualClock clock;
    // The header a new record starts with, handed to parseFileImage as its defaults.
    const TsaveItHeader13 defaults = TDaten(clock).GetHeader();
};

TEST_F(OldVersionsTest, FixedHeaderVersionsAreConverted) {
    for (const int version : {7, 8, 9}) {
        SCOPED_TRACE("version " + std::to_string(version));
        const ParsedImage p = parse(fixedHeaderFile(version));
        const TsaveItHeader13& h = p.content.header;
        const TSaveData13& d = h.theData;
        EXPECT_EQ(p.fileVersion, version);

        // Texts: Windows-1252 to UTF-8, lines joined with CR LF up to the first empty line.
        EXPECT_EQ(h.LocationText, "Club Ost\r\nB\xC3\xBChne links");
        EXPECT_EQ(h.Soundkarte, "USB Audio CODEC");
        EXPECT_EQ(h.Ort, "M\xC3\xBCnchen");
        EXPECT_EQ(h.Plz, "80331");
        EXPECT_EQ(h.Adresse, "Hauptstr. 1");
        EXPECT_EQ(h.Veranstaltung, "Open Air");
        EXPECT_EQ(h.Veranstalter, "Stadt");
        EXPECT_EQ(h.Verantwortlicher, "Messbuero");
        EXPECT_EQ(h.ZEITRAUM, "20-23 Uhr");
        EXPECT_EQ(h.Verordnung, "DIN 15905-5");
        EXPECT_EQ(h.KALTEXT, "Kalibrator\r\nTyp 4231");
        // The fixture writes no KALOFF, and the converted record carries KALTEXT's value there.
        EXPECT_EQ(h.KALOFF, h.KALTEXT);
        EXPECT_EQ(h.textKorrIA, "Pos A");
        // The fixed headers have one correction position text, which is copied into textKorrIC and
        // textKorrIF as well.
        EXPECT_EQ(h.textKorrIC, "Pos A");
        EXPECT_EQ(h.textKorrIF, "Pos A");
        EXPECT_EQ(h.KORRE, "") << "an empty first line makes the whole text empty";
        EXPECT_EQ(h.KORRCALC, "Rechnung");
        EXPECT_EQ(h.LimitText, "Grenze");
        EXPECT_EQ(h.PAFIRMA, "PA GmbH");
        EXPECT_EQ(h.UNTERSCHREIB, "M. Muster");
        EXPECT_EQ(h.PAKONTAKT, "0123");
        // The third line at +303 lies behind the empty slot at +202 and is dropped.
        EXPECT_EQ(h.HINWEIS, "Zeile 1\r\nZeile 2");
        // A single byte above 0x7F in Windows-1252 can come out as a three-byte UTF-8 sequence.
        EXPECT_EQ(h.PA, "Line Array \xE2\x82\xAC 5000");
        EXPECT_EQ(h.KORMAXPos, "vorne");
        EXPECT_EQ(h.KORMESSPos, "FOH");
        EXPECT_EQ(h.myOwnName, kOldLongName);
        EXPECT_EQ(h.COPYKALFROM, "");
        EXPECT_EQ(h.COPYKORFROM, "korr.dzm");
        EXPECT_EQ(h.COPYDATAFROM, "");

        // Numbers taken over.
        EXPECT_EQ(+d.start, 45000.75);
        EXPECT_EQ(+d.LIMITLEQ, 99);
        EXPECT_EQ(+d.LIMITPEAK, 135);
        EXPECT_EQ(+d.STOP, 45000.9);
        EXPECT_EQ(+d.KALTIME, 44990.5);
        EXPECT_EQ(+d.kalVal, 102.5);
        EXPECT_EQ(+d.korrC, -1.5);
        EXPECT_EQ(+d.korrA, -2.5);
        EXPECT_EQ(+d.KORRTYP, 1);
        EXPECT_EQ(+d.MAXVAL, 127.0);
        EXPECT_EQ(+d.WARNPEAK, 130);
        EXPECT_EQ(+d.WARNLEQ, 96);
        EXPECT_EQ(+d.INTERVAL, 60);
        EXPECT_EQ(+d.MODUSID, 0);
        EXPECT_EQ(+d.LEQMaxVal, 98.5);
        EXPECT_EQ(+d.PEAKMaxVal, 133.25);
        EXPECT_EQ(+d.LEQKMaxVal, 101.0);
        EXPECT_EQ(+d.GRANGE, 0x750);
        EXPECT_EQ(+d.GTOP, 130);
        EXPECT_EQ(+d.DAUERLEQ, 1800);
        EXPECT_EQ(+d.DAUERLEQKURZ, 10);
        EXPECT_EQ(+d.PEAKWERTE, 1680);
        EXPECT_EQ(+d.COPYSTATE, 4);
        EXPECT_EQ(+d.DZVERSION, 0x0007000100000003);
        EXPECT_EQ(+d.CalTimeVMic, 44990.75);
        EXPECT_EQ(+d.CalValVMic, 98.0);
        EXPECT_EQ(+d.NachKomma, 1);
        EXPECT_EQ(+d.MessDauerFree, 99);
        EXPECT_EQ(+d.LEQFull, 97.5);

        // Conversions.
        EXPECT_EQ(+d.Version, 13);
        // Derived from the old limits: LimitLeqK takes LIMITLEQ 99 as 99.0, and leqKWarn takes
        // WARNLEQ 96.
        EXPECT_EQ(+d.LimitLeqK, 99.0);
        EXPECT_EQ(+d.leqKWarn, 96u);
        // The single korrTime of the old header fills all four correction times.
        for (const double t : {d.korrTimeA, d.korrTimeC, d.korrTimeZ, d.korrEMess}) {
            EXPECT_EQ(t, 44995.25);
        }
        for (const double zero : {d.offValVor, d.offValNach, d.offTimeVor, d.offTimeNach, d.KORRF}) {
            EXPECT_EQ(zero, 0.0);
        }
        // Reference levels the old files lack come out as -1.0.
        for (const double unknown : {d.kalRefSpl, d.offVRefSpl, d.offNRefSpl}) {
            EXPECT_EQ(unknown, -1.0);
        }
        // Values the fixture does not carry at all: PRECISION -1, minSPLKorr -60, KalGain -200 and
        // statusInfo 0.
        EXPECT_EQ(+d.PRECISION, -1);
        EXPECT_EQ(+d.minSPLKorr, -60);
        EXPECT_EQ(+d.KalGain, -200);
        EXPECT_EQ(+d.statusInfo, 0);
        // Version 7 has no protocol status field and gets 37; versions 8 and 9 read the 0x11 of
        // the fixture.
        EXPECT_EQ(+d.ProtokollStatus, version == 7 ? 37 : 0x11);

        // Records: blocks of layout C with their 80-bit leq, values, messages of layout M.
        ASSERT_EQ(p.content.blocks.size(), 2u);
        for (int k = 1; k <= 2; ++k) {
            const TBlockDaten7& b = p.content.blocks[k - 1];
            EXPECT_EQ(+b.id, k);
            EXPECT_EQ(+b.dBCMax, 128.5 + k);
            EXPECT_EQ(+b.currentCount, 14400 * k);
            EXPECT_EQ(+b.PeakHighTime, 45000.8 + k);
            EXPECT_EQ(+b.leq, 95.375 + k);
            EXPECT_EQ(+b.start, 45000.75 + k);
            EXPECT_EQ(+b.ende, 45000.77 + k);
            EXPECT_EQ(+b.next, 45000.78 + k);
            EXPECT_EQ(+b.clipCount, k);
            EXPECT_EQ(+b.leqK, -1.0);
            EXPECT_EQ(+b.LeqKHighTime, 0.0);
            EXPECT_EQ(b.remark.str(), k == 1 ? "---" : "Delta: 3.1%");
        }
        ASSERT_EQ(p.content.werte.size(), 3u);
        // For k = 3 the fixture wrote leq 93.125 + 3 = 96.125 and LeqK 95.25 + 3 = 98.25.
        EXPECT_EQ(+p.content.werte[2].id, 3);
        EXPECT_EQ(+p.content.werte[2].leq, 96.125);
        EXPECT_EQ(+p.content.werte[2].LeqK, 98.25);
        if (version == 7) {
            EXPECT_TRUE(p.content.sms.empty());
        } else {
            ASSERT_EQ(p.content.sms.size(), 2u);
            EXPECT_EQ(p.content.sms[0].zeitpunkt, 45000.8 + 1);
            EXPECT_EQ(p.content.sms[0].meldung,
                      "Grenzwert \xC3\xBC"
                      "berschritten");
            // The 103-character message fills its 112-byte record to the last byte.
            EXPECT_EQ(p.content.sms[1].meldung, std::string(103, 'm'));
        }
    }
}

TEST_F(OldVersionsTest, TextHeaderVersionsAreConverted) {
    for (const int version : {10, 11, 12}) {
        SCOPED_TRACE("version " + std::to_string(version));
        const ParsedImage p = parse(textHeaderFile(version));
        const TsaveItHeader13& h = p.content.header;
        const TSaveData13& d = h.theData;
        EXPECT_EQ(h.Soundkarte, "Karte");
        EXPECT_EQ(h.Ort, "Dresden");
        // The fixture's text has two leading spaces, a trailing space and CR LF, all of which are
        // trimmed.
        EXPECT_EQ(h.Veranstaltung, "Stadtfest");
        EXPECT_EQ(h.KALOFF,
                  "Pr\xC3\xBC"
                  "fger\xC3\xA4t");
        EXPECT_EQ(+d.GEWICHTUNG, 0x214);
        EXPECT_EQ(+d.LIMITLEQ, 97);
        EXPECT_EQ(+d.kalVal, 100.5);
        EXPECT_EQ(+d.KALART, 2);
        EXPECT_EQ(+d.LEQ120, 91.5);
        EXPECT_EQ(+d.WARNLEQ, 93);
        EXPECT_EQ(+d.leqKWarn, 93u) << "the short Leq warning takes WARNLEQ";
        for (const double unknown : {d.kalRefSpl, d.offVRefSpl, d.offNRefSpl}) {
            EXPECT_EQ(unknown, -1.0);
        }
        // Version 10 ignores the 104.0 at offset 332 and derives LimitLeqK from LIMITLEQ 97;
        // versions 11 and 12 read 104.0.
        EXPECT_EQ(+d.LimitLeqK, version == 10 ? 97.0 : 104.0);
        // Only version 12 is raised to 13; 10 and 11 keep their number.
        EXPECT_EQ(+d.Version, version == 12 ? 13 : version);
        if (version == 12) {
            EXPECT_EQ(+d.offValNach, -0.5);
            EXPECT_EQ(+d.offValVor, 0.25);
            EXPECT_EQ(+d.options, 1u);
        }

        ASSERT_EQ(p.content.blocks.size(), 2u);
        // The second block, k = 2: dBCMax 128.5 + 2, leq 95.375 + 2 and start 45000.75 + 2, the
        // same in all three layouts.
        const TBlockDaten7& b = p.content.blocks[1];
        EXPECT_EQ(+b.id, 2);
        EXPECT_EQ(+b.valDif, 1);
        EXPECT_EQ(+b.dBCMax, 130.5);
        EXPECT_EQ(+b.leq, 97.375);
        EXPECT_EQ(+b.start, 45002.75);
        EXPECT_EQ(+b.clipCount, 2);
        // Only the current record of version 12 has leqK, 99.0 + 2; layouts C and D give -1.0.
        EXPECT_EQ(+b.leqK, version == 12 ? 101.0 : -1.0);
        EXPECT_EQ(b.remark.str(), "---");
        ASSERT_EQ(p.content.werte.size(), 3u);
        // werte[0] comes from k = 1: 93.125 + 1.
        EXPECT_EQ(+p.content.werte[0].leq, 94.125);
        // Messages: version 12 reads its three; 10 and 11 read none.
        ASSERT_EQ(p.content.sms.size(), version == 12 ? 3u : 0u);
        if (version == 12) {
            EXPECT_EQ(p.content.sms[2].meldung, "Meldung 3");
            EXPECT_EQ(p.content.sms[2].zeitpunkt, 45000.8 + 3);
        }
    }
}

TEST_F(OldVersionsTest, HeaderOnlyLoadsLeaveTheListsEmpty) {
    // Both files contain blocks, values and messages, so empty lists show that the header modes
    // stop after the header, and a non-empty Soundkarte shows that the header was still read.
    for (const HandImage& file : {fixedHeaderFile(8), textHeaderFile(12)}) {
        for (const LoadMode mode : {LoadMode::Header, LoadMode::HeaderWithPassword}) {
            const ParsedImage p = parse(file, mode);
            EXPECT_EQ(p.content.header.Soundkarte.empty(), false);
            EXPECT_TRUE(p.content.werte.empty());
            EXPECT_TRUE(p.content.blocks.empty());
            EXPECT_TRUE(p.content.sms.empty());
        }
    }
}

TEST_F(OldVersionsTest, UnreadableVersionsAreRefusedWithAReason) {
    const struct {
        std::int32_t version;
        const char* reason;
    } cases[] = {
        {2, "version 2"}, {3, "version 3"},   {4, "version 4"},   {5, "version 5"},       {6, "version 6"},
        {0, "version 0"}, {-1, "version -1"}, {14, "version 14"}, {1000, "version 1000"},
    };
    for (const auto& c : cases) {
        // 9000 zero bytes exceed every header size used here, so a refusal can only come from the
        // version number, which each error must name.
        HandImage file(9000);
        file.i32At(0, c.version);
        Result<ParsedImage> parsed = parseFileImage(Bytes(file.bytes()), LoadMode::Full, defaults);
        ASSERT_FALSE(parsed.ok()) << c.version;
        EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
    }
}

}  // namespace
}  // namespace dezimo::test
