// The two dialogs before a start by hand, offscreen: which buttons the pre-start summary offers
// and what each button and each clicked text block answers; the headroom check's answers and its
// limit statement; the whole check as the start runs it, answered by clicks. Screenshots in both
// languages into $DEZIMO_SHOT_DIR when it is set.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/ui/PreStartDialogs.h"
#include "app/ui/TiKal.h"
#include "app/ui/TiLevel.h"
#include "tests/app_ui/DialogShot.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// A fixed "now"; calibration ages are subtracted from it in days.
constexpr TDateTime kNow = 46154.8;

PreStartInfo dinStart(TDateTime calibrationAgeDays) {
    PreStartInfo info;
    info.fileName = "/home/pa/Messungen/2026-06-13_20-00-00.dzm";
    info.now = kNow;
    // A negative age stands for "never calibrated" and stores 0.0 as the calibration time.
    info.calibrationTime = calibrationAgeDays < 0 ? 0.0 : kNow - calibrationAgeDays;
    info.regulation = dinPreset();
    info.eventName = "Sommerfest";
    info.postcode = "12345";
    info.town = "Musterstadt";
    info.address = "Am Markt 1";
    // 140 dB is above the 135.5 dB peak limit, so no headroom check follows the summary (see the
    // last part of the AskBeforeStart test).
    info.maxLevelDb = 140.0;
    info.realPeakLimitDb = 135.5;
    return info;
}

template <typename W>
W* child(QWidget& parent, const char* name) {
    W* found = parent.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Clicks `what` in a dialog that was shown, and returns the dialog's result.
int answer(QDialog& dialog, const char* what) {
    dialog.show();
    QWidget* target = child<QWidget>(dialog, what);
    if (target == nullptr) {
        return -1;
    }
    QTest::mouseClick(target, Qt::LeftButton);
    return dialog.result();
}

TEST(TiKal, ButtonsAndClickedBlocksAnswerAsTheStartExpects) {
    SetCurrentLang(kLangGerman);
    const struct {
        const char* click;
        int result;
    } cases[] = {
        {"pbDoIt", TiKal::Start},     {"pbCancel", TiKal::Cancel},    {"pbSonst", TiKal::Calibrate},
        {"rError", TiKal::Calibrate}, {"rLoc", TiKal::EditEventData}, {"rMode", TiKal::EditRegulation},
    };
    for (const auto& c : cases) {
        // 25 hours (25.0 / 24 days) counts as expired. A new dialog for each case, since each
        // click closes it.
        TiKal dialog(summarisePreStart(dinStart(25.0 / 24)), true, nullptr);  // expired: every button shown
        EXPECT_EQ(answer(dialog, c.click), c.result) << c.click;
    }
    // With false, rMode is not clickable, so the click leaves the result at 0.
    TiKal fixedRegulation(summarisePreStart(dinStart(0.1)), false, nullptr);
    EXPECT_EQ(answer(fixedRegulation, "rMode"), 0);  // not clickable: the dialog stays open
    EXPECT_EQ(TiKal::Choice(TiKal::Start), PreStartChoice::Go);
    EXPECT_EQ(TiKal::Choice(0), PreStartChoice::Cancel);  // closed by the close box
}

TEST(TiKal, OffersOnlyWhatTheStateAllows) {
    SetCurrentLang(kLangGerman);
    // 0.1 day (2.4 hours) counts as fresh, so there is nothing to calibrate and the start button
    // says "Messen".
    TiKal fresh(summarisePreStart(dinStart(0.1)), true, nullptr);
    fresh.show();
    EXPECT_TRUE(child<QPushButton>(fresh, "pbSonst")->isHidden());
    EXPECT_EQ(child<QPushButton>(fresh, "pbDoIt")->text(), QStringLiteral("Messen"));
    EXPECT_TRUE(child<QLabel>(fresh, "rError")->isHidden());
    test::saveShot(fresh, "prestart_fresh_de");

    TiKal expired(summarisePreStart(dinStart(25.0 / 24)), true, nullptr);
    expired.show();
    EXPECT_EQ(child<QPushButton>(expired, "pbDoIt")->text(), QStringLiteral("Trotzdem messen"));
    EXPECT_FALSE(child<QPushButton>(expired, "pbSonst")->isHidden());
    test::saveShot(expired, "prestart_expired_de");

    PreStartInfo never = dinStart(-1.0);
    // Never calibrated and low on space: the start button is hidden and only calibrating or
    // cancelling remain.
    never.fileCheck = FileCheck::LowSpace;
    TiKal blocked(summarisePreStart(never), true, nullptr);
    blocked.show();
    EXPECT_TRUE(child<QPushButton>(blocked, "pbDoIt")->isHidden());
    EXPECT_FALSE(child<QPushButton>(blocked, "pbSonst")->isHidden());
    test::saveShot(blocked, "prestart_blocked_de");

    SetCurrentLang(kLangEnglish);
    TiKal english(summarisePreStart(dinStart(25.0 / 24)), true, nullptr);
    english.show();
    EXPECT_EQ(child<QPushButton>(english, "pbDoIt")->text(), QStringLiteral("Measure anyway"));
    test::saveShot(english, "prestart_expired_en");
    // German again for the tests that follow in this process.
    SetCurrentLang(kLangGerman);
}

TEST(TiLevel, AnswersAndKeepsTheEditedLimitStatement) {
    SetCurrentLang(kLangGerman);
    const struct {
        const char* click;
        int result;
    } cases[] = {
        {"pbTrotzdem", TiLevel::MeasureAnyway},
        {"pbAbbruch", TiLevel::Cancel},
        {"pbCal", TiLevel::Calibrate},
    };
    for (const auto& c : cases) {
        TiLevel dialog(QStringLiteral("header"), QStringLiteral("text"), QStringLiteral("Limiter"), nullptr);
        EXPECT_EQ(answer(dialog, c.click), c.result) << c.click;
    }
    TiLevel dialog(QStringLiteral("h"), QStringLiteral("t"), QStringLiteral("Limiter"), nullptr);
    // Replaces the statement given at construction; GetLimitText returns the edited text.
    child<QPlainTextEdit>(dialog, "mLimit")->setPlainText(QStringLiteral("Limiter am Master, 99 dB(A)"));
    EXPECT_EQ(dialog.GetLimitText(), QStringLiteral("Limiter am Master, 99 dB(A)"));
}

// Runs `act` on the next modal dialog once the event loop has shown it.
void onNextDialog(const std::function<void(QWidget&)>& act) {
    // A zero timer runs once the event loop next runs, here inside the modal loop that
    // AskBeforeStart starts. A nested call therefore reaches the dialog that opens after this one.
    // ASSERT_NE returns only from this lambda.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(*modal);
    });
}

