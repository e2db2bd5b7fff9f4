// The printed list of the calibration log, written as PDF and read back with pdftotext: the title
// by the kind filter, the heads of every page, the entries newest first with their values, the
// change against the previous entry, the moment and the word-wrapped texts; a long log runs over
// several pages.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/control/RunTexts.h"
#include "app/ui/CalLogPages.h"
#include "calibration/CalLog.h"
#include "display_ui/GuiTestSupport.h"

namespace dezimo {
namespace {

namespace fs = std::filesystem;

constexpr TDateTime kEvening = 46369.75;  // 13 Dec 2026, 18:00

// The text of a PDF file in reading order, pages separated by form feeds.
std::string pdfText(const std::string& pdf) {
    const std::string command = "pdftotext -layout '" + pdf + "' -";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            text.append(buffer, n);
        }
        EXPECT_EQ(::pclose(pipe), 0) << "pdftotext failed on " << pdf;
    }
    return text;
}

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class CalLogPrint : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetCurrentLang(kLangGerman);
        log.AddKal(123.40, "Typ 4231, Nr. 2041", "erste Messung am Pult", "Scarlett 2i2", kCalLogCalibration,
                   kCalLogVolumeUnknown, kEvening - 3.0);
        log.AddOff(0.2, "Typ 4231, Nr. 2041", "vor dem Konzert", "Scarlett 2i2", kCalLogCheckBefore,
                   kCalLogVolumeUnknown, kEvening - 2.5);
        log.AddOff(-0.4, "Typ 4231, Nr. 2041", "nach dem Konzert", "Scarlett 2i2", kCalLogCheckAfter,
                   kCalLogVolumeUnknown, kEvening - 2.4);
        log.AddKal(123.65, "Typ 4231, Nr. 2041",
                   "Mikrofon nach dem Regen getrocknet und neu kalibriert, Windschutz erneuert, Stativ an "
                   "der Bühnenkante",
                   "jack:system", kCalLogCalibration, kCalLogVolumeUnknown, kEvening - 1.0);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove(pdf, ec);
    }
    CalLogPrintout newestFirst(int filter) const {
        CalLogPrintout printout;
        printout.entries = log.Filter(filter, std::nullopt);
        std::reverse(printout.entries.begin(), printout.entries.end());
        printout.filter = filter;
        printout.printedAt = kEvening;
        return printout;
    }

    TCalLog log;
    const std::string pdf =
        (fs::temp_directory_path() / ("cal-log-print-" + std::to_string(::getpid()) + ".pdf")).string();
};

TEST_F(CalLogPrint, AllEntriesWithKindValuesChangesAndTexts) {
    const Result<int> pages = WriteCalLogPdf(pdf, log, newestFirst(kCalLogFilterAll));
    ASSERT_TRUE(pages) << pages.error();
    EXPECT_EQ(pages.value(), 1);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Liste der Kalibrierungen und Funktionsprüfungen"), std::string::npos) << text;
    EXPECT_NE(text.find(FormatDateAndTime(kEvening) + " • Seite: 1"), std::string::npos) << text;
    for (const char* head :
         {"Zeit", "Datum", "Zeitpunkt", "Referenz", "Δ:Vorheriger", "Kalibrator", "Bemerkung"}) {
        EXPECT_NE(text.find(head), std::string::npos) << head;
    }
    // Newest first: the second calibration 0.25 dB above the first, the checks, the first
    // calibration without an older one.
    const std::size_t second = text.find("123.65dB");
    const std::size_t after = text.find("-0.40dB");
    const std::size_t first = text.find("123.40dB");
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(after, std::string::npos) << text;
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_LT(second, after);
    EXPECT_LT(after, first);
    EXPECT_NE(text.find("0.25dB"), std::string::npos) << text;
    EXPECT_NE(text.find("-0.60dB"), std::string::npos) << text;  // the check after, against the one before
    EXPECT_NE(text.find("---"), std::string::npos) << text;      // the first calibration: no older one
    EXPECT_EQ(occurrences(text, "Kalibrierung\n") + occurrences(text, "Kalibrierung "), 2) << text;
    EXPECT_EQ(occurrences(text, "Funktionsprüfung\n"), 2) << text;
    EXPECT_EQ(occurrences(text, "Am Ende"), 1) << text;
    EXPECT_EQ(occurrences(text, "Bei Start"), 3) << text;
    // The long remark is wrapped within its column, not cut.
    EXPECT_NE(text.find("Bühnenkante"), std::string::npos) << text;
}

TEST_F(CalLogPrint, FilteredTitlesAndALongLogOverSeveralPages) {
    const struct {
        int filter;
        const char* title;
    } titles[] = {{kCalLogFilterCalibrations, "Liste der Kalibrierungen"},
                  {kCalLogFilterChecks, "Liste der Funktionsprüfungen"}};
    for (const auto& t : titles) {
        ASSERT_TRUE(WriteCalLogPdf(pdf, log, newestFirst(t.filter)));
        const std::string text = pdfText(pdf);
        EXPECT_NE(text.find(t.title), std::string::npos) << text;
        EXPECT_EQ(text.find("Funktionsprüfungen\n") != std::string::npos, t.filter == kCalLogFilterChecks);
    }

    for (int i = 0; i < 60; ++i) {
        log.AddOff(0.1 * (i % 5), "Typ 4231", "Prüfung " + std::to_string(i), "Scarlett 2i2",
                   kCalLogCheckBefore, kCalLogVolumeUnknown, kEvening + i * 0.01);
    }
    const Result<int> pages = WriteCalLogPdf(pdf, log, newestFirst(kCalLogFilterAll));
    ASSERT_TRUE(pages);
    EXPECT_GE(pages.value(), 3);
    const std::string text = pdfText(pdf);
    EXPECT_EQ(occurrences(text, "Seite: "), pages.value());  // every page has its head
    EXPECT_EQ(occurrences(text, "Bemerkung"), pages.value());
    EXPECT_NE(text.find("Prüfung 59"), std::string::npos);
    ASSERT_NE(text.find("erste Messung am Pult"), std::string::npos);
    EXPECT_LT(text.find("Prüfung 59"), text.find("erste Messung am Pult"));  // the oldest last
}

}  // namespace
}  // namespace dezimo
