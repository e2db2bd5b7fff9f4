#pragma once
// Draws one main value field into an off-screen picture: the rounded field in its state colour,
// the digits with their unit, the caption, the progress bar of the Leq window and the preview
// indicator. Layout "Sunny" fills the field with the state colour and draws black digits;
// layout "Dark" keeps the field dark and draws the digits in the state colour. User-interface
// thread.

#include <QFont>
#include <QPixmap>
#include <QSize>

#include "display/Palette.h"
#include "display/ValueFieldModel.h"

namespace dezimo {

// The look shared by the fields of one paint area.
struct FieldStyle {
    LayoutPalette colours = kDarkPalette;
    int layoutId = kLayoutDark;
    double sf = 1.0;
    QFont digitFont;    // fitted to the field (DigitFontPx), bold with the "Bold Labels" option
    QFont captionFont;  // fitted to the area (CaptionFontPx)
    QFont previewFont;  // the preview indicator's caption (PreviewFontPx)
};

// The unit font that goes with a digit font (kUnitShareOfDigits of its size, never bold).
QFont UnitFontFor(const QFont& digitFont);

// Width of the digits and their unit side by side, as PaintValueField draws them.
qreal ValueTextWidth(const QString& digits, const QString& unit, const QFont& digitFont);

// The digit font size at which a value and its unit fit the field: the style's size, reduced
// when they are wider than 98 % of the field (88 % beside the progress bar, which keeps the
// centred digits clear of it).
int FittedDigitPx(const QString& digits, const QString& unit, const QFont& digitFont, qreal fieldWidth,
                  bool besideProgressBar);

// The field as a picture of `size` logical pixels at the device pixel ratio `dpr`; the corners
// outside the rounded field show the window background.
QPixmap PaintValueField(const FieldView& view, QSize size, qreal dpr, const FieldStyle& style);

}  // namespace dezimo
