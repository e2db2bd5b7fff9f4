/*
 * Tracks a source's volume as a factor converted to tenths of a decibel. watch subscribes to the
 * server's source events and queries the source once. onEvent queries again on each change event
 * for the followed index. onInfo stores the answer, counting and reporting it as a change only
 * after the first reading and only when the value differs.
 */
#include "audio/pulse/PulseSourceVolume.h"

#include <cmath>
#include <utility>

namespace dezimo::audio {

int volumeTenthsDb(double factor) {
    // Written as !(factor > 0) so that NaN also yields unknown.
    if (!(factor > 0.0)) {
        return kSourceVolumeUnknown;
    }
    // Example: factor 0.5 gives 200 × log10 0.5 ≈ -60.2, rounded to -60, that is -6.0 dB.
    return static_cast<int>(std::lround(200.0 * std::log10(factor)));
}

void PulseSourceVolume::watch(pa_context* context, std::uint32_t index) {
    m_index = index;
    // Cleared so the first answer after watch sets a baseline instead of counting as a change.
    m_read = false;
    m_volume = kSourceVolumeUnknown;
    m_changes = 0;
    pa_context_set_subscribe_callback(context, &PulseSourceVolume::onEvent, this);
    if (pa_operation* subscribed =
            pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE, nullptr, nullptr)) {
        pa_operation_unref(subscribed);
    }
    read(context);
}

void PulseSourceVolume::stop(pa_context* context) {
    pa_context_set_subscribe_callback(context, nullptr, nullptr);
    // Answers still in flight no longer match m_index, so onInfo drops them.
    m_index = PA_INVALID_INDEX;
}

void PulseSourceVolume::read(pa_context* context) {
    if (pa_operation* query =
            pa_context_get_source_info_by_index(context, m_index, &PulseSourceVolume::onInfo, this)) {
        pa_operation_unref(query);
    }
}

void PulseSourceVolume::onEvent(pa_context* context, pa_subscription_event_type_t type, std::uint32_t index,
                                void* self) noexcept {
    auto& watcher = *static_cast<PulseSourceVolume*>(self);
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SOURCE && kind == PA_SUBSCRIPTION_EVENT_CHANGE &&
        index == watcher.m_index) {
        watcher.read(context);
    }
}

void PulseSourceVolume::onInfo(pa_context*, const pa_source_info* info, int, void* self) noexcept {
    auto& watcher = *static_cast<PulseSourceVolume*>(self);
    if (info == nullptr || info->index != watcher.m_index) {
        return;  // the end of the list, or an answer for a source no longer followed
    }
    const int volume =
        info->mute ? kSourceMuted : volumeTenthsDb(pa_sw_volume_to_linear(pa_cvolume_avg(&info->volume)));
    const int before = watcher.m_volume.exchange(volume);
    // A source changes for many reasons (its state, its latency); only the volume counts.
    if (std::exchange(watcher.m_read, true) && volume != before) {
        watcher.m_changes.fetch_add(1);
        if (watcher.m_onChange) {
            watcher.m_onChange();
        }
    }
}

}  // namespace dezimo::audio
