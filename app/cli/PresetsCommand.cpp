// `dezimo-cli presets`: lists the regulations Dezimo offers: the built-in DIN 15905-5 regulation
// (id -3), the user preset from the settings (-2) and the presets found in the standard and the
// user preset folder (0..n-1), each with its three slots. Preset files that are no sound preset
// and stored presets that cannot be used are named on standard error. The names of presets and
// of their files are printed with their control characters escaped (PrintableText.h). Reads the
// settings, never writes them.

#include <cstdio>
#include <optional>
#include <string>

#include "app/cli/CliCommand.h"
#include "app/cli/PrintableText.h"
#include "common/Clock.h"
#include "display/StartupLanguage.h"
#include "regulation/PresetDescriptions.h"
#include "regulation/PresetFolders.h"
#include "regulation/TDZPresetHandler.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsLocation.h"
#include "texts/LevelNames.h"
#include "texts/TextTable.h"

namespace dezimo::cli {
namespace {

// Printed on standard output for --help, and passed with every argument error to the shared usage
// reporter.
constexpr const char* kUsage =
    "usage: dezimo-cli presets [--lang de|en] [--standard-folder DIR] [--user-folder DIR]\n"
    "Lists the regulations: id, name and the three slots (label, limit, warning level, status).\n"
    "The folders default to the installed standard presets and ~/Documents/Dezimo_2026/DZ_PRESETS.\n";

// Hands the message and kUsage to the reporter shared by the commands; what it returns is the exit
// code runPresets gives back.
int usageError(const std::string& message) {
    return reportUsageError("presets", message, kUsage);
}

// Any status value other than the two named constants is printed as off.
const char* statusName(int status) {
    switch (status) {
        case kStatusMonitored:
            return "monitored";
        case kStatusInformation:
            return "information";
        default:
            return "off";
    }
}

// Prints a header line with the id, the name in the chosen language and, for a preset that has a
// file name, that file's bare name in brackets. Then it prints one line per slot with its label,
// the Rot and Gelb levels formatted with the preset's naKoS, the unit of the slot's filter, and
// the status.
void printPreset(int id, const TDZPreset& p, int lang) {
    std::string file;
    if (!p.fn.empty()) {
        file = "  [" + printableText(std::filesystem::path(p.fn).filename().string()) + "]";
    }
    std::printf("%3d  %s%s\n", id, printableText(lang == kLangEnglish ? p.InfoE : p.InfoD).c_str(),
                file.c_str());
    // The slots are messungen[0], [1] and [2], always labelled in this order.
    const char* const slotNames[3] = {"LEQ", "LEQ_K", "PEAK"};
    for (int s = 0; s < 3; ++s) {
        const TPresetMessung& m = p.messungen[static_cast<std::size_t>(s)];
        const std::string unit = GetDbUnit(m.Filter);
        std::printf("       %-6s %-26s limit %s%s, warning %s%s, %s\n", slotNames[s],
                    TDZPresetHandler::GetInfo(p, s).c_str(), formatLevel(m.Rot, p.naKoS).c_str(),
                    unit.c_str(), formatLevel(m.Gelb, p.naKoS).c_str(), unit.c_str(), statusName(m.Status));
    }
}

int runPresets(const std::vector<std::string>& args) {
    std::optional<int> lang;
    std::filesystem::path standardFolder = standardPresetFolder();
    std::filesystem::path userFolder = userPresetFolder();
    // Every option except --help takes the next argument as its value. So an option in last place
    // fails as incomplete, and a bad value fails as a whole pair: '--lang fr' takes 'fr' and is
    // reported as unknown argument '--lang fr'.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (i + 1 >= args.size()) {
            return usageError("unknown or incomplete argument '" + arg + "'");
        }
        const std::string& value = args[++i];
        if (arg == "--lang" && (value == "de" || value == "en")) {
            lang = value == "de" ? kLangGerman : kLangEnglish;
        } else if (arg == "--standard-folder") {
            standardFolder = value;
        } else if (arg == "--user-folder") {
            userFolder = value;
        } else {
            return usageError("unknown argument '" + arg + " " + value + "'");
        }
    }

    // A settings file that cannot be loaded only warns, and the listing goes on with what
    // loadSettings makes of the store.
    SettingsStore store(settingsFile(settingsFolder()));
    if (const Status loaded = store.load(); !loaded) {
        std::fprintf(stderr, "dezimo-cli presets: %s (settings ignored)\n",
                     printableText(loaded.error()).c_str());
    }
    for (const std::string& warning : store.warnings()) {
        std::fprintf(stderr, "dezimo-cli presets: %s\n", printableText(warning).c_str());
    }
    const DezimoSettings settings = loadSettings(store, dezimo::userFolder());
    // The stored language counts only when the store holds Lang. Otherwise the value loadSettings
    // fills in would override the locale.
    const std::optional<int> storedLang =
        store.contains("Lang") ? std::optional<int>(settings.display.lang) : std::nullopt;
    // --lang wins. Otherwise the startup choice is made from the stored language and the process
    // locale, and it is set before the handler reads the presets.
    SetCurrentLang(lang.value_or(ChooseStartupLanguage(storedLang, LocaleEnvironment::FromProcess())));

    TDZPresetHandler handler(standardFolder, userFolder, settings.regulation.presetPassPhrase);
    SystemClock clock;
    // The listing below reads only what this call loaded, with the local time of this moment.
    handler.GetPresetIntern(store, clock.nowLocal());
    for (const std::string& warning : handler.warnings()) {
        std::fprintf(stderr, "dezimo-cli presets: %s\n", printableText(warning).c_str());
    }

    printPreset(kPresetDin, handler.GetPreset(kPresetDin), CurrentLang());
    printPreset(kPresetUser, handler.GetPreset(kPresetUser), CurrentLang());
    for (int id = 0; id < handler.GetPresetCount(); ++id) {
        printPreset(id, handler.GetPreset(id), CurrentLang());
    }
    // With no folder presets the command still exits 0, since the two fixed regulations were
    // listed above this note.
    if (handler.GetPresetCount() == 0) {
        std::printf("(no preset files in %s or %s)\n", standardFolder.c_str(), userFolder.c_str());
    }
    return kExitOk;
}

// The command is added by constructing this registrar during static initialization; nothing else
// in the file refers to runPresets.
const CliCommandRegistrar kRegistrar{{"presets", "list the regulations (id, name, slots)", &runPresets}};

}  // namespace
}  // namespace dezimo::cli
