#pragma once
// The per-user settings store: named, typed values kept in memory and persisted as one INI file,
// `$XDG_CONFIG_HOME/Varo Soft/Dezimo2026.conf` (see SettingsLocation.h).
//
// - Names are compared without regard to case; a value keeps the spelling it was first given.
// - Every read names its default, which it returns when the value is missing or cannot be read as
//   the asked type (an unreadable value also leaves a warning).
// - Types: integer (32 bit), boolean, double, string, date-time (local, days since 1899-12-30,
//   stored to the millisecond) and binary. On disk: decimal integers, "true"/"false", doubles in
//   the shortest text that reads back to the same bits ("." decimal point in every locale),
//   strings in double quotes with backslash escapes, date-times as "YYYY-MM-DDTHH:MM:SS.mmm",
//   binary data as hexadecimal digits.
// - `save` is atomic: the new content goes to a temporary file in the same folder, is flushed to
//   the disk and then renamed over the old file, so a crash or a full disk leaves either the old
//   or the new file, never a half-written one.
// - `load` reads a damaged file as far as it is sound: unreadable lines are skipped with a
//   warning and their values keep their defaults.
//
// The program's settings model (DezimoSettings.h) and the preset handler read and write through
// this store. Used on the user-interface thread only; not thread-safe.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateTime.h"
#include "common/Result.h"
#include "settings/IniDocument.h"

namespace dezimo {

class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file);

    const std::filesystem::path& file() const { return m_file; }

    // Replaces the values in memory by those of the file. A missing file gives an empty store and
    // succeeds. A file that exists but cannot be read gives an empty store and an error. Damaged
    // lines are skipped and listed in warnings().
    Status load();
    // Writes every value atomically (see above), creating the folder when needed. On failure the
    // file on disk is unchanged and no temporary file is left behind.
    Status save() const;

    // Problems found by load() and by reads of unreadable values, for the log or the user.
    const std::vector<std::string>& warnings() const { return m_warnings; }

    bool isEmpty() const { return m_values.empty(); }
    bool contains(std::string_view name) const;
    void remove(std::string_view name);
    void clear();

    int readInteger(std::string_view name, int defaultValue) const;
    bool readBool(std::string_view name, bool defaultValue) const;
    double readFloat(std::string_view name, double defaultValue) const;
    std::string readString(std::string_view name, std::string_view defaultValue) const;
    TDateTime readDateTime(std::string_view name, TDateTime defaultValue) const;
    std::vector<std::uint8_t> readBinary(std::string_view name, std::vector<std::uint8_t> defaultValue) const;

    void writeInteger(std::string_view name, int value);
    void writeBool(std::string_view name, bool value);
    // Non-finite doubles are not stored (the old value, if any, stays).
    void writeFloat(std::string_view name, double value);
    void writeString(std::string_view name, std::string_view value);
    void writeDateTime(std::string_view name, TDateTime value);
    void writeBinary(std::string_view name, const std::vector<std::uint8_t>& value);

private:
    void warnUnreadable(std::string_view name, std::string_view type) const;

    std::filesystem::path m_file;
    IniDocument m_values;
    mutable std::vector<std::string> m_warnings;
};

}  // namespace dezimo
