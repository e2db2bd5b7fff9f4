/*
 * Lays out, paints and handles a notice window that shows a title, wrapped text and up to two
 * painted buttons. layOut works out the size from the stored text, button captions and work area,
 * decides whether to scroll, and calls renderText. renderText draws the whole text once into
 * bmText. paintEvent copies the slice starting at topPos, and the scroll bar moves that slice in
 * steps of lineStep pixels. Set_text only stores, so layOut must follow it. Button presses, the
 * close icon and the time-out never close the window: the first two post cClose with an action
 * code through the CommandSink, and the time-out emits closeRequested.
 */
#include "display/ui/TinfoWindow.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "common/CommandSink.h"
#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/TitleStrip.h"
#include "display/ui/UiScale.h"
#include "display/ui/WrappedText.h"

namespace dezimo {

namespace {

// The window opacity, 240 of 255.
constexpr qreal kOpacity = 240.0 / 255.0;
// Above 80 % of the work-area height, the window stops growing and scrolls instead.
constexpr double kMaxHeightShare = 0.8;

}  // namespace

TinfoWindow::TinfoWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // The notice appears without taking keyboard focus away from the active window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowOpacity(kOpacity);
    // Tracking delivers mouse moves without a pressed button, so button hover works.
    setMouseTracking(true);
    mySf = ScreenScale(owner);
    myRand = ScaledPx(15.0, mySf);
    myIconSize = ScaledPx(22.0, mySf);
    m_textFont = MessageFont(mySf);
    m_boldFont = MessageFont(mySf, true);
    // One scroll-bar unit moves the text by one line of this height.
    lineStep = QFontMetrics(m_textFont).height();  // one text line, as "Hg19" needs it

    pbTop = new TitleStrip(myRand, myIconSize, this);
    pbTop->setObjectName(QStringLiteral("pbTop"));
    pbTop->setTitleFont(m_boldFont);
    // The close icon posts the same command as the buttons, with the action code mC.
    connect(pbTop, &TitleStrip::closeClicked, this, [this] { post(mC); });

    scroller = new QScrollBar(Qt::Vertical, this);
    scroller->setObjectName(QStringLiteral("scroller"));
    scroller->hide();
    // The value counts lines; topPos is clamped so the last slice ends at the text's bottom. With
    // text 1000 px, viewport 600 px and 20-px lines, value 25 gives 500, which is cut to 400.
    connect(scroller, &QScrollBar::valueChanged, this, [this](int value) {
        const int viewport = textViewport().height();
        topPos = qBound(0, value * lineStep, qMax(0, totalH - viewport));
        update(textViewport());
    });

    // The time-out fires once and only asks the host to close the window.
    tEnd.setSingleShot(true);
    connect(&tEnd, &QTimer::timeout, this, &TinfoWindow::closeRequested);

    // The colours are reapplied on each layout change; Set_color also re-renders the text pixmap,
    // whose background is baked in.
    const auto applyLayout = [this] {
        const LayoutPalette& colours = CurrentPalette();
        Set_color(ToColor(colours.text), ToColor(colours.neutralField), ToColor(colours.frame));
    };
    connect(&DisplayLayout::instance(), &DisplayLayout::changed, this, applyLayout);
    applyLayout();
}

// Stores only; the size and the text pixmap change at the next layOut.
void TinfoWindow::Set_text(const QString& header, const QString& info, const QString& btt1,
                           const QString& btt2, int maximaleBreite) {
    head = header;
    infoIntern = info;
    bt1 = btt1;
    bt2 = btt2;
    myMaxWidth = maximaleBreite;
    pbTop->setTitle(header);
}

void TinfoWindow::Set_color(const QColor& font, const QColor& hintergrund, const QColor& rahmen) {
    fontColor = font;
    hgColor = hintergrund;
    RahmenColor = rahmen;
    pbTop->setColours(hgColor, fontColor, ToColor(CurrentPalette().highlight));
    // The pixmap is redrawn because its text and background colours are painted into it.
    renderText();
    update();
}

