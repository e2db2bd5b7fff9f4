// Checks over the whole text table that catch defects a single spot check would miss: texts that
// the callers would fill wrongly, broken line breaks, stray quotes, a missing column, and names of
// Windows facilities that Dezimo on Linux does not have.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "display/MainWindowCaptions.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// English entries left empty on purpose: the English sentence is carried whole by a neighbour.
const std::set<int> kEmptyEnglishIds = {51, 508, 629};

// The format placeholders of a text in order: %s, %d, %-5.1f ..., and %% for a percent sign. A
// percent sign followed by anything else ("0% setzen") is plain text.
std::vector<std::string> placeholders(const std::string& text) {
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            continue;
        }
        size_t end = i + 1;
        if (end < text.size() && text[end] == '%') {
            found.push_back("%%");
            i = end;
            continue;
        }
        if (end < text.size() && text[end] == '-') {
            ++end;
        }
        while (end < text.size() &&
               (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) {
            ++end;
        }
        if (end < text.size() && std::string_view("sdfgeumnpx").find(text[end]) != std::string_view::npos) {
            found.push_back(text.substr(i, end - i + 1));
            i = end;
        }
    }
    return found;
}

// True when every CR is followed by LF and every LF preceded by CR.
bool lineBreaksAreCrLf(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) {
            return false;
        }
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            return false;
        }
    }
    return true;
}

TEST(TextTableConsistency, BothColumnsTakeTheSamePlaceholdersInTheSameOrder) {
    for (int id = 0; id <= kMaxTextId; ++id) {
        const std::string german = GetTextLang(id, kLangGerman);
        const std::string english = GetTextLang(id, kLangEnglish);
        if (kEmptyEnglishIds.count(id) != 0) {
            EXPECT_TRUE(placeholders(german).empty()) << "id " << id;
            continue;
        }
        EXPECT_EQ(placeholders(german), placeholders(english))
            << "id " << id << ": " << german << " / " << english;
    }
}

TEST(TextTableConsistency, ColumnsAreFilledTogether) {
    int used = 0;
    for (int id = 0; id <= kMaxTextId; ++id) {
        const bool hasGerman = !GetTextLang(id, kLangGerman).empty();
        const bool hasEnglish = !GetTextLang(id, kLangEnglish).empty();
        if (kEmptyEnglishIds.count(id) != 0) {
            EXPECT_TRUE(hasGerman && !hasEnglish) << "id " << id;
        } else {
            EXPECT_EQ(hasGerman, hasEnglish) << "id " << id;
        }
        used += hasGerman ? 1 : 0;
    }
    // Guards against a truncated or mis-parsed data file, which would leave most ids empty.
    EXPECT_GT(used, 900);
}

TEST(TextTableConsistency, TextsAreClean) {
    for (int id = 0; id <= kMaxTextId; ++id) {
        for (int lang : {kLangGerman, kLangEnglish}) {
            const std::string text = GetTextLang(id, lang);
            SCOPED_TRACE(testing::Message() << "id " << id << " lang " << lang << ": " << text);
            EXPECT_TRUE(lineBreaksAreCrLf(text));
            EXPECT_EQ(text.find('"'), std::string::npos) << "stray quote character";
            EXPECT_EQ(text.find('\t'), std::string::npos);
            EXPECT_EQ(text.find('\\'), std::string::npos) << "unconverted escape";
            for (unsigned char c : text) {
                EXPECT_TRUE(c >= 0x20 || c == '\r' || c == '\n') << "control character " << int(c);
            }
        }
    }
}

TEST(TextTableConsistency, NamesLinuxFacilitiesOnly) {
    // Audio back ends and system facilities of Windows that have a Linux counterpart in Dezimo.
    const char* const windowsFacilities[] = {"ASIO",    "WASAPI",          "Core Audio",  "Wave",
                                             "windows", "Windows",         "Registry",    "Registrierung",
                                             "DirectX", "Meine Dokumente", "My Documents"};
    for (int id = 0; id <= kMaxTextId; ++id) {
        for (int lang : {kLangGerman, kLangEnglish}) {
            const std::string text = GetTextLang(id, lang);
            for (const char* facility : windowsFacilities) {
                EXPECT_EQ(text.find(facility), std::string::npos) << "id " << id << ": " << text;
            }
        }
    }
}

TEST(TextTableConsistency, EveryMainWindowCaptionHasBothTexts) {
    std::set<std::string_view> names;
    for (const MenuCaption& caption : kMainWindowCaptions) {
        SCOPED_TRACE(std::string(caption.objectName));
        EXPECT_TRUE(names.insert(caption.objectName).second) << "listed twice";
        EXPECT_FALSE(GetTextLang(caption.textId, kLangGerman).empty());
        EXPECT_FALSE(GetTextLang(caption.textId, kLangEnglish).empty());
    }
    EXPECT_EQ(GetTextLang(kTextUpperHint, kLangEnglish), "Click for info and selection");
}

TEST(GuiLanguage, RelabelsOnlyWhenTheLanguageChangesOrIsForced) {
    const int saved = CurrentLang();
    ASSERT_TRUE(SetCurrentLang(kLangGerman));
    // The menu asks for the language already in force: nothing to relabel.
    EXPECT_FALSE(SetGuiLanguage(kLangGerman, false));
    // The forced call after loading the settings always relabels.
    EXPECT_TRUE(SetGuiLanguage(kLangGerman, true));
    EXPECT_TRUE(SetGuiLanguage(kLangEnglish, false));
    EXPECT_EQ(CurrentLang(), kLangEnglish);
    // A request carrying no valid language is ignored, also when forced.
    EXPECT_FALSE(SetGuiLanguage(0, true));
    EXPECT_FALSE(SetGuiLanguage(3, false));
    EXPECT_EQ(CurrentLang(), kLangEnglish);
    SetCurrentLang(saved);
}

}  // namespace
}  // namespace dezimo
