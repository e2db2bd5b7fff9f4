// dezimo-cli report on a real recorded measurement: two hours of a tone burst that lifts the
// level above the limit for ten minutes of every half hour, recorded by `dezimo-cli record`. The
// PDF's text (pdftotext) must carry the values that `dezimo-cli info` and the CSV export give
// for the same file.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/CliRunner.h"

namespace dezimo::testing {
namespace {

bool havePdfTools() {
    return std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") == 0;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The levels of a text line in order ("102 dB" or "102,4 dB"; "---" gives -1).
std::vector<double> levelsOf(const std::string& line) {
    static const std::regex level(R"((\d+(?:,\d+)?) dB|---)");
    std::vector<double> levels;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), level); it != std::sregex_iterator();
         ++it) {
        std::string number = (*it)[1].str();
        if (number.empty()) {
            levels.push_back(-1.0);
            continue;
        }
        std::replace(number.begin(), number.end(), ',', '.');
        levels.push_back(std::stod(number));
    }
    return levels;
}

class ReportCliTest : public ::testing::Test {
protected:
    // One recording serves every test of the suite (it takes half a minute).
    static void SetUpTestSuite() {
        dir = new ScratchDir;
        dzm = dir->file("concert.dzm");
        recorded = runCliCommand(*dir, scratchHome(*dir), "record",
                                 {"--generate", "burst:1000:-30:600000:1200000", "--out", dzm,
                                  "--calibration", "140", "--correction", "none", "--minutes", "120",
                                  "--event", "Sommerfest", "--start", "2026-05-12 20:00", "--lang", "de"});
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        if (!havePdfTools()) {
            GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";
        }
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    }
    std::string run(const std::string& command, const std::vector<std::string>& args) {
        const CliRun result = runCliCommand(*dir, scratchHome(*dir), command, args);
        EXPECT_EQ(result.exitCode, 0) << command << ": " << result.err;
        return result.out;
    }
    // The text of the PDF's pages, with the typographic ligatures "ﬁ" and "ﬂ" spelled out.
    std::string pdfText(const std::string& pdf) {
        std::string text = shell("pdftotext -layout " + shellQuote(pdf) + " -");
        for (const auto& [ligature, letters] : {std::pair{"\uFB01", "fi"}, std::pair{"\uFB02", "fl"}}) {
            for (std::size_t at = text.find(ligature); at != std::string::npos;
                 at = text.find(ligature, at)) {
                text.replace(at, std::string(ligature).size(), letters);
            }
        }
        return text;
    }
    std::string shell(const std::string& line) {
        const std::string out = dir->file("shell.out");
        EXPECT_EQ(std::system((line + " >" + shellQuote(out)).c_str()), 0) << line;
        return readFile(out);
    }

    static inline ScratchDir* dir = nullptr;
    static inline std::string dzm;
    static inline CliRun recorded;
};

