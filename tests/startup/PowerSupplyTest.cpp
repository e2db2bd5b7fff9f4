/*
 * Tests reading the power state from a folder laid out like /sys/class/power_supply, and the
 * warning built from it. FakePowerSupplies writes such a tree into a temporary home, one folder
 * per entry with one attribute file per value. In the cases shown, an online Mains or USB entry
 * means mains. A battery alone means mains unless it is Discharging. A battery is low when its
 * capacity_level is Low or Critical, or its capacity is below 33. Batteries with scope Device are
 * ignored, and values are trimmed of blanks and carriage returns.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "app/startup/PowerSupply.h"
#include "settings/TemporaryHome.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using Supply = std::map<std::string, std::string>;  // attribute file -> content

// A fake /sys/class/power_supply with the given entries, each a folder of attribute files as the
// kernel writes them (one value and a line feed).
class FakePowerSupplies {
public:
    // The root is created after the entries, so that an empty map still yields an existing empty
    // folder rather than a missing one.
    explicit FakePowerSupplies(const std::map<std::string, Supply>& entries) {
        for (const auto& [name, attributes] : entries) {
            std::filesystem::create_directories(root() / name);
            for (const auto& [file, content] : attributes) {
                test::writeFile(root() / name / file, content + "\n");
            }
        }
        std::filesystem::create_directories(root());
    }
    std::filesystem::path root() const { return m_home.root() / "power_supply"; }

private:
    test::TemporaryHome m_home;
};

const Supply kAcOnline{{"type", "Mains"}, {"online", "1"}};
const Supply kAcOffline{{"type", "Mains"}, {"online", "0"}};
const Supply kUsbCOnline{{"type", "USB"}, {"online", "1"}};
// capacity_level is written only when given, so some cases test the capacity-only rule: 32 is low
// and 33 is not.
Supply battery(const std::string& status, const std::string& capacity, const std::string& level = "") {
    Supply b{{"type", "Battery"}, {"status", status}, {"capacity", capacity}};
    if (!level.empty()) {
        b["capacity_level"] = level;
    }
    return b;
}

// An adapter without an online file, and an entry without a type, both count as not on mains. A
// tree with no entries counts as a desktop on mains.
TEST(PowerSupply, StatusFromFakeTrees) {
    struct Case {
        const char* what;
        std::map<std::string, Supply> entries;
        bool onMains, low;
    };
    const Case cases[] = {
        {"desktop without entries", {}, true, false},
        {"laptop on its adapter",
         {{"AC", kAcOnline}, {"BAT0", battery("Charging", "80", "Normal")}},
         true,
         false},
        {"laptop on battery",
         {{"AC", kAcOffline}, {"BAT0", battery("Discharging", "80", "Normal")}},
         false,
         false},
        {"low by level", {{"AC", kAcOffline}, {"BAT0", battery("Discharging", "40", "Low")}}, false, true},
        {"critical by level",
         {{"ADP1", kAcOffline}, {"BAT1", battery("Discharging", "4", "Critical")}},
         false,
         true},
        {"low by capacity", {{"AC", kAcOffline}, {"BAT0", battery("Discharging", "32")}}, false, true},
        {"33 percent is not low", {{"AC", kAcOffline}, {"BAT0", battery("Discharging", "33")}}, false, false},
        {"low but on mains", {{"AC", kAcOnline}, {"BAT0", battery("Charging", "5", "Critical")}}, true, true},
        {"USB-C adapter",
         {{"AC", kAcOffline}, {"ucsi-source-psy-1", kUsbCOnline}, {"BAT0", battery("Charging", "50")}},
         true,
         false},
        {"battery only, full", {{"BAT0", battery("Full", "100", "Full")}}, true, false},
        {"battery only, discharging", {{"BAT0", battery("Discharging", "70")}}, false, false},
        {"peripheral battery ignored",
         {{"hidpp_battery_0",
           {{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}, {"capacity", "5"}}}},
         true,
         false},
        {"adapter without online file",
         {{"AC", {{"type", "Mains"}}}, {"BAT0", battery("Charging", "90")}},
         false,
         false},
        {"entry without type", {{"weird", {{"online", "1"}}}}, false, false},
        {"blanks around values", {{"AC", {{"type", " Mains "}, {"online", " 1\r"}}}}, true, false},
    };
    for (const Case& c : cases) {
        FakePowerSupplies fake(c.entries);
        const PowerStatus status = readPowerStatus(fake.root());
        EXPECT_EQ(status.onMains, c.onMains) << c.what;
        EXPECT_EQ(status.batteryLow, c.low) << c.what;
    }
}

// A missing folder means mains, but a folder that cannot be listed means not on mains. Mode 0
// blocks listing only for non-root users. The mode is set back to 0755 so the temporary home can
// be listed and removed again.
TEST(PowerSupply, MissingClassMeansMainsAndUnlistableMeansNot) {
    FakePowerSupplies fake({{"AC", kAcOnline}});
    EXPECT_TRUE(readPowerStatus(fake.root() / "absent").onMains);
    if (::geteuid() != 0) {  // root lists any folder
        ::chmod(fake.root().c_str(), 0);
        EXPECT_FALSE(readPowerStatus(fake.root()).onMains);
        ::chmod(fake.root().c_str(), 0755);
    }
}

// On mains there is no warning even with a low battery. Off mains the plain request appears, and a
// low battery puts the headline and an empty line before it.
TEST(PowerSupply, WarningTexts) {
    SetCurrentLang(kLangGerman);
    EXPECT_FALSE(powerSupplyWarning({.onMains = true, .batteryLow = true}));
    EXPECT_EQ(
        powerSupplyWarning({.onMains = false, .batteryLow = false}),
        "Schließen Sie das Netzteil des Rechners an, um eine unterbrechungsfreie Messung sicherzustellen.");
    EXPECT_EQ(
        powerSupplyWarning({.onMains = false, .batteryLow = true}),
        "AKKULADUNG NIEDRIG!\r\n\r\n"
        "Schließen Sie das Netzteil des Rechners an, um eine unterbrechungsfreie Messung sicherzustellen.");
    EXPECT_EQ(GetText(kTextPowerCaption), "Rechner im Akkubetrieb");
}

}  // namespace
}  // namespace dezimo
