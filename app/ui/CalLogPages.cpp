/*
 * Lays out the entries of a calibration log on printed pages. `CalLogPageWriter` takes margins,
 * fonts and column positions from the painter's viewport; `write` then heads each page, measures
 * each listed entry and starts a new page when the entry no longer fits. `DrawCalLogPages` draws
 * on any paged device and returns the number of pages, and `WriteCalLogPdf` hands the same drawing
 * to the PDF writer. The filter chooses the title and whether each entry gets a line naming its
 * kind.
 */
#include "app/ui/CalLogPages.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

#include "app/control/RunTexts.h"
#include "common/FixedNumber.h"
#include "report/print/ReportPdf.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

// Deltas at or below this mean "no previous entry".
constexpr double kNoDeltaBelow = -200.0;
constexpr double kTitlePoints = 20.0;
constexpr double kTextPoints = 10.0;

// Columns in proportions of the width between the margins.
constexpr double kValueColumn = 0.12;
constexpr double kCalibratorColumn = 0.24;
constexpr double kCalibratorEnd = 0.51;
constexpr double kRemarkColumn = 0.52;

// Two decimals followed by "dB" with no blank; a value FormatFixed cannot write shows "---dB".
QString decibels(double value) {
    return QString::fromStdString(FormatFixed(value, 2).value_or("---")) + QStringLiteral("dB");
}

class CalLogPageWriter {
public:
    CalLogPageWriter(QPagedPaintDevice& device, QPainter& painter, const TCalLog& log,
                     const CalLogPrintout& printout)
        : m_device(device), m_painter(painter), m_log(log), m_printout(printout) {
        const QRect page = painter.viewport();
        m_page = QRectF(page);
        // The margins take 10 % of the width on each side, entries stop at 90 % of the height, and
        // the line pitch is 1.1 times the normal font's height.
        m_left = m_page.width() * 0.10;
        m_right = m_page.width() * 0.90;
        m_bottom = m_page.height() * 0.90;
        m_normal = QFont(QStringLiteral("Verdana"));
        m_normal.setPointSizeF(kTextPoints);
        m_bold = m_normal;
        m_bold.setBold(true);
        m_line = QFontMetricsF(m_normal, &device).height() * 1.1;
        // The value column starts at 12 % of the width, or further right when the longest date,
        // time or moment of the first column (as the locale writes them) needs the room.
        double widest = 0.0;
        const QFontMetricsF bold(m_bold, &device);
        // The print time serves as a sample of the date and time texts: the part up to its first
        // blank is measured as a date, the rest as a time.
        const QString sample = QString::fromStdString(FormatDateAndTime(printout.printedAt));
        for (const QString& text :
             {sample.section(QLatin1Char(' '), 0, 0), sample.section(QLatin1Char(' '), 1),
              qtext(kTextAtStart), qtext(kTextAtEnd), qtext(kTextPointInTime), qtext(kTextDate)}) {
            widest = std::max(widest, bold.horizontalAdvance(text));
        }
        // Example: margins at 60 and 540 give x(0.12) = 117.6; with widest 70 and m_line 14, the
        // value column starts at max(117.6, 60 + 70 + 7) = 137.
        m_valueX = std::max(x(kValueColumn), m_left + widest + m_line * 0.5);
    }

    int write() {
        startPage();
        for (const int id : m_printout.entries) {
            const std::optional<TCalLogData> entry = m_log.entry(id);
            // Ids with no entry in the log are skipped and take no room.
            if (!entry) {
                continue;
            }
            const double height = entryHeight(*entry);
            // A break needs an entry already on the page, so an entry taller than the page is
            // drawn on a page of its own instead of opening empty pages without end.
            if (m_y + height > m_bottom && m_y > m_firstEntryY) {
                // The device already holds the first page, so newPage is called only between
                // pages.
                m_device.newPage();
                startPage();
            }
            drawEntry(id, *entry);
        }
        return m_pages;
    }

private:
    // Example: with m_left 60 and m_right 540, x(0.24) = 60 + 480 × 0.24 = 175.2.
    double x(double share) const { return m_left + (m_right - m_left) * share; }

    QRectF wrapped(const QString& text, double from, double to) const {
        // The height of 1e6 leaves the wrap open downward, so the returned height is that of the
        // whole wrapped text.
        return QFontMetricsF(m_normal, &m_device)
            .boundingRect(QRectF(from, 0, to - from, 1e6), Qt::TextWordWrap, text);
    }

    // Each page repeats the title, the print stamp with the page number, the column heads and a
    // rule. Entries start 0.3 lines below the rule, and m_firstEntryY keeps that start for the
    // break test in write.
    void startPage() {
        ++m_pages;
        m_painter.setPen(Qt::black);
        double y = m_page.height() * 0.07;
        QFont title = m_bold;
        title.setPointSizeF(kTitlePoints);
        m_painter.setFont(title);
        const double titleHeight = QFontMetricsF(title, &m_device).height();
        m_painter.drawText(QRectF(m_left, y, m_right - m_left, titleHeight), Qt::AlignHCenter | Qt::AlignTop,
                           qtext(CalLogTitleText(m_printout.filter)));
        y += titleHeight * 1.2;

        QFont stamp = m_normal;
        stamp.setUnderline(true);
        m_painter.setFont(stamp);
        const QString when = QString::fromStdString(FormatDateAndTime(m_printout.printedAt)) +
                             QStringLiteral(" \u2022 ") + qtext(kTextPageLabel) + QString::number(m_pages);
        m_painter.drawText(QRectF(m_left, y, m_right - m_left, m_line), Qt::AlignRight | Qt::AlignTop, when);
        y += m_line * 1.5;

        m_painter.setFont(m_bold);
        const auto lines = [&](double at, std::initializer_list<QString> texts) {
            double line = y;
            for (const QString& text : texts) {
                m_painter.drawText(QPointF(at, line + m_line * 0.8), text);
                line += m_line;
            }
        };
        // The left heads take three lines, matching each entry's time, date and moment lines; the
        // value column takes two, matching reference and delta.
        lines(m_left, {qtext(kTextTime), qtext(kTextDate), qtext(kTextPointInTime)});
        lines(m_valueX, {qtext(kTextReference), QStringLiteral("\u0394:") + qtext(kTextPreviousValue)});
        lines(x(kCalibratorColumn), {qtext(kTextCalibrator)});
        lines(x(kRemarkColumn), {qtext(kTextRemark)});
        y += m_line * 3.2;
        m_painter.setPen(QPen(Qt::black, 0));
        m_painter.drawLine(QPointF(m_left, y), QPointF(m_right, y));
        m_y = y + m_line * 0.3;
        m_firstEntryY = m_y;
    }

