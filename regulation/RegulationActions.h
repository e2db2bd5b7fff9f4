#pragma once
// The main window's operations around the regulation, free of any window: choosing a regulation,
// handing the active regulation to the measurement record and the engine, and finishing the
// editing of the user preset. The shell owns the active regulation (a TDZPreset copy) and calls
// these on the user-interface thread; the engine reads the numbers these functions compute.

#include <array>
#include <string>
#include <vector>

#include "common/Result.h"
#include "regulation/Preset.h"
#include "regulation/TDZPresetHandler.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsStore.h"

namespace dezimo {

// Engine accessors of the active regulation. modus 0..2 selects the slot; any other modus gives 4
// (unweighted). Durations count 125 ms values, 8 per second, saturated at the limits of int; -2
// (whole measurement) stays -2.
int GetFilter(const TDZPreset& active, int modus);
int GetLeqSamples(const TDZPreset& active);
int GetSamplesLeqKurz(const TDZPreset& active);
int GetPeakSamples(const TDZPreset& active);

// What a measurement engine needs from a regulation, checked for values no engine can run with.
struct EngineSlotSettings {
    std::array<int, 3> filters{};  // weighting per slot (1 A, 2 C, 4 Z)
    int leqDauer = 0;              // s: > 0 fixed grid, < 0 moving window of -n s, -2 whole measurement
    int leqKDauer = 0;             // s
    int peakTimeWeighting = 0;     // 2 peak, 1680 impulse, 6000 fast, 48000 slow, -6000 F, -48000 S, -1680 I
    std::array<int, 3> status{};   // 0 off, 1 information, 2 monitored
};
Result<EngineSlotSettings> engineSlotSettings(const TDZPreset& preset);

// The regulation a command line names: a valid preset id ("-3", "0"), or a display name in either
// language or a preset file's name without extension, compared without regard to ASCII case. A
// regulation whose values lie outside their ranges (checkPreset) is refused with the reason.
Result<TDZPreset> findRegulation(const TDZPresetHandler& handler, const std::string& nameOrId);

// Levels go to the measurement record in whole dB, rounded half to even (94.5 -> 94, 95.5 -> 96).
int roundLevelHalfEven(double dB);

// The numbers `ApplySettings` hands to the measurement record (TDaten setters in brackets).
struct RecordRegulation {
    int naKoS = 0;         // SetNKS
    int leqColorMode = 1;  // colour rule of the LEQ display
    int warnPeak = 0, maxPeak = 0, warnLeq = 0, maxLeq = 0, warnLeqK = 0, maxLeqK = 0;
    int leqDauer = 0, leqKDauer = 0, peakDauer = 0;  // SetLEQDauer, SetLEQKurzDauer, SetPeakWerte
    std::array<int, 3> filters{};                    // SetFilter(0..2)
};
RecordRegulation recordRegulation(const TDZPreset& active);

// What the record also receives at the start of a measurement: the regulation name (marked when
// started automatically), the slot status and durations, and the filters, where a linked short
// Leq takes the LEQ slot's weighting.
struct MeasurementStartRegulation {
    std::string vorschrift;           // SetVorschrift
    std::array<int, 3> protStatus{};  // SetProtStatus
    std::array<int, 3> durations{};
    std::array<int, 3> filters{};
};
MeasurementStartRegulation measurementStartRegulation(const TDZPreset& active, bool autoStarted);

// Makes a preset the current one and returns the new active regulation (after which the shell
// runs ApplySettings). Used by the selection dialog and, with kPresetDin, by the DIN quick start.
TDZPreset selectRegulation(TDZPresetHandler& handler, int presetId);

// The entries of the selection dialog: the list presets by display name in the current language,
// then "Eigene Vorgabe" (id -2). Selected: the entry named like the active regulation, else the
// one with id lastPresetId, else the first.
struct SelectionItem {
    std::string text;
    int presetId = 0;
};
struct SelectionList {
    std::vector<SelectionItem> items;
    int selected = 0;
};
SelectionList selectionList(const TDZPresetHandler& handler, int lastPresetId, const TDZPreset& active);

// After the preset editor closed on the user preset (keptCopy = the user preset before editing).
// Confirmed: the check flags of the settings follow the edited preset and the current preset
// becomes "LastPresetId". Cancelled: the user preset is restored. Either way the current and user
// preset (and, when confirmed, the settings) are written to the store and the store is saved.
Status finishUserPresetEdit(TDZPresetHandler& handler, bool confirmed, const TDZPreset& keptCopy,
                            DezimoSettings& settings, SettingsStore& store);

}  // namespace dezimo
