// `dezimo-cli text ID [--lang de|en]`: prints one entry of the text table, exactly as stored
// (CR LF line breaks and placeholders included), followed by a newline.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "app/cli/CliCommand.h"
#include "display/StartupLanguage.h"
#include "texts/TextTable.h"

namespace dezimo::cli {
namespace {

// The range shown here is printed as plain text; the check below uses kMaxTextId.
constexpr const char* kUsage =
    "usage: dezimo-cli text ID [--lang de|en]\n"
    "Prints text ID (0..1224) of the text table. Without --lang the language follows the\n"
    "locale (LC_ALL, LC_MESSAGES, LANG): German for de_DE, English otherwise.\n";

int usageError(const std::string& message) {
    return reportUsageError("text", message, kUsage);
}

// The whole string must be a number. "12a" is refused, and so is a value that overflows int. "-3"
// is read as -3 and is caught later by the range check.
std::optional<int> parseId(const std::string& arg) {
    int value = 0;
    const char* end = arg.data() + arg.size();
    const auto [ptr, ec] = std::from_chars(arg.data(), end, value);
    if (arg.empty() || ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> parseLang(const std::string& arg) {
    if (arg == "de") {
        return kLangGerman;
    }
    if (arg == "en") {
        return kLangEnglish;
    }
    return std::nullopt;
}

int runText(const std::vector<std::string>& args) {
    std::optional<int> id;
    std::optional<int> lang;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (arg == "--lang") {
            if (i + 1 >= args.size()) {
                return usageError("--lang needs a value (de or en)");
            }
            // When --lang is given more than once, the last one counts.
            lang = parseLang(args[++i]);
            if (!lang) {
                return usageError("unknown language '" + args[i] + "' (use de or en)");
            }
        } else if (!id) {
            id = parseId(arg);
            if (!id) {
                return usageError("'" + arg + "' is not a text id");
            }
        } else {
            return usageError("unexpected argument '" + arg + "'");
        }
    }
    if (!id) {
        return usageError("missing text id");
    }
    if (!lang) {
        // Without --lang the language follows the process locale.
        lang = ChooseStartupLanguage(std::nullopt, LocaleEnvironment::FromProcess());
    }
    if (*id < 0 || *id > kMaxTextId) {
        // The table's own wording for an invalid id, in the chosen language.
        return usageError(GetTextLang(*id, *lang));
    }
    const std::string text = GetTextLang(*id, *lang);
    // fwrite passes the bytes on as stored, so placeholders such as "%s" in the text are printed
    // as they are and not read as a format.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{{"text", "print one entry of the text table", &runText}};

}  // namespace
}  // namespace dezimo::cli
