// The A and C weighting filters and the generic biquad, checked by running sines through the
// real filter code and comparing output energy with input energy, against the IEC 61672-1
// table and the filters' documented gain table. Both channels are measured where the calculator
// weighs them (SlotSignals with two microphones).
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
#include "engine/SlotSignals.h"

namespace dezimo {
namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 1200;  // the calculator's 25 ms block

using BlockFilter = std::function<void(double* block, int n)>;
// Filters a block of input into the outputs whose gains are measured.
using MultiFilter = std::function<void(const double* in, int n, std::vector<const double*>& outputs)>;

// Feeds a unit sine of `hz` through `filter` in blocks, lets it settle for 2 s, and returns the
// gain in dB of each of its `outputs` outputs as output energy over input energy across a whole
// number of periods (about 2 s).
std::vector<double> measuredGainsDb(double hz, int outputs, const MultiFilter& filter) {
    const int settle = 2 * static_cast<int>(kRate);
    const double cycles = std::ceil(2.0 * hz);
    const int window = static_cast<int>(std::lround(cycles * kRate / hz));
    const int total = settle + window;
    double inEnergy = 0.0;
    std::vector<double> outEnergy(outputs, 0.0);
    std::vector<double> input(kBlock);
    std::vector<const double*> out(outputs, nullptr);
    for (int start = 0; start < total; start += kBlock) {
        const int n = std::min(kBlock, total - start);
        for (int i = 0; i < n; ++i) {
            input[i] = std::sin(2.0 * std::numbers::pi * hz * (start + i) / kRate);
        }
        filter(input.data(), n, out);
        for (int i = 0; i < n; ++i) {
            if (start + i >= settle) {
                inEnergy += input[i] * input[i];
                for (int k = 0; k < outputs; ++k) {
                    outEnergy[k] += out[k][i] * out[k][i];
                }
            }
        }
    }
    std::vector<double> gains;
    for (const double e : outEnergy) {
        gains.push_back(10.0 * std::log10(e / inEnergy));
    }
    return gains;
}

double measuredGainDb(double hz, const BlockFilter& filter) {
    std::vector<double> block(kBlock);
    return measuredGainsDb(hz, 1, [&](const double* in, int n, std::vector<const double*>& out) {
        std::copy_n(in, n, block.data());
        filter(block.data(), n);
        out[0] = block.data();
    })[0];
}

// The A and C gains of both channels as the calculator weighs them with two microphones, the
// same sine on each.
struct ChannelGains {
    double a1, c1, a2, c2;
};

ChannelGains calculatorGainsDb(double hz) {
    SlotSignals signals;
    signals.configure({1, 1, 2}, true, 1.0, 1.0);
    const std::vector<double> g =
        measuredGainsDb(hz, 4, [&](const double* in, int n, std::vector<const double*>& out) {
            const SlotSignals::Chunk& chunk = signals.weigh(in, in, n, true);
            out = {chunk.channel1.a, chunk.channel1.c, chunk.channel2.a, chunk.channel2.c};
        });
    return {g[0], g[1], g[2], g[3]};
}

struct Channel1 {
    TdBFilter filter;
    std::vector<double> scratch = std::vector<double>(kBlock);

    BlockFilter a() {
        return [this](double* b, int n) { filter.DoACFilterNew(b, nullptr, n); };
    }
    BlockFilter c() {
        return [this](double* b, int n) {
            filter.DoACFilterNew(b, scratch.data(), n);
            std::copy_n(scratch.data(), n, b);
        };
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

// Both channels against the standard's table at its frequencies, within the class-1 acceptance
// limits (far inside them), and at the reference frequency 1 kHz, where every weighting is
// 0.0 dB by definition, within 0.01 dB: a reference microphone that reads high there makes every
// two-microphone correction factor wrong by as much.
TEST(WeightingFilterTest, BothChannelsMeetIec61672Class1) {
    const auto rows = readIecTable();
    ASSERT_EQ(rows.size(), 34u);
    ASSERT_DOUBLE_EQ(rows.front().nominalHz, 10.0);
    ASSERT_NEAR(rows.back().exactHz, 19952.6, 0.1);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nominalHz);
        const ChannelGains g = calculatorGainsDb(row.exactHz);
        const struct {
            const char* name;
            double deviation;
        } checks[] = {{"channel 1 A", g.a1 - row.aDb},
                      {"channel 1 C", g.c1 - row.cDb},
                      {"channel 2 A", g.a2 - row.aDb},
                      {"channel 2 C", g.c2 - row.cDb}};
        for (const auto& check : checks) {
            SCOPED_TRACE(check.name);
            EXPECT_LE(check.deviation, row.upper);
            EXPECT_GE(check.deviation, row.lower);
            // Far inside the limits everywhere, also where the lower limit is open.
            EXPECT_LT(std::abs(check.deviation), 0.3);
            if (row.nominalHz == 1000.0) {
                EXPECT_LT(std::abs(check.deviation), 0.01);
            }
        }
    }
}

TEST(WeightingFilterTest, GainsMatchTheFilterTable) {
    struct Row {
        double hz, a, c;
    };
    const Row table[] = {
        {31.5, -39.53, -3.03}, {125, -16.19, -0.17},  {1000, 0.00, 0.00},
        {4000, 0.98, -0.82},   {8000, -1.08, -2.99}, {16000, -6.73, -8.66},
    };
    // The table is rounded to 0.01 dB.
    constexpr double kTolerance = 0.005 + 1e-6;
    for (const auto& row : table) {
        SCOPED_TRACE(row.hz);
        Channel1 forA, forC;
        EXPECT_NEAR(measuredGainDb(row.hz, forA.a()), row.a, kTolerance);
        EXPECT_NEAR(measuredGainDb(row.hz, forC.c()), row.c, kTolerance);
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

TEST(WeightingFilterTest, AnEmptyBlockKeepsTheState) {
    TdBFilter filter;
    auto block = noise(2400, 3);
    filter.DoACFilterNew(block.data(), nullptr, 2400);
    const TdBFilter before = filter;

    filter.DoACFilterNew(block.data(), block.data(), 0);
    expectSameState(filter.aParam1, before.aParam1);
    expectSameState(filter.aParam2, before.aParam2);
    expectSameState(filter.aParam3, before.aParam3);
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
