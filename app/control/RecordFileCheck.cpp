#include "app/control/RecordFileCheck.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>

#include "common/UniqueFd.h"

namespace dezimo {
namespace {

// True when the file can be opened for writing. An existing file is opened without truncating
// it; a missing one is created and removed again.
bool canCreate(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        return false;
    }
    if (std::filesystem::exists(file, ec)) {
        return ::access(file.c_str(), W_OK) == 0;
    }
    // The probe file is closed again at the end of the condition.
    if (!UniqueFd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)).valid()) {
        return false;
    }
    ::unlink(file.c_str());
    return true;
}

}  // namespace

FileCheck CheckRecordFile(const std::string& fileName) {
    if (fileName.size() < 6) {
        return FileCheck::NameTooShort;
    }
    const std::filesystem::path file(fileName);
    if (!canCreate(file)) {
        return FileCheck::CannotCreate;
    }
    struct statvfs fs {};
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::statvfs(folder.c_str(), &fs) == 0 &&
        static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize < kMinFreeBytesForRecord) {
        return FileCheck::LowSpace;
    }
    return FileCheck::Ok;
}

}  // namespace dezimo
