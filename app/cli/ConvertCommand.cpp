// `dezimo-cli convert OLD NEW`: reads a measurement file of any readable version (7 to 13) and
// writes it as a version-13 file. OLD is never changed. NEW keeps OLD's protection (the same
// password) unless a new password is given; passwords come from a descriptor, a file or the
// terminal, never from the command line.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/cli/CliCommand.h"
#include "app/cli/CliFileDialogs.h"
#include "app/cli/SameFile.h"
#include "common/Clock.h"
#include "data/DzmCrypto.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"

namespace dezimo::cli {
namespace {

// Shown together with CliPasswordSource::kUsage, for --help and for usage errors alike, so the
// reading password options appear only in that part.
constexpr const char* kUsage =
    "usage: dezimo-cli convert OLD NEW [--force] [password options] [new password options]\n"
    "Writes the measurement file OLD (version 7 to 13) as a version-13 file NEW; OLD stays as it is.\n"
    "NEW is protected with OLD's password, or with a new one:\n"
    "  --new-password       ask for the password of NEW on the terminal (empty: unencrypted)\n"
    "  --new-password-fd N  read it from the first line of descriptor N\n"
    "  --new-password-file P  read it from the first line of file P\n"
    "  --force              replace NEW when it exists\n";

// Adds the reading password options to this command's usage text and returns the usage exit code.
int usageError(const std::string& message) {
    return reportUsageError("convert", message, std::string(kUsage) + CliPasswordSource::kUsage);
}

// Passes every question on to the terminal dialogs and keeps the password that was entered
// last: after a successful load, the one that opened the file.
class RememberingDialogs final : public FileDialogPort {
public:
    // Keeps a reference to inner, which must outlive this object; every call is forwarded
    // unchanged.
    explicit RememberingDialogs(FileDialogPort& inner) : m_inner(inner) {}

    MessageButton ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                int centreId) override {
        return m_inner.ShowMyMessage(text, captionId, leftId, rightId, centreId);
    }
    MessageButton ShowMyMessageCaption(const std::string& text, const std::string& caption, int leftId,
                                       int rightId, int centreId) override {
        return m_inner.ShowMyMessageCaption(text, caption, leftId, rightId, centreId);
    }
    // Each answer overwrites the previous one, including a nullopt from a cancelled prompt.
    std::optional<std::string> AskPassword(const std::string& fileName) override {
        m_password = m_inner.AskPassword(fileName);
        return m_password;
    }
    void PauseBeforeRetry(int seconds) override { m_inner.PauseBeforeRetry(seconds); }

    // An absent password is returned as an empty string; runConvert passes this value to
    // SaveToFile when no new password is wanted.
    std::string password() const { return m_password.value_or(""); }

private:
    FileDialogPort& m_inner;
    std::optional<std::string> m_password;
};

// Checks the arguments and both paths before loading, loads OLD through the remembering dialogs,
// and writes NEW with OLD's password or a new one.
int runConvert(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    CliPasswordSource oldPassword;
    CliPasswordSource newPasswordSource;
    bool newPasswordWanted = false;
    bool force = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string error;
        const std::string& a = args[i];
        // Handled when reached, so a bad option before --help still gives the usage error.
        if (a == "--help" || a == "-h") {
            std::printf("%s%s", kUsage, CliPasswordSource::kUsage);
            return kExitOk;
        }
        // The reading password options are tried first; parseOption advances i past their value.
        if (oldPassword.parseOption(args, i, error)) {
            if (!error.empty()) {
                return usageError(error);
            }
        } else if (a == "--new-password") {
            newPasswordWanted = true;
        } else if (a == "--new-password-fd" || a == "--new-password-file") {
            // Same forms as the reading password: parse them under the reading names.
            std::vector<std::string> renamed{a == "--new-password-fd" ? "--password-fd" : "--password-file"};
            // Without a following value only the renamed option is passed, so parseOption reports
            // the missing value.
            if (i + 1 < args.size()) {
                renamed.push_back(args[++i]);
            }
            std::size_t k = 0;
            // k indexes the renamed copy; i has already been moved past the value.
            newPasswordSource.parseOption(renamed, k, error);
            if (!error.empty()) {
                return usageError(a + ": " + error);
            }
            newPasswordWanted = true;
        } else if (a == "--force") {
            force = true;
        } else if (!a.empty() && a[0] == '-') {
            return usageError("unknown option " + a);
        } else {
            files.push_back(a);
        }
    }
    // Exactly two positional words are required: the first is read and the second written.
    if (files.size() != 2) {
        return usageError("needs OLD and NEW");
    }
    const std::string& oldFile = files[0];
    const std::string& newFile = files[1];
    std::error_code ec;
    // Passing ec keeps exists from throwing; a path whose status cannot be read counts as missing.
    if (!std::filesystem::exists(oldFile, ec)) {
        std::fprintf(stderr, "dezimo-cli convert: %s does not exist\n", oldFile.c_str());
        return kExitFailure;
    }
    // Refuses a NEW that refers to OLD before anything is loaded or written.
    if (const Status distinct = checkOutputIsNotInput(newFile, oldFile); !distinct) {
        return usageError(distinct.error());
    }
    // --force only permits replacing an existing NEW; it does not lift the check above.
    if (std::filesystem::exists(newFile, ec) && !force) {
        std::fprintf(stderr, "dezimo-cli convert: %s exists; --force replaces it\n", newFile.c_str());
        return kExitFailure;
    }

    SystemClock clock;
    TDaten record(clock);
    // The terminal dialogs answer the question whether to save the converted file over OLD
    // with "Abbruch": OLD stays as it is.
    CliFileDialogs terminal(oldPassword);
    RememberingDialogs dialogs(terminal);
    std::string why;
    const LoadResult result = LoadFromFile(record, oldFile, LoadMode::Full, dialogs, &why);
    if (result == LoadResult::Cancelled) {
        std::fprintf(stderr, "dezimo-cli convert: %s: no valid password given\n", oldFile.c_str());
        return kExitFailure;
    }
    if (result != LoadResult::Succeeded) {
        std::fprintf(stderr, "dezimo-cli convert: cannot read %s: %s\n", oldFile.c_str(), why.c_str());
        return kExitFailure;
    }

    // After a successful load this is the password that opened OLD, or an empty string when none
    // was asked.
    std::string password = dialogs.password();
    if (newPasswordWanted) {
        // A separate dialog object has its own give-once state, so the use of the reading password
        // does not affect it.
        CliFileDialogs newPrompt(newPasswordSource);
        std::optional<std::string> entered =
            newPrompt.AskPassword(std::filesystem::path(newFile).filename().string());
        if (!entered) {
            std::fprintf(stderr, "dezimo-cli convert: no password for %s given\n", newFile.c_str());
            return kExitFailure;
        }
        password = *entered;
    }
    if (Status saved = SaveToFile(record, newFile, password); !saved) {
        std::fprintf(stderr, "dezimo-cli convert: %s\n", saved.error().c_str());
        return kExitFailure;
    }
    // The note follows passwordEncrypts applied to the password actually saved.
    std::printf("%s written as version 13%s\n", newFile.c_str(),
                passwordEncrypts(password) ? ", encrypted" : "");
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{
    {"convert", "write a measurement file of an older version as version 13", &runConvert}};

}  // namespace
}  // namespace dezimo::cli
