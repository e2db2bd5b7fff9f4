// The report viewer opens stored files (also encrypted ones, with the password asked), shows the
// text report, the single values and the graph; the print settings dialog keeps its rules.

#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>

#include "data/DzmFile.h"
#include "display_ui/GuiTestSupport.h"
#include "report/PrintChoices.h"
#include "report/ui/TProtokoll.h"
#include "report/ui/TfPrint.h"
#include "report/ui/ValueListWidget.h"
#include "tests/report/ReportFixture.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo::test {
namespace {

// One application for the whole suite, shared with the other viewer tests.
QApplication& application() {
    // Qt widgets can only be built once a QApplication exists, so SetUp calls this before any test
    // creates a viewer or dialog.
    return TestApplication();
}

// Answers the password question with a fixed password and counts the questions.
class PasswordDialogs final : public FileDialogPort {
public:
    explicit PasswordDialogs(std::optional<std::string> password) : m_password(std::move(password)) {}
    // Both message variants count into messages and answer Right without showing anything, so a
    // test can check how many messages a failed load produced.
    MessageButton ShowMyMessage(const std::string&, int, int, int, int) override {
        ++messages;
        return MessageButton::Right;
    }
    MessageButton ShowMyMessageCaption(const std::string&, const std::string&, int, int, int) override {
        ++messages;
        return MessageButton::Right;
    }
    // Gives the same answer to every question; std::nullopt acts as the user giving up, which
    // makes the second viewer in the encrypted test fail after one question.
    std::optional<std::string> AskPassword(const std::string&) override {
        ++asked;
        return m_password;
    }
    // Empty, so a retry after a wrong password goes ahead without any delay.
    void PauseBeforeRetry(int) override {}
    int asked = 0;
    int messages = 0;

private:
    std::optional<std::string> m_password;
};

class ReportViewerTest : public ::testing::Test {
protected:
    // German texts are selected because the window title and report lines are compared as German
    // strings; record gets the fixture's content anew for each test.
    void SetUp() override {
        application();
        SetCurrentLang(kLangGerman);
        fillReportFixture(record);
    }
    // Removing with an error_code keeps TearDown from throwing when a test never saved the file,
    // as in the missing-file test.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    // An empty password saves the file unencrypted; a failed save is only a non-fatal expectation,
    // so the path is returned either way.
    std::string saved(const std::string& password) {
        EXPECT_TRUE(SaveToFile(record, file, password));
        return file;
    }

    VirtualClock clock{0, 0};
    TDaten record{clock};
    // The process id in the name keeps test processes running at the same time from sharing one
    // file in the temporary folder.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("report-viewer-" + std::to_string(::getpid()) + ".dzm"))
            .string();
};

TEST_F(ReportViewerTest, OpensAFileInEveryView) {
    PasswordDialogs dialogs(std::nullopt);
    TProtokoll viewer(clock, dialogs);
    ASSERT_TRUE(viewer.LoadProt(saved("")));
    // An unencrypted file loads without any password question.
    EXPECT_EQ(dialogs.asked, 0);
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("12.05.2026 Sommerfest"));
    viewer.SetMode(TProtokoll::kModeReport);
    const QString text = viewer.findChild<QPlainTextEdit*>()->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Angaben zu Veranstaltung")));
    EXPECT_TRUE(text.contains(QStringLiteral("Name der Veranstaltung\tSommerfest")));

    viewer.SetMode(TProtokoll::kModeValues);
    EXPECT_EQ(viewer.getMode(), TProtokoll::kModeValues);
    ValueListWidget& list = viewer.valueList();
    list.resize(600, 400);
    list.nextExceedance();  // from the marked first value over the marked second to the last
    EXPECT_EQ(list.listStart(), 2);
    list.previousExceedance();
    EXPECT_EQ(list.listStart(), 0);
    list.setListStart(50);
    EXPECT_EQ(list.listStart(), 2);  // clamped to the last value
    // Rendering into an off-screen image runs the paint code without showing the widget.
    QImage image(600, 400, QImage::Format_RGB32);
    list.render(&image);  // paints without a crash, marks and all

    viewer.SetMode(TProtokoll::kModeGraph);
    EXPECT_EQ(viewer.getMode(), TProtokoll::kModeGraph);
}

