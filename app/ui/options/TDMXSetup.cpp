/*
 * Edits one DMX frame through a working copy, `outVals`, taken in `Init` from `m_dmx.GetData`.
 * Every value change goes through the slider `gbDMX`: keys and menu presets call
 * `setSelectedValue`, the slider's `valueChanged` runs `applyValue`, and that writes `outVals` and
 * sends the channel with `UpdateVal`. The scroll bar counts rows of ten and sets `disStartPos`,
 * the first channel of the painted 10 × 8 page. `selectChannel` scrolls that page to keep the
 * selection visible. An event filter on every child passes key presses to `handleKey` first.
 * `selKanal` stays -1 until `Init`, which blocks keys and presets.
 */
#include "app/ui/options/TDMXSetup.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/PaintArea.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

constexpr int kColumns = 10;
constexpr int kRows = 8;
constexpr int kChannels = static_cast<int>(kDmxFrameSize);
// Start of the last page: 512 rounded up to whole rows is 520, less one page of 80, gives 440.
// That page holds indices 440..511, and its last eight cells stay empty.
constexpr int kLastPageStart = 440;
constexpr int kMaxValue = 255;
constexpr int kCellWidth = 48;
constexpr int kCellHeight = 40;
constexpr int kCellPadding = 3;
// The level presets of the context menu: per cent and DMX value.
constexpr std::pair<int, int> kLevelPresets[] = {{0, 0}, {25, 64}, {50, 128}, {75, 192}, {100, 255}};

QString threeDigits(int number) {
    // Zero-padded to three digits, e.g. 7 gives "007" and 512 gives "512".
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

// "25%  (DMX: 64)": the two "%d" of the text filled in order, "%%" a per cent sign.
QString presetLabel(int percent, int level) {
    QString text = UiText(kTextDmxLevelPreset);
    const QString placeholder = QStringLiteral("%d");
    // Each replace fills the first "%d" still in the text, so the per cent comes first and the DMX
    // level second.
    text.replace(text.indexOf(placeholder), placeholder.size(), QString::number(percent));
    text.replace(QStringLiteral("%%"), QStringLiteral("%"));
    text.replace(text.indexOf(placeholder), placeholder.size(), QString::number(level));
    return text;
}

// The start of the block of `size` channels that holds `channel`, or of the block before when
// `channel` starts a block already.
int blockStartOrBefore(int channel, int size) {
    // Example with size 10: channel 23 gives 20; channel 20 gives 10; channel 0 stays 0. With size
    // 100, channel 100 gives 0.
    const int start = channel - channel % size;
    return start == channel ? std::max(0, start - size) : start;
}

// The start of the next block of `size` channels; `channel` itself when there is none.
int nextBlockStart(int channel, int size) {
    // Example with size 10: 23 gives 30; 505 gives 510; 510 stays 510 because 520 is past the
    // frame. With size 100: 500 stays 500.
    const int next = channel - channel % size + size;
    return next < kChannels ? next : channel;
}

}  // namespace

int DmxFrameNameId(int mode) {
    // Only the low four bits choose the name; any value they do not match names the no-measurement
    // frame.
    switch (mode & 0x0F) {
        case kDmxModeNormal:
            return kTextDmxNormalRange;
        case kDmxModeWarning:
            return kTextDmxWarning;
        case kDmxModeExceeded:
            return kTextDmxLimitExceeded;
        default:
            return kTextDmxNoMeasurement;
    }
}

