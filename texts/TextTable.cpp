/*
 * Serves the generated German and English columns by id and keeps the process-wide current
 * language in an atomic. GetTextLang checks the language before the id, so (5000, 7) reports the
 * language; an invalid id yields an error text in the requested language.
 */
#include "texts/TextTable.h"

#include <atomic>

#include "texts/TextTableData.h"

namespace dezimo {
namespace {

// Written on the user-interface thread, read from any thread; relaxed is enough because the
// value is a self-contained integer.
std::atomic<int> g_currentLang{kLangUnset};

// Bounds the indexing into the two columns, which hold kTextCount entries each.
bool isValidId(int id) {
    return id >= 0 && id <= kMaxTextId;
}

}  // namespace

bool IsValidLang(int lang) {
    return lang == kLangGerman || lang == kLangEnglish;
}

std::string GetTextLang(int id, int lang) {
    switch (lang) {
        case kLangGerman:
            if (!isValidId(id)) {
                return "Ung\u00fcltiger Textindex " + std::to_string(id);
            }
            return std::string(text_data::kGerman[id]);
        case kLangEnglish:
            if (!isValidId(id)) {
                return "Invalid String ID: " + std::to_string(id);
            }
            return std::string(text_data::kEnglish[id]);
        default:
            return "Invalid Language: " + std::to_string(lang);
    }
}

std::string GetText(int id) {
    return GetTextLang(id, CurrentLang());
}

int CurrentLang() {
    return g_currentLang.load(std::memory_order_relaxed);
}

// A refused value leaves the stored language untouched.
bool SetCurrentLang(int lang) {
    if (!IsValidLang(lang)) {
        return false;
    }
    g_currentLang.store(lang, std::memory_order_relaxed);
    return true;
}

}  // namespace dezimo
