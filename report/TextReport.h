#pragma once
// The text report of the report viewer: the protocol as lines of tab-separated text. A label and
// its value are joined by one tab after a label of more than 20 characters, else by two (the
// viewer sets tab stops so the values line up). Values are trimmed, their line breaks become
// blanks, and a value of more than 90 characters is wrapped at blanks into lines below 90
// characters under a label of one blank; a word of 90 or more characters gets a line of its own.
// Reads the record; any thread.

#include <string>
#include <vector>

#include "data/TDaten.h"

namespace dezimo {

// The lines of the text report in language langId (1 German, 2 English); none for a record
// that is not fully loaded.
std::vector<std::string> BuildTextReport(const TDaten& record, int langId);

// The lines joined by "\n", with a final "\n".
std::string TextReportString(const std::vector<std::string>& lines);

// The value split into the lines the text report shows it on (the wrapping rule above).
std::vector<std::string> WrapReportValue(const std::string& value);

}  // namespace dezimo
