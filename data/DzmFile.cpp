#include "data/DzmFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "common/AtomicFile.h"
#include "common/UniqueFd.h"
#include "data/DzmCrypto.h"
#include "data/DzmImage.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Wrong passwords answered with the retry question; later ones bring the prompt back at once.
constexpr int kWrongPasswordsWithQuestion = 5;

std::string fillPlaceholder(std::string text, const std::string& value) {
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, value);
    }
    return text;
}

std::string withoutFolder(const std::string& fn) {
    return std::filesystem::path(fn).filename().string();
}

// Reads up to `size` bytes; fewer only at the end of the file. -1 on a read error (errno set).
ssize_t readUpTo(int fd, std::uint8_t* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// Reads a measurement file. What cannot be one is refused before the file is read whole: a file
// that is not regular or larger than any measurement, one whose first Integer is no version this
// program reads, and one shorter than the fixed header of its version.
Result<Bytes> readMeasurementFile(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return Error{"cannot open '" + path + "': " + std::strerror(errno)};
    }
    const auto readError = [&]() -> Result<Bytes> {
        return Error{"cannot read '" + path + "': " + std::strerror(errno)};
    };
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return readError();
    }
    if (!S_ISREG(st.st_mode)) {
        return Error{"'" + path + "' is not a regular file"};
    }
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kMaxMeasurementFileSize) {
        return Error{"'" + path + "' is too large for a measurement file (" + std::to_string(size) + " bytes)"};
    }
    std::uint8_t first[4];
    const ssize_t firstRead = readUpTo(fd.get(), first, sizeof first);
    if (firstRead < 0) {
        return readError();
    }
    if (firstRead < static_cast<ssize_t>(sizeof first)) {
        return Error{"the file is too short to be a measurement file"};
    }
    const Result<std::size_t> headerSize = imageHeaderSize(ByteReader(first, sizeof first).i32At(0));
    if (!headerSize) {
        return Error{headerSize.error()};
    }
    if (size < headerSize.value()) {
        return Error{"the file is too short for a measurement header"};
    }
    Bytes data(static_cast<std::size_t>(size));
    std::copy(std::begin(first), std::end(first), data.begin());
    const ssize_t rest = readUpTo(fd.get(), data.data() + sizeof first, data.size() - sizeof first);
    if (rest < 0) {
        return readError();
    }
    // A file that shrank meanwhile: what is there is parsed.
    data.resize(sizeof first + static_cast<std::size_t>(rest));
    return data;
}

enum class PasswordOutcome { Decrypted, Cancelled, Failed };

// Asks for the password until the image decrypts or the user gives up. On success `image`
// holds the plain file and `password` the password that opened it.
PasswordOutcome decryptWithPrompt(const std::string& fn, Bytes& image, std::string& password,
                                  FileDialogPort& dialogs, std::string& why) {
    const std::string name = withoutFolder(fn);
    for (int wrong = 0;;) {
        std::optional<std::string> entered = dialogs.AskPassword(name);
        if (!entered) {
            why = "the password entry was cancelled";
            return PasswordOutcome::Cancelled;
        }
        Result<std::optional<Bytes>> plain = decryptFileImage(image.data() + 4, image.size() - 4, *entered);
        if (!plain) {
            why = plain.error();
            return PasswordOutcome::Failed;
        }
        if (plain.value()) {
            image = std::move(*plain.value());
            password = std::move(*entered);
            return PasswordOutcome::Decrypted;
        }
        ++wrong;
        if (wrong <= kWrongPasswordsWithQuestion) {
            const MessageButton answer =
                dialogs.ShowMyMessage(fillPlaceholder(GetText(kTextWrongPassword), name), kTextFileEncryption,
                                      kTextCancel, kTextRepeat, 0);
            if (answer != MessageButton::Right) {
                why = "wrong password";
                return PasswordOutcome::Cancelled;
            }
            if (wrong >= 2) {
                dialogs.PauseBeforeRetry(wrong);
            }
        }
    }
}

// The header a fresh record has, taken from the record after its reset: the fields an old file
// does not carry keep these values.
TsaveItHeader13 resetAndTakeDefaults(TDaten& daten) {
    daten.InitValues();
    return daten.GetHeader();
}

}  // namespace

