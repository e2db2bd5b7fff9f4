#pragma once
// The peak display beside the input meter without its drawing: three rows with the captions of
// display kinds 16, 17 and 18 (current peak, highest peak of the current interval, highest peak
// of the measurement), their texts and state colours. Row 1 always shows ("CAL" without a
// calibration; a current peak that reads 0 shows the last valid value again), row 2 only while a
// measurement with fixed intervals runs, row 3 only while measuring; "---" where no value exists.
// It also keeps `CPeakTransfer`, the highest current peak since a remote output last took it.
// Thread affinity: the user-interface thread.

#include <array>
#include <string>

#include "display/FieldInputs.h"

namespace dezimo {

inline constexpr int kPeakRows = 3;

struct PeakRow {
    bool shown = false;
    std::string caption;
    std::string text;  // the digits, "CAL" or "---"
    int state = 0;     // 0 grey (no value or below 1 dB), 1 normal, 2 warning, 3 limit
    bool operator==(const PeakRow&) const = default;
};

class PeakDisplayModel {
public:
    std::array<PeakRow, kPeakRows> Compose(const FieldInputs& in);

    // The highest current peak (dB) since the last call, then forgets it; 0 when none.
    double TakePeakTransfer();
    // The last valid current peak (dB), 0 before the first.
    double OldPeak() const { return m_oldPeak; }

private:
    double m_oldPeak = 0.0;
    double m_peakTransfer = 0.0;
};

}  // namespace dezimo
