// The A and C weighting filters and the generic biquad, checked by running sines through the
// real filter code and comparing output energy with input energy, against the IEC 61672-1
// table and the filters' documented gain table.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/BiQuad.h"
#include "engine/DbFilter.h"

namespace dezimo {
namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 1200;  // the calculator's 25 ms block

using BlockFilter = std::function<void(double* block, int n)>;

// Feeds a unit sine of `hz` through `filter` in blocks, lets it settle for 2 s, and returns the
// gain in dB as output energy over input energy across a whole number of periods (about 2 s).
double measuredGainDb(double hz, const BlockFilter& filter) {
    const int settle = 2 * static_cast<int>(kRate);
    const double cycles = std::ceil(2.0 * hz);
    const int window = static_cast<int>(std::lround(cycles * kRate / hz));
    const int total = settle + window;
    double inEnergy = 0.0;
    double outEnergy = 0.0;
    std::vector<double> block(kBlock);
    for (int start = 0; start < total; start += kBlock) {
        const int n = std::min(kBlock, total - start);
        std::vector<double> input(n);
        for (int i = 0; i < n; ++i) {
            input[i] = std::sin(2.0 * std::numbers::pi * hz * (start + i) / kRate);
            block[i] = input[i];
        }
        filter(block.data(), n);
        for (int i = 0; i < n; ++i) {
            if (start + i >= settle) {
                inEnergy += input[i] * input[i];
                outEnergy += block[i] * block[i];
            }
        }
    }
    return 10.0 * std::log10(outEnergy / inEnergy);
}

struct WeightingFilters {
    TdBFilter filter;
    std::vector<double> scratch = std::vector<double>(kBlock);

    BlockFilter channel1A() {
        return [this](double* b, int n) { filter.DoACFilterNew(b, nullptr, n); };
    }
    BlockFilter channel1C() {
        return [this](double* b, int n) {
            filter.DoACFilterNew(b, scratch.data(), n);
            std::copy_n(scratch.data(), n, b);
        };
    }
    BlockFilter channel2A() {
        return [this](double* b, int n) { filter.DoAFilterDouble(b, n); };
    }
    BlockFilter channel2C() {
        return [this](double* b, int n) { filter.DoCFilterDouble(b, n); };
    }
};

struct IecRow {
    double nominalHz;
    double exactHz;
    double aDb;
    double cDb;
    double upper;
    double lower;
};

std::vector<IecRow> readIecTable() {
    std::ifstream in(std::string(DEZIMO_TEST_DATA_DIR) + "/iec61672-1_table3.csv");
    std::vector<IecRow> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (header) {
            header = false;
            continue;
        }
        std::stringstream fields(line);
        std::string f, a, c, up, lo;
        std::getline(fields, f, ',');
        std::getline(fields, a, ',');
        std::getline(fields, c, ',');
        std::getline(fields, up, ',');
        std::getline(fields, lo, ',');
        IecRow row;
        row.nominalHz = std::stod(f);
        // The table's weightings belong to the exact base-ten frequencies 1000 x 10^(k/10).
        row.exactHz = 1000.0 * std::pow(10.0, (static_cast<double>(rows.size()) - 20.0) / 10.0);
        row.aDb = std::stod(a);
        row.cDb = std::stod(c);
        row.upper = std::stod(up);
        row.lower = lo.empty() ? -std::numeric_limits<double>::infinity() : std::stod(lo);
        rows.push_back(row);
    }
    return rows;
}

TEST(WeightingFilterTest, Channel1MeetsIec61672Class1) {
    const auto rows = readIecTable();
    ASSERT_EQ(rows.size(), 34u);
    ASSERT_DOUBLE_EQ(rows.front().nominalHz, 10.0);
    ASSERT_NEAR(rows.back().exactHz, 19952.6, 0.1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nominalHz);
        WeightingFilters aFilter;
        WeightingFilters cFilter;
        const double aDeviation = measuredGainDb(row.exactHz, aFilter.channel1A()) - row.aDb;
        const double cDeviation = measuredGainDb(row.exactHz, cFilter.channel1C()) - row.cDb;
        EXPECT_LE(aDeviation, row.upper);
        EXPECT_GE(aDeviation, row.lower);
        EXPECT_LE(cDeviation, row.upper);
        EXPECT_GE(cDeviation, row.lower);
        // Far inside the limits everywhere, also where the lower limit is open.
        EXPECT_LT(std::abs(aDeviation), 0.3);
        EXPECT_LT(std::abs(cDeviation), 0.3);
    }
}