Status SaveToFile(const TDaten& daten, const std::string& fn, const std::string& pw) {
    Result<Bytes> image = buildFileImage(daten.GetContent());
    if (!image) {
        return Error{"the measurement could not be prepared for saving: " + image.error()};
    }
    if (passwordEncrypts(pw)) {
        Result<Bytes> encrypted = encryptFileImage(image.value(), pw);
        if (!encrypted) {
            return Error{"the measurement could not be encrypted: " + encrypted.error()};
        }
        image = std::move(encrypted);
    }
    const Bytes& bytes = image.value();
    return writeFileAtomically(fn,
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

LoadResult LoadFromFile(TDaten& daten, const std::string& fn, LoadMode loadMode, FileDialogPort& dialogs,
                        std::string* whyFailed) {
    std::string why;
    const auto finish = [&](LoadResult result) {
        if (whyFailed != nullptr) {
            *whyFailed = result == LoadResult::Succeeded ? std::string() : why;
        }
        return result;
    };
    const bool noData = loadMode != LoadMode::Full;

    std::error_code ec;
    if (!std::filesystem::exists(fn, ec)) {
        daten.InitValues();
        daten.SetStatus(RecordStatus::Empty);
        daten.SetNoData(noData);
        daten.EnsureShowFlags();
        daten.CheckValues();
        why = "the file '" + fn + "' does not exist";
        return finish(LoadResult::Failed);
    }

    bool encrypted = false;
    std::string password;
    Result<Bytes> image = readMeasurementFile(fn);
    if (image && image.value().size() >= 4 && ByteReader(image.value()).i32At(0) == kEncryptedSignature) {
        encrypted = true;
        if (loadMode == LoadMode::Header) {
            image = Error{"the file is encrypted and is read here without a password"};
        } else {
            switch (decryptWithPrompt(fn, image.value(), password, dialogs, why)) {
                case PasswordOutcome::Cancelled:
                    return finish(LoadResult::Cancelled);  // the record stays exactly as it was
                case PasswordOutcome::Failed:
                    image = Error{why};
                    break;
                case PasswordOutcome::Decrypted:
                    break;
            }
        }
    }
    const TsaveItHeader13 defaults = resetAndTakeDefaults(daten);
    Result<ParsedImage> parsed =
        image ? parseFileImage(image.value(), loadMode, defaults) : Result<ParsedImage>(Error{image.error()});

    bool succeeded = parsed.ok();
    bool saveConverted = false;
    if (succeeded) {
        const bool current = parsed.value().fileVersion == kCurrentRecordVersion;
        if (!current && loadMode == LoadMode::Full) {
            saveConverted =
                dialogs.ShowMyMessage(fillPlaceholder(GetText(kTextConvertedSaveQuestion), fn),
                                      kTextProductName, kTextSave, kTextCancel, 0) == MessageButton::Left;
        }
        daten.SetContent(std::move(parsed).value().content,
                         loadMode == LoadMode::Full ? RecordStatus::Complete : RecordStatus::Header);
    } else {
        why = parsed.error();
        daten.SetStatus(RecordStatus::Empty);
        if (loadMode == LoadMode::Full && !encrypted) {
            // Both answers leave the record reset; the reset button makes the load count as done.
            succeeded = dialogs.ShowMyMessageCaption(GetText(kTextInvalidVersion), withoutFolder(fn),
                                                     kTextReset, kTextCancel, 0) == MessageButton::Left;
        }
    }
    daten.SetNoData(noData);
    daten.EnsureShowFlags();
    daten.CheckValues();

    if (saveConverted) {
        // Saved as it was protected: an encrypted old file stays encrypted.
        if (Status saved = SaveToFile(daten, fn, password); !saved) {
            dialogs.ShowMyMessage(fillPlaceholder(GetText(kTextCannotWrite), fn), kTextSaveProblem,
                                  kTextUnderstood, 0, 0);
        }
    }
    return finish(succeeded ? LoadResult::Succeeded : LoadResult::Failed);
}

}  // namespace dezimo
