/*
 * Gives googletest a printer for TDZPreset, so a failed comparison of two presets shows every
 * measurement slot and every flag instead of raw bytes.
 */
#pragma once
// Readable test failure messages for presets.

#include <ostream>

#include "regulation/Preset.h"

namespace dezimo {

// googletest finds this through argument-dependent lookup because it sits in the namespace of
// TDZPreset. Each slot prints its type, filter, duration, warning level, limit and status in that
// order.
inline void PrintTo(const TDZPreset& p, std::ostream* os) {
    *os << "{";
    for (const TPresetMessung& m : p.messungen) {
        *os << "[" << m.ART << " " << m.Filter << " " << m.Dauer << " " << m.Gelb << " " << m.Rot << " " << m.Status
            << "] ";
    }
    *os << "vor='" << p.vor << "' InfoD='" << p.InfoD << "' InfoE='" << p.InfoE << "' fn='" << p.fn
        << "' offCheck=" << p.offCheck << " kalAb=" << p.kalAb << " naKoS=" << p.naKoS << " checkH=" << p.checkH
        << " isUser=" << p.isUser << " endDirect=" << p.endDirect << " linkLeqK=" << p.linkLeqK
        << " lastModDate=" << p.lastModDate << " leqColorMode=" << p.leqColorMode << "}";
}

}  // namespace dezimo
