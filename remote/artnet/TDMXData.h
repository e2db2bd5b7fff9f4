#pragma once
// `TDMXData`: the Art-Net output's settings and its four DMX frames (normal range, warning, limit
// exceeded, no measurement), each kept three times: slot 2 is in force, slots 0 and 1 are the
// backups the options dialog (0) and the frame editor (1) restore on Cancel. It also holds the
// ArtDmx packet that is filled and sent every 150 ms.
//
// Frame modes: 0 normal, 1 warning, 2 exceeded, 4 no measurement, any other value of the low four
// bits a blank frame of 512 zeros; +16 (editing modes 16, 17, 18, 20) copies the frame anew on
// every send so that edits show at once.
//
// One process-wide instance; user-interface thread.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "remote/artnet/ArtNetPackets.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

inline constexpr int kDmxModeNormal = 0;
inline constexpr int kDmxModeWarning = 1;
inline constexpr int kDmxModeExceeded = 2;
inline constexpr int kDmxModeBlank = 3;
inline constexpr int kDmxModeNoMeasurement = 4;
inline constexpr int kDmxModeEditing = 16;  // added to a frame mode while its frame is edited

// `dmxShow` bits: which quantities decide the frame.
inline constexpr int kDmxShowPeak = 1;
inline constexpr int kDmxShowLeq = 2;
inline constexpr int kDmxShowLeqK = 4;

class TDMXData {
public:
    using Frame = std::array<std::uint8_t, kDmxFrameSize>;

    TDMXData();

    // Copies the values in force into backup slot 0 or 1 (other ids are ignored), and back.
    void BackItUp(int backUpId);
    void RestoreBackUp(int backUpId);

    // The stored settings; a stored frame of another length fills what it has, the rest zero.
    void LoadFromReg(const ArtNetSettings& reg);
    void SaveToReg(ArtNetSettings& reg) const;

    const std::string& GetIp() const { return current().ip; }
    void SetIp(const std::string& newIp) { current().ip = newIp; }
    int GetSubNode() const { return current().subNet; }
    void SetSubNode(int newSubNode);
    int GetNode() const { return current().net; }
    void SetNode(int newNode);  // masked to 7 bits
    int GetSubUni() const { return current().universe; }
    void SetUniverse(int newUni);
    bool GetUseIt() const { return current().use; }
    void SetUseIt(bool useIt) { current().use = useIt; }
    void SetDMXShow(bool showPeak, bool showLeq, bool showLeqK);
    int GetDMXShow() const { return current().show; }

    // The next send copies its frame whatever the mode.
    void Reset() { m_oldMode = -1; }
    // The ArtDmx packet for `mode`: the frame copied in when the mode is an editing mode or
    // differs from the last send's, the sequence number advanced (1..255, then 1 again).
    std::span<const std::uint8_t> GetSendData(int mode);
    // Sets channel `kanal` (0..511) of the frame being edited in mode 16, 17, 18 or 20 (lower six
    // bits); anything else is ignored.
    void UpdateVal(int mode, int kanal, int wert);
    // The frame in force for mode 0/16, 1/17, 2/18 or 4/20; 512 zeros for any other mode.
    Frame GetData(int mode) const;

private:
    struct Values {
        std::array<Frame, 4> frames{};  // normal, warning, exceeded, no measurement
        std::string ip = "192.168.0.91";
        int subNet = 0;
        int universe = 0;
        int net = 0;
        bool use = false;
        int show = kDmxShowPeak | kDmxShowLeq | kDmxShowLeqK;
    };
    static constexpr int kCurrent = 2;

    Values& current() { return m_slots[kCurrent]; }
    const Values& current() const { return m_slots[kCurrent]; }
    // Rebuilds the ArtDmx header from Net, SubNet and Universe; the sequence starts again.
    void BuildDmxHeader();

    std::array<Values, 3> m_slots;
    std::array<std::uint8_t, kArtDmxSize> m_artNetOut{};
    int m_oldMode = -1;
};

}  // namespace dezimo
