// TDaten: the backup files of the running measurement and the end of a record.
//
// Durability: every write is synced to the disk (and a new file's folder entry with it) before
// the call returns, so that the twin written next may be spoilt by an interruption while this
// one holds everything up to its own write.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/UniqueFd.h"
#include "data/BackupFiles.h"
#include "data/ByteStream.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "data/TDaten.h"

namespace dezimo {
namespace {

namespace fs = std::filesystem;

Error fileError(const char* what, const fs::path& file) {
    return Error{std::string("the backup file '") + file.string() + "' could not be " + what + ": " +
                 std::strerror(errno)};
}

void syncFolder(const fs::path& folder) {
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        (void)::fsync(fd.get());
    }
}

bool writeAllAt(int fd, const std::uint8_t* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Opens `file` for writing (created when missing, with its folder entry synced).
Result<UniqueFd> openForWriting(const fs::path& file, int extraFlags) {
    const bool existed = ::access(file.c_str(), F_OK) == 0;
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | extraFlags, 0644));
    if (!fd.valid()) {
        return fileError("opened", file);
    }
    if (!existed) {
        syncFolder(file.parent_path());
    }
    return fd;
}

Status syncAndClose(UniqueFd& fd, const fs::path& file) {
    if (::fsync(fd.get()) != 0 || !fd.close()) {
        return fileError("synced", file);
    }
    return {};
}

// Writes `bytes` from the start of `file`, replacing what it held when `truncate` is set.
Status writeFromStart(const fs::path& file, const Bytes& bytes, bool truncate) {
    Result<UniqueFd> fd = openForWriting(file, truncate ? O_TRUNC : 0);
    if (!fd) {
        return Error{fd.error()};
    }
    if (!writeAllAt(fd.value().get(), bytes.data(), bytes.size(), 0)) {
        return fileError("written", file);
    }
    return syncAndClose(fd.value(), file);
}

// Brings a file of records of recordSize bytes up to `count` records: a partial record at its
// end is cut away, then the records from its own whole count on are appended with
// `record(index)`. A failed append cuts the file back to where it was.
template <typename Record>
Status appendMissingRecords(const fs::path& file, std::size_t recordSize, int count, Record record) {
    Result<UniqueFd> opened = openForWriting(file, 0);
    if (!opened) {
        return Error{opened.error()};
    }
    UniqueFd& fd = opened.value();
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return fileError("read", file);
    }
    const off_t size = st.st_size;
    const off_t held = size / static_cast<off_t>(recordSize);
    const off_t keep = held * static_cast<off_t>(recordSize);
    if (keep != size && ::ftruncate(fd.get(), keep) != 0) {
        return fileError("repaired", file);
    }
    ByteWriter w;
    for (off_t k = held; k < count; ++k) {
        const auto r = record(static_cast<int>(k));
        w.putRaw(&r, recordSize);
    }
    if (!writeAllAt(fd.get(), w.bytes().data(), w.size(), keep)) {
        const Error failed = fileError("written", file);
        (void)::ftruncate(fd.get(), keep);
        return failed;
    }
    return syncAndClose(fd, file);
}

Bytes headerImage(const TSaveData13& data) {
    Bytes image(kBackupHeaderImageSize, 0);
    std::memcpy(image.data(), &data, kHeader13Size);
    return image;
}

int twinOf(int number) {
    return number == 1 ? 2 : 1;
}

}  // namespace

Status TDaten::StartMessung(const fs::path& backupFolder) {
    ClearWerte();
    ClearBlock();
    ClearSms();
    SetSaveDaten(false);
    TBackupState state;
    state.BUP = backupFolder.string();
    SetBackupState(state);

    std::error_code ec;
    fs::create_directories(backupFolder, ec);
    // Every spelling of the names goes, so that no old list is mistaken for this one's.
    const std::string lists[] = {backupFileName(BackupKind::Values, 1), backupFileName(BackupKind::Values, 2),
                                 backupFileName(BackupKind::Blocks, 1),
                                 backupFileName(BackupKind::Blocks, 2)};
    if (Status removed = removeBackupFiles(backupFolder, lists); !removed) {
        return removed;
    }

    const TsaveItHeader13 header = GetHeader();  // one consistent snapshot for all three files
    const Bytes image = headerImage(header.theData);
    for (int number : {1, 2}) {
        if (Status written =
                writeFromStart(backupFolder / backupFileName(BackupKind::Header, number), image, true);
            !written) {
            return written;
        }
    }
    ByteWriter texts;
    for (const auto field : kHeaderTextsInFileOrder) {
        texts.putText(header.*field);
    }
    return writeFromStart(backupFolder / kBackupTextsFileName, texts.bytes(), true);
}

Result<bool> TDaten::SecSave(bool saveBlock) {
    TBackupState state = GetBackupState();
    if (state.BUP.empty()) {
        return false;
    }
    const fs::path folder(state.BUP);
    bool wrote = false;
    if (saveBlock) {
        const int values = GetWerteAnzahl();
        int& firstToSave = state.firstWertToSave[state.werteSaveID - 1];
        if (values > 0) {
            if (firstToSave < values) {
                const fs::path file = folder / backupFileName(BackupKind::Values, state.werteSaveID);
                if (Status s =
                        appendMissingRecords(file, kWert6Size, values, [this](int i) { return GetWert(i); });
                    !s) {
                    return Error{s.error()};
                }
                firstToSave = values;
                wrote = true;
            }
            state.werteSaveID = twinOf(state.werteSaveID);
            SetBackupState(state);
        }
        const int blocks = GetNumBlocks();
        if (blocks > 0 && blocks - 1 > state.lastSavedBlock) {
            const fs::path file = folder / backupFileName(BackupKind::Blocks, state.blockSaveID);
            std::error_code ec;
            const bool created = !fs::exists(file, ec);
            if (Status s = appendMissingRecords(file, kBlock7Size, blocks,
                                                [this](int i) {
                                                    TBlockDaten7 b;
                                                    GetBlock(i, b);
                                                    return normalisedBlock(b);
                                                });
                !s) {
                return Error{s.error()};
            }
            if (created) {
                state.lastSavedBlock = blocks - 1;
            }
            state.blockSaveID = twinOf(state.blockSaveID);
            SetBackupState(state);
        }
    }
    if (GetSaveDaten()) {
        const fs::path file = folder / backupFileName(BackupKind::Header, state.datenSaveId);
        if (Status s = writeFromStart(file, headerImage(GetHeader().theData), false); !s) {
            return Error{s.error()};
        }
        state.datenSaveId = twinOf(state.datenSaveId);
        SetBackupState(state);
        SetSaveDaten(false);
        wrote = true;
    }
    return wrote;
}

Status TDaten::EndMessung(const std::string& pw, bool lockFile) {
    const std::string name = GetSaveName();
    Status saved = SaveToFile(*this, name, pw);
    if (saved && lockFile) {
        std::error_code ec;
        fs::permissions(name, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
        if (ec) {
            return Error{"the measurement file '" + name + "' could not be made read-only: " + ec.message()};
        }
    }
    return saved;
}

}  // namespace dezimo
