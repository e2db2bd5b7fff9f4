/*
 * Copies the model's records for fields 1..kFieldCount into slots 0..kFieldCount-1, then resets
 * every later slot to a default WebSlot so that no earlier text remains there.
 */
#include "remote/web/WebFieldSlots.h"

namespace dezimo {

void FillFieldSlots(const ValueFieldModel& fields, WebSnapshot& snapshot) {
    for (int field = 1; field <= kFieldCount; ++field) {
        const FieldRecord& record = fields.Record(field);
        // Field numbers start at 1 and slots at 0, hence field - 1.
        WebSlot& slot = snapshot.valueSlots[static_cast<std::size_t>(field - 1)];
        slot.value = record.aFeldWert;
        slot.caption = record.aFeldLabel;
        slot.valueChanges = record.aStatusWert;
        slot.state = record.aStatusColor;
        slot.captionChanges = record.aStatusLabel;
    }
    for (int slot = kFieldCount; slot < kWebSlotCount; ++slot) {
        snapshot.valueSlots[static_cast<std::size_t>(slot)] = WebSlot{};
    }
}

}  // namespace dezimo
