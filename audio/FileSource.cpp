/*
 * Reads an audio file through libsndfile as a sample source. `open` checks the path, rejects files
 * without channels, rate or frames, and picks the lossless native format. It sizes a large read
 * buffer and sets up a libsamplerate converter when the file's rate differs from kSampleRate.
 * `read` clamps the request and goes either to `nextNative`, which hands out slices of the read
 * buffer, or to `readResampled`. `readResampled` pulls native blocks, turns them into floats and
 * feeds the converter until it yields output, flushing it at the end of the file. The WAVE header
 * is parsed separately to warn when a file is shorter than its header says.
 */
#include "audio/FileSource.h"

#include <samplerate.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "engine/SampleRings.h"

namespace dezimo::audio {
namespace {

// Size of one read from the file: about a megabyte, at least one block.
constexpr std::size_t kReadBufferBytes = 1 << 20;

// The format in which the file's samples are handed on: the narrowest device format that holds
// every value of the file's coding without loss.
TSampleFormat nativeFormatFor(int subtype) {
    // Codings that no case names fall to the default, for example 16-bit or 8-bit PCM, which
    // become 16-bit integers.
    switch (subtype) {
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_DWVW_24:
        case SF_FORMAT_DWVW_N:
        case SF_FORMAT_ALAC_20:
        case SF_FORMAT_ALAC_24:
        case SF_FORMAT_ALAC_32:
            return TSampleFormat::sfInt32;
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_VORBIS:
        case SF_FORMAT_OPUS:
        case SF_FORMAT_MPEG_LAYER_I:
        case SF_FORMAT_MPEG_LAYER_II:
        case SF_FORMAT_MPEG_LAYER_III:
            return TSampleFormat::sfFloat64;
        default:
            return TSampleFormat::sfInt16;  // 16-bit and narrower integer codings
    }
}

// `major` selects the container, such as WAV, through the type mask; otherwise the coding, such as
// 24-bit PCM, through the sub-mask. A null handle queries libsndfile's format table.
std::string formatName(int format, bool major) {
    SF_FORMAT_INFO info{};
    info.format = major ? (format & SF_FORMAT_TYPEMASK) : (format & SF_FORMAT_SUBMASK);
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || info.name == nullptr) {
        return "unknown";
    }
    return info.name;
}

// Least significant byte first: the bytes 10 27 00 00 give 0x2710, which is 10000.
std::uint32_t littleEndian32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t littleEndian64(const unsigned char* p) {
    return littleEndian32(p) | static_cast<std::uint64_t>(littleEndian32(p + 4)) << 32;
}

// Where the audio data of a WAVE file starts and how many bytes of it its header announces.
struct AnnouncedData {
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
};

// The data chunk of a RIFF or RF64 WAVE file as its header describes it. Nothing for other
// files, for a header that cannot be followed to the data chunk, and for the length 0xFFFFFFFF
// that streaming recorders write when they do not know the length yet. libsndfile silently
// shortens a data chunk to what the file holds, so this is read here.
std::optional<AnnouncedData> announcedWaveData(const std::string& path) {
    // Far more chunks than any real header holds before its data; ends the walk through garbage.
    constexpr int kMaxChunks = 1000;
    constexpr std::uint32_t kUnknownLength = 0xFFFFFFFF;
    std::ifstream in(path, std::ios::binary);
    unsigned char riff[12];
    // A file shorter than the 12-byte RIFF header yields nothing.
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff)) {
        return std::nullopt;
    }
    const std::string_view kind(reinterpret_cast<const char*>(riff), 4);
    // Bytes 0-3 must name RIFF or RF64 and bytes 8-11 WAVE; the RIFF size in bytes 4-7 is not
    // used.
    if ((kind != "RIFF" && kind != "RF64") ||
        std::string_view(reinterpret_cast<const char*>(riff + 8), 4) != "WAVE") {
        return std::nullopt;
    }
    // Set only when a ds64 chunk comes before the data chunk.
    std::optional<std::uint64_t> rf64DataBytes;  // from the ds64 chunk
    std::uint64_t offset = sizeof riff;
    for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
        unsigned char head[8];
        // Each pass seeks to the next chunk head; a head past the end of the file ends the walk
        // with nothing.
        if (!in.seekg(static_cast<std::streamoff>(offset)) ||
            !in.read(reinterpret_cast<char*>(head), sizeof head)) {
            return std::nullopt;
        }
        const std::string_view id(reinterpret_cast<const char*>(head), 4);
        const std::uint32_t size = littleEndian32(head + 4);
        // offset now points at the chunk's body, which for the data chunk is where the audio
        // begins.
        offset += sizeof head;
        if (id == "ds64") {
            unsigned char sizes[16];  // the RIFF size and the data size, 64 bits each
            // A ds64 body shorter than 16 bytes is rejected; the data size is its bytes 8 to 15.
            if (size < sizeof sizes || !in.read(reinterpret_cast<char*>(sizes), sizeof sizes)) {
                return std::nullopt;
            }
            rf64DataBytes = littleEndian64(sizes + 8);
        } else if (id == "data") {
            // An RF64 data chunk may carry the unknown length in its 32-bit field and its real
            // length in ds64.
            if (kind == "RF64" && size == kUnknownLength && rf64DataBytes) {
                return AnnouncedData{offset, *rf64DataBytes};
            }
            if (size == kUnknownLength) {
                return std::nullopt;
            }
            return AnnouncedData{offset, size};
        }
        // Example: a "LIST" chunk of size 25 moves offset 26 bytes past its body.
        offset += size + (size & 1U);  // chunks are padded to even lengths
    }
    return std::nullopt;
}

