/*
 * Tests IniDocument's parsing, lookup and rewriting. Lookups ignore the case of section and key
 * and take the first occurrence; damaged lines are skipped and reported with their line number;
 * setValue and toText keep the existing sections and keys in order, add new keys at the end of
 * their section, put a new section at the end and a key without section at the top.
 */
#include <gtest/gtest.h>

#include "settings/IniDocument.h"

namespace dezimo {
namespace {

TEST(IniDocument, FindsSectionsAndKeysWithoutRegardToCaseAndKeepsTheFirstOccurrence) {
    const std::string text =
        "top=1\r\n"
        "; a comment\r\n"
        "[Messung 1]\r\n"
        "  Rot = 100,5  \r\n"
        "rot=77\r\n"
        "# another comment\r\n"
        "[Info]\r\n"
        "InfoD=Schweiz = Suisse\r\n"
        "Empty=\r\n";
    // problems gets one text per skipped line; comments starting with ';' or '#' and CRLF line
    // ends produce none.
    std::vector<std::string> problems;
    const IniDocument doc = IniDocument::parse(text, &problems);
    EXPECT_TRUE(problems.empty());

    struct Case {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"", "TOP", "1"},
        {"messung 1", "ROT", "100,5"},           // blanks trimmed, first occurrence wins
        {"INFO", "infod", "Schweiz = Suisse"},   // only the first '=' separates
        {"Info", "Empty", ""},
        {"Info", "Rot", std::nullopt},
        {"Messung 2", "Rot", std::nullopt},
    };
    // value gives std::nullopt for a missing key or section, but an empty string for a key present
    // with no value.
    for (const Case& c : cases) {
        EXPECT_EQ(doc.value(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
}

TEST(IniDocument, SkipsDamagedLinesAndReportsThemWithTheirNumbers) {
    std::string text = "a=1\n[broken\n=no key\njust words\nb=2\n";
    text += std::string("c=\0\0\0", 5) + "\n";  // zero bytes, as a crash may leave them
    text += "d=\xff\xfe\n";                     // not UTF-8
    text += "e=5";                              // last line without line end
    std::vector<std::string> problems;
    const IniDocument doc = IniDocument::parse(text, &problems);

    EXPECT_EQ(doc.value("", "a"), "1");
    EXPECT_EQ(doc.value("", "b"), "2");
    EXPECT_EQ(doc.value("", "e"), "5");
    EXPECT_FALSE(doc.value("", "c"));
    EXPECT_FALSE(doc.value("", "d"));
    ASSERT_EQ(problems.size(), 5u);
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the line number.
    EXPECT_EQ(problems[0].rfind("line 2:", 0), 0u);
    EXPECT_EQ(problems[4].rfind("line 7:", 0), 0u);
}

TEST(IniDocument, RewritingKeepsOrderAndTheKeysNotRewritten) {
    IniDocument doc = IniDocument::parse("[Messung 1]\nART=1\nExtra=keep me\n[Info]\nInfoD=alt\n");
    doc.setValue("messung 1", "art", "2");
    doc.setValue("Info", "InfoE", "new");
    doc.setValue("User", "Preset", "1");
    doc.setValue("", "first", "x");
    // A blank line separates sections, and the changed ART stays in its place.
    EXPECT_EQ(doc.toText(),
              "first=x\n\n"
              "[Messung 1]\nART=2\nExtra=keep me\n\n"
              "[Info]\nInfoD=alt\nInfoE=new\n\n"
              "[User]\nPreset=1\n");
    // Parsing the written text and writing it again gives the same text, so the output is stable.
    EXPECT_EQ(IniDocument::parse(doc.toText()).toText(), doc.toText());
}

}  // namespace
}  // namespace dezimo
