// dezimo-cli info and export-csv on a real, password-protected measurement file: the password
// comes from a file or a descriptor, never from the command line.

#include <cstdio>
#include <string>

#include "RecordFixture.h"
#include "data/DzmFile.h"

namespace dezimo::test {
namespace {

namespace fs = std::filesystem;

// exitCode stays -1 when the pipe cannot be opened or when the program did not exit normally, for
// example when it was killed by the timeout.
struct CommandResult {
    int exitCode;
    std::string output;  // stdout and stderr
};

// A program that hangs (reading a password without end, say) is ended after a minute.
CommandResult run(const std::string& arguments) {
    // The arguments go to the shell unquoted, so a test can pass redirections such as "3< file".
    // Only the program path is quoted. `2>&1` merges stderr into the captured output.
    const std::string command = std::string("timeout -s KILL 60 '") + DEZIMO_CLI + "' " + arguments + " 2>&1";
    CommandResult result{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    std::size_t n = 0;
    // Reading continues until end of file, and pclose then waits for the command to finish and
    // returns its status.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Single quotes make the shell take a path as one word even if it contains spaces.
std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

class CliRecordCommandsTest : public RecordTest {
protected:
    void SetUp() override {
        // The measurement is saved encrypted with "geheim". The password file adds a line feed
        // after it, and both commands must still accept it as that password.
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
    // The export must match, byte for byte, the expected CSV file kept in the source tree.
    EXPECT_EQ(readFileBytes(out), readFileBytes(fs::path(DEZIMO_SOURCE_DIR) / kExpectedExportFile));

    // An existing file is kept unless --force is given.
    writeFileBytes(out, "keep");
    const CommandResult refused = run(args);
    // A refusal exits with 1, names --force in its message and leaves the existing file as it was.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("--force"), std::string::npos) << refused.output;
    EXPECT_EQ(readFileBytes(out), "keep");
    EXPECT_EQ(run(args + " --force").exitCode, 0);
    EXPECT_EQ(readFileBytes(out), readFileBytes(fs::path(DEZIMO_SOURCE_DIR) / kExpectedExportFile));

    // A comma as both separators is refused before anything is read.
    EXPECT_EQ(run("export-csv " + quoted(measurement) + " " + quoted(out) + " --decimal comma").exitCode, 2);
}

TEST_F(CliRecordCommandsTest, InfoWithPasswordFromADescriptor) {
    // "3< file" has the shell open the password file as descriptor 3 of the program, which
    // --password-fd 3 then reads.
    const CommandResult info = run("info " + quoted(measurement) +
                                   " --messages --lang de --password-fd 3 3< " + quoted(passwordFile));
    ASSERT_EQ(info.exitCode, 0) << info.output;
    // The maximum of 98.25 set in SetUp is shown with one decimal, as 98.2.
    for (const char* expected : {"Values:            4", "Blocks:            0", "Messages:          1",
                                 "LAeq30min (Raster)", "LCimpuls", "98.2 dB at 2026-05-12 20:45:00",
                                 "Veranstaltung     Sommerfest", "Grenzwert überschritten"}) {
        EXPECT_NE(info.output.find(expected), std::string::npos) << expected << "\n" << info.output;
    }

    // With a wrong password the program exits with 1 and prints none of the file's values.
    writeFileBytes(passwordFile, "falsch\n");
    const CommandResult wrong =
        run("info " + quoted(measurement) + " --password-file " + quoted(passwordFile));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.output.find("Values:"), std::string::npos);
    EXPECT_NE(wrong.output.find("no valid password"), std::string::npos) << wrong.output;
}

TEST_F(CliRecordCommandsTest, PasswordsAreReadUpTo1024Bytes) {
    // The file is re-saved with a password of exactly 1024 bytes. "fits" ends with CR LF, which
    // must be stripped; "too-long" holds 1025 bytes before its line end.
    const std::string longest(1024, 'p');
    ASSERT_TRUE(SaveToFile(record, measurement.string(), longest).ok());
    const fs::path fits = folder.path() / "fits";
    const fs::path tooLong = folder.path() / "too-long";
    writeFileBytes(fits, longest + "\r\n");
    writeFileBytes(tooLong, longest + "p\n");
    const struct {
        std::string passwordOptions;
        int exitCode;
        const char* says;
    } cases[] = {
        {"--password-file " + quoted(fits), 0, "Values:"},
        {"--password-fd 3 3<" + quoted(fits), 0, "Values:"},
        {"--password-file " + quoted(tooLong), 1, "A password longer than 1024 bytes is refused"},
        // Without a line end and without an end: refused after the first 1026 bytes.
        {"--password-file /dev/zero", 1, "A password longer than 1024 bytes is refused"},
        {"--password-fd 3 3</dev/zero", 1, "A password longer than 1024 bytes is refused"},
    };
    // The /dev/zero cases never end and contain no line feed. Only the length limit ends them;
    // otherwise the 60-second timeout in run() would kill the program and return -1.
    for (const auto& c : cases) {
        const CommandResult info = run("info " + quoted(measurement) + " " + c.passwordOptions);
        EXPECT_EQ(info.exitCode, c.exitCode) << c.passwordOptions << "\n" << info.output;
        EXPECT_NE(info.output.find(c.says), std::string::npos) << c.passwordOptions << "\n" << info.output;
    }
}

// Texts of a file cannot drive the terminal: no control character of them reaches the output.
TEST_F(CliRecordCommandsTest, InfoEscapesTheControlCharactersOfTheFileTexts) {
    record.SetVeranstaltung("Sommer\x1b]0;owned\afest");                 // window title
    record.SetORT("M\x1b[2J\x1b[H\xC3\xBCnchen \xE2\x99\xAA");           // clear screen; UTF-8 stays
    // CR LF continues the field on a new line, indented under the value column, while a lone CR is
    // escaped as \x0d. The trailing "Values: 9999" therefore cannot overwrite the start of a line.
    record.SetAdresse("Hauptstr. 1\r\n80331\rValues:            9999");  // CR LF continues, CR alone not
    record.SetHinweisText(
        "rot\xC2\x9B"
        "31m\x7F\tEnde");                       // C1 CSI, DEL; a tab stays
    record.AddSms("Grenzwert\x1b[1A\x1b[2K!");  // line up, erase line
    const fs::path file = folder.path() / "texte.dzm";
    ASSERT_TRUE(SaveToFile(record, file.string(), "").ok());

    const CommandResult info = run("info " + quoted(file) + " --messages --lang de");
    ASSERT_EQ(info.exitCode, 0) << info.output;
    for (const char* expected :
         {"Veranstaltung     Sommer\\x1b]0;owned\\x07fest\n",
          "Ort               M\\x1b[2J\\x1b[H\xC3\xBCnchen \xE2\x99\xAA\n",
          "Adresse           Hauptstr. 1\n                    80331\\x0dValues:            9999\n",
          "HINWEIS           rot\\x9b31m\\x7f\tEnde\n", "  Grenzwert\\x1b[1A\\x1b[2K!\n"}) {
        EXPECT_NE(info.output.find(expected), std::string::npos) << expected << "\n" << info.output;
    }
    // Every output byte is checked: C0 controls other than line feed and tab, DEL, and the
    // two-byte UTF-8 forms C2 80..C2 9F of the C1 controls must not occur.
    for (std::size_t i = 0; i < info.output.size(); ++i) {
        const auto c = static_cast<unsigned char>(info.output[i]);
        const bool c0 = (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F;
        const bool c1 = c == 0xC2 && i + 1 < info.output.size() &&
                        static_cast<unsigned char>(info.output[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(info.output[i + 1]) <= 0x9F;
        EXPECT_FALSE(c0 || c1) << "control character at " << i << ":\n" << info.output;
    }
}

}  // namespace
}  // namespace dezimo::test
