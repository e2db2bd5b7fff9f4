#pragma once
// Word-wrapped text for the program's own windows, laid out the same way for measuring and for
// drawing. Line breaks may be CR LF, LF or CR. User-interface thread.

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QSizeF>
#include <QString>

class QPainter;
class QPointF;

namespace dezimo {

enum class WordBreak {
    // Break only between words; a word longer than the width sticks out (used to find out how
    // wide a text wants to be).
    BetweenWords,
    // Break between words, and inside a word only when it alone is wider than the line.
    Anywhere,
};

// Height of the wrapped text and the width of its widest line.
QSizeF MeasureWrappedText(const QFont& font, const QString& text, qreal width,
                          WordBreak wordBreak = WordBreak::Anywhere);

// Draws the wrapped text with its top-left at `topLeft`, lines `alignment` (left or centre)
// within `width`, in the painter's pen colour.
void DrawWrappedText(QPainter& painter, const QPointF& topLeft, const QFont& font, const QString& text,
                     qreal width, Qt::Alignment alignment = Qt::AlignLeft);

// The glyphs of the wrapped text as DrawWrappedText places them, relative to the top-left (for
// drawing from the glyph cache, GlyphCache.h).
QList<QGlyphRun> WrappedGlyphRuns(const QFont& font, const QString& text, qreal width,
                                  Qt::Alignment alignment = Qt::AlignLeft);

}  // namespace dezimo