TEST(WeightingFilterTest, GainsMatchTheFilterTable) {
    struct Row {
        double hz, a1, c1, a2, c2;
    };
    const Row table[] = {
        {31.5, -39.53, -3.03, -39.00, -2.61}, {125, -16.19, -0.17, -16.30, -0.05},
        {1000, 0.00, 0.00, 0.13, 0.13},       {4000, 0.98, -0.82, 0.93, -0.66},
        {8000, -1.08, -2.99, -1.14, -2.82},   {16000, -6.73, -8.66, -6.62, -9.81},
    };
    // The table is rounded to 0.01 dB.
    constexpr double kTolerance = 0.005 + 1e-6;
    for (const auto& row : table) {
        SCOPED_TRACE(row.hz);
        WeightingFilters f1, f2, f3, f4;
        EXPECT_NEAR(measuredGainDb(row.hz, f1.channel1A()), row.a1, kTolerance);
        EXPECT_NEAR(measuredGainDb(row.hz, f2.channel1C()), row.c1, kTolerance);
        EXPECT_NEAR(measuredGainDb(row.hz, f3.channel2A()), row.a2, kTolerance);
        EXPECT_NEAR(measuredGainDb(row.hz, f4.channel2C()), row.c2, kTolerance);
    }
}

std::vector<double> noise(int n, unsigned seed) {
    std::vector<double> out(n);
    unsigned state = seed;
    for (auto& v : out) {
        state = state * 1664525u + 1013904223u;
        v = (static_cast<double>(state >> 8) / (1u << 24)) * 2.0 - 1.0;
    }
    return out;
}

void expectSameState(const TParamFull& a, const TParamFull& b) {
    EXPECT_EQ(a.da0, b.da0);
    EXPECT_EQ(a.da1, b.da1);
    EXPECT_EQ(a.da2, b.da2);
    EXPECT_EQ(a.db1, b.db1);
    EXPECT_EQ(a.db2, b.db2);
}

TEST(WeightingFilterTest, Channel1StreamsAcrossBlocksAndWithoutCOutput) {
    const auto input = noise(5000, 7);

    // One block of 5000 with the C output ...
    TdBFilter whole;
    std::vector<double> aWhole = input;
    std::vector<double> cWhole(input.size());
    whole.DoACFilterNew(aWhole.data(), cWhole.data(), static_cast<int>(input.size()));

    // ... equals uneven blocks (including empty ones) without it, bit for bit.
    TdBFilter split;
    std::vector<double> aSplit = input;
    int pos = 0;
    for (int n : {0, 1, 999, 0, 1200, 1800, 1000}) {
        split.DoACFilterNew(aSplit.data() + pos, nullptr, n);
        pos += n;
    }
    ASSERT_EQ(pos, 5000);
    EXPECT_EQ(aSplit, aWhole);
    expectSameState(split.aParam1, whole.aParam1);
    expectSameState(split.aParam2, whole.aParam2);
    expectSameState(split.aParam3, whole.aParam3);

    // da0 of the last section holds the last A output.
    EXPECT_EQ(whole.aParam2.da0, aWhole.back());
}

// The cascade in the plain order of its sums: sections 1 and 3, the C gain, section 2, each
// through TBiQuad::DoBiQuad, which adds the five terms one after the other.
struct DirectFormCascade {
    TBiQuad biquad;
    TParamFull s1, s2, s3;
    DirectFormCascade() {
        biquad.InitAFilter(1, s1);
        biquad.InitAFilter(2, s2);
        biquad.InitAFilter(3, s3);
    }
    void run(double* aBlock, double* cBlock, int n) {
        biquad.DoBiQuad(aBlock, n, s1, s1);
        biquad.DoBiQuad(aBlock, n, s3, s3);
        for (int i = 0; i < n; ++i) {
            cBlock[i] = std::pow(10.0, -0.097) * aBlock[i];
        }
        biquad.DoBiQuad(aBlock, n, s2, s2);
    }
};

// An hour of test signal in 25 ms blocks: 20 minutes of pink noise (Kellet's filter on white
// noise), 20 minutes of sines from 31.5 Hz to 16 kHz, 20 minutes of pink noise stepping every
// 10 s between 0, -40 and -80 dB.
class HourOfSignals {
public:
    static constexpr int kBlocks = 3600 * 40;

    void fill(int block, double* out) {
        const int second = block / 40;
        for (int i = 0; i < kBlock; ++i) {
            const std::int64_t n = std::int64_t{block} * kBlock + i;
            if (second < 1200) {
                out[i] = 0.1 * pink();
            } else if (second < 2400) {
                const double hz = kSineHz[(second - 1200) / 240];
                out[i] = 0.5 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / kRate);
            } else {
                out[i] = kStepGain[(second / 10) % 3] * pink();
            }
        }
    }

