#pragma once
// The test signal that Dezimo plays through the audio interface for the loudest-place search and
// the correction factors: one period of pink noise, looped by the output double buffer
// (engine/OutputBuffer.h). White noise from a fixed-seed linear congruential generator is shaped
// by six parallel one-pole sections into a -3 dB/octave spectrum; the period is normalised to a
// peak magnitude of 1.0. The same program run, and every other one, gets the same samples.
//
// Thread affinity: none; a pure function.

#include <cstddef>
#include <vector>

namespace dezimo::audio {

// Samples of the period: 4 s at 48000 samples/s. A JACK server run at 96000 samples/s plays the
// same period in 2 s; its spectrum keeps the slope, moved up by one octave.
inline constexpr std::size_t kTestSignalLength = 192000;

// The period of the test signal, its largest magnitude exactly 1.0.
std::vector<double> GenerateTestSignal();

}  // namespace dezimo::audio
