#pragma once
// Names of level quantities (LAeq, LCpeak, LAeq30min (Raster) ...) and other short fixed texts.
//
// Filter ids: 1 = A weighting, 2 = C weighting, any other value = no weighting (Z).
// Time-weighting codes are the weighting time constants in samples at 48 kHz:
// 2 = peak, 1680 = impulse (35 ms), 6000 = fast (125 ms), 48000 = slow (1 s) are moving windows;
// their negatives -1680, -6000, -48000 the exponential time weightings I, F and S of IEC 61672-1.
// All functions may be called from any thread.

#include <string>

namespace dezimo {

// Averaging duration (in place of seconds) that stands for the whole measurement.
inline constexpr int kDurationWholeMeasurement = -2;

// Shown where a value is missing.
inline constexpr char NoValueText[] = "---";
// Separator between two parts of one line.
inline constexpr char BulletSeparator[] = " \u2022 ";
// Trademark notice of the Art-Net protocol, shown in the options dialog and the Art-Net set-up.
inline constexpr char ArtNetCredit[] =
    "Art-Net\u2122 Designed by and Copyright Artistic Licence Holdings Ltd";

// "LAeq", "LCeq", "Leq".
std::string GetLeqName(int filter);

// " dB(A)", " dB(C)", " dB" (each with a leading blank).
std::string GetDbUnit(int filter);

// "A", "C", "Z".
std::string GetFilterLetter(int filter);

// "LA", "LC" or "L" followed by "peak", "impuls"/"impulse" (German/English by the current
// language), "fast" or "slow", or for the exponential weightings "Fmax", "Smax", "Imax" (the
// peak slot holds their maxima: "LAFmax"); any other time-weighting code gives the prefix alone.
std::string GetLevelName(int filter, int timeWeighting);

// Label of an equivalent level with its averaging duration in seconds: "LAeq30min", "LCeq15s";
// with withMode also " (Raster)"/" (Fixed)" for a positive duration (fixed clock grid) or
// " (Gleitend)"/" (Moving)" otherwise (sliding window). durationSec = -2 stands for the whole
// measurement: "LAeq der ganzen Messung". Texts come in language `lang`.
std::string MakeLeqLabel(int filter, int durationSec, bool withMode, int lang);

// The accuracy class of the sound level meter for the report: "Klasse 1 (±1 dB)",
// "Klasse 2 (± 1,5 dB)" (the number with the user's decimal separator), any other class
// "Keine Angabe der Genauigkeit". Texts come in language `lang`.
std::string GetClassText(int accuracyClass, int lang);
// The same with an explicit decimal separator for the number 1.5.
std::string GetClassText(int accuracyClass, int lang, char decimalSeparator);

// b when a is empty, a when b is empty, otherwise a + " • " + b.
std::string JoinBullet(const std::string& a, const std::string& b);

// Trims blanks and control characters at both ends, then replaces every line break (CR LF, a
// lone CR or a lone LF) by one blank.
std::string FlattenLines(const std::string& text);

}  // namespace dezimo
