// The options page "DMX" and the frame editor (offscreen): the controls applied to the Art-Net
// values at once, Cancel restoring frames and node, the nodes found on loopback filling the
// device list, and the editor's selection and value keys.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <string>
#include <vector>

#include "app/control/CommandCodes.h"
#include "app/ui/options/DmxPage.h"
#include "app/ui/options/TDMXSetup.h"
#include "common/CommandSink.h"
#include "display/ui/PaintArea.h"
#include "display/ui/UiScale.h"
#include "display_ui/GuiTestSupport.h"
#include "remote/artnet/ArtNetLink.h"
#include "remote/net/UdpSocket.h"
#include "tests/app_ui/DialogShot.h"
#include "tests/app_ui/OptionsPageTestSupport.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

using test::child;
using test::clickRow;
using Bytes = std::vector<std::uint8_t>;

// Editing variants of the normal, warning and exceeded frames, formed by adding kDmxModeEditing to
// the frame's mode; GetData, UpdateVal and the preview command take these values.
constexpr int kEditNormal = kDmxModeEditing + kDmxModeNormal;
constexpr int kEditWarning = kDmxModeEditing + kDmxModeWarning;
constexpr int kEditExceeded = kDmxModeEditing + kDmxModeExceeded;

// Command sink that keeps every posted command in order, so tests can check what the page posted
// and in which sequence.
class RecordingSink final : public CommandSink {
public:
    void PostCommand(int code, std::int64_t arg) override { posted.push_back({code, arg}); }
    // The last `n` commands as (code, argument) pairs.
    std::vector<std::pair<int, std::int64_t>> last(std::size_t n) const {
        std::vector<std::pair<int, std::int64_t>> tail;
        // Starts at size minus min(n, size), so asking for more than were posted returns them all
        // and n of 0 returns none; with 5 posted and n of 2 it copies indices 3 and 4.
        for (std::size_t i = posted.size() - std::min(n, posted.size()); i < posted.size(); ++i) {
            tail.emplace_back(posted[i].code, posted[i].arg);
        }
        return tail;
    }
    std::vector<Command> posted;
};

// Everything the page stores, compared field by field.
void expectSameArtNet(const TDMXData& actual, const TDMXData& expected) {
    // Both sides go through SaveToReg, so the comparison covers exactly the values that would be
    // stored, all three frames included.
    ArtNetSettings a;
    ArtNetSettings e;
    actual.SaveToReg(a);
    expected.SaveToReg(e);
    EXPECT_EQ(a.dmxNormal, e.dmxNormal);
    EXPECT_EQ(a.dmxWarn, e.dmxWarn);
    EXPECT_EQ(a.dmxOver, e.dmxOver);
    EXPECT_EQ(a.dmxNoMeasurement, e.dmxNoMeasurement);
    EXPECT_EQ(a.targetIp, e.targetIp);
    EXPECT_EQ(a.net, e.net);
    EXPECT_EQ(a.subNet, e.subNet);
    EXPECT_EQ(a.universe, e.universe);
    EXPECT_EQ(a.show, e.show);
    EXPECT_EQ(a.use, e.use);
}

class DmxPageTest : public GuiTest {
protected:
    DmxPageTest() : m_node(UdpSocket::bind(Ipv4Endpoint{kIpv4Loopback, 0}, false).value()) {
        m_dmx.SetUseIt(true);
        m_dmx.SetIp("127.0.0.1");
        m_dmx.SetNode(3);
        m_dmx.SetSubNode(2);
        m_dmx.SetUniverse(7);
        m_dmx.SetDMXShow(true, false, true);
        m_dmx.UpdateVal(kEditNormal, 0, 10);
        m_dmx.UpdateVal(kEditWarning, 1, 20);
        m_dmx.UpdateVal(kEditExceeded, 511, 30);
    }

    // Link options aimed at the fake node: listen on any free port, send and poll to the node's
    // own port, and report loopback as the only local address.
    ArtNetLinkOptions options() const {
        ArtNetLinkOptions o;
        o.listenPort = 0;
        o.targetPort = m_node.localEndpoint().port;
        o.pollTarget = m_node.localEndpoint();
        o.localAddresses = [] { return std::vector<std::uint32_t>{kIpv4Loopback}; };
        return o;
    }

