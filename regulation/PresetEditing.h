#pragma once
// What the preset editor (`TOptionenMessung`) does to the user preset, free of any window: the
// value lists of its controls, how a preset is prepared for editing, and the rules that hold
// while the user edits it (warning below limit, the short Leq linked to the Leq, at least one
// monitored slot, no end window without a function test after the measurement).
//
// The editor shows what the preset will measure, so preparing repairs what no control can show:
// a value without a list entry takes the list's fallback, an old list position of the Leq duration
// becomes the duration it stands for, levels outside 30..170 dB are brought into the range and the
// flags follow their rules. A prepared preset is always one `checkPreset` accepts.
//
// Pure functions on plain values; any thread (the editor calls them on the user-interface thread).

#include <span>
#include <string>

#include "regulation/Preset.h"

namespace dezimo {

// One entry of a value list: the text that names it and the value it stands for.
struct PresetListEntry {
    int textId;
    int value;
};

// `cbLEQTime`: the Leq duration (s; < 0 moving window, > 0 fixed grid, -2 the whole measurement).
std::span<const PresetListEntry> LeqTimeEntries();
// `cbLeq10`: the short Leq duration (s).
std::span<const PresetListEntry> LeqKTimeEntries();
// `cbLEQFilter`, `cbLeqKFilter`, `cbPeakMode`: the weighting (1 A, 2 C, 4 Z).
std::span<const PresetListEntry> FilterEntries();
// `cbMittelung`: the time weighting code of the peak slot.
std::span<const PresetListEntry> TimeWeightingEntries();
// `cbNKS`: the decimals of the displayed levels.
std::span<const PresetListEntry> DecimalEntries();
// The values of the level fields' context menu (`pmWerte`), dB.
std::span<const int> SuggestedLevels();

// The position of `value` in a list, -1 when it has none.
int EntryIndex(std::span<const PresetListEntry> entries, int value);

// The range of the level fields, dB. A warning level stays at least 1 dB below its limit, so the
// warning field ends 1 dB below the top and the limit field starts 1 dB above the bottom.
inline constexpr int kLowestLevelDb = 30;
inline constexpr int kHighestLevelDb = 170;

// The Leq duration the editor shows for a stored one (`SetLeqTime`): values from -30 to 30 other
// than -2 are positions of an older list (0 -> 1800, 1 -> 3600, 2 -> -60, 3 -> -300, 4 -> -600,
// 5 -> -1800, others -> -3600); a value without an entry shows -1800 ("30 Minuten, gleitend").
int ShownLeqTime(int dauer);

// The preset as the editor works on it (see above), with `isUser` set.
TDZPreset PrepareForEditing(const TDZPreset& preset);

// The edits of the editor's controls; each returns the edited preset. Slots are kSlotLeq,
// kSlotLeqK and kSlotPeak; levels in dB.
class PresetEditing {
public:
    // Starts from the preset prepared for editing.
    explicit PresetEditing(const TDZPreset& preset);

    const TDZPreset& preset() const { return m_preset; }

    // Warning level: a limit at or below it becomes warning + 1. With the link on, the Leq's
    // levels are copied to the short Leq.
    void SetWarning(int slot, double dB);
    // Limit: a warning level at or above it becomes limit - 1.
    void SetLimit(int slot, double dB);
    void SetFilter(int slot, int filter);
    void SetDuration(int slot, int dauer);
    // Ticking copies the Leq's weighting and levels to the short Leq (which then follows them).
    void SetLinked(bool linked);
    // The status boxes of a slot: "Grenzwert überwachen" (monitored) and "Nur zur Information".
    // Ticking one sets its status and clears the other; clearing the ticked one turns the slot off.
    // At least one slot stays monitored (the Leq when none is).
    void SetMonitored(int slot, bool ticked);
    void SetInformation(int slot, bool ticked);
    // Switching the function test after the measurement on clears "Kein Infofenster am Ende",
    // which can be set only while that test is off.
    void SetFunctionTestAfter(bool on);
    void SetNoEndWindow(bool on);
    void SetCalibrationExpires(bool on) { m_preset.kalAb = on; }
    void SetHeadroomCheck(bool on) { m_preset.checkH = on; }
    // The Leq display coloured by the expected Leq (2) or by the current value (1).
    void SetPreviewColour(bool on) { m_preset.leqColorMode = on ? 2 : 1; }
    void SetDecimals(int naKoS) { m_preset.naKoS = naKoS; }
    // The name: regulation name and both display names, without control characters.
    void SetName(const std::string& name);
    void SetLastModified(TDateTime when) { m_preset.lastModDate = when; }

private:
    TPresetMessung& slot(int s) { return m_preset.messungen.at(static_cast<std::size_t>(s)); }
    void copyLinked();
    void keepOneMonitored();

    TDZPreset m_preset;
};

// A file name for a preset of this name: its first 30 characters with every character that
// cannot stand in a file name replaced by "_", followed by ".dup".
std::string ProposedPresetFileName(const std::string& name);

}  // namespace dezimo
