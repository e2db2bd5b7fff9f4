/*
 * Derives the password rules from three settings and judges the two entries of the end dialog in a
 * fixed order: not allowed, empty, too short, then mismatch.
 */
#include "app/control/FilePasswordPolicy.h"

#include <algorithm>
#include <cctype>

#include "app/control/RunTexts.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Shorter passwords leave the file unencrypted.
constexpr int kEncryptingLength = 2;
// This is the minimum when forcePW is set; label() picks its own text for exactly this value.
constexpr int kForcedLength = 5;

// Characters of UTF-8 text: every byte that does not continue a sequence.
int characterCount(const std::string& text) {
    // Example: "Käse" is 5 bytes but 4 characters, since the second byte of ä is a continuation
    // byte.
    return static_cast<int>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

bool equalIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Entries of different byte length never match; otherwise each byte pair is compared after
        // std::tolower.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

FilePasswordPolicy::FilePasswordPolicy(bool allowed, bool forced, int minLength)
    : m_allowed(allowed), m_forced(forced), m_minLength(std::max(minLength, 0)) {}

FilePasswordPolicy FilePasswordPolicy::FromSettings(const FileSettings& files) {
    return FilePasswordPolicy(files.allowPw, files.forcePw, files.pwLength);
}

bool FilePasswordPolicy::required() const {
    return m_allowed && (m_forced || m_minLength > 0);
}

int FilePasswordPolicy::minimumLength() const {
    // Example: forced with pwLength 3 gives max(2, 5, 3) = 5; not forced with pwLength 0 gives 2,
    // the encrypting minimum.
    return std::max({kEncryptingLength, m_forced ? kForcedLength : 0, m_minLength});
}

std::string FilePasswordPolicy::label() const {
    if (!required()) {
        return GetText(kTextPasswordOptional);
    }
    // A pwLength above 5 gives a larger minimum, which falls through to the text with the number
    // filled in.
    if (minimumLength() == kForcedLength) {
        return GetText(kTextPasswordAtLeastFive);
    }
    return FillPlaceholder(GetText(kTextPasswordAtLeast), std::to_string(minimumLength()));
}

PasswordCheck FilePasswordPolicy::check(const std::string& password, const std::string& repetition) const {
    if (!m_allowed) {
        return PasswordCheck::Accepted;  // no fields: the file is saved unencrypted
    }
    if (password.empty()) {
        if (required()) {
            return PasswordCheck::Missing;
        }
        // An optional password may stay empty only when the repetition is empty too.
        return repetition.empty() ? PasswordCheck::Accepted : PasswordCheck::Mismatch;
    }
    if (characterCount(password) < minimumLength()) {
        return PasswordCheck::TooShort;
    }
    return equalIgnoringAsciiCase(password, repetition) ? PasswordCheck::Accepted : PasswordCheck::Mismatch;
}

}  // namespace dezimo