    // A node's ArtPollReply from 127.0.0.1 with DMX outputs on ports 1 and 3 (SwOut 2 and 5),
    // NetSwitch 1, SubSwitch 3: the Port-Addresses 0x132 and 0x135.
    void answerAsNode(ArtNetLink& link) {
        Bytes reply(kArtPollReplySize, 0);
        const std::string id = "Art-Net";
        std::copy(id.begin(), id.end(), reply.begin());
        reply[9] = 0x21;
        reply[10] = 127;
        reply[13] = 1;
        reply[18] = 1;
        reply[19] = 3;
        reply[174] = 0x80;
        reply[176] = 0x80;
        reply[190] = 2;
        reply[192] = 5;
        const std::string name = "Warning lamps";
        std::copy(name.begin(), name.end(), reply.begin() + 44);
        // The reply goes to the first endpoint the link is bound to, so StartArtNet must have run.
        ASSERT_TRUE(m_node.sendTo(link.boundEndpoints().front(), reply));
        // Polls the link up to 100 times with 10 ms pauses, about a second, until the single reply
        // has produced two devices, one for each Port-Address.
        for (int n = 0; n < 100 && link.control()->GetNumDevices() < 2; ++n) {
            (void)link.ReceivePending();
            ::usleep(10000);
        }
        ASSERT_EQ(link.control()->GetNumDevices(), 2);
    }

    UdpSocket m_node;
    TDMXData m_dmx;
    RecordingSink m_sink;
};

TEST_F(DmxPageTest, ControlsShowAndChangeTheValuesInForce) {
    ArtNetLink link(m_dmx, options());
    DmxPage page(m_dmx, link, m_sink);
    page.Load(OptionsValues{});
    page.show();
    // Showing the page posts the preview command with 255 at once.
    EXPECT_EQ(m_sink.last(1), (std::vector<std::pair<int, std::int64_t>>{{kCmdArtNetPreview, 255}}))
        << "blank frames while the dialog is open";

    SelBoxPanel& switches = *child<SelBoxPanel>(page, "pbDmxSwitches");
    EXPECT_TRUE(switches.box(DmxPage::kRowUse).GetIsSelected());
    EXPECT_TRUE(switches.box(DmxPage::kRowPeak).GetIsSelected());
    EXPECT_FALSE(switches.box(DmxPage::kRowLeq).GetIsSelected());
    EXPECT_TRUE(switches.box(DmxPage::kRowLeqK).GetIsSelected());
    QLineEdit& ip = *child<QLineEdit>(page, "edIp");
    EXPECT_EQ(ip.text(), "127.0.0.1");
    EXPECT_TRUE(ip.isVisibleTo(&page));
    EXPECT_EQ(child<QSpinBox>(page, "edNet")->value(), 3);
    EXPECT_EQ(child<QSpinBox>(page, "edSubNet")->value(), 2);
    EXPECT_EQ(child<QSpinBox>(page, "edUniverse")->value(), 7);

    // Every change is in force at once.
    clickRow(switches, DmxPage::kRowPeak);
    clickRow(switches, DmxPage::kRowLeq);
    EXPECT_EQ(m_dmx.GetDMXShow(), kDmxShowLeq | kDmxShowLeqK);
    // Each spin box writes straight into m_dmx; no apply step is needed before the getters see the
    // value.
    child<QSpinBox>(page, "edNet")->setValue(100);
    child<QSpinBox>(page, "edSubNet")->setValue(15);
    child<QSpinBox>(page, "edUniverse")->setValue(0);
    EXPECT_EQ(m_dmx.GetNode(), 100);
    EXPECT_EQ(m_dmx.GetSubNode(), 15);
    EXPECT_EQ(m_dmx.GetSubUni(), 0);
    const struct {
        const char* typed;
        bool valid;
    } addresses[] = {{"10.0.0", false},    {"10.0.0.256", false}, {"10.0.0.9", true},
                     {"10.0.0.9.", false}, {"1O.0.0.1", false},   {"192.168.200.1", true}};
    std::string inForce = m_dmx.GetIp();
    for (const auto& a : addresses) {
        ip.setText(QString::fromLatin1(a.typed));
        if (a.valid) {
            inForce = a.typed;
        }
        EXPECT_EQ(m_dmx.GetIp(), inForce) << a.typed;
        EXPECT_EQ(ip.palette().color(QPalette::Base) == ToColor(CurrentPalette().stateLimit), !a.valid)
            << a.typed;
    }

    // Enter in the address entry goes to Net and is not passed on.
    ip.setFocus();
    // Return is taken by the address entry itself and moves the focus to edNet.
    QTest::keyClick(&ip, Qt::Key_Return);
    EXPECT_EQ(page.focusWidget(), child<QSpinBox>(page, "edNet"));

    // Unticking the use box switches Art-Net off and disables the quantities.
    clickRow(switches, DmxPage::kRowUse);
    EXPECT_FALSE(m_dmx.GetUseIt());
    EXPECT_FALSE(switches.box(DmxPage::kRowLeq).GetIsEnabled());
    EXPECT_EQ(m_sink.last(1), (std::vector<std::pair<int, std::int64_t>>{{kCmdArtNetSwitch, 0}}));
    EXPECT_FALSE(ip.isVisibleTo(&page)) << "the target entries go with the use box";

    // Store writes the values in force; the exceeded frame's value 30 at channel 511 lands in
    // dmxOver.
    OptionsValues stored;
    page.Store(stored);
    EXPECT_EQ(stored.settings.artNet.targetIp, "192.168.200.1");
    EXPECT_EQ(stored.settings.artNet.net, 100);
    EXPECT_EQ(stored.settings.artNet.subNet, 15);
    EXPECT_EQ(stored.settings.artNet.universe, 0);
    EXPECT_EQ(stored.settings.artNet.show, kDmxShowLeq | kDmxShowLeqK);
    EXPECT_FALSE(stored.settings.artNet.use);
    EXPECT_EQ(stored.settings.artNet.dmxOver[511], 30);
    // Store also ends the preview with -1 and posts the switch command again with 0, since use is
    // off.
    EXPECT_EQ(m_sink.last(2),
              (std::vector<std::pair<int, std::int64_t>>{{kCmdArtNetPreview, -1}, {kCmdArtNetSwitch, 0}}))
        << "after the dialog: preview off, Art-Net stopped as the use box says";
}

