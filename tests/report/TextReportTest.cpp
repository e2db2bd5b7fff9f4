// The text report of the report viewer: the whole report of the fixture against a file checked
// line by line, the wrapping rule, and nothing for a record that is not fully loaded.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "report/ReportFormat.h"
#include "report/TextReport.h"
#include "tests/report/ReportFixture.h"
#include "texts/TextTable.h"

namespace dezimo::test {
namespace {

std::string readExpected(const char* name) {
    std::ifstream in(std::string(DEZIMO_SOURCE_DIR) + "/tests/report/data/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TextReport, FixtureMatchesTheCheckedReport) {
    SetCurrentLang(kLangGerman);
    VirtualClock clock{0, 0};
    TDaten record(clock);
    fillReportFixture(record);
    for (const auto& [lang, file] : {std::pair{kLangGerman, "fixture_report_de.txt"},
                                     std::pair{kLangEnglish, "fixture_report_en.txt"}}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(TextReportString(BuildTextReport(record, lang)), readExpected(file));
    }
}

TEST(TextReport, NothingForARecordNotFullyLoaded) {
    VirtualClock clock{0, 0};
    TDaten record(clock);
    fillReportFixture(record);
    record.SetStatus(RecordStatus::Header);
    EXPECT_TRUE(BuildTextReport(record, kLangGerman).empty());
}

TEST(TextReport, LongValuesWrapAtBlanksBelowNinetyCharacters) {
    const std::string word10 = "abcdefghi ";  // nine letters and a blank
    std::string ninety;
    for (int i = 0; i < 9; ++i) {
        ninety += word10;
    }
    ninety.pop_back();  // 89 characters
    const std::string longWord(95, 'x');
    const std::string umlautWord = "Übersteuerungsmessung";  // 21 characters, 22 bytes
    struct Case {
        std::string value;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"  kurz \r\n zwei ", {"kurz   zwei"}},          // trimmed, line breaks become blanks, no wrap
        {ninety + "X", {ninety + "X"}},                  // 90 characters: not wrapped
        {ninety + " Y", {ninety, "Y"}},                  // 91: the last word moves down
        {"a " + longWord + " b", {"a", longWord, "b"}},  // a word longer than a line stands alone
        {umlautWord + " " + umlautWord + " " + umlautWord + " " + umlautWord + " " + umlautWord,
         {umlautWord + " " + umlautWord + " " + umlautWord + " " + umlautWord, umlautWord}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = WrapReportValue(c.value);
        EXPECT_EQ(lines, c.lines) << c.value;
        for (const std::string& line : lines) {
            if (lines.size() > 1 && line.find(' ') != std::string::npos) {
                EXPECT_LT(Utf8Length(line), 90u) << line;
            }
        }
    }
}

}  // namespace
}  // namespace dezimo::test
