// The level graph drawn into an image (Qt's offscreen platform): curves at the rows and columns
// their records and levels give, the curve switches, the limit marks, the block view and the
// print variant. Rows are checked against fractions of the plot height, not the scale formula:
// with 140 dB at the top and a range of 80 dB, 100 dB lies half-way down the plot.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <functional>

#include "common/Clock.h"
#include "data/TDaten.h"
#include "display/graph/GraphColourSets.h"
#include "display/graph/TLeqGrafik.h"

namespace dezimo {
namespace {

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "leq_graph_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

const QColor kLeq{0, 255, 0};
const QColor kLeqShort{0, 0, 255};
const QColor kPeak{255, 0, 255};
const QColor kLeqPercent{0, 128, 128};

GraphColours testColours() {
    GraphColours c;
    c.background = QColor(0, 0, 0);
    c.field = QColor(31, 31, 31);
    c.label = QColor(128, 128, 128);
    c.leq = kLeq;
    c.leqShort = kLeqShort;
    c.peak = kPeak;
    c.leqPercent = kLeqPercent;
    return c;
}

constexpr int kWidth = 800;
constexpr int kHeight = 400;
const TDateTime kStart = encodeDateTime({2026, 12, 13, 22, 0, 0, 0});

class LeqGraphDraw : public ::testing::Test {
protected:
    LeqGraphDraw() : data(clock) {
        data.SetStartTime(kStart);
        data.SetGraGap(140);
        data.SetGraRange(80);
        data.SetDrawInterval(1);
        data.SetLEQDauer(-1800);  // moving
        data.SetMaxLEQ(99);
        data.SetMaxPeak(135);
        graph.SetColours(testColours());
    }

    // Records at 1 s after the start; `leq(i)` gives the Leq of record i, the short Leq is 70 dB
    // and the peak 130 dB throughout.
    void addRecords(int count, const std::function<double(int)>& leq) {
        for (int i = 0; i < count; ++i) {
            TSaveIT6 r;
            r.id = data.GetWerteAnzahl() + 1;
            r.TimeStamp = kStart + (data.GetWerteAnzahl() + 1) * kOneSecond;
            r.leq = leq(i);
            r.LeqK = 70.0;
            r.Peak = 130.0;
            data.AddWert(r);
        }
    }

    QImage draw(const GraphDrawRequest& request = {}) {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        drawn = graph.DrawDirect(image, data, request, image.rect());
        return image;
    }

    // The plot's top row: the first of the plot's fill (or frame) colour in a column right of
    // the records; the plot reaches the image's bottom row.
    void findPlot(const QImage& image, const QColor& plotColour = testColours().field) {
        m_plotTop = 0;
        while (m_plotTop < kHeight && image.pixelColor(kWidth - 20, m_plotTop) != plotColour) {
            ++m_plotTop;
        }
        m_plotRows = kHeight - 1 - m_plotTop;
    }

    // Row of a level given as a fraction of the plot from its top edge.
    int rowAt(double fractionFromTop) const {
        return m_plotTop + static_cast<int>(fractionFromTop * m_plotRows);
    }

    // Whether a pixel of `colour` lies in column x within `rows` rows of `row`.
    static bool colourNear(const QImage& image, int x, int row, const QColor& colour, int rows = 2) {
        for (int y = row - rows; y <= row + rows; ++y) {
            if (y >= 0 && y < image.height() && image.pixelColor(x, y) == colour) {
                return true;
            }
        }
        return false;
    }

