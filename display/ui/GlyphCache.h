#pragma once
// Large text drawn from cached glyph pictures. Qt paints glyphs above 64 device pixels as
// outlines every time, which makes the digits of the value fields (often 100 to 300 pixels high,
// twice that on a high-density screen) and their captions the dearest part of a field's
// picture; each glyph is drawn once per font, colour and pixel ratio here and then copied.
// Shaping (glyph choice, kerned advances, font fallback, line breaks) is Qt's own text layout, so
// the result matches QPainter::drawText to within half a device pixel of placement.
// User-interface thread.

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>

class QPainter;

namespace dezimo {

// Draws glyph runs (as QTextLayout::glyphRuns gives them) placed relative to `origin`.
void DrawCachedGlyphRuns(QPainter& painter, const QPointF& origin, const QList<QGlyphRun>& runs,
                         const QColor& colour);

// Draws one line of `text` in `font` and `colour` with its baseline starting at `baselineStart`.
void DrawCachedText(QPainter& painter, const QPointF& baselineStart, const QString& text, const QFont& font,
                    const QColor& colour);

// Bytes the cached glyph pictures take now (they are dropped together beyond a fixed budget).
qsizetype GlyphCacheBytes();

}  // namespace dezimo