private:
    static constexpr double kSineHz[5] = {31.5, 125.0, 1000.0, 8000.0, 16000.0};
    static constexpr double kStepGain[3] = {1.0, 1e-2, 1e-4};

    double pink() {
        m_state = m_state * 1664525u + 1013904223u;
        const double white = (static_cast<double>(m_state >> 8) / (1u << 24)) * 2.0 - 1.0;
        m_b[0] = 0.99886 * m_b[0] + white * 0.0555179;
        m_b[1] = 0.99332 * m_b[1] + white * 0.0750759;
        m_b[2] = 0.96900 * m_b[2] + white * 0.1538520;
        m_b[3] = 0.86650 * m_b[3] + white * 0.3104856;
        m_b[4] = 0.55000 * m_b[4] + white * 0.5329522;
        m_b[5] = -0.7616 * m_b[5] - white * 0.0168980;
        const double out = m_b[0] + m_b[1] + m_b[2] + m_b[3] + m_b[4] + m_b[5] + m_b[6] + white * 0.5362;
        m_b[6] = white * 0.115926;
        return out;
    }

    unsigned m_state = 99;
    std::array<double, 7> m_b{};
};

// The cascade may evaluate its sums in another order (fused multiply-adds, other groupings), but
// the A and C energy of every 125 ms block stays within 1e-12 of the plain order's, over an hour
// of noise, sines and level steps. What remains is mostly the plain order's own rounding: on the
// 31.5 Hz sine its A energy is about 8e-13 off an exact computation.
TEST(WeightingFilterTest, Channel1AgreesWithThePlainOrderWithin1e12InEnergy) {
    TdBFilter filter;
    DirectFormCascade direct;
    HourOfSignals signals;
    std::vector<double> a(kBlock), c(kBlock), aRef(kBlock), cRef(kBlock);
    double worstA = 0.0;
    double worstC = 0.0;
    double energyA = 0.0, energyC = 0.0, energyARef = 0.0, energyCRef = 0.0;
    for (int block = 0; block < HourOfSignals::kBlocks; block += 5) {
        // 125 ms: five 25 ms blocks.
        for (int part = 0; part < 5; ++part) {
            signals.fill(block + part, a.data());
            aRef = a;
            filter.DoACFilterNew(a.data(), c.data(), kBlock);
            direct.run(aRef.data(), cRef.data(), kBlock);
            for (int i = 0; i < kBlock; ++i) {
                energyA += a[i] * a[i];
                energyC += c[i] * c[i];
                energyARef += aRef[i] * aRef[i];
                energyCRef += cRef[i] * cRef[i];
            }
        }
        worstA = std::max(worstA, std::fabs(energyA / energyARef - 1.0));
        worstC = std::max(worstC, std::fabs(energyC / energyCRef - 1.0));
        energyA = energyC = energyARef = energyCRef = 0.0;
    }
    EXPECT_LT(worstA, 1e-12);
    EXPECT_LT(worstC, 1e-12);
}

TEST(WeightingFilterTest, EmptyBlockAndClearFilterKeepChannel1State) {
    TdBFilter filter;
    auto block = noise(2400, 3);
    auto copy = block;
    filter.DoACFilterNew(block.data(), nullptr, 2400);
    filter.DoAFilterDouble(copy.data(), 2400);
    filter.DoCFilterDouble(copy.data(), 2400);
    const TdBFilter before = filter;

    filter.DoACFilterNew(block.data(), block.data(), 0);
    filter.DoAFilterDouble(block.data(), 0);
    filter.DoCFilterDouble(block.data(), 0);
    expectSameState(filter.aParam1, before.aParam1);
    expectSameState(filter.aParam2, before.aParam2);
    expectSameState(filter.aParam3, before.aParam3);
    EXPECT_EQ(filter.nals, before.nals);
    EXPECT_EQ(filter.altRess, before.altRess);
    EXPECT_EQ(filter.cArray, before.cArray);

    filter.clearFilter();
    expectSameState(filter.aParam1, before.aParam1);
    expectSameState(filter.aParam3, before.aParam3);
    EXPECT_EQ(filter.nals, (std::array<double, 11>{}));
    EXPECT_EQ(filter.altRess, (std::array<double, 7>{}));
    EXPECT_EQ(filter.cArray, (std::array<double, 4>{}));
    EXPECT_NEAR(filter.aCon, std::pow(10.0, 1.25 / 20.0), 1e-15);
    EXPECT_NEAR(filter.cCon, std::pow(10.0, 0.19 / 20.0), 1e-15);
}

