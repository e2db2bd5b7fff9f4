/*
 * Builds the DMX page of the options, which changes the shared TDMXData while the dialog is open,
 * not just on OK. It has switches for using Art-Net and the three shown values, the target address
 * with a list of nodes the link found, and buttons that open the frame editor per state. Load
 * takes backup 0 and posts a preview command. Store saves the data to the settings, while Discard
 * restores backup 0; both then end the preview and start or stop Art-Net. The frame editor works
 * on backup 1 within that. m_filling blocks write-back while Load fills the controls.
 */
#include "app/ui/options/DmxPage.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/control/CommandCodes.h"
#include "app/ui/options/TDMXSetup.h"
#include "common/CommandSink.h"
#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/ScreenPlacement.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "remote/artnet/ArtNetLink.h"
#include "remote/artnet/DmxFrameMode.h"
#include "remote/artnet/TDMXData.h"
#include "remote/net/Ipv4.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

constexpr int kDiscoveryMs = 1000;  // nodes answer the poll of a fresh start within this time
constexpr int kSetupAfterDialog = -1;
constexpr int kArtNetStart = 2;
constexpr int kArtNetStop = 0;
constexpr const char* kDefaultTargetIp = "192.168.0.91";
constexpr int kHighestNet = 127;
// 127 and 15 also serve as bit masks in copyDevice: 7 bits of net, 4 bits each of sub-net and
// universe.
constexpr int kHighestSubNetOrUniverse = 15;
// Each mode is kDmxModeEditing plus a state. The same value names the button, is the preview
// argument and is the editor's mode.
constexpr int kFrameModes[] = {kDmxModeEditing + kDmxModeNormal, kDmxModeEditing + kDmxModeWarning,
                               kDmxModeEditing + kDmxModeExceeded, kDmxModeEditing + kDmxModeNoMeasurement};

QSpinBox* newPartEntry(const char* name, int highest, QWidget* parent) {
    auto* entry = new QSpinBox(parent);
    entry->setObjectName(QString::fromLatin1(name));
    entry->setRange(0, highest);
    // Custom menus show default and last values. The sub-net entry is reset to the default menu
    // later, so only net and universe get one.
    entry->setContextMenuPolicy(Qt::CustomContextMenu);
    return entry;
}

}  // namespace

