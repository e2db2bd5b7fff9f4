// The text table: entries in both languages, the error texts, the current language.

#include <gtest/gtest.h>

#include "texts/TextTable.h"

namespace dezimo {
namespace {

struct Entry {
    int id;
    const char* german;
    const char* english;
};

// Entries as the subsystems that show them quote them, chosen to cover leading and trailing
// blanks, CR LF line breaks, placeholders, repeated German texts with different English ones,
// an English entry that is empty on purpose, the product name and both ends of the table.
const Entry kQuotedEntries[] = {
    {62, "Messung wirklich beenden?", "Sure to stop the Measurement?"},
    {41, "Messung l\u00e4uft, Start: ", "Measuring, started: "},
    {61, "N\u00e4chstes Intervall: ", "Next Period: "},
    {0, " linker Eingang", " left input"},
    {51, "kann nicht ge\u00f6ffnet werden.", ""},
    {782, "Die Datei: %s ist bereits vorhanden.\r\n\r\nSoll sie \u00fcberschrieben werden?",
     "The file %s still exists.\r\n\r\nDo you want to overwrite the file?"},
    {1157, "Diese Messvorschrift ist \u00fcber %d Jahre alt",
     "This measurement definition is older than %d years"},
    {1141, "Der JACK-Server %s fordert eine Samplerate von %d kSamples/s an",
     "JACK server %s prefers %d kSamples/s"},
    {120, "Keine Anzeige", "No Display Selected"},
    {409, "Keine Anzeige", "No Display"},
    {1155, "Keine Anzeige", "Blank display"},
    {101, "Dezimo 2026", "Dezimo 2026"},
    {207, "Dezimo", "Dezimo"},
    {37, "DZProtokoll_", "DZReport_"},
    {39, "Dezimo Messung|*.dzm", "Dezimo Report|*.dzm"},
    {208, "Beenden", "Exit"},
    {1054, "OK", "Okay"},
    {121, "(Raster)", "(Fixed)"},
    {823, "der ganzen Messung", "of the whole measurement"},
    {1183, "Rechner im Akkubetrieb", "AC Supply Misssing"},
    {1214, "Protokoll mit aktuellen Einstellungen drucken", "Direct print"},
    {739, "Nicht durchgef\u00fchrt", "Not done"},
    {846, "Benutzerpreset: ", "User preset: "},
    {113, "Dunkel", "Night"},
    {1216,
     "Hier besteht die letzte M\u00f6glichkeit die Funktionspr\u00fcfung duchzuf\u00fchren oder Hinweise "
     "einzugeben.",
     "This is the last opportunity to carry out the function test or to enter notes."},
    // Ids that belong to no function stay empty in both columns.
    {182, "", ""},
    {1199, "", ""},
};

TEST(TextTable, QuotedEntriesInBothLanguages) {
    for (const Entry& e : kQuotedEntries) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(GetTextLang(e.id, kLangGerman), e.german);
        EXPECT_EQ(GetTextLang(e.id, kLangEnglish), e.english);
    }
}

TEST(TextTable, GermanTextsQuotedInOneLanguageOnly) {
    const std::pair<int, const char*> cases[] = {
        {186,
         "Wollen Sie wirklich zwei Mikrofone zur Bestimmung\r\nder Korrekturfaktoren nutzen?\r\n\r\n"
         "In diesem Fall m\u00fcssen die Mikrofone neu kalibriert, und die\r\nKorrekturfaktoren neu bestimmt "
         "werden."},
        {202,
         "Um die Audioeinstellungen zu ver\u00e4ndern\r\nklicken Sie auf JA, \r\nein Klick auf NEIN beendet "
         "das Programm"},
        {302, "Datum:    "},
        {920, "Alle Kan\u00e4le auf 0% setzen"},
        {1089, "Seit der letzten Kalibrierung sind %s Tage vergangen."},
        {1144, "Restdauer %ds"},
        {395, "Peak   (42us/1.5s)"},
        {844, "Dezimo Standardvorgaben|*.dzl"},
        {840, "Dezimo Benutzerpreset|*.dup"},
    };
    for (const auto& [id, german] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(GetTextLang(id, kLangGerman), german);
        EXPECT_FALSE(GetTextLang(id, kLangEnglish).empty());
    }
}

TEST(TextTable, ErrorTextsForInvalidIdsAndLanguages) {
    EXPECT_EQ(GetTextLang(1259, kLangEnglish), "Invalid String ID: 1259");
    EXPECT_EQ(GetTextLang(-1, kLangGerman), "Ung\u00fcltiger Textindex -1");
    EXPECT_EQ(GetTextLang(1259, kLangGerman), "Ung\u00fcltiger Textindex 1259");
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
    EXPECT_EQ(GetText(1259), "Ung\u00fcltiger Textindex 1259");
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
