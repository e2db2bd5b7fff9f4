// The message window: its answers, its size rules, and the user-interface port built on it.

#include <QTest>
#include <atomic>
#include <thread>

#include "GuiTestSupport.h"
#include "display/DisplayScale.h"
#include "display/ui/DrawnButton.h"
#include "display/ui/MessageWindowPort.h"
#include "display/ui/TTMessage.h"
#include "display/ui/TitleStrip.h"
#include "display/ui/UiScale.h"
#include "display/ui/WrappedText.h"

namespace dezimo {
namespace {

// Adds nothing to GuiTest, so each test below gets the same application setup under its own
// fixture name.
class MessageWindowTest : public GuiTest {};

// Looks a button up by its object name; the tests use "pbLeft", "pbCenter" and "pbRight", and Qt's
// findChild gives nullptr when no child has that name.
DrawnButton* button(TTMessage* window, const char* name) {
    return window->findChild<DrawnButton*>(QString::fromLatin1(name));
}

// Shows a message with three buttons and answers with `act`.
MessageButton askAndAnswer(std::function<void(TTMessage*)> act) {
    // The action is registered before exec() because exec() does not return until the window has
    // closed, so no later statement could reach the open window.
    WhenShown<TTMessage>(std::move(act));
    TTMessage window;
    window.MyMessage(QStringLiteral("Title"), QStringLiteral("Stop the measurement?"), QStringLiteral("Yes"),
                     QStringLiteral("Later"), QStringLiteral("No"));
    // The window's result code is the answer, so the int from exec() maps straight onto
    // MessageButton.
    return static_cast<MessageButton>(window.exec());
}

TEST_F(MessageWindowTest, EachWayOfClosingGivesItsCode) {
    struct Case {
        const char* what;
        std::function<void(TTMessage*)> act;
        MessageButton expected;
    };
    // The close icon, Escape and close() all end as Closed, the same as a window closed with no
    // choice.
    const Case cases[] = {
        {"left button", [](TTMessage* w) { QTest::mouseClick(button(w, "pbLeft"), Qt::LeftButton); },
         MessageButton::Left},
        {"right button", [](TTMessage* w) { QTest::mouseClick(button(w, "pbRight"), Qt::LeftButton); },
         MessageButton::Right},
        {"centre button", [](TTMessage* w) { QTest::mouseClick(button(w, "pbCenter"), Qt::LeftButton); },
         MessageButton::Centre},
        {"close icon",
         [](TTMessage* w) {
             auto* strip = w->findChild<TitleStrip*>(QStringLiteral("pbHeader"));
             // A press alone is enough on the title strip's close icon; no release follows, and
             // the window still closes.
             QTest::mousePress(strip, Qt::LeftButton, {}, strip->closeIconRect().center());
         },
         MessageButton::Closed},
        {"Escape", [](TTMessage* w) { QTest::keyClick(w, Qt::Key_Escape); }, MessageButton::Closed},
        {"window closed", [](TTMessage* w) { w->close(); }, MessageButton::Closed},
        {"keyboard on the focused right button",
         [](TTMessage* w) {
             button(w, "pbRight")->setFocus();
             QTest::keyClick(button(w, "pbRight"), Qt::Key_Space);
         },
         MessageButton::Right},
    };
    // Each case builds a new window inside askAndAnswer, so no state carries over from one case to
    // the next.
    for (const Case& c : cases) {
        EXPECT_EQ(askAndAnswer(c.act), c.expected) << c.what;
        // Checked after exec() returns, so a window that answered but stayed visible fails here.
        EXPECT_EQ(VisibleWindow<TTMessage>(), nullptr)
            << c.what << ": the window must be gone when it returns";
    }
}

// With the left and centre ids at 0 or -1, only the right button is shown, and the close icon
// still gives Closed rather than Right.
TEST_F(MessageWindowTest, OnlyARightButtonAnswersRightOrClosed) {
    // Text ids as callers give them: 101 the product name, 1054 OK; ids <= 0 mean no button.
    bool onlyRight = false;
    QString caption;
    // The check runs while the window is open, since visibility and caption mean nothing once it
    // is gone.
    WhenShown<TTMessage>([&](TTMessage* w) {
        onlyRight = !button(w, "pbLeft")->isVisible() && !button(w, "pbCenter")->isVisible() &&
                    button(w, "pbRight")->isVisible();
        // The right button's caption comes from text id 1054 through UiText, not from a literal.
        caption = button(w, "pbRight")->caption();
        QTest::mouseClick(button(w, "pbRight"), Qt::LeftButton);
    });
    EXPECT_EQ(ShowMyMessage(QStringLiteral("Saved."), 101, 0, nullptr, 1054, 0), MessageButton::Right);
    EXPECT_TRUE(onlyRight);
    EXPECT_EQ(caption, UiText(1054));

    WhenShown<TTMessage>([](TTMessage* w) {
        auto* strip = w->findChild<TitleStrip*>(QStringLiteral("pbHeader"));
        QTest::mousePress(strip, Qt::LeftButton, {}, strip->closeIconRect().center());
    });
    // Here the message is given by id as well, and the left id is -1 rather than 0; both mean no
    // button.
    EXPECT_EQ(ShowMyMessageId(62, 101, -1, nullptr, 1054, 0), MessageButton::Closed);
}

TEST_F(MessageWindowTest, ReleasingOutsideAButtonDoesNotAnswer) {
    const MessageButton answer = askAndAnswer([](TTMessage* w) {
        DrawnButton* left = button(w, "pbLeft");
        QTest::mousePress(left, Qt::LeftButton, {}, left->rect().center());
        // The release lands 20 px beyond the button's right edge, so the press must be dropped
        // without an answer and the button must return to Rest.
        QTest::mouseRelease(left, Qt::LeftButton, {}, QPoint(left->width() + 20, left->height() / 2));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(left->state(), ButtonState::Rest);
        // Only this centre click answers, so any answer other than Centre would show that the
        // earlier release counted.
        QTest::mouseClick(button(w, "pbCenter"), Qt::LeftButton);
    });
    EXPECT_EQ(answer, MessageButton::Centre);
}

TEST_F(MessageWindowTest, EnterAcknowledgesANoticeButAnswersNoQuestion) {
    // A question: Enter on the initially focused widget must not pick an answer.
    bool stillOpen = false;
    const MessageButton answer = askAndAnswer([&](TTMessage* w) {
        // focusWidget() can be nullptr when nothing has focus, so the key then goes to the window
        // itself.
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : w,
                        Qt::Key_Return);
        stillOpen = w->isVisible();
        // Escape closes with Closed, so the answer below proves that the earlier Enter picked
        // nothing.
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(answer, MessageButton::Closed);

    // A notice with its one button: Enter acknowledges it.
    WhenShown<TTMessage>([](TTMessage* w) {
        // With only the right button shown, focus starts on it, which is what lets Enter
        // acknowledge the notice.
        EXPECT_EQ(QApplication::focusWidget(), button(w, "pbRight"));
        QTest::keyClick(button(w, "pbRight"), Qt::Key_Return);
    });
    TTMessage notice;
    notice.MyMessage(QStringLiteral("Title"), QStringLiteral("Saved."), QString(), QString(),
                     QStringLiteral("OK"));
    EXPECT_EQ(static_cast<MessageButton>(notice.exec()), MessageButton::Right);
}

TEST_F(MessageWindowTest, ButtonsSitAtTheEdgesAndTheCentreButtonInTheGap) {
    TTMessage window;
    window.MyMessage(QStringLiteral("Title"), QStringLiteral("Short text."), QStringLiteral("Yes"),
                     QStringLiteral("Later"), QStringLiteral("No"));
    const double sf = ScreenScale(&window);
    const int sp = ScaledPx(16.0, sf);
    // "pUnten" is the bottom panel that holds the buttons, and the right margin is measured
    // against its width.
    const QWidget* panel = window.findChild<QWidget*>(QStringLiteral("pUnten"));
    const QRect left = button(&window, "pbLeft")->geometry();
    const QRect centre = button(&window, "pbCenter")->geometry();
    const QRect right = button(&window, "pbRight")->geometry();
    // At scale 1.0 the standard width is 400 px, since short text neither widens nor narrows it.
    EXPECT_EQ(window.width(), ScaledPx(400.0, sf));
    EXPECT_EQ(left.left(), sp);
    // QRect::right() is left + width - 1, hence the + 1 to reach the button's outer edge.
    EXPECT_EQ(right.right() + 1, panel->width() - sp);
    // The gaps either side of the centre button may differ by 1 px from integer rounding.
    EXPECT_LE(std::abs((centre.left() - left.right()) - (right.left() - centre.right())), 1);
    EXPECT_EQ(left.height(), ScaledPx(33.0, sf));
    EXPECT_EQ(left.top(), sp);
    // A margin above and below the button: at scale 1.0 that is 16 + 33 + 16 = 65 px.
    EXPECT_EQ(panel->height(), 2 * sp + ScaledPx(33.0, sf));

    // A one-character caption means no button.
    window.MyMessage(QStringLiteral("Title"), QStringLiteral("Text"), QStringLiteral("x"), QString(),
                     QStringLiteral("OK"));
    // isVisibleTo is used because the window is never shown here, so isVisible() would be false
    // for every button.
    EXPECT_FALSE(button(&window, "pbLeft")->isVisibleTo(&window));
    EXPECT_TRUE(button(&window, "pbRight")->isVisibleTo(&window));
}

TEST_F(MessageWindowTest, LongWordsWidenTheWindowAndLongTextsWrap) {
    // With no widget given, the scale factor is taken without a window to measure from.
    const double sf = ScreenScale();
    const int standardWidth = ScaledPx(400.0, sf);
    const QString path = QStringLiteral(
        "/home/user/Documents/Dezimo_2026/Measurements/"
        "2026-07-18_Open_Air_Main_Stage_Evening_Measurement_003.dzm");

    TTMessage pathWindow;
    pathWindow.MyMessage(QStringLiteral("Title"), QStringLiteral("Saved as ") + path, QString(), QString(),
                         QStringLiteral("OK"));
    // The path is one unbreakable word, so its measured width is the least the text can take.
    const qreal pathWidth =
        MeasureWrappedText(MessageFont(sf, true), path, 10, WordBreak::BetweenWords).width();
    EXPECT_GT(pathWindow.width(), standardWidth);
    // The window must fit that word plus a margin on each side; with no break in the path, only a
    // wider window makes it fit.
    EXPECT_GE(pathWindow.width(), pathWidth + 2 * ScaledPx(16.0, sf));

    QString prose;
    // Sixty repeats of a short sentence make text far longer than one line, but with no word wider
    // than the standard width.
    for (int i = 0; i < 60; ++i) {
        prose += QStringLiteral("The measurement continues. ");
    }
    TTMessage proseWindow;
    proseWindow.MyMessage(QStringLiteral("Title"), prose, QString(), QString(), QStringLiteral("OK"));
    TTMessage shortWindow;
    shortWindow.MyMessage(QStringLiteral("Title"), QStringLiteral("One line."), QString(), QString(),
                          QStringLiteral("OK"));
    // Prose wraps inside the standard width instead of widening the window.
    EXPECT_EQ(proseWindow.width(), standardWidth);
    // The long text must add more than five lines of height beyond the one-line window.
    EXPECT_GT(proseWindow.height(), shortWindow.height() + 5 * QFontMetrics(MessageFont(sf, true)).height());
}

TEST_F(MessageWindowTest, ManyWideButtonsWidenTheWindow) {
    TTMessage window;
    const QString caption = QStringLiteral("A rather long button caption");
    window.MyMessage(QStringLiteral("Title"), QStringLiteral("Text"), caption, caption, caption);
    const int sp = ScaledPx(16.0, ScreenScale(&window));
    const int buttonWidth = button(&window, "pbLeft")->width();
    // Three buttons need two outer margins and two gaps between them, so 3 × button width + 4 ×
    // margin is the least width.
    EXPECT_GE(window.width(), 3 * buttonWidth + 4 * sp);
    const QRect left = button(&window, "pbLeft")->geometry();
    const QRect centre = button(&window, "pbCenter")->geometry();
    const QRect right = button(&window, "pbRight")->geometry();
    // The buttons must not overlap once the window has widened to hold them.
    EXPECT_LT(left.right(), centre.left());
    EXPECT_LT(centre.right(), right.left());
}

TEST_F(MessageWindowTest, PortAsksThroughTheMessageWindow) {
    MessageWindowPort port;
    QString title;
    WhenShown<TTMessage>([&](TTMessage* w) {
        title = w->findChild<TitleStrip*>(QStringLiteral("pbHeader"))->title();
        QTest::mouseClick(button(w, "pbLeft"), Qt::LeftButton);
    });
    // The port's first id becomes the title, checked below as UiText(101).
    EXPECT_EQ(port.ShowMyMessage("Calibrate now?", 101, 1054, 403, 0), MessageButton::Left);
    EXPECT_EQ(title, UiText(101));
}

TEST_F(MessageWindowTest, PortCalledFromAWorkerThreadWaitsForTheAnswer) {
    MessageWindowPort port;
    // Written by the worker and read only after join(), which makes the plain write visible to
    // this thread.
    MessageButton answer = MessageButton::Closed;
    // Atomic because the main thread polls it while the worker sets it.
    std::atomic<bool> answered{false};
    WhenShown<TTMessage>([](TTMessage* w) { QTest::mouseClick(button(w, "pbRight"), Qt::LeftButton); });
    std::thread worker([&] {
        answer = port.ShowMyMessage("From a worker", 101, 1054, 403, 0);
        answered = true;
    });
    // The question runs its modal loop on this thread while the worker waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered.load(); }, 5000));
    // Joined before answer is read, so the worker has finished writing it.
    worker.join();
    EXPECT_EQ(answer, MessageButton::Right);
}

}  // namespace
}  // namespace dezimo
