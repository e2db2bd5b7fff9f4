/*
 * Validates a preset against the fixed sets of values the preset editor offers. checkPreset passes
 * the three slots through checkSlot in the order LEQ, LEQ_K, PEAK, then checks the preset-wide
 * fields. It returns the first failure as an Error naming the field, the bad value and the values
 * allowed. Once one field fails, later fields are not looked at.
 */
#include "regulation/PresetCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace dezimo {
namespace {

// Negative entries are moving windows and positive ones a fixed grid. Error messages list the
// values in this order.
constexpr int kLeqDurations[] = {
    -7200, -3600, -1800, -900, -600, -300, -60, 60, 300, 600, 900, 1800, 3600, 7200, kDauerWholeMeasurement};
constexpr int kLeqKDurations[] = {2, 5, 10, 20, 30, 60, 120, 300, 600, 900, 1200, 1800};
constexpr int kTimeWeightings[] = {kTimeWeightingPeak,      kTimeWeightingImpulse, kTimeWeightingFast,
                                   kTimeWeightingSlow,      kTimeWeightingIecFast, kTimeWeightingIecSlow,
                                   kTimeWeightingIecImpulse};
constexpr int kFilters[] = {kFilterA, kFilterC, kFilterZ};

// Inclusive bounds for warning level and limit. The error text in checkSlot repeats 30 and 170
// literally, so both must change together.
constexpr double kLowestLevelDb = 30.0;
constexpr double kHighestLevelDb = 170.0;
// 10000-01-01 as a date-time: the calendar of the program ends before it.
constexpr double kEndOfCalendar = 2958466.0;

const char* const kSlotNames[3] = {"LEQ", "LEQ_K", "PEAK"};
// The ART each slot must hold, indexed like kSlotNames.
constexpr int kSlotArt[3] = {1, 1, 2};

// Six significant digits are enough to name a value that lies outside its range.
std::string number(double value) {
    char text[32];
    // %g keeps six significant digits, so 1234567.0 becomes "1.23457e+06". A failed or cut-off
    // format gives "?".
    const int length = std::snprintf(text, sizeof text, "%g", value);
    return length > 0 && static_cast<std::size_t>(length) < sizeof text ? text : "?";
}

template <std::size_t N>
bool oneOf(int value, const int (&allowed)[N]) {
    return std::find(std::begin(allowed), std::end(allowed), value) != std::end(allowed);
}

template <std::size_t N>
std::string listed(const int (&allowed)[N]) {
    std::string text;
    for (const int v : allowed) {
        // The separator is added only once text is non-empty, so {2, 5, 10} gives "2, 5, 10".
        text += (text.empty() ? "" : ", ") + std::to_string(v);
    }
    return text;
}

// Also the C1 controls (U+0080 to U+009F), which some terminals obey like escape sequences.
bool hasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // In UTF-8 a C1 control is 0xC2 followed by 0x80 to 0x9F. The i + 1 bound keeps a trailing
        // 0xC2 from reading past the end.
        const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80;
        // Bytes below 0x20 include tab, CR and LF, so a name must stay on one line.
        if (c < 0x20 || c == 0x7F || c1) {
            return true;
        }
    }
    return false;
}

Status checkSlot(const TPresetMessung& m, int slot) {
    // slot must be 0 to 2, since it indexes kSlotNames and kSlotArt.
    const std::string name = std::string(kSlotNames[slot]) + " slot: ";
    if (m.ART != kSlotArt[slot]) {
        return Error{name + "the kind (ART) " + std::to_string(m.ART) + " is not " +
                     std::to_string(kSlotArt[slot])};
    }
    if (!oneOf(m.Filter, kFilters)) {
        return Error{name + "the weighting " + std::to_string(m.Filter) + " is none of " + listed(kFilters)};
    }
    // Dauer is a duration for the two Leq slots and a time weighting code for PEAK. Any slot
    // number other than 0 and 1 is checked as PEAK.
    switch (slot) {
        case kSlotLeq:
            if (!oneOf(m.Dauer, kLeqDurations)) {
                return Error{name + "the duration " + std::to_string(m.Dauer) + " s is none of " +
                             listed(kLeqDurations)};
            }
            break;
        case kSlotLeqK:
            if (!oneOf(m.Dauer, kLeqKDurations)) {
                return Error{name + "the duration " + std::to_string(m.Dauer) + " s is none of " +
                             listed(kLeqKDurations)};
            }
            break;
        default:
            if (!oneOf(m.Dauer, kTimeWeightings)) {
                return Error{name + "the time weighting code " + std::to_string(m.Dauer) + " is none of " +
                             listed(kTimeWeightings)};
            }
    }
    for (const auto& [level, what] : {std::pair{m.Gelb, "warning level"}, std::pair{m.Rot, "limit"}}) {
        // The negated range test also rejects NaN, for which every comparison is false.
        if (!(level >= kLowestLevelDb && level <= kHighestLevelDb)) {
            return Error{name + "the " + what + " " + number(level) + " dB lies outside 30 to 170 dB"};
        }
    }
    if (m.Status < kStatusOff || m.Status > kStatusMonitored) {
        return Error{name + "the status " + std::to_string(m.Status) + " is none of 0, 1, 2"};
    }
    return {};
}

}  // namespace

Status checkPreset(const TDZPreset& p) {
    for (int slot = 0; slot < 3; ++slot) {
        // The first failing slot ends the check, and its Status carries the message.
        if (Status valid = checkSlot(p.messungen[static_cast<std::size_t>(slot)], slot); !valid) {
            return valid;
        }
    }
    if (p.naKoS < 0 || p.naKoS > 2) {
        return Error{"the number of decimals " + std::to_string(p.naKoS) + " is none of 0, 1, 2"};
    }
    if (p.leqColorMode < 1 || p.leqColorMode > 3) {
        return Error{"the colour mode " + std::to_string(p.leqColorMode) + " is none of 1, 2, 3"};
    }
    // fabs makes the bound symmetric, so a negative date meaning unknown passes. The negated
    // comparison rejects NaN and infinities.
    if (!(std::fabs(p.lastModDate) < kEndOfCalendar)) {
        return Error{"the date of the last change " + number(p.lastModDate) + " is no date"};
    }
    // The pairs hold pointers, so the strings are not copied into them.
    for (const auto& [text, what] : {std::pair{&p.vor, "regulation name"}, std::pair{&p.InfoD, "German name"},
                                     std::pair{&p.InfoE, "English name"}}) {
        if (hasControlCharacter(*text)) {
            return Error{std::string("the ") + what + " holds control characters"};
        }
    }
    return {};
}

}  // namespace dezimo
