#pragma once
// Multi-line texts between the records and the memos of the documentation windows. The records
// keep CR LF between lines; the memos LF. A record's final CR LF ends its last line and adds no
// empty line to the memo, so a text goes through a memo and back unchanged.
// User-interface thread.

#include <QString>
#include <string>

namespace dezimo {

// Whether the record text gets a CR LF after its last line too (notes and the sound-system
// description of the documentation dialog) or not (the venue, the notes editor).
enum class FinalLineBreak { No, Yes };

QString MemoFromRecordText(const std::string& text);
std::string RecordTextFromMemo(const QString& memo, FinalLineBreak finalBreak);

}  // namespace dezimo
