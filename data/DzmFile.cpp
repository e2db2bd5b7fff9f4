#include "data/DzmFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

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

Result<Bytes> readWholeFile(const std::string& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        return Error{"cannot open '" + path + "': " + std::strerror(errno)};
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return Error{"cannot read '" + path + "': " + std::strerror(errno)};
    }
    if (!S_ISREG(st.st_mode)) {
        return Error{"'" + path + "' is not a regular file"};
    }
    if (static_cast<std::uint64_t>(st.st_size) > kMaxMeasurementFileSize) {
        return Error{"'" + path + "' is too large for a measurement file (" + std::to_string(st.st_size) +
                     " bytes)"};
    }
    Bytes data(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Error{"cannot read '" + path + "': " + std::strerror(errno)};
        }
        if (n == 0) {
            break;  // the file shrank while being read: parse what is there
        }
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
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
    Result<Bytes> image = readWholeFile(fn);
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
