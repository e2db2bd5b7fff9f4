/*
 * Paints and handles the test-signal panel, split by rowRect into three equal rows: switch, arrow
 * field and level bar. SwitchRect, ArrowFieldRect and BarRect serve both painting and the mouse
 * hit tests, so what is drawn and what is clickable stay in step. Relayout sets m_captionPx and
 * m_valuePx, which SwitchRect and the paint methods read, so it must run before they are used.
 * SetState takes the outside state without reporting back. Arrow and bar input goes through
 * setLevel and onLevel. A switch click only asks through onSwitch and changes nothing until the
 * next SetState.
 */
#include "display/ui/TestSignalPanel.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "display/FieldGeometry.h"
#include "display/TestSignalLevel.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

// Row indices for rowRect; each row gets one third of the widget height.
constexpr int kRows = 3;
constexpr int kSwitchRow = 0;
constexpr int kArrowRow = 1;
constexpr int kBarRow = 2;
// `TSchalterH`: height = round(width × this).
constexpr double kSwitchAspect = 0.5151515;
// The switch takes at most this share of the panel's width.
constexpr double kSwitchWidthShare = 0.7;
// Multiplied by Scale() when drawing, so corners grow with the display scale.
constexpr double kCornerRadius = 6.0;  // scale units, as the value fields
// The level ("-80 dB") fills this share of the arrow field's width, as the peak display's values.
constexpr double kValueWidthShare = 0.45;
// The caption font is 30 % of the level font as fitted to the width.
constexpr double kCaptionShare = 0.30;
// The caption strip is 1.5 caption heights tall, above the switch and inside the arrow field.
constexpr double kCaptionLines = 1.5;
// The caption is never smaller than 85 % of the program's text size.
constexpr double kMinCaptionShareOfText = 0.85;
// Floor for every font size computed here, so tiny panels still get a usable font.
constexpr int kMinPx = 5;
// The bar lies between margins of this share of the width on either side (the ±1 dB areas).
constexpr double kBarMarginShare = 0.12;
// The bar is 45 % of its row's height, centred vertically.
constexpr double kBarHeightShare = 0.45;
// Alpha of the greyed switch while no output runs.
constexpr int kGreyedAlpha = 90;

// Gives, for example, "-80 dB"; Relayout measures the text for kTestSignalMinDb to size the level
// font.
QString levelText(int levelDb) {
    return QString::number(levelDb) + QStringLiteral(" dB");
}

}  // namespace

// The timer is a child of the panel, so it stops and goes away with it.
TestSignalPanel::TestSignalPanel(QWidget* parent) : PanelWidget("pbTestSignal", parent), m_repeat(this) {
    m_repeat.setObjectName(QStringLiteral("TPNLevel"));
    // The first timeout comes after kRepeatDelayMs, set by start() in mousePressEvent; switching
    // to kRepeatIntervalMs here gives the faster rhythm for later steps. step() stops the timer at
    // the end of the range.
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        m_repeat.setInterval(kRepeatIntervalMs);
        (void)step();
    });
}

// Clamps to the level range, so SetState(-95, …) stores -80, and repaints only on a real change.
// It never calls onLevel, so state pushed from outside is not echoed back.
void TestSignalPanel::SetState(int levelDb, bool signalOn, bool outputRunning) {
    const int level = std::clamp(levelDb, kTestSignalMinDb, kTestSignalMaxDb);
    if (level != m_levelDb || signalOn != m_signalOn || outputRunning != m_outputRunning) {
        m_levelDb = level;
        m_signalOn = signalOn;
        m_outputRunning = outputRunning;
        update();
    }
}

// The margin of 3 × Scale() is split around each row. At height 300 and scale 1, row 1 starts at
// 101 and is 97 high. Pixels left over by height / 3 stay unused at the bottom.
QRect TestSignalPanel::rowRect(int row) const {
    const int margin = static_cast<int>(std::lround(3.0 * Scale()));
    const int rowHeight = height() / kRows;
    return {0, row * rowHeight + margin / 2, width(), std::max(0, rowHeight - margin)};
}

