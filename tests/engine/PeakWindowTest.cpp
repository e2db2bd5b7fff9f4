// The moving sum behind the peak-type level: the sum of the last `length` squares, compared with
// sums taken straight from the signal, across the wrap of its history, for the shortest and the
// longest window; the largest sum of a pass.
#include "engine/PeakWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dezimo {
namespace {

// Multiples of 1/4 up to 2: squares and their sums over a window are exact in double, so the
// moving sum must equal the direct sum exactly.
double sample(std::int64_t i) {
    return static_cast<double>((i * 7919) % 17 - 8) / 4.0;
}

// Feeds samples [from, to) in runs of at most `runLength`, as the calculator does.
void feed(PeakWindow& window, std::int64_t from, std::int64_t to, std::int32_t runLength) {
    for (std::int64_t i = from; i < to;) {
        const auto length =
            static_cast<std::int32_t>(std::min<std::int64_t>({to - i, runLength, window.runLimit()}));
        PeakWindow::Run run = window.beginRun();
        for (std::int32_t j = 0; j < length; ++j) {
            run.push(j, sample(i + j) * sample(i + j));
        }
        window.endRun(run, length);
        i += length;
    }
}

double directSum(std::int64_t end, std::int32_t length) {
    double sum = 0.0;
    for (std::int64_t i = std::max<std::int64_t>(0, end - length); i < end; ++i) {
        sum += sample(i) * sample(i);
    }
    return sum;
}

TEST(PeakWindowTest, SumOfTheLastSquaresAcrossTheWrap) {
    struct Case {
        std::int32_t length;
        std::int32_t runLength;
    };
    const Case cases[] = {{1, 1200},        {2, 2048}, {1680, 777}, {48000, 2048}, {kPeakHistory, 2048},
                          {kPeakHistory, 1}};
    PeakWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        window.reset(c.length);
        std::int64_t fed = 0;
        // Checkpoints before the window is full, at the wrap and beyond it.
        for (const std::int64_t end :
             {std::int64_t{5}, std::int64_t{c.length} - 1, std::int64_t{kPeakHistory},
              std::int64_t{kPeakHistory} + 1, std::int64_t{kPeakHistory} * 2 + 333}) {
            if (end <= fed) {
                continue;
            }
            feed(window, fed, end, c.runLength);
            fed = end;
            window.startPass();
            feed(window, fed, fed + 1, c.runLength);  // one more sample: its sum is the pass maximum
            ++fed;
            EXPECT_EQ(window.passMax(), directSum(fed, c.length)) << "after " << fed;
        }
    }
}

// Squares in runs as long as the window allows.
void push(PeakWindow& window, const std::vector<double>& squares) {
    for (std::size_t i = 0; i < squares.size();) {
        const auto length =
            static_cast<std::int32_t>(std::min<std::size_t>(squares.size() - i, window.runLimit()));
        PeakWindow::Run run = window.beginRun();
        for (std::int32_t j = 0; j < length; ++j) {
            run.push(j, squares[i + j]);
        }
        window.endRun(run, length);
        i += length;
    }
}

// The pass maximum is the largest sum within the pass, not the last one, and starts over.
TEST(PeakWindowTest, PassMaximumIsTheLargestSumOfThePass) {
    PeakWindow window;
    window.reset(2);
    window.startPass();
    push(window, {0.25, 1.0, 0.0, 0.0, 0.5});
    EXPECT_EQ(window.passMax(), 1.25);

    window.startPass();
    push(window, {0.0});  // the window holds 0.5 and 0
    EXPECT_EQ(window.passMax(), 0.5);

    window.reset(2);
    EXPECT_EQ(window.passMax(), 0.0);
    window.startPass();
    push(window, {0.0});  // the squares from before the reset are gone
    EXPECT_EQ(window.passMax(), 0.0);
}

}  // namespace
}  // namespace dezimo
