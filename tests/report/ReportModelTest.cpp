// The printed report's content: print choices, the block table, the single values with their
// exceedance frames, and the protocol's lines, summary and closing paragraph.

#include <gtest/gtest.h>

#include <algorithm>

#include "report/ReportModel.h"
#include "tests/report/ReportFixture.h"
#include "texts/TextTable.h"

namespace dezimo::test {
namespace {

// Fixture for the report-model tests: each test starts from the record that fillReportFixture
// fills, with German as the current language.
class ReportModelTest : public ::testing::Test {
protected:
    // BuildBlockTable and BuildSingleValues take no language argument, so the German headers and
    // decimal commas they are expected to produce depend on this SetCurrentLang call.
    void SetUp() override {
        SetCurrentLang(kLangGerman);
        fillReportFixture(record);
    }
    // Marks the part as selected and sets the three quantity flags; l120, lFull, option and valSet
    // keep their defaults.
    static PrintInfo choice(bool leq, bool leqK, bool peak) {
        PrintInfo info;
        info.selected = true;
        info.leq = leq;
        info.leqK = leqK;
        info.peak = peak;
        return info;
    }
    // Asks for all three quantities in the protocol and leaves singleValues and graph at their
    // defaults; only the language varies between callers.
    ReportDocument build(int lang = kLangGerman) {
        ReportRequest request;
        request.langId = lang;
        request.protocol = choice(true, true, true);
        return BuildReport(record, request);
    }
    // The value of the first line with this label; "<none>" when there is none.
    static std::string valueOf(const ReportDocument& doc, const std::string& label) {
        // Only items of kind Line count, so a Heading with the same text as a label is never
        // returned.
        const auto it = std::find_if(doc.protocol.begin(), doc.protocol.end(), [&](const ProtocolItem& item) {
            return item.kind == ProtocolItemKind::Line && item.label == label;
        });
        return it == doc.protocol.end() ? "<none>" : it->value;
    }
    // Compares whole items, so it only finds a Heading whose value is empty.
    static bool hasHeading(const ReportDocument& doc, const std::string& text) {
        return std::find(doc.protocol.begin(), doc.protocol.end(),
                         ProtocolItem{ProtocolItemKind::Heading, text, {}}) != doc.protocol.end();
    }

    // Members are built in declaration order, so clock must be declared before record, which is
    // constructed with it.
    VirtualClock clock{0, 0};
    TDaten record{clock};
};

// The four set bits of 135 are read as option, selected, leq and valSet, and the other four flags
// stay clear.
TEST(PrintInfo, StoredBitsReadAsTheirChoices) {
    const PrintInfo info = PrintInfo::FromBits(135);  // binary 10000111
    EXPECT_TRUE(info.option && info.selected && info.leq && info.valSet);
    EXPECT_FALSE(info.leqK || info.peak || info.l120 || info.lFull);
    // For each listed value, FromBits followed by ToBits gives back the same number, so all eight
    // bits survive the round trip.
    for (const int bits : {0, 1, 135, 255, 0x5A}) {
        EXPECT_EQ(PrintInfo::FromBits(bits).ToBits(), bits);
    }
    // A default PrintState is not confirmed; this test only shows it becomes confirmed once
    // protocol, single values and graph all have valSet.
    PrintState state;
    EXPECT_FALSE(state.DirectPrintConfirmed());
    state.protocol.valSet = state.singleValues.valSet = state.graph.valSet = true;
    EXPECT_TRUE(state.DirectPrintConfirmed());
}

// In the Printed style a level is written with a decimal comma and one blank before "dB".
TEST_F(ReportModelTest, BlockTableShowsTheReportQuantitiesAndMidnight) {
    const BlockTable table =
        BuildBlockTable(record, choice(true, true, true), ReportFormat(1, 1), BlockTableStyle::Printed);
    // Leq and peak in the report, no third quantity: the overloads take the third column.
    EXPECT_EQ(table.headerUpper, (BlockTableCells{"Datum", "Dauer [hh:mm:ss]", "LAeq30min", "LCpeak"}));
    EXPECT_EQ(table.headerLower,
              (BlockTableCells{"Start [hh:mm:ss]", "Ende [hh:mm:ss]", "Übersteuerungen", "Bemerkung"}));
    // The fixture holds two half-hour blocks; the second one ends at "24:00:00" rather than
    // "00:00:00".
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].upper, (BlockTableCells{"12.05.2026", "00:30:00", "97,3 dB", "128,4 dB"}));
    EXPECT_EQ(table.rows[0].lower, (BlockTableCells{"23:00:00", "23:30:00", "0,00 s", "---"}));
    EXPECT_EQ(table.rows[1].upper, (BlockTableCells{"12.05.2026", "00:30:00", "96,0 dB", "126,0 dB"}));
    // The remark column carries the delta with a trailing asterisk, which the footnote starting
    // with "* " explains.
    EXPECT_EQ(table.rows[1].lower, (BlockTableCells{"23:30:00", "24:00:00", "0,00 s", "Delta: 3,1%*"}));
    EXPECT_EQ(table.footnote.substr(0, 2), "* ");

