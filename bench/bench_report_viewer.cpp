// The report viewer with a 24-hour measurement (86 400 values at 1 s) on Qt's offscreen
// platform: opening the file (load, marks, overview, text report) and showing the single values,
// and scrolling the value list by one page and by one hour, each with the repaint. The goal:
// opening and every scroll step under 200 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QImage>
#include <cmath>
#include <filesystem>

#include "common/Clock.h"
#include "data/DzmFile.h"
#include "data/TDaten.h"
#include "report/ui/TProtokoll.h"
#include "report/ui/ValueListWidget.h"

namespace dezimo {
namespace {

constexpr int kDayRecords = 86'400;

QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_report_viewer";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

const Clock& clock() {
    static VirtualClock c;
    return c;
}

// No questions come up for an unencrypted current-version file.
class NoDialogs final : public FileDialogPort {
public:
    MessageButton ShowMyMessage(const std::string&, int, int, int, int) override {
        return MessageButton::Closed;
    }
    MessageButton ShowMyMessageCaption(const std::string&, const std::string&, int, int, int) override {
        return MessageButton::Closed;
    }
    std::optional<std::string> AskPassword(const std::string&) override { return std::nullopt; }
    void PauseBeforeRetry(int) override {}
};

// A day of a concert night's levels, a third of it above the 99 dB limit, saved once.
const std::string& dayFile() {
    static const std::string path = [] {
        TDaten data(clock());
        const TDateTime start = encodeDateTime({2026, 12, 13, 12, 0, 0, 0});
        data.SetStartTime(start);
        data.SetStopTime(start + 1.0);
        data.SetDrawInterval(1);
        data.SetLEQDauer(1800);
        data.SetMaxLEQ(99);
        data.SetMaxPeak(135);
        data.SetProtStatus(2, 1, 2);
        for (int i = 0; i < kDayRecords; ++i) {
            TSaveIT6 r;
            r.id = i + 1;
            r.TimeStamp = start + (i + 1) * kOneSecond;
            r.leq = 96.0 + 6.0 * std::sin(i * 0.0003);
            r.LeqK = r.leq + 4.0 * std::sin(i * 0.05);
            r.Peak = r.LeqK + 20.0 + 3.0 * std::sin(i * 0.7);
            r.clipCount = i % 5000 == 0 ? 96 : 0;
            data.AddWert(r);
        }
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("bench-report-day-" + std::to_string(::getpid()) + ".dzm"))
                                     .string();
        if (!SaveToFile(data, file, "")) {
            std::abort();
        }
        return file;
    }();
    return path;
}

void render(QWidget& widget, QImage& image) {
    widget.render(&image);
}

void BM_OpenDayInValueList(benchmark::State& state) {
    application();
    NoDialogs dialogs;
    QImage image(1200, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        TProtokoll viewer(clock(), dialogs);
        viewer.resize(1200, 800);
        if (!viewer.LoadProt(dayFile())) {
            state.SkipWithError("the day file did not load");
            break;
        }
        viewer.SetMode(TProtokoll::kModeValues);
        render(viewer, image);
    }
}
BENCHMARK(BM_OpenDayInValueList)->Unit(benchmark::kMillisecond);

// The viewer with the day file open in its value list, and an image to render into.
struct OpenValueList {
    NoDialogs dialogs;
    TProtokoll viewer{clock(), dialogs};
    QImage image{1200, 800, QImage::Format_RGB32};

    OpenValueList() {
        viewer.resize(1200, 800);
        viewer.LoadProt(dayFile());
        viewer.SetMode(TProtokoll::kModeValues);
    }
};

void BM_ScrollValueList(benchmark::State& state) {
    application();
    OpenValueList open;
    ValueListWidget& list = open.viewer.valueList();
    QImage& image = open.image;
    const bool byHour = state.range(0) != 0;
    for (auto _ : state) {
        if (byHour) {
            list.hourLater();
        } else {
            list.setListStart(list.listStart() + list.listSize());
        }
        if (list.listStart() >= kDayRecords - list.listSize()) {
            list.goStart();
        }
        render(list, image);
    }
}
BENCHMARK(BM_ScrollValueList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_NextExceedance(benchmark::State& state) {
    application();
    OpenValueList open;
    ValueListWidget& list = open.viewer.valueList();
    QImage& image = open.image;
    for (auto _ : state) {
        list.nextExceedance();
        if (list.listStart() >= kDayRecords - 1) {
            list.goStart();
        }
        render(list, image);
    }
}
BENCHMARK(BM_NextExceedance)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dezimo
