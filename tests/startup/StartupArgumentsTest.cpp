/*
 * Tests classifyArguments, which turns the command line into a StartupArguments. Exactly one
 * non-option argument ending in .dzm or .dzo, in any case, becomes the file to open or the preset
 * to load. It is resolved against the given working folder, with ".." folded away. Other endings,
 * a bare "dzm", or two file arguments yield neither. The options --quit-after-ms, --welcome-ms
 * (default 15000) and --screenshot take values, and the screenshot path is resolved like a file.
 */
#include <gtest/gtest.h>

#include "app/startup/StartupArguments.h"

namespace dezimo {
namespace {

TEST(StartupArguments, OneFileArgumentIsClassifiedByItsExtension) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::filesystem::path> fileToOpen, presetToLoad;
    };
    const std::filesystem::path cwd = "/home/user/work";
    const Case cases[] = {
        {{}, {}, {}},
        {{"/data/Konzert.dzm"}, "/data/Konzert.dzm", {}},
        {{"Konzert.DZM"}, "/home/user/work/Konzert.DZM", {}},
        {{"../mess/a.DzM"}, "/home/user/mess/a.DzM", {}},
        {{"/data/club.dzo"}, {}, "/data/club.dzo"},
        {{"CLUB.DZO"}, {}, "/home/user/work/CLUB.DZO"},
        {{"song.wav"}, {}, {}},
        {{"Konzert.dzm.bak"}, {}, {}},
        {{"dzm"}, {}, {}},
        {{"a.dzm", "b.dzm"}, {}, {}},  // two arguments are ignored
        {{"a.dzm", "--quit-after-ms=5"}, "/home/user/work/a.dzm", {}},  // options do not count
    };
    // Every row must parse, since ignored arguments are not errors, only empty results.
    for (const Case& c : cases) {
        const Result<StartupArguments> a = classifyArguments(c.args, cwd);
        ASSERT_TRUE(a.ok()) << a.error();
        EXPECT_EQ(a.value().FileToOpen, c.fileToOpen) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(a.value().PresetToLoad, c.presetToLoad) << (c.args.empty() ? "" : c.args[0]);
    }
}

TEST(StartupArguments, TestOptions) {
    const Result<StartupArguments> none = classifyArguments({}, "/w");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value().quitAfterMs);
    EXPECT_EQ(none.value().welcomeMs, 15000);
    EXPECT_FALSE(none.value().screenshot);

    const Result<StartupArguments> all =
        classifyArguments({"--quit-after-ms=2500", "--welcome-ms=0", "--screenshot=shot.png"}, "/w");
    ASSERT_TRUE(all.ok()) << all.error();
    EXPECT_EQ(all.value().quitAfterMs, 2500);
    EXPECT_EQ(all.value().welcomeMs, 0);
    EXPECT_EQ(all.value().screenshot, "/w/shot.png");

    // The rejected cases are: non-numeric, negative, empty or exponent values; unknown or short
    // options; and an option without "=". --screenshot is also rejected when given alone, though
    // it is accepted together with the other two options.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--quit-after-ms=soon"}, {"--quit-after-ms=-1"}, {"--quit-after-ms="},
          {"--welcome-ms=1e3"}, {"--screenshot=a.png"}, {"--verbose"}, {"-x"}, {"--quit-after-ms"}}) {
        EXPECT_FALSE(classifyArguments(bad, "/w").ok()) << bad[0];
    }
}

}  // namespace
}  // namespace dezimo