    // A quantity left out of the printout shows no level; the text style adds the averaging mode.
    const BlockTable text =
        BuildBlockTable(record, choice(true, false, false), ReportFormat(2, 1), BlockTableStyle::Text);
    EXPECT_EQ(text.headerUpper[2], "LAeq30min (Fixed)");
    // The Text style uses a decimal point and two blanks before "dB", so text columns differ from
    // printed ones.
    EXPECT_EQ(text.rows[0].upper[2], "97.3  dB");
    // With leqK and peak left out, the fourth column holds "---" instead of a level.
    EXPECT_EQ(text.rows[0].upper[3], "---");
}

TEST_F(ReportModelTest, BlockTableWithPeakAsThirdQuantity) {
    // The header is copied and changed, then written back through SetContent with status Complete;
    // only ProtokollStatus differs from the fixture.
    TsaveItHeader13 header = record.GetHeader();
    header.theData.ProtokollStatus = 0x01 | 0x02 | 0x04;
    TDatenContent content = record.GetContent();
    content.header = header;
    record.SetContent(std::move(content), RecordStatus::Complete);
    const BlockTable table =
        BuildBlockTable(record, choice(true, true, true), ReportFormat(1, 1), BlockTableStyle::Printed);
    // With these status bits the report has a third quantity, so LAeq10s takes the fourth upper
    // column and the peak moves to the third lower cell, where the overloads used to be.
    EXPECT_EQ(table.headerUpper[3], "LAeq10s");
    EXPECT_EQ(table.headerLower[2], "LCpeak");
    // The peak of the second block now appears in the lower row's third cell.
    EXPECT_EQ(table.rows[1].lower[2], "126,0 dB");
}

TEST_F(ReportModelTest, SingleValuesFrameOnlyValuesAboveTheRealLimit) {
    // LIMITLEQ 99 with one decimal: the real limit is 99.05; 99.06 exceeds it, 99.05 does not.
    const SingleValuesList list =
        BuildSingleValues(record, choice(true, false, true), true, ReportFormat(1, 1));
    EXPECT_EQ(list.titles,
              (std::vector<std::string>{"Zeit (Ende)", "LAeq30min", "LCpeak", "Übersteuerungen"}));
    // The five rows are two date lines and three values; a date line puts its date in the time
    // field and sets dateLine.
    ASSERT_EQ(list.rows.size(), 5u);
    const std::vector<std::pair<std::string, bool>> expected = {{"12.05.2026", false},
                                                                {"20:15:00", true},
                                                                {"20:16:00", false},
                                                                {"13.05.2026", false},
                                                                {"00:00:00", false}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list.rows[i].time, expected[i].first);
        EXPECT_EQ(list.rows[i].marked, expected[i].second) << i;
    }
    EXPECT_TRUE(list.rows[0].dateLine && list.rows[3].dateLine);
    // Only the chosen quantities get a level, so leqK is missing and each row holds two levels.
    EXPECT_EQ(list.rows[1].levels, (std::vector<std::string>{"99,1 dB", "120,0 dB"}));
    // The value at the end of the measurement shows "---" for both levels.
    EXPECT_EQ(list.rows[4].levels, (std::vector<std::string>{"---", "---"}));

    // Without the framing choice nothing is marked.
    const SingleValuesList plain =
        BuildSingleValues(record, choice(true, false, true), false, ReportFormat(1, 1));
    // The same record without the framing flag marks no row, even though 99.06 is above the limit.
    EXPECT_FALSE(plain.rows[1].marked);

    // ExceedanceMarks reads the limits from the record alone, so marking does not depend on any
    // print choice.
    const ExceedanceMarks marks(record);
    // A peak of 135.06 is above the real peak limit of 135.05, and a Leq of 90 is below its limit,
    // so only the peak bit is set.
    EXPECT_EQ(marks.MarkWord(reportValue(0, 0, 135.06, 120.0, 90.0)), kMarkPeak);
    // A peak of exactly 135.05 does not exceed, the Leq of 99.06 does, and the trailing 1 adds the
    // clip bit.
    EXPECT_EQ(marks.MarkWord(reportValue(0, 0, 135.05, 120.0, 99.06, 1)), kMarkLeq | kMarkClip);
    // The short Leq is not evaluated: however high, no mark.
    EXPECT_EQ(marks.MarkWord(reportValue(0, 0, 0.0, 150.0, 0.0)), 0);
}

