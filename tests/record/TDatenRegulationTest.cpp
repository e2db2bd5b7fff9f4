// The regulation's fields of a record written as one group: the same fields as the single
// setters, and never seen half-written by a reader on another thread.

#include <atomic>
#include <cstdint>
#include <thread>

#include "RecordFixture.h"

namespace dezimo::test {
namespace {

using RegulationTest = RecordTest;

// Two regulations that differ in every field (filters: A, C, Z codes).
constexpr RegulationFields kRegulationA{.decimals = 1,
                                        .warnPeak = 130,
                                        .maxPeak = 135,
                                        .warnLeq = 95,
                                        .maxLeq = 99,
                                        .warnLeqK = 100,
                                        .maxLeqK = 105,
                                        .leqDauer = 1800,
                                        .leqKurzDauer = 10,
                                        .peakWerte = 1680,
                                        .filters = {kFilterA, kFilterA, kFilterC}};
constexpr RegulationFields kRegulationB{.decimals = 2,
                                        .warnPeak = 120,
                                        .maxPeak = 125,
                                        .warnLeq = 85,
                                        .maxLeq = 90,
                                        .warnLeqK = 92,
                                        .maxLeqK = 96,
                                        .leqDauer = -2,
                                        .leqKurzDauer = 60,
                                        .peakWerte = 6000,
                                        .filters = {kFilterC, kFilterZ, kFilterA}};

TEST_F(RegulationTest, GroupWritesWhatTheSingleGettersRead) {
    record.SetShowLeq(false);
    record.SetShowLeqK(false);
    const int graphRange = record.GetGraRange();
    record.SetSaveDaten(false);

    RegulationFields fields = kRegulationB;
    fields.filters[1] = 0x10 | kFilterZ;  // only the low four bits count, as with SetFilter
    record.SetRegulationFields(fields);

    EXPECT_EQ(record.GetNKS(), 2);
    EXPECT_EQ(record.GetWarnPeak(), 120);
    EXPECT_EQ(record.GetMaxPeak(), 125);
    EXPECT_EQ(record.GetWarnLEQ(), 85);
    EXPECT_EQ(record.GetMaxLEQ(), 90);
    EXPECT_EQ(record.GetWarnLeqK(), 92);
    EXPECT_EQ(record.GetMaxLeqK(), 96);
    EXPECT_EQ(record.GetLEQDauer(), -2);
    EXPECT_EQ(record.GetLEQKurzDauer(), 60);
    EXPECT_EQ(record.GetPeakWerte(), 6000);
    EXPECT_EQ(record.GetFilter(0), kFilterC);
    EXPECT_EQ(record.GetFilter(1), kFilterZ);
    EXPECT_EQ(record.GetFilter(2), kFilterA);
    EXPECT_TRUE(record.GetSaveDaten());
    // Fields outside the regulation stay.
    EXPECT_EQ(record.GetGraRange(), graphRange);
    bool leq = false, leqK = false, peak = false;
    record.GetFlags(leq, leqK, peak);
    EXPECT_FALSE(leq);
    EXPECT_FALSE(leqK);
    EXPECT_TRUE(peak);
}

// The regulation's fields in one consistent copy of the header.
struct SeenRegulation {
    std::int32_t nks, warnPeak, maxPeak, warnLeq, maxLeq;
    std::uint32_t warnLeqK;
    double maxLeqK;
    std::int32_t leqDauer, leqKurzDauer, peakWerte, weightings;

    bool operator==(const SeenRegulation&) const = default;
};

SeenRegulation regulationOf(const TsaveItHeader13& header) {
    const TSaveData13& d = header.theData;
    return {d.NachKomma, d.WARNPEAK, d.LIMITPEAK,    d.WARNLEQ,   d.LIMITLEQ,  d.leqKWarn,
            d.LimitLeqK, d.DAUERLEQ, d.DAUERLEQKURZ, d.PEAKWERTE, d.GEWICHTUNG};
}

TEST_F(RegulationTest, AReaderNeverSeesAMixOfTwoRegulations) {
    record.SetRegulationFields(kRegulationA);
    const auto a = regulationOf(record.GetHeader());
    record.SetRegulationFields(kRegulationB);
    const auto b = regulationOf(record.GetHeader());

    // The writer alternates until both have run often enough for a reader to catch a writer
    // half-way, also when the two threads share one core.
    constexpr int kReads = 20000;
    constexpr int kWrites = 50000;
    std::atomic<int> reads{0};
    std::atomic<bool> writing{true};
    int mixed = 0;
    std::thread reader([&] {
        while (writing.load()) {
            const auto seen = regulationOf(record.GetHeader());
            mixed += seen != a && seen != b ? 1 : 0;
            reads.fetch_add(1);
        }
    });
    int writes = 0;
    while (reads.load() < kReads || writes < kWrites) {
        record.SetRegulationFields(++writes % 2 == 0 ? kRegulationA : kRegulationB);
    }
    writing.store(false);
    reader.join();
    EXPECT_EQ(mixed, 0) << "of " << reads.load() << " reads during " << writes << " writes";
}

}  // namespace
}  // namespace dezimo::test
