// The value fields fed from the run controller on the real level calculator: a 1 kHz tone of
// known amplitude measured through the whole chain shows the digits worked out from its
// amplitude and the calibration, with the regulation's limits, decimals and slot names.

#include <gtest/gtest.h>

#include <cmath>

#include "app/feed/FieldFeed.h"
#include "display/MainInfo.h"
#include "tests/app/RunControllerRig.h"

namespace dezimo::test {
namespace {

TEST(FieldFeed, ATonePassesTheWholeChainIntoTheDigits) {
    RunControllerRig rig(EngineKind::Real);
    TDZPreset regulation = dinPreset();
    regulation.messungen[kSlotLeq].Dauer = -60;  // a moving minute
    regulation.naKoS = 1;
    rig.makeReady(140.0, regulation);
    rig.start();
    // 0.01 peak: 140 + 20 log10(0.01 / sqrt 2) = 96.99 dB as an RMS or equivalent level (the A
    // and C weightings pass 1 kHz unchanged); the 2-sample peak window gives 100.0 dB.
    rig.feedSine(70.0, 0.01);

    const FieldInputs in = ReadFieldInputs(
        FieldSources{rig.controller, rig.levels, rig.engine, rig.current, rig.clock, rig.settings.display});
    EXPECT_TRUE(in.measuring);
    EXPECT_TRUE(in.calibrated);
    EXPECT_EQ(in.decimals, 1);
    EXPECT_EQ(in.regulation[kFieldSlotLeq].dauer, -60);
    EXPECT_EQ(in.regulation[kFieldSlotPeak].filter, 2);
    EXPECT_DOUBLE_EQ(in.regulation[kFieldSlotLeq].limit, 99.0);
    EXPECT_NEAR(in.regulation[kFieldSlotLeq].realLimit, 99.05, 1e-9);
    EXPECT_NEAR(in.regulation[kFieldSlotLeq].realWarn, 95.05, 1e-9);
    EXPECT_NEAR(in.regulation[kFieldSlotPeak].realLimit, 135.05, 1e-9);
    EXPECT_DOUBLE_EQ(in.levels.leqFactor, 1.0);

    const std::string sep(1, in.decimalSeparator);
    const std::string tone = "97" + sep + "0";
    EXPECT_EQ(GetMainInfo(2, in).mainText, tone);   // Leq
    EXPECT_EQ(GetMainInfo(1, in).mainText, tone);   // short Leq
    EXPECT_EQ(GetMainInfo(4, in).mainText, tone);   // expected Leq of a steady tone
    EXPECT_EQ(GetMainInfo(13, in).mainText, tone);  // RMS fast with the calibration
    EXPECT_EQ(GetMainInfo(14, in).mainText, tone);
    EXPECT_EQ(GetMainInfo(8, in).mainText, "2" + sep + "0");  // 99 - 97.0
    EXPECT_EQ(GetMainInfo(16, in).mainText, "100" + sep + "0");
    // The measurement's highest peak includes the weighting filter's onset at the tone's start.
    EXPECT_GE(in.levels.maxPeak, in.levels.peak);
    EXPECT_NEAR(in.levels.maxPeak, 100.0, 0.5);
    EXPECT_EQ(GetMainInfo(2, in).brushId, 2);   // above the warning level 95.05
    EXPECT_EQ(GetMainInfo(16, in).brushId, 1);  // far below the peak warning 130.05

    SetCurrentLang(kLangGerman);
    EXPECT_EQ(GetDisplayLabel(2, in), "LAeq60s (Gleitend), Aktuell: 100%");
    EXPECT_EQ(GetDisplayLabel(16, in), "LCpeak (Aktuell)");
    EXPECT_EQ(GetDisplayLabel(1, in), "LAeq10s");
}

// The loudest-place search with the reference microphone on an input of its own: the RMS kinds
// show channel 2 with R's calibration value. What channel 2 cannot give (a 125 ms value, another
// weighting than the Leq slot's) shows no value rather than the measuring microphone's.
TEST(FieldFeed, TheReferenceSearchShowsChannel2WithItsOwnCalibration) {
    RunControllerRig rig;
    TDZPreset regulation = dinPreset();  // Leq slot A, peak slot C
    regulation.naKoS = 1;
    rig.makeReady(140.0, regulation);
    rig.current.SetVMicCal(110.0);
    {
        std::lock_guard lock(rig.werte.csWerte);
        rig.werte.RmsSlow1 = rig.werte.RmsFast1 = rig.werte.RmsSlowP = rig.werte.RmsFastP = 0.1;
        rig.werte.MaxRmsSlow1 = rig.werte.MaxRmsSlowP = 0.2;
        rig.werte.RmsSlow2 = 0.01;  // R hears 20 dB less of full scale ...
        rig.werte.MaxRmsSlow2 = 0.02;
    }
    const FieldSources sources{rig.controller, rig.levels, rig.engine,
                               rig.current,    rig.clock,  rig.settings.display};
    const FieldInputs m = ReadFieldInputs(sources);
    const FieldInputs r = ReadFieldInputs(sources, FieldMicrophone::Reference);
    const std::string sep(1, m.decimalSeparator);
    const auto shown = [](int kind, const FieldInputs& in) { return GetMainInfo(kind, in).mainText; };
    // M: 20 log10(0.1) + 140; R: 20 log10(0.01) + 110 (... and is calibrated 30 dB lower).
    EXPECT_EQ(shown(14, m), "120" + sep + "0");
    EXPECT_EQ(shown(14, r), "70" + sep + "0");
    EXPECT_EQ(shown(102, m), "-6" + sep + "0");
    EXPECT_EQ(shown(102, r), "-6" + sep + "0");
    EXPECT_EQ(shown(20, m), "120" + sep + "0");
    for (const int kind : {13, 19, 20, 103}) {
        EXPECT_EQ(shown(kind, r), "---") << kind;
    }

    // With the peak slot weighted like the Leq slot, its kinds show channel 2 as well.
    regulation.messungen[kSlotPeak].Filter = kFilterA;
    ASSERT_TRUE(rig.controller.ApplySettings(regulation));
    const FieldInputs alike = ReadFieldInputs(sources, FieldMicrophone::Reference);
    EXPECT_EQ(shown(20, alike), "70" + sep + "0");
    EXPECT_EQ(shown(103, alike), "-6" + sep + "0");
}

}  // namespace
}  // namespace dezimo::test
