#pragma once
// Helpers for the audio tests: a scratch folder that is removed afterwards and a writer for
// audio files of any libsndfile format, filled frame by frame from a function.

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace dezimo::testing {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dezimo-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Sample value of channel `channel` (0-based) at frame `frame`, full scale 1.0.
using SignalFunction = std::function<double(std::int64_t frame, int channel)>;

inline SignalFunction sineSignal(double frequencyHz, double dbfs, int rate) {
    const double amplitude = std::pow(10.0, dbfs / 20.0);
    return [=](std::int64_t n, int) {
        return amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * n / rate);
    };
}

// Writes `frames` frames with libsndfile. Integer codings get round(x * full scale) of their
// width (16-bit: 32767, 24-bit: 8388607, 32-bit: 2147483647, clipped), so a device of that
// width would deliver the same integers; float codings get the values as they are. Returns
// false when libsndfile refuses.
inline bool writeAudioFile(const std::string& path, int format, int rate, int channels, std::int64_t frames,
                           const SignalFunction& signal) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        return false;
    }
    const int subtype = format & SF_FORMAT_SUBMASK;
    const auto integer = [](double x, double full) {
        return static_cast<std::int64_t>(std::nearbyint(std::clamp(x, -1.0, 1.0) * full));
    };
    std::vector<double> doubles;
    std::vector<short> shorts;
    std::vector<int> ints;
    for (std::int64_t start = 0; start < frames; start += 4096) {
        const std::int64_t n = std::min<std::int64_t>(4096, frames - start);
        const std::size_t count = static_cast<std::size_t>(n * channels);
        doubles.resize(count);
        for (std::int64_t i = 0; i < n; ++i) {
            for (int ch = 0; ch < channels; ++ch) {
                doubles[static_cast<std::size_t>(i * channels + ch)] = signal(start + i, ch);
            }
        }
        sf_count_t written = 0;
        if (subtype == SF_FORMAT_PCM_16) {
            shorts.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                shorts[i] = static_cast<short>(integer(doubles[i], 32767.0));
            }
            written = sf_writef_short(file, shorts.data(), n);
        } else if (subtype == SF_FORMAT_PCM_24 || subtype == SF_FORMAT_PCM_32) {
            ints.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                ints[i] = subtype == SF_FORMAT_PCM_24 ? static_cast<int>(integer(doubles[i], 8388607.0) * 256)
                                                      : static_cast<int>(integer(doubles[i], 2147483647.0));
            }
            written = sf_writef_int(file, ints.data(), n);
        } else {
            written = sf_writef_double(file, doubles.data(), n);
        }
        if (written != n) {
            sf_close(file);
            return false;
        }
    }
    return sf_close(file) == 0;
}

}  // namespace dezimo::testing
