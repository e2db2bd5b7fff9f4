#pragma once
// The rules for the password of a finished measurement file, from the settings "allowPW",
// "forcePW" and "pwLength": whether the end-of-measurement dialog offers a password at all,
// whether one is required, how long it must be, and whether the two entries agree.
//
// A password protects the file only from two characters on (shorter ones would be saved
// unencrypted), so a shorter, non-empty entry is refused instead of silently saving an open file.
// "forcePW" requires at least five characters; a "pwLength" above 0 requires a password of at
// least that many. Without "allowPW" no password is taken, whatever the other two say.
// The repetition is compared without regard to ASCII letter case; the first entry is the password.
//
// GUI-free; any thread.

#include <string>

#include "settings/DezimoSettings.h"

namespace dezimo {

// The verdict on the two entries of the end dialog. The values cross no boundary.
enum class PasswordCheck {
    Accepted,  // the file may be finished with the first entry (empty: unencrypted)
    Missing,   // a password is required and none was entered
    TooShort,  // shorter than the minimum length
    Mismatch,  // the repetition differs
};

class FilePasswordPolicy {
public:
    FilePasswordPolicy(bool allowed, bool forced, int minLength);
    static FilePasswordPolicy FromSettings(const FileSettings& files);

    // The password fields are shown.
    bool offered() const { return m_allowed; }
    // An empty password is refused.
    bool required() const;
    // Characters (not bytes) a non-empty password needs at least.
    int minimumLength() const;
    // The label of the first password field in the current language.
    std::string label() const;

    PasswordCheck check(const std::string& password, const std::string& repetition) const;

private:
    bool m_allowed;
    bool m_forced;
    int m_minLength;
};

}  // namespace dezimo
