/*
 * Checks CsvRecordWriter against exact CSV text: writeRecords runs a writer over an in-memory
 * stream and returns what it wrote. The one test writes one value record and one block record
 * under a single header. A zero level or time becomes an empty field, and levels get two decimals,
 * so 118.996 becomes 119.00. A block's time column holds its end and block_start its start, and a
 * remark with a comma is quoted.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/measure/RecordCsv.h"

namespace dezimo::measure {
namespace {

// open_memstream keeps buffer and size current only after a flush or close. The writer's scope
// ends before fclose, and the buffer must then be freed with free.
std::string writeRecords(const std::function<void(CsvRecordWriter&)>& write) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* memory = open_memstream(&buffer, &size);
    {
        CsvRecordWriter writer(memory);
        write(writer);
        EXPECT_TRUE(writer.finish().ok());
    }
    std::fclose(memory);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

// Every stamp falls on one fixed day, so only the time of day varies between fields.
TDateTime at(int h, int m, int s, int ms = 0) {
    return encodeDateTime(
        {.year = 2025, .month = 6, .day = 1, .hour = h, .minute = m, .second = s, .millisecond = ms});
}

TEST(CsvRecordWriter, WritesValueAndBlockLinesUnderOneHeader) {
    const std::string text = writeRecords([](CsvRecordWriter& w) {
        TSaveIT6 value;
        value.id = 7;
        value.TimeStamp = at(10, 17, 30);
        value.leq = 94.004;
        value.LeqK = 0.0;  // no value yet
        value.Peak = 118.996;
        w.valueRecord(value);

        TBlockDaten7 block;
        block.id = 1;
        block.start = at(10, 17, 23);
        block.ende = at(10, 30, 0, 25);
        block.leq = 97.0;
        block.leqK = 99.5;
        block.dBCMax = 130.25;
        block.PeakHighTime = at(10, 20, 1, 500);
        block.LeqKHighTime = at(10, 21, 0);
        block.LeqHighTime = 0.0;  // never above the limit
        block.valDif = -3;
        block.remark.assign("Delta: 3,5%");  // a decimal comma must not split the field
        w.blockRecord(block);
    });
    EXPECT_EQ(text,
              "record,id,time,block_start,leq_db,leqk_db,peak_db,peak_time,leqk_time,leq_over_limit_time,"
              "count_difference,remark\n"
              "value,7,2025-06-01 10:17:30.000,,94.00,,119.00,,,,,\n"
              "block,1,2025-06-01 10:30:00.025,2025-06-01 10:17:23.000,97.00,99.50,130.25,"
              "2025-06-01 10:20:01.500,2025-06-01 10:21:00.000,,-3,\"Delta: 3,5%\"\n");
}

}  // namespace
}  // namespace dezimo::measure
