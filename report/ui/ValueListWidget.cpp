/*
 * Lists a record's single values in a widget painted by hand. Each row is drawn straight from the
 * record, starting at the value index m_start, and a row of bold text goes before the first shown
 * value and before each value whose date differs from the row above. Every way of moving the list
 * (keys, wheel, drag and the navigation methods) ends in setListStart, which clamps the index and
 * emits listStartChanged only when it really changes. The number of values is the size of the mark
 * vector, so the caller must pass one mark word per value of the record.
 */
#include "report/ui/ValueListWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "report/ReportFormat.h"
#include "report/SingleValues.h"
#include "report/ValueList.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

const QColor kMarkRed(200, 0, 0);
const QColor kAlternateRow(235, 238, 242);

}  // namespace

ValueListWidget::ValueListWidget(QWidget* parent) : QWidget(parent) {
    // Strong focus lets both tabbing and clicking give the widget the keyboard, so Home, End and
    // the arrow and page keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setFont(QFont(QStringLiteral("Verdana"), 10));
}

// Resets the start to the first value by assigning it directly, so no listStartChanged is emitted
// here; listeners that show the position must be updated by the caller.
void ValueListWidget::setRecord(const TDaten* record, std::vector<int> marks) {
    m_record = record;
    m_marks = std::move(marks);
    m_start = 0;
    update();
}

void ValueListWidget::setColumns(bool leq, bool leqK, bool peak) {
    m_leq = leq;
    m_leqK = leqK;
    m_peak = peak;
    update();
}

int ValueListWidget::rowHeight() const {
    // The same row height drives the page size, the painting and the drag arithmetic, so changing
    // the font keeps all three consistent.
    return fontMetrics().height() + 2;
}

int ValueListWidget::listSize() const {
    // One row is taken off for the header, and the result is at least 1. Example: height 200 and
    // row height 18 give 200 / 18 - 1 = 10 rows. Date rows take rows too, so fewer values than
    // this may be visible.
    return std::max(1, height() / rowHeight() - 1);
}

void ValueListWidget::setListStart(int index) {
    // The clamp happens before the comparison, so a request beyond either end that clamps to the
    // current start changes nothing and emits nothing.
    const int clamped = ClampListStart(index, count());
    if (clamped != m_start) {
        m_start = clamped;
        update();
        emit listStartChanged(m_start);
    }
}

int ValueListWidget::interval() const {
    return m_record ? m_record->GetDrawInterval() : 0;
}

TDateTime ValueListWidget::firstShownTime() const {
    // The time of the first shown value is the reference the hour steps round from; without a
    // record it is 0.
    return m_record ? m_record->GetWert(m_start).TimeStamp : 0.0;
}

void ValueListWidget::previousExceedance() {
    // The exceedance steps search the mark words starting from the current start, so they need no
    // record.
    setListStart(PreviousExceedance(m_marks, m_start));
}
void ValueListWidget::nextExceedance() {
    setListStart(NextExceedance(m_marks, m_start));
}
void ValueListWidget::previousHour() {
    // The hour steps need a positive interval, because they turn an hour into a count of values;
    // without one the list stays where it is.
    if (interval() > 0) {
        setListStart(PreviousHour(m_start, firstShownTime(), interval()));
    }
}
void ValueListWidget::nextHour() {
    if (interval() > 0) {
        setListStart(NextHour(m_start, firstShownTime(), interval()));
    }
}
void ValueListWidget::hourEarlier() {
    if (interval() > 0) {
        setListStart(m_start - HourOfValues(interval()));
    }
}
void ValueListWidget::hourLater() {
    if (interval() > 0) {
        setListStart(m_start + HourOfValues(interval()));
    }
}
void ValueListWidget::stepBack() {
    if (m_start > 0) {
        setListStart(m_start - 1);
    }
}
void ValueListWidget::goEnd() {
    // Places the last value near the bottom of a full page. Example: 100 values and a page of 10
    // give a start of 91, which is then clamped.
    setListStart(count() - listSize() + 1);
}

void ValueListWidget::keyPressEvent(QKeyEvent* event) {
    // Keys pressed with any modifier other than the keypad flag go to the base class, so Ctrl+Home
    // and the like are not taken here, while the number-pad keys still navigate.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Home:
            goStart();
            break;
        case Qt::Key_End:
            goEnd();
            break;
        case Qt::Key_Up:
            stepBack();
            break;
        case Qt::Key_Down:
            stepForward();
            break;
        case Qt::Key_PageUp:
            jumpBack();
            break;
        case Qt::Key_PageDown:
            jumpForward();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void ValueListWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The page size follows from the height, so the owner is told it may have changed.
    emit resized();
}

// Turning the wheel away from the user (positive delta) moves the list back. Example: a delta of
// 240 starts the list two values earlier.
void ValueListWidget::wheelEvent(QWheelEvent* event) {
    // One value per notch (120 eighths of a degree).
    setListStart(m_start - event->angleDelta().y() / 120);
}

void ValueListWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The row is counted from the top edge, with the header as row 0.
        m_dragRow = static_cast<int>(event->position().y()) / rowHeight();
    }
    QWidget::mousePressEvent(event);
}

void ValueListWidget::mouseMoveEvent(QMouseEvent* event) {
    // A move with no press recorded (m_dragRow is -1) or with the left button released does
    // nothing.
    if (m_dragRow < 0 || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const int row = static_cast<int>(event->position().y()) / rowHeight();
    if (row != m_dragRow) {
        // Dragging down one row (row = m_dragRow + 1) starts the list one value earlier, so the
        // contents follow the mouse.
        setListStart(m_start + m_dragRow - row);
        m_dragRow = row;
    }
}

void ValueListWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_dragRow = -1;
    }
    QWidget::mouseReleaseEvent(event);
}

void ValueListWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Without a record or any values only the white background is drawn.
    if (m_record == nullptr || count() == 0) {
        return;
    }
    const int lang = CurrentLang();
    const ReportFormat format(lang, m_record->GetNKS());
    const QFontMetrics metrics = fontMetrics();
    QFont bold = font();
    bold.setBold(true);
    const int lineHeight = rowHeight();

    // Columns: number, time, the levels sharing the room up to the overload column.
    const int timeX = 7 + metrics.horizontalAdvance(QStringLiteral("12345678"));
    const int clipX = width() - metrics.horizontalAdvance(q(GetText(kTextOverload))) - 7;
    const int levelsX = timeX + metrics.horizontalAdvance(QStringLiteral("00:00:00  "));
    std::vector<int> quantities;
    // The shown quantities are collected in the fixed order 0 Leq, 1 short Leq, 2 peak. Their
    // index doubles as the index into markBits and as the record's quantity id.
    for (const auto& [shown, messId] : {std::pair{m_leq, 0}, std::pair{m_leqK, 1}, std::pair{m_peak, 2}}) {
        if (shown) {
            quantities.push_back(messId);
        }
    }
    // The chosen columns share the room equally. Example: 300 pixels between levelsX and clipX
    // with two columns give each 150.
    const int levelWidth = quantities.empty() ? 0 : (clipX - levelsX) / static_cast<int>(quantities.size());
    const auto levelX = [&](std::size_t i) { return levelsX + static_cast<int>(i) * levelWidth; };
    const int markBits[] = {kMarkLeq, kMarkLeqK, kMarkPeak};

    // Header.
    p.setPen(Qt::black);
    p.setFont(font());
    p.drawText(7, metrics.ascent(), QStringLiteral("ID"));
    p.drawText(timeX, metrics.ascent(), q(GetText(kTextTime)));
    for (std::size_t i = 0; i < quantities.size(); ++i) {
        const int messId = quantities[i];
        // A quantity the record forces into the report (ForceProt) gets a bold heading.
        p.setFont(m_record->ForceProt(messId) ? bold : font());
        const std::string label = messId == 0   ? m_record->GetLEQLabel(lang)
                                  : messId == 1 ? m_record->GetLEQKLabel(lang)
                                                : m_record->GetPeakLabel();
        p.drawText(levelX(i), metrics.ascent(), q(label));
    }
    p.setFont(font());
    p.drawText(clipX, metrics.ascent(), q(GetText(kTextOverload)));
    p.drawLine(0, lineHeight - 1, width(), lineHeight - 1);

    int y = lineHeight;
    std::string shownDate;
    // Painting stops at the last value whose row fits entirely below the rows already drawn.
    for (int i = m_start; i < count() && y + lineHeight <= height(); ++i) {
        const TSaveIT6 value = m_record->GetWert(i);
        // A date row takes a full row and can use up the last free space; in that case the loop
        // ends before drawing the value.
        if (std::string date = format.Date(value.TimeStamp); date != shownDate) {
            p.setFont(bold);
            p.setPen(Qt::black);
            p.drawText(7, y + metrics.ascent(), q(date));
            shownDate = std::move(date);
            y += lineHeight;
            if (y + lineHeight > height()) {
                break;
            }
        }
        const int mark = m_marks[static_cast<std::size_t>(i)];
        // The shading follows the value index, not the screen row, so each value keeps its shade
        // while the list scrolls.
        if (i % 2 == 1) {
            p.fillRect(0, y, width(), lineHeight, kAlternateRow);
        }
        if (mark != 0) {
            p.fillRect(0, y, 5, lineHeight, kMarkRed);
        }
        const int baseline = y + metrics.ascent() + 1;
        p.setFont(font());
        p.setPen(Qt::black);
        // The number is padded with zeros to six digits, so 42 is drawn as 000042.
        p.drawText(7, baseline, QStringLiteral("%1").arg(value.id, 6, 10, QLatin1Char('0')));
        p.drawText(timeX, baseline, q(format.TimeHms(value.TimeStamp)));
        for (std::size_t c = 0; c < quantities.size(); ++c) {
            const int messId = quantities[c];
            // A level of 0 or less is drawn as "---" instead of a number.
            const double level = messId == 0 ? value.leq : messId == 1 ? value.LeqK : value.Peak;
            // Only the bit for this column's quantity makes the cell bold and red; the red bar at
            // the left edge marks a row with any bit set.
            const bool over = (mark & markBits[messId]) != 0;
            p.setFont(over ? bold : font());
            p.setPen(over ? kMarkRed : Qt::black);
            p.drawText(
                levelX(c), baseline,
                level > 0.0 ? q(format.Number(level, m_record->GetNKS()) + " dB") : QStringLiteral("---"));
        }
        // The overload column shows the overload text built from clipCount only when the clip bit
        // is set.
        const bool clipped = (mark & kMarkClip) != 0;
        p.setFont(clipped ? bold : font());
        p.setPen(clipped ? kMarkRed : Qt::black);
        p.drawText(
            clipX, baseline,
            clipped ? q(OverloadText(value.clipCount, format.DecimalSeparator())) : QStringLiteral("---"));
        y += lineHeight;
    }
}

}  // namespace dezimo
