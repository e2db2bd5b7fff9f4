/*
 * Lays out the four value fields from the area size and display scale sf, and sizes the fonts and
 * progress bar inside them. The field-rectangle functions place the fields with a scaled 16-pixel
 * margin m, and the two hit tests map a point back to field 1 to 4, or 0 for none. Font sizes come
 * from text measured at a reference size and scaled to fit: DigitFontPx for values, RankDigitSizes
 * so a smaller field never has bigger digits than a larger one, CaptionFontPx and FitPxToWidth for
 * captions. The remaining functions place the baseline, caption and progress bar within one field.
 */
#include "display/FieldGeometry.h"

#include <algorithm>
#include <cmath>

#include "display/DisplayScale.h"

namespace dezimo {
namespace {

constexpr double kDigitWidthShare = 0.95;
constexpr double kDigitHeightShare = 0.80;
constexpr int kMinDigitPx = 5;
constexpr int kMinCaptionPx = 3;
constexpr double kDigitCentre = 0.38;
constexpr double kProgressBarShare = 0.05;
constexpr int kPreviewMaxUnits = 22;

int floorPx(double px) {
    return static_cast<int>(std::floor(px));
}

}  // namespace

std::array<FieldRect, 2> UpperFieldRects(int width, int height, double sf) {
    const double m = ScaledPx(16.0, sf);
    // Margins total 2.5m: m above, m between, m/2 below. Height 400 with m 16 gives a = 180, the
    // second field at y 212 and bottom 392.
    const double a = std::max(0.0, (height - 2.5 * m) / 2.0);
    const double w = std::max(0.0, width - 2.0 * m);
    return {FieldRect{m, m, w, a}, FieldRect{m, 2.0 * m + a, w, a}};
}

std::array<FieldRect, 2> LowerFieldRects(int width, int height, double sf) {
    const double m = ScaledPx(16.0, sf);
    // Side by side with m left, between and right (3m), and m/2 above and below. Width 600 with m
    // 16 gives w = 276 and the second field at x 308.
    const double w = std::max(0.0, (width - 3.0 * m) / 2.0);
    const double h = std::max(0.0, height - m);
    return {FieldRect{m, m / 2.0, w, h}, FieldRect{2.0 * m + w, m / 2.0, w, h}};
}

// The bands are fractions of the height, not the rectangles: y in 0–5 %, 45–55 % or 95–100 % of
// the height hits no field.
int UpperFieldAt(double /*x*/, double y, int /*width*/, int height) {
    if (y >= 0.05 * height && y <= 0.45 * height) {
        return 1;
    }
    if (y >= 0.55 * height && y <= 0.95 * height) {
        return 2;
    }
    return 0;
}

int LowerFieldAt(double x, double y, int width, int height, double sf) {
    if (y < 0.05 * height || y > 0.95 * height) {
        return 0;
    }
    const double m = ScaledPx(16.0, sf);
    // The left band runs from m to width/2, the right one from width/2 + m to width - m. Width 600
    // with m 16 gives 16–300 and 316–584.
    const double half = (width - m) / 2.0;
    if (x >= m && x <= half + m / 2.0) {
        return 3;
    }
    if (x >= half + 1.5 * m && x <= width - m) {
        return 4;
    }
    return 0;
}

// "199" plus the separator and one '9' per decimal: 1 decimal with ',' gives "199,9"; 0 or fewer
// decimals give "199".
std::string WidestValueSample(int decimals, char decimalSeparator) {
    std::string sample = "199";
    if (decimals > 0) {
        sample.push_back(decimalSeparator);
        sample.append(static_cast<std::size_t>(decimals), '9');
    }
    return sample;
}

// The sample measured at kDigitReferencePx is scaled by the tighter of width and height. A 100×50
// sample in a 200×100 field gives min(1.9, 1.6) = 1.6 times the reference size; a non-positive
// sample size gives 5.
int DigitFontPx(double sampleWidthAtReference, double sampleHeightAtReference, double fieldWidth,
                double fieldHeight) {
    if (sampleWidthAtReference <= 0.0 || sampleHeightAtReference <= 0.0) {
        return kMinDigitPx;
    }
    const double scale = std::min(kDigitWidthShare * fieldWidth / sampleWidthAtReference,
                                  kDigitHeightShare * fieldHeight / sampleHeightAtReference);
    return std::max(kMinDigitPx, floorPx(kDigitReferencePx * scale));
}

// A field is capped at the size of every field with a strictly larger area; equal areas leave each
// other alone. Sizes {40,30,50,20} with areas {4,4,2,2} give {40,30,30,20}.
std::array<int, 4> RankDigitSizes(const std::array<int, 4>& px, const std::array<double, 4>& areas) {
    std::array<int, 4> ranked = px;
    for (std::size_t i = 0; i < px.size(); ++i) {
        for (std::size_t j = 0; j < px.size(); ++j) {
            if (areas[j] > areas[i]) {
                ranked[i] = std::min(ranked[i], px[j]);
            }
        }
    }
    return ranked;
}

// Starts at heightShare of the area's height and shrinks in proportion if the text would exceed
// widthShare of its width. Height 100 at 0.2 gives 20 px; a width of 150 at reference 10 gives 300
// at 20, and a 180 limit brings it to 12.
int CaptionFontPx(double widthAtReference, int referencePx, int areaWidth, int areaHeight, double heightShare,
                  double widthShare) {
    double px = heightShare * areaHeight;
    if (widthAtReference > 0.0 && referencePx > 0) {
        const double widthAtPx = widthAtReference * px / referencePx;
        const double maxWidth = widthShare * areaWidth;
        if (widthAtPx > maxWidth) {
            px *= maxWidth / widthAtPx;
        }
    }
    return std::max(kMinCaptionPx, floorPx(px));
}

int FitPxToWidth(int px, int minPx, double maxWidth, const std::function<double(int px)>& widthAt) {
    px = std::max(px, minPx);
    double width = widthAt(px);
    if (width <= maxWidth) {
        return px;
    }
    // Jumps to a proportional estimate, at most px - 1, then steps down one pixel at a time
    // because measured width need not scale linearly; it stops at minPx even if the text is still
    // too wide.
    px = std::max(minPx, std::min(px - 1, floorPx(px * maxWidth / width)));
    while (px > minPx && widthAt(px) > maxWidth) {
        --px;
    }
    return px;
}

double DigitBaseline(const FieldRect& field, double digitHeight) {
    // The digits are centred at 38 % of the field's height, so the baseline lies half a digit
    // height below that point.
    return field.y + kDigitCentre * field.height + digitHeight / 2.0;
}

double CaptionWidth(const FieldRect& field, bool besideProgressBar) {
    // Beside the progress bar, which takes 5 % of the width, the caption gets 85 % instead of 95
    // %.
    return field.width * (besideProgressBar ? 0.85 : 0.95);
}

double CaptionBottom(const FieldRect& field, double sf) {
    return field.bottom() - 3.0 * sf;
}

FieldRect ProgressBarRect(const FieldRect& field) {
    const double w = kProgressBarShare * field.width;
    return FieldRect{field.right() - w, field.y, w, field.height};
}

FieldRect ProgressFillRect(const FieldRect& field, double elapsed) {
    const FieldRect bar = ProgressBarRect(field);
    // The fill grows upward from the bar's bottom: elapsed 0.25 in a 200-pixel bar gives a
    // 50-pixel fill; values outside 0..1 are clamped.
    const double h = bar.height * std::clamp(elapsed, 0.0, 1.0);
    return FieldRect{bar.x, bar.bottom() - h, bar.width, h};
}

int PreviewFontPx(const FieldRect& field, double sf) {
    // A tenth of the field's height, at most 22 scaled pixels and at least 5.
    return std::max(kMinDigitPx, std::min(ScaledPx(kPreviewMaxUnits, sf), floorPx(0.1 * field.height)));
}

}  // namespace dezimo