DmxPage::DmxPage(TDMXData& dmx, const ArtNetLink& link, CommandSink& commands, QWidget* parent)
    : OptionsPage(parent), m_dmx(dmx), m_link(link), m_commands(commands) {
    setObjectName(QStringLiteral("DmxPage"));
    const double sf = ScreenScale(parent);
    setFont(DialogFont(sf));

    m_switches = new SelBoxPanel(4, sf, this);
    m_switches->setObjectName(QStringLiteral("pbDmxSwitches"));
    m_switches->box(kRowUse).SetLabel(kTextUseArtNet);
    m_switches->box(kRowPeak).SetLabel(kTextDmxPeak);
    m_switches->box(kRowLeq).SetLabel(kTextDmxLeq);
    m_switches->box(kRowLeqK).SetLabel(kTextDmxShortLeq);

    m_target = new QWidget(this);
    auto* ipLabel = new QLabel(UiText(kTextDmxTargetAddress), m_target);
    m_ip = new QLineEdit(m_target);
    m_ip->setObjectName(QStringLiteral("edIp"));
    m_ip->setContextMenuPolicy(Qt::CustomContextMenu);
    m_ip->setMinimumWidth(ScaledPx(130, sf));
    ipLabel->setBuddy(m_ip);
    m_net = newPartEntry("edNet", kHighestNet, m_target);
    m_subNet = newPartEntry("edSubNet", kHighestSubNetOrUniverse, m_target);
    m_universe = newPartEntry("edUniverse", kHighestSubNetOrUniverse, m_target);
    m_subNet->setContextMenuPolicy(Qt::DefaultContextMenu);
    auto* netLabel = new QLabel(UiText(kTextDmxNet), m_target);
    auto* subNetLabel = new QLabel(UiText(kTextDmxSubNet), m_target);
    auto* universeLabel = new QLabel(UiText(kTextDmxUniverse), m_target);
    netLabel->setBuddy(m_net);
    subNetLabel->setBuddy(m_subNet);
    universeLabel->setBuddy(m_universe);
    m_devicesLabel = new QLabel(UiText(kTextArtNetNodes), m_target);
    m_devices = new QComboBox(m_target);
    m_devices->setObjectName(QStringLiteral("cbDevices"));
    m_devices->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_devices->setMinimumContentsLength(24);
    m_copy = new QPushButton(UiText(kTextCopy), m_target);
    m_copy->setObjectName(QStringLiteral("btCopyDevice"));
    m_copy->setAutoDefault(false);

    auto* target = new QGridLayout(m_target);
    target->setContentsMargins(0, 0, 0, 0);
    target->addWidget(ipLabel, 0, 0);
    target->addWidget(m_ip, 1, 0);
    target->addWidget(netLabel, 0, 1);
    target->addWidget(m_net, 1, 1);
    target->addWidget(subNetLabel, 0, 2);
    target->addWidget(m_subNet, 1, 2);
    target->addWidget(universeLabel, 0, 3);
    target->addWidget(m_universe, 1, 3);
    target->addWidget(m_devicesLabel, 2, 0, 1, 4);
    target->addWidget(m_devices, 3, 0, 1, 3);
    target->addWidget(m_copy, 3, 3);
    target->setColumnStretch(0, 1);

    auto* frames = new QGroupBox(UiText(kTextDmxFrame), this);
    auto* frameButtons = new QGridLayout(frames);
    for (int i = 0; i < 4; ++i) {
        const int mode = kFrameModes[i];
        auto* button = new QPushButton(UiText(DmxFrameNameId(mode)), frames);
        button->setObjectName(QStringLiteral("btFrame%1").arg(mode));
        button->setAutoDefault(false);
        // A 2 by 2 grid: i / 2 gives the row and i % 2 the column, so i = 3 goes to row 1, column
        // 1.
        frameButtons->addWidget(button, i / 2, i % 2);
        connect(button, &QPushButton::clicked, this, [this, mode] { EditDmxState(mode); });
    }

    auto* credit = new QLabel(QString::fromUtf8(ArtNetCredit), this);
    credit->setObjectName(QStringLiteral("lbArtNetCredit"));
    credit->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_switches);
    layout->addWidget(m_target);
    layout->addWidget(frames);
    layout->addStretch(1);
    layout->addWidget(credit);

    // One list refill per start; a new start restarts the wait.
    m_discovery.setSingleShot(true);
    connect(&m_discovery, &QTimer::timeout, this, &DmxPage::fillDeviceList);
    connect(m_switches, &SelBoxPanel::toggled, this, [this](int row, bool ticked) {
        if (row == kRowUse) {
            useClicked(ticked);
        } else {
            // A click on any value row rewrites all three show flags at once from the current
            // ticks.
            m_dmx.SetDMXShow(m_switches->box(kRowPeak).GetIsSelected(),
                             m_switches->box(kRowLeq).GetIsSelected(),
                             m_switches->box(kRowLeqK).GetIsSelected());
        }
    });
    // textChanged also fires on setText from Load, copy and the menus. addressEdited ignores it
    // only while m_filling is set.
    connect(m_ip, &QLineEdit::textChanged, this, &DmxPage::addressEdited);
    for (QSpinBox* part : {m_net, m_subNet, m_universe}) {
        connect(part, &QSpinBox::valueChanged, this, &DmxPage::addressPartChanged);
    }
    connect(m_ip, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { addressMenu(m_ip->mapToGlobal(at)); });
    connect(m_net, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { partMenu(m_net, kTextDmxNet, m_openedNet, m_net->mapToGlobal(at)); });
    connect(m_universe, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        partMenu(m_universe, kTextDmxUniverse, m_openedUniverse, m_universe->mapToGlobal(at));
    });
    connect(m_copy, &QPushButton::clicked, this, &DmxPage::copyDevice);
    m_ip->installEventFilter(this);
    // Fills the list with whatever nodes the link knows at construction.
    fillDeviceList();
    showUseState();
}

QString DmxPage::Title() const {
    return UiText(kTextDmxTab);
}

