// The DMX frames and settings: the ArtDmx packet each send produces, the editing backups and the
// stored settings.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "remote/artnet/TDMXData.h"

namespace dezimo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the packet that GetSendData builds for `mode` into a byte vector so tests can index and
// compare it. Each call counts as one send and so advances the sequence counter, which the
// sequence test relies on.
Bytes sent(TDMXData& data, int mode) {
    const auto packet = data.GetSendData(mode);
    return Bytes(packet.begin(), packet.end());
}

// A frame editor's change: channel `kanal` of the frame of `mode` (0, 1, 2, 4) set to `wert`.
void edit(TDMXData& data, int mode, int kanal, int wert) {
    // Adding kDmxModeEditing to the frame's mode is what makes UpdateVal change a frame; a bare
    // frame mode changes nothing, as the test of the editing modes shows.
    data.UpdateVal(mode + kDmxModeEditing, kanal, wert);
}

TEST(TDMXData, PacketIsArtDmxForThePortAddress) {
    TDMXData data;
    data.SetNode(0x85);  // masked to 7 bits: Net 5
    data.SetSubNode(3);
    data.SetUniverse(9);
    edit(data, kDmxModeNoMeasurement, 0, 11);
    // Channel 511 is the last of 512, so it lands on byte 529, the final one: 18 header bytes plus
    // 512 data bytes.
    edit(data, kDmxModeNoMeasurement, 511, 22);
    const Bytes p = sent(data, kDmxModeNoMeasurement);
    ASSERT_EQ(p.size(), 530u);
    // Byte 12 is the sequence, 1 on a first send. Byte 14 packs the SubNet into the high nibble
    // and the universe into the low one, so 3 and 9 give 0x39. Byte 15 is the masked Net, and
    // bytes 16 and 17 give the data length 512, high byte first.
    const Bytes header = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0, 14, 1, 1, 0x39, 5, 0x02, 0x00};
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 18), header);
    EXPECT_EQ(p[18], 11) << "channel 1";
    EXPECT_EQ(p[529], 22) << "channel 512";
    // GetNode reports the masked value, so the 0x85 that was set reads back as 5.
    EXPECT_EQ(data.GetNode(), 5);
}

TEST(TDMXData, SequenceRunsOneTo255AndRestartsWithANewAddress) {
    TDMXData data;
    std::vector<int> sequence;
    for (int n = 0; n < 257; ++n) {
        // Byte 12 of each packet is the sequence number; 257 sends cover one full wrap and one
        // more.
        sequence.push_back(sent(data, 0)[12]);
    }
    EXPECT_EQ(sequence[0], 1);
    EXPECT_EQ(sequence[254], 255);
    // After 255 the counter returns to 1 rather than 0, so the 256th send carries 1 and the 257th
    // carries 2.
    EXPECT_EQ(sequence[255], 1) << "0 is never sent";
    EXPECT_EQ(sequence[256], 2);
    // A new address restarts the sequence, so the next packet carries 1 instead of 3.
    data.SetSubNode(1);
    const Bytes p = sent(data, 0);
    EXPECT_EQ(p[12], 1);
    EXPECT_EQ(p[14], 0x10) << "the new SubNet is in the next packet";
}

