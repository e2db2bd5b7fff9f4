/*
 * Keeps the kind assigned to each of the four fields and composes what a field draws from the
 * display inputs. KindOf swaps in fixed kinds while the peak search is on, and Compose reads the
 * kind through it, so views and records follow that switch. Compose also records per field the
 * last value text, caption and state. Its counters move only when a text differs from the previous
 * Compose call for that field. The blink phase used for drawnState is advanced separately by
 * AdvanceBlink.
 */
#include "display/ValueFieldModel.h"

#include <algorithm>
#include <cmath>

#include "display/DisplayKinds.h"
#include "display/LevelState.h"
#include "display/MainInfo.h"

namespace dezimo {
namespace {

// Kinds of fields 1..4 during the loudest-location search, indexed by field − 1.
constexpr std::array<int, kFieldCount> kFindPeakKinds{kKindRmsSlow, kKindRmsSlowPeakSlot, kKindRmsDelta,
                                                      kKindRmsDeltaPeakSlot};

bool validField(int field) {
    return field >= 1 && field <= kFieldCount;
}

}  // namespace

void ValueFieldModel::SetAssignment(const std::array<int, kFieldCount>& kinds) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        m_assignment[i] = KnownKindOr0(kinds[i]);
    }
}

bool ValueFieldModel::SetKind(int field, int kind) {
    if (!validField(field)) {
        return false;
    }
    // Field numbers are 1-based; an unknown kind is stored as 0, which shows nothing.
    m_assignment[static_cast<std::size_t>(field - 1)] = KnownKindOr0(kind);
    return true;
}

int ValueFieldModel::KindOf(int field) const {
    if (!validField(field)) {
        return kKindNone;
    }
    const auto index = static_cast<std::size_t>(field - 1);
    return m_findPeak ? kFindPeakKinds[index] : m_assignment[index];
}

bool ValueFieldModel::AssignForMeasurement(bool leqSlotActive, bool shortSlotActive) {
    const auto before = m_assignment;
    const auto shown = [this](int kind) {
        return std::find(m_assignment.begin(), m_assignment.end(), kind) != m_assignment.end();
    };
    if (leqSlotActive && !shown(kKindLeq)) {
        // Leq goes into field 1 unless field 1 holds the short Leq, in which case it goes into
        // field 2. With both slots active, fields showing 3, 4, 5, 6 become 2, 1, 5, 6.
        m_assignment[m_assignment[0] == kKindLeqShort ? 1 : 0] = kKindLeq;
    }
    if (shortSlotActive && !shown(kKindLeqShort)) {
        m_assignment[m_assignment[0] == kKindLeq ? 1 : 0] = kKindLeqShort;
    }
    return m_assignment != before;
}

FieldView ValueFieldModel::Compose(int field, const FieldInputs& in, bool showProgressOption,
                                   bool suppressValues) {
    FieldView view;
    if (!validField(field)) {
        return view;
    }
    view.kind = KindOf(field);
    const TMainInfo info = GetMainInfo(view.kind, in);
    view.mainText = info.mainText;
    view.unitText = info.unitText;
    view.caption = GetDisplayLabel(view.kind, in);
    view.state = info.brushId;
    view.drawnState = DrawnState(info.brushId, m_blinkPhase);
    // With an empty main text or suppressed values, the progress and preview members keep their
    // defaults.
    view.empty = view.mainText.empty() || suppressValues;
    if (!view.empty) {
        view.progressBar = ShowsProgressBar(view.kind, showProgressOption, in);
        view.progressPercent =
            view.progressBar ? static_cast<int>(std::floor(100.0 * std::clamp(in.levels.leqFactor, 0.0, 1.0)))
                             : 0;
        view.previewKind = PreviewIndicatorKind(view.kind, in);
        if (view.previewKind != 0) {
            view.previewCaption = GetDisplayLabel(view.previewKind, in);
        }
    }

    FieldRecord& record = m_records[static_cast<std::size_t>(field - 1)];
    // Value and unit are joined with ';', so a change in either bumps aStatusWert. The state is
    // stored only along with a changed value text; a state change with equal text is not recorded.
    const std::string valueText = view.mainText + ";" + view.unitText;
    if (valueText != record.aFeldWert) {
        record.aFeldWert = valueText;
        record.aStatusColor = view.state;
        ++record.aStatusWert;
    }
    if (view.caption != record.aFeldLabel) {
        record.aFeldLabel = view.caption;
        ++record.aStatusLabel;
    }
    return view;
}

const FieldRecord& ValueFieldModel::Record(int field) const {
    // An invalid field number gets a shared default record with empty texts and zero counters.
    static const FieldRecord kNone;
    return validField(field) ? m_records[static_cast<std::size_t>(field - 1)] : kNone;
}

}  // namespace dezimo
