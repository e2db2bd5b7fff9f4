// The report viewer's menus and controls on a night's measurement (22:00 to 02:00, one value a
// minute): the time search lands on the value of the moment, the CSV export writes what the
// export writes, the options menus toggle curves and columns and set the graph's top, the
// navigation bar, the list's step buttons and the position bar move the view, a running
// measurement's new values appear when it is shown again, everything is relabelled in the other
// language. Stored files are printed several at a time with or without the settings dialog.
// Screenshots in German and English, Sunny and Dark, into $DEZIMO_SHOT_DIR when it is set.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/CsvExport.h"
#include "data/DzmFile.h"
#include "display/ui/DisplayLayout.h"
#include "display_ui/GuiTestSupport.h"
#include "report/print/ReportPages.h"
#include "report/ui/ReportGraphWidget.h"
#include "report/ui/ReportPrinting.h"
#include "report/ui/TProtokoll.h"
#include "report/ui/TTimeSelect.h"
#include "report/ui/TcsvExportSettings.h"
#include "report/ui/TfPrint.h"
#include "report/ui/ValueListWidget.h"
#include "report/ui/ValueOverviewWidget.h"
#include "tests/app_ui/DialogShot.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

namespace fs = std::filesystem;
using test::saveShot;

// Four hours at one value a minute, from 22:00 to 02:00.
constexpr int kNightValues = 240;

// Year and month are fixed; only day, hour and minute vary, and seconds are always zero.
TDateTime nightAt(int day, int hour, int minute) {
    return encodeDateTime({2026, 12, day, hour, minute, 0, 0});
}

// Value i covers the minute ending at 22:00 + (i + 1) min; every 50th is above the 99 dB limit.
void fillNight(TDaten& data, int values) {
    // The record describes a Leq averaged over 1800 s, a value drawn every 60 s, and limits of 99
    // dB for the Leq and 135 dB for the peak.
    data.SetStartTime(nightAt(12, 22, 0));
    data.SetStopTime(nightAt(13, 2, 0));
    data.SetDrawInterval(60);
    data.SetLEQDauer(1800);
    data.SetMaxLEQ(99);
    data.SetMaxPeak(135);
    data.SetProtStatus(2, 1, 2);
    data.SetVeranstaltung("Nachtkonzert");
    for (int i = 0; i < values; ++i) {
        TSaveIT6 r{};
        r.id = i + 1;
        // Value i is stamped at the end of its minute, so value 0 reads 22:01 and value 239 reads
        // 02:00.
        r.TimeStamp = nightAt(12, 22, 0) + (i + 1) * kOneMinute;
        // Indexes 10, 60, 110, 160 and 210 get 101.5 dB, above the limit; the others cycle from
        // 95.0 to 98.0 dB in half steps, below it.
        r.leq = i % 50 == 10 ? 101.5 : 95.0 + (i % 7) * 0.5;
        // The short Leq is always 2 dB above the Leq, and the peak cycles from 120 to 128 dB,
        // never reaching the 135 dB limit.
        r.LeqK = r.leq + 2.0;
        r.Peak = 120.0 + (i % 9);
        // Only value 30 has overloads, so the overload column is nonzero for that value alone.
        r.clipCount = i == 30 ? 96 : 0;
        data.AddWert(r);
    }
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Answers nothing; the files are neither encrypted nor old.
class NoQuestions final : public FileDialogPort {
public:
    // Every message is answered with the left button and recorded in asked, so a test can check
    // what was reported.
    MessageButton ShowMyMessage(const std::string& text, int, int, int, int) override {
        asked.push_back(text);
        return MessageButton::Left;
    }
    MessageButton ShowMyMessageCaption(const std::string& text, const std::string&, int, int, int) override {
        asked.push_back(text);
        return MessageButton::Left;
    }
    // No password is ever offered, and retries do not wait.
    std::optional<std::string> AskPassword(const std::string&) override { return std::nullopt; }
    void PauseBeforeRetry(int) override {}
    std::vector<std::string> asked;
};

// Looks up a widget or action by its Qt object name through all descendants; a name that is not
// found is reported as a test failure.
template <typename T>
T& child(QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
}

// Each test writes the night record to a file in a per-process temporary folder, and TearDown
// removes that folder.
class ReportViewerFunctions : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetCurrentLang(kLangGerman);
        fs::create_directories(folder);
        fillNight(night, kNightValues);
        // The ASSERT stops the test before any viewer tries to load a file that was never written.
        ASSERT_TRUE(SaveToFile(night, file, ""));
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps cleanup from throwing when the folder is already gone.
        fs::remove_all(folder, ec);
    }
    // Processing events after show lets layout and geometry settle before the test reads sizes or
    // visibility.
    void open(TProtokoll& viewer, int mode) {
        viewer.resize(1000, 700);
        ASSERT_TRUE(viewer.LoadProt(file));
        viewer.SetMode(mode);
        viewer.show();
        QApplication::processEvents();
    }

    VirtualClock clock{0, 0};
    TDaten night{clock};
    NoQuestions dialogs;
    // The process id in the name keeps parallel test runs from sharing or removing each other's
    // files.
    const fs::path folder =
        fs::temp_directory_path() / ("report-viewer-functions-" + std::to_string(::getpid()));
    const std::string file = (folder / "nacht.dzm").string();
};