void DmxPage::Load(const OptionsValues& /*values*/) {
    // Backup 0 holds the data as it was when the page opened. Discard returns to it, because every
    // edit below goes straight into m_dmx.
    m_dmx.BackItUp(0);
    m_commands.PostCommand(kCmdArtNetPreview, kSetupBlankWhileOpen);
    // Keeps the setText and setValue calls below from writing back into m_dmx or moving the node
    // selection.
    m_filling = true;
    const int show = m_dmx.GetDMXShow();
    const bool use = m_dmx.GetUseIt();
    m_switches->box(kRowUse).SetSelected(use);
    // The value switches follow the show bits and are enabled only while Art-Net is used.
    m_switches->box(kRowPeak).SetStatus((show & kDmxShowPeak) != 0, use);
    m_switches->box(kRowLeq).SetStatus((show & kDmxShowLeq) != 0, use);
    m_switches->box(kRowLeqK).SetStatus((show & kDmxShowLeqK) != 0, use);
    m_switches->update();
    // The opened values feed the last-value entries of the context menus.
    m_openedIp = m_dmx.GetIp();
    m_openedNet = m_dmx.GetNode();
    m_openedUniverse = m_dmx.GetSubUni();
    m_ip->setText(QString::fromStdString(m_openedIp));
    m_net->setValue(m_openedNet);
    m_subNet->setValue(m_dmx.GetSubNode());
    m_universe->setValue(m_openedUniverse);
    m_filling = false;
    fillDeviceList();
    showUseState();
    if (use) {
        // Nodes need up to kDiscoveryMs to answer, so the list is filled again after that.
        m_discovery.start(kDiscoveryMs);
    }
}

void DmxPage::Store(OptionsValues& values) const {
    // Store is const, but m_dmx is a reference, so the data can still be saved through it.
    m_dmx.SaveToReg(values.settings.artNet);
    settleArtNet();
}

void DmxPage::Discard() {
    m_discovery.stop();
    m_dmx.RestoreBackUp(0);
    settleArtNet();
}

void DmxPage::settleArtNet() const {
    m_commands.PostCommand(kCmdArtNetPreview, kSetupAfterDialog);
    // After the preview ends, Art-Net is started or stopped to match the final use switch.
    m_commands.PostCommand(kCmdArtNetSwitch, m_dmx.GetUseIt() ? kArtNetStart : kArtNetStop);
}

void DmxPage::useClicked(bool ticked) {
    m_dmx.SetUseIt(ticked);
    for (const int row : {kRowPeak, kRowLeq, kRowLeqK}) {
        // Enables or disables the value rows without changing their ticks.
        m_switches->box(row).SetEnable(ticked);
    }
    m_switches->update();
    m_commands.PostCommand(kCmdArtNetSwitch, ticked ? kArtNetStart : kArtNetStop);
    if (ticked) {
        m_discovery.start(kDiscoveryMs);
    } else {
        m_discovery.stop();
    }
    showUseState();
}

void DmxPage::showUseState() {
    m_target->setVisible(m_switches->box(kRowUse).GetIsSelected());
}

void DmxPage::addressEdited(const QString& text) {
    if (m_filling) {
        return;
    }
    const bool valid = parseIpv4(text.toStdString()).has_value();
    // Invalid text is never written, so m_dmx keeps the last valid address. An empty QPalette
    // brings back the normal colours after an invalid entry.
    if (valid) {
        m_dmx.SetIp(text.toStdString());
        m_ip->setPalette(QPalette());
    } else {
        QPalette invalid = m_ip->palette();
        invalid.setColor(QPalette::Base, ToColor(CurrentPalette().stateLimit));
        m_ip->setPalette(invalid);
    }
    selectDeviceOfAddress();
}

void DmxPage::addressPartChanged() {
    if (m_filling) {
        return;
    }
    m_dmx.SetNode(m_net->value());
    m_dmx.SetSubNode(m_subNet->value());
    // All three parts are written whenever any one changes.
    m_dmx.SetUniverse(m_universe->value());
    selectDeviceOfAddress();
}

void DmxPage::selectDeviceOfAddress() {
    const TArtNetControl* control = m_link.control();
    // With fewer than two nodes there is nothing to choose between.
    if (control == nullptr || m_devices->count() < 2) {
        return;
    }
    const int wanted = portAddress(m_net->value(), m_subNet->value(), m_universe->value());
    // With no matching node, the first entry is selected.
    int index = 0;
    for (int i = 0; i < m_devices->count(); ++i) {
        // Item data holds the node id, not the list index.
        if (control->GetAddress(m_devices->itemData(i).toInt()) == wanted) {
            index = i;
            break;
        }
    }
    m_devices->setCurrentIndex(index);
}

