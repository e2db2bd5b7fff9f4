/*
 * Keeps the value lists behind the preset editor's controls and applies the editing rules to a
 * user preset. `repaired` brings every stored value onto a list entry or into the level range. The
 * `PresetEditing` constructor then applies the link rule and the monitored-slot rule, and
 * `PrepareForEditing` returns that result. After that, each setter changes the one `m_preset` and
 * re-applies whichever of `copyLinked` or `keepOneMonitored` its change can disturb.
 * `ProposedPresetFileName` derives a file name from a preset name without touching any preset.
 */
#include "regulation/PresetEditing.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "texts/TextIds.h"

namespace dezimo {
namespace {

// Negative values are moving windows and positive ones fixed grids, both in seconds. Every value
// here lies outside -30..30, so none can be mistaken for an old list position in `ShownLeqTime`.
constexpr std::array kLeqTimes{
    PresetListEntry{kTextLeqMoving1Min, -60},
    PresetListEntry{kTextLeqMoving5Min, -300},
    PresetListEntry{kTextLeqMoving10Min, -600},
    PresetListEntry{kTextLeqMoving15Min, -900},
    PresetListEntry{kTextLeqMoving30Min, -1800},
    PresetListEntry{kTextLeqMoving60Min, -3600},
    PresetListEntry{kTextLeqMoving120Min, -7200},
    PresetListEntry{kTextLeqGrid1Min, 60},
    PresetListEntry{kTextLeqGrid5Min, 300},
    PresetListEntry{kTextLeqGrid10Min, 600},
    PresetListEntry{kTextLeqGrid15Min, 900},
    PresetListEntry{kTextLeqGrid30Min, 1800},
    PresetListEntry{kTextLeqGrid60Min, 3600},
    PresetListEntry{kTextLeqGrid120Min, 7200},
    PresetListEntry{kTextLeqWholeMeasurement, kDauerWholeMeasurement},
};
// The short Leq offers fixed durations in seconds only, from 2 s to 30 minutes.
constexpr std::array kLeqKTimes{
    PresetListEntry{kTextLeqKSeconds2, 2},     PresetListEntry{kTextLeqKSeconds5, 5},
    PresetListEntry{kTextLeqKSeconds10, 10},   PresetListEntry{kTextLeqKSeconds20, 20},
    PresetListEntry{kTextLeqKSeconds30, 30},   PresetListEntry{kTextLeqKMinutes1, 60},
    PresetListEntry{kTextLeqKMinutes2, 120},   PresetListEntry{kTextLeqKMinutes5, 300},
    PresetListEntry{kTextLeqKMinutes10, 600},  PresetListEntry{kTextLeqKMinutes15, 900},
    PresetListEntry{kTextLeqKMinutes20, 1200}, PresetListEntry{kTextLeqKMinutes30, 1800},
};
constexpr std::array kFilters{
    PresetListEntry{kTextWeightingA, kFilterA},
    PresetListEntry{kTextWeightingC, kFilterC},
    PresetListEntry{kTextWeightingNone, kFilterZ},
};
constexpr std::array kTimeWeightings{
    PresetListEntry{kTextTimeWeightingPeak, kTimeWeightingPeak},
    PresetListEntry{kTextTimeWeightingImpulse, kTimeWeightingImpulse},
    PresetListEntry{kTextTimeWeightingFast, kTimeWeightingFast},
    PresetListEntry{kTextTimeWeightingSlow, kTimeWeightingSlow},
};
constexpr std::array kDecimals{
    PresetListEntry{kTextNoDecimals, 0},
    PresetListEntry{kTextOneDecimal, 1},
    PresetListEntry{kTextTwoDecimals, 2},
};
// Plain dB values for the level fields' context menu; unlike the other lists they carry no text
// id.
constexpr std::array kSuggestedLevels{90, 95, 99, 100, 110, 120, 130, 135};

// What a slot's list shows when the preset holds a value without an entry.
constexpr int kFallbackLeqKDauer = 10;
constexpr int kFallbackPeakDauer = kTimeWeightingImpulse;
constexpr int kFallbackLeqFilter = kFilterA;
constexpr int kFallbackLeqKFilter = kFilterA;
constexpr int kFallbackPeakFilter = kFilterC;
constexpr int kFallbackLeqDauer = -1800;
constexpr int kSlotKinds[3] = {1, 1, 2};  // ART: equivalent level, equivalent level, time weighting
// Stored Leq durations from -30 to 30, other than the whole-measurement value, are read as old
// list positions.
constexpr int kOldPositionRange = 30;
// 10000-01-01 as a date-time: the calendar of the program ends before it.
constexpr double kEndOfCalendar = 2958466.0;

// Keeps `value` only when the list has an entry for it, so a control always finds a position to
// show.
int orFallback(std::span<const PresetListEntry> entries, int value, int fallback) {
    return EntryIndex(entries, value) >= 0 ? value : fallback;
}

// NaN and both infinities become `lowest`, even +inf, because clamping them would not give a
// usable level.
double inLevelRange(double dB, double lowest, double highest) {
    return std::isfinite(dB) ? std::clamp(dB, lowest, highest) : lowest;
}

// Drops control characters (C0, DEL and the C1 block U+0080..U+009F): a name is one line.
std::string withoutControlCharacters(const std::string& text) {
    std::string clean;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A C1 control character is U+0080..U+009F, which UTF-8 encodes as 0xC2 followed by
        // 0x80..0x9F; both bytes are skipped together.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                ++i;
                continue;
            }
        }
        // Tabs and line breaks are removed, not replaced, so "A\tB" becomes "AB"; all bytes from
        // 0x80 up other than the C1 pairs pass, which keeps other UTF-8 characters intact.
        if (c >= 0x20 && c != 0x7F) {
            clean += text[i];
        }
    }
    return clean;
}

}  // namespace

