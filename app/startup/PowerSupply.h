#pragma once
// The power status of the computer from the kernel's power-supply class
// (/sys/class/power_supply/<name>/{type,scope,online,status,capacity,capacity_level}), and the
// warning the program shows when a measurement may be interrupted by an empty battery.
//
// On mains power when an external supply (type Mains, USB, ...) reports online = 1. Without any
// external supply entry, the batteries decide: on mains unless one of them is discharging; a
// machine without any entry (a desktop) is on mains. Batteries of peripherals (scope Device) are
// ignored. An entry that cannot be read counts as an external supply that is off; a folder that
// cannot be listed counts as not on mains. The battery is low when its capacity_level is "Low" or "Critical",
// or its capacity lies below 33 %.
//
// Any thread (reads files).

#include <filesystem>
#include <optional>
#include <string>

#include "texts/TextIds.h"

namespace dezimo {

inline constexpr const char* kPowerSupplyRoot = "/sys/class/power_supply";
inline constexpr int kLowBatteryPercent = 33;

struct PowerStatus {
    bool onMains = true;
    bool batteryLow = false;  // a system battery is low or critical
};

PowerStatus readPowerStatus(const std::filesystem::path& root = kPowerSupplyRoot);

// The warning for a computer that is not on mains power: text 1184, preceded by text 1185 and
// an empty line when the battery is low; nothing on mains power. Its caption is text 1183.
std::optional<std::string> powerSupplyWarning(const PowerStatus& status);

}  // namespace dezimo
