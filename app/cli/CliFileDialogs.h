#pragma once
// The loading questions of measurement files on a terminal, for the dezimo-cli commands that read
// files (info, export-csv, convert ...).
//
// Passwords never need to appear on the command line, where other users could read them in the
// process list: `--password-fd N` reads the first line from an open file descriptor,
// `--password-file PATH` the first line of a file, and without either the password is asked on
// the terminal without echo (when there is one).

#include <optional>
#include <string>
#include <vector>

#include "data/FileDialogPort.h"
#include "data/TDaten.h"

namespace dezimo::cli {

// Where the password of an encrypted file comes from.
struct CliPasswordSource {
    std::optional<int> fd;
    std::optional<std::string> file;

    // When args[i] is a password option, consumes it with its value (advancing i) and returns
    // true; `error` is set when its value is missing or bad.
    bool parseOption(const std::vector<std::string>& args, std::size_t& i, std::string& error);

    static constexpr const char* kUsage =
        "  --password-fd N      read the file password from the first line of descriptor N\n"
        "  --password-file P    read the file password from the first line of file P\n"
        "                       (without either, it is asked on the terminal)\n";
};

// Prints every question to stderr and answers it with the right-hand button, which in every
// loading question is the one that changes nothing on disk: keep an old-version file as it is,
// do not reset an unreadable one, try the password again. A password from a descriptor or file
// is given once; asked again (it was wrong) the prompt is cancelled.
class CliFileDialogs final : public FileDialogPort {
public:
    explicit CliFileDialogs(CliPasswordSource source) : m_source(std::move(source)) {}

    MessageButton ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                int centreId) override;
    MessageButton ShowMyMessageCaption(const std::string& text, const std::string& caption, int leftId,
                                       int rightId, int centreId) override;
    std::optional<std::string> AskPassword(const std::string& fileName) override;
    void PauseBeforeRetry(int seconds) override;

private:
    CliPasswordSource m_source;
    bool m_givenOnce = false;
};

// Loads `file` completely into `record` for a command that only reads it (the file is never
// converted or reset on disk). Prints the reason to stderr and returns false on failure.
bool LoadForReading(TDaten& record, const std::string& file, const CliPasswordSource& password,
                    const char* commandName);

// Makes `lang` (kLangGerman, kLangEnglish) the current language, or the language of the locale
// when none was given. Returns false for an unknown language name ("de" and "en" are known).
bool ChooseCliLanguage(const std::optional<std::string>& langName);

}  // namespace dezimo::cli
