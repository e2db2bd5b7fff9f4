/*
 * Builds the short display names of sound-level quantities from integer filter and time-weighting
 * codes, plus accuracy-class texts and two string helpers. levelPrefix turns a filter code into
 * "LA", "LC" or "L", and GetLeqName and GetLevelName extend that prefix. The wording that depends
 * on language comes from the text table. GetLevelName reads it in the current language at call
 * time; MakeLeqLabel and GetClassText read it in the language they are given. The file keeps no
 * state of its own; the only shared state it reads is the process-wide current language.
 */
#include "texts/LevelNames.h"

#include <cstdlib>

#include "common/DecimalSeparator.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Every filter code other than these two is treated as unweighted.
constexpr int kFilterA = 1;
constexpr int kFilterC = 2;

// Time-weighting codes: the time constants in samples at 48 kHz.
constexpr int kWeightingPeak = 2;
constexpr int kWeightingImpulse = 1680;
constexpr int kWeightingFast = 6000;
constexpr int kWeightingSlow = 48000;
// Negative codes select the exponential weightings, whose suffixes are read from the text table
// rather than written here.
constexpr int kWeightingIecImpulse = -1680;
constexpr int kWeightingIecFast = -6000;
constexpr int kWeightingIecSlow = -48000;

// The only mapping from filter code to prefix; the Leq and level names share it.
const char* levelPrefix(int filter) {
    switch (filter) {
        case kFilterA:
            return "LA";
        case kFilterC:
            return "LC";
        default:
            return "L";
    }
}

}  // namespace

std::string GetLeqName(int filter) {
    return std::string(levelPrefix(filter)) + "eq";
}

std::string GetDbUnit(int filter) {
    switch (filter) {
        case kFilterA:
            return " dB(A)";
        case kFilterC:
            return " dB(C)";
        default:
            return " dB";
    }
}

std::string GetFilterLetter(int filter) {
    switch (filter) {
        case kFilterA:
            return "A";
        case kFilterC:
            return "C";
        default:
            return "Z";
    }
}

std::string GetLevelName(int filter, int timeWeighting) {
    std::string name = levelPrefix(filter);
    // A code not listed here returns the prefix alone, for example (1, 100) gives "LA".
    switch (timeWeighting) {
        case kWeightingPeak:
            return name + "peak";
        case kWeightingImpulse:
            // Only English gives "impulse"; German and any other current value, including
            // kLangUnset, give "impuls".
            return name + (CurrentLang() == kLangEnglish ? "impulse" : "impuls");
        case kWeightingFast:
            return name + "fast";
        case kWeightingSlow:
            return name + "slow";
        case kWeightingIecFast:
            return name + GetText(kTextLevelSuffixIecFast);
        case kWeightingIecSlow:
            return name + GetText(kTextLevelSuffixIecSlow);
        case kWeightingIecImpulse:
            return name + GetText(kTextLevelSuffixIecImpulse);
        default:
            return name;
    }
}

std::string MakeLeqLabel(int filter, int durationSec, bool withMode, int lang) {
    std::string label = GetLeqName(filter);
    // -2 is checked before the magnitude is taken, otherwise it would print as "2s".
    if (durationSec == kDurationWholeMeasurement) {
        return label + " " + GetTextLang(kTextWholeMeasurement, lang);
    }
    // 64 bits so that the magnitude of INT_MIN is representable.
    const long long seconds = std::llabs(static_cast<long long>(durationSec));
    // Durations up to 60 s are shown in seconds and larger ones in truncated minutes: 60 gives
    // "60s", 61 and 119 give "1min", 3600 gives "60min".
    if (seconds <= 60) {
        label += std::to_string(seconds) + "s";
    } else {
        label += std::to_string(seconds / 60) + "min";
    }
    if (withMode) {
        // Only a strictly positive duration gives the fixed-grid text; 0 and every negative
        // duration give the moving-window text.
        label += " " + GetTextLang(durationSec > 0 ? kTextFixedGrid : kTextMovingWindow, lang);
    }
    return label;
}

std::string GetClassText(int accuracyClass, int lang, char decimalSeparator) {
    switch (accuracyClass) {
        case 1:
            return GetTextLang(kTextClass1, lang) + " (\u00b11 dB)";
        case 2:
            // The separator character is spliced between the digits, so ',' gives "1,5" and '.'
            // gives "1.5".
            return GetTextLang(kTextClass2, lang) + " (\u00b1 1" + decimalSeparator + "5 dB)";
        default:
            return GetTextLang(kTextClassUnknown, lang);
    }
}

// The separator is looked up at each call, so the result follows the user's locale.
std::string GetClassText(int accuracyClass, int lang) {
    return GetClassText(accuracyClass, lang, UserDecimalSeparator());
}

std::string JoinBullet(const std::string& a, const std::string& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    // BulletSeparator already holds the blanks around the bullet.
    return a + BulletSeparator + b;
}

std::string FlattenLines(const std::string& text) {
    // Blanks and control characters are the bytes up to 0x20; UTF-8 sequences never contain them.
    const auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isTrimmed(text[begin])) {
        ++begin;
    }
    // Stopping at begin makes input made only of blanks and control characters yield an empty
    // string.
    while (end > begin && isTrimmed(text[end - 1])) {
        --end;
    }
    std::string out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        // A CR followed by an LF consumes both bytes as one break; a lone CR still becomes one
        // blank.
        if (text[i] == '\r') {
            if (i + 1 < end && text[i + 1] == '\n') {
                ++i;
            }
            out += ' ';
        } else if (text[i] == '\n') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace dezimo
