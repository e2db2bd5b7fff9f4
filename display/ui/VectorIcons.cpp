/*
 * Turns the SVG icons compiled into the library into square pixmaps painted in one colour, and
 * builds the program's multi-sized icon. Both functions first make sure the resources are
 * registered once. RecolouredIcon renders the SVG at device size, replaces its colour while
 * keeping its coverage, and caches the result under icon, colour and device pixel size.
 */
#include "display/ui/VectorIcons.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

// Resources of a static library must be registered explicitly; outside any namespace.
static void initDezimoIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace dezimo {

namespace {

QString resourcePath(VectorIcon icon) {
    switch (icon) {
        case VectorIcon::Close:
            return QStringLiteral(":/dezimo/icons/close.svg");
        case VectorIcon::Eye:
            return QStringLiteral(":/dezimo/icons/eye.svg");
        case VectorIcon::Up:
            return QStringLiteral(":/dezimo/icons/up.svg");
        case VectorIcon::Down:
            return QStringLiteral(":/dezimo/icons/down.svg");
        case VectorIcon::Menu:
            return QStringLiteral(":/dezimo/icons/menu.svg");
        case VectorIcon::Stop:
            return QStringLiteral(":/dezimo/icons/stop.svg");
        case VectorIcon::Start:
            return QStringLiteral(":/dezimo/icons/start.svg");
        case VectorIcon::Battery:
            return QStringLiteral(":/dezimo/icons/battery.svg");
    }
    // An enumerator without a case gives an empty path. The renderer then draws nothing, and the
    // icon stays fully transparent.
    return {};
}

void ensureResources() {
    // A function-local static runs the registration exactly once, at the first call from either
    // function.
    static const bool done = (initDezimoIconResources(), true);
    (void)done;
}

}  // namespace

QPixmap RecolouredIcon(VectorIcon icon, const QColor& colour, int sizePx, qreal devicePixelRatio) {
    ensureResources();
    // At least one device pixel: 24 px at ratio 1.5 gives 36 and at 0 gives 1.
    const int devicePx = qMax(1, qRound(sizePx * devicePixelRatio));
    // rgba() includes alpha, so the same colour at another opacity gets its own entry.
    const QString key =
        QStringLiteral("%1/%2/%3").arg(static_cast<int>(icon)).arg(colour.rgba()).arg(devicePx);
    // Lives for the whole program and is only added to.
    static QHash<QString, QPixmap> cache;
    if (const auto it = cache.constFind(key); it != cache.constEnd()) {
        return *it;
    }

    QImage image(devicePx, devicePx, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(resourcePath(icon));
        renderer.render(&painter, QRectF(0, 0, devicePx, devicePx));
        // Keep the icon's coverage, replace its colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // With the ratio set, the pixmap is drawn at sizePx logical pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    cache.insert(key, pixmap);
    return pixmap;
}

QIcon ProgramIcon() {
    ensureResources();
    // Rendered here rather than through the SVG icon-engine plug-in, which may be missing.
    QSvgRenderer renderer(QStringLiteral(":/dezimo/icons/dezimo.svg"));
    QIcon result;
    // One pixmap per common icon size, so the QIcon can pick a sharp rendering without scaling.
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        result.addPixmap(QPixmap::fromImage(image));
    }
    return result;
}

}  // namespace dezimo
