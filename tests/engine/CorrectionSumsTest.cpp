// The correction comparison: a request starts the sums over at the next end of a pass, the
// published RMS values are those of the samples collected since, channel 2 only with two
// microphones, and a withdrawn request keeps the last snapshot.
#include "engine/CorrectionSums.h"

#include <gtest/gtest.h>

#include <vector>

namespace dezimo {
namespace {

struct Signals {
    std::vector<double> z, a, c;
    WeightedChannel channel() const { return {z.data(), a.data(), c.data()}; }
};

// `count` samples of constant magnitude per weighting, alternating in sign.
Signals constant(double z, double a, double c, std::size_t count = 100) {
    Signals s{std::vector<double>(count), std::vector<double>(count), std::vector<double>(count)};
    for (std::size_t i = 0; i < count; ++i) {
        const double sign = i % 2 == 0 ? 1.0 : -1.0;
        s.z[i] = sign * z;
        s.a[i] = sign * a;
        s.c[i] = sign * c;
    }
    return s;
}

void expectRms(const WeightedRms& rms, double a, double c, double z) {
    EXPECT_EQ(rms.a, a);
    EXPECT_EQ(rms.c, c);
    EXPECT_EQ(rms.z, z);
}

TEST(CorrectionSumsTest, RequestCollectAndPublish) {
    const Signals loud = constant(0.75, 0.5, 0.25);
    const Signals quiet = constant(0.5, 0.25, 0.125);
    CorrectionSums sums;
    sums.publish();
    EXPECT_FALSE(sums.collecting());
    expectRms(sums.measuringChannel(), 0.0, 0.0, 0.0);

    sums.request(true);
    EXPECT_FALSE(sums.collecting());  // from the end of the next pass on
    sums.publish();
    ASSERT_TRUE(sums.collecting());
    expectRms(sums.measuringChannel(), 0.0, 0.0, 0.0);
    sums.collect(loud.channel(), quiet.channel(), 100, true);
    sums.collect(loud.channel(), quiet.channel(), 60, true);
    expectRms(sums.measuringChannel(), 0.0, 0.0, 0.0);  // published at the end of the pass
    sums.publish();
    expectRms(sums.measuringChannel(), 0.5, 0.25, 0.75);
    expectRms(sums.secondChannel(), 0.25, 0.125, 0.5);

    sums.request(false);  // the snapshot stays
    sums.collect(quiet.channel(), quiet.channel(), 100, true);
    sums.publish();
    EXPECT_FALSE(sums.collecting());
    expectRms(sums.measuringChannel(), 0.5, 0.25, 0.75);

    sums.request(true);  // a new request starts from nothing
    sums.publish();
    sums.collect(quiet.channel(), loud.channel(), 100, false);
    sums.publish();
    expectRms(sums.measuringChannel(), 0.25, 0.125, 0.5);
    expectRms(sums.secondChannel(), 0.0, 0.0, 0.0);  // one microphone

    sums.cancel();
    EXPECT_FALSE(sums.collecting());
    sums.publish();
    EXPECT_FALSE(sums.collecting());
}

}  // namespace
}  // namespace dezimo
