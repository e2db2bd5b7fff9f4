#include "display/ui/GlyphCache.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <cmath>

namespace dezimo {
namespace {

struct GlyphKey {
    QString family;
    qreal pixelSize;
    int weight;
    int style;
    quint32 glyph;
    QRgb colour;
    qreal dpr;

    bool operator==(const GlyphKey&) const = default;
};

size_t qHash(const GlyphKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.family, key.pixelSize, key.weight, key.style, key.glyph, key.colour, key.dpr);
}

struct GlyphPicture {
    QImage image;    // premultiplied, at the device pixel ratio; null for a blank
    QPointF offset;  // top-left of the image relative to the glyph's origin, logical pixels
};

// The glyphs in use at one time (four fields, their captions and units, in a few colours) take a
// few megabytes, on a high-density screen a few times more; beyond this budget the cache starts
// afresh.
constexpr qsizetype kBudgetBytes = 32 * 1024 * 1024;

struct Cache {
    QHash<GlyphKey, GlyphPicture> glyphs;
    qsizetype bytes = 0;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

GlyphPicture renderGlyph(const QRawFont& rawFont, quint32 glyph, const QColor& colour, qreal dpr) {
    GlyphPicture picture;
    const QRectF bounds = rawFont.boundingRect(glyph);
    if (bounds.isEmpty()) {
        return picture;
    }
    // One pixel of room around the outline for the antialiased edge.
    const QPointF topLeft(std::floor(bounds.left()) - 1.0, std::floor(bounds.top()) - 1.0);
    const QSizeF size(std::ceil(bounds.right()) + 1.0 - topLeft.x(),
                      std::ceil(bounds.bottom()) + 1.0 - topLeft.y());
    picture.image = QImage((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.image.setDevicePixelRatio(dpr);
    picture.image.fill(Qt::transparent);
    picture.offset = topLeft;

    QGlyphRun run;
    run.setRawFont(rawFont);
    run.setGlyphIndexes({glyph});
    run.setPositions({QPointF(0.0, 0.0)});
    QPainter painter(&picture.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour);
    painter.drawGlyphRun(-topLeft, run);
    return picture;
}

const GlyphPicture& glyphPicture(const QRawFont& rawFont, quint32 glyph, const QColor& colour, qreal dpr) {
    Cache& c = cache();
    const GlyphKey key{rawFont.familyName(),
                       rawFont.pixelSize(),
                       rawFont.weight(),
                       static_cast<int>(rawFont.style()),
                       glyph,
                       colour.rgba(),
                       dpr};
    auto found = c.glyphs.constFind(key);
    if (found != c.glyphs.constEnd()) {
        return *found;
    }
    GlyphPicture picture = renderGlyph(rawFont, glyph, colour, dpr);
    if (c.bytes + picture.image.sizeInBytes() > kBudgetBytes) {
        c.glyphs.clear();
        c.bytes = 0;
    }
    c.bytes += picture.image.sizeInBytes();
    return *c.glyphs.insert(key, std::move(picture));
}

}  // namespace

void DrawCachedGlyphRuns(QPainter& painter, const QPointF& origin, const QList<QGlyphRun>& runs,
                         const QColor& colour) {
    const QTransform& transform = painter.worldTransform();
    if (transform.type() > QTransform::TxTranslate) {
        // Scaled or turned: the pictures would be resampled; Qt draws the outlines.
        painter.setPen(colour);
        for (const QGlyphRun& run : runs) {
            painter.drawGlyphRun(origin, run);
        }
        return;
    }
    const qreal dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const QPointF shift(transform.dx(), transform.dy());
    for (const QGlyphRun& run : runs) {
        const QRawFont rawFont = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const GlyphPicture& picture = glyphPicture(rawFont, glyphs[i], colour, dpr);
            if (picture.image.isNull()) {
                continue;
            }
            // Whole device pixels, so the copy is not resampled.
            const QPointF at = shift + origin + positions[i] + picture.offset;
            const QPointF snapped(std::round(at.x() * dpr) / dpr, std::round(at.y() * dpr) / dpr);
            painter.drawImage(snapped - shift, picture.image);
        }
    }
}

void DrawCachedText(QPainter& painter, const QPointF& baselineStart, const QString& text, const QFont& font,
                    const QColor& colour) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        return;
    }
    DrawCachedGlyphRuns(painter, baselineStart - QPointF(0.0, line.ascent()), layout.glyphRuns(), colour);
}

qsizetype GlyphCacheBytes() {
    return cache().bytes;
}

}  // namespace dezimo
