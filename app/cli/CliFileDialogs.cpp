/*
 * Provides the terminal side of loading measurement files: loading questions go to standard error
 * and are answered with the right-hand button. Passwords come from a descriptor, a file or a
 * prompt on the terminal without echo. readLine is the single bounded reader for all three
 * password paths. CliPasswordSource is filled by parseOption and handed to CliFileDialogs, whose
 * AskPassword gives a configured password only on its first call, so a wrong one cancels instead
 * of looping. LoadForReading connects these to LoadFromFile, and ChooseCliLanguage sets the text
 * language.
 */
#include "app/cli/CliFileDialogs.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

#include "common/UniqueFd.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "display/StartupLanguage.h"
#include "texts/TextTable.h"

namespace dezimo::cli {
namespace {

// Longest password accepted, in bytes without the line end.
constexpr std::size_t kMaxPasswordBytes = 1024;

// The first line from a descriptor, without its line end; nullopt when nothing could be read or
// the line is longer than a password may be (then with a message). Reads in blocks and never
// more than a longest password with its CR LF, so a source without line ends (/dev/zero) ends at
// once. What a block read beyond the line end is given back to a seekable descriptor, so the
// next line of a file stays readable (a second password from the same descriptor).
std::optional<std::string> readLine(int fd) {
    // Two bytes beyond the longest password leave room for its CR LF; with 1024, at most 1026
    // bytes are read.
    constexpr std::size_t kReadLimit = kMaxPasswordBytes + 2;
    std::string line;
    bool readAny = false;
    bool lineEnded = false;
    while (!lineEnded && line.size() < kReadLimit) {
        char block[256];
        // Each read asks only for what the limit still allows, so an over-long line stops at
        // exactly kReadLimit bytes and is refused below.
        const ssize_t n = ::read(fd, block, std::min(sizeof block, kReadLimit - line.size()));
        // A read interrupted by a signal is simply repeated.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // End of input or a read error ends the line with what has been read so far.
        if (n <= 0) {
            break;
        }
        readAny = true;
        const char* end = std::find(block, block + n, '\n');
        lineEnded = end != block + n;
        line.append(block, static_cast<std::size_t>(end - block));
        // Only a seekable descriptor can take back the bytes read beyond the line end; on a pipe
        // or terminal the lseek result is ignored.
        if (lineEnded && end + 1 < block + n) {
            ::lseek(fd, -static_cast<off_t>(block + n - (end + 1)), SEEK_CUR);
        }
    }
    // A CR before the LF is dropped, so a line with CR LF endings gives the same password as one
    // with LF alone.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // The size check comes before the readAny check, so an over-long line always prints its
    // refusal message.
    if (line.size() > kMaxPasswordBytes) {
        std::fprintf(stderr, "A password longer than %zu bytes is refused\n", kMaxPasswordBytes);
        return std::nullopt;
    }
    // Nothing read at all means no password, whereas an empty first line yields an empty string.
    if (!readAny) {
        return std::nullopt;
    }
    return line;
}

// Opens the controlling terminal directly, so the prompt works even with redirected standard input
// and output; without a terminal it returns nullopt.
std::optional<std::string> promptOnTerminal(const std::string& fileName) {
    const UniqueFd ttyFd(::open("/dev/tty", O_RDWR | O_CLOEXEC));
    if (!ttyFd.valid()) {
        return std::nullopt;
    }
    const int tty = ttyFd.get();
    termios saved{};
    // Echo is switched off only when tcgetattr succeeds, and the saved settings are restored after
    // reading. TCSAFLUSH also discards input typed ahead.
    const bool isTerminal = ::tcgetattr(tty, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    const std::string prompt = "Password for " + fileName + ": ";
    [[maybe_unused]] const ssize_t w1 = ::write(tty, prompt.data(), prompt.size());
    std::optional<std::string> password = readLine(tty);
    if (isTerminal) {
        ::tcsetattr(tty, TCSAFLUSH, &saved);
    }
    // Replaces the newline the user typed, which was not echoed.
    [[maybe_unused]] const ssize_t w2 = ::write(tty, "\n", 1);
    return password;
}

}  // namespace

// A descriptor value must be a whole non-negative decimal number, so "3x" and "-1" are refused.
// Returning true with error set tells the caller that the option was recognised but its value is
// bad.
bool CliPasswordSource::parseOption(const std::vector<std::string>& args, std::size_t& i,
                                    std::string& error) {
    const std::string& option = args[i];
    if (option != "--password-fd" && option != "--password-file") {
        return false;
    }
    if (i + 1 >= args.size()) {
        error = option + " needs a value";
        return true;
    }
    const std::string& value = args[++i];
    if (option == "--password-file") {
        file = value;
        return true;
    }
    int number = -1;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || ptr != value.data() + value.size() || number < 0) {
        error = "'" + value + "' is not a file descriptor";
        return true;
    }
    fd = number;
    return true;
}

MessageButton CliFileDialogs::ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                            int centreId) {
    // The caption id is resolved through GetText; the button ids are not used.
    return ShowMyMessageCaption(text, GetText(captionId), leftId, rightId, centreId);
}

MessageButton CliFileDialogs::ShowMyMessageCaption(const std::string& text, const std::string& caption, int,
                                                   int, int) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return MessageButton::Right;
}

std::optional<std::string> CliFileDialogs::AskPassword(const std::string& fileName) {
    if (m_source.fd || m_source.file) {
        if (m_givenOnce) {
            return std::nullopt;
        }
        m_givenOnce = true;
        if (m_source.fd) {
            return readLine(*m_source.fd);
        }
        const UniqueFd fd(::open(m_source.file->c_str(), O_RDONLY | O_CLOEXEC));
        if (!fd.valid()) {
            std::fprintf(stderr, "Cannot read the password file %s\n", m_source.file->c_str());
            return std::nullopt;
        }
        return readLine(fd.get());
    }
    return promptOnTerminal(fileName);
}

// Only the interactive prompt waits between attempts; with a configured source the next
// AskPassword returns nullopt anyway.
void CliFileDialogs::PauseBeforeRetry(int seconds) {
    if (!m_source.fd && !m_source.file) {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
    }
}

bool LoadForReading(TDaten& record, const std::string& file, const CliPasswordSource& password,
                    const char* commandName) {
    CliFileDialogs dialogs(password);
    std::string why;
    const LoadResult result = LoadFromFile(record, file, LoadMode::Full, dialogs, &why);
    if (result == LoadResult::Succeeded) {
        return true;
    }
    if (result == LoadResult::Cancelled) {
        std::fprintf(stderr, "dezimo-cli %s: %s: no valid password given\n", commandName, file.c_str());
    } else {
        std::fprintf(stderr, "dezimo-cli %s: cannot read %s%s%s\n", commandName, file.c_str(),
                     why.empty() ? "" : ": ", why.c_str());
    }
    return false;
}

// Without a name, the startup choice from the process locale is applied and always reported as a
// success; only the names "de" and "en" are checked against SetCurrentLang's result.
bool ChooseCliLanguage(const std::optional<std::string>& langName) {
    if (!langName) {
        SetCurrentLang(ChooseStartupLanguage(std::nullopt, LocaleEnvironment::FromProcess()));
        return true;
    }
    if (*langName == "de") {
        return SetCurrentLang(kLangGerman);
    }
    if (*langName == "en") {
        return SetCurrentLang(kLangEnglish);
    }
    return false;
}

}  // namespace dezimo::cli
