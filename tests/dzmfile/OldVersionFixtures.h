/*
 * Builds byte images of measurement files of versions 7 to 12 by hand, each carrying the same
 * measurement, for the conversion tests. fixedHeaderFile writes versions 7 to 9: a large fixed
 * header whose short strings and numbers sit at the offsets of a FixedHeaderOffsets table, then
 * 180-byte blocks, 44-byte values and, from version 8 on, 112-byte messages. textHeaderFile writes
 * versions 10 to 12: a 344-byte header placed through ShortHeaderOffsets, the 29 length-prefixed
 * UTF-16 texts of appendOldTexts, blocks in the record layout of the version, values and three
 * messages. The header counts come from kOldNumBlocks and kOldNumValues, the same constants that
 * drive the record loops, so counts and records stay in step.
 */
#pragma once
// Files of the older versions 7 to 12, built by hand from their documented layouts. Every
// fixture carries the same measurement (`kOld...` values below) so the tests can check the
// conversion field by field. Texts of versions 7 to 9 are Windows-1252 short strings.

#include <cstdint>
#include <string>

#include "tests/dzmfile/DzmTestSupport.h"

namespace dezimo::test {

inline constexpr int kOldNumBlocks = 2;
inline constexpr int kOldNumValues = 3;

// Offsets of the fixed headers of versions 7 and 8/9 as documented.
struct FixedHeaderOffsets {
    std::size_t headerSize;
    // Offsets of the length bytes of the short strings; the fields ending in 2 hold a second line
    // of the same text.
    std::size_t locationText, locationText2, soundkarte, ort, plz, adresse, veranstaltung, veranstalter,
        verantwortlicher, zeitraum, verordnung, kaltext, kaltext2, textKorrIA, korre, korre2, korrcalc,
        limitText, pafirma, unterschreib, pakontakt, hinweis, pa, kormaxPos, kormessPos, myOwnName,
        copyKalFrom, copyKorFrom, copyDataFrom;
    // Offsets of the numeric fields, written by fixedHeaderFile as 4-byte integers, 8-byte
    // integers or doubles.
    std::size_t start, limitLeq, limitPeak, stop, kalTime, kalVal, korrTime, korrC, korrA, korrTyp, maxVal,
        warnPeak, warnLeq, interval, modusId, leqMaxVal, peakMaxVal, leqKMaxVal, grange, gtop, dauerLeq,
        dauerLeqKurz, peakWerte, numBlock, numWerte, copyState, dzVersion, calTimeVMic, calValVMic, nachKomma,
        messDauerFree, leqFull;
    std::size_t protokollStatus, numSms;  // 0: not in this version
};

// clang-format off
inline constexpr FixedHeaderOffsets kVersion7Offsets{
    7968, 12,   253,  124,  185,  246,  354,  455,  556,  657,  758,  859,  996,  1057, 1168, 1492, 1573, 1816,
    2140, 2332, 2433, 2534, 2635, 5160, 5968, 6372, 6792, 7124, 7380, 7636,
    116,  964,  968,  972,  980,  1120, 1140, 1148, 1156, 1164, 2324, 6776, 6780, 6784, 6788, 7048, 7064, 7080,
    7096, 7100, 7104, 7108, 7112, 7116, 7120, 7892, 7896, 7904, 7912, 7928, 7932, 7936,
    0,    0};

// Version 9 uses this table as well; only its header is longer, 8016 bytes instead of 8012, with
// the extra four bytes left zero.
inline constexpr FixedHeaderOffsets kVersion8Offsets{
    8012, 12,   293,  124,  225,  286,  394,  495,  596,  697,  798,  899,  1036, 1097, 1208, 1532, 1613, 1856,
    2180, 2372, 2473, 2574, 2675, 5200, 6008, 6412, 6832, 7164, 7420, 7676,
    116,  1004, 1008, 1012, 1020, 1160, 1180, 1188, 1196, 1204, 2364, 6816, 6820, 6824, 6828, 7088, 7104, 7120,
    7136, 7140, 7144, 7148, 7152, 7156, 7160, 7932, 7936, 7944, 7952, 7968, 7972, 7976,
    8000, 8004};
// clang-format on

// A long file name (over 100 characters): the file-name fields hold up to 255.
inline const std::string kOldLongName =
    "C:\\Users\\Messtechnik\\Documents\\Dezimo\\Messungen\\2019\\Sommer\\Open Air "
    "Stadtpark\\Hauptbuehne_Samstag_"
    "Abend.dzm";

// Version 7, 8 or 9 with 2 blocks (layout C), 3 values and, for 8 and 9, 2 messages (layout M).
inline HandImage fixedHeaderFile(int version) {
    const FixedHeaderOffsets& o = version == 7 ? kVersion7Offsets : kVersion8Offsets;
    HandImage h(version == 9 ? 8016 : o.headerSize);
    h.i32At(0, version);
    // The location text spans two short strings, which the tests expect joined with CR LF; bytes
    // above 0x7F in these strings are single Windows-1252 bytes that the tests expect as UTF-8.
    h.shortStringAt(o.locationText, "Club Ost").shortStringAt(o.locationText2, "B\xFChne links");
    h.shortStringAt(o.soundkarte, "USB Audio CODEC")
        .shortStringAt(o.ort, "M\xFCnchen")
        .shortStringAt(o.plz, "80331");
    h.shortStringAt(o.adresse, "Hauptstr. 1").shortStringAt(o.veranstaltung, "Open Air");
    h.shortStringAt(o.veranstalter, "Stadt").shortStringAt(o.verantwortlicher, "Messbuero");
    h.shortStringAt(o.zeitraum, "20-23 Uhr").shortStringAt(o.verordnung, "DIN 15905-5");
    h.shortStringAt(o.kaltext, "Kalibrator").shortStringAt(o.kaltext2, "Typ 4231");
    h.shortStringAt(o.textKorrIA, "Pos A");
    // An empty first line followed by a filled second one: the tests expect the whole text to come
    // out empty.
    h.shortStringAt(o.korre, "").shortStringAt(o.korre2, "hinter leerer erster Zeile");
    h.shortStringAt(o.korrcalc, "Rechnung").shortStringAt(o.limitText, "Grenze");
    h.shortStringAt(o.pafirma, "PA GmbH").shortStringAt(o.unterschreib, "M. Muster");
    // HINWEIS lines are 101 bytes apart; the slot at +202 stays empty, so the line at +303 lies
    // behind an empty line and the tests expect only the first two.
    h.shortStringAt(o.pakontakt, "0123")
        .shortStringAt(o.hinweis, "Zeile 1")
        .shortStringAt(o.hinweis + 101, "Zeile 2");
    h.shortStringAt(o.hinweis + 303, "nach einer Leerzeile");
    h.shortStringAt(o.pa, "Line Array \x80 5000")
        .shortStringAt(o.kormaxPos, "vorne")
        .shortStringAt(o.kormessPos, "FOH");
    // kOldLongName takes more than 100 bytes of its field; COPYKALFROM and COPYDATAFROM are not
    // written and keep a zero length byte.
    h.shortStringAt(o.myOwnName, kOldLongName).shortStringAt(o.copyKorFrom, "korr.dzm");

    h.f64At(o.start, 45000.75).i32At(o.limitLeq, 99).i32At(o.limitPeak, 135).f64At(o.stop, 45000.9);
    h.f64At(o.kalTime, 44990.5).f64At(o.kalVal, 102.5).f64At(o.korrTime, 44995.25).f64At(o.korrC, -1.5);
    h.f64At(o.korrA, -2.5)
        .i32At(o.korrTyp, 1)
        .f64At(o.maxVal, 127.0)
        .i32At(o.warnPeak, 130)
        .i32At(o.warnLeq, 96);
    h.i32At(o.interval, 60).i32At(o.modusId, 0).f64At(o.leqMaxVal, 98.5).f64At(o.peakMaxVal, 133.25);
    h.f64At(o.leqKMaxVal, 101.0).i32At(o.grange, 0x750).i32At(o.gtop, 130).i32At(o.dauerLeq, 1800);
    h.i32At(o.dauerLeqKurz, 10).i32At(o.peakWerte, 1680).i32At(o.numBlock, kOldNumBlocks);
    h.i32At(o.numWerte, kOldNumValues).i32At(o.copyState, 4).i64At(o.dzVersion, 0x0007000100000003);
    h.f64At(o.calTimeVMic, 44990.75)
        .f64At(o.calValVMic, 98.0)
        .i32At(o.nachKomma, 1)
        .i32At(o.messDauerFree, 99);
    h.f64At(o.leqFull, 97.5);
    // Version 7 has neither protocol status nor message count, so its table holds zero for both
    // and nothing is written there.
    if (o.protokollStatus != 0) {
        h.i32At(o.protokollStatus, 0x11).i32At(o.numSms, 2);
    }

    for (int k = 1; k <= kOldNumBlocks; ++k) {  // layout C
        // Layout C is 180 bytes: leq is an 80-bit extended at 28 taking ten bytes, so the next
        // double starts at 40, and the remark sits at 76. Values like 95.375 + k are exact in a
        // double, which extendedAt needs.
        HandImage b(180);
        b.i32At(0, k).i32At(4, 0).f64At(8, 128.5 + k).i32At(16, 14400 * k).f64At(20, 45000.8 + k);
        b.extendedAt(28, 95.375 + k).f64At(40, 45000.75 + k).f64At(48, 45000.77 + k).f64At(56, 45000.78 + k);
        b.f64At(64, 0.0).i32At(72, k).shortStringAt(76, k == 1 ? "---" : "Delta: 3.1%");
        h.append(b);
    }
    for (int k = 1; k <= kOldNumValues; ++k) {
        HandImage v(44);
        // valDif at 4 is left zero.
        v.i32At(0, k).f64At(8, 45000.75 + k / 1440.0).i32At(16, k).f64At(20, 120.5 + k).f64At(28, 95.25 + k);
        v.f64At(36, 93.125 + k);
        h.append(v);
    }
    if (version != 7) {
        for (int k = 1; k <= 2; ++k) {  // layout M
            // A layout-M message is 112 bytes: an 8-byte time and a short string with room for 103
            // bytes, which the second message fills exactly (8 + 1 + 103 = 112).
            HandImage m(112);
            m.f64At(0, 45000.8 + k)
                .shortStringAt(8, k == 1 ? "Grenzwert \xFC"
                                           "berschritten"
                                         : std::string(103, 'm'));
            h.append(m);
        }
    }
    return h;
}

// The 29 texts of versions 10 to 12 (file order); only a few are set.
inline void appendOldTexts(HandImage& h) {
    // Three set texts, the 25 from k = 3 to 27 and KALOFF make the 29; at k = 5 the sixth text,
    // Veranstaltung in file order, carries spaces and a line break around its word.
    h.text(u"Karte").text(u"Dresden").text(u"01067");
    for (int k = 3; k < 28; ++k) {
        h.text(k == 5 ? u"  Stadtfest \r\n" : u"");
    }
    h.text(
        u"Pr\u00FC"
        u"fger\u00E4t");  // KALOFF
}

// Header fields common to the 344-byte headers, at the offsets of the current layout (versions 10
// and 11); version 12 passes its own offsets.
struct ShortHeaderOffsets {
    std::size_t gewichtung, limitLeq, kalVal, kalart, warnLeq, leq120, numBlock, numWerte, limitLeqK, numSms,
        options, leqKWarn;
};
// Versions 10 and 11 carry no message count, options or short Leq warning, so those offsets are 0
// and textHeaderFile writes them only for version 12.
inline constexpr ShortHeaderOffsets kVersion10Offsets{20, 24, 48, 96, 188, 308, 272, 276, 332, 0, 0, 0};
// From kalart on, the version-12 fields lie 24 bytes earlier than in version 10, for example 96 -
// 72 = 24 and 332 - 308 = 24.
inline constexpr ShortHeaderOffsets kVersion12Offsets{20, 24, 48, 72, 164, 284, 248, 252, 308, 320, 336, 340};

// Version 10 (blocks layout C), 11 (layout D) or 12 (current records and 3 messages).
inline HandImage textHeaderFile(int version) {
    const ShortHeaderOffsets& o = version == 12 ? kVersion12Offsets : kVersion10Offsets;
    HandImage h(344);
    h.i32At(0, version).i32At(o.gewichtung, 0x214).i32At(o.limitLeq, 97).f64At(o.kalVal, 100.5);
    h.i32At(o.kalart, 2).i32At(o.warnLeq, 93).f64At(o.leq120, 91.5).i32At(o.numBlock, kOldNumBlocks);
    h.i32At(o.numWerte, kOldNumValues).f64At(o.limitLeqK, 104.0);
    if (version == 12) {
        // The doubles at the fixed offsets 56 and 64 are read back by the tests as offValNach -0.5
        // and offValVor 0.25.
        h.f64At(56, -0.5).f64At(64, 0.25).i32At(o.numSms, 3).i32At(o.options, 1).i32At(o.leqKWarn, 99);
    }
    appendOldTexts(h);
    for (int k = 1; k <= kOldNumBlocks; ++k) {
        // Layout C keeps leq as an 80-bit extended at 28 and the start at 40.
        if (version == 10) {  // layout C
            HandImage b(180);
            b.i32At(0, k).i32At(4, 1).f64At(8, 128.5 + k).extendedAt(28, 95.375 + k).f64At(40, 45000.75 + k);
            b.i32At(72, k).shortStringAt(76, "---");
            h.append(b);
        } else if (version == 11) {  // layout D
            // Layout D is 4 bytes shorter: leq is a plain double at 28, so the start moves to 36,
            // clipCount to 68 and the remark to 72.
            HandImage b(176);
            b.i32At(0, k).i32At(4, 1).f64At(8, 128.5 + k).f64At(28, 95.375 + k).f64At(36, 45000.75 + k);
            b.i32At(68, k).shortStringAt(72, "---");
            h.append(b);
        } else {  // current block record
            // The current 192-byte record adds leqK at 36, which moves the start to 44 and the
            // remark to 88; the tests read 99.0 + 2 = 101.0 back from the second block.
            HandImage b(192);
            b.i32At(0, k).i32At(4, 1).f64At(8, 128.5 + k).f64At(28, 95.375 + k).f64At(36, 99.0 + k);
            b.f64At(44, 45000.75 + k).i32At(84, k).shortStringAt(88, "---");
            h.append(b);
        }
    }
    for (int k = 1; k <= kOldNumValues; ++k) {
        HandImage v(44);
        // Only id, time stamp and leq are set; the other value fields stay zero.
        v.i32At(0, k).f64At(8, 45000.75 + k / 1440.0).f64At(36, 93.125 + k);
        h.append(v);
    }
    // Messages as in the current version; versions 10 and 11 do not read them.
    for (int k = 1; k <= 3; ++k) {
        // Each text is "Meldung " plus the digit of k, built as one UTF-16 unit.
        h.f64(45000.8 + k).text(u"Meldung " + std::u16string(1, static_cast<char16_t>(u'0' + k)));
    }
    return h;
}

}  // namespace dezimo::test
