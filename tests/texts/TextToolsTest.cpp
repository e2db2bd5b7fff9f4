// The two programs around the text table, run as processes: the build tool that turns
// texts.tsv into C++ (it must refuse every damaged data file, since a shifted or truncated row
// would put wrong texts on screen), and `dezimo-cli text`.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "texts/TextTable.h"

namespace {

// Exit code and captured standard output of one child process.
struct ProcessResult {
    int exitCode;
    std::string output;
};

// Runs the command through the shell and reads its standard output until EOF. The exit code stays
// -1 when popen fails or the child did not exit normally.
ProcessResult run(const std::string& command) {
    ProcessResult result{-1, {}};
    // Standard error is discarded, so diagnostics from refused input never reach output, which the
    // cases compare exactly.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // pclose yields a wait status; WEXITSTATUS is read only after WIFEXITED confirms a normal
    // exit.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class TextTableGenerator : public testing::Test {
protected:
    void SetUp() override {
        // The directory name includes the process id and the test name, so concurrent runs and
        // different tests never share files; TearDown deletes it.
        m_dir = std::filesystem::temp_directory_path() /
                ("dezimo_text_gen_" + std::to_string(::getpid()) + "_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // A complete, valid table whose entry 7 is replaced by `row7` (without the trailing newline).
    static std::string tableWithRow7(const std::string& row7) {
        // The leading comment line and empty line are part of every table, so every accepted table
        // proves the generator skips them. Each row is id, empty name, German text and English
        // text, separated by tabs.
        std::string table = "# comment\n\n";
        for (int id = 0; id <= dezimo::kMaxTextId; ++id) {
            table += id == 7 ? row7 : std::to_string(id) + "\t\tDe " + std::to_string(id) + "\tEn";
            table += "\n";
        }
        return table;
    }

    // Returns the generator's exit code: 0 when it accepts the table, 1 when it refuses it. Paths
    // are single-quoted for the shell.
    int generate(const std::string& content) {
        const auto input = m_dir / "texts.tsv";
        // Binary mode writes bytes such as a raw CR unchanged.
        std::ofstream(input, std::ios::binary) << content;
        return run(std::string(DEZIMO_TEXT_TABLE_GEN) + " '" + input.string() + "' '" + output().string() +
                   "' '" + idsHeader().string() + "'")
            .exitCode;
    }

    std::filesystem::path output() const { return m_dir / "out.cpp"; }
    std::filesystem::path idsHeader() const { return m_dir / "TextIds.h"; }

private:
    std::filesystem::path m_dir;
};

TEST_F(TextTableGenerator, AcceptsAValidTableAndKeepsTheBytes) {
    // Row 7 carries the name Seven and a fifth note field. The \s escape becomes a leading blank,
    // CR LF and the backslash stay escaped, and each UTF-8 byte of the umlaut becomes an octal
    // escape.
    ASSERT_EQ(generate(tableWithRow7("7\tSeven\t\\sZeile\\r\\nzwei %s \\\\ \u00e4\tline\\tx\tnote")), 0);
    std::ifstream in(output());
    const std::string cpp((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Leading blank, CR LF, backslash and the UTF-8 bytes of "ä" (0xC3 0xA4) as octal escapes.
    EXPECT_NE(cpp.find("\" Zeile\\r\\nzwei %s \\\\ \\303\\244\"sv"), std::string::npos);
    EXPECT_NE(cpp.find("\"line\\tx\"sv"), std::string::npos);
    std::ifstream ids(idsHeader());
    const std::string header((std::istreambuf_iterator<char>(ids)), std::istreambuf_iterator<char>());
    // The name column gives a constant named kText plus the name, holding the row's id.
    EXPECT_NE(header.find("inline constexpr int kTextSeven = 7;"), std::string::npos) << header;
}

TEST_F(TextTableGenerator, RefusesDamagedTables) {
    struct Case {
        const char* what;
        std::string content;
    };
    std::string missingLast = tableWithRow7("7\t\tDe\tEn");
    // Cuts the table just before the row of kMaxTextId, so every row is well formed but the last
    // id is missing.
    missingLast.resize(missingLast.rfind(std::to_string(dezimo::kMaxTextId) + "\t"));
    std::string nameTwice = tableWithRow7("7\tSame\tDe\tEn");
    // Replaces the four characters "\n8\t\t" so that row 8 takes the name Same, which row 7
    // already uses.
    nameTwice.replace(nameTwice.find("\n8\t\t"), 4, "\n8\tSame\t");
    const Case cases[] = {
        {"id out of order", tableWithRow7("8\t\tDe\tEn")},
        {"two fields", tableWithRow7("7\t\tDe")},
        {"five fields", tableWithRow7("7\t\tDe\tEn\tnote\tmore")},
        {"unknown escape", tableWithRow7("7\t\tDe\\q\tEn")},
        {"backslash at the end", tableWithRow7("7\t\tDe\\\tEn")},
        {"raw carriage return", tableWithRow7("7\t\tDe\rx\tEn")},
        {"invalid UTF-8", tableWithRow7("7\t\tDe\xC3\x28\tEn")},
        {"overlong UTF-8", tableWithRow7("7\t\tDe\xC0\xAF\tEn")},
        {"non-numeric id", tableWithRow7("7a\t\tDe\tEn")},
        {"table ends early", missingLast},
        {"bad name", tableWithRow7("7\tlower\tDe\tEn")},
        {"name with a blank", tableWithRow7("7\tTwo Words\tDe\tEn")},
        {"name twice", nameTwice},
        {"id beyond the table",
         tableWithRow7("7\t\tDe\tEn") + std::to_string(dezimo::kMaxTextId + 1) + "\t\tDe\tEn\n"},
    };
    // Every damaged table must give exit code 1, which is distinct from the -1 that run reports
    // when the process could not be run or did not exit normally.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(generate(c.content), 1);
    }
}

// Usage errors exit with 2 and print nothing on standard output. Entry 51 has an empty English
// text, so it prints only the newline.
TEST(TextCommand, PrintsOneEntryOrRefusesBadUsage) {
    const std::string cli = DEZIMO_CLI;
    struct Case {
        std::string args;
        int exitCode;
        std::string output;
    };
    const Case cases[] = {
        {"text 62 --lang en", 0, "Sure to stop the Measurement?\n"},
        {"text 62 --lang de", 0, "Messung wirklich beenden?\n"},
        {"text --lang de 51", 0, "kann nicht ge\u00f6ffnet werden.\n"},
        {"text 51 --lang en", 0, "\n"},
        {"text 1157 --lang en", 0, "This measurement definition is older than %d years\n"},
        {"text 186 --lang de", 0,
         "Wollen Sie wirklich zwei Mikrofone zur Bestimmung\r\nder Korrekturfaktoren nutzen?\r\n\r\n"
         "In diesem Fall m\u00fcssen die Mikrofone neu kalibriert, und die\r\nKorrekturfaktoren neu bestimmt "
         "werden.\n"},
        // The language follows the locale when --lang is missing.
        {"text 62", 0, "Sure to stop the Measurement?\n"},
        {"text", 2, ""},
        {"text abc", 2, ""},
        {"text 62x", 2, ""},
        {"text " + std::to_string(dezimo::kMaxTextId + 1) + " --lang en", 2, ""},
        {"text -1 --lang de", 2, ""},
        {"text 62 --lang fr", 2, ""},
        {"text 62 --lang", 2, ""},
        {"text 62 63", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Clearing LC_MESSAGES and LANG and setting LC_ALL=C removes the host locale, and with it
        // the command answers in English when --lang is missing.
        const ProcessResult r = run("env -u LC_MESSAGES -u LANG LC_ALL=C " + cli + " " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.output, c.output);
    }
    // Only the de_DE locale is expected to select German; de_AT yields English.
    EXPECT_EQ(run("env LC_ALL=de_DE.UTF-8 " + cli + " text 62").output, "Messung wirklich beenden?\n");
    EXPECT_EQ(run("env LC_ALL=de_AT.UTF-8 " + cli + " text 62").output, "Sure to stop the Measurement?\n");
}

}  // namespace
