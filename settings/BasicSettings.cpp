/*
 * Moves the basic settings between the stored settings and the dialog's values. Stored values
 * outside their valid sets or ranges are replaced on the way in, and the intervals are clamped
 * again on the way back.
 */
#include "settings/BasicSettings.h"

#include <algorithm>

namespace dezimo {

BasicSettingsValues basicSettingsOf(const DezimoSettings& s) {
    BasicSettingsValues v;
    // Only input assignment 3 means two microphones; any other stored value means one.
    v.mAnzahl = s.audio.inputAssign == 3 ? 2 : 1;
    v.vuMode = s.audio.vuAssign == 1 || s.audio.vuAssign == 3 ? s.audio.vuAssign : 2;
    v.allowPw = s.files.allowPw;
    v.forcePw = s.files.forcePw;
    v.precision = s.program.precision == 0 || s.program.precision == 1 ? s.program.precision : 2;
    v.kalOnStart = s.program.kalOnStart;
    // Example: a stored interval of 0 becomes 1 day, and 500 becomes 360.
    v.kalIntervall = std::clamp(s.program.kalIntervall, 1, kMaxCalibrationIntervalDays);
    v.kalErinnern = s.program.kalErinnern;
    v.offOnStart = s.program.offOnStart;
    v.offIntervall = std::clamp(s.program.offIntervall, 1, kMaxFunctionTestIntervalDays);
    v.offErinnern = s.program.offErinnern;
    return v;
}

bool basicSettingsConfirmedBefore(const DezimoSettings& s) {
    return s.program.basicSettingsDone && (s.audio.inputAssign == 1 || s.audio.inputAssign == 3);
}

void takeOverBasicSettings(const BasicSettingsValues& v, DezimoSettings& s) {
    s.files.allowPw = v.allowPw;
    s.files.forcePw = v.forcePw;
    s.program.precision = v.precision;
    s.program.kalOnStart = v.kalOnStart;
    s.program.kalIntervall = std::clamp(v.kalIntervall, 1, kMaxCalibrationIntervalDays);
    s.program.kalErinnern = v.kalErinnern;
    s.program.offOnStart = v.offOnStart;
    s.program.offIntervall = std::clamp(v.offIntervall, 1, kMaxFunctionTestIntervalDays);
    s.program.offErinnern = v.offErinnern;
    // Setting this flag lets basicSettingsConfirmedBefore return true next time, as long as the
    // input assignment is 1 or 3.
    s.program.basicSettingsDone = true;
}

}  // namespace dezimo
