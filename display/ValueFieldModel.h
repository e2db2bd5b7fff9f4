#pragma once
// The four main value fields without their drawing: which kind each field shows (the stored
// assignment, or the fixed kinds of the loudest-location search), what each field draws at an
// update (FieldView), the blink counter, and per field the last value text, caption and state
// with their change counters, which the web interface reads.
//
// Fields are numbered 1..4: 1 and 2 in the upper paint area, 3 and 4 side by side below.
// Thread affinity: the user-interface thread.

#include <array>
#include <string>

#include "display/FieldInputs.h"

namespace dezimo {

inline constexpr int kFieldCount = 4;

// What one field draws; two equal views draw the same picture.
struct FieldView {
    int kind = 0;
    bool empty = true;  // only the neutral field (kind 0 or values suppressed)
    std::string mainText;
    std::string unitText;
    std::string caption;
    int state = 0;       // 0..5 (LevelState.h)
    int drawnState = 0;  // 0..3: the state in the current blink phase
    bool progressBar = false;
    int progressPercent = 0;     // whole percent of the elapsed Leq window
    int previewKind = 0;         // 4 or 5: the preview indicator names that kind; 0: none
    std::string previewCaption;  // the caption of previewKind

    bool operator==(const FieldView&) const = default;
};

// The last drawn texts of a field, as the web interface reads them.
struct FieldRecord {
    std::string aFeldWert;   // mainText + ";" + unitText
    std::string aFeldLabel;  // caption
    int aStatusColor = 0;    // state with the value text
    int aStatusWert = 0;     // changes of the value text
    int aStatusLabel = 0;    // changes of the caption
};

class ValueFieldModel {
public:
    // The stored assignment of fields 1..4 (defaults 2, 1, 3, 4); unknown kinds show nothing.
    void SetAssignment(const std::array<int, kFieldCount>& kinds);
    const std::array<int, kFieldCount>& Assignment() const { return m_assignment; }
    // Stores a kind for field 1..4; false for another field number.
    bool SetKind(int field, int kind);

    // The loudest-location search shows kinds 14, 20, 102 and 103 regardless of the assignment.
    void SetFindPeak(bool on) { m_findPeak = on; }
    bool FindPeak() const { return m_findPeak; }

    // The kind field 1..4 shows now (0 for another field number).
    int KindOf(int field) const;

    // At the start of a measurement: an active Leq slot gets kind 2 and an active short-Leq slot
    // kind 1 into field 1 or 2 unless a field shows it already. Returns whether the assignment
    // changed.
    bool AssignForMeasurement(bool leqSlotActive, bool shortSlotActive);

    // What field 1..4 draws for these inputs; records value text, caption and state changes.
    // `suppressValues` draws every field empty (nothing to show, e.g. while the logo is shown).
    FieldView Compose(int field, const FieldInputs& in, bool showProgressOption, bool suppressValues = false);

    // The blink counter: advanced once per update of the upper area, 0..5 wrapping.
    void AdvanceBlink() { m_blinkPhase = (m_blinkPhase + 1) % 6; }
    int BlinkPhase() const { return m_blinkPhase; }

    const FieldRecord& Record(int field) const;

private:
    std::array<int, kFieldCount> m_assignment{2, 1, 3, 4};
    std::array<FieldRecord, kFieldCount> m_records{};
    bool m_findPeak = false;
    int m_blinkPhase = 0;
};

}  // namespace dezimo
