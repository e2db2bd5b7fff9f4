// Cost of one update of the main window's four value fields with changing values: composing
// the fields, painting the pictures that changed and repainting the two paint areas (Qt's
// offscreen platform, the value area of a 1920 × 1080 window: 1440 × 1000 pixels). The displays
// are refreshed up to 20 times a second, so the share of one core is 20 × the time per update;
// the goal is under 5 %, i.e. under 2.5 ms per update.
//
// Variants: every field changes at every update (the worst case, as with a fast-moving short Leq,
// peak and distance), or only one field changes (a steady Leq beside a changing peak), in both
// colour layouts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cmath>

#include "FieldBench.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"
#include "display/ui/ValueFieldPainter.h"
#include "display/ui/ValueFields.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QApplication& application() {
    return bench::application("bench_value_fields");
}

using bench::measurement;

// Update n of a running measurement: levels move by more than the shown resolution each time.
void advance(FieldInputs& in, std::int64_t n, bool allFieldsChange) {
    const double t = static_cast<double>(n);
    in.levels.peak = 120.0 + 8.0 * std::sin(t * 0.37);
    if (allFieldsChange) {
        in.levels.leq = 93.0 + 4.0 * std::sin(t * 0.21);
        in.levels.leqFactor = std::fmod(t / 14'400.0, 1.0);
        in.levels.leqShort = 96.0 + 5.0 * std::sin(t * 0.13);
        in.levels.expectedLeq = in.levels.leq + 1.0;
    }
}

void ValueFieldsUpdate(benchmark::State& state) {
    application();
    SetCurrentLang(kLangGerman);
    SetDisplayColors(static_cast<int>(state.range(0)), true);
    const bool allFieldsChange = state.range(1) != 0;

    DisplaySettings settings;
    settings.fieldTop = 2;          // Leq with progress bar
    settings.fieldMiddle = 1;       // short Leq
    settings.fieldBottomLeft = 16;  // peak
    settings.fieldBottomRight = 8;  // distance to the limit
    QWidget left;
    left.resize(1440, 1000);
    ValueFields fields(settings, &left);
    fields.pbTop()->setGeometry(0, 0, 1440, 640);
    fields.pbMitte()->setGeometry(0, 640, 1440, 360);
    left.show();
    FieldInputs in = measurement();
    fields.UpdateLevelDisplays(in);
    QApplication::processEvents();

    std::int64_t n = 0;
    const int paintedBefore = fields.paintedPictures();
    for (auto _ : state) {
        advance(in, ++n, allFieldsChange);
        fields.UpdateLevelDisplays(in);
        // Deliver the repaint requests: the areas draw the changed pictures into the window.
        QApplication::processEvents();
    }
    state.counters["pictures_per_update"] = static_cast<double>(fields.paintedPictures() - paintedBefore) /
                                            static_cast<double>(state.iterations());
    state.counters["updates_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ValueFieldsUpdate)
    ->ArgsProduct({{kLayoutDark, kLayoutSunny}, {1, 0}})
    ->ArgNames({"layout", "allFieldsChange"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

// Painting one picture of the upper area's size alone (the part of an update that grows with the
// number of changed fields), at device pixel ratios 1 and 2 (a high-density screen).
void PaintOneField(benchmark::State& state) {
    application();
    FieldStyle style;
    style.layoutId = static_cast<int>(state.range(0));
    style.colours = PaletteOf(style.layoutId);
    style.digitFont = ProgramFont(200);
    style.captionFont = ProgramFont(44);
    style.previewFont = ProgramFont(22);
    FieldView view;
    view.kind = 2;
    view.empty = false;
    view.unitText = " dB";
    view.caption = "LAeq30min (Raster), Aktuell: 41%";
    view.drawnState = 2;
    view.progressBar = true;
    view.progressPercent = 41;
    int n = 0;
    for (auto _ : state) {
        view.mainText = std::to_string(90 + n % 10) + ",8";
        ++n;
        benchmark::DoNotOptimize(
            PaintValueField(view, QSize(1408, 292), static_cast<qreal>(state.range(1)), style));
    }
}
BENCHMARK(PaintOneField)
    ->ArgsProduct({{kLayoutDark, kLayoutSunny}, {1, 2}})
    ->ArgNames({"layout", "dpr"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dezimo