// The warning for a regular WAVE file that ends before its data chunk does, or empty.
std::string truncationWarning(const std::string& path, const SF_INFO& info) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return {};  // a pipe's bytes can be read only once, by libsndfile
    }
    const std::optional<AnnouncedData> announced = announcedWaveData(path);
    const std::uint64_t fileBytes = std::filesystem::file_size(path, ec);
    // No warning when the file size cannot be read or the file ends before the data begins.
    if (!announced || ec || fileBytes <= announced->offset) {
        return {};
    }
    const std::uint64_t held = fileBytes - announced->offset;
    // A complete file, or one with extra bytes after its data, gets no warning.
    if (held >= announced->bytes) {
        return {};
    }
    // Announced seconds scale by the byte ratio: 10 s held in 1,920,000 of 3,840,000 announced
    // bytes gives 20.0 s.
    const double heldSeconds = static_cast<double>(info.frames) / info.samplerate;
    const double announcedSeconds =
        heldSeconds * static_cast<double>(announced->bytes) / static_cast<double>(held);
    char text[160];
    std::snprintf(text, sizeof text, "it holds %.1f s of the %.1f s of audio its header announces",
                  heldSeconds, announcedSeconds);
    return "'" + path + "' ends early: " + text + "; only what is there is measured";
}

Status checkReadableFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Checked before sf_open so the message can name the cause; a failed access reports errno's
    // text, for example permission denied.
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        return Error{"cannot open '" + path + "': no such file"};
    }
    if (fs::is_directory(status)) {
        return Error{"cannot open '" + path + "': it is a directory, not an audio file"};
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return Error{"cannot open '" + path + "': " + std::strerror(errno)};
    }
    return {};
}

}  // namespace

