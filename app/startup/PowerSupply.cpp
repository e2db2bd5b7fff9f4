/*
 * Reads each entry of the power-supply folder and folds them into two answers: whether the
 * computer runs on mains and whether a system battery is low. `powerSupplyWarning` turns that
 * status into the text to show. Every attribute goes through `readAttribute`, so a missing or
 * unreadable file reads as empty and fails the comparisons below.
 */
#include "app/startup/PowerSupply.h"

#include <charconv>
#include <fstream>
#include <vector>

#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// The first line of an attribute file without surrounding blanks; empty when unreadable.
std::string readAttribute(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    // Only the first line is kept: "  Low \n" gives "Low", and a line of blanks only gives the
    // empty string through this check.
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1);
}

bool isBatteryType(const std::string& type) {
    return type == "Battery" || type == "UPS";
}

// capacity_level decides when it says Low or Critical. Otherwise capacity must be a whole number
// and nothing else: "25" is low (25 < 33), while "25%" or an empty file is not, because the parse
// must reach the end.
bool isLow(const std::filesystem::path& battery) {
    const std::string level = readAttribute(battery / "capacity_level");
    if (level == "Low" || level == "Critical") {
        return true;
    }
    const std::string capacity = readAttribute(battery / "capacity");
    int percent = 0;
    const auto [end, ec] = std::from_chars(capacity.data(), capacity.data() + capacity.size(), percent);
    return ec == std::errc{} && end == capacity.data() + capacity.size() && percent < kLowBatteryPercent;
}

}  // namespace

PowerStatus readPowerStatus(const std::filesystem::path& root) {
    std::error_code ec;
    // A root that does not exist, or whose existence cannot be checked, gives the default status:
    // on mains, battery not low.
    if (!std::filesystem::exists(root, ec)) {
        return {};  // no power-supply class at all: nothing runs on a battery
    }
    std::vector<std::filesystem::path> entries;
    // The listing stops at its first error. The entries are collected before any is read, so a
    // listing that fails halfway gives the answer below and not a status built from part of the
    // folder.
    for (std::filesystem::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        entries.push_back(it->path());
    }
    if (ec) {
        return {.onMains = false, .batteryLow = false};
    }

    bool externalSupplyListed = false;
    bool externalSupplyOnline = false;
    bool batteryDischarging = false;
    bool batteryLow = false;
    for (const std::filesystem::path& entry : entries) {
        if (readAttribute(entry / "scope") == "Device") {
            continue;  // a mouse or headset battery
        }
        const std::string type = readAttribute(entry / "type");
        if (isBatteryType(type)) {
            batteryDischarging = batteryDischarging || readAttribute(entry / "status") == "Discharging";
            batteryLow = batteryLow || isLow(entry);
        } else {
            // An external supply; one whose type cannot be read counts as one that is off.
            externalSupplyListed = true;
            externalSupplyOnline =
                externalSupplyOnline || (!type.empty() && readAttribute(entry / "online") == "1");
        }
    }
    // Example: an AC entry with online 0 and a battery reporting "Charging" give false, because a
    // listed external supply decides. With no external entry, a battery reporting "Charging" gives
    // true and one reporting "Discharging" gives false.
    const bool onMains = externalSupplyListed ? externalSupplyOnline : !batteryDischarging;
    return {.onMains = onMains, .batteryLow = batteryLow};
}

std::optional<std::string> powerSupplyWarning(const PowerStatus& status) {
    if (status.onMains) {
        return std::nullopt;
    }
    std::string text;
    // On a low battery the low-battery text comes first and is set apart by an empty line, then
    // the request to connect the supply.
    if (status.batteryLow) {
        text = GetText(kTextBatteryLow) + "\r\n\r\n";
    }
    return text + GetText(kTextConnectPowerSupply);
}

}  // namespace dezimo
