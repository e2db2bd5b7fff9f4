#pragma once
// Choice of the user-interface language at start-up, before the main window exists.

#include <optional>
#include <string>

namespace dezimo {

// The locale variables that decide the language of messages, as the process environment has them
// (an unset variable is an empty string).
struct LocaleEnvironment {
    std::string lcAll;
    std::string lcMessages;
    std::string lang;

    static LocaleEnvironment FromProcess();
};

// The locale that governs messages: the first non-empty of LC_ALL, LC_MESSAGES, LANG.
std::string MessageLocaleName(const LocaleEnvironment& env);

// German of Germany ("de_DE", with any codeset or modifier: "de_DE.UTF-8", "de_DE@euro") gives
// kLangGerman; everything else, also other German variants ("de_AT", "de_CH", "de") and an unset
// locale, gives kLangEnglish.
int LanguageFromLocaleName(const std::string& localeName);

// The stored settings value "Lang" when it names a language (1 or 2), else the language of the
// message locale. A stored value that names no language (damaged settings) is ignored rather than
// turning every text into an error message.
int ChooseStartupLanguage(std::optional<int> storedLang, const LocaleEnvironment& env);

}  // namespace dezimo
