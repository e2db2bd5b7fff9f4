#pragma once
// Audio files as a source: everything libsndfile reads (WAV, WAVEX, RF64, W64, FLAC, AIFF, CAF,
// Ogg, MP3, ...), integer or floating point. A file at 48000 frames/s is handed on in its own
// sample format, so its samples become exactly the doubles a device of that format would
// deliver (16-bit and narrower codings as 16-bit integers, 24- and 32-bit codings as 32-bit
// integers, the rest as doubles). Any other rate is converted to 48000 frames/s with
// libsamplerate's best sinc converter; those blocks come as 32-bit floats.
//
// Channel 1 of the file is the measuring channel; with two delivered channels the file's
// channel 2 is the reference channel. Further channels are ignored.
//
// Thread affinity: one owner thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/SampleSource.h"
#include "common/Result.h"

typedef struct sf_private_tag SNDFILE;
typedef struct SRC_STATE_tag SRC_STATE;

namespace dezimo::audio {

class FileSource final : public SampleSource {
public:
    // `channels`: 1 = the first channel only, 2 = the first two (the file must have two),
    // 0 = two when the file has two or more, else one. Errors: the file is missing, unreadable,
    // not an audio format libsndfile knows, or holds no channels or no samples.
    static Result<std::unique_ptr<FileSource>> open(const std::string& path, int channels = 0);
    ~FileSource() override;

    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    int channelCount() const override { return m_channels; }
    // After a rate conversion this is the expected count; the converter may deliver a few
    // frames more or less.
    std::int64_t totalFrames() const override { return m_totalFrames; }
    std::string describe() const override { return m_description; }
    // A WAVE file (RIFF or RF64) that ends before its data chunk says is measured as far as it
    // goes, with a warning that names both lengths.
    std::string warning() const override { return m_warning; }
    Result<SourceBlock> read(int maxFrames) override;

    int fileSampleRate() const { return m_fileRate; }
    int fileChannelCount() const { return m_fileChannels; }
    bool isResampled() const { return m_resampler != nullptr; }

private:
    FileSource() = default;
    // The next up to `maxFrames` frames in the native format, from the read buffer, which is
    // refilled from the file in large reads (one system call per read: per-block reads of a
    // few hundred frames would cost more than measuring them). 0 frames at the end.
    Result<SourceBlock> nextNative(int maxFrames);
    Result<SourceBlock> readResampled(int maxFrames);

    std::string m_path;
    std::string m_description;
    std::string m_warning;
    SNDFILE* m_file = nullptr;
    SRC_STATE* m_resampler = nullptr;
    TSampleFormat m_nativeFormat = TSampleFormat::sfFloat64;
    int m_fileChannels = 0;
    int m_fileRate = 0;
    int m_channels = 1;
    std::int64_t m_totalFrames = 0;
    std::vector<std::byte> m_native;  // read buffer in m_nativeFormat
    int m_nativeCapacity = 0;         // frames the buffer holds
    int m_nativeFrames = 0;           // frames read into it
    int m_nativeOffset = 0;           // frames handed out of it

    // Rate conversion: pending input (converted to float, m_channels per frame) and output.
    std::vector<float> m_resampleIn;
    std::vector<float> m_resampleOut;
    int m_pendingInFrames = 0;
    int m_pendingInOffset = 0;
    bool m_fileEnded = false;
    bool m_resamplerDrained = false;
};

}  // namespace dezimo::audio