TEST_F(DmxPageTest, CancelRestoresTheFramesAndTheNode) {
    // Snapshot of the opening state, copied through the settings form so that later changes to
    // m_dmx do not reach it.
    TDMXData opened;
    ArtNetSettings original;
    m_dmx.SaveToReg(original);
    opened.LoadFromReg(original);

    ArtNetLink link(m_dmx, options());
    DmxPage page(m_dmx, link, m_sink);
    page.Load(OptionsValues{});
    page.show();
    // The handler is registered before the click, so it is ready to act on the editor when it
    // appears.
    WhenShown<TDMXSetup>([](TDMXSetup* editor) {
        QTest::keyClick(editor, Qt::Key_F);  // channel 1 to 255
        child<QPushButton>(*editor, "pbOk")->click();
    });
    // btFrame18 opens the exceeded frame, as the check on kEditExceeded shows.
    child<QPushButton>(page, "btFrame18")->click();
    EXPECT_EQ(m_dmx.GetData(kEditExceeded)[0], 255) << "confirmed in the editor";
    // After the editor is confirmed, the preview returns to 255.
    EXPECT_EQ(m_sink.last(1), (std::vector<std::pair<int, std::int64_t>>{{kCmdArtNetPreview, 255}}));
    clickRow(*child<SelBoxPanel>(page, "pbDmxSwitches"), DmxPage::kRowUse);
    child<QSpinBox>(page, "edNet")->setValue(9);
    child<QLineEdit>(page, "edIp")->setText(QStringLiteral("10.1.1.1"));

    // Discard puts back frames, node and use box, and posts preview off followed by a switch
    // command.
    page.Discard();
    expectSameArtNet(m_dmx, opened);
    EXPECT_EQ(m_sink.last(2),
              (std::vector<std::pair<int, std::int64_t>>{{kCmdArtNetPreview, -1}, {kCmdArtNetSwitch, 2}}));
}

