#pragma once
// The bilingual text table: every user-visible wording of Dezimo, addressed by a numeric id.
//
// Two columns (German, English) of kTextCount UTF-8 strings each, fixed at build time from
// texts/texts.tsv. An entry may be empty, may contain CR LF line breaks and printf-style
// placeholders (%s, %d, %%) that the caller fills; both columns of one id take the same
// placeholders in the same order.
//
// Thread affinity: the table is constant and may be read from any thread. The current language
// is written on the user-interface thread only and read from any thread.

#include <string>

namespace dezimo {

inline constexpr int kLangGerman = 1;
inline constexpr int kLangEnglish = 2;

inline constexpr int kMaxTextId = 1273;
inline constexpr int kTextCount = kMaxTextId + 1;

// Current language before the start-up sequence has chosen one.
inline constexpr int kLangUnset = -1;

// The entry `id` in language `lang`. Never fails: an id outside 0..kMaxTextId yields
// "Ungültiger Textindex <id>" (German) or "Invalid String ID: <id>" (English), a language other
// than 1 or 2 yields "Invalid Language: <lang>".
std::string GetTextLang(int id, int lang);

// GetTextLang(id, CurrentLang()).
std::string GetText(int id);

// The process-wide current language: kLangGerman, kLangEnglish, or kLangUnset before start-up.
int CurrentLang();

// Sets the current language. Only kLangGerman and kLangEnglish are accepted; any other value
// leaves the language unchanged and returns false.
bool SetCurrentLang(int lang);

// True for kLangGerman and kLangEnglish.
bool IsValidLang(int lang);

}  // namespace dezimo