TEST_F(ReportViewerFunctions, TimeSearchLandsOnTheValueOfTheMoment) {
    TProtokoll viewer(clock, dialogs);
    open(viewer, TProtokoll::kModeValues);
    EXPECT_TRUE(child<QAction>(viewer, "mbZeitSuchen").isVisible());

    struct Case {
        int day;
        QTime time;
        int listStart;
        QTime shown;  // the picker after the choice: kept within the measurement
    };
    // 00:30 on the second day is 150 minutes after 22:00, so the list starts at 150; 23:59:30 lies
    // in the minute of value 119; a time outside the measurement is clamped to its start or stop.
    const Case cases[] = {
        {1, QTime(0, 30), 150, QTime(0, 30)},  // the second day: 2.5 h after the start
        {0, QTime(23, 59, 30), 119, QTime(23, 59, 30)},
        {0, QTime(21, 0), 0, QTime(22, 0)},               // before the start: the start
        {1, QTime(3, 0), kNightValues - 1, QTime(2, 0)},  // after the stop: the stop, the last value
    };
    for (const Case& c : cases) {
        // Resetting the list to 17 before each search makes a search that moved nothing visible as
        // a failure.
        viewer.valueList().setListStart(17);
        QTime shown;
        // The handler is set up before findTime so it is ready when findTime opens the dialog.
        WhenShown<TTimeSelect>([&](TTimeSelect* dialog) {
            EXPECT_TRUE(dialog->dayList().isVisible());  // the night spans two days
            EXPECT_EQ(dialog->dayList().count(), 2);
            dialog->dayList().setCurrentIndex(c.day);
            dialog->timeOfDay().setTime(c.time);
            // The time is read right after setTime, before the search, so it shows the picker's
            // own clamping, for example 21:00 becoming 22:00.
            shown = dialog->timeOfDay().time();
            if (c.day == 0 && c.time == QTime(21, 0)) {
                saveShot(*dialog, "viewer-time-search-de");
            }
            dialog->searchButton().click();
        });
        viewer.findTime();
        EXPECT_EQ(viewer.valueList().listStart(), c.listStart) << c.time.toString().toStdString();
        EXPECT_EQ(shown, c.shown);
    }
    // The value found covers the moment searched: 00:30 lies in the minute ending at 00:31.
    EXPECT_NEAR(viewer.record().GetWert(150).TimeStamp, nightAt(13, 0, 31), kOneSecond / 1000);
}