TEST(WeightingFilterTest, Channel2AFlushesItsTailToExactZero) {
    TdBFilter filter;
    std::vector<double> block(48000, 0.0);
    block[0] = 1.0;
    filter.DoAFilterDouble(block.data(), 48000);
    for (int second = 0; second < 10; ++second) {
        std::fill(block.begin(), block.end(), 0.0);
        filter.DoAFilterDouble(block.data(), 48000);
    }
    for (double y : filter.altRess) {
        EXPECT_EQ(y, 0.0);
    }
    for (double y : block) {
        ASSERT_EQ(y, 0.0);
    }
}

// The analogue second-order low-pass under the bilinear transform with pre-warping:
// |H|^2 = 1 / ((1 - w^2)^2 + (w/Q)^2) with w = tan(pi f) / tan(pi fc).
double lowPassReferenceDb(double f, double fc, double q) {
    const double w = std::tan(std::numbers::pi * f) / std::tan(std::numbers::pi * fc);
    return -10.0 * std::log10((1.0 - w * w) * (1.0 - w * w) + (w / q) * (w / q));
}

TEST(BiQuadTest, LowPassDesignMatchesTheAnalogueResponse) {
    struct Case {
        double fc, q;
    };
    for (const Case c : {Case{0.1, 1.0 / std::sqrt(2.0)}, Case{0.02, 2.0}, Case{0.3, 0.5}}) {
        TBiQuad bi;
        TParam design;
        ASSERT_TRUE(bi.SetBiquad(0, design, 6.0, c.q, c.fc));
        EXPECT_EQ(bi.art, 0);
        EXPECT_EQ(bi.Fc, c.fc);
        EXPECT_EQ(bi.Q, c.q);
        EXPECT_EQ(bi.peakGain, 6.0);
        for (double f : {0.005, 0.05, 0.1, 0.2, 0.3, 0.45}) {
            SCOPED_TRACE(::testing::Message() << "fc " << c.fc << " f " << f);
            TParamFull state;
            state.params = design;
            const double measured =
                measuredGainDb(f * kRate, [&](double* b, int n) { bi.DoBiQuad(b, n, state, state); });
            EXPECT_NEAR(measured, lowPassReferenceDb(f, c.fc, c.q), 1e-3);
        }
    }
    // A Butterworth section is 3.01 dB down at its cut-off.
    EXPECT_NEAR(lowPassReferenceDb(0.1, 0.1, 1.0 / std::sqrt(2.0)), -3.0103, 1e-4);
}

TEST(BiQuadTest, OnlyTheLowPassIsDesigned) {
    TBiQuad bi;
    EXPECT_EQ(bi.art, 0);
    EXPECT_EQ(bi.Fc, 0.5);
    EXPECT_DOUBLE_EQ(bi.Q, std::sqrt(0.5));
    TParam untouched{1, 2, 3, 4, 5};
    EXPECT_FALSE(bi.SetBiquad(1, untouched, 0.0, 1.0, 0.1));
    EXPECT_EQ(untouched.a0, 1.0);
    EXPECT_EQ(untouched.b2, 5.0);

    TParamFull record;
    record.params = {9, 9, 9, 9, 9};
    record.db1 = 4.0;
    bi.InitAFilter(4, record);
    EXPECT_EQ(record.params.a0, 9.0);
    EXPECT_EQ(record.db1, 4.0);
    bi.InitAFilter(2, record);
    EXPECT_EQ(record.params.a0, 0.94696969696);
    EXPECT_EQ(record.db1, 0.0);
}

// The looped buffer filter must give the steady state of the endless loop: the same as running
// the streaming section over many repetitions and keeping the last one.
TEST(BiQuadTest, LoopedBufferGivesTheSteadyStateOfTheLoop) {
    TBiQuad bi;
    TParam design;
    ASSERT_TRUE(bi.SetBiquad(0, design, 0.0, 1.0 / std::sqrt(2.0), 0.05));
    for (int length : {4800, 401, 150, 11}) {
        SCOPED_TRACE(length);
        const auto period = noise(length, static_cast<unsigned>(length));
        TParamFull stream;
        stream.params = design;
        std::vector<double> last;
        for (int rep = 0; rep < 2000 / length + 3; ++rep) {
            last = period;
            bi.DoBiQuad(last.data(), length, stream, stream);
        }
        auto looped = period;
        bi.DoBiQuad(looped.data(), length - 1, design);
        for (int i = 0; i < length; ++i) {
            ASSERT_NEAR(looped[i], last[i], 1e-12) << i;
        }
    }
    auto tiny = noise(10, 1);
    const auto original = tiny;
    bi.DoBiQuad(tiny.data(), 9, design);
    EXPECT_EQ(tiny, original);
}

}  // namespace
}  // namespace dezimo
