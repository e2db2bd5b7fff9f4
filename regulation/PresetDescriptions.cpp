/*
 * Builds the user-visible texts about a preset: the panel data for the active regulation, the
 * summary shown on import and the summary of the current settings. All wording comes from the text
 * table in the current language. Levels are formatted to the preset's decimals with the user's
 * decimal separator, and lines are joined with CR LF. Each function reads only its arguments plus
 * the language and separator settings, and returns strings or a PresetPanel for the caller to
 * show.
 */
#include "regulation/PresetDescriptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/DecimalSeparator.h"
#include "regulation/TDZPresetHandler.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr const char* kNewLine = "\r\n";

// Text ids used only here. The numbers index the text table and must stay in step with it.
enum TextId {
    kTextCorrectionValue = 115,  // "Korrekturfaktor MIC "
    kTextCalibratedWith = 166,
    kTextAsioSuffix = 167,
    kTextLeftChannel = 168,
    kTextRightChannel = 169,
    kTextNoCalibration = 170,
    kTextReferenceCalibrated = 171,
    kTextCopiedFrom = 172,
    kTextCorrectionDate = 173,
    kTextNoCorrection = 174,
    kTextLimits = 402,
    kTextLimit = 820,
    kTextLimitsPanel = 821,
    kTextForInformation = 824,
    kTextVerifyApplicability = 825,
    kTextCoreAudio = 851,
    kTextRecording = 881,
    kTextMaxDuration = 885,
    kTextOlderThan = 1157,
    kTextOnBattery = 1183,
    kTextConnectCharger = 1184,
};

const TPresetMessung& slot(const TDZPreset& p, int s) {
    return p.messungen[static_cast<std::size_t>(s)];
}

std::string displayName(const TDZPreset& p) {
    // Only English picks InfoE; every other language shows the German name.
    return CurrentLang() == kLangEnglish ? p.InfoE : p.InfoD;
}

// A value too large for the field (only a damaged file holds one) shows as no value rather than
// as its cut-off digits.
std::string formatFixed(double value, int decimals) {
    char buf[64];
    // 99.0 with 1 decimal gives "99.0", which becomes "99,0" where the user's separator is a
    // comma.
    const int length = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof buf) {
        return NoValueText;
    }
    std::string text = buf;
    std::replace(text.begin(), text.end(), '.', UserDecimalSeparator());
    return text;
}

// German "01.07.2022", English "2022-07-01"; with time " 14:05:00".
std::string formatDate(TDateTime t, bool withTime) {
    const DateTimeParts p = decodeDateTime(t);
    char buf[48];
    if (CurrentLang() == kLangEnglish) {
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    } else {
        std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.day, p.month, p.year);
    }
    std::string text = buf;
    if (withTime) {
        std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", p.hour, p.minute, p.second);
        text += buf;
    }
    return text;
}

std::string replacePlaceholder(std::string text, const char* placeholder, const std::string& value) {
    // Only the first occurrence is replaced. A text without the placeholder comes back unchanged.
    if (const auto pos = text.find(placeholder); pos != std::string::npos) {
        text.replace(pos, std::strlen(placeholder), value);
    }
    return text;
}

// The label of a slot in summaries: an equivalent level with its duration (with or without the
// grid/moving mode) or the peak-type level.
std::string summaryLabel(const TDZPreset& p, int s, bool withMode) {
    const TPresetMessung& m = slot(p, s);
    // The PEAK slot's Dauer is a time weighting code, so its name comes from filter and code
    // rather than from a duration label.
    if (s == kSlotPeak) {
        return GetLevelName(m.Filter, m.Dauer);
    }
    return MakeLeqLabel(m.Filter, m.Dauer, withMode, CurrentLang());
}

}  // namespace

std::string formatLevel(double dB, int decimals) {
    // Decimals outside 0 to 2 are clamped, so a preset with an unchecked naKoS still formats.
    return formatFixed(dB, std::clamp(decimals, 0, 2));
}

PresetPanel describePreset(const TDZPreset& preset, TDateTime now) {
    PresetPanel panel;
    // Dates of 10 days or less, including negative unknown ones, give no warning. Otherwise only
    // whole years over two count: 1000 days gives trunc(2.74) = 2 and no warning, while 1100 days
    // gives 3.
    if (preset.lastModDate > 10) {
        const int years = static_cast<int>(std::trunc((now - preset.lastModDate) / 365.25));
        if (years > 2) {
            panel.ageWarning = replacePlaceholder(GetText(kTextOlderThan), "%d", std::to_string(years));
        }
    }
    panel.vor = preset.vor;
    for (int s = 0; s < 3; ++s) {
        const TPresetMessung& m = slot(preset, s);
        const PresetPanelSlot entry{TDZPresetHandler::GetInfo(preset, s),
                                    formatLevel(m.Rot, preset.naKoS) + GetDbUnit(m.Filter)};
        // Slots that are off appear in neither list.
        if (m.Status == kStatusMonitored) {
            panel.monitored.push_back(entry);
        } else if (m.Status == kStatusInformation) {
            panel.information.push_back(entry);
        }
    }
    // The singular heading is used for exactly one monitored slot and the plural one otherwise,
    // including none.
    panel.limitsHeading = GetText(panel.monitored.size() == 1 ? kTextLimit : kTextLimitsPanel) + ":";
    // Set whenever fewer than three slots are monitored, even if the information list stays empty.
    if (panel.monitored.size() < 3) {
        panel.infoHeading = GetText(kTextForInformation) + ":";
    }
    panel.remark = GetText(kTextVerifyApplicability);
    return panel;
}