TEST_F(ReportViewerFunctions, CsvExportWritesWhatTheExportWrites) {
    TProtokoll viewer(clock, dialogs);
    open(viewer, TProtokoll::kModeValues);
    const std::string exported = (folder / "werte.csv").string();
    WhenShown<TcsvExportSettings>([&](TcsvExportSettings* dialog) {
        // The default separator is a comma, which forces a decimal point, so the decimal list
        // stays disabled until the separator changes.
        EXPECT_FALSE(dialog->decimalList().isEnabled());  // a comma separator goes with a point
        EXPECT_TRUE(dialog->exportButton().isHidden());   // no file yet
        dialog->separatorList().setCurrentIndex(1);       // ';'
        EXPECT_TRUE(dialog->decimalList().isEnabled());
        dialog->decimalList().setCurrentIndex(1);  // ','
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            box->setChecked(true);  // the label line and all three levels
        }
        // The export button stays hidden until a file is set.
        dialog->setFile(exported);
        EXPECT_FALSE(dialog->exportButton().isHidden());
        saveShot(*dialog, "viewer-csv-de");
        dialog->exportButton().click();
    });
    viewer.exportCsv();

    // The same options are passed straight to SaveAsCSV; byte-equal files show that the dialog
    // hands its choices on unchanged.
    CsvExportOptions same;
    same.Datei = (folder / "direkt.csv").string();
    same.Trenner = ';';
    same.DezimalPunkt = ',';
    same.UseHeader = true;
    ScriptedUserInterface ui;
    ASSERT_TRUE(SaveAsCSV(viewer.record(), same, ui));
    const std::string bytes = slurp(exported);
    EXPECT_EQ(bytes, slurp(same.Datei));
    // The header line, up to the first CRLF, names the date, time, the three levels and the
    // overload column, in that order.
    EXPECT_EQ(bytes.substr(0, bytes.find("\r\n")),
              "Datum;Zeit;LCimpuls;LAeq10s;LAeq30min (Raster);\xDC"
              "bersteuerungen");
    // An exceeding Leq of 101.5 appears with a decimal comma, followed by an overload count of 0,
    // and the line ends with CRLF.
    EXPECT_NE(bytes.find(";101,5;0\r\n"), std::string::npos);

    // Cancelled: nothing written.
    fs::remove(exported);
    // Rejecting the dialog must leave no file behind.
    WhenShown<TcsvExportSettings>([](TcsvExportSettings* dialog) { dialog->reject(); });
    viewer.exportCsv();
    EXPECT_FALSE(fs::exists(exported));
}

TEST_F(ReportViewerFunctions, OptionsMenusToggleWhatTheySay) {
    TProtokoll viewer(clock, dialogs);
    open(viewer, TProtokoll::kModeGraph);
    auto& curves = child<QMenu>(viewer, "Kurven1");
    auto& columns = child<QMenu>(viewer, "Werte1");
    auto& top = child<QMenu>(viewer, "Obergrenze1");
    // In graph mode the curve and top menus are enabled, the column menu is not, and the time
    // search is hidden.
    EXPECT_TRUE(curves.isEnabled());
    EXPECT_TRUE(top.isEnabled());
    EXPECT_FALSE(columns.isEnabled());
    EXPECT_FALSE(child<QAction>(viewer, "mbZeitSuchen").isVisible());

    // A reference is kept, so each later read sees the draw request's current state after a
    // trigger.
    const GraphDrawRequest& drawn = viewer.graph().drawRequest();
    QAction& peakCurve = child<QAction>(viewer, "kPeak");
    EXPECT_EQ(peakCurve.text(), QStringLiteral("LCimpuls"));
    const bool peakBefore = drawn.showPeak;
    peakCurve.trigger();
    EXPECT_EQ(drawn.showPeak, !peakBefore);
    child<QAction>(viewer, "kLeq").trigger();
    EXPECT_FALSE(drawn.showLeq);

    // The top: the record's own copy changes and the menu checks the item.
    for (QAction* item : top.actions()) {
        // Only the item whose data is 100 is triggered; the value is stored in the record's own
        // copy, which GetGraGap reads.
        if (item->data().toInt() == 100) {
            item->trigger();
        }
    }
    EXPECT_EQ(viewer.record().GetGraGap(), 100);
    // Emitting aboutToShow lets the menu refresh its check marks from the record before they are
    // checked.
    emit top.aboutToShow();
    for (QAction* item : top.actions()) {
        EXPECT_EQ(item->isChecked(), item->data().toInt() == 100) << item->text().toStdString();
    }

    // Switching to values mode swaps which of the two menus is enabled.
    viewer.SetMode(TProtokoll::kModeValues);
    EXPECT_TRUE(columns.isEnabled());
    EXPECT_FALSE(curves.isEnabled());
    EXPECT_TRUE(viewer.valueList().showsLeqK());
    // The wLeqK action hides only the LeqK column; the Leq column stays.
    child<QAction>(viewer, "wLeqK").trigger();
    EXPECT_FALSE(viewer.valueList().showsLeqK());
    EXPECT_TRUE(viewer.valueList().showsLeq());
    saveShot(viewer, "viewer-values-de");

    viewer.SetMode(TProtokoll::kModeGraph);
    saveShot(viewer, "viewer-graph-de");
}

