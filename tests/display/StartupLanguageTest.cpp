// Choice of the language at start-up from the stored setting and the locale environment.

#include <gtest/gtest.h>

#include <cstdlib>

#include "display/StartupLanguage.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

TEST(StartupLanguage, LocaleNames) {
    struct Case {
        const char* locale;
        int expected;
    };
    const Case cases[] = {
        {"de_DE", kLangGerman},
        {"de_DE.UTF-8", kLangGerman},
        {"de_DE.utf8", kLangGerman},
        {"de_DE@euro", kLangGerman},
        {"de_DE.ISO-8859-15@euro", kLangGerman},
        // Other German variants and plain "de" are not German of Germany.
        {"de_AT.UTF-8", kLangEnglish},
        {"de_CH", kLangEnglish},
        {"de", kLangEnglish},
        {"de_DEX", kLangEnglish},
        {"en_US.UTF-8", kLangEnglish},
        {"fr_FR", kLangEnglish},
        {"C", kLangEnglish},
        {"POSIX", kLangEnglish},
        {"C.UTF-8", kLangEnglish},
        {"", kLangEnglish},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(LanguageFromLocaleName(c.locale), c.expected);
    }
}

TEST(StartupLanguage, VariablePrecedence) {
    // LC_ALL overrides LC_MESSAGES, which overrides LANG; empty values count as unset.
    EXPECT_EQ(MessageLocaleName({"de_DE.UTF-8", "en_GB", "fr_FR"}), "de_DE.UTF-8");
    EXPECT_EQ(MessageLocaleName({"", "en_GB", "de_DE"}), "en_GB");
    EXPECT_EQ(MessageLocaleName({"", "", "de_DE"}), "de_DE");
    EXPECT_EQ(MessageLocaleName({"", "", ""}), "");
    EXPECT_EQ(ChooseStartupLanguage(std::nullopt, {"", "en_US.UTF-8", "de_DE.UTF-8"}), kLangEnglish);
    EXPECT_EQ(ChooseStartupLanguage(std::nullopt, {"de_DE.UTF-8", "en_US.UTF-8", ""}), kLangGerman);
}

TEST(StartupLanguage, StoredValueWinsOverLocale) {
    const LocaleEnvironment german{"", "", "de_DE.UTF-8"};
    const LocaleEnvironment austrian{"", "", "de_AT.UTF-8"};
    EXPECT_EQ(ChooseStartupLanguage(kLangEnglish, german), kLangEnglish);
    EXPECT_EQ(ChooseStartupLanguage(kLangGerman, austrian), kLangGerman);
    // No stored value and German (Austria): English.
    EXPECT_EQ(ChooseStartupLanguage(std::nullopt, austrian), kLangEnglish);
    EXPECT_EQ(ChooseStartupLanguage(std::nullopt, german), kLangGerman);
    // A stored value that names no language falls back to the locale.
    for (int damaged : {-1, 0, 3, 1033}) {
        SCOPED_TRACE(damaged);
        EXPECT_EQ(ChooseStartupLanguage(damaged, german), kLangGerman);
        EXPECT_EQ(ChooseStartupLanguage(damaged, austrian), kLangEnglish);
    }
}

TEST(StartupLanguage, ReadsTheProcessEnvironment) {
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    ::setenv("LANG", "en_GB.UTF-8", 1);
    const LocaleEnvironment env = LocaleEnvironment::FromProcess();
    EXPECT_EQ(env.lcAll, "");
    EXPECT_EQ(env.lcMessages, "de_DE.UTF-8");
    EXPECT_EQ(env.lang, "en_GB.UTF-8");
    ::unsetenv("LC_MESSAGES");
    EXPECT_EQ(LocaleEnvironment::FromProcess().lcMessages, "");
    EXPECT_EQ(ChooseStartupLanguage(std::nullopt, LocaleEnvironment::FromProcess()), kLangEnglish);
}

}  // namespace
}  // namespace dezimo