Result<std::unique_ptr<FileSource>> FileSource::open(const std::string& path, int channels) {
    if (Status readable = checkReadableFile(path); !readable) {
        return Error{readable.error()};
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return Error{"cannot read '" + path + "': not an audio format Dezimo can read (" +
                     sf_strerror(nullptr) + ")"};
    }
    // The source owns the handle from here, so each later error return closes the file in the
    // destructor.
    std::unique_ptr<FileSource> source(new FileSource());
    source->m_file = file;
    source->m_path = path;
    if (info.channels < 1 || info.samplerate < 1) {
        return Error{"cannot read '" + path + "': the file declares no channels or no sample rate"};
    }
    if (info.frames == 0) {
        return Error{"cannot measure '" + path + "': the file holds no audio"};
    }
    if (channels == 2 && info.channels < 2) {
        return Error{"cannot measure two channels of '" + path + "': the file has only one"};
    }
    source->m_fileChannels = info.channels;
    source->m_fileRate = info.samplerate;
    // A `channels` value of 0, or any value other than 1 or 2, takes up to two: a 6-channel file
    // delivers 2.
    source->m_channels = channels == 1 ? 1 : channels == 2 ? 2 : std::min(info.channels, 2);
    source->m_nativeFormat = nativeFormatFor(info.format & SF_FORMAT_SUBMASK);
    const std::size_t frameBytes =
        static_cast<std::size_t>(info.channels) * bytesPerSample(source->m_nativeFormat);
    // A stereo 16-bit frame is 4 bytes, giving 262144 frames per read; kMaxBlockFrames is the
    // floor for very wide frames.
    source->m_nativeCapacity =
        static_cast<int>(std::max<std::size_t>(kMaxBlockFrames, kReadBufferBytes / frameBytes));
    source->m_native.resize(source->m_nativeCapacity * frameBytes);
    source->m_totalFrames = info.frames;
    source->m_warning = truncationWarning(path, info);

    std::string rate = std::to_string(info.samplerate) + " Hz";
    if (info.samplerate != kSampleRate) {
        int error = 0;
        // The converter is sized for the delivered channels, not the file's.
        source->m_resampler = src_new(SRC_SINC_BEST_QUALITY, source->m_channels, &error);
        if (source->m_resampler == nullptr) {
            return Error{"cannot convert the sample rate of '" + path + "': " + src_strerror(error)};
        }
        // For example, 44100 Hz gives the ratio 48000/44100, about 1.088, which libsamplerate must
        // accept.
        if (src_is_valid_ratio(static_cast<double>(kSampleRate) / info.samplerate) == 0) {
            return Error{"cannot convert the sample rate of '" + path + "': " + rate + " is out of range"};
        }
        // Both buffers hold kMaxBlockFrames frames: input comes in blocks of at most that size,
        // and `read` clamps requests to it.
        source->m_resampleIn.resize(static_cast<std::size_t>(kMaxBlockFrames) * source->m_channels);
        source->m_resampleOut.resize(static_cast<std::size_t>(kMaxBlockFrames) * source->m_channels);
        // For example, 441000 frames at 44100 Hz are expected as 480000 frames.
        source->m_totalFrames =
            std::llround(static_cast<double>(info.frames) * kSampleRate / info.samplerate);
        rate += " converted to 48000 Hz";
    }
    source->m_description = path + ": " + formatName(info.format, true) + ", " +
                            formatName(info.format, false) + ", " + rate + ", " +
                            std::to_string(info.channels) + (info.channels == 1 ? " channel" : " channels") +
                            (source->m_channels == 2 ? " (1: measuring, 2: reference)" : "");
    return source;
}

FileSource::~FileSource() {
    if (m_resampler != nullptr) {
        src_delete(m_resampler);
    }
    if (m_file != nullptr) {
        sf_close(m_file);
    }
}

Result<SourceBlock> FileSource::nextNative(int maxFrames) {
    // The file is read again only after every buffered frame has been handed out.
    if (m_nativeOffset == m_nativeFrames) {
        sf_count_t got = 0;
        switch (m_nativeFormat) {
            case TSampleFormat::sfInt16:
                got = sf_readf_short(m_file, reinterpret_cast<short*>(m_native.data()), m_nativeCapacity);
                break;
            case TSampleFormat::sfInt32:
                got = sf_readf_int(m_file, reinterpret_cast<int*>(m_native.data()), m_nativeCapacity);
                break;
            default:
                got = sf_readf_double(m_file, reinterpret_cast<double*>(m_native.data()), m_nativeCapacity);
                break;
        }
        // A short read is normal at the end of the file; only an error reported by libsndfile
        // fails the call. At the end, 0 frames are read and an empty block is returned.
        if (got < m_nativeCapacity && sf_error(m_file) != SF_ERR_NO_ERROR) {
            return Error{"reading '" + m_path + "' failed: " + sf_strerror(m_file)};
        }
        m_nativeFrames = static_cast<int>(got);
        m_nativeOffset = 0;
    }
    // With 1000 frames buffered, 800 handed out and 512 asked for, 200 are returned.
    const int n = std::min(maxFrames, m_nativeFrames - m_nativeOffset);
    const std::size_t frameBytes = static_cast<std::size_t>(m_fileChannels) * bytesPerSample(m_nativeFormat);
    // The block points into m_native and stays valid only until the next refill overwrites the
    // buffer.
    const SourceBlock block{m_native.data() + m_nativeOffset * frameBytes, m_nativeFormat, m_fileChannels, n};
    m_nativeOffset += n;
    return block;
}

