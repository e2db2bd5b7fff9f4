// Cost of one display update of the whole main window during a measurement: the four value
// fields and the right column's panels (meter, peak display, limits and maxima, special events,
// completed intervals) with the top bar and the status bar, in a 1920 × 1080 window on Qt's
// offscreen platform. Each update moves the levels as a running measurement does: new values for
// the fields and the peak display, new meter levels, a new maximum now and then. The displays are
// refreshed up to 20 times a second, so the share of one core is 20 × the CPU time per update;
// the goal is under 5 %, i.e. under 2.5 ms per update.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QVBoxLayout>
#include <cmath>
#include <ctime>

#include "FieldBench.h"
#include "app/ui/RightColumn.h"
#include "display/LimitsPanelLines.h"
#include "display/PeakDisplayRows.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/EventListPanel.h"
#include "display/ui/IntervalListPanel.h"
#include "display/ui/LimitsPanel.h"
#include "display/ui/MeterPanel.h"
#include "display/ui/PeakPanel.h"
#include "display/ui/StatusBarPanel.h"
#include "display/ui/TopBar.h"
#include "display/ui/ValueFields.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QApplication& application() {
    return bench::application("bench_main_window");
}

using bench::measurement;

void advance(FieldInputs& in, std::int64_t n) {
    const double t = static_cast<double>(n);
    FieldLevels& l = in.levels;
    l.peak = 120.0 + 8.0 * std::sin(t * 0.37);
    l.leq = 93.0 + 4.0 * std::sin(t * 0.21);
    l.leqFactor = std::fmod(t / 14'400.0, 1.0);
    l.leqShort = 96.0 + 5.0 * std::sin(t * 0.13);
    l.expectedLeq = l.leq + 1.0;
    l.intervalPeak = std::max(l.intervalPeak, l.peak);
    l.maxPeak = std::max(l.maxPeak, l.peak);
    l.maxLeq = std::max(l.maxLeq, l.leq);
    l.maxLeqShort = std::max(l.maxLeqShort, l.leqShort);
    l.maxPeakTime = l.maxLeqTime = l.maxLeqShortTime = in.now;
}

void MainWindowUpdate(benchmark::State& state) {
    application();
    SetCurrentLang(kLangGerman);
    SetDisplayColors(static_cast<int>(state.range(0)), true);

    // The window's parts as the main window arranges them at 1920 × 1080 without a menu bar.
    QWidget window;
    window.resize(1920, 1080);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* topBar = new TopBar;
    topBar->SetMenuShown(false);
    topBar->SetRunState(true, false);
    auto* middle = new QWidget;
    auto* statusBar = new StatusBarPanel;
    statusBar->SetTextPx(24);
    layout->addWidget(topBar);
    layout->addWidget(middle, 1);
    layout->addWidget(statusBar);
    window.show();
    QApplication::processEvents();
    const int height = middle->height();
    const int upper = static_cast<int>(height * 0.62);

    DisplaySettings settings;
    settings.fieldTop = 2;
    settings.fieldMiddle = 1;
    settings.fieldBottomLeft = 16;
    settings.fieldBottomRight = 8;
    auto* left = new QWidget(middle);
    left->setGeometry(0, 0, 1440, height);
    ValueFields fields(settings, left);
    fields.pbTop()->setGeometry(0, 0, 1440, upper);
    fields.pbMitte()->setGeometry(0, upper, 1440, height - upper);
    auto* column = new RightColumn(middle);
    column->setGeometry(1440, 0, 480, height);
    column->SetLowerAreaTop(upper);
    left->show();
    column->show();

    QStringList events;
    std::vector<IntervalRow> blocks;
    for (int i = 0; i < 12; ++i) {
        events << QStringLiteral("21:%1:00: Überschreitung LAeq10s").arg(i, 2, 10, QLatin1Char('0'));
        blocks.push_back(
            {QStringLiteral("2%1:30:00").arg(i % 10), {"98,4", "101,2", "131,3"}, {false, true, false}});
    }
    column->events().SetEvents(events);
    column->intervals().SetColumns({IntervalColumn{true, true, "LAeq30min"},
                                    IntervalColumn{true, false, "LAeq10s"},
                                    IntervalColumn{true, true, "LCpeak"}});
    column->intervals().SetRows(blocks);
    statusBar->SetStatusText(QStringLiteral("Werte • Nächstes Intervall: 13.12.2026 22:00:00"), 0);
    statusBar->SetStatusText(QStringLiteral("Audioeingang (Messung): pink noise at -20 dBFS"), 2);

    FieldInputs in = measurement();
    PeakDisplayModel peakRows;
    const std::array<std::string, 3> labels{"LAeq30min", "LAeq10s", "LCpeak"};
    std::int64_t n = 0;
    const std::clock_t cpuBefore = std::clock();
    for (auto _ : state) {
        advance(in, ++n);
        fields.UpdateLevelDisplays(in);
        column->peak().SetRows(peakRows.Compose(in), in.decimals, in.decimalSeparator);
        column->limits().SetContent(QStringLiteral("Open Air Stadtpark"), QStringLiteral("FOH"),
                                    LimitBlocks(in, labels));
        const double level = 0.1 + 0.05 * std::sin(static_cast<double>(n) * 0.7);
        column->meter().SetLevels({2.5 * level, 0.0, level, 0.0});
        statusBar->SetStatusText(QStringLiteral("Werte • Nächstes Intervall: 13.12.2026 22:00:00"), 0);
        // Deliver the repaint requests: every changed part draws itself into the window.
        QApplication::processEvents();
    }
    // Process CPU time (every thread, Qt's included) per update, at 20 updates a second.
    const double cpuSeconds = static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    state.counters["core_share_at_20_per_s"] = 20.0 * cpuSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(MainWindowUpdate)
    ->ArgsProduct({{kLayoutDark, kLayoutSunny}})
    ->ArgNames({"layout"})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dezimo
