#pragma once
// What the settings-file fuzzer does with one input, shared with the unit test that replays its
// seed corpus and every input that ever made it fail (tests/fuzz/regressions/settings).
//
// The input is the settings file: the store loads it and the typed model reads every value from
// it, so that every conversion runs. Two properties must hold, or the target aborts:
// - the model, written into a store and read back, gives the same values (the file the program
//   writes at exit is read the same at the next start);
// - the INI text of the file, written out and parsed again, writes out unchanged.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settings/DezimoSettings.h"
#include "settings/IniDocument.h"
#include "settings/SettingsStore.h"
#include "tests/fuzz/FuzzScratchFile.h"

namespace dezimo::fuzz {

// Every value the program writes back, in the order of the model, as text (doubles by their bits,
// so that -0 and 0 differ); read-only values are left out because they are never written.
class WrittenValues final : public SettingsVisitor {
public:
    void integer(const char* name, int& field, SettingAccess access) override {
        if (access == SettingAccess::ReadWrite) {
            add(name, std::to_string(field));
        }
    }
    void boolean(const char* name, bool& field) override { add(name, field ? "1" : "0"); }
    void real(const char* name, double& field, SettingAccess access) override {
        if (access == SettingAccess::ReadWrite) {
            add(name, bitsOf(field));
        }
    }
    void text(const char* name, std::string& field) override { add(name, field); }
    void dateTime(const char* name, TDateTime& field) override { add(name, bitsOf(field)); }
    void binary(const char* name, std::vector<std::uint8_t>& field) override {
        add(name, std::string(field.begin(), field.end()));
    }

    const std::vector<std::string>& values() const { return m_values; }

private:
    static std::string bitsOf(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return std::to_string(bits);
    }
    void add(const char* name, std::string value) { m_values.push_back(std::string(name) + '=' + value); }

    std::vector<std::string> m_values;
};

inline std::vector<std::string> writtenValues(DezimoSettings settings) {
    WrittenValues values;
    visitSettings(settings, values);
    return values.values();
}

inline void exerciseSettingsReader(const std::uint8_t* data, std::size_t size) {
    SettingsStore store(writeScratchFile("Dezimo2026.conf", data, size));
    if (!store.load()) {
        std::abort();  // a file that exists and can be read always loads, damaged or not
    }
    const DezimoSettings loaded = loadSettings(store, "/home/user/Documents/Dezimo_2026");

    SettingsStore rewritten(scratchFolder() / "never-saved.conf");
    storeSettings(loaded, rewritten);
    if (writtenValues(loadSettings(rewritten, "/elsewhere")) != writtenValues(loaded)) {
        std::abort();
    }

    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string once = IniDocument::parse(text).toText();
    if (IniDocument::parse(once).toText() != once) {
        std::abort();
    }
}

}  // namespace dezimo::fuzz
