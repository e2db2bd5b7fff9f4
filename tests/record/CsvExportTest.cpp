// CSV export: the bytes of the file against an expected file, the field and decimal separators,
// the quantity choice, the overwrite question, and failures that must not leave a damaged file.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "RecordFixture.h"
#include "data/CsvExport.h"
#include "data/Windows1252Encoder.h"

namespace dezimo::test {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

class CsvExportTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        folder = fs::temp_directory_path() /
                 ("dezimo-csv-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);

        // Leq A over fixed 30-minute periods, short Leq A over 10 s, peak-type level C impulse.
        record.SetFilter(0, kFilterA);
        record.SetFilter(1, kFilterA);
        record.SetFilter(2, kFilterC);
        record.SetLEQDauer(1800);
        record.SetLEQKurzDauer(10);
        record.SetPeakWerte(kPeakWeightingImpulse);
        record.AddWert(value(0, localTime(2026, 5, 12, 20, 15, 0), 121.27, 98.04, 96.95, 0));
        record.AddWert(value(1, localTime(2026, 5, 12, 20, 16, 0), 0.0, 0.0, 0.0, 3));
        record.AddWert(value(2, localTime(2026, 5, 12, 20, 17, 0), 134.96, 101.449,
                             std::numeric_limits<double>::quiet_NaN(), 12));
        // A few microseconds before midnight: date and time must both show the rounded instant.
        record.AddWert(value(3, localTime(2026, 5, 13, 0, 0, 0) - 1e-10, 95.06, -3.46, -0.04, 7));
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path folder;
    LocaleDateTimeFormatter germanFormats{"%d.%m.%Y", "%H:%M:%S"};
};

TEST_F(CsvExportTest, FileMatchesTheExpectedBytes) {
    CsvExportOptions options;
    options.Datei = (folder / "messung.csv").string();
    options.Trenner = ';';
    options.DezimalPunkt = ',';
    options.UseHeader = true;
    ScriptedUserInterface ui;

    const Result<CsvExportReport> report = SaveAsCSV(record, options, ui, germanFormats);
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_EQ(report.value().outcome, CsvExportOutcome::kWritten);
    EXPECT_EQ(report.value().lines, 4);
    EXPECT_EQ(report.value().replacedCharacters, 0);
    EXPECT_TRUE(ui.asked().empty());

    const std::string expected = readBytes(fs::path(DEZIMO_SOURCE_DIR) / "tests/record/export_semicolon_comma_labels.csv");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readBytes(options.Datei), expected);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"messung.csv"});  // no temporary file left
}

TEST_F(CsvExportTest, SeparatorsAndQuantityChoice) {
    struct Case {
        const char* name;
        char sep, decimal;
        bool leq, leqK, peak;
        const char* firstLine;
    };
    const Case cases[] = {
        {"comma, point, all", ',', '.', true, true, true, "12.05.2026,20:15:00,121.3,98.0,97.0,0\r\n"},
        {"only Leq", ';', ',', true, false, false, "12.05.2026;20:15:00;97,0;0\r\n"},
        {"only peak, tab", '\t', '.', false, false, true, "12.05.2026\t20:15:00\t121.3\t0\r\n"},
        {"short Leq and Leq, blank", ' ', ',', true, true, false, "12.05.2026 20:15:00 98,0 97,0 0\r\n"},
    };
    for (const Case& c : cases) {
        CsvExportOptions options;
        options.Datei = "unused.csv";
        options.Trenner = c.sep;
        options.DezimalPunkt = c.decimal;
        options.wLeq = c.leq;
        options.wLeqK = c.leqK;
        options.wPeak = c.peak;
        const Result<CsvText> csv = BuildCsvText(record, options, germanFormats);
        ASSERT_TRUE(csv.ok()) << c.name << ": " << csv.error();
        EXPECT_EQ(csv.value().bytes.substr(0, csv.value().bytes.find('\n') + 1), c.firstLine) << c.name;
        EXPECT_EQ(csv.value().lines, 4);
    }
}

TEST_F(CsvExportTest, OptionsThatCannotGiveAReadableFileAreRefused) {
    struct Case {
        char sep, decimal;
        const char* file;
    };
    for (const Case c : {Case{',', ',', "a.csv"}, Case{'|', '.', "a.csv"}, Case{';', ':', "a.csv"}, Case{';', '.', ""}}) {
        CsvExportOptions options;
        options.Datei = c.file;
        options.Trenner = c.sep;
        options.DezimalPunkt = c.decimal;
        EXPECT_FALSE(CheckCsvOptions(options).ok()) << c.sep << c.decimal << c.file;
        ScriptedUserInterface ui;
        EXPECT_FALSE(SaveAsCSV(record, options, ui, germanFormats).ok());
    }
}

TEST_F(CsvExportTest, DialogRules) {
    record.SetShowLeq(true);
    record.SetShowLeqK(false);
    record.SetShowPeak(true);
    CsvExportOptions options = CsvExportOptions::PresetFrom(record);
    EXPECT_TRUE(options.wLeq);
    EXPECT_FALSE(options.wLeqK);
    EXPECT_TRUE(options.wPeak);
    EXPECT_FALSE(options.DecimalChoiceEnabled());  // comma separator: decimal point only
    options.Trenner = ';';
    EXPECT_TRUE(options.DecimalChoiceEnabled());

    options.Datei = "a.c";
    EXPECT_FALSE(options.CanExport());
    options.Datei = "a.csv";
    EXPECT_TRUE(options.CanExport());
    options.wLeq = options.wPeak = false;
    EXPECT_FALSE(options.CanExport());
}

