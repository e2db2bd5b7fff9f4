/*
 * Picks the start-up language. A valid stored setting wins; otherwise the message locale from the
 * environment decides, and only a language-and-territory part of de_DE selects German.
 */
#include "display/StartupLanguage.h"

#include <cctype>
#include <cstdlib>

#include "texts/TextTable.h"

namespace dezimo {
namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// Compares without regard to case and over the whole length, so both strings must end together.
// "de" does not match "de_DE", and neither does "de_DE_X".
bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return i == a.size() && b[i] == '\0';
}

}  // namespace

LocaleEnvironment LocaleEnvironment::FromProcess() {
    return {environmentValue("LC_ALL"), environmentValue("LC_MESSAGES"), environmentValue("LANG")};
}

std::string MessageLocaleName(const LocaleEnvironment& env) {
    // LC_ALL comes first, then LC_MESSAGES, then LANG. If all three are empty the name is empty,
    // which LanguageFromLocaleName maps to English.
    for (const std::string* value : {&env.lcAll, &env.lcMessages, &env.lang}) {
        if (!value->empty()) {
            return *value;
        }
    }
    return {};
}

int LanguageFromLocaleName(const std::string& localeName) {
    // language[_territory][.codeset][@modifier]
    const std::string languageAndTerritory = localeName.substr(0, localeName.find_first_of(".@"));
    return equalsIgnoringCase(languageAndTerritory, "de_DE") ? kLangGerman : kLangEnglish;
}

int ChooseStartupLanguage(std::optional<int> storedLang, const LocaleEnvironment& env) {
    if (storedLang.has_value() && IsValidLang(*storedLang)) {
        return *storedLang;
    }
    return LanguageFromLocaleName(MessageLocaleName(env));
}

}  // namespace dezimo