TDMXSetup::TDMXSetup(TDMXData& dmx, QWidget* owner) : QDialog(owner), m_dmx(dmx), m_sf(ScreenScale(owner)) {
    setObjectName(QStringLiteral("DMXSetup"));
    setFont(DialogFont(m_sf));

    pbMatrix = new PaintArea(this);
    pbMatrix->setObjectName(QStringLiteral("pbMatrix"));
    // One extra pixel each way, because a stroked rectangle reaches one pixel past its size, so
    // the right and bottom grid lines of the last cells are inside the area.
    pbMatrix->setFixedSize(kColumns * ScaledPx(kCellWidth, m_sf) + 1,
                           kRows * ScaledPx(kCellHeight, m_sf) + 1);
    pbMatrix->setFocusPolicy(Qt::StrongFocus);
    pbMatrix->setContextMenuPolicy(Qt::CustomContextMenu);
    pbMatrix->onPaint = [this](QPainter& painter) { paintMatrix(painter); };
    pbMatrix->onMousePress = [this](QMouseEvent* event) {
        if (event->button() == Qt::LeftButton) {
            matrixClicked(event->position().toPoint());
        }
    };

    gbPos = new QScrollBar(Qt::Vertical, this);
    gbPos->setObjectName(QStringLiteral("gbPos"));
    // The scroll bar value counts rows of ten, from 0 to 44; the value times ten is `disStartPos`.
    gbPos->setRange(0, kLastPageStart / kColumns);
    // One page step is eight rows, a full matrix.
    gbPos->setPageStep(kRows);
    gbPos->setFocusPolicy(Qt::NoFocus);

    gbDMX = new QSlider(Qt::Vertical, this);  // 255 at the top
    gbDMX->setObjectName(QStringLiteral("gbDMX"));
    gbDMX->setRange(0, kMaxValue);
    gbDMX->setPageStep(16);
    // The standard groove vanishes on the Dark layout's black: groove and knob in layout colours.
    const LayoutPalette& colours = CurrentPalette();
    gbDMX->setStyleSheet(
        QStringLiteral("QSlider::groove:vertical { background: %1; width: %3px; }"
                       "QSlider::handle:vertical { background: %2; height: %4px; margin: 0 -%3px; }")
            .arg(ToColor(colours.secondaryText).name(), ToColor(colours.accent).name())
            .arg(ScaledPx(6, m_sf))
            .arg(ScaledPx(14, m_sf)));
    gbDMX->setFocusPolicy(Qt::NoFocus);
    gbDMX->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* cancel = new QPushButton(UiText(kTextCancel), this);
    cancel->setObjectName(QStringLiteral("pbCancel"));
    cancel->setAutoDefault(false);
    // The buttons take no focus, so keyboard focus stays on the matrix after a click and the arrow
    // keys keep editing.
    cancel->setFocusPolicy(Qt::NoFocus);
    auto* ok = new QPushButton(UiText(kTextOk), this);
    ok->setObjectName(QStringLiteral("pbOk"));
    ok->setDefault(true);
    ok->setFocusPolicy(Qt::NoFocus);

    auto* editing = new QHBoxLayout;
    editing->addWidget(pbMatrix);
    editing->addWidget(gbPos);
    editing->addSpacing(ScaledPx(8, m_sf));
    editing->addWidget(gbDMX);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    // With a fixed size constraint the dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(editing);
    layout->addLayout(buttons);

    connect(gbPos, &QScrollBar::valueChanged, this, [this](int position) {
        // Converts rows back to a channel index, e.g. position 3 shows channels from index 30.
        disStartPos = position * kColumns;
        pbMatrix->update();
    });
    // This is the only place where a value reaches `outVals` and the node.
    connect(gbDMX, &QSlider::valueChanged, this, &TDMXSetup::applyValue);
    connect(pbMatrix, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showChannelMenu(pbMatrix->mapToGlobal(at)); });
    connect(gbDMX, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showChannelMenu(gbDMX->mapToGlobal(at)); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The window sees the keys before its controls.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

void TDMXSetup::Init(int mode) {
    myMode = mode;
    // A working copy for painting and comparison; `m_dmx` gets each change on its own through
    // `UpdateVal`.
    outVals = m_dmx.GetData(mode);
    setWindowTitle(UiText(kTextDmxFrame) + QStringLiteral(": ") + UiText(DmxFrameNameId(mode)));
    selectChannel(0);
    pbMatrix->setFocus();
}

void TDMXSetup::selectChannel(int channel) {
    if (channel < 0 || channel >= kChannels) {
        return;
    }
    // `selKanal` is set before the slider moves. The slider's `valueChanged` then applies the new
    // channel's own value to that same channel, and `applyValue` returns early; with the reverse
    // order the old channel would get that value.
    selKanal = channel;
    int start = disStartPos;
    // Shifts the page a row at a time until the channel is on it. Example: page 0 and channel 95
    // gives start 20, showing indices 20..99.
    while (channel < start) {
        start -= kColumns;
    }
    while (channel >= start + kColumns * kRows) {
        start += kColumns;
    }
    // The scroll bar sets `disStartPos` only through its `valueChanged`; an unchanged position
    // keeps the current page.
    gbPos->setValue(std::clamp(start, 0, kLastPageStart) / kColumns);  // redraws when it moves
    gbDMX->setValue(outVals[static_cast<std::size_t>(channel)]);
    pbMatrix->update();
}

void TDMXSetup::setSelectedValue(int value) {
    gbDMX->setValue(std::clamp(value, 0, kMaxValue));
}

void TDMXSetup::applyValue(int value) {
    if (selKanal < 0) {
        return;
    }
    auto& channel = outVals[static_cast<std::size_t>(selKanal)];
    // An unchanged value sends nothing to the node.
    if (channel == value) {
        return;
    }
    channel = static_cast<std::uint8_t>(value);
    m_dmx.UpdateVal(myMode, selKanal, value);
    pbMatrix->update();
}

void TDMXSetup::setAllToZero() {
    // Each channel is sent to the node one at a time. Afterwards the slider is set to 0, and
    // `applyValue` finds the selected channel already 0.
    for (int channel = 0; channel < kChannels; ++channel) {
        outVals[static_cast<std::size_t>(channel)] = 0;
        m_dmx.UpdateVal(myMode, channel, 0);
    }
    gbDMX->setValue(0);
    pbMatrix->update();
}

bool TDMXSetup::eventFilter(QObject* watched, QEvent* event) {
    // Returning true consumes the key, so the focused child never sees it; keys `handleKey` leaves
    // go on as usual.
    if (event->type() == QEvent::KeyPress && handleKey(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TDMXSetup::keyPressEvent(QKeyEvent* event) {
    // Keys sent to the dialog itself take the same path as keys caught from its children.
    if (!handleKey(*event)) {
        QDialog::keyPressEvent(event);
    }
}

bool TDMXSetup::handleKey(const QKeyEvent& event) {
    if (selKanal < 0) {
        return false;
    }
    // Other modifiers are masked away, so Alt+Left moves like Left; Shift and Ctrl pressed
    // together match no branch below and leave the key unhandled.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    // The step is added to the stored value and clamped by `setSelectedValue`, e.g. Shift+Up at
    // 250 gives 255.
    const int value = outVals[static_cast<std::size_t>(selKanal)];
    int step = 1;
    int block = 0;  // 0: one channel; else rows of ten or hundreds
    if (modifiers == Qt::ShiftModifier) {
        step = 10;
        block = 10;
    } else if (modifiers == Qt::ControlModifier) {
        step = 100;
        block = 100;
    } else if (modifiers != Qt::NoModifier) {
        return false;
    }
    switch (event.key()) {
        case Qt::Key_Left:
            // Example: Shift+Left from channel index 23 goes to 20, and a second press goes to 10.
            selectChannel(block == 0 ? std::max(0, selKanal - 1) : blockStartOrBefore(selKanal, block));
            return true;
        case Qt::Key_Right:
            selectChannel(block == 0 ? std::min(kChannels - 1, selKanal + 1)
                                     : nextBlockStart(selKanal, block));
            return true;
        case Qt::Key_Up:
            setSelectedValue(value + step);
            return true;
        case Qt::Key_Down:
            setSelectedValue(value - step);
            return true;
        case Qt::Key_C:
            // C and F act only without modifiers, so Shift+C is left to the focused control.
            if (modifiers != Qt::NoModifier) {
                return false;
            }
            setSelectedValue(0);
            return true;
        case Qt::Key_F:
            if (modifiers != Qt::NoModifier) {
                return false;
            }
            setSelectedValue(kMaxValue);
            return true;
        default:
            return false;
    }
}

void TDMXSetup::showChannelMenu(const QPoint& global) {
    // The menu lives on the stack; `exec` blocks until it closes, and the connections end with it.
    QMenu menu(this);
    if (selKanal >= 0) {
        QAction* header = menu.addAction(
            UiText(kTextDmxChannel).replace(QStringLiteral("%d"), QString::number(selKanal + 1)));
        header->setEnabled(false);
        menu.addSeparator();
    }
    for (const auto& [percent, level] : kLevelPresets) {
        QAction* item = menu.addAction(presetLabel(percent, level));
        // Presets are disabled before `Init`; "all channels zero" stays enabled.
        item->setEnabled(selKanal >= 0);
        connect(item, &QAction::triggered, this, [this, level = level] { setSelectedValue(level); });
    }
    menu.addSeparator();
    connect(menu.addAction(UiText(kTextDmxAllChannelsZero)), &QAction::triggered, this,
            &TDMXSetup::setAllToZero);
    menu.exec(global);
}

QRect TDMXSetup::cellRect(int row, int column) const {
    const int width = ScaledPx(kCellWidth, m_sf);
    const int height = ScaledPx(kCellHeight, m_sf);
    return {column * width, row * height, width, height};
}

void TDMXSetup::paintMatrix(QPainter& painter) const {
    const LayoutPalette& colours = CurrentPalette();
    painter.fillRect(pbMatrix->rect(), ToColor(colours.background));
    const QFont plain = DialogFont(m_sf);
    const QFont bold = DialogFont(m_sf, true);
    const int padding = ScaledPx(kCellPadding, m_sf);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const int channel = disStartPos + row * kColumns + column;
            if (channel >= kChannels) {
                continue;  // beyond channel 512: no cell, no grid lines
            }
            const QRect cell = cellRect(row, column);
            const int value = outVals[static_cast<std::size_t>(channel)];
            const bool selected = channel == selKanal;
            if (selected) {
                // The selected cell is filled in text colour and its digits drawn in background
                // colour, which inverts it; other cells with a non-zero value get the highlight.
                painter.fillRect(cell, ToColor(colours.text));
            } else if (value != 0) {
                painter.fillRect(cell, ToColor(colours.highlight));
            }
            painter.setPen(ToColor(colours.secondaryText));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell);
            painter.setPen(ToColor(selected ? colours.background : colours.text));
            const QRect inner = cell.adjusted(padding, padding, -padding, -padding);
            painter.setFont(bold);
            // The 1-based channel number sits at the top; the value sits at the bottom, bold when
            // non-zero.
            painter.drawText(inner, Qt::AlignHCenter | Qt::AlignTop, threeDigits(channel + 1));
            painter.setFont(value != 0 ? bold : plain);
            painter.drawText(inner, Qt::AlignHCenter | Qt::AlignBottom, threeDigits(value));
        }
    }
}

void TDMXSetup::matrixClicked(const QPoint& at) {
    // The area leaves out the extra grid-line pixel, and the `std::min` calls map clicks on that
    // pixel to the last column or row.
    const QSize area = QSize(kColumns * ScaledPx(kCellWidth, m_sf), kRows * ScaledPx(kCellHeight, m_sf));
    // Negative points are rejected here, because integer division would truncate them toward zero
    // and select column or row 0.
    if (at.x() < 0 || at.y() < 0) {
        return;
    }
    // Example at scale 1: x = 100 in 480 px gives 100 * 10 / 480 = 2, column 2.
    const int column = std::min(kColumns - 1, at.x() * kColumns / area.width());
    const int row = std::min(kRows - 1, at.y() * kRows / area.height());
    const int channel = disStartPos + row * kColumns + column;
    // Clicks on the empty cells past index 511 on the last page do nothing.
    if (channel < kChannels) {
        selectChannel(channel);
    }
}

}  // namespace dezimo