void click(QWidget& dialog, const char* button) {
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

TEST(AskBeforeStart, HeadroomCheckFollowsTheSummaryAndKeepsTheStatementWhateverTheAnswer) {
    SetCurrentLang(kLangGerman);
    PreStartInfo info = dinStart(0.1);
    // Below the peak limit, so the headroom check follows the summary's start button.
    info.maxLevelDb = 133.4;  // below the peak limit of 135.5 dB
    info.limitText = "alt";

    onNextDialog([](QWidget& summary) {
        click(summary, "pbDoIt");
        onNextDialog([](QWidget& headroom) {
            EXPECT_EQ(child<QLabel>(headroom, "header_text")->text(),
                      QString::fromStdString(GetText(176)) + QStringLiteral("133dB."));
            test::saveShot(headroom, "headroom_de");
            child<QPlainTextEdit>(headroom, "mLimit")->setPlainText(QStringLiteral("Limiter 99 dB(A)"));
            click(headroom, "pbAbbruch");
        });
    });
    EXPECT_EQ(AskBeforeStart(info, true, nullptr), PreStartChoice::Cancel);
    // The edited statement reaches info even though the answer was Cancel.
    EXPECT_EQ(info.limitText, "Limiter 99 dB(A)");

    onNextDialog([](QWidget& summary) {
        click(summary, "pbDoIt");
        onNextDialog([](QWidget& headroom) { click(headroom, "pbTrotzdem"); });
    });
    EXPECT_EQ(AskBeforeStart(info, true, nullptr), PreStartChoice::Go);

    // With enough headroom the summary's answer is the whole check.
    info.maxLevelDb = 140.0;
    // With 140 dB no second dialog opens, so only the summary is answered.
    onNextDialog([](QWidget& summary) { click(summary, "pbDoIt"); });
    EXPECT_EQ(AskBeforeStart(info, true, nullptr), PreStartChoice::Go);
    // Registered before the change below; it runs only inside AskBeforeStart, which already sees
    // calibrationTime 0.0 and so shows pbSonst.
    onNextDialog([](QWidget& summary) { click(summary, "pbSonst"); });
    info.calibrationTime = 0.0;
    EXPECT_EQ(AskBeforeStart(info, true, nullptr), PreStartChoice::Calibrate);
}

}  // namespace
}  // namespace dezimo