// Cancelling the editor restores the frame exactly, also after a level preset and "all channels
// to 0"; the node shows the frame being edited while the editor is open.
TEST_F(DmxPageTest, CancelledEditorRestoresTheFrame) {
    // Each channel holds channel % 256, so channel 300 holds 44; any channel the restore missed
    // would differ from the copy taken next.
    for (int channel = 0; channel < 512; ++channel) {
        m_dmx.UpdateVal(kEditWarning, channel, channel % 256);
    }
    const TDMXData::Frame before = m_dmx.GetData(kEditWarning);
    ArtNetLink link(m_dmx, options());
    DmxPage page(m_dmx, link, m_sink);
    page.Load(OptionsValues{});
    // Counted inside the editor's handler; a non-zero count shows that the preview of the warning
    // frame was posted before the editor came up.
    std::size_t postedBefore = 0;
    WhenShown<TDMXSetup>([&](TDMXSetup* editor) {
        postedBefore = m_sink.posted.size();
        EXPECT_EQ(m_sink.last(1),
                  (std::vector<std::pair<int, std::int64_t>>{{kCmdArtNetPreview, kEditWarning}}));
        EXPECT_EQ(editor->windowTitle(), UiText(kTextDmxFrame) + ": " + UiText(kTextDmxWarning));
        auto* matrix = child<PaintArea>(*editor, "pbMatrix");
        WhenShown<QMenu>([](QMenu* menu) {
            for (QAction* item : menu->actions()) {
                // The level entry is found by its exact caption and applies to the selected
                // channel 0.
                if (item->text() == "75%  (DMX: 192)") {
                    item->trigger();
                }
            }
            menu->close();
        });
        // Emitting the signal directly opens the matrix's context menu without a real right click.
        emit matrix->customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(m_dmx.GetData(kEditWarning)[0], 192);
        WhenShown<QMenu>([](QMenu* menu) {
            // Relies on "all channels to 0" being the menu's last action.
            menu->actions().back()->trigger();  // all channels to 0
            menu->close();
        });
        emit matrix->customContextMenuRequested(QPoint(5, 5));
        EXPECT_EQ(m_dmx.GetData(kEditWarning), TDMXData::Frame{});
        child<QPushButton>(*editor, "pbCancel")->click();
    });
    // btFrame17 opens the warning frame.
    child<QPushButton>(page, "btFrame17")->click();
    EXPECT_GT(postedBefore, 0U);
    EXPECT_EQ(m_dmx.GetData(kEditWarning), before);
}

// The items of an entry's context menu (the header first), the one at `choose` triggered.
QStringList menuOf(QWidget& entry, int choose = -1) {
    // The handler is set before the signal is emitted, records every caption, triggers the action
    // at `choose` when it exists, and closes the menu; -1 or an index out of range triggers
    // nothing.
    QStringList items;
    WhenShown<QMenu>([&items, choose](QMenu* menu) {
        const QList<QAction*> actions = menu->actions();
        for (QAction* item : actions) {
            items << item->text();
        }
        if (choose >= 0 && choose < actions.size()) {
            actions[choose]->trigger();
        }
        menu->close();
    });
    emit entry.customContextMenuRequested(QPoint(2, 2));
    return items;
}

