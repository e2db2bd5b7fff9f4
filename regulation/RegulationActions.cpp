/*
 * Turns a preset into the settings needed by the measuring engine, the recording and the
 * measurement start, and finds, selects and lists regulations through TDZPresetHandler. Slot
 * durations are in seconds and are converted to counts of 125 ms values where the engine needs
 * them. engineSlotSettings and findRegulation refuse values outside their ranges, while the plain
 * getters take the preset as it is. finishUserPresetEdit ends an edit by saving the handler's
 * internal presets and then the store.
 */
#include "regulation/RegulationActions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "regulation/PresetCheck.h"
#include "settings/IniDocument.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr int kValuesPerSecond = 8;  // the engine counts 125 ms values

// There is no bounds check, so callers must pass 0, 1 or 2.
const TPresetMessung& slot(const TDZPreset& p, int s) {
    return p.messungen[static_cast<std::size_t>(s)];
}

// Seconds as a count of 125 ms values, saturated at the ends of int: a duration outside every
// range (a damaged preset that was not checked) must not overflow.
int valuesOf(int seconds) {
    // The value is widened to 64 bits before the product, so 3600 s gives 28800 and INT_MAX
    // seconds yields INT_MAX instead of overflowing.
    const std::int64_t values = std::int64_t{seconds} * kValuesPerSecond;
    return static_cast<int>(
        std::clamp<std::int64_t>(values, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The regulation when its values lie within their ranges (the current and the user preset come
// from the settings unchecked).
Result<TDZPreset> usableRegulation(const TDZPreset& p, const std::string& nameOrId) {
    // On success this returns a copy of the preset; the error puts the name or id the caller gave
    // in front of checkPreset's reason.
    if (Status valid = checkPreset(p); !valid) {
        return Error{"the regulation " + nameOrId + " cannot be used: " + valid.error()};
    }
    return p;
}

}  // namespace

int GetFilter(const TDZPreset& active, int modus) {
    // A mode outside 0..2 falls back to kFilterZ instead of indexing past the slots.
    return modus >= 0 && modus <= 2 ? slot(active, modus).Filter : kFilterZ;
}

int GetLeqSamples(const TDZPreset& active) {
    const int dauer = slot(active, kSlotLeq).Dauer;
    // The whole-measurement marker is passed on as it stands, because it is no duration to
    // convert.
    return dauer == kDauerWholeMeasurement ? dauer : valuesOf(dauer);
}

int GetSamplesLeqKurz(const TDZPreset& active) {
    // The duration is converted with its sign, unlike engineSlotSettings, which takes the absolute
    // value.
    return valuesOf(slot(active, kSlotLeqK).Dauer);
}

int GetPeakSamples(const TDZPreset& active) {
    // The value is returned unconverted; engineSlotSettings reads this same field as a
    // time-weighting code, not as seconds.
    return slot(active, kSlotPeak).Dauer;
}

Result<EngineSlotSettings> engineSlotSettings(const TDZPreset& p) {
    EngineSlotSettings s;
    for (int i = 0; i < 3; ++i) {
        s.filters[static_cast<std::size_t>(i)] = GetFilter(p, i);
        s.status[static_cast<std::size_t>(i)] = slot(p, i).Status;
    }
    s.leqDauer = slot(p, kSlotLeq).Dauer;
    const int leqKDauer = slot(p, kSlotLeqK).Dauer;  // the sign is ignored
    s.peakTimeWeighting = slot(p, kSlotPeak).Dauer;
    // The engine keeps sliding windows of up to two hours (the longest any regulation uses);
    // fixed blocks may be as long as a day.
    constexpr int kMaxSlidingSeconds = 7200;
    constexpr int kMaxFixedSeconds = 86'400;
    const bool whole = s.leqDauer == kDauerWholeMeasurement;
    // Zero is refused. Negative values are bounded by the sliding limit and positive ones by the
    // fixed limit, so -3600 passes and 90000 fails.
    if (!whole && (s.leqDauer == 0 || s.leqDauer < -kMaxSlidingSeconds || s.leqDauer > kMaxFixedSeconds)) {
        return Error{"the LEQ duration " + std::to_string(s.leqDauer) + " s cannot be measured"};
    }
    // Both signs are bounded by the sliding limit, and the engine gets the magnitude: -30 becomes
    // 30.
    if (leqKDauer == 0 || leqKDauer < -kMaxSlidingSeconds || leqKDauer > kMaxSlidingSeconds) {
        return Error{"the short LEQ duration " + std::to_string(leqKDauer) + " s cannot be measured"};
    }
    s.leqKDauer = std::abs(leqKDauer);
    const int tw = s.peakTimeWeighting;
    // Only the four fixed codes pass, plus any code that IsExponentialWeighting accepts.
    if (tw != kTimeWeightingPeak && tw != kTimeWeightingImpulse && tw != kTimeWeightingFast &&
        tw != kTimeWeightingSlow && !IsExponentialWeighting(tw)) {
        return Error{"the time weighting code " + std::to_string(tw) +
                     " is none of 2, 1680, 6000, 48000, -6000, -48000, -1680"};
    }
    return s;
}

Result<TDZPreset> findRegulation(const TDZPresetHandler& handler, const std::string& nameOrId) {
    int id = 0;
    const char* end = nameOrId.data() + nameOrId.size();
    const auto [ptr, ec] = std::from_chars(nameOrId.data(), end, id);
    // Only a string that parses completely as an integer counts as an id: "12" is an id, while
    // "12a" and the empty string go to the name search.
    if (!nameOrId.empty() && ec == std::errc() && ptr == end) {
        if (!handler.IsValidId(id)) {
            return Error{"no regulation with the id " + nameOrId};
        }
        return usableRegulation(handler.GetPreset(id), nameOrId);
    }
    // Ids below kPresetDin are not searched by name. The first preset in id order whose German
    // name, English name or file stem matches, ignoring case, wins.
    for (int candidate = kPresetDin; candidate < handler.GetPresetCount(); ++candidate) {
        const TDZPreset p = handler.GetPreset(candidate);
        if (equalsIgnoringCase(p.InfoD, nameOrId) || equalsIgnoringCase(p.InfoE, nameOrId) ||
            (!p.fn.empty() && equalsIgnoringCase(std::filesystem::path(p.fn).stem().string(), nameOrId))) {
            return usableRegulation(p, nameOrId);
        }
    }
    return Error{"no regulation named '" + nameOrId + "'"};
}

int roundLevelHalfEven(double dB) {
    // Levels from files are finite but may be absurd; keep the conversion to int defined.
    constexpr double kLimit = 1.0e6;
    // The negated test also catches NaN, which then takes the positive limit because `NaN < 0` is
    // false.
    if (!(std::abs(dB) < kLimit)) {
        return dB < 0 ? -static_cast<int>(kLimit) : static_cast<int>(kLimit);
    }
    const double lower = std::floor(dB);
    const double fraction = dB - lower;
    // A fraction of exactly .5 rounds to the even neighbour: 84.5 gives 84 and 85.5 gives 86. -0.5
    // gives 0, because its floor is -1, which is odd.
    const bool up = fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0);
    return static_cast<int>(up ? lower + 1 : lower);
}

RecordRegulation recordRegulation(const TDZPreset& a) {
    RecordRegulation r;
    r.naKoS = a.naKoS;
    r.leqColorMode = a.leqColorMode;
    r.warnPeak = roundLevelHalfEven(slot(a, kSlotPeak).Gelb);
    r.maxPeak = roundLevelHalfEven(slot(a, kSlotPeak).Rot);
    r.warnLeq = roundLevelHalfEven(slot(a, kSlotLeq).Gelb);
    r.maxLeq = roundLevelHalfEven(slot(a, kSlotLeq).Rot);
    r.warnLeqK = roundLevelHalfEven(slot(a, kSlotLeqK).Gelb);
    r.maxLeqK = roundLevelHalfEven(slot(a, kSlotLeqK).Rot);
    r.leqDauer = slot(a, kSlotLeq).Dauer;
    r.leqKDauer = slot(a, kSlotLeqK).Dauer;
    r.peakDauer = slot(a, kSlotPeak).Dauer;
    // The filters run in the order LEQ, short LEQ, peak, as in the measurement start below.
    r.filters = {slot(a, kSlotLeq).Filter, slot(a, kSlotLeqK).Filter, slot(a, kSlotPeak).Filter};
    return r;
}

MeasurementStartRegulation measurementStartRegulation(const TDZPreset& a, bool autoStarted) {
    MeasurementStartRegulation m;
    m.vorschrift = autoStarted ? a.vor + " (" + GetText(kTextAutoStart) + ")" : a.vor;
    m.protStatus = {slot(a, kSlotLeq).Status, slot(a, kSlotLeqK).Status, slot(a, kSlotPeak).Status};
    m.durations = {slot(a, kSlotLeq).Dauer, slot(a, kSlotLeqK).Dauer, slot(a, kSlotPeak).Dauer};
    // While `linkLeqK` is set, the short LEQ is measured with the LEQ slot's filter.
    m.filters = {slot(a, kSlotLeq).Filter, a.linkLeqK ? slot(a, kSlotLeq).Filter : slot(a, kSlotLeqK).Filter,
                 slot(a, kSlotPeak).Filter};
    return m;
}

TDZPreset selectRegulation(TDZPresetHandler& handler, int presetId) {
    // SetCurrent must run first so that kPresetCurrent returns the newly selected preset.
    handler.SetCurrent(presetId);
    return handler.GetPreset(kPresetCurrent);
}

SelectionList selectionList(const TDZPresetHandler& handler, int lastPresetId, const TDZPreset& active) {
    const int lang = CurrentLang();
    SelectionList list;
    for (int id = 0; id < handler.GetPresetCount(); ++id) {
        list.items.push_back({handler.GetPresetText(id, lang), id});
    }
    list.items.push_back({GetText(kTextUserDefined), kPresetUser});

    // Selection takes two passes. The last selected id sets the choice first; then an entry whose
    // text equals the active preset's name in the current language overrides it. The first match
    // wins in each pass.
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (list.items[i].presetId == lastPresetId) {
            list.selected = static_cast<int>(i);
            break;
        }
    }
    const std::string& activeName = lang == kLangEnglish ? active.InfoE : active.InfoD;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (list.items[i].text == activeName) {
            list.selected = static_cast<int>(i);
            break;
        }
    }
    return list;
}

Status finishUserPresetEdit(TDZPresetHandler& handler, bool confirmed, const TDZPreset& keptCopy,
                            DezimoSettings& settings, SettingsStore& store) {
    if (confirmed) {
        const TDZPreset edited = handler.GetPreset(kPresetUser);
        settings.regulation.checkCal = edited.kalAb;
        settings.regulation.checkMax = edited.checkH;
        settings.regulation.calStop = edited.offCheck;
        // The three flags are copied into the settings before storeSettings runs. SetCurrent with
        // the last selected id comes before the handler saves its presets.
        handler.SetCurrent(settings.regulation.lastPresetId);
        storeSettings(settings, store);
    } else {
        // Cancelling puts back the copy taken before the edit as the user preset.
        handler.SetPreset(kPresetUser, keptCopy);
    }
    // This is reached on both paths, so the handler's presets are written either way; the result
    // is that of the final save.
    handler.SavePresetIntern(store);
    return store.save();
}

}  // namespace dezimo