TEST(TDMXData, FrameIsCopiedWhenTheModeChangesOrIsBeingEdited) {
    TDMXData data;
    edit(data, kDmxModeWarning, 5, 100);
    // The first send in warning mode copies the edited frame into the packet's data part.
    EXPECT_EQ(sent(data, kDmxModeWarning)[18 + 5], 100);
    edit(data, kDmxModeWarning, 5, 200);
    // A repeated send in the same mode without the editing flag reuses the data part, so the edit
    // to 200 stays unseen until the mode changes.
    EXPECT_EQ(sent(data, kDmxModeWarning)[18 + 5], 100) << "same mode: the data part stays";
    // Sending normal mode switches frames, so the following warning send counts as a change and
    // picks up the 200.
    EXPECT_EQ(sent(data, kDmxModeNormal)[18 + 5], 0);
    EXPECT_EQ(sent(data, kDmxModeWarning)[18 + 5], 200);
    // While edited, every send shows the newest values.
    edit(data, kDmxModeWarning, 5, 7);
    // With kDmxModeEditing added to the send mode, every send copies the frame, so each edit shows
    // at once.
    EXPECT_EQ(sent(data, kDmxModeWarning + kDmxModeEditing)[18 + 5], 7);
    edit(data, kDmxModeWarning, 5, 8);
    EXPECT_EQ(sent(data, kDmxModeWarning + kDmxModeEditing)[18 + 5], 8);
    // Reset forces the copy in the same mode.
    edit(data, kDmxModeNormal, 0, 1);
    EXPECT_EQ(sent(data, kDmxModeNormal)[18], 1);
    edit(data, kDmxModeNormal, 0, 2);
    // Reset makes the next send copy the frame even though the mode did not change; without it the
    // packet would still carry 1.
    data.Reset();
    EXPECT_EQ(sent(data, kDmxModeNormal)[18], 2);
}

TEST(TDMXData, BlankModesSendZeros) {
    TDMXData data;
    for (const int mode : {0, 1, 2, 4}) {
        for (int channel = 0; channel < 512; ++channel) {
            // Sets every channel of all four frames to 255, so any copy of a frame would show in
            // the checks below.
            edit(data, mode, channel, 255);
        }
    }
    for (const int mode : {3, 5, 15, 255, 254, -1, 19}) {
        SCOPED_TRACE(mode);
        // A send in mode 0 first makes each tested mode a change of mode, so a frame would be
        // copied if that mode had one.
        sent(data, 0);
        const Bytes p = sent(data, mode);
        // Only modes 0, 1, 2 and 4 own frames; every other value tried here, negative ones
        // included, gives 512 zero bytes after the header.
        EXPECT_EQ(Bytes(p.begin() + 18, p.end()), Bytes(512, 0));
    }
}

TEST(TDMXData, OnlyTheFourEditingModesChangeAFrame) {
    TDMXData data;
    for (const int mode : {0, 1, 2, 4, 19, 21, 32, 48, 35}) {
        // Bare frame modes, and values whose lower six bits name no editable frame, leave every
        // frame untouched.
        data.UpdateVal(mode, 3, 9);
    }
    // Channels outside 0 to 511 are ignored even with a valid mode.
    data.UpdateVal(16, -1, 9);
    data.UpdateVal(16, 512, 9);
    for (const int mode : {0, 1, 2, 4}) {
        EXPECT_EQ(data.GetData(mode), TDMXData::Frame{}) << mode;
    }
    // The lower six bits decide: 64 + 18 edits the exceeded frame, and only that one.
    data.UpdateVal(64 + 18, 3, 9);
    // The exceeded frame reads the same with or without the editing flag added to the mode.
    EXPECT_EQ(data.GetData(kDmxModeExceeded)[3], 9);
    EXPECT_EQ(data.GetData(kDmxModeExceeded + kDmxModeEditing)[3], 9);
    EXPECT_EQ(data.GetData(kDmxModeWarning), TDMXData::Frame{});
    EXPECT_EQ(data.GetData(32 + kDmxModeExceeded), TDMXData::Frame{}) << "not a frame mode";
}

