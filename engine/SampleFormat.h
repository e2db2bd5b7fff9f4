#pragma once
// Device sample formats and the conversion of single samples to and from doubles with full
// scale 1.0. All formats are little-endian (the machine order of every supported target).
//
// Input scales are the reciprocals of 32767 and 2147483647, so +32767 and +2147483647 map to
// exactly 1.0 and the most negative integers slightly below -1.0. A 24-bit sample is placed in
// the upper three bytes of a 32-bit word and then scaled like a 32-bit sample.
//
// Thread affinity: none; everything here is pure and allocation-free.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace dezimo {

enum class TSampleFormat { sfInt16, sfInt24, sfInt32, sfFloat32, sfFloat64 };

// Bytes of one sample in the given format (2, 3, 4, 4, 8).
constexpr int bytesPerSample(TSampleFormat format) {
    switch (format) {
        case TSampleFormat::sfInt16:
            return 2;
        case TSampleFormat::sfInt24:
            return 3;
        case TSampleFormat::sfInt32:
        case TSampleFormat::sfFloat32:
            return 4;
        case TSampleFormat::sfFloat64:
            return 8;
    }
    return 0;
}

// Reciprocal full scales of the integer formats on input.
inline constexpr double kInt16Full = 32767.0;
inline constexpr double kInt32Full = 2147483647.0;
// Full scale of the 24-bit format on output.
inline constexpr double kInt24OutFull = 8388607.0;

// The ASIO sample-type codes this build reads: 16 Int16LSB, 17 Int24LSB, 18 Int32LSB,
// 19 Float32LSB and 20 Float64LSB. Every other code (the big-endian ones included) is nullopt.
std::optional<TSampleFormat> sampleFormatFromAsioType(int asioType);

template <TSampleFormat F>
inline constexpr bool kIsIntegerFormat =
    F == TSampleFormat::sfInt16 || F == TSampleFormat::sfInt24 || F == TSampleFormat::sfInt32;

// Raw value of one device sample before scaling: the integer (a 24-bit sample placed in the
// upper three bytes of a 32-bit word) or the float value.
template <TSampleFormat F>
inline double rawSampleValue(const std::byte* p) noexcept {
    if constexpr (F == TSampleFormat::sfInt16) {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    } else if constexpr (F == TSampleFormat::sfInt24) {
        const auto word = static_cast<std::uint32_t>(std::to_integer<unsigned>(p[0])) << 8 |
                          static_cast<std::uint32_t>(std::to_integer<unsigned>(p[1])) << 16 |
                          static_cast<std::uint32_t>(std::to_integer<unsigned>(p[2])) << 24;
        return static_cast<std::int32_t>(word);
    } else if constexpr (F == TSampleFormat::sfInt32) {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    } else if constexpr (F == TSampleFormat::sfFloat32) {
        float v;
        std::memcpy(&v, p, sizeof v);
        return v;
    } else {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
}

// Input scale of an integer format times `factor` (1 normally, 0.5 when two samples are
// averaged): factor/32767 or factor/2147483647.
template <TSampleFormat F>
constexpr double integerInputScale(double factor) {
    return F == TSampleFormat::sfInt16 ? factor / kInt16Full : factor / kInt32Full;
}

// Reads one input sample as a double with full scale 1.0 (no halving).
double readSample(TSampleFormat format, const std::byte* sample) noexcept;

// Writes one output sample. `scaled` is the signal value already multiplied by the output gain;
// integer formats store round(scaled x full scale), ties to even, saturated to the format's
// range (a gain above full scale clips instead of wrapping round). Float formats store it as is.
void writeSample(TSampleFormat format, double scaled, std::byte* out) noexcept;

}  // namespace dezimo