// The width is the smaller of 70 % of the row and what fits under the caption strip. With row 200
// × 97 and caption 10 px, room is 82 and 82 / 0.515 ≈ 159, so w = 140 and height = round(72.1) =
// 72.
QRect TestSignalPanel::SwitchRect() const {
    const QRect row = rowRect(kSwitchRow);
    const double room = row.height() - kCaptionLines * m_captionPx;
    // max(0) covers a caption strip taller than the row.
    const double w = std::max(0.0, std::min(kSwitchWidthShare * row.width(), room / kSwitchAspect));
    const auto width = static_cast<int>(std::lround(w));
    const auto height = static_cast<int>(std::lround(w * kSwitchAspect));
    const int top = row.top() + static_cast<int>(std::lround(kCaptionLines * m_captionPx));
    // bottom() + 1 because QRect::bottom is top + height − 1; the switch is centred in the space
    // below the caption.
    return {row.left() + (row.width() - width) / 2, top + (row.bottom() + 1 - top - height) / 2, width,
            height};
}

// The arrow field takes the whole middle row; its left and right halves decide the step direction.
QRect TestSignalPanel::ArrowFieldRect() const {
    return rowRect(kArrowRow);
}

// For a 200-wide row the margins are 24 px each, leaving a 152-px bar; the margins are the click
// areas for −1 and +1 dB.
QRect TestSignalPanel::BarRect() const {
    const QRect row = rowRect(kBarRow);
    const auto margin = static_cast<int>(std::lround(kBarMarginShare * row.width()));
    const auto height = static_cast<int>(std::lround(kBarHeightShare * row.height()));
    return {row.left() + margin, row.top() + (row.height() - height) / 2, row.width() - 2 * margin, height};
}

// The caption as on the peak display; the level's font so that "-80 dB" fills 45 % of the arrow
// field's width, within the field's height.
void TestSignalPanel::Relayout() {
    // Font size scales linearly with pixel width. If "-80 dB" measures 250 px at the reference
    // size and 45 % of the row is 90 px, byWidth is 0.36 of the reference size.
    const QRect row = rowRect(kArrowRow);
    const QFontMetricsF reference(ProgramFont(kDigitReferencePx, true));
    const double byWidth = kDigitReferencePx * kValueWidthShare * row.width() /
                           std::max(1.0, reference.horizontalAdvance(levelText(kTestSignalMinDb)));
    m_captionPx = std::max({kMinPx, static_cast<int>(std::lround(kCaptionShare * byWidth)),
                            static_cast<int>(std::lround(kMinCaptionShareOfText * TextPx()))});
    // Height left for the level once the caption strip is taken off; byHeight fits the reference
    // line height into it.
    const double room = row.height() - kCaptionLines * m_captionPx;
    const double byHeight = kDigitReferencePx * room / reference.height();
    m_valuePx = std::max(kMinPx, static_cast<int>(std::min(byWidth, byHeight)));
}

// Stores without clamping; the callers pass values from SteppedTestSignalLevel or
// TestSignalLevelAt. onLevel fires only when the level actually changes.
void TestSignalPanel::setLevel(int levelDb) {
    if (levelDb == m_levelDb) {
        return;
    }
    m_levelDb = levelDb;
    update();
    if (onLevel) {
        onLevel(levelDb);
    }
}

// A step that changes nothing, at either end of the range, stops the repeat. The false result also
// keeps mousePressEvent from starting it.
bool TestSignalPanel::step() {
    const int next = SteppedTestSignalLevel(m_levelDb, m_stepDb);
    if (next == m_levelDb) {
        m_repeat.stop();
        return false;
    }
    setLevel(next);
    return true;
}

void TestSignalPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    const QRect switchRect = SwitchRect();
    if (switchRect.contains(at)) {
        // The half is chosen by the switch's centre; the press does not change m_signalOn, which
        // follows the next SetState.
        const bool onArea = at.x() >= switchRect.center().x();
        if (m_outputRunning && onArea != m_signalOn && onSwitch) {
            onSwitch(onArea);
        }
        return;
    }
    const QRect arrows = ArrowFieldRect();
    if (arrows.contains(at)) {
        // The first step is taken at once; the timer is started only when that step changed the
        // level.
        m_stepDb = at.x() < arrows.center().x() ? -1 : 1;
        if (step()) {
            m_repeat.start(kRepeatDelayMs);
        }
        return;
    }
    // The whole bar row is tested, so clicks in the margins beside the bar also reach
    // TestSignalLevelAt along with the bar's position and the current level.
    if (rowRect(kBarRow).contains(at)) {
        const QRect bar = BarRect();
        setLevel(TestSignalLevelAt(at.x(), bar.left(), bar.width(), m_levelDb));
    }
}

// Releasing the button ends any arrow repeat.
void TestSignalPanel::mouseReleaseEvent(QMouseEvent*) {
    m_repeat.stop();
}

// The panel grabs the mouse while a button is held: leaving it shows up here.
void TestSignalPanel::mouseMoveEvent(QMouseEvent* event) {
    if (m_repeat.isActive() && !rect().contains(event->position().toPoint())) {
        m_repeat.stop();
    }
}

// Leaving the panel ends any arrow repeat.
void TestSignalPanel::leaveEvent(QEvent*) {
    m_repeat.stop();
}

void TestSignalPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The background is filled before antialiasing is switched on, so the fill edges stay sharp.
    painter.fillRect(rect(), ToColor(CurrentPalette().background));
    painter.setRenderHint(QPainter::Antialiasing);
    paintSwitch(painter);
    paintArrowField(painter);
    paintBar(painter);
}

void TestSignalPanel::paintSwitch(QPainter& painter) const {
    const LayoutPalette& c = CurrentPalette();
    const QRect row = rowRect(kSwitchRow);
    painter.setFont(ProgramFont(m_captionPx));
    painter.setPen(ToColor(m_outputRunning ? c.text : c.secondaryText));
    painter.drawText(QRectF(row.left(), row.top(), row.width(), kCaptionLines * m_captionPx), Qt::AlignCenter,
                     UiText(kTextPinkNoise));

    // The switch is split into two equal halves, off on the left and on on the right.
    const QRectF whole = SwitchRect();
    const double radius = kCornerRadius * Scale();
    const QRectF offArea(whole.left(), whole.top(), whole.width() / 2.0, whole.height());
    const QRectF onArea(offArea.right(), whole.top(), whole.width() / 2.0, whole.height());
    // Without a running output the fill is drawn at alpha 90 to show the switch as greyed.
    const int alpha = m_outputRunning ? 255 : kGreyedAlpha;
    QPainterPath outline;
    outline.addRoundedRect(whole, radius, radius);
    QPainterPath filled;
    // The filled half gets its own rounded rectangle, so its inner edge is rounded too.
    filled.addRoundedRect(m_signalOn ? onArea : offArea, radius, radius);
    painter.fillPath(filled, ToColor(m_signalOn ? c.stateNormal : c.switchOff, alpha));
    painter.setPen(QPen(ToColor(m_outputRunning ? c.text : c.secondaryText), std::max(1.0, Scale())));
    painter.drawPath(outline);

    // The label font is 40 % of the switch height.
    painter.setFont(ProgramFont(std::max(kMinPx, static_cast<int>(whole.height() * 0.4)), true));
    // The label on the filled half: black on the state colour, as the digits of Sunny's fields.
    const bool sunny = DisplayLayout::instance().current() == kLayoutSunny;
    // On the Sunny layout the label on the filled half uses the digits-on-state colour; on the
    // other layouts it uses the background colour.
    const QColor onFill = ToColor(sunny ? c.digitsOnState : c.background);
    const QColor plain = ToColor(m_outputRunning ? c.text : c.secondaryText);
    // Whichever half shows the current state takes the contrast colour: "AUS" when off, "EIN" when
    // on.
    painter.setPen(m_signalOn ? plain : onFill);
    painter.drawText(offArea, Qt::AlignCenter, UiText(kTextSwitchOff));
    painter.setPen(m_signalOn ? onFill : plain);
    painter.drawText(onArea, Qt::AlignCenter, UiText(kTextSwitchOn));
}

