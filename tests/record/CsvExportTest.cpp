// CSV export: the bytes of the file against an expected file, the field and decimal separators,
// the quantity choice, the overwrite question, and failures that must not leave a damaged file.

#include "RecordFixture.h"
#include "data/CsvExport.h"
#include "data/Windows1252Encoder.h"

namespace dezimo::test {
namespace {

namespace fs = std::filesystem;

// The fixture fills the shared record with the four export values before each test. It gives every
// test its own empty folder, and fixed German date and time formats so the output does not depend
// on the machine's locale.
class CsvExportTest : public RecordTest {
protected:
    // RecordTest has already switched the texts to German and built the record on the virtual
    // clock, so fillExportRecord only adds filters, durations and values.
    void SetUp() override { fillExportRecord(record); }

    // The tests compare this list with at most one name, so the unspecified order of
    // directory_iterator never matters.
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TestFolder testFolder;
    // This is a reference into testFolder, so it must stay declared after testFolder; members are
    // built in declaration order, and moving it up would bind it to an unbuilt object.
    const fs::path& folder = testFolder.path();
    // "%d.%m.%Y" and "%H:%M:%S" turn the first value's time into 12.05.2026 and 20:15:00, the
    // first two fields of every expected line below.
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
    // fillExportRecord adds four values, so four lines are reported.
    EXPECT_EQ(report.value().lines, 4);
    EXPECT_EQ(report.value().replacedCharacters, 0);
    // The target does not exist yet, so no overwrite question may be asked.
    EXPECT_TRUE(ui.asked().empty());

    // readFileBytes gives an empty string when the file cannot be opened, so the assertion below
    // stops a missing expected file from turning the comparison into a check against nothing.
    const std::string expected = readFileBytes(fs::path(DEZIMO_SOURCE_DIR) / kExpectedExportFile);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(readFileBytes(options.Datei), expected);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"messung.csv"});  // no temporary file left
}

// BuildCsvText only builds the bytes and writes nothing, so the file name here is never used.
TEST_F(CsvExportTest, SeparatorsAndQuantityChoice) {
    struct Case {
        const char* name;
        char sep, decimal;
        bool leq, leqK, peak;
        const char* firstLine;
    };
    // The first value has peak 121.27, short Leq 98.04 and Leq 96.95, rounded to one decimal as
    // 121.3, 98.0 and 97.0. Fields go in the order peak, short Leq, Leq, then the clip count, and
    // each line ends in CR LF. A quantity that is not chosen drops its field entirely instead of
    // leaving it empty.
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
        // This cuts the text just after the first '\n', giving the first line together with its
        // "\r\n".
        EXPECT_EQ(csv.value().bytes.substr(0, csv.value().bytes.find('\n') + 1), c.firstLine) << c.name;
        // Whatever the quantity choice, the line count stays four.
        EXPECT_EQ(csv.value().lines, 4);
    }
}

// Levels a damaged or hostile file may hold: a field shows the level or stays empty, and the line
// holds nothing but its fields.
TEST_F(CsvExportTest, LevelsNoMeasurementCanGiveLeaveTheFieldEmpty) {
    constexpr double kMax = std::numeric_limits<double>::max();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // A level that rounds beyond ±999999.9, or is infinite, gives an empty field. 999999.94 rounds
    // to 999999.9 and is kept, while 1e6 is dropped. The smallest subnormal, 4.9e-324, and -0.04
    // both round to "0.0", and the negative one loses its minus sign.
    const struct {
        double level;
        const char* field;
    } cases[] = {
        {1e308, ""},
        {-1e308, ""},
        {kMax, ""},
        {-kMax, ""},
        {1e6, ""},
        {-1e6, ""},
        {1e30, ""},
        {kInf, ""},
        {-kInf, ""},
        {999999.94, "999999.9"},
        {-999999.9, "-999999.9"},
        {709.78, "709.8"},
        {4.9e-324, "0.0"},
        {-0.04, "0.0"},
    };
    CsvExportOptions options;
    options.Datei = "unused.csv";
    for (const auto& c : cases) {
        // A fresh record with one value makes the whole output a single line. The expected bytes
        // show that default options write no label line and use ',' with '.'.
        TDaten hostile(clock);
        hostile.AddWert(value(0, localTime(2026, 5, 12, 20, 15, 0), c.level, c.level, c.level, 1));
        const Result<CsvText> csv = BuildCsvText(hostile, options, germanFormats);
        ASSERT_TRUE(csv.ok()) << csv.error();
        const std::string f = c.field;
        // All three levels hold the same number, so the three level fields match; the last field
        // is the clip count 1.
        EXPECT_EQ(csv.value().bytes, "12.05.2026,20:15:00," + f + "," + f + "," + f + ",1\r\n") << c.level;
    }
}

