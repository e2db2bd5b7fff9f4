/*
 * Checks, clears and asks about the record's correction data, and formats the factors for the
 * status bar. The caller combines CorrectionDataExist and StartUpCorrectionQuestionDue to decide
 * on the start-up question, then calls AskToClearCorrectionData and, on a yes, ClearKorrValues.
 */
#include "app/control/CorrectionDataReset.h"

#include "app/control/LevelOffsets.h"
#include "common/FixedNumber.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// The record's text id of the measuring position (beside the filter codes of A, C and Z).
constexpr int kPositionTextId = 8;

}  // namespace

bool CorrectionDataExist(const TDaten& record, int storedPlaces) {
    for (const int filter : {kFilterA, kFilterC, kFilterZ}) {
        // One nonzero factor is enough; only when all three are exactly 0 do the stored places
        // decide.
        if (record.GetKorr(filter) != 0.0) {
            return true;
        }
    }
    return storedPlaces > 0;
}

void ClearKorrValues(TDaten& record) {
    for (const int filter : {kFilterA, kFilterC, kFilterZ}) {
        record.SetKorrVal(filter, 0.0);
        record.SetKorrText(filter, std::string());
    }
    // The measuring position's description is cleared here because ResetKorrData resets only the
    // A, C and Z place texts.
    record.SetKorrText(kPositionTextId, std::string());
    ResetKorrData(record);
}

bool AskToClearCorrectionData(UserInterfacePort& ui, CorrectionQuestion question) {
    const bool afterCalibration = question == CorrectionQuestion::AfterCalibration;
    const MessageButton answer = ui.ShowMyMessage(
        GetText(kTextClearExistingCorrection),
        afterCalibration ? kTextCorrectionDataPresent : kTextProductName,
        afterCalibration ? kTextReset : kTextDelete, afterCalibration ? kTextKeep : kTextUse, 0);
    // Only the left button clears; closing the box any other way gives another button and keeps
    // the data.
    return answer == MessageButton::Left;
}

bool StartUpCorrectionQuestionDue(const DezimoSettings& settings, bool correctionDataExist) {
    return !settings.run.laeuft && settings.calibration.checkStart && !settings.program.autoStart &&
           correctionDataExist;
}

std::string CorrectionStatusLine(const TDaten& record) {
    // When FormatFixed gives no value for a factor, "---" is shown in its place before "dB".
    return GetText(kTextCorrectionMiaPrefix) + FormatFixed(record.GetKorr(kFilterA), 1).value_or("---") +
           "dB, " + GetText(kTextCorrectionMicPrefix) +
           FormatFixed(record.GetKorr(kFilterC), 1).value_or("---") + "dB";
}

}  // namespace dezimo
