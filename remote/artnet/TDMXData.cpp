/*
 * Keeps the Art-Net output settings and four DMX frames in three slots (two backups, one in force)
 * and fills one ArtDmx packet from them; each change of Net, SubNet or Universe rebuilds the
 * packet header, and GetSendData copies a frame into it only when needed.
 */
#include "remote/artnet/TDMXData.h"

#include <algorithm>

namespace dezimo {

namespace {

// The frame index of a frame mode (low four bits), or -1 for a blank frame.
int frameIndex(int mode) {
    // Only the low four bits choose the frame, so editing modes 16..20 map to the same indices as
    // 0..4; 3 and 5..15 give a blank frame.
    switch (mode & 0x0F) {
        case kDmxModeNormal:
            return 0;
        case kDmxModeWarning:
            return 1;
        case kDmxModeExceeded:
            return 2;
        case kDmxModeNoMeasurement:
            return 3;
        default:
            return -1;
    }
}

void loadFrame(TDMXData::Frame& frame, const DmxFrame& stored) {
    frame.fill(0);
    // A stored frame longer than 512 bytes is cut; a shorter one leaves zeros after its data, e.g.
    // 100 stored bytes fill channels 0..99.
    std::copy_n(stored.begin(), std::min(stored.size(), frame.size()), frame.begin());
}

}  // namespace

TDMXData::TDMXData() {
    BuildDmxHeader();
}

void TDMXData::BackItUp(int backUpId) {
    if (backUpId == 0 || backUpId == 1) {
        m_slots[backUpId] = current();
    }
}

void TDMXData::RestoreBackUp(int backUpId) {
    if (backUpId == 0 || backUpId == 1) {
        current() = m_slots[backUpId];
        // The restored slot may hold another Net, SubNet or Universe, so the header is rebuilt,
        // which also sets the sequence back to 0.
        BuildDmxHeader();
    }
}

void TDMXData::LoadFromReg(const ArtNetSettings& reg) {
    Values& v = current();
    loadFrame(v.frames[0], reg.dmxNormal);
    loadFrame(v.frames[1], reg.dmxWarn);
    loadFrame(v.frames[2], reg.dmxOver);
    loadFrame(v.frames[3], reg.dmxNoMeasurement);
    v.subNet = reg.subNet;
    v.ip = reg.targetIp;
    v.show = reg.show;
    // Net is kept to 7 bits here; SubNet and Universe are stored as given and masked only when
    // written into the header.
    v.net = reg.net & 0x7F;
    v.universe = reg.universe;
    v.use = reg.use;
    BuildDmxHeader();
}

void TDMXData::SaveToReg(ArtNetSettings& reg) const {
    const Values& v = current();
    reg.dmxNormal.assign(v.frames[0].begin(), v.frames[0].end());
    reg.dmxWarn.assign(v.frames[1].begin(), v.frames[1].end());
    reg.dmxOver.assign(v.frames[2].begin(), v.frames[2].end());
    reg.dmxNoMeasurement.assign(v.frames[3].begin(), v.frames[3].end());
    reg.subNet = v.subNet;
    reg.targetIp = v.ip;
    reg.show = v.show;
    reg.net = v.net;
    reg.universe = v.universe;
    reg.use = v.use;
}

void TDMXData::SetSubNode(int newSubNode) {
    current().subNet = newSubNode;
    BuildDmxHeader();
}

void TDMXData::SetNode(int newNode) {
    current().net = newNode & 0x7F;
    BuildDmxHeader();
}

void TDMXData::SetUniverse(int newUni) {
    current().universe = newUni;
    BuildDmxHeader();
}

void TDMXData::SetDMXShow(bool showPeak, bool showLeq, bool showLeqK) {
    current().show =
        (showPeak ? kDmxShowPeak : 0) | (showLeq ? kDmxShowLeq : 0) | (showLeqK ? kDmxShowLeqK : 0);
}

void TDMXData::BuildDmxHeader() {
    InitHeader(m_artNetOut, kOpDmx);
    const Values& v = current();
    m_artNetOut[kArtDmxSequenceOffset] = 0;
    m_artNetOut[13] = 1;  // physical port
    m_artNetOut[14] = static_cast<std::uint8_t>((v.subNet & 0x0F) * 16 + (v.universe & 0x0F));
    m_artNetOut[15] = static_cast<std::uint8_t>(v.net & 0x7F);
    m_artNetOut[16] = 0x02;  // length 512, big-endian
    m_artNetOut[17] = 0x00;
}

std::span<const std::uint8_t> TDMXData::GetSendData(int mode) {
    // Any bit in 0xF0 (editing modes) forces a copy on every send; otherwise the frame bytes stay
    // from the last copy. Once Reset has stored -1, the next mode cannot match it, so that send
    // copies.
    if ((mode & 0xF0) != 0 || mode != m_oldMode) {
        const int index = frameIndex(mode);
        const Frame frame = index < 0 ? Frame{} : current().frames[index];
        std::copy(frame.begin(), frame.end(), m_artNetOut.begin() + kArtDmxDataOffset);
    }
    std::uint8_t& sequence = m_artNetOut[kArtDmxSequenceOffset];
    // Skips 0: after BuildDmxHeader sets it to 0 the next packet carries 1, and 255 wraps to 1.
    sequence = sequence == 255 ? 1 : static_cast<std::uint8_t>(sequence + 1);
    m_oldMode = mode;
    return m_artNetOut;
}

void TDMXData::UpdateVal(int mode, int kanal, int wert) {
    const int editing = mode & 0x3F;
    // The 0x3F mask drops higher bits, so e.g. 80 edits like 16, while 32 or 48 fail the 0x30
    // test.
    if ((editing & 0x30) != kDmxModeEditing || frameIndex(editing) < 0 || kanal < 0 ||
        kanal >= static_cast<int>(kDmxFrameSize)) {
        return;
    }
    current().frames[frameIndex(editing)][kanal] = static_cast<std::uint8_t>(std::clamp(wert, 0, 255));
}

TDMXData::Frame TDMXData::GetData(int mode) const {
    // Accepts only a plain mode 0..15 or that plus 16; e.g. 20 gives frame 3, while 36 or -1 gives
    // zeros.
    const bool known = mode == (mode & 0x0F) || mode == ((mode & 0x0F) | kDmxModeEditing);
    const int index = known ? frameIndex(mode) : -1;
    return index < 0 ? Frame{} : current().frames[index];
}

}  // namespace dezimo
