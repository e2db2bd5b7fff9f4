// dezimo-cli info and export-csv on a real, password-protected measurement file: the password
// comes from a file or a descriptor, never from the command line.

#include <cstdio>
#include <string>

#include "RecordFixture.h"
#include "data/DzmFile.h"

namespace dezimo::test {
namespace {

namespace fs = std::filesystem;

struct CommandResult {
    int exitCode;
    std::string output;  // stdout and stderr
};

CommandResult run(const std::string& arguments) {
    const std::string command = std::string("'") + DEZIMO_CLI + "' " + arguments + " 2>&1";
    CommandResult result{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

class CliRecordCommandsTest : public RecordTest {
protected:
    void SetUp() override {
        fillExportRecord(record);
        record.SetVeranstaltung("Sommerfest");
        record.AddSms("Grenzwert überschritten");
        record.SetLEQmax(98.25, localTime(2026, 5, 12, 20, 45, 0));
        ASSERT_TRUE(SaveToFile(record, measurement.string(), "geheim").ok());
        writeFileBytes(passwordFile, "geheim\n");
    }

    TestFolder folder;
    const fs::path measurement = folder.path() / "messung.dzm";
    const fs::path passwordFile = folder.path() / "pw.txt";
};

TEST_F(CliRecordCommandsTest, ExportCsvOfAnEncryptedFile) {
    const fs::path out = folder.path() / "werte.csv";
    const std::string args = "export-csv " + quoted(measurement) + " " + quoted(out) +
                             " --sep semicolon --decimal comma --labels --lang de"
                             " --date-format %d.%m.%Y --time-format %H:%M:%S --password-file " +
                             quoted(passwordFile);
    const CommandResult first = run(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(readFileBytes(out), readFileBytes(fs::path(DEZIMO_SOURCE_DIR) / kExpectedExportFile));

    // An existing file is kept unless --force is given.
    writeFileBytes(out, "keep");
    const CommandResult refused = run(args);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("--force"), std::string::npos) << refused.output;
    EXPECT_EQ(readFileBytes(out), "keep");
    EXPECT_EQ(run(args + " --force").exitCode, 0);
    EXPECT_EQ(readFileBytes(out), readFileBytes(fs::path(DEZIMO_SOURCE_DIR) / kExpectedExportFile));

    // A comma as both separators is refused before anything is read.
    EXPECT_EQ(run("export-csv " + quoted(measurement) + " " + quoted(out) + " --decimal comma").exitCode, 2);
}

TEST_F(CliRecordCommandsTest, InfoWithPasswordFromADescriptor) {
    const CommandResult info = run("info " + quoted(measurement) +
                                   " --messages --lang de --password-fd 3 3< " + quoted(passwordFile));
    ASSERT_EQ(info.exitCode, 0) << info.output;
    for (const char* expected : {"Values:            4", "Blocks:            0", "Messages:          1",
                                 "LAeq30min (Raster)", "LCimpuls", "98.2 dB at 2026-05-12 20:45:00",
                                 "Veranstaltung     Sommerfest", "Grenzwert überschritten"}) {
        EXPECT_NE(info.output.find(expected), std::string::npos) << expected << "\n" << info.output;
    }

    writeFileBytes(passwordFile, "falsch\n");
    const CommandResult wrong =
        run("info " + quoted(measurement) + " --password-file " + quoted(passwordFile));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.output.find("Values:"), std::string::npos);
    EXPECT_NE(wrong.output.find("no valid password"), std::string::npos) << wrong.output;
}

}  // namespace
}  // namespace dezimo::test