TEST_F(ReportViewerFunctions, NavigationBarsMoveTheView) {
    TProtokoll viewer(clock, dialogs);
    open(viewer, TProtokoll::kModeGraph);
    ReportGraphWidget& graph = viewer.graph();
    EXPECT_TRUE(graph.showingAll());
    // Jumping to the end leaves the show-all view and moves the position away from 0.
    child<QToolButton>(viewer, "pbGrEnd").click();
    EXPECT_FALSE(graph.showingAll());
    const int atEnd = graph.graph().GetAntPos();
    child<QToolButton>(viewer, "pbGrStart").click();
    EXPECT_EQ(graph.graph().GetAntPos(), 0);
    EXPECT_NE(atEnd, 0);
    child<QToolButton>(viewer, "pbAll").click();
    EXPECT_TRUE(graph.showingAll());

    viewer.SetMode(TProtokoll::kModeValues);
    QApplication::processEvents();
    ValueListWidget& list = viewer.valueList();
    // The page size is read after the switch to values mode has been processed, because the jumps
    // below step by it.
    const int page = list.listSize();
    child<QToolButton>(viewer, "pbGoRight").click();
    EXPECT_EQ(list.listStart(), 1);
    child<QToolButton>(viewer, "pbJumpRight").click();
    // From start 1, a jump to the right lands on page, not on 1 + page.
    EXPECT_EQ(list.listStart(), page);
    child<QToolButton>(viewer, "pbGoEnd").click();
    // The end position is the value count minus the page size plus one.
    EXPECT_EQ(list.listStart(), kNightValues - page + 1);
    child<QToolButton>(viewer, "pBGoStart").click();
    // Stepping left from the first value stays at 0.
    child<QToolButton>(viewer, "pbGoLeft").click();  // not below the first value
    EXPECT_EQ(list.listStart(), 0);

    // The overview has a column per pixel; the position bar sits under it and moves the list.
    EXPECT_GT(viewer.overview().columnCount(), 3);
    PositionBarWidget& bar = viewer.positionBar();
    ASSERT_TRUE(bar.isVisible());
    // A click at half the bar's width puts the list start within one value of 120.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() / 2, 5));
    EXPECT_NEAR(list.listStart(), kNightValues / 2.0, 1);
    // A click past the right edge clamps to the last value, 239.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(bar.width() + 50, 5));
    EXPECT_EQ(list.listStart(), kNightValues - 1);
}