// Four option sets are refused: the same character as separator and decimal mark, '|' as
// separator, ':' as decimal mark, and an empty file name. SaveAsCSV refuses them too, so a caller
// cannot skip CheckCsvOptions.
TEST_F(CsvExportTest, OptionsThatCannotGiveAReadableFileAreRefused) {
    struct Case {
        char sep, decimal;
        const char* file;
    };
    for (const Case c :
         {Case{',', ',', "a.csv"}, Case{'|', '.', "a.csv"}, Case{';', ':', "a.csv"}, Case{';', '.', ""}}) {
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
    // PresetFrom copies the record's show flags into the three quantity choices.
    CsvExportOptions options = CsvExportOptions::PresetFrom(record);
    EXPECT_TRUE(options.wLeq);
    EXPECT_FALSE(options.wLeqK);
    EXPECT_TRUE(options.wPeak);
    EXPECT_FALSE(options.DecimalChoiceEnabled());  // comma separator: decimal point only
    options.Trenner = ';';
    EXPECT_TRUE(options.DecimalChoiceEnabled());

    // A name without the ".csv" ending blocks the export.
    options.Datei = "a.c";
    EXPECT_FALSE(options.CanExport());
    options.Datei = "a.csv";
    EXPECT_TRUE(options.CanExport());
    // The short Leq is already off, so clearing Leq and peak leaves no quantity, and export is
    // refused.
    options.wLeq = options.wPeak = false;
    EXPECT_FALSE(options.CanExport());
}

TEST_F(CsvExportTest, ExistingFileIsReplacedOnlyWhenTheUserAgrees) {
    const fs::path target = folder / "alt.csv";
    writeFileBytes(target, "old content");
    CsvExportOptions options;
    options.Datei = target.string();

    // The scripted answers are used in order: Right declines, Left agrees.
    ScriptedUserInterface declining({MessageButton::Right});
    const auto declined = SaveAsCSV(record, options, declining, germanFormats);
    ASSERT_TRUE(declined.ok());
    EXPECT_EQ(declined.value().outcome, CsvExportOutcome::kDeclined);
    EXPECT_EQ(readFileBytes(target), "old content");
    ASSERT_EQ(declining.asked().size(), 1u);
    const auto& question = declining.asked()[0];
    // The question must contain the full target path, with its "%s" placeholder replaced.
    EXPECT_NE(question.text.find(target.string()), std::string::npos);
    EXPECT_EQ(question.text.find("%s"), std::string::npos);
    // The caption and button text ids are checked exactly, so changing them in the export code
    // breaks this test.
    EXPECT_EQ(question.captionId, 288);
    EXPECT_EQ(question.leftId, 1123);
    EXPECT_EQ(question.rightId, 403);

    // An empty script gives no answer, and the export treats that like declining.
    ScriptedUserInterface closing;  // window closed without an answer
    EXPECT_EQ(SaveAsCSV(record, options, closing, germanFormats).value().outcome,
              CsvExportOutcome::kDeclined);
    EXPECT_EQ(readFileBytes(target), "old content");

    ScriptedUserInterface agreeing({MessageButton::Left});
    const auto written = SaveAsCSV(record, options, agreeing, germanFormats);
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(written.value().outcome, CsvExportOutcome::kWritten);
    // After agreeing, the old content is replaced; the new file starts with the first value's date
    // and time.
    EXPECT_EQ(readFileBytes(target).substr(0, 20), "12.05.2026,20:15:00,");
}

// A record without values reports kNoValues and creates no file at all, not even a temporary one.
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

    // When the parent folder is missing, the error text must name the target file.
    options.Datei = (folder / "missing-folder" / "x.csv").string();
    const auto noFolder = SaveAsCSV(record, options, ui, germanFormats);
    ASSERT_FALSE(noFolder.ok());
    EXPECT_NE(noFolder.error().find("x.csv"), std::string::npos);

    // A folder in the way of the target: the rename fails, the temporary file is removed.
    fs::create_directory(folder / "blocked.csv");
    // Because blocked.csv exists, the overwrite question is asked. The scripted Left answer
    // agrees, so the export goes on to write and rename.
    fs::create_directory(folder / "blocked.csv" / "inside");
    options.Datei = (folder / "blocked.csv").string();
    ScriptedUserInterface agreeing({MessageButton::Left});
    EXPECT_FALSE(SaveAsCSV(record, options, agreeing, germanFormats).ok());
    // Only the blocking folder remains, which shows the temporary file was removed after the
    // failed rename.
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"blocked.csv"});
}