void DmxPage::fillDeviceList() {
    m_devices->clear();
    const TArtNetControl* control = m_link.control();
    const int count = control != nullptr ? control->GetNumDevices() : 0;
    for (int id = 0; id < count; ++id) {
        m_devices->addItem(QString::fromStdString(control->GetInfoById(id)), id);
    }
    if (count > 0) {
        m_devices->setCurrentIndex(0);
    }
    m_devicesLabel->setVisible(count > 0);
    m_devices->setVisible(count > 0);
    m_copy->setVisible(count > 0);
    // A single node is shown but not selectable; Copy still works on it.
    m_devices->setEnabled(count > 1);
}

void DmxPage::copyDevice() {
    const TArtNetControl* control = m_link.control();
    if (control == nullptr || m_devices->currentIndex() < 0) {
        return;
    }
    const int id = m_devices->currentData().toInt();
    const int address = control->GetAddress(id);
    // These setters fire addressEdited and addressPartChanged, which write the copied address into
    // m_dmx.
    m_ip->setText(QString::fromStdString(control->GetIpById(id)));
    // Net sits in bits 8 and up, sub-net in bits 4-7 and universe in bits 0-3. For example, 0x123
    // gives net 1, sub-net 2 and universe 3.
    m_net->setValue((address >> 8) & kHighestNet);
    m_subNet->setValue((address >> 4) & kHighestSubNetOrUniverse);
    m_universe->setValue(address & kHighestSubNetOrUniverse);
}

void DmxPage::addressMenu(const QPoint& global) {
    QMenu menu(this);
    menu.addSection(UiText(kTextDmxTargetAddress));
    const QString defaultIp = QString::fromLatin1(kDefaultTargetIp);
    connect(menu.addAction(UiText(kTextDefaultValue) + QStringLiteral(" ") + defaultIp), &QAction::triggered,
            m_ip, [this, defaultIp] { m_ip->setText(defaultIp); });
    const QString opened = QString::fromStdString(m_openedIp);
    // The last-value entry appears only when it differs from both the current text and the
    // default.
    if (opened != m_ip->text() && opened != defaultIp) {
        connect(menu.addAction(UiText(kTextLastValue) + QStringLiteral(" ") + opened), &QAction::triggered,
                m_ip, [this, opened] { m_ip->setText(opened); });
    }
    menu.exec(global);
}

void DmxPage::partMenu(QSpinBox* entry, int labelId, int openedWith, const QPoint& global) {
    QMenu menu(this);
    menu.addSection(UiText(labelId));
    connect(menu.addAction(UiText(kTextDefaultValue) + QStringLiteral(": 0")), &QAction::triggered, entry,
            [entry] { entry->setValue(0); });
    // The value 0 is already covered by the default entry, so only a positive opened value gets
    // its own.
    if (openedWith != entry->value() && openedWith > 0) {
        connect(menu.addAction(UiText(kTextLastValue) + QStringLiteral(": ") + QString::number(openedWith)),
                &QAction::triggered, entry, [entry, openedWith] { entry->setValue(openedWith); });
    }
    menu.exec(global);
}

void DmxPage::EditDmxState(int mode) {
    m_commands.PostCommand(kCmdArtNetPreview, mode);
    // Backup 1 lets a cancelled editor undo only its own changes, leaving backup 0 for Discard.
    m_dmx.BackItUp(1);
    TDMXSetup editor(m_dmx, this);
    editor.Init(mode);
    const QPoint at = QCursor::pos();
    editor.adjustSize();
    // The editor opens at the cursor and is moved so it lies fully inside the nearby work area.
    editor.move(MoveFullyOnScreen(QRect(at, editor.size()), WorkAreaNear(at)).topLeft());
    if (editor.exec() != QDialog::Accepted) {
        m_dmx.RestoreBackUp(1);
    }
    // After the editor, the preview returns to the setting used while the dialog is open.
    m_commands.PostCommand(kCmdArtNetPreview, kSetupBlankWhileOpen);
}

bool DmxPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ip && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return or Enter in the address field moves focus to the net entry with its text
        // selected. Escape is eaten there and does nothing.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_net->setFocus();
            m_net->selectAll();
            return true;
        }
        if (key == Qt::Key_Escape) {
            return true;
        }
    }
    return OptionsPage::eventFilter(watched, event);
}

}  // namespace dezimo