TEST_F(CsvExportTest, ExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    const fs::path target = folder / "alt.csv";
    writeBytes(target, "old content");
    CsvExportOptions options;
    options.Datei = target.string();

    ScriptedUserInterface declining({kMessageRight});
    const auto declined = SaveAsCSV(record, options, declining, germanFormats);
    ASSERT_TRUE(declined.ok());
    EXPECT_EQ(declined.value().outcome, CsvExportOutcome::kDeclined);
    EXPECT_EQ(readBytes(target), "old content");
    ASSERT_EQ(declining.asked().size(), 1u);
    const auto& question = declining.asked()[0];
    EXPECT_NE(question.text.find(target.string()), std::string::npos);
    EXPECT_EQ(question.text.find("%s"), std::string::npos);
    EXPECT_EQ(question.captionId, 288);
    EXPECT_EQ(question.leftId, 1123);
    EXPECT_EQ(question.rightId, 403);

    ScriptedUserInterface closing;  // window closed without an answer
    EXPECT_EQ(SaveAsCSV(record, options, closing, germanFormats).value().outcome, CsvExportOutcome::kDeclined);
    EXPECT_EQ(readBytes(target), "old content");

    ScriptedUserInterface agreeing({kMessageLeft});
    const auto written = SaveAsCSV(record, options, agreeing, germanFormats);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.value().outcome, CsvExportOutcome::kWritten);
    EXPECT_EQ(readBytes(target).substr(0, 20), "12.05.2026,20:15:00,");
}

TEST_F(CsvExportTest, RecordWithoutValuesWritesNothing) {
    TDaten empty(clock);
    CsvExportOptions options;
    options.Datei = (folder / "leer.csv").string();
    ScriptedUserInterface ui;
    const auto report = SaveAsCSV(empty, options, ui, germanFormats);
    ASSERT_TRUE(report.ok());
    EXPECT_EQ(report.value().outcome, CsvExportOutcome::kNoValues);
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(CsvExportTest, UnwritableTargetIsAnErrorAndLeavesNothing) {
    CsvExportOptions options;
    ScriptedUserInterface ui;

    options.Datei = (folder / "missing-folder" / "x.csv").string();
    const auto noFolder = SaveAsCSV(record, options, ui, germanFormats);
    ASSERT_FALSE(noFolder.ok());
    EXPECT_NE(noFolder.error().find("x.csv"), std::string::npos);

    // A folder in the way of the target: the rename fails, the temporary file is removed.
    fs::create_directory(folder / "blocked.csv");
    fs::create_directory(folder / "blocked.csv" / "inside");
    options.Datei = (folder / "blocked.csv").string();
    ScriptedUserInterface agreeing({kMessageLeft});
    EXPECT_FALSE(SaveAsCSV(record, options, agreeing, germanFormats).ok());
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"blocked.csv"});
}

TEST(Windows1252EncoderTest, CharactersWithoutAWindows1252FormBecomeCountedQuestionMarks) {
    struct Case {
        const char* utf8;
        std::string expected;
        int replaced;
    };
    const Case cases[] = {
        {"Übersteuerungen ä ß", "\xDC" "bersteuerungen \xE4 \xDF", 0},
        {"\u20AC \u201E\u201C", "\x80 \x84\x93", 0},           // euro sign and German quotes exist
        {"Gy\u0151r \u2192 x", "Gy?r ? x", 2},                  // ő and the arrow do not
        {"a\xE4" "b", "a?b", 1},                                // a stray byte: only it is replaced
        {"end\xE2\x82", "end?" "?", 2},                         // cut-off sequence at the end
        {"\U0001F600!", "?!", 1},                               // outside the basic plane
    };
    for (const Case& c : cases) {
        auto encoder = Windows1252Encoder::Create();
        ASSERT_TRUE(encoder.ok());
        std::string out;
        encoder.value().Append(c.utf8, out);
        EXPECT_EQ(out, c.expected) << c.utf8;
        EXPECT_EQ(encoder.value().ReplacedCharacters(), c.replaced) << c.utf8;
    }
    EXPECT_FALSE(Windows1252Encoder::Create("NO-SUCH-CHARSET").ok());
}

TEST(LocaleDateTimeFormatterTest, UnsetOrCLocaleGivesIso8601) {
    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved ? saved : "";
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        ::setenv("LC_ALL", name, 1);
        const LocaleDateTimeFormatter f = LocaleDateTimeFormatter::FromEnvironment();
        EXPECT_EQ(f.FormatDate(encodeDateTime({2026, 5, 12, 20, 15, 7, 0})), "2026-05-12") << name;
        EXPECT_EQ(f.FormatTime(encodeDateTime({2026, 5, 12, 20, 15, 7, 0})), "20:15:07") << name;
    }
    saved ? ::setenv("LC_ALL", savedValue.c_str(), 1) : ::unsetenv("LC_ALL");

    const LocaleDateTimeFormatter fixed("%d.%m.%Y", "%H:%M:%S");
    EXPECT_EQ(fixed.FormatDate(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(fixed.FormatDate(1e12), "");
    EXPECT_EQ(fixed.FormatDate(0.0), "30.12.1899");
}

}  // namespace
}  // namespace dezimo::test
