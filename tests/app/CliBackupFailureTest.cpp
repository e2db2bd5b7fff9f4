// A backup folder that fills up or cannot be written does not stop the measurement: it runs to
// its end and is saved, the user is told once, and what the backup holds stays restorable. The
// folder is a small tmpfs mounted in a user and mount namespace of its own (no root needed; the
// test is skipped where such namespaces are not allowed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/DzmImage.h"
#include "tests/app/CliRunner.h"

namespace dezimo::testing {
namespace {

namespace fs = std::filesystem;

bool namespacesAllowed() {
    return std::system("unshare -rm true >/dev/null 2>&1") == 0;
}

std::vector<TSaveIT6> valuesOf(const std::string& file) {
    const std::string bytes = readFile(file);
    const Result<ParsedImage> parsed =
        parseFileImage(Bytes(bytes.begin(), bytes.end()), LoadMode::Full, TsaveItHeader13{});
    EXPECT_TRUE(parsed) << file << ": " << (parsed ? "" : parsed.error());
    return parsed ? parsed.value().content.werte : std::vector<TSaveIT6>{};
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(BackupFailure, AFullOrReadOnlyBackupFolderIsToldOnceAndTheMeasurementGoesOn) {
    if (!namespacesAllowed()) {
        GTEST_SKIP() << "no user and mount namespaces here";
    }
    struct Case {
        const char* name;
        const char* afterMount;  // shell commands run on the mounted tmpfs $D
        bool somethingRestorable;
    };
    const Case cases[] = {
        {"full", "mkdir \"$D/Dezimo_2026\"", true},
        {"read-only", "mkdir \"$D/Dezimo_2026\" && mount -o remount,ro \"$D\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string data = dir.file("data");
        fs::create_directories(data);
        // Ten minutes offline at one value a second: 26 KB per value file, more than the 32 KB
        // tmpfs holds beside the header and text files.
        const std::string cli = shellQuote(DEZIMO_CLI_PATH);
        const std::string script =
            "mount -t tmpfs -o size=32k tmpfs \"$D\" && " + std::string(c.afterMount) + " && " + cli +
            " record --generate sine:1000:-20 --interval 1 --calibration 140 --correction none --minutes 10"
            " --no-level-check --lang de --out " +
            shellQuote(dir.file("m.dzm")) + " >" + shellQuote(dir.file("record.out")) + " 2>" +
            shellQuote(dir.file("record.err")) + "; echo $? >" + shellQuote(dir.file("record.rc")) + "; " +
            cli + " restore \"$D\"/Dezimo_2026/Record_m_* --out " + shellQuote(dir.file("r.dzm")) + " >" +
            shellQuote(dir.file("restore.out")) + " 2>&1";
        const std::string line = scratchHome(dir) + "XDG_DATA_HOME=" + shellQuote(data) +
                                 " D=" + shellQuote(data) + " unshare -rm sh -c " + shellQuote(script);
        ASSERT_NE(std::system(line.c_str()), -1);

        EXPECT_EQ(readFile(dir.file("record.rc")), "0\n") << readFile(dir.file("record.err"));
        EXPECT_GE(valuesOf(dir.file("m.dzm")).size(), 600u);
        const std::string memo = readFile(dir.file("record.out"));
        EXPECT_EQ(count(memo, "memo   Problem beim Abspeichern!"), 1u) << memo;

        EXPECT_EQ(fs::exists(dir.file("r.dzm")), c.somethingRestorable) << readFile(dir.file("restore.out"));
        if (c.somethingRestorable) {
            const std::vector<TSaveIT6> restored = valuesOf(dir.file("r.dzm"));
            EXPECT_GT(restored.size(), 100u);
            EXPECT_LT(restored.size(), 600u);
            for (std::size_t i = 0; i < restored.size(); ++i) {
                ASSERT_EQ(restored[i].id, static_cast<int>(i) + 1);
            }
        }
    }
}

}  // namespace
}  // namespace dezimo::testing