std::string importSummary(const TDZPreset& preset) {
    // A negative date, meaning unknown, shows as "---".
    std::string text = displayName(preset) + " (" +
                       (preset.lastModDate >= 0 ? formatDate(preset.lastModDate, false) : "---") + ")" +
                       kNewLine + kNewLine + GetText(kTextLimits) + ":" + kNewLine;
    int monitored = 0;
    for (int s = 0; s < 3; ++s) {
        const TPresetMessung& m = slot(preset, s);
        if (m.Status != kStatusMonitored) {
            continue;
        }
        ++monitored;
        text += summaryLabel(preset, s, false) + " " + formatLevel(m.Rot, preset.naKoS) + " dB";
        // Only a LEQ slot with positive Dauer is a fixed grid. Moving windows and the
        // whole-measurement value -2 get no note.
        if (s == kSlotLeq && m.Dauer > 0) {
            text += " " + GetText(kTextFixedGrid);
        }
        text += kNewLine;
    }
    if (monitored < 3) {
        text += kNewLine + GetText(kTextInformationOnly) + kNewLine;
        for (int s = 0; s < 3; ++s) {
            if (slot(preset, s).Status == kStatusInformation) {
                text += summaryLabel(preset, s, false) + kNewLine;
            }
        }
    }
    return text;
}

std::string currentSettingsSummary(const CurrentSettingsFacts& f) {
    std::string text;
    if (f.onBattery) {
        text += GetText(kTextOnBattery) + kNewLine + GetText(kTextConnectCharger) + kNewLine + kNewLine;
    }
    text += GetText(kTextSelectedConfiguration) + ": " + displayName(f.current);

    // Maps a weighting to its index in corrections: A 0, C 1, and any other code, Z or unknown, 2.
    const auto correctionIndex = [](int filter) {
        return filter == kFilterA ? 0 : filter == kFilterC ? 1 : 2;
    };
    for (int s = 0; s < 3; ++s) {
        const TPresetMessung& m = slot(f.current, s);
        if (m.Status != kStatusMonitored) {
            continue;
        }
        text += std::string(kNewLine) + kNewLine + summaryLabel(f.current, s, true) + kNewLine;
        text += GetText(kTextLimitLine) + formatFixed(m.Rot, 1) + " dB" + kNewLine;
        text += GetText(kTextWarningLine) + formatFixed(m.Gelb, 1) + " dB";
        const CorrectionFact& c = f.corrections[static_cast<std::size_t>(correctionIndex(m.Filter))];
        // A correction time of 0 means none is stored, so the value line is left out.
        if (c.time != 0.0) {
            text += kNewLine + GetText(kTextCorrectionValue) + formatFixed(c.valueDb, 2) + " dB";
        }
    }

    text += std::string(kNewLine) + kNewLine;
    if (f.calibrationTime != 0.0) {
        std::string device;
        // Mode 1 appends a suffix to the device name, and mode 2 shows a fixed text without the
        // device. Any other mode names the device with its channel.
        switch (f.calibrationIoMode) {
            case 1:
                device = f.calibrationDevice + GetText(kTextAsioSuffix);
                break;
            case 2:
                device = GetText(kTextCoreAudio);
                break;
            default:
                device = f.calibrationDevice +
                         GetText(f.calibrationLeftChannel ? kTextLeftChannel : kTextRightChannel);
        }
        text += GetText(kTextLastCalibration) + formatDate(f.calibrationTime, true) + kNewLine +
                GetText(kTextCalibratedWith) + device;
    } else {
        text += GetText(kTextNoCalibration);
    }
    if (f.referenceCalibrationTime != 0.0) {
        text += kNewLine + GetText(kTextReferenceCalibrated) + formatDate(f.referenceCalibrationTime, true);
    }
    if (!f.calibrationSource.empty()) {
        text += kNewLine + GetText(kTextCopiedFrom) + f.calibrationSource + ")";
    }

    // Corrections of the weightings in use.
    bool anyCorrection = false;
    const char* const letters[3] = {" A: ", " C: ", " Z: "};
    for (int w = 0; w < 3; ++w) {
        // A weighting is in use when any slot that is not off uses it.
        const bool inUse = std::any_of(
            f.current.messungen.begin(), f.current.messungen.end(),
            [&](const auto& m) { return m.Status != kStatusOff && correctionIndex(m.Filter) == w; });
        const CorrectionFact& c = f.corrections[static_cast<std::size_t>(w)];
        // anyCorrection counts every stored correction, even for weightings no slot uses, but a
        // date line is written only for those in use. So the no-correction text appears only when
        // none of the three is stored.
        if (c.time != 0.0) {
            anyCorrection = true;
            if (inUse) {
                text += kNewLine + GetText(kTextCorrectionDate) + letters[w] + formatDate(c.time, true);
            }
        }
    }
    if (anyCorrection && !f.correctionSource.empty()) {
        text += kNewLine + GetText(kTextCopiedFrom) + f.correctionSource + ")";
    }
    if (!anyCorrection) {
        text += std::string(kNewLine) + kNewLine + GetText(kTextNoCorrection);
    }

    // The three recorder lines appear only when recording on exceedance is enabled.
    if (f.recorder.recordOnExceedance) {
        text += std::string(kNewLine) + kNewLine + GetText(kTextRecording);
        const std::pair<int, int> lines[3] = {{kTextPreRun, f.recorder.preRunSeconds},
                                              {kTextRunOn, f.recorder.runOnSeconds},
                                              {kTextMaxDuration, f.recorder.maxSeconds}};
        for (const auto& [id, seconds] : lines) {
            text += kNewLine + GetText(id) + ": " + std::to_string(seconds) + " s";
        }
    }
    return text;
}

}  // namespace dezimo