TEST_F(DmxPageTest, ContextMenusOfferTheDefaultAndTheValueTheDialogOpenedWith) {
    ArtNetLink link(m_dmx, options());
    m_dmx.SetIp("10.0.0.5");
    DmxPage page(m_dmx, link, m_sink);
    page.Load(OptionsValues{});
    QLineEdit& ip = *child<QLineEdit>(page, "edIp");
    QSpinBox& net = *child<QSpinBox>(page, "edNet");
    QSpinBox& universe = *child<QSpinBox>(page, "edUniverse");
    const QString standard = UiText(kTextDefaultValue);
    const QString last = UiText(kTextLastValue);

    // Item 0 is the header and item 1 the default; the last value is only added as item 2 once the
    // entry differs from it.
    EXPECT_EQ(menuOf(ip), (QStringList{UiText(kTextDmxTargetAddress), standard + " 192.168.0.91"}))
        << "no last value while the entry holds it";
    // Choosing index 1 writes the default into the entry and, being a valid address, into the
    // data.
    EXPECT_EQ(menuOf(ip, 1).size(), 2);  // the default chosen
    EXPECT_EQ(ip.text(), "192.168.0.91");
    EXPECT_EQ(menuOf(ip, 2),
              (QStringList{UiText(kTextDmxTargetAddress), standard + " 192.168.0.91", last + " 10.0.0.5"}));
    EXPECT_EQ(m_dmx.GetIp(), "10.0.0.5") << "the last value chosen";

    // Net follows the same rule: choosing the default sets 0, and only then does the opening value
    // 3 appear and get chosen.
    EXPECT_EQ(menuOf(net, 1), (QStringList{UiText(kTextDmxNet), standard + ": 0"}));
    EXPECT_EQ(net.value(), 0);
    EXPECT_EQ(menuOf(net, 2), (QStringList{UiText(kTextDmxNet), standard + ": 0", last + ": 3"}));
    EXPECT_EQ(m_dmx.GetNode(), 3);
    EXPECT_EQ(menuOf(universe), (QStringList{UiText(kTextDmxUniverse), standard + ": 0"}))
        << "the universe still holds the value it opened with";

    // A last value of 0 (Net, Universe) or of the default address is never offered.
    m_dmx.SetIp("192.168.0.91");
    m_dmx.SetNode(0);
    DmxPage reopened(m_dmx, link, m_sink);
    reopened.Load(OptionsValues{});
    // The entries are changed so that a last value would otherwise be offered; the count of two
    // shows it is still left out.
    child<QLineEdit>(reopened, "edIp")->setText(QStringLiteral("10.1.1.1"));
    child<QSpinBox>(reopened, "edNet")->setValue(5);
    EXPECT_EQ(menuOf(*child<QLineEdit>(reopened, "edIp")).size(), 2);
    EXPECT_EQ(menuOf(*child<QSpinBox>(reopened, "edNet")).size(), 2);
}

TEST_F(DmxPageTest, NodesFoundFillTheListAndLendTheirAddress) {
    ArtNetLink link(m_dmx, options());
    // The link must be running so that the fake node's reply is received.
    link.StartArtNet();
    ASSERT_TRUE(link.active());
    answerAsNode(link);
    DmxPage page(m_dmx, link, m_sink);
    page.Load(OptionsValues{});
    page.show();
    // Fills the combo box from the devices the link has found.
    page.fillDeviceList();

    QComboBox& devices = *child<QComboBox>(page, "cbDevices");
    ASSERT_EQ(devices.count(), 2);
    EXPECT_FALSE(devices.isHidden());
    EXPECT_TRUE(devices.isEnabled());
    // Each item shows name, address and the Port-Address in decimal: 306 is 0x132, the node's
    // first output port.
    EXPECT_EQ(devices.itemText(0).toStdString(), "Warning lamps \u2022 127.0.0.1 \u2022 306");

    // The entries pick the node of their Port-Address (1, 3, 5 = 0x135), else the first.
    child<QSpinBox>(page, "edNet")->setValue(1);
    child<QSpinBox>(page, "edSubNet")->setValue(3);
    child<QSpinBox>(page, "edUniverse")->setValue(5);
    EXPECT_EQ(devices.currentIndex(), 1);
    child<QSpinBox>(page, "edUniverse")->setValue(6);
    EXPECT_EQ(devices.currentIndex(), 0);

    // Copy: the node's address split into Net, SubNet and Universe.
    child<QSpinBox>(page, "edNet")->setValue(0);
    child<QLineEdit>(page, "edIp")->setText(QStringLiteral("10.9.9.9"));
    child<QPushButton>(page, "btCopyDevice")->click();
    EXPECT_EQ(child<QLineEdit>(page, "edIp")->text(), "127.0.0.1");
    EXPECT_EQ(m_dmx.GetIp(), "127.0.0.1");
    EXPECT_EQ(m_dmx.GetNode(), 1);
    EXPECT_EQ(m_dmx.GetSubNode(), 3);
    EXPECT_EQ(m_dmx.GetSubUni(), 2);
    link.StopArtNet();
}

