#pragma once
// The live state the web interface answers with: what the four value fields show (value text,
// caption, level state and their change counters), the operating status, the measurement's
// counters and event name, and what the calibration and correction dialogs report for remote
// control. The desktop composes a whole WebSnapshot on the user-interface thread and publishes
// it; the server threads take the current snapshot and read it without further locking, because
// a published snapshot is never changed again.

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "texts/TextTable.h"

namespace dezimo {

// Slots of the published state: 0..3 are the four value fields, 4..7 stay empty.
inline constexpr int kWebSlotCount = 8;

// Operating status `statusMessung` as the browser pages read it (numbers cross to the browser).
inline constexpr int kWebStatusIdle = 0;
inline constexpr int kWebStatusSearch = 1;  // loudest-location search, test signal off
inline constexpr int kWebStatusMeasuring = 2;
inline constexpr int kWebStatusCalibration = 3;
inline constexpr int kWebStatusSearchWithSignal = 4;  // loudest-location search, test signal on
inline constexpr int kWebStatusCorrection = 5;        // correction dialog, remote control allowed
inline constexpr int kWebStatusOtherDialog = 6;       // another dialog or the logo screen

struct WebSlot {
    std::string value;  // mainText + ";" + unitText
    std::string caption;
    int valueChanges = 0;
    int state = 0;  // level state 0..5
    int captionChanges = 0;
};

// What the calibration adds to the status list while the operating status is calibration.
struct WebCalibration {
    int step = 0;  // the dialog's last reported step
    bool dialogOpen = false;
    bool remoteAllowed = false;  // the dialog's remote-control box is ticked
    // While the dialog is open:
    double crestFactorDb = 0.0;
    double maximumDb = 0.0;  // the computed maximum level (or the function test's deviation)
    int progress = 0;        // remaining seconds of the measurement
    int microphoneId = 0;    // 1 M, 2 R, plus 256 during a function test
    std::string infoText;    // the current warning, sent in step 4
    // Without the dialog:
    double logAverageDb = 0.0;
    int peakWarningDb = 0;
    int valueRecords = 0;
    double differenceDb = 0.0;  // calibration difference
};

// What the correction dialog reports for remote control.
struct WebCorrection {
    bool dialogOpen = false;
    bool remoteAllowed = false;
    std::string status;  // the dialog's remote status string
};

struct WebSnapshot {
    std::array<WebSlot, kWebSlotCount> valueSlots{};
    int statusMessung = kWebStatusIdle;
    int statusInfo = 0;  // changes at measurement start and stop and when the event data change
    int completedBlocks = 0;
    std::string eventName;
    int lang = kLangGerman;  // the desktop's language: the pages follow it
    WebCalibration calibration;
    WebCorrection correction;
};

// The published snapshot. Publish on the user-interface thread, Current from any thread.
class WebStateBoard {
public:
    WebStateBoard();

    void Publish(WebSnapshot snapshot);
    // The newest snapshot; it stays valid and unchanged for as long as the caller holds it.
    std::shared_ptr<const WebSnapshot> Current() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const WebSnapshot> m_current;
};

// The reply to "GETSTATUS": the eight value counters, the operating status, the eight level
// states, the eight caption counters, the completed blocks and `statusInfo`, then what the
// calibration or the correction adds, all joined by ";" and prefixed with the list's own length
// in characters and ";".
std::string StatusList(const WebSnapshot& snapshot);

}  // namespace dezimo
