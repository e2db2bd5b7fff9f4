/*
 * Prints the warnings declared in EngineLosses.h and converts the lost sample count to seconds
 * with kSampleRate; at a rate of 48000, for example, 4800 lost samples print as 0.100 s. The
 * counts are cast to unsigned long long to match %llu.
 */
#include "app/cli/EngineLosses.h"

#include <cstdio>

#include "engine/SampleRings.h"

namespace dezimo {

void warnOfEngineLosses(const char* command, std::uint64_t lostSamples, std::uint64_t droppedPosts) {
    if (lostSamples > 0) {
        std::fprintf(stderr,
                     "%s: warning: the level calculator fell behind and lost %llu input samples (%.3f s); "
                     "the levels miss that part of the input\n",
                     command, static_cast<unsigned long long>(lostSamples),
                     static_cast<double>(lostSamples) / kSampleRate);
    }
    if (droppedPosts > 0) {
        std::fprintf(stderr, "%s: warning: %llu notifications of the level calculator were dropped\n",
                     command, static_cast<unsigned long long>(droppedPosts));
    }
}

}  // namespace dezimo