// Both languages and layouts fit the page's room; screenshots with DEZIMO_SHOT_DIR.
TEST_F(DmxPageTest, LooksInBothLanguagesAndLayouts) {
    // The room the options dialog gives the page; minimumSizeHint must fit it in every language
    // and layout.
    const QSize pageSize(640, 460);
    ArtNetLink link(m_dmx, options());
    link.StartArtNet();
    ASSERT_TRUE(link.active());
    answerAsNode(link);
    // Every seventh channel of the exceeded frame gets (channel * 3) % 256, e.g. channel 7 holds
    // 21, so the editor's picture shows varied cells.
    for (int channel = 0; channel < 512; channel += 7) {
        m_dmx.UpdateVal(kEditExceeded, channel, (channel * 3) % 256);
    }
    for (const int lang : {kLangGerman, kLangEnglish}) {
        for (const int layout : {kLayoutSunny, kLayoutDark}) {
            SetCurrentLang(lang);
            // Language and colours are set before the page is built so that its texts and palette
            // follow them.
            SetDisplayColors(layout, true);
            const std::string suffix = std::string(lang == kLangGerman ? "de" : "en") +
                                       (layout == kLayoutSunny ? "_sunny" : "_dark");
            DmxPage page(m_dmx, link, m_sink);
            page.Load(OptionsValues{});
            page.fillDeviceList();
            EXPECT_LE(page.minimumSizeHint().width(), pageSize.width()) << suffix;
            EXPECT_LE(page.minimumSizeHint().height(), pageSize.height()) << suffix;
            page.resize(pageSize);
            page.show();
            test::saveShot(page, "options_dmx_" + suffix);

            TDMXSetup editor(m_dmx, &page);
            editor.Init(kEditExceeded);
            // Selecting channel 23 shows a highlighted cell away from the first row in the
            // picture.
            editor.selectChannel(23);
            editor.show();
            test::saveShot(editor, "dmx_frame_editor_" + suffix);
        }
    }
    link.StopArtNet();
}

class DmxFrameEditorTest : public GuiTest {
protected:
    // GuiTest::SetUp runs first; then Init selects channel 1 of the exceeded frame for editing,
    // which every test here relies on.
    void SetUp() override {
        GuiTest::SetUp();
        m_editor.Init(kEditExceeded);
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&m_editor, k, modifiers);
    }
    // Reads the exceeded frame, the one Init chose for editing.
    int value(int channel) const { return m_dmx.GetData(kEditExceeded)[static_cast<std::size_t>(channel)]; }

    TDMXData m_dmx;
    // Declared after m_dmx, which it takes in its initializer.
    TDMXSetup m_editor{m_dmx, nullptr};
};

TEST_F(DmxFrameEditorTest, KeysMoveTheSelection) {
    EXPECT_EQ(m_editor.selectedChannel(), 0) << "Init selects channel 1";
    const struct {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to;
    } cases[] = {
        {0, Qt::Key_Left, Qt::NoModifier, 0},
        {0, Qt::Key_Right, Qt::NoModifier, 1},
        {511, Qt::Key_Right, Qt::NoModifier, 511},
        {15, Qt::Key_Left, Qt::ShiftModifier, 10},  // start of its row of ten
        {10, Qt::Key_Left, Qt::ShiftModifier, 0},   // already there: the row before
        {0, Qt::Key_Left, Qt::ShiftModifier, 0},
        {15, Qt::Key_Right, Qt::ShiftModifier, 20},
        {505, Qt::Key_Right, Qt::ShiftModifier, 510},
        {511, Qt::Key_Right, Qt::ShiftModifier, 511},  // no row after the last
        {150, Qt::Key_Left, Qt::ControlModifier, 100},
        {100, Qt::Key_Left, Qt::ControlModifier, 0},
        {150, Qt::Key_Right, Qt::ControlModifier, 200},
        {499, Qt::Key_Right, Qt::ControlModifier, 500},
        {510, Qt::Key_Right, Qt::ControlModifier, 510},
    };
    // Cases cover plain arrows moving one channel and stopping at 0 and 511; Shift jumping to the
    // start of a row of ten, or to the row before when already there, and right to the next row
    // (505 to 510); Ctrl working in hundreds (150 to 100, 499 to 500), with 510 staying because
    // 600 does not exist.
    for (const auto& c : cases) {
        // Each case sets its own starting channel, so the cases do not depend on one another.
        m_editor.selectChannel(c.from);
        key(c.key, c.modifiers);
        EXPECT_EQ(m_editor.selectedChannel(), c.to)
            << c.from << " key " << c.key << " modifiers " << c.modifiers;
    }
}

