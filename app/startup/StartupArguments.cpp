/*
 * Sorts the command-line words into a `StartupArguments`. Words without a leading "-" are file
 * candidates; words with one must be a known "--name=value" option, and any bad option ends the
 * parse with an error text. Options may come in any order, and a repeated option keeps its last
 * value.
 */
#include "app/startup/StartupArguments.h"

#include <charconv>
#include <string_view>

namespace dezimo {
namespace {

// Compares without regard to ASCII case: "Mess.DZM" gives ".DZM", which is lowered to ".dzm" and
// matches. An extension of another length is refused before lowering.
bool hasExtension(const std::filesystem::path& file, std::string_view lowerExtension) {
    std::string ext = file.extension().string();
    if (ext.size() != lowerExtension.size()) {
        return false;
    }
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ext == lowerExtension;
}

// "--name=value" -> value when arg starts with "--name=".
std::optional<std::string_view> optionValue(std::string_view arg, std::string_view name) {
    // At least one character must follow "=": "--welcome-ms=" matches no option and so becomes an
    // unknown-option error.
    if (arg.size() > name.size() + 1 && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        return arg.substr(name.size() + 1);
    }
    return std::nullopt;
}

// A whole number of milliseconds from 0 to one day.
std::optional<int> milliseconds(std::string_view text) {
    int value = 0;
    // The whole text must be one number. "1500ms" stops early, "-5" lies below 0, and a number too
    // large for int fails the parse; none of them gives a value.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < 0 || value > 86'400'000) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

const char* startupUsage() {
    return "usage: dezimo [FILE.dzm | FILE.dzo] [--quit-after-ms=N] [--welcome-ms=N] [--screenshot=FILE.png]\n"
           "  FILE.dzm            open this measurement file after start-up\n"
           "  FILE.dzo            take this preset file over as the user preset (asks first)\n"
           "  --quit-after-ms=N   end the program after N ms as at a session end (tests)\n"
           "  --welcome-ms=N      show the welcome window for N ms (default 15000)\n"
           "  --screenshot=FILE   save a picture of the screen when --quit-after-ms ends the program\n";
}

Result<StartupArguments> classifyArguments(const std::vector<std::string>& args,
                                           const std::filesystem::path& workingFolder) {
    StartupArguments out;
    std::vector<std::filesystem::path> files;
    for (const std::string& arg : args) {
        if (arg.empty()) {
            continue;
        }
        if (arg[0] != '-') {
            files.emplace_back(arg);
            continue;
        }
        if (const auto v = optionValue(arg, "--quit-after-ms")) {
            out.quitAfterMs = milliseconds(*v);
            if (!out.quitAfterMs) {
                return Error{"--quit-after-ms needs a number of milliseconds, not '" + std::string(*v) + "'"};
            }
        } else if (const auto v = optionValue(arg, "--welcome-ms")) {
            const std::optional<int> ms = milliseconds(*v);
            if (!ms) {
                return Error{"--welcome-ms needs a number of milliseconds, not '" + std::string(*v) + "'"};
            }
            out.welcomeMs = *ms;
        } else if (const auto v = optionValue(arg, "--screenshot")) {
            // An absolute value replaces the working folder entirely, because operator/ keeps only
            // an absolute right-hand path.
            out.screenshot = (workingFolder / std::string(*v)).lexically_normal();
        } else {
            return Error{"unknown option '" + arg + "'"};
        }
    }
    // Checked after the loop, so --screenshot may come before --quit-after-ms.
    if (out.screenshot && !out.quitAfterMs) {
        return Error{"--screenshot needs --quit-after-ms"};
    }
    // Two or more file words, or one with another extension, leave both files unset and give no
    // error.
    if (files.size() == 1) {
        const std::filesystem::path file = (workingFolder / files.front()).lexically_normal();
        if (hasExtension(file, ".dzm")) {
            out.FileToOpen = file;
        } else if (hasExtension(file, ".dzo")) {
            out.PresetToLoad = file;
        }
    }
    return out;
}

}  // namespace dezimo
