/*
 * Derives the scale factor from the logical DPI of a widget's monitor, builds the program font at
 * pixel heights already scaled, and returns text-table entries as QString.
 */
#include "display/ui/UiScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "display/DisplayScale.h"
#include "texts/TextTable.h"

namespace dezimo {

double ScreenScale(const QWidget* widget) {
    QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return 1.0;
    }
    const double dpi = screen->logicalDotsPerInch();
    // 96 dpi is scale 1, so 144 dpi gives 1.5; a non-positive reading falls back to 1.
    return dpi > 0.0 ? dpi / 96.0 : 1.0;
}

QFont ProgramFont(int pixelHeight, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    // QFont needs a positive pixel size, so zero or negative heights become 1.
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 1);
    font.setBold(bold);
    return font;
}

QFont DialogFont(double sf, bool bold) {
    return ProgramFont(DialogFontPx(sf), bold);
}

QFont MessageFont(double sf, bool bold) {
    return ProgramFont(ScaledPx(13.0, sf), bold);
}

QString UiText(int id) {
    return QString::fromStdString(GetText(id));
}

}  // namespace dezimo
