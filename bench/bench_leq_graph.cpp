// Cost of the level graph for a 24-hour measurement (86 400 value records at 1 s), on Qt's
// offscreen platform: filling the record, one screen drawing of the main window's graph at
// 1920 × 1080 (its bitmap: the value area less the margin, 1424 × 400 pixels; one pixel per record,
// so the newest 1 400 records), and the whole day spread over a 1920 × 1080 image as the report
// draws it. The goal: a day loads into the graph and draws in under 200 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <memory>

#include "common/Clock.h"
#include "data/TDaten.h"
#include "display/Palette.h"
#include "display/graph/GraphColourSets.h"
#include "display/graph/TLeqGrafik.h"

namespace dezimo {
namespace {

constexpr int kDayRecords = 86'400;

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_leq_graph";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

const Clock& clock() {
    static VirtualClock c;
    return c;
}

// A day of records with moving levels, as a concert night would give them.
void fillDay(TDaten& data) {
    const TDateTime start = encodeDateTime({2026, 12, 13, 12, 0, 0, 0});
    data.SetStartTime(start);
    data.SetDrawInterval(1);
    data.SetLEQDauer(1800);
    data.SetGraGap(140);
    data.SetGraRange(80);
    data.SetMaxLEQ(99);
    data.SetMaxPeak(135);
    for (int i = 0; i < kDayRecords; ++i) {
        TSaveIT6 r;
        r.id = i + 1;
        r.TimeStamp = start + (i + 1) * kOneSecond;
        r.leq = 90.0 + 6.0 * std::sin(i * 0.0003);
        r.LeqK = r.leq + 4.0 * std::sin(i * 0.05);
        r.Peak = r.LeqK + 20.0 + 3.0 * std::sin(i * 0.7);
        data.AddWert(r);
    }
}

const TDaten& day() {
    static const std::unique_ptr<TDaten> data = [] {
        auto d = std::make_unique<TDaten>(clock());
        fillDay(*d);
        return d;
    }();
    return *data;
}

void LoadDay(benchmark::State& state) {
    for (auto _ : state) {
        TDaten data(clock());
        fillDay(data);
        benchmark::DoNotOptimize(data.GetWerteAnzahl());
    }
}
BENCHMARK(LoadDay)->Unit(benchmark::kMillisecond);

// One drawing of the main window's graph; `state.range(0)` = 1 with all four curves and the bands.
void DrawScreen(benchmark::State& state) {
    application();
    const TDaten& data = day();
    TLeqGrafik graph;
    graph.SetColours(ScreenGraphColours(kLayoutDark, GraphSettings{}));
    GraphDrawRequest request;
    request.showLeqP = request.drawMark = state.range(0) != 0;
    QImage bitmap(1424, 400, QImage::Format_RGB32);
    for (auto _ : state) {
        benchmark::DoNotOptimize(graph.DrawDirect(bitmap, data, request, bitmap.rect()));
    }
}
BENCHMARK(DrawScreen)->Arg(0)->Arg(1)->ArgName("allCurves")->Unit(benchmark::kMillisecond);

// The whole day at 1920 × 1080 (the report's print variant).
void DrawWholeDay(benchmark::State& state) {
    application();
    const TDaten& data = day();
    QImage page(1920, 1080, QImage::Format_RGB32);
    const GraphColours colours = PrintGraphColours(ReportSettings{}, GraphSettings{});
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            DrawWholeMeasurement(page, page.rect(), data, colours, 1.0, GraphDrawRequest{}));
    }
}
BENCHMARK(DrawWholeDay)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dezimo
