#pragma once
// The two records the level calculator emits: the value record `TSaveIT6` (one per save
// interval) and the block record `TBlockDaten7` (one per fixed clock-aligned averaging block).
//
// While they travel through the engine their level fields hold energies and sums (mean
// energies for the equivalent levels, sums of squared samples for the peak); `TWertCreate`
// converts them to dB when they are read. In-memory layout only: the measurement file writes
// them field by field in its own fixed layout.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "common/DateTime.h"

namespace dezimo {

// A short string of up to 100 single-byte characters, as the block record stores its remark.
struct ShortString100 {
    static constexpr std::size_t kCapacity = 100;

    std::uint8_t length = 0;
    std::array<char, kCapacity> text{};

    // Keeps the first 100 characters.
    void assign(std::string_view value) {
        length = static_cast<std::uint8_t>(std::min(value.size(), kCapacity));
        std::copy_n(value.data(), length, text.data());
    }
    std::string_view view() const { return {text.data(), length}; }
};

// Value record: the largest levels of one save interval.
struct TSaveIT6 {
    std::int32_t id = 0;         // running number since the calculation reset; -1 = invalid
    std::int32_t valDif = 0;     // 0 in values recorded by this system
    TDateTime TimeStamp = 0.0;   // local time of the end of the value interval
    std::int32_t clipCount = 0;  // input overloads since the previous value (set by the receiver)
    double Peak = 0.0;           // largest per-pass peak sum (engine) or peak level in dB (read)
    double LeqK = 0.0;           // largest short-Leq mean energy, or dB
    double leq = 0.0;            // largest Leq mean energy, or dB
};

// Block record: one fixed clock-aligned averaging block.
struct TBlockDaten7 {
    std::int32_t id = 0;            // block number from 1
    std::int32_t valDif = 0;        // expected minus processed 125 ms blocks
    double dBCMax = 0.0;            // largest per-pass peak sum of the block, or dB
    std::int32_t currentCount = 0;  // the calculator's block counter when the block closed
    TDateTime PeakHighTime = 0.0;   // local time of dBCMax
    double leq = 0.0;               // largest Leq mean energy of the block, or dB
    double leqK = 0.0;              // largest short-Leq mean energy of the block, or dB
    TDateTime start = 0.0;          // local time (plus network offset) of the block start
    TDateTime ende = 0.0;           // ... of the block end
    TDateTime next = 0.0;           // ... of the start of the following block
    TDateTime LeqHighTime = 0.0;    // local time the Leq first exceeded its limit; 0 = never
    TDateTime LeqKHighTime = 0.0;   // local time of the highest short Leq
    std::int32_t clipCount = 0;     // input overloads in the block (set by the receiver)
    ShortString100 remark;          // "---" or "Delta: <percent>%"
};

}  // namespace dezimo
