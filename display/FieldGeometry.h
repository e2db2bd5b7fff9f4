#pragma once
// Where the four main value fields lie in their two paint areas, which field a click addresses,
// and how large their digits and captions are drawn. Lengths are pixels; sf is the display scale
// (screen dpi / 96), m = round(16 × sf) the margin. Text widths come from the caller (measured in
// the font in use), so the arithmetic stays free of any drawing library. Pure functions, any thread.

#include <array>
#include <functional>
#include <string>

namespace dezimo {

struct FieldRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool operator==(const FieldRect&) const = default;
};

// Fields 1 and 2 in the upper area: both span the width minus m at either side; with
// a = (height - 2.5 m) / 2, field 1 runs from y = m to m + a, field 2 from 2m + a to 2m + 2a.
std::array<FieldRect, 2> UpperFieldRects(int width, int height, double sf);

// Fields 3 and 4 in the lower area: two halves of (width - 3m) / 2 side by side with margins m,
// spanning the height minus m/2 at top and bottom.
std::array<FieldRect, 2> LowerFieldRects(int width, int height, double sf);

// The field (1 or 2) a left click at (x, y) of the upper area addresses: 5..45 % of the height
// is field 1, 55..95 % field 2; 0 elsewhere.
int UpperFieldAt(double x, double y, int width, int height);

// The field (3 or 4) a left click at (x, y) of the lower area addresses: between 5 and 95 % of
// the height, x from m to (width - m)/2 + m/2 is field 3, from (width - m)/2 + 3m/2 to
// width - m field 4; 0 elsewhere.
int LowerFieldAt(double x, double y, int width, int height, double sf);

// The widest value a field must hold at its fitted size: "199", the decimal separator and one
// "9" per decimal ("199" alone without decimals).
std::string WidestValueSample(int decimals, char decimalSeparator);

// Pixel size of the reference font the digit fit is measured with.
inline constexpr int kDigitReferencePx = 50;
// The unit ("dB") is drawn after the digits at this share of the digit size.
inline constexpr double kUnitShareOfDigits = 0.3;

// Pixel size of the digit font: the size at which the widest sample (measured in the reference
// font of 50 px as sampleWidth × sampleHeight, the line height) fills at most 95 % of the field
// width and 80 % of its height; never below 5 px.
int DigitFontPx(double sampleWidthAtReference, double sampleHeightAtReference, double fieldWidth,
                double fieldHeight);

// Digit sizes of fields 1..4 as the layout ranks them: a field never shows larger digits than a
// field of larger area (the top field of a wide window may fit larger digits by width but gets
// less height than the lower fields: then neither outgrows the other's rank). `px` are the sizes
// each field would fit alone, `areas` the fields' areas.
std::array<int, 4> RankDigitSizes(const std::array<int, 4>& px, const std::array<double, 4>& areas);

// Pixel size of a caption font: heightShare of the area height, reduced so that the caption
// (measured as widthAtReference in a font of referencePx) stays within widthShare of the area
// width; never below 3 px. Upper area: 7 % of the height, 99 % of the width (the longer of the
// two captions); lower area: 15 % and 40 %.
int CaptionFontPx(double widthAtReference, int referencePx, int areaWidth, int areaHeight, double heightShare,
                  double widthShare);

// The largest pixel size, at most `px` and at least `minPx`, at which a text is not wider than
// `maxWidth`: first scaled down by the ratio of the widths, then one pixel at a time while the
// measured width (`widthAt(px)`) still exceeds it (text widths do not scale exactly with the
// size). `minPx` is returned when even it is too wide.
int FitPxToWidth(int px, int minPx, double maxWidth, const std::function<double(int px)>& widthAt);

// The digit baseline: 38 % of the field height below its top plus half the height of the digits.
double DigitBaseline(const FieldRect& field, double digitHeight);

// The area of the caption: word-wrapped within 95 % of the field width (85 % beside the progress
// bar), centred, its last line ending three scale units above the field's bottom.
double CaptionWidth(const FieldRect& field, bool besideProgressBar);
double CaptionBottom(const FieldRect& field, double sf);

// The progress bar of the Leq window: at the right edge of the field, 5 % of its width wide, the
// full height (the caller clips it to the rounded field).
FieldRect ProgressBarRect(const FieldRect& field);
// The filled part for an elapsed share of the window (0..1, clamped), from the bottom up.
FieldRect ProgressFillRect(const FieldRect& field, double elapsed);

// Pixel size of the preview indicator's caption: a tenth of the field height, at most 22 scale
// units, at least 5 px.
int PreviewFontPx(const FieldRect& field, double sf);

}  // namespace dezimo