void TinfoWindow::Set_mess(CommandSink* mg, int End_Command, int time_out, int m_Left, int m_Right,
                           int m_Rest) {
    mHandle = mg;
    cClose = End_Command;
    mL = m_Left;
    mR = m_Right;
    mC = m_Rest;
    // Any earlier time-out is cancelled first; a value of 0 or less leaves no time-out.
    tEnd.stop();
    if (time_out > 0) {
        tEnd.start(time_out);
    }
}

void TinfoWindow::Update_buttons(const QString& btt1, int mLeft, const QString& btt2, int mRight,
                                 int mCenter) {
    bt1 = btt1;
    bt2 = btt2;
    mL = mLeft;
    mR = mRight;
    mC = mCenter;
    // Lays out again only if layOut has already run and left a work area.
    if (!m_workArea.isNull()) {
        layOut(m_workArea);
    }
}

int TinfoWindow::frameWidth() const {
    return 1;
}

int TinfoWindow::buttonStripHeight() const {
    // Without any caption the button strip takes no height.
    return bt1.isEmpty() && bt2.isEmpty() ? 0 : ScaledPx(40.0, mySf);
}

void TinfoWindow::layOut(const QRect& workArea) {
    m_workArea = workArea;
    const int minWidth = ScaledPx(250.0, mySf);
    const int scrollWidth = ScaledPx(20.0, mySf);
    // A requested width below the minimum falls back to 30 % of the work area: 576 px on a 1920-px
    // screen. The result is then at least minWidth.
    int wrapWidth =
        myMaxWidth >= minWidth ? myMaxWidth : static_cast<int>(std::lround(0.3 * workArea.width()));
    wrapWidth = qMax(wrapWidth, minWidth);
    if (!workArea.isEmpty()) {
        // Never wider than the screen, scroll bar included.
        wrapWidth = qMin(wrapWidth,
                         qMax(minWidth, workArea.width() - 2 * myRand - scrollWidth - 1 - 2 * frameWidth()));
    }
    const QSizeF textSize = MeasureWrappedText(m_textFont, infoIntern, wrapWidth);
    // The text block is never narrower than minWidth, even for short text.
    textBlockWidth = qMax(minWidth, static_cast<int>(std::ceil(textSize.width())));
    totalH = static_cast<int>(std::ceil(textSize.height()));

    const QFontMetrics bold(m_boldFont);
    // Each button is its caption's bold width plus a margin on both sides.
    const int leftWidth = bt1.isEmpty() ? 0 : bold.horizontalAdvance(bt1) + 2 * myRand;
    const int rightWidth = bt2.isEmpty() ? 0 : bold.horizontalAdvance(bt2) + 2 * myRand;

    // The title strip is the icon size plus 1; textViewport uses the same top.
    const int titleHeight = myIconSize + 1;
    const int stripHeight = buttonStripHeight();
    int textAreaHeight = totalH + myRand;
    int height = titleHeight + textAreaHeight + stripHeight + 2 * frameWidth();
    const int maxHeight = static_cast<int>(kMaxHeightShare * workArea.height());
    // The window scrolls only when a work area is known and the natural height passes 80 % of it.
    bScroll = !workArea.isEmpty() && height > maxHeight;
    int inner = textBlockWidth + 2 * myRand;
    if (bScroll) {
        height = maxHeight;
        // The text area shrinks to whatever the title, button strip and frame leave.
        textAreaHeight = height - titleHeight - stripHeight - 2 * frameWidth();
        inner += scrollWidth + 1;
    }
    // The window is always wide enough for both buttons plus one margin between them.
    inner = qMax(inner, leftWidth + rightWidth + myRand);

    const int f = frameWidth();
    pbTop->setGeometry(f, f, inner, titleHeight);
    const int stripTop = f + titleHeight + textAreaHeight;
    // A missing caption gives a null rect, which both drawing and hit tests skip.
    brLinks = bt1.isEmpty() ? QRect() : QRect(f, stripTop, leftWidth, stripHeight);
    brRechts = bt2.isEmpty() ? QRect() : QRect(f + inner - rightWidth, stripTop, rightWidth, stripHeight);
    resize(inner + 2 * f, height);

    // A new layout always starts at the top of the text.
    topPos = 0;
    if (bScroll) {
        const int viewport = textViewport().height();
        // With 1000 px of text, a 600-px viewport and 20-px lines, 20 rows are hidden, so the
        // range is 0 to 20 and the page step is 30.
        const int hiddenRows = static_cast<int>(std::ceil(double(totalH - viewport) / lineStep));
        scroller->setGeometry(f + textBlockWidth + 2 * myRand, f + titleHeight, scrollWidth, textAreaHeight);
        scroller->setRange(0, qMax(0, hiddenRows));
        scroller->setSingleStep(1);
        scroller->setPageStep(qMax(1, viewport / lineStep));
        scroller->setValue(0);
    }
    scroller->setVisible(bScroll);
    renderText();
    update();
}

