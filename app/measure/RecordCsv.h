#pragma once
// Where the measurement's records go: the value record of every save interval and the block
// record of every fixed clock-aligned block, with their levels already in dB (as `TWertCreate`
// hands them out). `CsvRecordWriter` writes them as CSV, one line per record:
//
//   record,id,time,block_start,leq_db,leqk_db,peak_db,peak_time,leqk_time,leq_over_limit_time,
//   count_difference,remark
//
// "value" lines carry the record's time stamp (end of its interval) and the largest Leq, short
// Leq and peak level of the interval. "block" lines carry the block end and start, the largest
// levels of the block with the times of the peak and the short Leq, the time the Leq first
// exceeded its limit (empty without a limit), the expected minus processed 125 ms blocks and
// the remark. Times are
// local, "YYYY-MM-DD HH:MM:SS.mmm"; a level of 0 dB (no value) and a time of 0 (none) are empty.
//
// Thread affinity: one owner thread.

#include <cstdio>
#include <string>

#include "common/DateTime.h"
#include "common/Result.h"
#include "engine/LevelRecords.h"

namespace dezimo::measure {

class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void valueRecord(const TSaveIT6& record) = 0;
    virtual void blockRecord(const TBlockDaten7& block) = 0;
};

class CsvRecordWriter final : public RecordSink {
public:
    // Writes the header at once. `out` stays owned by the caller.
    explicit CsvRecordWriter(std::FILE* out);

    void valueRecord(const TSaveIT6& record) override;
    void blockRecord(const TBlockDaten7& block) override;

    // Flushes; an error when anything could not be written.
    Status finish();

private:
    std::FILE* m_out;
};

// "YYYY-MM-DD HH:MM:SS.mmm", or empty for a time not above 0.
std::string formatDateTime(TDateTime t);

}  // namespace dezimo::measure
