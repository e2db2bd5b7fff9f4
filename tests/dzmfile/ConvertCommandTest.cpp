// dezimo-cli convert on real files: old versions become version 13, the old file stays as it is,
// passwords come from descriptors or files, and nothing is overwritten by accident.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "common/Clock.h"
#include "data/DzmCrypto.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "tests/dzmfile/OldVersionFixtures.h"

namespace dezimo::test {
namespace {

// Result of one command-line run: exitCode is the tool's exit status, or -1 when popen failed or
// the process did not exit normally. output holds stdout and stderr together, in the order the
// shell wrote them.
struct CliRun {
    int exitCode;
    std::string output;
};

// Runs dezimo-cli through the shell (for redirections such as 3<file) without a terminal.
CliRun cli(const std::string& arguments) {
    // The arguments go to the shell unchanged, so paths must already be quoted (see q). `2>&1`
    // merges stderr into the captured output, and `</dev/null` leaves no input for a prompt to
    // wait on. `setsid -w` runs the tool in a new session without a controlling terminal and waits
    // for it, so the status pclose returns is the tool's own.
    const std::string command =
        std::string("setsid -w '") + DEZIMO_CLI + "' " + arguments + " 2>&1 </dev/null";
    // Starts as -1 so that a failed popen returns a run that no test's expected exit code matches.
    CliRun run{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t n = 0;
    // Reads until fread returns 0, at end of stream or on a read error, so output holds everything
    // the tool printed before it exited.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // pclose gives a wait status. A run ended by a signal has no exit code and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Single quotes keep the shell from splitting or expanding spaces and metacharacters in the
// temporary paths handed to cli.
std::string q(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// Each test gets its own temporary folder. load always fills the same record, so a second load
// replaces whatever the first one left in it.
class ConvertCommandTest : public ::testing::Test {
protected:
    // Loads `file` headless with the given password; returns the load result.
    LoadResult load(const std::filesystem::path& file, const std::string& password) {
        // The scripted dialogs answer the password prompt with the given password, so the load
        // runs without a user.
        ScriptedFileDialogs dialogs;
        dialogs.addPassword(password);
        return LoadFromFile(record, file.string(), LoadMode::Full, dialogs);
    }

    TempFolder folder;
    VirtualClock clock;
    TDaten record{clock};
};

// A version-9 fixture is converted, then checked three ways: the old file's bytes, the version
// number at offset 0 of the new file, and the content read back through the normal loader.
TEST_F(ConvertCommandTest, OldVersionBecomesVersion13AndTheOldFileStays) {
    const ByteVector old = fixedHeaderFile(9).bytes();
    writeFileBytes(folder / "alt.dzm", old);
    const CliRun run = cli("convert " + q(folder / "alt.dzm") + " " + q(folder / "neu.dzm"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A byte-for-byte comparison shows that convert only reads OLD.
    EXPECT_EQ(readFileBytes(folder / "alt.dzm"), old);
    const ByteVector converted = readFileBytes(folder / "neu.dzm");
    EXPECT_EQ(ByteReader(converted).i32At(0), 13);
    // An empty password opens the result, so converting an unencrypted file without a new password
    // leaves it unencrypted.
    ASSERT_EQ(load(folder / "neu.dzm", ""), LoadResult::Succeeded);
    EXPECT_EQ(record.GetORT(), "M\xC3\xBCnchen");
    EXPECT_EQ(record.GetWerteAnzahl(), kOldNumValues);
    EXPECT_EQ(record.GetNumBlocks(), kOldNumBlocks);
    EXPECT_EQ(record.GetSmsCount(), 2);
}

TEST_F(ConvertCommandTest, EncryptedFileKeepsItsPasswordOrGetsANewOne) {
    const ByteVector old = textHeaderFile(12).bytes();
    writeFileBytes(folder / "alt.dzm", encryptFileImage(Bytes(old.begin(), old.end()), "geheim").value());
    // The password files end in a newline, yet the loads below pass the passwords without it, so
    // the tool must drop the line end when it reads them.
    writeFileBytes(folder / "pw", ByteVector{'g', 'e', 'h', 'e', 'i', 'm', '\n'});
    writeFileBytes(folder / "neu-pw", ByteVector{'a', 'n', 'd', 'e', 'r', 's', '\n'});

    CliRun run = cli("convert " + q(folder / "alt.dzm") + " " + q(folder / "gleich.dzm") +
                     " --password-fd 3 3<" + q(folder / "pw"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("encrypted"), std::string::npos) << run.output;
    EXPECT_EQ(load(folder / "gleich.dzm", "geheim"), LoadResult::Succeeded);
    EXPECT_EQ(record.GetSmsCount(), 3);

    // The old password comes from one file and the new one from another, so the converted copy is
    // encrypted with "anders".
    run = cli("convert " + q(folder / "alt.dzm") + " " + q(folder / "anders.dzm") + " --password-file " +
              q(folder / "pw") + " --new-password-file " + q(folder / "neu-pw"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // A wrong password ends as Cancelled rather than Failed: the dialogs have no retry answer
    // scripted, so the load gives up.
    EXPECT_EQ(load(folder / "anders.dzm", "geheim"), LoadResult::Cancelled)
        << "the old password no longer opens it";
    EXPECT_EQ(load(folder / "anders.dzm", "anders"), LoadResult::Succeeded);

    // Both from the lines of one file on one descriptor: each reads its own line.
    writeFileBytes(folder / "beide", ByteVector{'g', 'e', 'h', 'e', 'i', 'm', '\n', 'n', 'e', 'u', '\n'});
    // Both options name descriptor 3. The old password must come from the first line and the new
    // one from the second, so each read has to stop at its line end instead of taking the rest of
    // the descriptor.
    run = cli("convert " + q(folder / "alt.dzm") + " " + q(folder / "beide.dzm") +
              " --password-fd 3 --new-password-fd 3 3<" + q(folder / "beide"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(load(folder / "beide.dzm", "neu"), LoadResult::Succeeded);
}

// Usage errors exit with 2: a missing argument, the same file twice, and a descriptor that is not
// a number. Problems with the files themselves exit with 1.
TEST_F(ConvertCommandTest, RefusalsNameTheirReason) {
    writeFileBytes(folder / "alt.dzm", fixedHeaderFile(7).bytes());
    writeFileBytes(folder / "da.dzm", ByteVector{1, 2, 3});
    // A 400-byte image whose first int32 is 6. Version 6 is a version convert refuses, and the
    // message must name it.
    HandImage version6(400);
    version6.i32At(0, 6);
    writeFileBytes(folder / "v6.dzm", version6.bytes());
    // An encrypted file whose plaintext is only the version number 13. The wrong password in
    // "falsch" cannot open it.
    ByteVector encrypted = encryptFileImage(Bytes{13, 0, 0, 0}, "geheim").value();
    writeFileBytes(folder / "enc.dzm", encrypted);
    writeFileBytes(folder / "falsch", ByteVector{'x', 'y', '\n'});

    // args is the whole command line, exitCode the expected status, and says a phrase the output
    // must contain.
    const struct {
        std::string args;
        int exitCode;
        const char* says;
    } cases[] = {
        {"convert " + q(folder / "alt.dzm"), 2, "needs OLD and NEW"},
        {"convert " + q(folder / "alt.dzm") + " " + q(folder / "alt.dzm"), 2, "another file"},
        {"convert " + q(folder / "alt.dzm") + " " + q(folder / "da.dzm"), 1, "--force"},
        {"convert " + q(folder / "fehlt.dzm") + " " + q(folder / "x.dzm"), 1, "does not exist"},
        {"convert " + q(folder / "v6.dzm") + " " + q(folder / "x.dzm"), 1, "version 6"},
        {"convert " + q(folder / "enc.dzm") + " " + q(folder / "x.dzm") + " --password-file " +
             q(folder / "falsch"),
         1, "no valid password"},
        {"convert " + q(folder / "alt.dzm") + " " + q(folder / "x.dzm") + " --password-fd drei", 2,
         "not a file descriptor"},
    };
    // Every case is checked for both its exit code and its message, and the failure text shows the
    // command and the full output.
    for (const auto& c : cases) {
        const CliRun run = cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
    }
    // The case without --force left da.dzm untouched, and none of the refused runs created x.dzm.
    EXPECT_EQ(readFileBytes(folder / "da.dzm"), (ByteVector{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(folder / "x.dzm"));

    // With --force the same target is overwritten, and the new first int32 shows a converted file.
    const CliRun forced = cli("convert " + q(folder / "alt.dzm") + " " + q(folder / "da.dzm") + " --force");
    EXPECT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_EQ(ByteReader(readFileBytes(folder / "da.dzm")).i32At(0), 13);
}

}  // namespace
}  // namespace dezimo::test
