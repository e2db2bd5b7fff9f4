/*
 * Lays out a report on a paged device, with PageWriter keeping a vertical cursor m_y and the next
 * page number. Each section starts with newPage, which ends the previous page (except before the
 * first), draws the page frame and puts the cursor under the subtitle. Each drawing helper
 * measures its height first, breaks the page when the item would cross a limit, then advances the
 * cursor. DrawReportPages runs protocol, single values and graph in that order on one writer, so
 * page numbers run on across sections.
 */
#include "report/print/ReportPages.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace dezimo {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The sans-serif hint lets Qt substitute a similar face where Arial is not installed.
QFont arial(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Used for both measuring and drawing, so a measured height fits the wrapped text drawn later.
constexpr int kWrap = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

class PageWriter {
public:
    // Content spans 10 % to 90 % of the page width; m_unit is one point in device pixels, 8.33 at
    // 600 dpi.
    PageWriter(QPagedPaintDevice& device, QPainter& painter, const ReportDocument& doc)
        : m_device(device),
          p(painter),
          m_doc(doc),
          W(device.width()),
          H(device.height()),
          x0(0.1 * W),
          cw(0.8 * W),
          m_unit(device.logicalDpiY() / 72.0),
          m_title(arial(25, false)),
          m_small(arial(7, false)),
          m_label(arial(10, false)),
          m_bold(arial(11, true)) {}

    // m_pageNumber holds the next page's number, so with no section drawn this is 0.
    int Pages() const { return m_pageNumber - 1; }

    void Protocol() {
        newPage();
        for (const ProtocolItem& item : m_doc.protocol) {
            switch (item.kind) {
                case ProtocolItemKind::Heading:
                    m_y += 0.003 * H;
                    textBlock(item.label, m_bold, x0, cw);
                    break;
                case ProtocolItemKind::Line:
                    line(item.label, item.value);
                    break;
                case ProtocolItemKind::Paragraph:
                    textBlock(item.value, m_label, x0, cw);
                    break;
                case ProtocolItemKind::NewPage:
                    newPage();
                    break;
                case ProtocolItemKind::BlockTable:
                    blockTable();
                    break;
                case ProtocolItemKind::Signature:
                    signature(item.label, item.value);
                    break;
            }
        }
        // The closing paragraph counts the page it stands on, so it moves first when needed.
        const QString closing = q(m_doc.ClosingParagraph(0));
        // Twice the paragraph's height must fit because a gap of its own height precedes it: a
        // block 0.05 H tall at m_y 0.86 H reaches 0.96 H and moves to a new page.
        if (m_y + 2 * measure(closing, m_label, cw) > 0.95 * H) {
            newPage();
        }
        m_y += measure(closing, m_label, cw);
        // With its page now fixed, the paragraph is built again with the real page count.
        textBlock(m_doc.ClosingParagraph(Pages()), m_label, x0, cw);
    }

    void SingleValues() {
        const SingleValuesList& list = m_doc.singleValues;
        const double rowHeight = 0.02 * H;
        const QFont font = arial(9, false);
        const QFont bold = arial(9, true);
        // Column edges: the time from 13 % of the width, the others right-aligned, spread evenly
        // by their titles' widths so that the last ends at 97 %.
        const std::size_t columns = list.titles.size();
        std::vector<double> titleWidths;
        double titlesWidth = 0.0;
        for (const std::string& title : list.titles) {
            titleWidths.push_back(QFontMetricsF(bold, &m_device).horizontalAdvance(q(title)));
            titlesWidth += titleWidths.back();
        }
        // The titles plus equal gaps fill 84 % of the content width: with cw 1000 px and five
        // titles 400 px wide together, each gap is 110 px; titles wider than that leave a gap of
        // 0.
        const double gap = std::max(0.0, (0.84 * cw - titlesWidth) / static_cast<double>(columns - 1));
        std::vector<double> right(columns);
        double edge = x0 + 0.13 * cw + titleWidths[0];
        right[0] = edge;
        for (std::size_t i = 1; i < columns; ++i) {
            edge += gap + titleWidths[i];
            right[i] = edge;
        }
        const auto cellRect = [&](std::size_t i, double y) {
            // Columns after the time start halfway into the gap before them, so right-aligned
            // values keep half a gap of space on their left.
            const double left = i == 0 ? x0 + 0.13 * cw : right[i - 1] + gap / 2;
            return QRectF(left, y, right[i] - left, rowHeight);
        };
        const auto header = [&] {
            const QRectF row(x0, m_y, cw, rowHeight * 1.2);
            p.fillRect(row, QColor(220, 220, 220));
            p.setFont(bold);
            for (std::size_t i = 0; i < columns; ++i) {
                // The text box is stretched by the band's extra 0.2 row so titles sit centred in
                // the 1.2-row grey band; the cursor then moves 1.4 rows, leaving 0.2 row below.
                p.drawText(cellRect(i, m_y).adjusted(0, 0, 0, rowHeight * 0.2),
                           Qt::AlignVCenter | (i == 0 ? Qt::AlignLeft : Qt::AlignRight), q(list.titles[i]));
            }
            m_y += rowHeight * 1.4;
        };
        const auto note = [&] {
            p.setFont(m_small);
            // The note ends at 97.5 % of the page height, wherever the cursor is.
            p.drawText(QRectF(x0, 0, cw, 0.975 * H), Qt::AlignLeft | Qt::AlignBottom,
                       q(m_doc.singleValuesNote));
        };
        double frameTop = -1.0;  // top of the open frame of consecutive marked rows
        const auto closeFrame = [&] {
            if (frameTop >= 0.0) {
                p.setPen(framePen());
                // The frame spans the full content width from the first marked row of the run down
                // to the cursor.
                p.drawRect(QRectF(x0, frameTop, cw, m_y - frameTop));
                frameTop = -1.0;
            }
        };

        newPage();
        note();
        header();
        for (const SingleValueRow& row : list.rows) {
            // Rows stop at 90 % of the page; an open frame is closed before the break so no frame
            // crosses pages, and a marked row on the new page opens a fresh one under the repeated
            // header.
            if (m_y + rowHeight > 0.9 * H) {
                closeFrame();
                newPage();
                note();
                header();
            }
            // An unmarked row ends the frame above it; the first row of a marked run opens one.
            if (!row.marked) {
                closeFrame();
            } else if (frameTop < 0.0) {
                frameTop = m_y;
            }
            p.setPen(Qt::black);
            // A date line shows only its text, in bold across the whole width, with no levels.
            if (row.dateLine) {
                p.setFont(bold);
                p.drawText(QRectF(x0, m_y, cw, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, q(row.time));
            } else {
                p.setFont(font);
                p.drawText(cellRect(0, m_y), Qt::AlignLeft | Qt::AlignVCenter, q(row.time));
                for (std::size_t i = 0; i < row.levels.size(); ++i) {
                    p.drawText(cellRect(i + 1, m_y), Qt::AlignRight | Qt::AlignVCenter, q(row.levels[i]));
                }
                // The overload text goes right-aligned into the last column.
                p.drawText(cellRect(columns - 1, m_y), Qt::AlignRight | Qt::AlignVCenter, q(row.clip));
            }
            m_y += rowHeight;
        }
        closeFrame();
        m_y += rowHeight;
        // One blank row follows the list; the end-of-list line must end above 85 % to stay clear
        // of place, date and signature drawn at the fixed position of 87 %.
        if (m_y + rowHeight > 0.85 * H) {
            newPage();
            // A page opened here gets the note but no column header.
            note();
        }
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(QRectF(x0, m_y, cw, rowHeight), Qt::AlignHCenter | Qt::AlignVCenter, q(m_doc.endOfList));
        p.setFont(m_label);
        p.drawText(QRectF(x0, 0.87 * H, cw, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   q(m_doc.placeDateSignature));
        p.setPen(framePen());
        // The signature line runs from 60 % of the page width to the content's right edge at 95 %
        // of the height, with the signer centred below it.
        p.drawLine(QPointF(0.6 * W, 0.95 * H), QPointF(x0 + cw, 0.95 * H));
        p.drawText(QRectF(0.6 * W, 0.95 * H, x0 + cw - 0.6 * W, rowHeight), Qt::AlignHCenter | Qt::AlignTop,
                   q(m_doc.signer));
    }

    void Graph(const TDaten& record, const GraphColours& colour) {
        newPage();
        // The image is as wide as 80 % of the page's height: turned by 270 degrees, time runs
        // up the page's long side.
        const int width = static_cast<int>(0.8 * H);
        const int height = static_cast<int>(0.8 * W);
        QImage image(width, height, QImage::Format_RGB32);
        // The image's dots per metre follow the device's logical dpi, 0.0254 m to the inch, so it
        // carries the device's resolution.
        image.setDotsPerMeterX(static_cast<int>(std::lround(m_device.logicalDpiX() / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(m_device.logicalDpiY() / 0.0254)));
        image.fill(Qt::white);
        const double dpiScale = m_device.logicalDpiX() / 96.0;
        // The graph gets 1.5 times the device's scale against 96 dpi: 9.375 at 600 dpi.
        TLeqGrafik graph(dpiScale * 1.5);
        // Without the colour option the grey set is used, whatever colours the caller passes.
        graph.SetColours(m_doc.graph.option ? colour : MonochromeGraphColours());
        // Line width grows with the page, 2 px per 1500 px of width and at least 1: a page 4960 px
        // wide gives 6.6.
        graph.SetWidth(std::max(1.0, 2.0 * W / 1500.0));
        GraphDrawRequest request;
        request.drawAll = true;
        request.showLeq = m_doc.graph.leq;
        request.showLeqK = m_doc.graph.leqK;
        request.showPeak = m_doc.graph.peak;
        request.langId = m_doc.langId;
        graph.DrawDirect(image, record, request, image.rect());
        p.save();
        // After moving the origin to the content's left edge at m_y + 0.8 H and turning by 270°,
        // the image's x axis points up the page and its y axis to the right: its first column lies
        // at the bottom, and its height of 0.8 W fills the content width.
        p.translate(x0, m_y + width);
        p.rotate(270.0);
        p.drawImage(QPointF(0, 0), image);
        p.restore();
    }

private:
    // Three quarters of a point wide, but never thinner than 2 device pixels.
    QPen framePen() const { return QPen(Qt::black, std::max(2.0, m_unit * 0.75)); }

    void newPage() {
        // The device is already on its first page, so only later pages are requested from it.
        if (m_pageNumber > 1) {
            m_device.newPage();
        }
        p.setPen(framePen());
        const QRectF titleBox(x0, 0.02 * H, cw, 0.062 * H);
        p.drawRect(titleBox);
        p.setFont(m_title);
        p.drawText(titleBox, Qt::AlignCenter, q(m_doc.title));
        const QRectF subtitle(x0, titleBox.bottom() + 0.005 * H, cw, 0.029 * H);
        p.setFont(m_bold);
        p.drawText(subtitle, Qt::AlignHCenter | Qt::AlignVCenter, q(m_doc.subtitle));
        p.setFont(m_label);
        // The page label shares the subtitle's box, right-aligned, while the subtitle is centred.
        p.drawText(subtitle, Qt::AlignRight | Qt::AlignVCenter,
                   q(m_doc.pageLabel) + QString::number(m_pageNumber));
        ++m_pageNumber;
        if (!m_doc.footer.empty()) {
            p.setFont(m_small);
            p.drawText(QRectF(x0, 0, cw, 0.99 * H), Qt::AlignLeft | Qt::AlignBottom, q(m_doc.footer));
        }
        // The cursor starts 12.6 % down the page, below the title box, the subtitle and their
        // gaps.
        m_y = subtitle.bottom() + 0.01 * H;
    }

    double measure(const QString& text, const QFont& font, double width) {
        p.setFont(font);
        // A box 1e6 px tall lets the height follow the wrapped text; the painter keeps this font
        // afterwards.
        return p.boundingRect(QRectF(0, 0, width, 1e6), kWrap, text).height();
    }

    // Text wrapped into [x, x + width); breaks the page first when it would end below 95 %.
    void textBlock(const std::string& text, const QFont& font, double x, double width) {
        const QString t = q(text);
        const double h = measure(t, font, width);
        if (m_y + h > 0.95 * H) {
            newPage();
        }
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRectF(x, m_y, width, h), kWrap, t);
        m_y += h + 2 * m_unit;
    }

    void line(const std::string& label, const std::string& value) {
        const QString l = q(label), v = q(value);
        const double labelWidth = 0.37 * cw;
        const double valueX = x0 + 0.38 * cw, valueWidth = 0.52 * cw;
        // The label wraps in 37 % of the width and the value from 38 % in 52 %, so a line is as
        // tall as the taller of the two.
        const double h = std::max(measure(l, m_label, labelWidth), measure(v, m_bold, valueWidth));
        if (m_y + h > 0.95 * H) {
            newPage();
        }
        p.setPen(Qt::black);
        p.setFont(m_label);
        p.drawText(QRectF(x0, m_y, labelWidth, h), kWrap, l);
        p.setFont(m_bold);
        p.drawText(QRectF(valueX, m_y, valueWidth, h), kWrap, v);
        m_y += h + 2 * m_unit;
    }

    // One framed box of two rows in the four columns at 0, 25, 50 and 75 % of the width.
    double cellsHeight() const { return 2.0 * QFontMetricsF(m_bold, &m_device).height() + 4 * m_unit; }
    void cellsBox(const BlockTableCells& upper, const BlockTableCells& lower, bool bold) {
        // Both rows use the bold font's line height, also for label-font cells, which leaves the 2
        // points of padding above and below that cellsHeight adds.
        const double rowHeight = QFontMetricsF(m_bold, &m_device).height();
        const QRectF box(x0, m_y, cw, cellsHeight());
        p.setPen(framePen());
        p.drawRect(box);
        p.setPen(Qt::black);
        p.setFont(bold ? m_bold : m_label);
        for (int i = 0; i < 4; ++i) {
            // Each column is inset three points on both sides.
            const double x = x0 + cw * 0.25 * i + 3 * m_unit;
            const double w = cw * 0.25 - 6 * m_unit;
            p.drawText(QRectF(x, m_y + 2 * m_unit, w, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       q(upper[i]));
            p.drawText(QRectF(x, m_y + 2 * m_unit + rowHeight, w, rowHeight),
                       Qt::AlignLeft | Qt::AlignVCenter, q(lower[i]));
        }
        m_y += box.height();
    }

    void blockTable() {
        const BlockTable& table = m_doc.blocks;
        m_y += 0.003 * H;
        // The header and at least one row must fit above 75 % before the table starts; after a
        // break inside the table the header is drawn again.
        if (m_y + 2 * cellsHeight() > 0.75 * H) {
            newPage();
        }
        cellsBox(table.headerUpper, table.headerLower, true);
        for (const BlockTableRow& row : table.rows) {
            if (m_y + cellsHeight() > 0.75 * H) {
                newPage();
                cellsBox(table.headerUpper, table.headerLower, true);
            }
            cellsBox(row.upper, row.lower, false);
        }
        m_y += 2 * m_unit;
        if (!table.footnote.empty()) {
            textBlock(table.footnote, m_label, x0, cw);
        }
    }

    void signature(const std::string& author, const std::string& placeDate) {
        const double lineHeight = QFontMetricsF(m_label, &m_device).height();
        // Room for the 6 % gap plus three text lines is reserved before the author is drawn.
        if (m_y + 0.06 * H + 3 * lineHeight > 0.95 * H) {
            newPage();
        }
        m_y += 0.01 * H;
        textBlock(author, m_label, x0, cw);
        m_y += 0.06 * H;
        p.setPen(framePen());
        // The signing line covers the left half of the content width, above place and date.
        p.drawLine(QPointF(x0, m_y), QPointF(x0 + 0.5 * cw, m_y));
        textBlock(placeDate, m_label, x0, cw);
    }

    QPagedPaintDevice& m_device;
    QPainter& p;
    const ReportDocument& m_doc;
    const double W, H;    // page in device pixels
    const double x0, cw;  // left edge and width of the content
    const double m_unit;  // one point in device pixels
    const QFont m_title, m_small, m_label, m_bold;
    int m_pageNumber = 1;  // of the next page
    // Top of the next item, in device pixels.
    double m_y = 0.0;
};

}  // namespace

GraphColours MonochromeGraphColours() {
    GraphColours c;
    c.background = Qt::white;
    c.field = Qt::white;
    c.frame = Qt::black;
    c.label = QColor(128, 128, 128);
    c.leq = Qt::black;
    c.leqShort = QColor(80, 80, 80);
    c.peak = QColor(150, 150, 150);
    c.leqPercent = QColor(110, 110, 110);
    c.limitLine = QColor(60, 60, 60);
    c.limitBand = QColor(200, 200, 200);
    return c;
}

int DrawReportPages(QPagedPaintDevice& device, QPainter& painter, const ReportDocument& doc,
                    const TDaten& record, const GraphColours& colour) {
    PageWriter writer(device, painter, doc);
    // Each selected section starts its own page; with none selected nothing is drawn and 0 comes
    // back.
    if (doc.printProtocol) {
        writer.Protocol();
    }
    if (doc.printSingleValues) {
        writer.SingleValues();
    }
    if (doc.printGraph) {
        writer.Graph(record, colour);
    }
    return writer.Pages();
}

}  // namespace dezimo
