/*
 * Lays out word-wrapped text with QTextLayout for measuring, drawing and glyph extraction. All
 * three first turn every line break into a Unicode line separator, then share one layout routine,
 * so the drawn lines match the measured ones.
 */
#include "display/ui/WrappedText.h"

#include <QPainter>
#include <QTextLayout>

namespace dezimo {

namespace {

// CR LF is replaced first, so it becomes one break and not two. The line separator breaks the line
// inside a single paragraph.
QString withLineSeparators(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Lays out `layout` at `width`; returns height and widest line.
QSizeF layOut(QTextLayout& layout, qreal width, WordBreak wordBreak, Qt::Alignment alignment) {
    QTextOption option;
    option.setWrapMode(wordBreak == WordBreak::Anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                        : QTextOption::WordWrap);
    option.setAlignment(alignment);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal y = 0;
    qreal widest = 0;
    layout.beginLayout();
    // Lines are created until the whole text is placed. Each is stacked under the previous one, so
    // y ends as the total height.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = qMax(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // Width comes first in the QSizeF, height second.
    return {widest, y};
}

}  // namespace

QSizeF MeasureWrappedText(const QFont& font, const QString& text, qreal width, WordBreak wordBreak) {
    QTextLayout layout(withLineSeparators(text), font);
    // Alignment does not affect line breaks or widths, so measuring always aligns left and uses
    // the caller's break mode.
    return layOut(layout, width, wordBreak, Qt::AlignLeft);
}

void DrawWrappedText(QPainter& painter, const QPointF& topLeft, const QFont& font, const QString& text,
                     qreal width, Qt::Alignment alignment) {
    QTextLayout layout(withLineSeparators(text), font);
    // Always Anywhere, so drawn lines match MeasureWrappedText with its default break mode.
    layOut(layout, width, WordBreak::Anywhere, alignment);
    layout.draw(&painter, topLeft);
}

QList<QGlyphRun> WrappedGlyphRuns(const QFont& font, const QString& text, qreal width, Qt::Alignment alignment) {
    QTextLayout layout(withLineSeparators(text), font);
    layOut(layout, width, WordBreak::Anywhere, alignment);
    return layout.glyphRuns();
}

}  // namespace dezimo
