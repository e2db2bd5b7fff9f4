#pragma once
// Which text labels which item of the main window's menus and actions. The main window applies
// this table whenever the language changes (SetGuiLabels): caption of `objectName` :=
// GetText(textId).

#include <array>
#include <string_view>

namespace dezimo {

struct MenuCaption {
    std::string_view objectName;
    int textId;
};

inline constexpr std::array<MenuCaption, 58> kMainWindowCaptions{{
    {"Datei1", 207},
    {"Beenden1", 208},
    {"Einstellung1", 209},
    {"DoGrundeinstellung", 210},
    {"aSelectSC", 211},
    {"aPegel", 212},
    {"lsMic", 213},
    {"lsRef", 300},
    {"aGetKorr", 214},
    {"AuswahlMessung", 215},
    {"Optionen1", 217},
    {"miResetAll", 852},
    {"Messung1", 221},
    {"miDaten", 222},
    {"Hinweisendern1", 223},
    {"miImmi1", 636},
    {"miImmi2", 636},
    {"miEImmi", 638},
    {"DIN1590551", 224},
    {"aMessungStarten", 225},
    {"aFreeStart", 226},
    {"aStopMessung", 227},
    {"miVerify", 1087},
    {"Protokoll1", 228},
    {"aShowProt", 229},
    {"Durcken1", 230},
    {"ProtokollderletztenMessungdrucken1", 231},
    {"AbgebrocheneMessungwiederherstellen1", 232},
    {"Info1", 233},
    {"mInfoParameter", 234},
    {"DezimoPRO1", 101},
    {"Soundkarten1", 235},
    {"resetVuPeak", 236},
    {"Anzeigebereich1", 249},
    {"Obergrenze1", 250},
    {"Farbe1", 251},
    {"Strichstrke1", 252},
    {"Aktive1", 253},
    {"cbDrawMark", 299},
    {"Peak1", 254},
    {"LeqKurz1", 256},
    {"Leq1", 255},
    {"Beschriftung1", 257},
    {"Dnn1", 258},
    {"Normal1", 259},
    {"Dick1", 260},
    {"aEditMv", 1154},
    {"aSelMV", 356},
    {"Sprache1", 261},
    {"Deutsch1", 262},
    {"English1", 263},
    {"miShowCalList", 1009},
    {"miVerifyAfter", 129},
    {"mmPPrintDirekt", 1214},
    {"pmGAutoScroll", 1055},
    {"pmGBlock", 1056},
    {"pmGende", 1057},
    {"pmGStart", 1058},
}};

// The language part of SetGuiLabels, run on the user-interface thread: without force, a request
// for the language already in force changes nothing and returns false (no relabelling); otherwise
// the current language becomes `lang` and the result is true, so the main window relabels itself
// from kMainWindowCaptions. A value that names no language is refused (false, language unchanged).
bool SetGuiLanguage(int lang, bool force);

// Command code of a language-change request posted to the main window; the argument is the
// language id.
inline constexpr int kCmdChangeLanguage = 71;

}  // namespace dezimo