    // Only the list of all entries mixes checks and calibrations, so only that list labels each
    // entry's kind.
    bool withKindLine() const { return m_printout.filter == kCalLogFilterAll; }

    double entryHeight(const TCalLogData& entry) const {
        const double texts = std::max(
            wrapped(QString::fromStdString(entry.calibrator), x(kCalibratorColumn), x(kCalibratorEnd))
                .height(),
            wrapped(QString::fromStdString(entry.Remark), x(kRemarkColumn), m_right).height());
        // Example: m_line 14 and a remark wrapped to 56 in the list of all entries give 14 +
        // max(42, 56) + 7 = 77.
        return (withKindLine() ? m_line : 0.0) + std::max(3 * m_line, texts) + m_line * 0.5;
    }

    void drawEntry(int id, const TCalLogData& entry) {
        m_painter.setPen(Qt::black);
        const auto text = [&](double at, double y, const QString& s) {
            m_painter.drawText(QPointF(at, y + m_line * 0.8), s);
        };
        if (withKindLine()) {
            m_painter.setFont(m_bold);
            text(m_left, m_y, qtext(isCheckKind(entry.cMode) ? kTextFunctionCheck : kTextCalibrationLabel));
            m_y += m_line;
        }
        const std::string when = FormatDateAndTime(entry.Zeit);
        // The time is the text after the last blank and the date the text before it. Without a
        // blank, npos + 1 wraps to 0 and both lines show the whole text.
        const std::size_t blank = when.rfind(' ');
        m_painter.setFont(m_normal);
        text(m_left, m_y, QString::fromStdString(when.substr(blank + 1)));
        text(m_left, m_y + m_line, QString::fromStdString(when.substr(0, blank)));
        text(m_left, m_y + 2 * m_line, qtext(m_log.GetEntryIsPre(id) ? kTextAtStart : kTextAtEnd));
        m_painter.setFont(m_bold);
        text(m_valueX, m_y, decibels(entry.RefVal));
        m_painter.setFont(m_normal);
        const double delta = m_log.GetDelta(id);
        text(m_valueX, m_y + m_line, delta <= kNoDeltaBelow ? QStringLiteral("---") : decibels(delta));

        const QRectF calibrator(x(kCalibratorColumn), m_y, x(kCalibratorEnd) - x(kCalibratorColumn), 1e6);
        m_painter.drawText(calibrator, Qt::TextWordWrap, QString::fromStdString(entry.calibrator));
        const QRectF remark(x(kRemarkColumn), m_y, m_right - x(kRemarkColumn), 1e6);
        m_painter.drawText(remark, Qt::TextWordWrap, QString::fromStdString(entry.Remark));

        // The kind line is already in m_y, so this adds the rest of entryHeight less a quarter
        // line, draws the grey separator, then adds the last quarter. m_y thus grows by exactly
        // the entryHeight that write tested against the bottom.
        m_y += entryHeight(entry) - (withKindLine() ? m_line : 0.0) - m_line * 0.25;
        m_painter.setPen(QPen(Qt::gray, 0));
        m_painter.drawLine(QPointF(m_left, m_y), QPointF(m_right, m_y));
        m_y += m_line * 0.25;
    }

    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    const TCalLog& m_log;
    const CalLogPrintout& m_printout;
    QRectF m_page;
    QFont m_normal, m_bold;
    double m_left = 0, m_right = 0, m_bottom = 0, m_line = 0, m_valueX = 0;
    double m_y = 0, m_firstEntryY = 0;
    int m_pages = 0;
};

}  // namespace

// Every other filter, including the list of all entries, gets the general title.
int CalLogTitleText(int filter) {
    switch (filter) {
        case kCalLogFilterChecks:
            return kTextFunctionCheckList;
        case kCalLogFilterCalibrations:
            return kTextCalibrationList;
        default:
            return kTextCalLogTitle;
    }
}

int DrawCalLogPages(QPagedPaintDevice& device, QPainter& painter, const TCalLog& log,
                    const CalLogPrintout& printout) {
    return CalLogPageWriter(device, painter, log, printout).write();
}

Result<int> WriteCalLogPdf(const std::string& path, const TCalLog& log, const CalLogPrintout& printout) {
    // The list's title also names the PDF; on success the result carries the page count from
    // DrawCalLogPages.
    return WritePdfPages(path, GetText(CalLogTitleText(printout.filter)),
                         [&](QPagedPaintDevice& device, QPainter& painter) {
                             return DrawCalLogPages(device, painter, log, printout);
                         });
}

}  // namespace dezimo