TEST_F(ReportViewerFunctions, RunningMeasurementShowsItsNewValuesWhenShownAgain) {
    TDaten running(clock);
    fillNight(running, 100);
    TProtokoll viewer(clock, dialogs);
    viewer.resize(1000, 700);
    // The viewer is told a measurement is running before loading, so export, information and time
    // search are unavailable.
    viewer.SetMeasuring(true);
    ASSERT_TRUE(viewer.LoadProt(running));
    viewer.SetMode(TProtokoll::kModeValues);
    viewer.show();
    QApplication::processEvents();
    EXPECT_FALSE(child<QAction>(viewer, "AlsCSVDateispeichern1").isEnabled());
    EXPECT_FALSE(child<QAction>(viewer, "Informationen1").isEnabled());
    EXPECT_FALSE(child<QAction>(viewer, "mbZeitSuchen").isVisible());
    viewer.valueList().setListStart(40);

    TDaten later(clock);
    fillNight(later, 160);
    // Loading a longer record of the same night into the same viewer updates the count to 160 but
    // keeps the list where it was.
    ASSERT_TRUE(viewer.LoadProt(later));
    EXPECT_EQ(viewer.valueList().valueCount(), 160);
    EXPECT_EQ(viewer.record().GetWerteAnzahl(), 160);
    EXPECT_EQ(viewer.valueList().listStart(), 40);  // the view stays where the user left it
    viewer.valueList().goEnd();
    EXPECT_GT(viewer.valueList().listStart(), 100);  // the new values can be reached

    // Once the measurement ends, the CSV export is enabled again.
    viewer.SetMeasuring(false);
    EXPECT_TRUE(child<QAction>(viewer, "AlsCSVDateispeichern1").isEnabled());
}

TEST_F(ReportViewerFunctions, EverythingIsRelabelledInTheOtherLanguage) {
    for (const int layout : {kLayoutSunny, kLayoutDark}) {
        // Both colour layouts are shot; each pass builds a new viewer in German, then relabels it
        // in English.
        SetDisplayColors(layout, true);
        const std::string look = layout == kLayoutSunny ? "sunny" : "dark";
        SetCurrentLang(kLangGerman);
        TProtokoll viewer(clock, dialogs);
        open(viewer, TProtokoll::kModeValues);
        EXPECT_EQ(child<QMenu>(viewer, "Optionen1").title(), QStringLiteral("Optionen"));
        saveShot(viewer, "viewer-values-de-" + look);

        SetCurrentLang(kLangEnglish);
        // Relabel switches the texts of an existing viewer after the language changes; the viewer
        // is not rebuilt.
        viewer.Relabel();
        EXPECT_EQ(child<QMenu>(viewer, "Datei1").title(), QStringLiteral("Report"));
        EXPECT_EQ(child<QMenu>(viewer, "Optionen1").title(), QStringLiteral("Options"));
        EXPECT_EQ(child<QMenu>(viewer, "Kurven1").title(), QStringLiteral("Traces"));
        EXPECT_EQ(child<QAction>(viewer, "mbZeitSuchen").text(), QStringLiteral("Find time"));
        EXPECT_EQ(child<QAction>(viewer, "AlsCSVDateispeichern1").text(),
                  QStringLiteral("Export as CSV text file"));
        // The navigation button's text is compared with the text table entry rather than with a
        // literal.
        EXPECT_EQ(child<QPushButton>(viewer, "pbNav4").text(),
                  QString::fromStdString(GetText(kTextNextHour)));
        saveShot(viewer, "viewer-values-en-" + look);
        viewer.SetMode(TProtokoll::kModeGraph);
        saveShot(viewer, "viewer-graph-en-" + look);
        QMenu& options = child<QMenu>(viewer, "Optionen1");
        // The two menus are popped up so the screenshot shows them open; the file is only written
        // when DEZIMO_SHOT_DIR is set.
        options.popup(viewer.mapToGlobal(QPoint(100, 30)));
        child<QMenu>(viewer, "Kurven1").popup(viewer.mapToGlobal(QPoint(300, 60)));
        QApplication::processEvents();
        if (!qEnvironmentVariableIsEmpty("DEZIMO_SHOT_DIR")) {
            child<QMenu>(viewer, "Kurven1")
                .grab()
                .save(QString::fromLocal8Bit(qgetenv("DEZIMO_SHOT_DIR")) +
                      QStringLiteral("/viewer-curves-menu-en-%1.png").arg(QString::fromStdString(look)));
        }
        // The popups are closed before the viewer is destroyed at the end of the pass.
        child<QMenu>(viewer, "Kurven1").close();
        options.close();
    }
}

