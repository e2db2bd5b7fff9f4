// The display selection dialog: its list, keys, mouse, and the answer it posts.

#include <QTest>
#include <set>

#include "GuiTestSupport.h"
#include "common/CommandSink.h"
#include "display/ui/TSelectDisplay.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

// Fixture: each test gets a new dialog with fixed filter letters and an explanation callback that
// echoes the kind, so every text the dialog is given is set by the test.
class SelectDisplayTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        DisplayKindTexts texts;
        texts.leqFilterLetter = QStringLiteral("A");
        texts.peakFilterLetter = QStringLiteral("C");
        texts.explanation = [](int kind) { return QStringLiteral("Explanation of %1").arg(kind); };
        m_dialog = std::make_unique<TSelectDisplay>(texts);
        // SetMeHa hands the dialog m_sink, so every answer it posts can be read back with sent(),
        // which drains the queue and returns only what arrived since the previous call.
        m_dialog->SetMeHa(&m_sink);
    }

    int kind() const { return m_dialog->GetCurrentId(); }
    void key(Qt::Key k) { QTest::keyClick(m_dialog.get(), k); }
    std::vector<Command> sent() { return m_sink.drain(); }
    void clickRow(int row) {
        // rowRect gives the row's place inside listArea, so the click lands on the centre of that
        // row whatever height the rows have.
        QTest::mouseClick(m_dialog->listArea(), Qt::LeftButton, {}, m_dialog->rowRect(row).center());
    }

    CommandQueue m_sink;
    std::unique_ptr<TSelectDisplay> m_dialog;
};

TEST_F(SelectDisplayTest, OffersEveryDisplayKindOnceUnderItsHeading) {
    // The kinds a user may choose; the loudest-location kinds (102, 103) are not offered.
    const std::set<int> offered{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,   10, 11,
                                12, 13, 14, 15, 16, 17, 18, 19, 20, 201, 202};
    // A multiset rather than a set, so a kind listed on two rows is counted twice and fails the
    // comparison with the offered set.
    std::multiset<int> listed;
    for (int row = 0; row < TSelectDisplay::kRowCount; ++row) {
        // Heading rows carry the marker kHeading instead of a kind and are left out.
        if (TSelectDisplay::KindOfRow(row) != TSelectDisplay::kHeading) {
            listed.insert(TSelectDisplay::KindOfRow(row));
        }
    }
    // The comparison fails if any offered kind is missing, an unoffered one appears, or one is
    // repeated.
    EXPECT_EQ(listed, std::multiset<int>(offered.begin(), offered.end()));
    EXPECT_EQ(TSelectDisplay::KindOfRow(0), TSelectDisplay::kHeading);
    EXPECT_EQ(TSelectDisplay::KindOfRow(30), 0);  // "no display" last
    // The RMS rows name the slot's weighting in place of the placeholder.
    for (const int row : {23, 24, 25, 26}) {
        // Each row is checked on its own, and a failure names the row.
        EXPECT_FALSE(m_dialog->RowText(row).contains(QStringLiteral("%s"))) << row;
    }
}

TEST_F(SelectDisplayTest, FieldNumberChoosesCaptionAndStartingKind) {
    // Caption text ids expected for fields 1 to 4, read with index field - 1.
    const int captions[] = {94, 93, 90, 91};
    for (int field = 1; field <= 4; ++field) {
        m_dialog->SetCurrentId(14, field);
        EXPECT_EQ(m_dialog->windowTitle(), UiText(captions[field - 1])) << field;
        EXPECT_EQ(kind(), 14);
        // Kind 14 sits on row 24 for every field, so the field number changes only the title.
        EXPECT_EQ(m_dialog->currentRow(), 24);
    }
    // Field 5 is outside 1 to 4: the dialog still gets a caption (id 92) but starts on kind 0
    // instead of the requested 14.
    m_dialog->SetCurrentId(14, 5);
    EXPECT_EQ(m_dialog->windowTitle(), UiText(92));
    EXPECT_EQ(kind(), 0);
}

