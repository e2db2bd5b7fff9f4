/*
 * Each setter first updates the settings model, then writes the same keys to the store and saves
 * it at once, returning the save's status. The model keeps the new value even when the save fails.
 */
#include "app/control/RunMarkers.h"

namespace dezimo {

Status RunMarkers::setMessung(int value) {
    m_settings.run.messung = value;
    m_store.writeInteger("Messung", value);
    return m_store.save();
}

Status RunMarkers::setStarted(TDateTime start) {
    m_settings.run.laeuft = true;
    m_settings.run.start = start;
    m_store.writeBool("Laeuft", true);
    m_store.writeDateTime("Start", start);
    return m_store.save();
}

Status RunMarkers::setLaeuft(bool running) {
    m_settings.run.laeuft = running;
    m_store.writeBool("Laeuft", running);
    return m_store.save();
}

}  // namespace dezimo
