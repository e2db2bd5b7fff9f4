// Names of level quantities and the short fixed texts.

#include <gtest/gtest.h>

#include "texts/LevelNames.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Restores the process-wide language after a test that changes it.
class LanguageGuard {
public:
    // Captures the language that is current when the guard is built, so the destructor restores it
    // even when an ASSERT ends the test early.
    LanguageGuard() : m_saved(CurrentLang()) {}
    ~LanguageGuard() { SetCurrentLang(m_saved); }

private:
    // If this holds kLangUnset, SetCurrentLang refuses it and the language last set by the test
    // stays in effect.
    int m_saved;
};

// Only 1 and 2 have their own switch branches in LevelNames.cpp, so 4, 0, 3 and -1 all take the
// default branches and give the Z forms.
TEST(LevelNames, WeightingNamesForEveryFilterCode) {
    struct Case {
        int filter;
        const char* leq;
        const char* unit;
        const char* letter;
    };
    const Case cases[] = {
        {1, "LAeq", " dB(A)", "A"},
        {2, "LCeq", " dB(C)", "C"},
        {4, "Leq", " dB", "Z"},
        // Codes that name no weighting fall back to Z.
        {0, "Leq", " dB", "Z"},
        {3, "Leq", " dB", "Z"},
        {-1, "Leq", " dB", "Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(GetLeqName(c.filter), c.leq);
        EXPECT_EQ(GetDbUnit(c.filter), c.unit);
        EXPECT_EQ(GetFilterLetter(c.filter), c.letter);
    }
}

// Codes 100, 0 and -2 match no time weighting and give the prefix alone. The negative codes take
// their suffix from the text table, and both columns yield the same text here.
TEST(LevelNames, LevelNameByTimeWeighting) {
    LanguageGuard guard;
    struct Case {
        int filter;
        int weighting;
        const char* german;
        const char* english;
    };
    const Case cases[] = {
        {2, 2, "LCpeak", "LCpeak"},     {1, 1680, "LAimpuls", "LAimpulse"},
        {1, 6000, "LAfast", "LAfast"},  {4, 48000, "Lslow", "Lslow"},
        {1, 100, "LA", "LA"},           {2, 0, "LC", "LC"},
        {1, -6000, "LAFmax", "LAFmax"}, {1, -48000, "LASmax", "LASmax"},
        {2, -1680, "LCImax", "LCImax"}, {1, -2, "LA", "LA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.filter << "/" << c.weighting);
        // The language is set before each lookup because GetLevelName reads CurrentLang at call
        // time rather than taking a language argument.
        ASSERT_TRUE(SetCurrentLang(kLangGerman));
        EXPECT_EQ(GetLevelName(c.filter, c.weighting), c.german);
        ASSERT_TRUE(SetCurrentLang(kLangEnglish));
        EXPECT_EQ(GetLevelName(c.filter, c.weighting), c.english);
    }
}

// lang is passed explicitly (1 German, 2 English), so these cases do not depend on the current
// language. Only a positive duration gives the fixed-grid wording.
TEST(LevelNames, LeqLabels) {
    struct Case {
        int filter;
        int duration;
        bool withMode;
        int lang;
        const char* expected;
    };
    const Case cases[] = {
        {1, 1800, true, 1, "LAeq30min (Raster)"},
        {1, 1800, true, 2, "LAeq30min (Fixed)"},
        {1, 60, true, 1, "LAeq60s (Raster)"},
        {2, -1800, true, 2, "LCeq30min (Moving)"},
        {2, -1800, true, 1, "LCeq30min (Gleitend)"},
        {3, -2, true, 1, "Leq der ganzen Messung"},
        {1, -2, false, 2, "LAeq of the whole measurement"},
        {1, 90, false, 1, "LAeq1min"},
        {2, 15, false, 1, "LCeq15s"},
        // 61 s is the first duration counted in whole minutes, truncated.
        {1, 61, false, 1, "LAeq1min"},
        {1, 119, false, 1, "LAeq1min"},
        {1, -60, true, 2, "LAeq60s (Moving)"},
        {1, 3600, false, 2, "LAeq60min"},
        // A duration of zero is no fixed grid.
        {1, 0, true, 1, "LAeq0s (Gleitend)"},
        // -1 is a one-second moving window, not the whole measurement.
        {1, -1, true, 1, "LAeq1s (Gleitend)"},
        {1, -2147483647 - 1, false, 1, "LAeq35791394min"},
    };
    // With INT_MIN the magnitude is computed in 64 bits: 2147483648 / 60 = 35791394 whole minutes,
    // and the remainder of 8 s is dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(MakeLeqLabel(c.filter, c.duration, c.withMode, c.lang), c.expected);
    }
}

// The explicit separator makes the first cases independent of the environment. The two-argument
// form asks UserDecimalSeparator, so its result can only be checked against both spellings.
TEST(LevelNames, AccuracyClass) {
    EXPECT_EQ(GetClassText(1, kLangGerman, ','), "Klasse 1 (\u00b11 dB)");
    EXPECT_EQ(GetClassText(1, kLangEnglish, '.'), "Class 1 (\u00b11 dB)");
    EXPECT_EQ(GetClassText(2, kLangGerman, ','), "Klasse 2 (\u00b1 1,5 dB)");
    EXPECT_EQ(GetClassText(2, kLangEnglish, '.'), "Class 2 (\u00b1 1.5 dB)");
    EXPECT_EQ(GetClassText(0, kLangGerman, ','), "Keine Angabe der Genauigkeit");
    EXPECT_EQ(GetClassText(3, kLangEnglish, '.'), "Not specified");
    // The short form uses the separator of the user's locale: one of the two, never anything else.
    const std::string withLocale = GetClassText(2, kLangGerman);
    EXPECT_TRUE(withLocale == "Klasse 2 (\u00b1 1,5 dB)" || withLocale == "Klasse 2 (\u00b1 1.5 dB)")
        << withLocale;
}

// A nested call puts one separator between each neighbouring pair, and an empty side adds no
// separator.
TEST(LevelNames, JoinBullet) {
    EXPECT_EQ(JoinBullet("", "b"), "b");
    EXPECT_EQ(JoinBullet("a", ""), "a");
    EXPECT_EQ(JoinBullet("", ""), "");
    EXPECT_EQ(JoinBullet("a", "b"), "a \u2022 b");
    EXPECT_EQ(JoinBullet(JoinBullet("a", "b"), "c"), "a \u2022 b \u2022 c");
}

// Bytes up to 0x20 are trimmed at both ends. Inside the text, each CR LF, lone CR or lone LF
// becomes one blank, so "\r\n\r\n" gives two blanks. Umlaut bytes are above 0x20 and are kept.
TEST(LevelNames, FlattenLines) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"eins\r\nzwei", "eins zwei"},
        {"eins\nzwei\rdrei", "eins zwei drei"},
        {"  \t\r\neins\r\n\r\nzwei \r\n ", "eins  zwei"},
        {"\r\n", ""},
        {"", ""},
        {"Pr\u00fcfung\r\n\u00fcber", "Pr\u00fcfung \u00fcber"},
        {"kein Umbruch", "kein Umbruch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(FlattenLines(c.input), c.expected);
    }
}

// The char arrays are wrapped in std::string so that EXPECT_EQ compares their contents.
TEST(LevelNames, FixedShortTexts) {
    EXPECT_EQ(std::string(NoValueText), "---");
    EXPECT_EQ(std::string(BulletSeparator), " \u2022 ");
    EXPECT_EQ(std::string(ArtNetCredit),
              "Art-Net\u2122 Designed by and Copyright Artistic Licence Holdings Ltd");
}

}  // namespace
}  // namespace dezimo