    static int countColour(const QImage& image, const QColor& colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += image.pixelColor(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }

    QGuiApplication& app = application();  // before the graph measures its font
    VirtualClock clock;
    TDaten data;
    TLeqGrafik graph;
    bool drawn = false;
    int m_plotTop = 0, m_plotRows = 0;
};

TEST_F(LeqGraphDraw, ALevelStepShowsAtItsRecordsColumnAndLevelsRows) {
    // 600 records fit the plot: all from its left edge, one pixel each. 80 dB (3/4 down the plot)
    // up to record 300, then 120 dB (1/4 down).
    addRecords(600, [](int i) { return i < 300 ? 80.0 : 120.0; });
    const QImage image = draw();
    ASSERT_TRUE(drawn);
    findPlot(image);
    const int left = graph.GetTraceLeftStart();
    for (const int before : {left + 10, left + 295}) {
        EXPECT_TRUE(colourNear(image, before, rowAt(0.75), kLeq)) << before;
        EXPECT_FALSE(colourNear(image, before, rowAt(0.25), kLeq, 10)) << before;
    }
    for (const int after : {left + 305, left + 597}) {
        EXPECT_TRUE(colourNear(image, after, rowAt(0.25), kLeq)) << after;
        EXPECT_FALSE(colourNear(image, after, rowAt(0.75), kLeq, 10)) << after;
    }
    // Nothing right of the newest record; the short Leq at 70 dB (7/8 down).
    EXPECT_FALSE(colourNear(image, left + 620, rowAt(0.25), kLeq, 10));
    EXPECT_TRUE(colourNear(image, left + 100, rowAt(0.875), kLeqShort));

    const GraphStatus status = graph.GetGraphStatus();
    EXPECT_EQ(status.status, GraphMode::Follow);
    EXPECT_EQ(status.showStart, 0);
    EXPECT_EQ(status.showEnd, 600);
    EXPECT_EQ(status.bmSize, kWidth);
    EXPECT_EQ(status.bmLeft, left);
    // The step's record and its column map onto each other.
    EXPECT_EQ(graph.GetXPos(data.GetWert(300).TimeStamp), left + 300);
    EXPECT_NEAR(graph.GetTime(left + 300), data.GetWert(300).TimeStamp, 1e-9);

    // A range stored as 0 draws as 80 dB: the same picture.
    data.SetGraRange(0);
    EXPECT_EQ(draw(), image);
}

TEST_F(LeqGraphDraw, FollowingShowsTheNewestRecordsAtOnePixelEach) {
    addRecords(3000, [](int i) { return i < 2900 ? 80.0 : 120.0; });
    const QImage image = draw();
    findPlot(image);
    const int left = graph.GetTraceLeftStart();
    const int width = kWidth - left;
    const GraphStatus status = graph.GetGraphStatus();
    EXPECT_EQ(status.showStart, 3000 - width);
    EXPECT_EQ(status.showEnd, 3000);
    const int step = left + 2900 - (3000 - width);
    EXPECT_TRUE(colourNear(image, step - 5, rowAt(0.75), kLeq));
    EXPECT_TRUE(colourNear(image, step + 5, rowAt(0.25), kLeq));
    EXPECT_EQ(graph.GetXPos(data.GetWert(2900).TimeStamp), step);
    EXPECT_EQ(graph.GetLastStartId(), 3000 - width);

    // A chosen section: record 100 at the left edge.
    graph.SetAntPos(100);
    draw();
    EXPECT_EQ(graph.GetGraphStatus().status, GraphMode::Section);
    EXPECT_EQ(graph.GetGraphStatus().showStart, 100);
    EXPECT_NEAR(graph.GetTime(left), data.GetWert(100).TimeStamp, 1e-9);
}

TEST_F(LeqGraphDraw, ASwitchedOffCurveLeavesNoPixelOfItsColour) {
    addRecords(600, [](int i) { return 90.0 + (i % 50) * 0.2; });  // about 2 dB under its limit
    struct Curve {
        const char* name;
        bool GraphDrawRequest::*flag;
        QColor colour;
    };
    const Curve curves[] = {
        {"Leq", &GraphDrawRequest::showLeq, kLeq},
        {"short Leq", &GraphDrawRequest::showLeqK, kLeqShort},
        {"peak", &GraphDrawRequest::showPeak, kPeak},
        {"Leq percent", &GraphDrawRequest::showLeqP, kLeqPercent},
    };
    for (const Curve& curve : curves) {
        SCOPED_TRACE(curve.name);
        GraphDrawRequest request{.showLeq = true, .showLeqP = true, .showLeqK = true, .showPeak = true};
        EXPECT_GT(countColour(draw(request), curve.colour), 600);
        request.*curve.flag = false;
        EXPECT_EQ(countColour(draw(request), curve.colour), 0);
    }
}

TEST_F(LeqGraphDraw, LimitsAsALineOrAsBands) {
    addRecords(100, [](int) { return 80.0; });
    const QColor orange{239, 177, 24};
    const QColor red = testColours().limitBand;
    const int x = kWidth - 30;  // right of the records

    // Limits 99 dB and 135 dB (plus the half-decibel tolerance of whole-dB levels).
    QImage image = draw();
    findPlot(image);
    const auto rowOf = [&](double level) { return rowAt((140.0 - level) / 80.0); };
    EXPECT_TRUE(colourNear(image, x, rowOf(99.5), orange, 1));
    EXPECT_FALSE(colourNear(image, x, rowOf(120.0), orange, 3));
    EXPECT_EQ(image.pixelColor(x, rowOf(137.0)), testColours().field);

    GraphDrawRequest request;
    request.drawMark = true;
    image = draw(request);
    EXPECT_EQ(image.pixelColor(x, rowOf(138.0)), red);
    EXPECT_EQ(image.pixelColor(x, rowOf(134.0)), orange);
    EXPECT_EQ(image.pixelColor(x, rowOf(101.0)), orange);
    EXPECT_EQ(image.pixelColor(x, rowOf(97.0)), testColours().field);
}

TEST_F(LeqGraphDraw, TheBlockViewSpreadsTheCurrentIntervalOverTheWidth) {
    // 5-minute fixed grid; the first block ended at 22:05:00, so the current one begins with
    // record 300 (22:05:01) and 300 records fill the plot.
    data.SetLEQDauer(300);
    addRecords(400, [](int i) { return i < 350 ? 80.0 : 120.0; });
    TBlockDaten7 block;
    block.id = 1;
    block.start = kStart;
    block.ende = kStart + 300 * kOneSecond;
    data.AddBlock(block);

    graph.SetBlock(true);
    const QImage image = draw();
    findPlot(image);
    const GraphStatus status = graph.GetGraphStatus();
    EXPECT_EQ(status.status, GraphMode::Block);
    EXPECT_EQ(status.showStart, 300);
    EXPECT_EQ(status.showEnd, 400);
    const int left = graph.GetTraceLeftStart();
    const double perRecord = (kWidth - left) / 300.0;
    const int step = left + static_cast<int>(50 * perRecord);
    EXPECT_TRUE(colourNear(image, step - 4, rowAt(0.75), kLeq));
    EXPECT_TRUE(colourNear(image, step + 4, rowAt(0.25), kLeq));
    EXPECT_FALSE(colourNear(image, left + static_cast<int>(110 * perRecord), rowAt(0.25), kLeq, 10));

    // Going to the end leaves the block view.
    graph.AntEnd();
    EXPECT_FALSE(graph.GetBlock());
}

TEST_F(LeqGraphDraw, ThePercentCurvePutsItsHundredOnTheLimitLine) {
    // The Leq at the limit (99.5 dB), then 3.01 dB under it: 100 %, then 50 % (half-way between
    // the limit line and the bottom edge).
    addRecords(400, [](int i) { return i < 200 ? 99.5 : 99.5 - 10.0 * std::log10(2.0); });
    GraphDrawRequest request{.showLeq = false, .showLeqP = true, .showLeqK = false, .showPeak = false};
    const QImage image = draw(request);
    findPlot(image);
    const int left = graph.GetTraceLeftStart();
    const int limitRow = rowAt((140.0 - 99.5) / 80.0);
    EXPECT_TRUE(colourNear(image, left + 100, limitRow, kLeqPercent));
    EXPECT_TRUE(colourNear(image, left + 300, (limitRow + m_plotTop + m_plotRows) / 2, kLeqPercent));
    EXPECT_FALSE(colourNear(image, left + 300, limitRow, kLeqPercent, 10));
}

TEST_F(LeqGraphDraw, AFixedGridLeqDropsToTheFloorWhereItStartsAnew) {
    // 1-minute grid: the Leq climbs within each minute and starts low in the next one.
    data.SetLEQDauer(60);
    addRecords(180, [](int i) { return 100.0 + (i % 60) * 0.25; });
    const QImage image = draw({.showLeqK = false, .showPeak = false});
    findPlot(image);
    const int left = graph.GetTraceLeftStart();
    const int floorRow = kHeight - 2;
    // Record 58 is the last of the first minute (stamped 22:00:59, the boundary at 22:01:00
    // belongs to it).
    int dropColumn = -1;
    for (int x = left + 50; x < left + 70 && dropColumn < 0; ++x) {
        dropColumn = colourNear(image, x, floorRow, kLeq, 1) ? x : -1;
    }
    EXPECT_NEAR(dropColumn, left + 59, 1);
    EXPECT_FALSE(colourNear(image, left + 30, floorRow, kLeq, 3));

    // A moving Leq falling at the same place only falls.
    data.SetLEQDauer(-60);
    const QImage moving = draw({.showLeqK = false, .showPeak = false});
    for (int x = left + 50; x < left + 70; ++x) {
        EXPECT_FALSE(colourNear(moving, x, floorRow, kLeq, 1)) << x;
    }
}

TEST_F(LeqGraphDraw, ColoursById) {
    graph.SetColorById(0, QColor(1, 2, 3));
    graph.SetColorById(5, QColor(4, 5, 6));  // ignored
    EXPECT_EQ(graph.GetColorById(0), QColor(1, 2, 3));
    EXPECT_EQ(graph.GetColorById(1), kLeqShort);
    EXPECT_EQ(graph.GetColorById(2), kLeq);
    EXPECT_EQ(graph.GetColorById(3), kLeqPercent);
    EXPECT_EQ(graph.GetColorById(7), testColours().label);
    graph.SetColorById(4, QColor(7, 8, 9));
    EXPECT_EQ(graph.GetColorById(9), QColor(7, 8, 9));
    addRecords(100, [](int) { return 90.0; });
    EXPECT_GT(countColour(draw(), QColor(1, 2, 3)), 100);  // the peak curve
}

TEST_F(LeqGraphDraw, ThePrintVariantDrawsTheWholeMeasurementOnWhite) {
    addRecords(3000, [](int i) { return i < 1500 ? 80.0 : 120.0; });
    QImage page(kWidth, kHeight, QImage::Format_RGB32);
    GraphSettings graphSettings;
    ReportSettings report;
    GraphDrawRequest request;
    request.showLeqK = false;
    request.showPeak = false;
    ASSERT_TRUE(DrawWholeMeasurement(page, page.rect(), data, PrintGraphColours(report, graphSettings), 1.0,
                                     request));
    EXPECT_EQ(page.pixelColor(kWidth - 2, kHeight / 2), QColor(Qt::white));
    // The step of record 1500 half-way across the plot.
    TLeqGrafik probe;
    const int left = probe.GetTraceLeftStart();
    const QColor leq = ColorFromBgr(report.colourLeq);
    findPlot(page, Qt::black);  // the frame
    const int middle = left + (kWidth - left) / 2;
    EXPECT_TRUE(colourNear(page, middle - 10, rowAt(0.75), leq));
    EXPECT_TRUE(colourNear(page, middle + 10, rowAt(0.25), leq));
}

TEST_F(LeqGraphDraw, NothingToDrawWithoutRecords) {
    const QImage image = draw();
    EXPECT_FALSE(drawn);
    EXPECT_EQ(image.pixelColor(kWidth - 20, kHeight / 2), testColours().field);
}

}  // namespace
}  // namespace dezimo