// Each character with no Windows-1252 form, and each stray or cut-off byte, becomes one '?' and is
// counted. For example, "ő" and "→" give two; the cut-off E2 82 gives two, one per byte; and the
// four-byte emoji gives one.
TEST(Windows1252EncoderTest, CharactersWithoutAWindows1252FormBecomeCountedQuestionMarks) {
    struct Case {
        const char* utf8;
        std::string expected;
        int replaced;
    };
    const Case cases[] = {
        {"Übersteuerungen ä ß",
         "\xDC"
         "bersteuerungen \xE4 \xDF",
         0},
        {"\u20AC \u201E\u201C", "\x80 \x84\x93", 0},  // euro sign and German quotes exist
        {"Gy\u0151r \u2192 x", "Gy?r ? x", 2},        // ő and the arrow do not
        {"a\xE4"
         "b",
         "a?b", 1},  // a stray byte: only it is replaced
        {"end\xE2\x82",
         "end?"
         "?",
         2},                       // cut-off sequence at the end
        {"\U0001F600!", "?!", 1},  // outside the basic plane
    };
    for (const Case& c : cases) {
        // A new encoder for each case keeps every case's replacement count on its own.
        auto encoder = Windows1252Encoder::Create();
        ASSERT_TRUE(encoder.ok());
        std::string out;
        encoder.value().Append(c.utf8, out);
        EXPECT_EQ(out, c.expected) << c.utf8;
        EXPECT_EQ(encoder.value().ReplacedCharacters(), c.replaced) << c.utf8;
    }
    // An unknown character set name makes Create fail instead of giving an encoder.
    EXPECT_FALSE(Windows1252Encoder::Create("NO-SUCH-CHARSET").ok());
}

TEST(LocaleDateTimeFormatterTest, UnsetOrCLocaleGivesIso8601) {
    // setenv changes the whole process, so the old LC_ALL is saved here and restored for the tests
    // that follow.
    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved ? saved : "";
    // The C and POSIX locales, C.UTF-8 and a locale that does not exist all fall back to ISO 8601
    // dates and 24-hour times.
    for (const char* name : {"C", "POSIX", "C.UTF-8", "xx_NOWHERE.UTF-8"}) {
        ::setenv("LC_ALL", name, 1);
        const LocaleDateTimeFormatter f = LocaleDateTimeFormatter::FromEnvironment();
        EXPECT_EQ(f.FormatDate(encodeDateTime({2026, 5, 12, 20, 15, 7, 0})), "2026-05-12") << name;
        EXPECT_EQ(f.FormatTime(encodeDateTime({2026, 5, 12, 20, 15, 7, 0})), "20:15:07") << name;
    }
    saved ? ::setenv("LC_ALL", savedValue.c_str(), 1) : ::unsetenv("LC_ALL");

    const LocaleDateTimeFormatter fixed("%d.%m.%Y", "%H:%M:%S");
    // NaN and 1e12, which is far beyond any calendar date, both give an empty date. Day 0.0 is the
    // TDateTime epoch, 30 December 1899.
    EXPECT_EQ(fixed.FormatDate(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(fixed.FormatDate(1e12), "");
    EXPECT_EQ(fixed.FormatDate(0.0), "30.12.1899");
}

}  // namespace
}  // namespace dezimo::test
