// The rules for the password of a finished measurement file: allowed or forced, the minimum
// length, the repetition, an empty entry.

#include <gtest/gtest.h>

#include "app/control/FilePasswordPolicy.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// One row of the table: the policy's three settings (allowed, forced, minimum length), the two
// typed entries, and the verdict check() must return; `what` is printed if the row fails.
struct PolicyCase {
    const char* what;
    bool allowed;
    bool forced;
    int pwLength;
    const char* password;
    const char* repetition;
    PasswordCheck expected;
};

// As the rows show, with an optional password an empty pair is accepted but one character is too
// short, while two are accepted. Forcing, or any minimum length above zero, makes an empty entry
// Missing. A forced password needs at least five characters, or the larger minimum if there is
// one. Length counts characters, not UTF-8 bytes: "äöüß" is eight bytes but four characters.
// TooShort is reported before a mismatch. The repetition ignores ASCII case but compares other
// letters exactly. A policy that does not allow a password accepts anything.
const PolicyCase kPolicyCases[] = {
    {"optional, empty: unencrypted", true, false, 0, "", "", PasswordCheck::Accepted},
    {"optional, repetition typed alone", true, false, 0, "", "abc", PasswordCheck::Mismatch},
    {"optional, one character would save unencrypted", true, false, 0, "x", "x", PasswordCheck::TooShort},
    {"optional, two characters encrypt", true, false, 0, "xy", "xy", PasswordCheck::Accepted},
    {"optional, repetition differs", true, false, 0, "secret", "secrets", PasswordCheck::Mismatch},
    {"optional, repetition empty", true, false, 0, "secret", "", PasswordCheck::Mismatch},
    {"repetition in other ASCII case", true, false, 0, "Secret", "sECRET", PasswordCheck::Accepted},
    {"non-ASCII letters are compared exactly", true, false, 0, "Größe", "GRÖSSE", PasswordCheck::Mismatch},
    {"forced, empty", true, true, 0, "", "", PasswordCheck::Missing},
    {"forced, four characters", true, true, 0, "abcd", "abcd", PasswordCheck::TooShort},
    {"forced, five characters", true, true, 0, "abcde", "ABCDE", PasswordCheck::Accepted},
    {"forced, five characters counted, not bytes", true, true, 0, "äöüßé", "äöüßé", PasswordCheck::Accepted},
    {"forced, four characters in eight bytes", true, true, 0, "äöüß", "äöüß", PasswordCheck::TooShort},
    {"forced, too short wins over the mismatch", true, true, 0, "abc", "xyz", PasswordCheck::TooShort},
    {"minimum length requires a password", true, false, 8, "", "", PasswordCheck::Missing},
    {"minimum length 8, seven characters", true, false, 8, "1234567", "1234567", PasswordCheck::TooShort},
    {"minimum length 8, eight characters", true, false, 8, "12345678", "12345678", PasswordCheck::Accepted},
    {"forced with a smaller minimum length keeps five", true, true, 3, "abcd", "abcd",
     PasswordCheck::TooShort},
    {"forced with a larger minimum length", true, true, 7, "abcdef", "abcdef", PasswordCheck::TooShort},
    {"not allowed: nothing is checked", false, true, 8, "", "", PasswordCheck::Accepted},
};

// Each row builds a fresh policy, so no state carries over from one check to the next.
TEST(FilePasswordPolicy, ChecksBothEntries) {
    for (const PolicyCase& c : kPolicyCases) {
        const FilePasswordPolicy policy(c.allowed, c.forced, c.pwLength);
        EXPECT_EQ(policy.check(c.password, c.repetition), c.expected) << c.what;
    }
}

// A password that is forced, or has a minimum of 5, shares text 1005. A larger minimum is written
// into the label itself, in the current language. A policy that is not allowed is neither offered
// nor required, even when forced and given a minimum.
TEST(FilePasswordPolicy, TheLabelNamesTheMinimumOfARequiredPassword) {
    SetCurrentLang(kLangGerman);
    EXPECT_EQ(FilePasswordPolicy(true, false, 0).label(), GetText(995));
    EXPECT_EQ(FilePasswordPolicy(true, true, 0).label(), GetText(1005));
    EXPECT_EQ(FilePasswordPolicy(true, false, 5).label(), GetText(1005));
    EXPECT_EQ(FilePasswordPolicy(true, true, 9).label(), "Passwort (mindestens 9 Zeichen)");
    SetCurrentLang(kLangEnglish);
    EXPECT_EQ(FilePasswordPolicy(true, false, 12).label(), "Password (at least 12 characters)");
    EXPECT_FALSE(FilePasswordPolicy(false, true, 9).offered());
    EXPECT_FALSE(FilePasswordPolicy(false, true, 9).required());
}

}  // namespace
}  // namespace dezimo
