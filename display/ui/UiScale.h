#pragma once
// Display scale and fonts of the program's own windows. sf = logical dots per inch of the
// window's monitor / 96; all sizes of the drawn windows are multiplied by it. The program font is
// "Verdana", falling back to DejaVu Sans where Verdana is not installed. User-interface thread.

#include <QFont>
#include <QString>

class QWidget;

namespace dezimo {

// sf of the monitor that shows `widget` (the primary monitor when it has none yet); 1.0 when
// no screen exists at all.
double ScreenScale(const QWidget* widget = nullptr);

// The program font at a pixel height (already scaled).
QFont ProgramFont(int pixelHeight, bool bold = false);

// The standard dialog font: height round(9 × 1.375 × sf) pixels.
QFont DialogFont(double sf, bool bold = false);

// The font of the message and information windows: height round(13 × sf) pixels.
QFont MessageFont(double sf, bool bold = false);

// Text `id` of the text table in the current language.
QString UiText(int id);

}  // namespace dezimo