TEST_F(ReportModelTest, ProtocolLinesHoldTheRecordsValues) {
    const ReportDocument doc = build();
    EXPECT_EQ(doc.title, "Messprotokoll");
    EXPECT_EQ(doc.jobTitle, "Dezimo Messprotokoll Sommerfest");
    // A location with two parts becomes one value, joined by a newline.
    EXPECT_EQ(valueOf(doc, "Veranstaltungsort"), "Marktplatz, Bühne Süd\nAm Markt 1, 12345 Musterhausen");
    EXPECT_EQ(valueOf(doc, "Datum der Veranstaltung"), "12.05.2026");
    EXPECT_EQ(valueOf(doc, "Beginn der Messung"), "12.05.2026 20:00:00");
    EXPECT_EQ(valueOf(doc, "Ende der Messung"), "13.05.2026 00:00:00");
    // Too short to be a value: "---"; too short to be worth a line: no line at all.
    EXPECT_EQ(valueOf(doc, "Begrenzung des Spitzenpegels"), "---");
    EXPECT_EQ(valueOf(doc, "Tel/e-mail"), "<none>");
    EXPECT_EQ(valueOf(doc, "Personal PA / FoH"), "<none>");
    EXPECT_EQ(valueOf(doc, "Genauigkeit"), "Klasse 2 (\u00b1 1,5 dB)");
    // The reference level has no blank before "dB", unlike the other levels.
    EXPECT_EQ(valueOf(doc, "Referenzpegel"), "114,0dB");
    EXPECT_EQ(valueOf(doc, "Kalibrierung"), "12.05.2026 19:30");
    EXPECT_EQ(valueOf(doc, "Vor der Messung"), "12.05.2026 19:45:10");
    // A zero deviation is written with the plus-minus sign.
    EXPECT_EQ(valueOf(doc, "Abweichung von Kalibrierung"), "\u00b10,0 dB");
    // A positive drift is written with an explicit plus sign.
    EXPECT_EQ(valueOf(doc, "Drift während der Messung"), "+0,3 dB");
    EXPECT_EQ(valueOf(doc, "Verwendete Software"), "Dezimo 2026, Version: 2026.1.2.7");
    EXPECT_EQ(valueOf(doc, "Rechnerischer Maximalpegel"), "141,2 dB");
    // Correction factors are given to three decimals.
    EXPECT_EQ(valueOf(doc, "Korrekturfaktor KA"), "-2,125 dB");
    EXPECT_EQ(valueOf(doc, "Korrekturfaktor KC"), "\u00b10,000 dB");
    EXPECT_EQ(valueOf(doc, "Korrekturfaktor ohne Bewertung (Z)"), "<none>");  // no quantity uses Z
    // An event line uses its timestamp as the label and the event text as the value.
    EXPECT_EQ(valueOf(doc, "12.05.2026 21:03:04"), "Grenzwert LAeq überschritten");
    // All corrections at one time of day: one location line without suffix.
    EXPECT_EQ(valueOf(doc, "Immissionsort"), "Publikum, erste Reihe");
    EXPECT_EQ(valueOf(doc, "Zeitpunkt der Messung"), "12.05.2026 19:50");
}

TEST_F(ReportModelTest, SummaryListsTheEvaluatedQuantitiesThenTheBlocks) {
    const ReportDocument doc = build();
    // The summary starts at the first NewPage item, and the comparison covers everything from
    // there to the end, so nothing may follow the signature.
    const auto summary =
        std::find(doc.protocol.begin(), doc.protocol.end(), ProtocolItem{ProtocolItemKind::NewPage, {}, {}});
    ASSERT_NE(summary, doc.protocol.end());
    const std::vector<ProtocolItem> expected = {
        {ProtocolItemKind::NewPage, {}, {}},
        {ProtocolItemKind::Heading, "Ergebniszusammenfassung", {}},
        {ProtocolItemKind::Heading, "LAeq30min (Raster)", {}},
        {ProtocolItemKind::Line, "Zulässiger Pegel", "99,0 dB"},
        {ProtocolItemKind::Line, "Maximalwert der Messung", "99,1 dB, 12.05.2026 20:15:00"},
        {ProtocolItemKind::Heading, "LCpeak", {}},
        {ProtocolItemKind::Line, "Zulässiger Pegel", "135,0 dB"},
        {ProtocolItemKind::Line, "Maximalwert der Messung", "128,4 dB, 12.05.2026 23:40:12"},
        {ProtocolItemKind::Heading, "Verwendete Korrekturfaktoren", {}},
        {ProtocolItemKind::Line, "Korrekturfaktor KA", "-2,125 dB"},
        {ProtocolItemKind::Line, "Korrekturfaktor KC", "\u00b10,000 dB"},
        {ProtocolItemKind::BlockTable, {}, {}},
        {ProtocolItemKind::Heading, "Besondere Ereignisse", {}},
        {ProtocolItemKind::Line, "12.05.2026 21:03:04", "Grenzwert LAeq überschritten"},
        {ProtocolItemKind::Signature, "Verfasser des Protokolls A. Prüfer", "Ort, Datum, Unterschrift"},
    };
    // The expected order: the evaluated quantities (limit and maximum with its time), then the
    // corrections used, the block table, the events and the signature.
    EXPECT_EQ(std::vector<ProtocolItem>(summary, doc.protocol.end()), expected);
}