// The page shows 80 channels in rows of ten and only scrolls when the selection leaves it. The
// cases run in order: 79 keeps 0; 80 scrolls one row to 10; 95 lies past 89 and scrolls to 20; 511
// gives 440; 439, just above the page at 440, scrolls up a single row to 430; 5 returns to 0.
TEST_F(DmxFrameEditorTest, SelectionScrollsThePageInRowsOfTen) {
    const struct {
        int channel;
        int pageStart;
    } cases[] = {{79, 0}, {80, 10}, {95, 20}, {511, 440}, {440, 440}, {439, 430}, {5, 0}};
    for (const auto& c : cases) {
        m_editor.selectChannel(c.channel);
        EXPECT_EQ(m_editor.pageStart(), c.pageStart) << c.channel;
    }
}

TEST_F(DmxFrameEditorTest, KeysChangeTheValueWithinTheByte) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int value;
    } steps[] = {
        {Qt::Key_Up, Qt::NoModifier, 1},          {Qt::Key_Up, Qt::ShiftModifier, 11},
        {Qt::Key_Up, Qt::ControlModifier, 111},   {Qt::Key_Up, Qt::ControlModifier, 211},
        {Qt::Key_Up, Qt::ControlModifier, 255},   {Qt::Key_Down, Qt::NoModifier, 254},
        {Qt::Key_Down, Qt::ShiftModifier, 244},   {Qt::Key_C, Qt::NoModifier, 0},
        {Qt::Key_Down, Qt::NoModifier, 0},        {Qt::Key_F, Qt::NoModifier, 255},
        {Qt::Key_Down, Qt::ControlModifier, 155}, {Qt::Key_Down, Qt::ControlModifier, 55},
        {Qt::Key_Down, Qt::ControlModifier, 0},
    };
    // Channel 300 starts at 0. Up adds 1, Shift 10 and Ctrl 100, clamped at 255 (211 + 100 gives
    // 255); Down subtracts likewise, clamped at 0; C sets 0 and F sets 255. Each step works on the
    // value the previous one left.
    m_editor.selectChannel(300);
    for (const auto& s : steps) {
        key(s.key, s.modifiers);
        EXPECT_EQ(value(300), s.value) << "key " << s.key << " modifiers " << s.modifiers;
    }
    // Only the selected channel of the edited frame changes; the warning frame and the neighbours
    // stay 0.
    EXPECT_EQ(m_dmx.GetData(kEditWarning), TDMXData::Frame{}) << "only the frame being edited changes";
    EXPECT_EQ(value(299) + value(301), 0);
}

TEST_F(DmxFrameEditorTest, ClickSelectsTheCellUnderThePointer) {
    auto* matrix = child<PaintArea>(m_editor, "pbMatrix");
    // Cells are the matrix's width over 10 columns and its height over 8 rows; each click hits the
    // middle of a cell.
    const int cellWidth = matrix->width() / 10;
    const int cellHeight = matrix->height() / 8;
    const auto click = [&](int row, int column) {
        QTest::mouseClick(matrix, Qt::LeftButton, {},
                          QPoint(column * cellWidth + cellWidth / 2, row * cellHeight + cellHeight / 2));
    };
    m_editor.show();
    // Row 2, column 3 on the first page is 2 * 10 + 3 = 23.
    click(2, 3);
    EXPECT_EQ(m_editor.selectedChannel(), 23);
    m_editor.selectChannel(511);
    ASSERT_EQ(m_editor.pageStart(), 440);
    // From page start 440, row 6, column 9 is 440 + 69 = 509.
    click(6, 9);
    EXPECT_EQ(m_editor.selectedChannel(), 509);
    // Row 7, column 5 would be index 515, past the last index 511, so the selection stays.
    click(7, 5);  // channel 516 does not exist
    EXPECT_EQ(m_editor.selectedChannel(), 509);
}

}  // namespace
}  // namespace dezimo