std::span<const PresetListEntry> LeqTimeEntries() {
    return kLeqTimes;
}
std::span<const PresetListEntry> LeqKTimeEntries() {
    return kLeqKTimes;
}
std::span<const PresetListEntry> FilterEntries() {
    return kFilters;
}
std::span<const PresetListEntry> TimeWeightingEntries() {
    return kTimeWeightings;
}
std::span<const PresetListEntry> DecimalEntries() {
    return kDecimals;
}
std::span<const int> SuggestedLevels() {
    return kSuggestedLevels;
}

// Returns the first matching entry's index, or -1 when no entry holds `value`.
int EntryIndex(std::span<const PresetListEntry> entries, int value) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [value](const PresetListEntry& e) { return e.value == value; });
    return found == entries.end() ? -1 : static_cast<int>(found - entries.begin());
}

int ShownLeqTime(int dauer) {
    // The whole-measurement value is tested first because it also lies within -30..30 and must not
    // be read as a list position.
    if (dauer != kDauerWholeMeasurement && dauer >= -kOldPositionRange && dauer <= kOldPositionRange) {
        constexpr int kOldPositions[] = {1800, 3600, -60, -300, -600, -1800};
        // Positions 0..5 map through the table, and any other value in the range becomes -3600: 3
        // gives -300, -5 gives -3600.
        dauer =
            dauer >= 0 && dauer < static_cast<int>(std::size(kOldPositions)) ? kOldPositions[dauer] : -3600;
    }
    // A value that is still not in the list, such as 45 seconds, shows as -1800.
    return orFallback(kLeqTimes, dauer, kFallbackLeqDauer);
}

namespace {

// The repairs of PrepareForEditing that need no editing rule.
TDZPreset repaired(const TDZPreset& preset) {
    // The preset is repaired on a copy; marking it `isUser` makes whatever the editor saves a user
    // preset.
    TDZPreset p = preset;
    p.isUser = true;
    // The structured binding requires exactly three slots, in the order Leq, short Leq, peak.
    auto& [leq, leqK, peak] = p.messungen;
    leq.Dauer = ShownLeqTime(leq.Dauer);
    leqK.Dauer = orFallback(kLeqKTimes, leqK.Dauer, kFallbackLeqKDauer);
    peak.Dauer = orFallback(kTimeWeightings, peak.Dauer, kFallbackPeakDauer);
    leq.Filter = orFallback(kFilters, leq.Filter, kFallbackLeqFilter);
    leqK.Filter = orFallback(kFilters, leqK.Filter, kFallbackLeqKFilter);
    peak.Filter = orFallback(kFilters, peak.Filter, kFallbackPeakFilter);
    p.naKoS = orFallback(kDecimals, p.naKoS, 0);
    for (std::size_t s = 0; s < p.messungen.size(); ++s) {
        TPresetMessung& m = p.messungen[s];
        // Each slot's kind is fixed by its position, whatever the stored value was.
        m.ART = kSlotKinds[s];
        // The limit is repaired first so that the warning range [30, Rot-1] is never empty: Rot
        // 200 with Gelb 180 becomes 170 and 169, and a NaN Rot becomes 31, which forces Gelb to
        // 30.
        m.Rot = inLevelRange(m.Rot, kLowestLevelDb + 1, kHighestLevelDb);
        m.Gelb = inLevelRange(m.Gelb, kLowestLevelDb, m.Rot - 1);
        // Any unknown status turns the slot off; `keepOneMonitored` in the constructor then makes
        // sure some slot remains monitored.
        if (m.Status != kStatusMonitored && m.Status != kStatusInformation) {
            m.Status = kStatusOff;
        }
    }
    if (p.leqColorMode < 1 || p.leqColorMode > 3) {
        p.leqColorMode = 1;
    }
    // An end window is only skipped when there is no function test after the measurement; a preset
    // holding both flags keeps the test.
    p.endDirect = p.endDirect && !p.offCheck;
    p.vor = withoutControlCharacters(p.vor);
    p.InfoD = withoutControlCharacters(p.InfoD);
    p.InfoE = withoutControlCharacters(p.InfoE);
    // A date that is not finite or lies beyond the calendar, in either sign, is marked as unknown
    // with -1.
    if (!(std::isfinite(p.lastModDate) && std::abs(p.lastModDate) < kEndOfCalendar)) {
        p.lastModDate = -1.0;
    }
    return p;
}

}  // namespace