TEST_F(SelectDisplayTest, KeysMoveOverTheHeadings) {
    // Row map used below: row 1 holds kind 2, row 4 kind 15, row 5 a heading, row 6 kind 1 and row
    // 30 kind 0.
    m_dialog->SetCurrentId(2, 1);  // row 1
    key(Qt::Key_Up);
    EXPECT_EQ(m_dialog->currentRow(), 1) << "Up on the first kind stays there";
    m_dialog->SetCurrentId(15, 1);  // row 4
    key(Qt::Key_Down);
    EXPECT_EQ(m_dialog->currentRow(), 6) << "Down jumps over the heading of row 5";
    EXPECT_EQ(kind(), 1);
    key(Qt::Key_Up);
    EXPECT_EQ(m_dialog->currentRow(), 4);
    // End selects the last row, which holds kind 0.
    key(Qt::Key_End);
    EXPECT_EQ(kind(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(m_dialog->currentRow(), 30) << "Down on the last row stays there";
    // Home goes to row 1, the first kind, not to the heading on row 0.
    key(Qt::Key_Home);
    EXPECT_EQ(m_dialog->currentRow(), 1);
    EXPECT_EQ(kind(), 2);
}

TEST_F(SelectDisplayTest, ClickingARowSelectsItsKindButHeadingsSelectNothing) {
    m_dialog->SetCurrentId(2, 1);
    // Row 16 holds kind 6; clicking the heading on row 17 keeps kind 6 selected, and row 28 holds
    // kind 201.
    clickRow(16);
    EXPECT_EQ(kind(), 6);
    clickRow(17);  // heading "distance to the limit"
    EXPECT_EQ(kind(), 6);
    clickRow(28);
    EXPECT_EQ(kind(), 201);
}

TEST_F(SelectDisplayTest, OkPostsFieldAndKindOnce) {
    m_dialog->SetCurrentId(7, 3);
    key(Qt::Key_End);  // "no display" leaves field 3 empty
    // The first Return posts the answer; the second must post nothing more, which the size check
    // of 1 proves.
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    const std::vector<Command> commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].code, kCommandDisplaySelection);
    // The field sits in the high 16 bits and the kind in the low ones: 3 * 65536 + 0 = 196608.
    EXPECT_EQ(commands[0].arg, 3 * 65536 + 0);
    // Even with kind 0 the packed value stays positive, so it cannot be mistaken for the -1 of a
    // cancel.
    EXPECT_GT(commands[0].arg, 0);
}

TEST_F(SelectDisplayTest, CancelEscapeAndClosingPostMinusOne) {
    struct Case {
        const char* what;
        // act leaves the dialog in one way without confirming a kind.
        std::function<void(TSelectDisplay*)> act;
    };
    const Case cases[] = {
        {"Escape", [](TSelectDisplay* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"Cancel button",
         [](TSelectDisplay* d) {
             QTest::mouseClick(d->buttonArea(), Qt::LeftButton, {}, d->cancelRect().center());
         }},
        {"window closed", [](TSelectDisplay* d) { d->close(); }},
    };
    for (const Case& c : cases) {
        // Replaces m_dialog with a new one, so no case acts on a dialog that has already answered;
        // m_sink stays the same queue and is drained per case.
        SetUp();
        m_dialog->SetCurrentId(2, 1);
        // Each case acts on a shown dialog, so close() closes a visible window.
        m_dialog->show();
        c.act(m_dialog.get());
        const std::vector<Command> commands = sent();
        ASSERT_EQ(commands.size(), 1u) << c.what;
        EXPECT_EQ(commands[0].code, kCommandDisplaySelection) << c.what;
        EXPECT_EQ(commands[0].arg, -1) << c.what;
    }
}

TEST_F(SelectDisplayTest, OkButtonFiresOnlyOnReleaseInsideIt) {
    m_dialog->SetCurrentId(12, 4);
    QWidget* area = m_dialog->buttonArea();
    const QRect ok = m_dialog->okRect();
    QTest::mousePress(area, Qt::LeftButton, {}, ok.center());
    // The press lands inside ok but the release lands 20 pixels left of its left edge, so no
    // answer may be posted.
    QTest::mouseRelease(area, Qt::LeftButton, {}, ok.topLeft() - QPoint(20, 0));
    EXPECT_TRUE(sent().empty());
    QTest::mouseClick(area, Qt::LeftButton, {}, ok.center());
    const std::vector<Command> commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    // A full click inside ok posts field 4 with kind 12: 4 * 65536 + 12 = 262156.
    EXPECT_EQ(commands[0].arg, 4 * 65536 + 12);
}

TEST_F(SelectDisplayTest, DoubleClickOnAKindConfirmsIt) {
    m_dialog->SetCurrentId(2, 2);
    // Row 13 holds kind 5; the double click both selects and confirms it, posting 2 * 65536 + 5 =
    // 131077 once.
    QTest::mouseDClick(m_dialog->listArea(), Qt::LeftButton, {}, m_dialog->rowRect(13).center());
    const std::vector<Command> commands = sent();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].arg, 2 * 65536 + 5);
}

TEST_F(SelectDisplayTest, SelectedRowIsDrawnInTheAccentColour) {
    m_dialog->SetCurrentId(13, 1);
    const QImage list = m_dialog->listArea()->grab().toImage();
    const QRect selected = m_dialog->rowRect(23);
    // Sampled 2 pixels inside the row's right edge at mid-height, where the row fill rather than
    // text is expected; row 23 holds kind 13, while row 24 is not selected.
    EXPECT_EQ(list.pixelColor(selected.right() - 2, selected.center().y()), ToColor(kDarkPalette.accent));
    const QRect other = m_dialog->rowRect(24);
    EXPECT_EQ(list.pixelColor(other.right() - 2, other.center().y()), ToColor(kDarkPalette.background));
}

}  // namespace
}  // namespace dezimo
