/*
 * Builds one complete measurement record for the report tests. The helpers at, reportValue and
 * reportBlock create the timestamps, value records and blocks. fillReportFixture copies the
 * record's current header, overwrites the listed fields, and hands header, values, blocks and the
 * message to SetContent with status Complete.
 */
#pragma once
// A small measurement for the report tests: an evening event from 20:00 to midnight under a
// fixed-grid regulation (LAeq30min evaluated, LCpeak evaluated, LAeq10s not in the report), one
// decimal, limits 99 dB and 135 dB, a calibration with checks before and after, correction
// factors by consecutive measurement (Z not determined), three values, two blocks, a message.

#include <string>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "data/TDaten.h"

namespace dezimo::test {

// Year and month are fixed; only day and time vary, and milliseconds default to 0.
inline TDateTime at(int day, int hour, int minute, int second, int ms = 0) {
    return encodeDateTime({2026, 5, day, hour, minute, second, ms});
}

// Brace-initialised, so every field not set here is zero; clips defaults to 0.
inline TSaveIT6 reportValue(int id, TDateTime time, double peak, double leqK, double leq, int clips = 0) {
    TSaveIT6 w{};
    w.id = id;
    w.TimeStamp = time;
    w.Peak = peak;
    w.LeqK = leqK;
    w.leq = leq;
    w.clipCount = clips;
    return w;
}

inline TBlockDaten7 reportBlock(int id, TDateTime start, TDateTime end, double leq, double peak, int clips,
                                const char* remark) {
    TBlockDaten7 b{};
    b.id = id;
    b.start = start;
    b.ende = end;
    b.leq = leq;
    b.dBCMax = peak;
    b.clipCount = clips;
    b.remark.assign(remark);
    return b;
}

// Fills `record` with the fixture (status complete).
inline void fillReportFixture(TDaten& record) {
    TDatenContent c;
    // Starts from the record's existing header, so header fields not assigned below keep their
    // values.
    c.header = record.GetHeader();
    TSaveData13& d = c.header.theData;
    d.start = at(12, 20, 0, 0);
    d.STOP = at(13, 0, 0, 0);
    // Three filter codes packed at bit offsets 8, 4 and 0.
    d.GEWICHTUNG = (kFilterA << 4) | (kFilterA << 8) | kFilterC;
    d.PEAKWERTE = kPeakWeightingPeak;
    // 1800 s and 10 s are the lengths behind LAeq30min and LAeq10s.
    d.DAUERLEQ = 1800;
    d.DAUERLEQKURZ = 10;
    d.INTERVAL = 60;
    d.LIMITLEQ = 99;
    d.LIMITPEAK = 135;
    d.NachKomma = 1;
    d.ProtokollStatus = 0x01 | 0x04;  // Leq and peak evaluated against their limits
    d.KALART = 0;
    d.KALTIME = at(12, 19, 30, 0);
    d.kalRefSpl = 114.0;
    d.PRECISION = 2;
    d.offTimeVor = at(12, 19, 45, 10);
    d.offValVor = 0.0;
    d.offVRefSpl = 114.0;
    d.offTimeNach = at(13, 0, 5, 0);
    // The check after the measurement deviates by 0.3, which the report formats as "+0,3 dB"; the
    // check before deviates by 0.0, shown as "±0,0 dB".
    d.offValNach = 0.3;
    d.KORRTYP = 1;
    d.korrA = -2.125;
    d.korrC = 0.0;
    // -333.0 marks a factor not determined; Correction(-333.0, true) prints "---".
    d.KORRF = -333.0;
    d.korrTimeA = at(12, 19, 50, 0);
    d.korrTimeC = at(12, 19, 50, 0);
    d.korrTimeZ = at(12, 19, 50, 0);
    d.korrEMess = at(12, 19, 52, 0);
    d.MAXVAL = 141.2;
    d.LEQMaxVal = 99.06;
    d.LEQMaxTime = at(12, 20, 15, 0);
    d.PEAKMaxVal = 128.4;
    d.PEAKMaxTime = at(12, 23, 40, 12);
    d.LEQ120 = 97.3;
    d.LEQFull = 96.8;
    // Four 16-bit fields: 2026, 1, 2, 7, which ReportFormat::Version renders as "2026.1.2.7".
    d.DZVERSION = (std::int64_t{2026} << 48) | (std::int64_t{1} << 32) | (std::int64_t{2} << 16) | 7;
    c.header.Veranstaltung = "Sommerfest";
    c.header.Veranstalter = "Stadt Musterhausen";
    c.header.LocationText = "Marktplatz, Bühne Süd";
    c.header.Adresse = "Am Markt 1";
    c.header.Plz = "12345";
    c.header.Ort = "Musterhausen";
    c.header.ZEITRAUM = "20:00 - 24:00";
    c.header.Verantwortlicher = "Messbüro Beispiel";
    c.header.UNTERSCHREIB = "A. Prüfer";
    c.header.PAKONTAKT = "";
    c.header.PAFIRMA = "X";
    c.header.PA = "Line-Array, FoH 25 m";
    c.header.KALTEXT = "Kalibrator K1, 94/114 dB";
    c.header.KALOFF = "Kalibrator K1";
    c.header.textKorrIA = "Publikum, erste Reihe";
    c.header.textKorrIC = "Publikum, erste Reihe";
    c.header.KORRE = "FoH";
    c.header.LimitText = "";
    c.header.Soundkarte = "USB Audio";
    c.header.Verordnung = "DIN 15905-5";
    c.header.HINWEIS =
        "Die Messung lief ohne Unterbrechung. Kennung der Messkette: "
        "Mikrofon-Vorverstaerker-Wandler-Rechner-Seriennummer-0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ-"
        "abcdefghijklmnop "
        "am Ende.";
    // The first value repeats LEQMaxVal and LEQMaxTime (99.06 at 20:15). The second carries 96
    // clips, which ClipDuration shows as "0,00 s". The third, at midnight, is all zero and prints
    // as "---".
    c.werte = {reportValue(0, at(12, 20, 15, 0), 120.0, 100.2, 99.06),
               reportValue(1, at(12, 20, 16, 0), 121.27, 98.04, 99.05, 96),
               reportValue(2, at(13, 0, 0, 0), 0.0, 0.0, 0.0)};
    // The second block ends at midnight of the next day, which BlockEnd prints as "24:00:00".
    c.blocks = {reportBlock(1, at(12, 23, 0, 0), at(12, 23, 30, 0), 97.25, 128.4, 0, "---"),
                reportBlock(2, at(12, 23, 30, 0), at(13, 0, 0, 0), 96.04, 126.0, 96, "Delta: 3,1%")};
    c.sms = {TSMS{at(12, 21, 3, 4), "Grenzwert LAeq überschritten"}};
    record.SetContent(std::move(c), RecordStatus::Complete);
}

}  // namespace dezimo::test