TEST_F(ReportModelTest, InformativeValuesAndZFactorOnRequest) {
    TDatenContent content = record.GetContent();
    // With Z now used for one quantity, the Z correction line appears; the fixture's KORRF value
    // makes it print "---".
    content.header.theData.GEWICHTUNG = (kFilterA << 4) | (kFilterA << 8) | kFilterZ;
    content.header.theData.ProtokollStatus = 0x01 | 0x40;  // peak only informative
    record.SetContent(std::move(content), RecordStatus::Complete);
    ReportRequest request;
    request.protocol = choice(true, false, true);
    // l120 and lFull add the LAeq120min line and the Leq over the whole measurement.
    request.protocol.l120 = request.protocol.lFull = true;
    const ReportDocument doc = BuildReport(record, request);
    EXPECT_TRUE(hasHeading(doc, "Informative Messwerte"));
    // The peak is listed only among the informative values, so it gets no heading of its own in
    // the summary.
    EXPECT_FALSE(hasHeading(doc, "Lpeak"));  // not evaluated: no summary group
    EXPECT_EQ(valueOf(doc, "Lpeak"), "128,4 dB, 12.05.2026 23:40:12");
    EXPECT_EQ(valueOf(doc, "LAeq120min"), "97,3 dB");
    EXPECT_EQ(valueOf(doc, "LEQ der gesamten Messung"), "96,8 dB");
    EXPECT_EQ(valueOf(doc, "Korrekturfaktor ohne Bewertung (Z)"), "---");  // KORRF -333
}

TEST_F(ReportModelTest, ClosingParagraphNamesTheAttachments) {
    ReportRequest request;
    request.protocol = choice(true, true, true);
    struct Case {
        bool values, graph;
        const char* expected;
    };
    // The page count comes from the ClosingParagraph argument; one attachment gives "Anhang", two
    // give "Anhänge" listed in this order.
    const Case cases[] = {
        {false, false, "Dieses Dokument besteht aus 3 Seiten."},
        {true, false, "Dieses Dokument besteht aus 3 Seiten. Anhang: Einzelwerte"},
        {false, true, "Dieses Dokument besteht aus 3 Seiten. Anhang: Grafik"},
        {true, true, "Dieses Dokument besteht aus 3 Seiten. Anhänge: Einzelwerte, Grafik"},
    };
    for (const Case& c : cases) {
        request.singleValues.selected = c.values;
        request.graph.selected = c.graph;
        // The request is reused, and both selection flags are set again in each case, so no case
        // inherits the previous one's choice.
        EXPECT_EQ(BuildReport(record, request).ClosingParagraph(3), c.expected);
    }
}

TEST_F(ReportModelTest, EnglishReportOfTwoMicrophoneCorrection) {
    TDatenContent content = record.GetContent();
    // This correction type, together with a second correction time, makes the English report name
    // two microphones and print one location line for each of them.
    content.header.theData.KORRTYP = 3;
    content.header.theData.CalTimeVMic = at(11, 18, 0, 30);
    content.header.theData.korrTimeC = at(12, 19, 55, 0);  // two correction times
    record.SetContent(std::move(content), RecordStatus::Complete);
    const ReportDocument doc = build(kLangEnglish);
    const auto paragraph =
        std::find_if(doc.protocol.begin(), doc.protocol.end(), [](const ProtocolItem& item) {
            return item.kind == ProtocolItemKind::Paragraph &&
                   item.value.find("two microphones") != std::string::npos;
        });
    ASSERT_NE(paragraph, doc.protocol.end());
    // The English report writes the reference microphone's calibration time year first, separated
    // by hyphens.
    EXPECT_NE(paragraph->value.find("reference microphone: 2026-05-11 18:00:30"), std::string::npos)
        << paragraph->value;
    EXPECT_EQ(valueOf(doc, "Place of relevant immission MIA"), "Publikum, erste Reihe");
    EXPECT_EQ(valueOf(doc, "Place of relevant immission MIC"), "Publikum, erste Reihe");
    EXPECT_EQ(valueOf(doc, "Place of measurement (measuring point)"), "FoH");
    // English uses a decimal point where German uses a comma.
    EXPECT_EQ(valueOf(doc, "Accuracy"), "Class 2 (\u00b1 1.5 dB)");
}

}  // namespace
}  // namespace dezimo::test