TEST_F(ReportViewerTest, EncryptedFileAsksForItsPassword) {
    // The file is saved encrypted with the same password the first dialog answers with.
    saved("geheim");
    PasswordDialogs right(std::string("geheim"));
    TProtokoll viewer(clock, right);
    EXPECT_TRUE(viewer.LoadProt(file));
    EXPECT_EQ(right.asked, 1);
    EXPECT_EQ(viewer.record().GetVeranstaltung(), "Sommerfest");

    // A dialog that gives no password is asked exactly once, and the load then fails instead of
    // asking again.
    PasswordDialogs givenUp(std::nullopt);
    TProtokoll other(clock, givenUp);
    EXPECT_FALSE(other.LoadProt(file));
    EXPECT_EQ(givenUp.asked, 1);
}

TEST_F(ReportViewerTest, MissingFileIsReported) {
    PasswordDialogs dialogs(std::nullopt);
    TProtokoll viewer(clock, dialogs);
    // No test saves a file under this suffixed path, so the load fails and exactly one message is
    // counted.
    EXPECT_FALSE(viewer.LoadProt(file + ".missing"));
    EXPECT_EQ(dialogs.messages, 1);
}

TEST_F(ReportViewerTest, RunningMeasurementShowsNoTextReport) {
    PasswordDialogs dialogs(std::nullopt);
    TProtokoll viewer(clock, dialogs);
    // While measuring, LoadProt takes the record in memory instead of a file, and a request for
    // the text report leaves the viewer in graph mode.
    viewer.SetMeasuring(true);
    EXPECT_TRUE(viewer.LoadProt(record));
    viewer.SetMode(TProtokoll::kModeReport);
    EXPECT_EQ(viewer.getMode(), TProtokoll::kModeGraph);

    VirtualClock otherClock{0, 0};
    // A fresh TDaten on its own clock holds no values, so LoadProt refuses it.
    TDaten empty(otherClock);
    EXPECT_FALSE(viewer.LoadProt(empty));  // no values yet: nothing to show
}

TEST_F(ReportViewerTest, PrintDialogKeepsItsRules) {
    const ReportRequest preset = PreparePrintChoices(record, PrintState{});
    TfPrint dialog(nullptr, record, "Sommerfest", preset, {}, {});
    const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
    // Labels repeat across the dialog's sections, so nth picks one occurrence counted from 0 among
    // the boxes with that text; null means fewer matches than asked for.
    const auto boxNamed = [&](const QString& text, int nth) {
        int seen = 0;
        for (QCheckBox* b : boxes) {
            // Because of the short-circuit, seen is only incremented for boxes whose text matches,
            // so other boxes do not shift the count.
            if (b->text() == text && seen++ == nth) {
                return b;
            }
        }
        return static_cast<QCheckBox*>(nullptr);
    };
    // The short Leq is outside the record's report: not offered for the protocol.
    QCheckBox* protocolLeqK = boxNamed(QStringLiteral("LAeq10s"), 0);
    ASSERT_NE(protocolLeqK, nullptr);
    EXPECT_FALSE(protocolLeqK->isEnabled());
    EXPECT_FALSE(protocolLeqK->isChecked());

    // Graph: chosen with all its quantities taken away, the Leq comes back.
    QCheckBox* graph = boxNamed(QString::fromStdString(GetText(kTextPrintGraph)), 0);
    ASSERT_NE(graph, nullptr);
    graph->setChecked(true);
    // The third box of each graph quantity is unchecked; with all of them off the dialog checks
    // the Leq box again, as the expectation below shows.
    for (const QString& label :
         {QStringLiteral("LAeq30min (Raster)"), QStringLiteral("LAeq10s"), QStringLiteral("LCpeak")}) {
        boxNamed(label, 2)->setChecked(false);
    }
    EXPECT_TRUE(boxNamed(QStringLiteral("LAeq30min (Raster)"), 2)->isChecked());
    const ReportRequest chosen = dialog.GetValues();
    // GetValues reports the graph with Leq and valSet, and the protocol with Leq and peak, as the
    // preset chose them.
    EXPECT_TRUE(chosen.graph.selected && chosen.graph.leq && chosen.graph.valSet);
    EXPECT_TRUE(chosen.protocol.selected && chosen.protocol.leq && chosen.protocol.peak);

    // Nothing chosen: no "Drucken".
    boxNamed(QString::fromStdString(GetText(kTextPrintReportBox)), 0)->setChecked(false);
    // With the report box and the graph both unchecked no output is chosen, and the dialog hides
    // the print button.
    graph->setChecked(false);
    QPushButton* print = nullptr;
    // The button is found by its text in the current language; if several match, the last one
    // wins.
    for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
        if (b->text() == QString::fromStdString(GetText(kTextPrint))) {
            print = b;
        }
    }
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->isHidden());
}

}  // namespace
}  // namespace dezimo::test
