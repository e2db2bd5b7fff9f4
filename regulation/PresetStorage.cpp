/*
 * Maps a preset to flat value names in the settings store and back, one name per slot field and
 * per preset-wide field, each built from a prefix so that the current and the user preset share
 * the code. Reading and writing use the same names, and both drop `endDirect` while `offCheck` is
 * on. Writing never calls save on the store; the caller must do that.
 */
#include "regulation/PresetStorage.h"

#include <limits>

#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

std::string slotName(std::string_view prefix, int slot, const char* field) {
    // The slot is zero-based but stored one-based: prefix "User", slot 2 and field "Ge" give
    // "User3Ge".
    return std::string(prefix) + std::to_string(slot + 1) + field;
}

std::string name(std::string_view prefix, const char* field) {
    return std::string(prefix) + field;
}

// A number that is stored but cannot be read (the store warns about it) must not quietly become
// its default: it reads as a value outside every range, so that the preset check refuses the
// preset instead.
int storedInteger(const SettingsStore& store, const std::string& valueName, int dflt) {
    // The fallback handed to readInteger is the out-of-range marker INT_MIN, not `dflt`; `dflt` is
    // used only when the name is absent.
    return store.contains(valueName) ? store.readInteger(valueName, std::numeric_limits<int>::min()) : dflt;
}
double storedFloat(const SettingsStore& store, const std::string& valueName, double dflt) {
    // NaN compares false against every bound, so no range check can accept it.
    return store.contains(valueName) ? store.readFloat(valueName, std::numeric_limits<double>::quiet_NaN())
                                     : dflt;
}

}  // namespace

TDZPreset readStoredPreset(const SettingsStore& store, std::string_view prefix, TDateTime now) {
    TDZPreset p;
    for (int slot = 0; slot < 3; ++slot) {
        // Defaults come per slot, because each of the three slots has its own built-in values.
        const TPresetMessung d = defaultSlot(slot);
        TPresetMessung& m = p.messungen[static_cast<std::size_t>(slot)];
        m.ART = storedInteger(store, slotName(prefix, slot, "ART"), d.ART);
        m.Filter = storedInteger(store, slotName(prefix, slot, "Filter"), d.Filter);
        m.Dauer = storedInteger(store, slotName(prefix, slot, "Dauer"), d.Dauer);
        m.Gelb = storedFloat(store, slotName(prefix, slot, "Ge"), d.Gelb);
        m.Rot = storedFloat(store, slotName(prefix, slot, "Ro"), d.Rot);
        m.Status = storedInteger(store, slotName(prefix, slot, "S"), d.Status);
    }
    p.vor = store.readString(name(prefix, "Vor"), GetText(kTextUserDefined));
    p.InfoD = store.readString(name(prefix, "infoD"), GetTextLang(kTextUserDefined, kLangGerman));
    p.InfoE = store.readString(name(prefix, "infoE"), GetTextLang(kTextUserDefined, kLangEnglish));
    p.offCheck = store.readBool(name(prefix, "KalNach"), true);
    p.kalAb = store.readBool(name(prefix, "KalAb"), true);
    p.naKoS = storedInteger(store, name(prefix, "NaKoS"), 0);
    p.checkH = store.readBool(name(prefix, "CheckH"), true);
    // The mask is applied on read as well as on write, so a hand-edited store cannot switch
    // `endDirect` on together with `offCheck`.
    p.endDirect = store.readBool(name(prefix, "EndDirect"), false) && !p.offCheck;
    // A preset that was never saved takes the caller's time as its modification date.
    p.lastModDate = storedFloat(store, name(prefix, "LastModDate"), now);
    p.linkLeqK = store.readBool(name(prefix, "LeqK"), true);
    p.leqColorMode = storedInteger(store, name(prefix, "LeqColorMode"), 1);
    p.isUser = true;
    return p;
}

void writeStoredPreset(SettingsStore& store, std::string_view prefix, const TDZPreset& p) {
    for (int slot = 0; slot < 3; ++slot) {
        const TPresetMessung& m = p.messungen[static_cast<std::size_t>(slot)];
        store.writeInteger(slotName(prefix, slot, "ART"), m.ART);
        store.writeInteger(slotName(prefix, slot, "Filter"), m.Filter);
        store.writeInteger(slotName(prefix, slot, "Dauer"), m.Dauer);
        store.writeFloat(slotName(prefix, slot, "Ge"), m.Gelb);
        store.writeFloat(slotName(prefix, slot, "Ro"), m.Rot);
        store.writeInteger(slotName(prefix, slot, "S"), m.Status);
    }
    // Flags are written as the integers 1 and 0, while readStoredPreset reads them back with
    // readBool.
    const auto flag = [](bool b) { return b ? 1 : 0; };
    store.writeString(name(prefix, "Vor"), p.vor);
    store.writeString(name(prefix, "infoD"), p.InfoD);
    store.writeString(name(prefix, "infoE"), p.InfoE);
    store.writeInteger(name(prefix, "KalNach"), flag(p.offCheck));
    store.writeInteger(name(prefix, "KalAb"), flag(p.kalAb));
    store.writeInteger(name(prefix, "NaKoS"), p.naKoS);
    store.writeInteger(name(prefix, "CheckH"), flag(p.checkH));
    store.writeInteger(name(prefix, "EndDirect"), flag(p.endDirect && !p.offCheck));
    store.writeFloat(name(prefix, "LastModDate"), p.lastModDate);
    store.writeInteger(name(prefix, "LeqK"), flag(p.linkLeqK));
    store.writeInteger(name(prefix, "LeqColorMode"), p.leqColorMode);
}

}  // namespace dezimo
