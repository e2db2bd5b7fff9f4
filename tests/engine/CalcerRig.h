#pragma once
// A level calculator on a virtual clock, fed through the input rings the way a file source
// feeds it: 1200 samples (25 ms) per pass, the clock advancing 25 ms before each pass.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/Clock.h"
#include "common/CommandSink.h"
#include "common/DateTime.h"
#include "engine/Calcer.h"
#include "engine/EngineSettings.h"
#include "engine/SampleRings.h"
#include "engine/WertCreate.h"
#include "engine/WerteVars.h"

namespace dezimo::test {

inline constexpr std::int32_t kPassSamples = 1200;
// Local time is one hour ahead of UTC on the rig's clock.
inline constexpr std::int64_t kLocalOffsetMs = 3'600'000;

inline std::int64_t utcMsAt(int hour, int minute, int second, int millisecond = 0) {
    return unixMsFromDateTime(encodeDateTime({2026, 6, 15, hour, minute, second, millisecond}));
}

inline TDateTime localAt(int hour, int minute, int second, int millisecond = 0) {
    return dateTimeFromUnixMs(utcMsAt(hour, minute, second, millisecond) + kLocalOffsetMs);
}

struct CalcerRig {
    explicit CalcerRig(std::int64_t startUtcMs = utcMsAt(10, 0, 0)) : clock(startUtcMs, kLocalOffsetMs) {}

    VirtualClock clock;
    SampleRings rings;
    WerteVars werte;
    TWertCreate wert{werte, clock};
    EngineSettingsValues settings;
    CommandQueue queue;
    TCalcer calcer{clock, rings, werte, &wert, &settings, &queue};
    std::int64_t sampleIndex = 0;  // samples fed since construction

    // Requests a reset and runs the tick that performs it at the current time.
    void reset(std::int64_t timeOffsetMs = 0) {
        calcer.ResetCalculation(timeOffsetMs);
        calcer.RunPass(clock.utcMs());
    }

    struct NoSecondChannel {};

    // `passes` passes of `perPass` samples from ch1(index) (and ch2(index) when given).
    template <typename Ch1, typename Ch2 = NoSecondChannel>
    void run(std::int64_t passes, Ch1 ch1, Ch2 ch2 = {}, std::int32_t perPass = kPassSamples) {
        constexpr bool kTwo = !std::is_same_v<Ch2, NoSecondChannel>;
        std::vector<double> buffer1(static_cast<std::size_t>(perPass));
        std::vector<double> buffer2(static_cast<std::size_t>(perPass));
        for (std::int64_t p = 0; p < passes; ++p) {
            for (std::int32_t i = 0; i < perPass; ++i) {
                buffer1[i] = ch1(sampleIndex + i);
                if constexpr (kTwo) {
                    buffer2[i] = ch2(sampleIndex + i);
                }
            }
            sampleIndex += perPass;
            StoreFrames(rings, planarLayout(buffer1.data(), kTwo ? buffer2.data() : nullptr),
                        TSampleFormat::sfFloat64, perPass, false, kTwo);
            tick();
        }
    }

    // Advances the clock by one period and runs a pass.
    void tick() {
        clock.advanceMs(kCalcerPeriodMs);
        calcer.RunPass(clock.utcMs());
    }

    std::vector<Command> drain() { return queue.drain(); }
};

// Codes in `commands` equal to `code`, with their arguments.
inline std::vector<std::int64_t> argsOf(const std::vector<Command>& commands, int code) {
    std::vector<std::int64_t> args;
    for (const Command& c : commands) {
        if (c.code == code) {
            args.push_back(c.arg);
        }
    }
    return args;
}

}  // namespace dezimo::test
