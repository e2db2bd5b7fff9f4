/*
 * Maps ASIO type codes to formats and converts single samples between device bytes and doubles.
 * Reading dispatches the runtime format to a template that scales integer formats by their input
 * scale. Writing rounds and saturates integers and stores floats as they are.
 */
#include "engine/SampleFormat.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace dezimo {

// Samples are copied in machine order, so the little-endian device formats build only for
// little-endian targets.
static_assert(std::endian::native == std::endian::little, "device formats are read in machine order");

std::optional<TSampleFormat> sampleFormatFromAsioType(int asioType) {
    switch (asioType) {
        case 16: return TSampleFormat::sfInt16;
        case 17: return TSampleFormat::sfInt24;
        case 18: return TSampleFormat::sfInt32;
        case 19: return TSampleFormat::sfFloat32;
        case 20: return TSampleFormat::sfFloat64;
        default: return std::nullopt;
    }
}

namespace {

template <TSampleFormat F>
double readAs(const std::byte* sample) noexcept {
    if constexpr (kIsIntegerFormat<F>) {
        // Example: Int16 raw 16384 times 1/32767 gives about 0.500015. Int24 is scaled as a 32-bit
        // value, since its raw bytes sit in the upper three bytes.
        return rawSampleValue<F>(sample) * integerInputScale<F>(1.0);
    } else {
        return rawSampleValue<F>(sample);
    }
}

}  // namespace

double readSample(TSampleFormat format, const std::byte* sample) noexcept {
    switch (format) {
        case TSampleFormat::sfInt16: return readAs<TSampleFormat::sfInt16>(sample);
        case TSampleFormat::sfInt24: return readAs<TSampleFormat::sfInt24>(sample);
        case TSampleFormat::sfInt32: return readAs<TSampleFormat::sfInt32>(sample);
        case TSampleFormat::sfFloat32: return readAs<TSampleFormat::sfFloat32>(sample);
        case TSampleFormat::sfFloat64: return readAs<TSampleFormat::sfFloat64>(sample);
    }
    // Reached only for a value outside the enumeration.
    return 0.0;
}

namespace {

// round(scaled x fullScale) to the nearest integer, ties to even, saturated to [lo, hi]; NaN
// gives 0.
std::int32_t toInteger(double scaled, double fullScale, double lo, double hi) {
    // Under the default rounding mode, nearbyint ties to even. Example: 1.5 in Int16 gives
    // 49150.5, rounded to 49150 and saturated to 32767; -1.0 gives -32767, never -32768.
    const double v = std::nearbyint(scaled * fullScale);
    if (std::isnan(v)) {
        return 0;
    }
    // Saturating before the cast keeps the conversion to int32 defined for doubles beyond its
    // range.
    if (v < lo) {
        return static_cast<std::int32_t>(lo);
    }
    if (v > hi) {
        return static_cast<std::int32_t>(hi);
    }
    return static_cast<std::int32_t>(v);
}

}  // namespace

void writeSample(TSampleFormat format, double scaled, std::byte* out) noexcept {
    switch (format) {
        case TSampleFormat::sfInt16: {
            const auto v = static_cast<std::int16_t>(toInteger(scaled, kInt16Full, -32768.0, 32767.0));
            std::memcpy(out, &v, sizeof v);
            return;
        }
        case TSampleFormat::sfInt24: {
            // Two's complement: the high byte of a negative value has bit 7 set.
            const auto v = static_cast<std::uint32_t>(toInteger(scaled, kInt24OutFull, -8388608.0, 8388607.0));
            // Writes the low three bytes low byte first; -1 gives FF FF FF.
            out[0] = static_cast<std::byte>(v & 0xFF);
            out[1] = static_cast<std::byte>((v >> 8) & 0xFF);
            out[2] = static_cast<std::byte>((v >> 16) & 0xFF);
            return;
        }
        case TSampleFormat::sfInt32: {
            const std::int32_t v = toInteger(scaled, kInt32Full, -2147483648.0, 2147483647.0);
            std::memcpy(out, &v, sizeof v);
            return;
        }
        case TSampleFormat::sfFloat32: {
            const auto v = static_cast<float>(scaled);
            std::memcpy(out, &v, sizeof v);
            return;
        }
        case TSampleFormat::sfFloat64: std::memcpy(out, &scaled, sizeof scaled); return;
    }
}

}  // namespace dezimo