void TestSignalPanel::paintArrowField(QPainter& painter) const {
    const LayoutPalette& c = CurrentPalette();
    const QRectF field = ArrowFieldRect();
    const double radius = kCornerRadius * Scale();
    QPainterPath path;
    path.addRoundedRect(field, radius, radius);
    painter.fillPath(path, ToColor(c.neutralField));

    // A padding of 4 % of the field width insets the caption and both arrow tips.
    const double pad = 0.04 * field.width();
    const QRectF captionBox(field.left() + pad, field.top(), field.width() - 2 * pad,
                            kCaptionLines * m_captionPx);
    painter.setFont(ProgramFont(m_captionPx));
    painter.setPen(ToColor(c.text));
    painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter, UiText(kTextTestSignalLevel));

    // The level is centred in what remains of the field below the caption strip.
    const QRectF valueBox(field.left(), captionBox.bottom(), field.width(),
                          field.bottom() - captionBox.bottom());
    painter.setFont(ProgramFont(m_valuePx, true));
    painter.drawText(valueBox, Qt::AlignCenter, levelText(m_levelDb));

    // The arrows: pointing left (lower) and right (raise), greyed at the end of the range.
    const double size = std::min(valueBox.height() * 0.5, field.width() * 0.12);
    const double midY = valueBox.center().y();
    const auto arrow = [&](double tipX, double baseX, bool live) {
        painter.setBrush(ToColor(live ? c.text : c.secondaryText));
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(QPolygonF(
            {QPointF(tipX, midY), QPointF(baseX, midY - size / 2.0), QPointF(baseX, midY + size / 2.0)}));
    };
    // The arrow is greyed once the level sits at that end of the range.
    arrow(field.left() + pad, field.left() + pad + size * 0.8, m_levelDb > kTestSignalMinDb);
    arrow(field.right() - pad, field.right() - pad - size * 0.8, m_levelDb < kTestSignalMaxDb);
    // The brush is cleared so that paintBar's drawRect outlines the bar without filling it.
    painter.setBrush(Qt::NoBrush);
}

void TestSignalPanel::paintBar(QPainter& painter) const {
    const LayoutPalette& c = CurrentPalette();
    const QRectF bar = BarRect();
    // For −60 dB, (−60 + 80) / 80 = 0.25, so a quarter of the bar is filled.
    const double share =
        static_cast<double>(m_levelDb - kTestSignalMinDb) / (kTestSignalMaxDb - kTestSignalMinDb);
    painter.fillRect(QRectF(bar.left(), bar.top(), bar.width() * share, bar.height()), ToColor(c.accent));
    painter.setPen(QPen(ToColor(c.text), std::max(1.0, Scale())));
    painter.drawRect(bar);

    // The ±1 dB areas beside the bar.
    const QRect row = rowRect(kBarRow);
    // The − and + signs in the margins are as tall as the bar.
    painter.setFont(ProgramFont(std::max(kMinPx, static_cast<int>(bar.height())), true));
    painter.drawText(QRectF(row.left(), bar.top(), bar.left() - row.left(), bar.height()), Qt::AlignCenter,
                     QStringLiteral("\u2212"));
    painter.drawText(QRectF(bar.right(), bar.top(), row.right() - bar.right(), bar.height()), Qt::AlignCenter,
                     QStringLiteral("+"));
    // The ends of the scale below the bar.
    painter.setFont(ProgramFont(std::max(kMinPx, m_captionPx * 3 / 4)));
    // The space for the scale ends is capped at 1.5 caption heights and never goes past the row.
    const double below = std::min(static_cast<double>(row.bottom()) - bar.bottom(), 1.5 * m_captionPx);
    // Both end values share one box, one aligned left and the other right.
    painter.drawText(QRectF(bar.left(), bar.bottom(), bar.width(), below), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::number(kTestSignalMinDb));
    painter.drawText(QRectF(bar.left(), bar.bottom(), bar.width(), below), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(kTestSignalMaxDb));
}

}  // namespace dezimo