// Counts the print settings dialogs and confirms each.
struct SettingsDialogCounter {
    int shown = 0;
    QTimer timer;
    SettingsDialogCounter() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<TfPrint*>(QApplication::activeModalWidget())) {
                ++shown;
                dialog->accept();
            }
        });
        timer.start(5);
    }
};

// Three copies of the night file are printed to PDF through a counting file-name callback.
TEST_F(ReportViewerFunctions, SeveralStoredFilesArePrintedWithOrWithoutTheSettingsDialog) {
    std::vector<std::string> files;
    for (const char* name : {"eins.dzm", "zwei.dzm", "drei.dzm"}) {
        files.push_back((folder / name).string());
        fs::copy_file(file, files.back());
    }
    // The settings start unconfirmed, so the first run must show the settings dialog.
    ReportSettings settings;  // the print choices never confirmed
    std::vector<std::string> written;
    // Each call builds a new PrintContext; its callback turns the suggested name into an "out-"
    // file in the folder and records the path.
    const auto context = [&] {
        return PrintContext{nullptr, dialogs, settings, MonochromeGraphColours(),
                            [&](const std::string& suggested) {
                                written.push_back((folder / ("out-" + suggested)).string());
                                return written.back();
                            }};
    };

    {
        SettingsDialogCounter dialogsShown;
        // With the flag false, the dialog appears for each of the three files; accepting it
        // confirms the choices, as checked below.
        EXPECT_EQ(PrintFiles(context(), dialogs, clock, files, false, PrintTarget::PdfFile), 3);
        EXPECT_EQ(dialogsShown.shown, 3);  // not confirmed before: the dialog for each file
    }
    EXPECT_TRUE(PrintStateFrom(settings).DirectPrintConfirmed());
    {
        SettingsDialogCounter dialogsShown;
        // Once the choices are confirmed, the flag true prints several files without the dialog,
        // while a single file with the flag true still asks once.
        EXPECT_EQ(PrintFiles(context(), dialogs, clock, files, true, PrintTarget::PdfFile), 3);
        EXPECT_EQ(dialogsShown.shown, 0);  // confirmed: several files go without it
        EXPECT_EQ(PrintFiles(context(), dialogs, clock, {files[0]}, true, PrintTarget::PdfFile), 1);
        EXPECT_EQ(dialogsShown.shown, 1);  // one file with "settings" asks
    }
    // Three, three and one outputs give seven written files, each named after its input with a
    // .pdf extension.
    ASSERT_EQ(written.size(), 7u);
    EXPECT_EQ(fs::path(written[0]).filename(), "out-eins.pdf");
    EXPECT_EQ(fs::path(written[2]).filename(), "out-drei.pdf");
    for (const std::string& pdf : written) {
        // Each output must begin with the PDF header bytes.
        EXPECT_EQ(slurp(pdf).substr(0, 5), "%PDF-") << pdf;
    }

    // A missing file among them is reported and the others are printed.
    dialogs.asked.clear();
    // The missing file is skipped and reported in exactly one message that names it, and the other
    // two are still printed.
    EXPECT_EQ(PrintFiles(context(), dialogs, clock, {files[0], (folder / "fehlt.dzm").string(), files[2]},
                         false, PrintTarget::PdfFile),
              2);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_NE(dialogs.asked[0].find("fehlt.dzm"), std::string::npos);
}

}  // namespace
}  // namespace dezimo