TEST_F(ReportCliTest, PdfShowsTheRecordedValues) {
    const std::string pdf = dir->file("report.pdf");
    run("report", {dzm, "--pdf", pdf, "--values", "--graph", "--lang", "de"});
    const std::string text = pdfText(pdf);

    // The maximum of the evaluated Leq, as info gives it (one decimal; the report shows none).
    const std::string info = run("info", {dzm, "--lang", "de"});
    std::smatch m;
    ASSERT_TRUE(
        std::regex_search(info, m, std::regex(R"(Maximum Leq:\s+([\d.]+) dB at (\d+)-(\d+)-(\d+) (\S+))")));
    const double maxLeq = std::stod(m[1]);
    const std::string maxTime = m[4].str() + "." + m[3].str() + "." + m[2].str() + " " + m[5].str();
    ASSERT_TRUE(std::regex_search(text, m, std::regex(R"(Maximalwert der Messung\s+(\d+) dB, (\S+ \S+))")));
    EXPECT_NEAR(std::stod(m[1]), maxLeq, 0.5);
    EXPECT_GT(std::stod(m[1]), 99.0);  // the burst lifts the LAeq30min above its limit
    EXPECT_EQ(m[2].str(), maxTime);

    // Every value of the CSV export is in the single values (LAeq10s, LAeq30min, LCpeak).
    run("export-csv", {dzm, dir->file("values.csv"), "--sep", "semicolon"});
    std::map<std::string, std::vector<double>> listed;
    std::istringstream pages(text);
    for (std::string page; std::getline(pages, page, '\f');) {
        if (page.find("Hinweis: Die Werte") == std::string::npos) {
            continue;
        }
        for (const std::string& line : splitLines(page)) {
            if (std::regex_search(line, m, std::regex(R"(^\s*(\d\d:\d\d:\d\d)\s+(.*))"))) {
                listed[m[1]] = levelsOf(m[2]);
            }
        }
    }
    const std::vector<std::string> csv = splitLines(readFile(dir->file("values.csv")));
    ASSERT_EQ(csv.size(), 120u);
    for (const std::string& row : csv) {
        std::vector<std::string> fields;
        std::istringstream in(row);
        for (std::string field; std::getline(in, field, ';');) {
            fields.push_back(field);
        }
        ASSERT_EQ(fields.size(), 6u) << row;
        const auto it = listed.find(fields[1]);
        ASSERT_NE(it, listed.end()) << "value at " << fields[1] << " missing";
        ASSERT_EQ(it->second.size(), 3u) << fields[1];
        // CSV order: peak, short Leq, Leq; list order: short Leq, Leq, peak. A level of 0 is "---".
        const double expected[] = {std::stod(fields[3]), std::stod(fields[4]), std::stod(fields[2])};
        for (int i = 0; i < 3; ++i) {
            if (expected[i] <= 0.0) {
                EXPECT_EQ(it->second[i], -1.0) << fields[1];
            } else {
                EXPECT_NEAR(it->second[i], expected[i], 0.55) << fields[1] << " column " << i;
            }
        }
    }

    // Page numbers run through all documents; the protocol counts its own pages.
    const std::string pdfInfo = shell("pdfinfo " + shellQuote(pdf));
    ASSERT_TRUE(std::regex_search(pdfInfo, m, std::regex(R"(Pages:\s+(\d+))")));
    const int pageCount = std::stoi(m[1]);
    EXPECT_NE(text.find("Seite: " + std::to_string(pageCount)), std::string::npos);
    ASSERT_TRUE(std::regex_search(
        text, m, std::regex(R"(Dieses Dokument besteht aus (\d+) Seiten\. Anhänge: Einzelwerte, Grafik)")));
    EXPECT_EQ(std::stoi(m[1]), 2);
    EXPECT_NE(text.find("*** ENDE DER AUFLISTUNG ***"), std::string::npos);
}

TEST_F(ReportCliTest, EnglishTextAndPdfWithGuardedOutputs) {
    const std::string txt = dir->file("report_en.txt");
    const std::string pdf = dir->file("report_en.pdf");
    run("report", {dzm, "--text", txt, "--pdf", pdf, "--lang", "en"});
    const std::string report = readFile(txt);
    EXPECT_NE(report.find("Name of the event\t\tSommerfest"), std::string::npos) << report;
    EXPECT_NE(report.find("LAeq30min (Fixed)"), std::string::npos);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Measurement report"), std::string::npos);
    EXPECT_NE(text.find("This document consists of 2 pages."), std::string::npos);

    // Existing outputs stay unless --force; the input can never be an output.
    const CliRun again = runCliCommand(*dir, scratchHome(*dir), "report", {dzm, "--text", txt});
    EXPECT_EQ(again.exitCode, 1);
    const CliRun onItself = runCliCommand(*dir, scratchHome(*dir), "report", {dzm, "--pdf", dzm, "--force"});
    EXPECT_EQ(onItself.exitCode, 2);
    EXPECT_EQ(run("report", {dzm, "--text", txt, "--force", "--lang", "en"}), "");
}

}  // namespace
}  // namespace dezimo::testing
