/*
 * Holds the current snapshot behind a mutex-guarded shared pointer and turns a snapshot into the
 * GETSTATUS reply. Current hands out a shared reference, so a reader keeps its snapshot while
 * newer ones are published. StatusList writes every field with a leading ';' through appendField
 * and strips the first one at the end.
 */
#include "remote/web/WebState.h"

#include <cmath>
#include <utility>

namespace dezimo {
namespace {

// Characters of UTF-8 text (the browser counts characters, not bytes).
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "Ä" takes two bytes
        // and counts 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

void appendField(std::string& list, long value) {
    list += ';';
    list += std::to_string(value);
}

void appendCalibration(std::string& list, const WebCalibration& c) {
    appendField(list, c.step);
    if (c.dialogOpen) {
        // The crest factor is sent in tenths of a dB, rounded, and the maximum is truncated toward
        // zero: 12.34 dB gives 123, and 98.7 dB gives 98.
        appendField(list, std::lround(c.crestFactorDb * 10.0));
        appendField(list, static_cast<long>(std::trunc(c.maximumDb)));
        appendField(list, c.progress);
        appendField(list, c.microphoneId);
        if (c.step == 4) {
            list += ';' + c.infoText;
        }
    } else {
        appendField(list, std::lround(c.logAverageDb));
        appendField(list, c.peakWarningDb);
        appendField(list, c.valueRecords);
        // Hundredths of a dB: a difference of 0.256 dB gives 26.
        appendField(list, std::lround(c.differenceDb * 100.0));
    }
}

}  // namespace

// Starts with a default snapshot, so Current never returns an empty pointer.
WebStateBoard::WebStateBoard() : m_current(std::make_shared<const WebSnapshot>()) {}

void WebStateBoard::Publish(WebSnapshot snapshot) {
    // Built before the lock is taken, so the mutex is not held during the allocation.
    auto next = std::make_shared<const WebSnapshot>(std::move(snapshot));
    const std::lock_guard lock(m_mutex);
    m_current.swap(next);
    // The previous snapshot goes when its last reader lets it go (here, outside the swap).
}

std::shared_ptr<const WebSnapshot> WebStateBoard::Current() const {
    const std::lock_guard lock(m_mutex);
    return m_current;
}

std::string StatusList(const WebSnapshot& s) {
    std::string list;
    for (const WebSlot& slot : s.valueSlots) {
        appendField(list, slot.valueChanges);
    }
    appendField(list, s.statusMessung);
    for (const WebSlot& slot : s.valueSlots) {
        appendField(list, slot.state);
    }
    for (const WebSlot& slot : s.valueSlots) {
        appendField(list, slot.captionChanges);
    }
    appendField(list, s.completedBlocks);
    appendField(list, s.statusInfo);
    if (s.statusMessung == kWebStatusCalibration) {
        appendCalibration(list, s.calibration);
    }
    if (s.statusMessung == kWebStatusCorrection && s.correction.remoteAllowed) {
        list += ';' + s.correction.status;
    }
    list.erase(0, 1);  // the leading separator
    // The prefix counts the list's characters, not its own: a list "5;2" becomes "3;5;2".
    return std::to_string(characterCount(list)) + ';' + list;
}

}  // namespace dezimo
