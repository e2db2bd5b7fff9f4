/*
 * Builds the display selection dialog from the fixed row table, paints its list and lower area
 * through PaintArea callbacks, and reports the choice to a CommandSink. aId mirrors the table's
 * kinds, and currentId holds the selected kind; mouse, keys and painting all go through selectRow
 * and that one value. layOut derives every size from yStep and the screen scale, and runs again
 * when the layout or palette changes. answer posts the result once and hides the window; closing
 * the window also ends in answer.
 */
#include "display/ui/TSelectDisplay.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "common/CommandSink.h"
#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/PaintArea.h"
#include "display/ui/UiScale.h"
#include "display/ui/WrappedText.h"
#include "texts/TextIds.h"

namespace dezimo {

namespace {

// Which filter letter replaces "%s" in a row's text: the Leq one, the peak one, or none.
enum class Letter { None, LeqSlot, PeakSlot };

struct Row {
    int kind;
    int textId;
    Letter letter;
};

// The list in its order: group headings (kHeading) followed by the kinds they hold.
constexpr std::array<Row, TSelectDisplay::kRowCount> kRows{{
    {TSelectDisplay::kHeading, 438, Letter::None},  // LEQ
    {2, 411, Letter::None},
    {3, 412, Letter::None},
    {12, 421, Letter::None},
    {15, 710, Letter::None},
    {TSelectDisplay::kHeading, 439, Letter::None},  // short-term Leq
    {1, 410, Letter::None},
    {TSelectDisplay::kHeading, 389, Letter::None},  // peak values
    {16, 1110, Letter::None},
    {17, 304, Letter::None},
    {18, 301, Letter::None},
    {TSelectDisplay::kHeading, 1036, Letter::None},  // preview
    {4, 413, Letter::None},
    {5, 414, Letter::None},
    {TSelectDisplay::kHeading, 1039, Letter::None},  // maxima
    {7, 416, Letter::None},
    {6, 415, Letter::None},
    {TSelectDisplay::kHeading, 1037, Letter::None},  // distance to the limit
    {8, 417, Letter::None},
    {9, 418, Letter::None},
    {10, 419, Letter::None},
    {11, 420, Letter::None},
    {TSelectDisplay::kHeading, 1038, Letter::None},  // sound pressure level
    {13, 422, Letter::LeqSlot},
    {14, 423, Letter::LeqSlot},
    {19, 422, Letter::PeakSlot},
    {20, 423, Letter::PeakSlot},
    {TSelectDisplay::kHeading, 366, Letter::None},  // other
    {201, 1180, Letter::None},
    {202, 1182, Letter::None},
    {0, 1155, Letter::None},
}};

// Row 0 is a heading, so Home, End and the arrow keys stay within rows 1 to 30.
constexpr int kFirstKindRow = 1;
constexpr int kLastKindRow = TSelectDisplay::kRowCount - 1;

// Captions of the dialog for fields 1 to 4, and without a field.
constexpr int kFieldCaption[] = {94, 93, 90, 91};
constexpr int kNoFieldCaption = 92;

}  // namespace

TSelectDisplay::TSelectDisplay(DisplayKindTexts texts, QWidget* parent)
    : QWidget(parent, Qt::Dialog), m_texts(std::move(texts)) {
    // Closing only hides the window; its owner frees it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Strong focus lets the dialog receive the Return, Escape, Home, End and arrow keys that
    // keyPressEvent handles.
    setFocusPolicy(Qt::StrongFocus);
    for (int row = 0; row < kRowCount; ++row) {
        aId[static_cast<std::size_t>(row)] = kRows[static_cast<std::size_t>(row)].kind;
    }
    mySf = ScreenScale(parent);
    m_listFont = DialogFont(mySf);
    m_headingFont = DialogFont(mySf, true);
    // Every row, heading or not, is 1.1 heading-font heights tall, rounded; all row and click
    // arithmetic uses this step.
    yStep = static_cast<int>(std::lround(1.1 * QFontMetrics(m_headingFont).height()));

    pbTop = new PaintArea(this);
    pbTop->setObjectName(QStringLiteral("pbTop"));
    pTrenn = new QWidget(this);
    pTrenn->setObjectName(QStringLiteral("pTrenn"));
    pTrenn->setAutoFillBackground(true);
    pbBottom = new PaintArea(this);
    pbBottom->setObjectName(QStringLiteral("pbBottom"));

    pbTop->onPaint = [this](QPainter& painter) { paintList(painter); };
    pbTop->onMousePress = [this](QMouseEvent* event) {
        const int margin = ScaledPx(10.0, mySf);
        const int y = qRound(event->position().y());
        if (event->button() == Qt::LeftButton && y >= margin && y < pbTop->height() - margin) {
            // The list is kRowCount × yStep + 2 × margin tall, so the bounds check keeps the row
            // below kRowCount. With margin 10 and yStep 22, y = 100 gives row 4; selectRow ignores
            // headings.
            selectRow((y - margin) / yStep);
        }
    };
    pbTop->onDoubleClick = [this](QMouseEvent* event) {
        const int margin = ScaledPx(10.0, mySf);
        const int row = (qRound(event->position().y()) - margin) / yStep;
        // The range and heading tests make a double click answer OK only on a row that holds a
        // kind.
        if (event->button() == Qt::LeftButton && row >= 0 && row < kRowCount && aId[row] != kHeading) {
            selectRow(row);
            answer(true);
        }
    };

    pbBottom->onPaint = [this](QPainter& painter) { paintBottom(painter); };
    pbBottom->onMousePress = [this](QMouseEvent* event) {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        const QPoint point = event->position().toPoint();
        // A press only marks which button is held, for its pressed look; the answer waits for the
        // release.
        bOk = rOk.contains(point);
        bCancel = rCancel.contains(point);
        pbBottom->update();
    };
    pbBottom->onMouseRelease = [this](QMouseEvent* event) {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        const QPoint point = event->position().toPoint();
        // A button answers only when both press and release fell inside it, so dragging off a
        // button cancels the click.
        const bool ok = bOk && rOk.contains(point);
        const bool cancel = bCancel && rCancel.contains(point);
        // Both flags clear on every left release, so the pressed look ends even when the release
        // falls outside the buttons.
        bOk = bCancel = false;
        pbBottom->update();
        if (ok || cancel) {
            answer(ok);
        }
    };
    pbBottom->onMouseMove = [this](QMouseEvent* event) {
        m_mouse = event->position().toPoint();
        pbBottom->update();
    };
    pbBottom->onLeave = [this] {
        // (-1, -1) lies outside both buttons, so no hover look remains after the pointer leaves.
        m_mouse = QPoint(-1, -1);
        pbBottom->update();
    };

    // Widths depend on the fonts and the separator colour on the palette, so a layout change needs
    // a new layOut.
    connect(&DisplayLayout::instance(), &DisplayLayout::changed, this, [this] {
        layOut();
        update();
    });
    // Sets the caption and does the first layout, which needs the areas created above and gives
    // rOk and rCancel their places.
    SetCurrentId(0, 0);
}

void TSelectDisplay::SetMeHa(CommandSink* newMeHa) {
    myMeHa = newMeHa;
}

void TSelectDisplay::SetCurrentId(int newId, int targetId) {
    // Only fields 1 to 4 keep the given kind. Any other field starts at kind 0 and gets the
    // caption without a field; field 2 uses kFieldCaption[1].
    const bool validField = targetId >= 1 && targetId <= 4;
    myTargetId = targetId;
    currentId = validField ? newId : 0;
    setWindowTitle(UiText(validField ? kFieldCaption[targetId - 1] : kNoFieldCaption));
    layOut();
    update();
}

int TSelectDisplay::KindOfRow(int row) {
    // Rows outside the list read as headings, so callers treat them as not selectable.
    return row >= 0 && row < kRowCount ? kRows[static_cast<std::size_t>(row)].kind : kHeading;
}

QString TSelectDisplay::RowText(int row) const {
    if (row < 0 || row >= kRowCount) {
        return {};
    }
    const Row& entry = kRows[static_cast<std::size_t>(row)];
    QString text = UiText(entry.textId);
    if (entry.letter != Letter::None) {
        // Rows that share a text id, such as kinds 13 and 19, differ only by the letter put in for
        // "%s".
        text.replace(QLatin1String("%s"),
                     entry.letter == Letter::LeqSlot ? m_texts.leqFilterLetter : m_texts.peakFilterLetter);
    }
    return text;
}

int TSelectDisplay::currentRow() const {
    // Linear search; a currentId that no row holds gives -1, and then no row is highlighted.
    for (int row = 0; row < kRowCount; ++row) {
        if (aId[row] == currentId) {
            return row;
        }
    }
    return -1;
}

QRect TSelectDisplay::rowRect(int row) const {
    const int margin = ScaledPx(10.0, mySf);
    return {0, margin + row * yStep, pbTop->width(), yStep};
}

QWidget* TSelectDisplay::listArea() const {
    return pbTop;
}

QWidget* TSelectDisplay::buttonArea() const {
    return pbBottom;
}

void TSelectDisplay::layOut() {
    const int margin = ScaledPx(10.0, mySf);
    int widest = 0;
    for (int row = 0; row < kRowCount; ++row) {
        const QFont& font = aId[row] == kHeading ? m_headingFont : m_listFont;
        // Headings are measured in the bold heading font they are drawn in.
        widest = qMax(widest, QFontMetrics(font).horizontalAdvance(RowText(row)));
    }
    // The dialog is at least 520 × scale wide, and wider when the longest row plus both margins
    // and 20 × scale needs more.
    const int width = qMax(ScaledPx(520.0, mySf), widest + 2 * margin + ScaledPx(20.0, mySf));
    const int listHeight = kRowCount * yStep + 2 * margin;
    const int separator = qMax(1, ScaledPx(2.0, mySf));
    // The lower area is 8 row steps plus both margins tall, room for the explanation beside the
    // buttons.
    const int bottomHeight = 8 * yStep + 2 * margin;

    pbTop->setGeometry(0, 0, width, listHeight);
    pTrenn->setGeometry(0, listHeight, width, separator);
    pbBottom->setGeometry(0, listHeight + separator, width, bottomHeight);
    QPalette separatorPalette = pTrenn->palette();
    separatorPalette.setColor(QPalette::Window, ToColor(CurrentPalette().secondaryText));
    pTrenn->setPalette(separatorPalette);

    const int buttonWidth = ScaledPx(150.0, mySf);
    const int right = width - ScaledPx(6.0, mySf);
    // At scale 1 both buttons are 150 × 33 and end 6 pixels from the right. OK's top is 39 above
    // the bottom of the area and Cancel's top 78, leaving 6 pixels between them.
    rOk = QRect(right - buttonWidth, bottomHeight - ScaledPx(39.0, mySf), buttonWidth, ScaledPx(33.0, mySf));
    rCancel =
        QRect(right - buttonWidth, bottomHeight - ScaledPx(78.0, mySf), buttonWidth, ScaledPx(33.0, mySf));
    setFixedSize(width, listHeight + separator + bottomHeight);
}

void TSelectDisplay::selectRow(int row) {
    // Headings and rows outside the list are ignored, so selectRow only ever stores a listed kind.
    if (row < 0 || row >= kRowCount || aId[row] == kHeading) {
        return;
    }
    // Both areas repaint, because the explanation in the lower area follows the selected kind.
    if (currentId != aId[row]) {
        currentId = aId[row];
        pbTop->update();
        pbBottom->update();
    }
}

void TSelectDisplay::moveSelection(int step) {
    int row = currentRow();
    if (row < 0) {
        // Without a selection the search starts just outside the list, so Down lands on the first
        // kind and Up on the last.
        row = step > 0 ? kFirstKindRow - 1 : kLastKindRow + 1;
    }
    // Headings are skipped; at either end the selection stays where it is instead of wrapping.
    for (int next = row + step; next >= kFirstKindRow && next <= kLastKindRow; next += step) {
        if (aId[next] != kHeading) {
            selectRow(next);
            return;
        }
    }
}

void TSelectDisplay::answer(bool ok) {
    // Only the first answer is posted, so a close after OK or Cancel sends nothing more.
    if (m_answered) {
        return;
    }
    m_answered = true;
    if (myMeHa != nullptr) {
        // OK packs field and kind: field 2 with kind 13 gives 2 × 65536 + 13 = 131085.
        myMeHa->PostCommand(kCommandDisplaySelection, ok ? myTargetId * 65536 + currentId : -1);
    }
    hide();
}

void TSelectDisplay::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            answer(true);
            break;
        case Qt::Key_Escape:
            answer(false);
            break;
        case Qt::Key_Home:
            // Home and End jump straight to rows 1 and 30, the first and last kinds.
            selectRow(kFirstKindRow);
            break;
        case Qt::Key_End:
            selectRow(kLastKindRow);
            break;
        case Qt::Key_Up:
            moveSelection(-1);
            break;
        case Qt::Key_Down:
            moveSelection(+1);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void TSelectDisplay::closeEvent(QCloseEvent* event) {
    // Closing the window without an answer counts as Cancel, so the main window frees it.
    answer(false);
    QWidget::closeEvent(event);
}

void TSelectDisplay::paintList(QPainter& painter) {
    const LayoutPalette& colours = CurrentPalette();
    painter.fillRect(pbTop->rect(), ToColor(colours.background));
    const int margin = ScaledPx(10.0, mySf);
    // The selected row gets the accent background and its text the background colour, for
    // contrast.
    const int selected = currentRow();
    for (int row = 0; row < kRowCount; ++row) {
        const QRect area = rowRect(row);
        const bool heading = aId[row] == kHeading;
        if (row == selected) {
            painter.fillRect(area, ToColor(colours.accent));
        }
        painter.setFont(heading ? m_headingFont : m_listFont);
        painter.setPen(ToColor(row == selected ? colours.background : colours.text));
        painter.drawText(area.adjusted(margin, 0, -margin, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, RowText(row));
    }
}

ButtonState TSelectDisplay::buttonState(bool pressed, const QRect& area) const {
    // A held button shows pressed whatever the pointer does; otherwise hover follows the last
    // pointer position.
    if (pressed) {
        return ButtonState::Pressed;
    }
    return area.contains(m_mouse) ? ButtonState::Hover : ButtonState::Rest;
}

void TSelectDisplay::paintBottom(QPainter& painter) {
    const LayoutPalette& colours = CurrentPalette();
    painter.fillRect(pbBottom->rect(), ToColor(colours.background));
    const int margin = ScaledPx(10.0, mySf);
    // The explanation callback is optional; without it only the buttons are drawn.
    if (m_texts.explanation) {
        // At scale 1 and width 520 the text gets 354 pixels and the clip ends at 364, where the
        // buttons begin, so a long explanation never runs under them.
        const int textWidth = static_cast<int>(pbBottom->width() * 0.7) - margin;
        painter.save();
        painter.setClipRect(QRect(0, 0, margin + textWidth, pbBottom->height()));
        painter.setPen(ToColor(colours.text));
        DrawWrappedText(painter, QPointF(margin, margin), m_listFont, m_texts.explanation(currentId),
                        textWidth);
        painter.restore();
    }
    PaintButtonFace(painter, rOk, UiText(kTextOk), buttonState(bOk, rOk), colours, mySf, m_listFont);
    PaintButtonFace(painter, rCancel, UiText(kTextCancel), buttonState(bCancel, rCancel), colours, mySf,
                    m_listFont);
}

}  // namespace dezimo
