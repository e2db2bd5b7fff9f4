#pragma once
// A short description of a loaded measurement record for the message window: file, regulation,
// event, start and end, and the maxima of the three quantities with the record's decimals. Shown
// when a measurement file is opened from the command line. Lines end with CR LF.
//
// Pure function of the record and the current language; the thread that owns the record.

#include <string>

#include "data/LocaleDateTimeFormatter.h"
#include "data/TDaten.h"

namespace dezimo {

std::string recordSummary(const TDaten& record, const std::string& fileName, const LocaleDateTimeFormatter& dates);

}  // namespace dezimo
