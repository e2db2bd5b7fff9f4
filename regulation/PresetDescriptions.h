#pragma once
// The texts that describe a regulation to the user: the information panel of the selection
// dialog, the summary before an import, and the current-settings summary of the menu "Aktuelle
// Parameter". Texts are in the current language; line breaks are CR LF. The windows that show them
// belong to the GUI; these functions only compose the wording. User-interface thread.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "regulation/Preset.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

// A level in fixed notation with the preset's decimals and the user's decimal separator.
std::string formatLevel(double dB, int decimals);

// Information panel of the selection dialog: bold lines first (age warning in red, name, the
// monitored slots), then the slots for information, then the closing remark (text 825, red).
struct PresetPanelSlot {
    std::string label;  // e.g. "LAeq30min (Raster)"
    std::string limit;  // e.g. "99 dB(A)"
};
struct PresetPanel {
    std::optional<std::string> ageWarning;  // when the preset is more than two whole years old
    std::string vor;
    std::string limitsHeading;  // "Grenzwert:" for one monitored slot, else "Grenzwerte:"
    std::string infoHeading;    // "Zur Information:" while fewer than three slots are monitored
    std::vector<PresetPanelSlot> monitored;
    std::vector<PresetPanelSlot> information;
    std::string remark;
};
PresetPanel describePreset(const TDZPreset& preset, TDateTime now);

// The question before an import: name, date, the monitored limits and the slots for information.
std::string importSummary(const TDZPreset& preset);

// What the current-settings summary needs from outside the regulation.
struct CorrectionFact {
    TDateTime time = 0.0;  // 0 = not determined
    double valueDb = 0.0;
};
struct CurrentSettingsFacts {
    bool onBattery = false;
    TDZPreset current;
    std::array<CorrectionFact, 3> corrections{};  // A, C, Z
    std::string correctionSource;                 // file the corrections were copied from, or empty
    TDateTime calibrationTime = 0.0;              // 0 = never calibrated
    // The device of the calibration: 0 ALSA device (name, channel), 1 JACK (port label), 2 PulseAudio.
    int calibrationIoMode = 0;
    std::string calibrationDevice;
    bool calibrationLeftChannel = true;
    TDateTime referenceCalibrationTime = 0.0;  // 0 = reference microphone not calibrated
    std::string calibrationSource;             // file the calibration was copied from, or empty
    RecorderSettings recorder;
};
std::string currentSettingsSummary(const CurrentSettingsFacts& facts);

}  // namespace dezimo
