/*
 * Switches the current language; refuses unknown ids and, without force, the language already
 * current.
 */
#include "display/MainWindowCaptions.h"

#include "texts/TextTable.h"

namespace dezimo {

bool SetGuiLanguage(int lang, bool force) {
    if (!IsValidLang(lang) || (!force && lang == CurrentLang())) {
        return false;
    }
    SetCurrentLang(lang);
    return true;
}

}  // namespace dezimo