Result<SourceBlock> FileSource::read(int maxFrames) {
    // A request of 0 becomes 1; larger requests are capped at kMaxBlockFrames.
    const int frames = std::clamp(maxFrames, 1, kMaxBlockFrames);
    if (m_resampler != nullptr) {
        return readResampled(frames);
    }
    return nextNative(frames);
}

Result<SourceBlock> FileSource::readResampled(int maxFrames) {
    const int sampleBytes = bytesPerSample(m_nativeFormat);
    while (true) {
        // New input is fetched only after the converter has used up the previous block.
        if (m_pendingInFrames == 0 && !m_fileEnded) {
            const Result<SourceBlock> got = nextNative(kMaxBlockFrames);
            if (!got) {
                return Error{got.error()};
            }
            const SourceBlock& in = got.value();
            // An empty native block marks the end of the file.
            m_fileEnded = in.frameCount == 0;
            // The converter works on floats: convert with the device scales, so a file reads
            // the same with and without rate conversion.
            const auto* bytes = static_cast<const std::byte*>(in.frames);
            for (int i = 0; i < in.frameCount; ++i) {
                for (int ch = 0; ch < m_channels; ++ch) {
                    // Frames are interleaved with all file channels; only the first m_channels are
                    // taken. In a 6-channel 16-bit file, frame 2 channel 1 starts at byte
                    // (2*6+1)*2 = 26.
                    const std::size_t at = (static_cast<std::size_t>(i) * m_fileChannels + ch) * sampleBytes;
                    m_resampleIn[static_cast<std::size_t>(i) * m_channels + ch] =
                        static_cast<float>(readSample(m_nativeFormat, bytes + at));
                }
            }
            m_pendingInFrames = in.frameCount;
            m_pendingInOffset = 0;
        }
        // Once drained, every later call returns an empty block.
        if (m_resamplerDrained) {
            return SourceBlock{m_resampleOut.data(), TSampleFormat::sfFloat32, m_channels, 0};
        }
        SRC_DATA data{};
        data.data_in = m_resampleIn.data() + static_cast<std::size_t>(m_pendingInOffset) * m_channels;
        data.input_frames = m_pendingInFrames;
        data.data_out = m_resampleOut.data();
        data.output_frames = maxFrames;
        data.src_ratio = static_cast<double>(kSampleRate) / m_fileRate;
        // Marking the end makes the converter flush the samples still held in its filter.
        data.end_of_input = m_fileEnded ? 1 : 0;
        if (const int error = src_process(m_resampler, &data); error != 0) {
            return Error{"converting the sample rate of '" + m_path + "' failed: " + src_strerror(error)};
        }
        // The converter may use only part of the input; the rest stays pending for the next pass.
        m_pendingInOffset += static_cast<int>(data.input_frames_used);
        m_pendingInFrames -= static_cast<int>(data.input_frames_used);
        if (data.output_frames_gen > 0) {
            return SourceBlock{m_resampleOut.data(), TSampleFormat::sfFloat32, m_channels,
                               static_cast<int>(data.output_frames_gen)};
        }
        // With no output and all input used after the end, the converter is drained and the next
        // pass returns the empty block; otherwise the loop fetches more input.
        if (m_fileEnded && m_pendingInFrames == 0) {
            m_resamplerDrained = true;
        }
    }
}

}  // namespace dezimo::audio