// The margin is split around the text: with myRand 15, 7 px go above and 8 below.
QRect TinfoWindow::textViewport() const {
    const int f = frameWidth();
    const int top = f + myIconSize + 1 + myRand / 2;
    const int bottom = height() - f - buttonStripHeight() - (myRand - myRand / 2);
    return {f + myRand, top, textBlockWidth, qMax(0, bottom - top)};
}

void TinfoWindow::renderText() {
    // For empty text the pixmap is null and paintEvent draws no text.
    if (textBlockWidth <= 0 || totalH <= 0) {
        bmText = QPixmap();
        return;
    }
    // The pixmap is sized in device pixels so the text stays sharp on high-density screens.
    const qreal dpr = devicePixelRatioF();
    bmText = QPixmap(qRound(textBlockWidth * dpr), qRound(totalH * dpr));
    bmText.setDevicePixelRatio(dpr);
    bmText.fill(hgColor);
    QPainter painter(&bmText);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(fontColor);
    DrawWrappedText(painter, QPointF(0, 0), m_textFont, infoIntern, textBlockWidth);
}

void TinfoWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), hgColor);
    const QRect view = textViewport();
    if (!bmText.isNull()) {
        const qreal dpr = bmText.devicePixelRatio();
        // Only the rows still below topPos are copied; the source rect is given in device pixels.
        const int shown = qMin(view.height(), totalH - topPos);
        painter.drawPixmap(QRect(view.left(), view.top(), textBlockWidth, shown), bmText,
                           QRectF(0, topPos * dpr, textBlockWidth * dpr, shown * dpr));
    }

    painter.setFont(m_boldFont);
    const auto drawButton = [&](const QRect& area, const QString& caption, bool hover) {
        if (area.isNull()) {
            return;
        }
        if (hover) {
            painter.fillRect(area, ToColor(CurrentPalette().highlight));
        }
        painter.setPen(fontColor);
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, caption);
    };
    drawButton(brLinks, bt1, m_hoverButton == 1);
    drawButton(brRechts, bt2, m_hoverButton == 2);

    // The frame is drawn only when its colour differs from the background.
    if (RahmenColor != hgColor) {
        painter.setPen(QPen(RahmenColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TinfoWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    // Only the two painted buttons are handled here; the close icon reports through TitleStrip.
    if (brLinks.contains(point)) {
        post(mL);
    } else if (brRechts.contains(point)) {
        post(mR);
    }
}

void TinfoWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Hover codes: 1 left, 2 right, 0 neither; a repaint happens only on a change.
    const int hover = brLinks.contains(point) ? 1 : brRechts.contains(point) ? 2 : 0;
    if (hover != m_hoverButton) {
        m_hoverButton = hover;
        update();
    }
}

void TinfoWindow::leaveEvent(QEvent*) {
    if (m_hoverButton != 0) {
        m_hoverButton = 0;
        update();
    }
}

void TinfoWindow::wheelEvent(QWheelEvent* event) {
    if (bScroll) {
        // A standard wheel notch of 120 moves 3 lines, and rolling up scrolls back; the slider
        // clamps the value to its range.
        scroller->setValue(scroller->value() - event->angleDelta().y() / 40);
    }
}

void TinfoWindow::post(int actionCode) {
    // Without a sink the press is dropped; every post uses the same command cClose, and only the
    // action code differs.
    if (mHandle != nullptr) {
        mHandle->PostCommand(cClose, actionCode);
    }
}

}  // namespace dezimo
