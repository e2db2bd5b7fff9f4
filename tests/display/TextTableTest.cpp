// The text table: entries in both languages, the error texts, the current language.

#include <gtest/gtest.h>

#include "display/TextTable.h"

namespace dezimo {
namespace {

TEST(TextTable, ErrorTextsForInvalidIdsAndLanguages) {
    EXPECT_EQ(GetTextLang(1217, kLangEnglish), "Invalid String ID: 1217");
    EXPECT_EQ(GetTextLang(-1, kLangGerman), "Ung\u00fcltiger Textindex -1");
    EXPECT_EQ(GetTextLang(1217, kLangGerman), "Ung\u00fcltiger Textindex 1217");
    EXPECT_EQ(GetTextLang(-2147483647 - 1, kLangEnglish), "Invalid String ID: -2147483648");
    EXPECT_EQ(GetTextLang(5, 3), "Invalid Language: 3");
    EXPECT_EQ(GetTextLang(5, 0), "Invalid Language: 0");
    EXPECT_EQ(GetTextLang(5, -1), "Invalid Language: -1");
    // An invalid language is reported even for an invalid id.
    EXPECT_EQ(GetTextLang(5000, 7), "Invalid Language: 7");
}

TEST(TextTable, CurrentLanguageSelectsTheColumn) {
    const int saved = CurrentLang();
    ASSERT_TRUE(SetCurrentLang(kLangGerman));
    EXPECT_EQ(GetText(62), "Messung wirklich beenden?");
    ASSERT_TRUE(SetCurrentLang(kLangEnglish));
    EXPECT_EQ(GetText(62), "Sure to stop the Measurement?");
    // Values that name no language are refused and leave the language as it was.
    EXPECT_FALSE(SetCurrentLang(3));
    EXPECT_FALSE(SetCurrentLang(kLangUnset));
    EXPECT_EQ(CurrentLang(), kLangEnglish);
    SetCurrentLang(saved);
}

}  // namespace
}  // namespace dezimo
