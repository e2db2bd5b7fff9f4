// The store of candidate places: which place gives each factor, the calibration check, and the
// file "locInfo.lld" written, read back, and read when truncated or damaged in the middle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "correction/KorrLocation.h"
#include "data/ByteStream.h"
#include "settings/TemporaryHome.h"

namespace dezimo {
namespace {

struct StoreRig {
    test::TemporaryHome home;
    VirtualClock clock{1'700'000'000'000};
    TKorrLocation store{clock, home.root(), true};

    std::string bytes() const {
        std::ifstream in(store.savePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::string& content) const {
        std::ofstream(store.savePath(), std::ios::binary) << content;
    }
};

TEST(KorrLocation, ChoosesTheLoudestPlacePerWeightingEarliestOnTies) {
    StoreRig rig;
    EXPECT_EQ(rig.store.GetIdKFA(), -1);
    EXPECT_EQ(rig.store.GetARef(), kNoReference);
    // One microphone: the key is the level. The second place is loudest in A and C, the third in
    // Z; the first ties the second in C and loses (the earliest of equal keys would win).
    rig.store.SetKorrConfig(94.0, 0.0, kSeriesOneMicrophone);
    rig.store.Add(0, 0, 0, 1.0, 0.10, 0.30, 0.10, "first");
    rig.store.Add(0, 0, 0, 2.0, 0.20, 0.40, 0.10, "second");
    rig.store.Add(0, 0, 0, 3.0, 0.15, 0.20, 0.50, "third");
    EXPECT_EQ(rig.store.GetIdKFA(), 1);
    EXPECT_EQ(rig.store.GetIdKFC(), 1);
    EXPECT_EQ(rig.store.GetIdKFZ(), 2);
    EXPECT_EQ(rig.store.GetNumDifLoc(), 2);
    EXPECT_DOUBLE_EQ(rig.store.GetCRef(), 0.40);
    EXPECT_DOUBLE_EQ(rig.store.GetZRef(), 0.50);

    StoreRig ties;
    ties.store.SetKorrConfig(94.0, 0.0, kSeriesOneMicrophone);
    ties.store.Add(0, 0, 0, 1.0, 0.2, 0.2, 0.2, "first");
    ties.store.Add(0, 0, 0, 2.0, 0.2, 0.3, 0.1, "second");
    EXPECT_EQ(ties.store.GetIdKFA(), 0);
    EXPECT_EQ(ties.store.GetNumDifLoc(), 2);

    // Two microphones: the key is the factor, whatever the levels.
    StoreRig dual;
    dual.store.SetKorrConfig(94.0, 93.0, kSeriesTwoMicrophones);
    dual.store.Add(-3.0, -1.0, -2.0, 1.0, 0.9, 0.9, 0.9, "a");
    dual.store.Add(-2.0, -4.0, -5.0, 2.0, 0.1, 0.1, 0.1, "b");
    dual.store.Add(-6.0, -6.0, -1.5, 3.0, 0.1, 0.1, 0.1, "c");
    EXPECT_EQ(dual.store.GetNumDifLoc(), 3);
    EXPECT_DOUBLE_EQ(dual.store.GetARef(), -2.0);
    EXPECT_DOUBLE_EQ(dual.store.GetCRef(), -1.0);
    EXPECT_DOUBLE_EQ(dual.store.GetZRef(), -1.5);
    EXPECT_TRUE(dual.store.IsDualKorr());
    // 20 log10(0.1) + 94 = 74.0 dB.
    EXPECT_EQ(
        dual.store.GetValueInfoString(1),
        "KF A: -2.000 dB, KF C: -4.000 dB, KF Z: -5.000 dB\nSpl A: 74.0 dB, Spl C: 74.0 dB, Spl Z: 74.0 dB");
    EXPECT_EQ(dual.store.GetValueInfoString(3), "---");
    EXPECT_EQ(dual.store.GetLocText(-1), "---");
    EXPECT_EQ(dual.store.GetDateTime(7), kNoPlaceTime);
}

TEST(KorrLocation, CalibrationMustFitExactly) {
    StoreRig rig;
    EXPECT_FALSE(rig.store.DoesCalFit(94.0, 94.0));  // no places
    rig.store.SetKorrConfig(94.0, 94.0, kSeriesTwoMicrophones);
    rig.store.Add(-1, -1, -1, 1.0, 0.1, 0.1, 0.1, "place");
    const struct {
        double m, r;
        bool fits;
    } cases[] = {{94.0, 94.0, true},
                 {94.0, 94.05, false},
                 {94.01, 94.0, false},
                 {-1.0, 94.0, false},
                 {std::nan(""), 94.0, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(rig.store.DoesCalFit(c.m, c.r), c.fits) << c.m << " " << c.r;
    }
    // One microphone: R is not compared.
    rig.store.SetKorrConfig(94.0, 80.0, kSeriesOneMicrophone);
    EXPECT_TRUE(rig.store.DoesCalFit(94.0, 12.0));
}

TEST(KorrLocation, FileRoundTripAndItsLayout) {
    StoreRig rig;
    rig.store.SetKorrConfig(93.5, 92.25, kSeriesTwoMicrophones);
    rig.store.SetDauer(45);
    rig.store.SetSeTgVol(-23);
    rig.store.SetUseTg(false);
    rig.store.Add(-1.5, -2.5, -3.5, 45000.5, 0.01, 0.02, 0.03, "Bühne links, Reihe 1");
    rig.store.Add(-0.5, -0.25, -4.0, 45000.75, 0.04, 0.05, 0.06, "");
    ASSERT_TRUE(rig.store.CheckAndSave());
    EXPECT_FALSE(rig.store.needSave());

    const std::string file = rig.bytes();
    // Header 52 bytes; places 56 + 4 + 2 x 20 UTF-16 units, and 56 + 4 for the empty text.
    ASSERT_EQ(file.size(), 52u + (56 + 4 + 40) + (56 + 4));
    ByteReader in(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    EXPECT_EQ(in.i32(), 1);  // places - 1
    EXPECT_NEAR(in.f64(), rig.clock.NowCorrected(), 1e-9);
    EXPECT_EQ(in.i32(), 0);   // generator
    EXPECT_EQ(in.i32(), 45);  // duration
    EXPECT_EQ(in.i32(), kUnknownVolume);
    EXPECT_EQ(in.i32(), -23);  // generator level
    EXPECT_EQ(in.i32(), kUnknownVolume);
    EXPECT_EQ(in.i32(), 2);  // mode
    EXPECT_EQ(in.f64(), 93.5);
    EXPECT_EQ(in.f64(), 92.25);

    TKorrLocation back(rig.clock, rig.home.root(), true);
    rig.clock.advanceMs(60'000);
    ASSERT_TRUE(back.LoadValues());
    EXPECT_NEAR(back.lastSave(), rig.clock.NowCorrected() - 60.0 / 86400.0, 1e-9);
    ASSERT_EQ(back.GetLocCount(), 2);
    EXPECT_EQ(back.GetLocText(0), "Bühne links, Reihe 1");
    EXPECT_EQ(back.GetLocText(1), "");
    EXPECT_EQ(back.GetDateTime(1), 45000.75);
    EXPECT_EQ(back.GetDauer(), 45);
    EXPECT_EQ(back.GetSeV(), -23);
    EXPECT_FALSE(back.GetUseTg());
    EXPECT_TRUE(back.IsDualKorr());
    EXPECT_TRUE(back.DoesCalFit(93.5, 92.25));
    EXPECT_DOUBLE_EQ(back.GetARef(), -0.5);
    EXPECT_DOUBLE_EQ(back.GetZRef(), -3.5);
    EXPECT_FALSE(back.needSave());

    // Removing both places: the next write deletes the file.
    back.RemoveEntry(0);
    EXPECT_EQ(back.RemoveEntry(0), 0);
    ASSERT_TRUE(back.CheckAndSave());
    EXPECT_FALSE(std::filesystem::exists(back.savePath()));
}

TEST(KorrLocation, DamagedFilesGiveAnEmptyStoreOrReadableValues) {
    StoreRig rig;
    rig.store.SetKorrConfig(94.0, 0.0, kSeriesOneMicrophone);
    rig.store.SetDauer(60);
    rig.store.Add(0.1, 0.2, 0.3, 45000.5, 0.1, 0.2, 0.3, "first place");
    rig.store.Add(0.2, 0.3, 0.4, 45000.6, 0.2, 0.3, 0.4, "second place");
    ASSERT_TRUE(rig.store.SaveNow());
    const std::string good = rig.bytes();
    const std::size_t secondText = 52 + 56 + 4 + 22 + 56;  // the second place's text count

    const auto load = [&](const std::string& content) {
        rig.write(content);
        auto store = std::make_unique<TKorrLocation>(rig.clock, rig.home.root(), true);
        const Status status = store->LoadValues();
        return std::make_pair(std::move(store), status);
    };

    // Truncated anywhere: header, values, text. Nothing half-read stays.
    for (const std::size_t size : {std::size_t{0}, std::size_t{10}, std::size_t{51}, std::size_t{52 + 30},
                                   secondText + 2, good.size() - 1}) {
        auto [store, status] = load(good.substr(0, size));
        EXPECT_FALSE(status) << size;
        EXPECT_EQ(store->GetLocCount(), 0) << size;
        EXPECT_EQ(store->GetDauer(), 15) << size;  // the default set-up
        EXPECT_TRUE(store->GetUseTg()) << size;
        EXPECT_FALSE(store->needSave()) << size;
    }

    // A count far beyond the file, negative, or garbage.
    for (const std::int32_t count : {-1, 1000, 0x7fffffff}) {
        std::string bad = good;
        std::memcpy(bad.data(), &count, 4);
        auto [store, status] = load(bad);
        EXPECT_FALSE(status) << count;
        EXPECT_EQ(store->GetLocCount(), 0) << count;
    }

    // A text count out of range in the middle: the text is empty, no bytes are taken, and the
    // reading goes on with the bytes that follow (here the last place's text, left over).
    {
        std::string bad = good;
        const std::int32_t huge = 0x40000000;
        std::memcpy(bad.data() + secondText, &huge, 4);
        auto [store, status] = load(bad);
        EXPECT_TRUE(status);
        ASSERT_EQ(store->GetLocCount(), 2);
        EXPECT_EQ(store->GetLocText(0), "first place");
        EXPECT_EQ(store->GetLocText(1), "");
        EXPECT_DOUBLE_EQ(store->GetARef(), 0.2);
    }
    // A text count of 0 for the first place: empty description, the second place is read.
    {
        StoreRig plain;
        plain.store.Add(0.1, 0.2, 0.3, 45000.5, 0.1, 0.2, 0.3, "");
        plain.store.Add(0.2, 0.3, 0.4, 45000.6, 0.2, 0.3, 0.4, "second place");
        ASSERT_TRUE(plain.store.SaveNow());
        TKorrLocation back(plain.clock, plain.home.root(), true);
        ASSERT_TRUE(back.LoadValues());
        ASSERT_EQ(back.GetLocCount(), 2);
        EXPECT_EQ(back.GetLocText(0), "");
        EXPECT_EQ(back.GetLocText(1), "second place");
    }
    // Random bytes over the places: never a crash, and whatever is read is complete.
    {
        std::string bad = good;
        for (std::size_t i = 60; i < bad.size(); i += 3) {
            bad[i] = static_cast<char>(0xA5 ^ i);
        }
        auto [store, status] = load(bad);
        EXPECT_LE(store->GetLocCount(), 2);
    }
}

TEST(KorrLocation, DescriptionsTooLongForReadersAreCutOnWriting) {
    StoreRig rig;
    rig.store.Add(0.1, 0.2, 0.3, 45000.5, 0.1, 0.2, 0.3, std::string(1300, 'x'));
    rig.store.Add(0.2, 0.3, 0.4, 45000.6, 0.2, 0.3, 0.4, "after");
    ASSERT_TRUE(rig.store.SaveNow());
    TKorrLocation back(rig.clock, rig.home.root(), true);
    ASSERT_TRUE(back.LoadValues());
    ASSERT_EQ(back.GetLocCount(), 2);
    EXPECT_EQ(back.GetLocText(0), std::string(1250, 'x'));
    EXPECT_EQ(back.GetLocText(1), "after");
}

}  // namespace
}  // namespace dezimo
