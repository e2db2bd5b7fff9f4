/*
 * Turns value and block records into CSV lines on a caller-owned stream. The constructor writes
 * the header, each record becomes one line that is flushed at once, and finish reports whether the
 * stream failed. Levels get two decimals and times get millisecond text, with 0 dB and times not
 * above 0 left empty. Only the block remark is passed through csvField.
 */
#include "app/measure/RecordCsv.h"

#include <cerrno>
#include <cstring>

#include "common/FixedNumber.h"

namespace dezimo::measure {
namespace {

std::string formatLevel(double db) {
    if (db == 0.0) {
        return "";
    }
    return FormatFixed(db, 2).value_or("");
}

// Quotes a field when it holds a separator, a quote or a line break.
std::string csvField(std::string_view text) {
    // Example: the remark a "b", c becomes "a ""b"", c", with each inner quote doubled. Text
    // without any of these characters passes unchanged.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

}  // namespace

std::string formatDateTime(TDateTime t) {
    // Written as !(t > 0.0) so that a NaN time, like 0 and negative times, gives an empty field.
    if (!(t > 0.0)) {
        return "";
    }
    const DateTimeParts p = decodeDateTime(t);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour,
                  p.minute, p.second, p.millisecond);
    return text;
}

CsvRecordWriter::CsvRecordWriter(std::FILE* out) : m_out(out) {
    std::fputs(
        "record,id,time,block_start,leq_db,leqk_db,peak_db,peak_time,leqk_time,leq_over_limit_time,"
        "count_difference,remark\n",
        m_out);
}

void CsvRecordWriter::valueRecord(const TSaveIT6& r) {
    std::fprintf(m_out, "value,%d,%s,,%s,%s,%s,,,,,\n", r.id, formatDateTime(r.TimeStamp).c_str(),
                 formatLevel(r.leq).c_str(), formatLevel(r.LeqK).c_str(), formatLevel(r.Peak).c_str());
    // Flushing every line keeps the output current while a measurement is still running.
    std::fflush(m_out);
}

void CsvRecordWriter::blockRecord(const TBlockDaten7& b) {
    std::fprintf(m_out, "block,%d,%s,%s,%s,%s,%s,%s,%s,%s,%d,%s\n", b.id, formatDateTime(b.ende).c_str(),
                 formatDateTime(b.start).c_str(), formatLevel(b.leq).c_str(), formatLevel(b.leqK).c_str(),
                 formatLevel(b.dBCMax).c_str(), formatDateTime(b.PeakHighTime).c_str(),
                 formatDateTime(b.LeqKHighTime).c_str(), formatDateTime(b.LeqHighTime).c_str(), b.valDif,
                 csvField(b.remark.view()).c_str());
    std::fflush(m_out);
}

Status CsvRecordWriter::finish() {
    // The stream's error indicator also catches a write that failed on an earlier line, not only
    // this flush.
    if (std::fflush(m_out) != 0 || std::ferror(m_out)) {
        return Error{std::string("writing the records failed: ") + std::strerror(errno)};
    }
    return {};
}

}  // namespace dezimo::measure
