#pragma once
// The correction data of the event data record (factors, times, place descriptions and type)
// cleared on the user's word, and the two questions that offer it: after a calibration (a new
// calibration may no longer fit factors measured with the old one) and at start-up (factors
// left from an earlier event). The store of candidate places (locInfo.lld) counts as
// correction data too; it lives with the caller, which passes its number of places and clears
// it together with the record.
//
// Thread affinity: the owner of the record (the user-interface thread).

#include <string>

#include "common/UserInterfacePort.h"
#include "data/TDaten.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

// Correction data exist when a factor (A, C or Z) is not 0 or a candidate place is stored.
bool CorrectionDataExist(const TDaten& record, int storedPlaces);

// `ClearKorrValues` on the record: the factors 0, the descriptions of the A, C and Z places and
// of the measuring position empty, then ResetKorrData (times 0, the place descriptions
// "Immissionsort", the type -1: not determined).
void ClearKorrValues(TDaten& record);

// Which of the two questions: they share their text, not their caption and buttons.
enum class CorrectionQuestion {
    AfterCalibration,  // "Zurücksetzen" / "Beibehalten"
    AtStartUp,         // "Löschen" / "Verwenden"
};

// Asks whether the existing correction data are to be cleared: true when the user chose to
// clear them (the left button); any other way of closing keeps them.
bool AskToClearCorrectionData(UserInterfacePort& ui, CorrectionQuestion question);

// The start-up question is due when the program did not end during a measurement last time
// ("Laeuft"), asking is on ("CheckStart"), the program does not start a measurement by itself
// and correction data exist.
bool StartUpCorrectionQuestionDue(const DezimoSettings& settings, bool correctionDataExist);

// The correction factors in the status bar, in the current language: "Korrekturfaktor MIA "
// + A with one decimal + "dB, " + "Korrekturfaktor MIC " + C with one decimal + "dB".
std::string CorrectionStatusLine(const TDaten& record);

}  // namespace dezimo
