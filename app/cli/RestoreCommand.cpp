// `dezimo-cli restore DIR [--out FILE.dzm] [--force]`: rebuilds the measurement file of an
// interrupted measurement from the backup files in DIR (a "Backup_..." folder, or the program's
// data folder of a measurement that still runs or was killed), as the restore dialog of the
// desktop program does. Prints the evaluation of the folder and what was restored.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/cli/CliCommand.h"
#include "app/cli/CliFileDialogs.h"
#include "app/cli/PrintableText.h"
#include "app/cli/SameFile.h"
#include "common/Clock.h"
#include "data/BackupFiles.h"
#include "data/BackupRestore.h"
#include "texts/TextTable.h"

namespace dezimo::cli {
namespace {

namespace fs = std::filesystem;

// Unlike the report command, this usage text has no password part.
constexpr const char* kUsage =
    "usage: dezimo-cli restore DIR [--out FILE.dzm] [--force] [--lang de|en]\n"
    "Rebuilds the measurement file of an interrupted measurement from the backup files in DIR.\n"
    "  --out FILE.dzm   the file to write (default: DIR.dzm beside the folder)\n"
    "  --force          replace FILE.dzm when it exists\n"
    "  --lang de|en     language of the texts (default: from the locale)\n";

int usageError(const std::string& message) {
    return reportUsageError("restore", message, kUsage);
}

// Refuses an output that is one of the folder's backup files.
Status checkOutputIsNoBackupFile(const fs::path& out, const fs::path& dir) {
    for (const std::string& name : allBackupFileNames()) {
        if (const fs::path file = findBackupFile(dir, name); !file.empty()) {
            if (Status distinct = checkOutputIsNotInput(out.string(), file.string()); !distinct) {
                return distinct;
            }
        }
    }
    return {};
}

int runRestore(const std::vector<std::string>& args) {
    std::string dirArg;
    std::string outArg;
    std::optional<std::string> lang;
    bool force = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return kExitOk;
        }
        if (a == "--force") {
            force = true;
        } else if (a == "--out" || a == "--lang") {
            if (i + 1 >= args.size()) {
                return usageError(a + " needs a value");
            }
            (a == "--out" ? outArg : lang.emplace()) = args[++i];
        } else if (!a.empty() && a[0] == '-') {
            return usageError("unknown option " + a);
        } else if (dirArg.empty()) {
            dirArg = a;
        } else {
            return usageError("only one folder can be restored at a time");
        }
    }
    if (dirArg.empty()) {
        return usageError("needs the backup folder DIR");
    }
    if (!ChooseCliLanguage(lang)) {
        return usageError("unknown language '" + *lang + "' (de or en)");
    }
    std::error_code ec;
    // With the error_code overload a path that cannot be read does not throw but is reported as
    // "no folder".
    if (!fs::is_directory(dirArg, ec)) {
        std::fprintf(stderr, "dezimo-cli restore: %s is no folder\n", dirArg.c_str());
        return kExitFailure;
    }
    // A trailing separator leaves an empty last name after normalising. For example, "Backup_1/"
    // becomes ".../Backup_1/", then ".../Backup_1", so the default output is ".../Backup_1.dzm".
    fs::path dir = fs::absolute(dirArg).lexically_normal();
    if (dir.filename().empty()) {
        dir = dir.parent_path();  // "DIR/": the folder's own name for the default output
    }
    fs::path out = outArg.empty() ? fs::path(dir.string() + ".dzm") : fs::path(outArg);
    // An --out name without an extension gets ".dzm"; one with any other extension keeps it.
    if (out.extension().empty()) {
        out += ".dzm";
    }
    // The output is checked against the folder's backup files before anything is read or written.
    if (const Status distinct = checkOutputIsNoBackupFile(out, dir); !distinct) {
        return usageError(distinct.error());
    }
    // If the existence check fails with an error, it counts as not existing and the restore goes
    // on.
    if (fs::exists(out, ec) && !force) {
        std::fprintf(stderr, "dezimo-cli restore: %s exists; --force replaces it\n", out.c_str());
        return kExitFailure;
    }

    // The evaluation is printed before the result is checked, so the user also sees why a folder
    // cannot be restored.
    const BackupFolderCheck check = CheckBackupFolder(dir, LocaleDateTimeFormatter::FromEnvironment());
    std::printf("%s\n", printableText(check.infoText).c_str());
    if (!check.restorable()) {
        std::fprintf(stderr, "dezimo-cli restore: %s cannot be restored\n", dir.c_str());
        return kExitFailure;
    }
    SystemClock clock;
    // Writes the rebuilt measurement to `out` and returns where it came from, with the counts of
    // values and blocks.
    const Result<RestoredMeasurement> restored = RestoreToFile(check, out, clock);
    if (!restored) {
        std::fprintf(stderr, "dezimo-cli restore: %s\n", restored.error().c_str());
        return kExitFailure;
    }
    const RestoredMeasurement& r = restored.value();
    std::printf("restored %s\nfrom     %s\nvalues %d, blocks %d\n", out.c_str(), r.source.c_str(), r.values,
                r.blocks);
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{
    {"restore", "rebuild the measurement file of an interrupted measurement from its backup", &runRestore}};

}  // namespace
}  // namespace dezimo::cli
