/*
 * Tests recordSummary, which lists a measurement record as CRLF-separated lines: file name,
 * regulation, event, start and end, and the three maxima. Values are rounded to the record's
 * decimal count and use the user's decimal separator. The event line is left out when the event is
 * empty.
 */
#include <gtest/gtest.h>

#include "app/startup/RecordSummary.h"
#include "common/DecimalSeparator.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

TEST(RecordSummary, NamesFileRegulationTimesAndMaximaWithTheRecordsDecimals) {
    SetCurrentLang(kLangGerman);
    VirtualClock clock;
    TDaten record(clock);
    record.SetVorschrift("DIN 15905-5");
    record.SetVeranstaltung("Sommerfest");
    // Durations of 1800 s and 10 s appear in the labels as 30min and 10s.
    record.SetLEQDauer(1800);
    record.SetLEQKurzDauer(10);
    record.SetPeakWerte(2);
    record.SetFilter(0, 1);
    record.SetFilter(1, 1);
    record.SetFilter(2, 2);
    // With one decimal, 98.44 becomes 98.4, 101.06 becomes 101.1 and 131.96 becomes 132.0.
    record.SetNKS(1);
    record.SetStartTime(encodeDateTime({2026, 7, 4, 20, 0, 0}));
    record.SetStopTime(encodeDateTime({2026, 7, 4, 23, 30, 15}));
    record.SetLEQmax(98.44, encodeDateTime({2026, 7, 4, 22, 0, 0}));
    record.SetLEQKmax(101.06, encodeDateTime({2026, 7, 4, 22, 10, 0}));
    record.SetPeakMax(131.96, encodeDateTime({2026, 7, 4, 22, 11, 0}));

    const LocaleDateTimeFormatter dates("%d.%m.%Y", "%H:%M:%S");
    // The separator is taken from the user's setting, so the expected text holds on any locale.
    const std::string sep(1, UserDecimalSeparator());
    EXPECT_EQ(recordSummary(record, "Sommerfest.dzm", dates),
              "Datei: Sommerfest.dzm\r\n"
              "DIN 15905-5\r\n"
              "Veranstaltung: Sommerfest\r\n"
              "Beginn der Messung: 04.07.2026 20:00:00\r\n"
              "Ende der Messung: 04.07.2026 23:30:15\r\n"
              "Maximaler LAeq30min (Raster) der Messung: 98" +
                  sep +
                  "4 dB\r\n"
                  "Maximaler LAeq10s der Messung: 101" +
                  sep +
                  "1 dB\r\n"
                  "Maximaler LCpeak der Messung: 132" +
                  sep + "0 dB");

    record.SetVeranstaltung("");  // no event: no line for it
    EXPECT_EQ(recordSummary(record, "x.dzm", dates).find("Veranstaltung"), std::string::npos);
}

}  // namespace
}  // namespace dezimo