// Goes through the constructor so the link and monitored-slot rules hold as well as the repairs.
TDZPreset PrepareForEditing(const TDZPreset& preset) {
    return PresetEditing(preset).preset();
}

// Repair must come first: `copyLinked` then copies levels that are already in range.
PresetEditing::PresetEditing(const TDZPreset& preset) : m_preset(repaired(preset)) {
    copyLinked();
    keepOneMonitored();
}

void PresetEditing::SetWarning(int s, double dB) {
    TPresetMessung& m = slot(s);
    // The warning stays 1 dB below the top so a limit above it still fits: 175 becomes 169, and
    // the limit becomes at least 170.
    m.Gelb = std::clamp(dB, double{kLowestLevelDb}, double{kHighestLevelDb - 1});
    if (m.Rot <= m.Gelb) {
        m.Rot = m.Gelb + 1;
    }
    // While linked, a change to the short Leq's levels is overwritten at once by the Leq's values,
    // and a change to the Leq's is passed on.
    copyLinked();
}

void PresetEditing::SetLimit(int s, double dB) {
    TPresetMessung& m = slot(s);
    m.Rot = std::clamp(dB, double{kLowestLevelDb + 1}, double{kHighestLevelDb});
    if (m.Gelb >= m.Rot) {
        m.Gelb = m.Rot - 1;
    }
    copyLinked();
}

void PresetEditing::SetFilter(int s, int filter) {
    slot(s).Filter = filter;
    copyLinked();
}

void PresetEditing::SetDuration(int s, int dauer) {
    // Durations are not part of the link, so no copy follows.
    slot(s).Dauer = dauer;
}

void PresetEditing::SetLinked(bool linked) {
    m_preset.linkLeqK = linked;
    copyLinked();
}

// Only weighting and levels are copied; the short Leq keeps its own duration and status.
void PresetEditing::copyLinked() {
    if (!m_preset.linkLeqK) {
        return;
    }
    const TPresetMessung& leq = slot(kSlotLeq);
    TPresetMessung& leqK = slot(kSlotLeqK);
    leqK.Filter = leq.Filter;
    leqK.Gelb = leq.Gelb;
    leqK.Rot = leq.Rot;
}

void PresetEditing::SetMonitored(int s, bool ticked) {
    TPresetMessung& m = slot(s);
    if (ticked) {
        m.Status = kStatusMonitored;
    } else if (m.Status == kStatusMonitored) {
        m.Status = kStatusOff;
    }
    keepOneMonitored();
}

void PresetEditing::SetInformation(int s, bool ticked) {
    TPresetMessung& m = slot(s);
    if (ticked) {
        m.Status = kStatusInformation;
    } else if (m.Status == kStatusInformation) {
        m.Status = kStatusOff;
    }
    keepOneMonitored();
}

void PresetEditing::keepOneMonitored() {
    const bool anyMonitored =
        std::any_of(m_preset.messungen.begin(), m_preset.messungen.end(),
                    [](const TPresetMessung& m) { return m.Status == kStatusMonitored; });
    // When no slot is monitored, the Leq becomes monitored even if it was for information or off.
    if (!anyMonitored) {
        slot(kSlotLeq).Status = kStatusMonitored;
    }
}

void PresetEditing::SetFunctionTestAfter(bool on) {
    m_preset.offCheck = on;
    if (on) {
        m_preset.endDirect = false;
    }
}

// Switching this on has no effect while the function test after the measurement is on.
void PresetEditing::SetNoEndWindow(bool on) {
    m_preset.endDirect = on && !m_preset.offCheck;
}

// A single name is stored as the regulation name and as both display names.
void PresetEditing::SetName(const std::string& name) {
    const std::string clean = withoutControlCharacters(name);
    m_preset.vor = clean;
    m_preset.InfoD = clean;
    m_preset.InfoE = clean;
}

std::string ProposedPresetFileName(const std::string& name) {
    // 30 characters, not bytes: a UTF-8 sequence is never cut.
    std::string stem;
    int characters = 0;
    // `characters` counts code points, not bytes, so 30 two-byte characters give a 60-byte stem.
    for (std::size_t i = 0; i < name.size() && characters < 30; ++characters) {
        // The lead byte sets the sequence length; a stray continuation byte (0x80..0xBF) is taken
        // as one byte on its own.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(name[i]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        // At the end of `name` a truncated sequence yields fewer bytes, and `i` still passes the
        // end, which ends the loop.
        std::string character = name.substr(i, length);
        // Only single-byte characters are checked, so a multi-byte character is never replaced:
        // "a/b" gives "a_b.dup".
        if (character.size() == 1 &&
            (lead < 0x20 || lead == 0x7F ||
             std::string_view("/\\:*?\"<>|").find(static_cast<char>(lead)) != std::string_view::npos)) {
            character = "_";
        }
        stem += character;
        i += length;
    }
    // An empty name, or one that would be only "." or "..", still gives a name of its own: ""
    // gives "_.dup".
    if (stem.empty() || stem == "." || stem == "..") {
        stem = "_";
    }
    return stem + ".dup";
}

}  // namespace dezimo