TEST(TDMXData, RestoringABackupUndoesEveryEdit) {
    TDMXData data;
    edit(data, kDmxModeExceeded, 10, 50);
    data.SetIp("10.0.0.5");
    data.SetNode(2);
    data.SetDMXShow(true, false, false);
    const auto before = data.GetData(kDmxModeExceeded);
    // Slot 1 takes a copy of the frames together with the IP, the Net and the show flags;
    // everything after this line changes all of them.
    data.BackItUp(1);
    for (int channel = 0; channel < 512; ++channel) {
        edit(data, kDmxModeExceeded, channel, 0);
    }
    edit(data, kDmxModeExceeded, 11, 192);
    data.SetIp("10.0.0.6");
    data.SetNode(3);
    data.SetDMXShow(true, true, true);
    data.RestoreBackUp(1);
    EXPECT_EQ(data.GetData(kDmxModeExceeded), before);
    EXPECT_EQ(data.GetIp(), "10.0.0.5");
    EXPECT_EQ(data.GetNode(), 2);
    // The show flags set before the backup, true, false, false, read back as kDmxShowPeak.
    EXPECT_EQ(data.GetDMXShow(), kDmxShowPeak);
    // Byte 15 of the next packet carries the restored Net 2, not 3.
    EXPECT_EQ(sent(data, 2)[15], 2) << "the header follows the restored Net";
    // The backup is a copy: editing after the restore leaves it as it was.
    edit(data, kDmxModeExceeded, 10, 1);
    data.RestoreBackUp(1);
    // A second restore again gives 50, so the edit after the first restore did not reach the
    // backup.
    EXPECT_EQ(data.GetData(kDmxModeExceeded)[10], 50);
    data.BackItUp(2);  // ignored
    // Slot 2 never took a backup, so restoring it leaves the frame unchanged and channel 10 stays
    // 50.
    data.RestoreBackUp(2);
    EXPECT_EQ(data.GetData(kDmxModeExceeded)[10], 50);
}

TEST(TDMXData, SettingsRoundTripAndDamagedValuesAreTamed) {
    ArtNetSettings stored;
    stored.dmxWarn = DmxFrame{1, 2, 3};  // shorter than a frame
    stored.dmxOver = DmxFrame(600, 7);   // longer
    stored.net = 0x1FF;
    stored.subNet = 4;
    stored.universe = 6;
    stored.targetIp = "127.0.0.1";
    stored.show = 2;
    stored.use = true;
    TDMXData data;
    // LoadFromReg pads a short frame with zeros, cuts a long one to 512 channels and masks the Net
    // to 7 bits: 0x1FF becomes 0x7F.
    data.LoadFromReg(stored);
    EXPECT_EQ(data.GetData(kDmxModeWarning)[2], 3);
    EXPECT_EQ(data.GetData(kDmxModeWarning)[3], 0);
    EXPECT_EQ(data.GetData(kDmxModeExceeded)[511], 7);
    EXPECT_EQ(data.GetNode(), 0x7F);
    const Bytes p = sent(data, 1);
    // SubNet 4 in the high nibble and universe 6 in the low one give 0x46.
    EXPECT_EQ(p[14], 0x46);
    EXPECT_EQ(p[15], 0x7F);

    ArtNetSettings saved;
    // SaveToReg writes each frame as exactly 512 channels, so the short frame is saved padded, the
    // long one trimmed, and a frame never loaded as 512 zeros.
    data.SaveToReg(saved);
    EXPECT_EQ(saved.dmxWarn.size(), 512u);
    EXPECT_EQ(saved.dmxOver, DmxFrame(512, 7));
    EXPECT_EQ(saved.net, 0x7F);
    EXPECT_EQ(saved.targetIp, "127.0.0.1");
    EXPECT_EQ(saved.show, 2);
    EXPECT_TRUE(saved.use);
    EXPECT_EQ(saved.dmxNormal, DmxFrame(512, 0));
}

TEST(TDMXData, DefaultsAreThoseOfAFreshInstallation) {
    TDMXData data;
    EXPECT_EQ(data.GetIp(), "192.168.0.91");
    EXPECT_FALSE(data.GetUseIt());
    // A fresh instance has the show value 7, and its first send carries sequence 1.
    EXPECT_EQ(data.GetDMXShow(), 7);
    EXPECT_EQ(sent(data, 0)[12], 1);
}

}  // namespace
}  // namespace dezimo
