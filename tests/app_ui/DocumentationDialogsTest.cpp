// The documentation windows on their own (offscreen): every field of the documentation dialog
// written into its record text and read back, the import from another measurement file, the
// rules of the end-of-measurement dialog, the notes editor and the password prompt; the
// dialogs laid out without anything cut off in both languages (PNG screenshots into
// $DEZIMO_SHOT_DIR when it is set).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <filesystem>

#include "app/ui/MemoText.h"
#include "app/ui/TAskPW.h"
#include "app/ui/TEndOfMeasurement.h"
#include "app/ui/THinweise.h"
#include "app/ui/TMessProtokollEingabe.h"
#include "common/Clock.h"
#include "data/DzmFile.h"
#include "data/TDaten.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/SelBoxPanel.h"
#include "settings/TemporaryHome.h"
#include "tests/app_ui/DialogShot.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::TemporaryHome;

template <typename W>
W* child(QWidget& parent, const char* name) {
    // Looks up a child by object name; when there is none a failure naming it is recorded and null
    // is returned.
    W* found = parent.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Anything that is not a QLineEdit is taken for a QPlainTextEdit, so every field named in the
// tests must be one of the two.
void type(QWidget* field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(text);
    } else {
        static_cast<QPlainTextEdit*>(field)->setPlainText(text);
    }
}

// Reads a field with the same rule as type.
QString shown(QWidget* field) {
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        return line->text();
    }
    return static_cast<QPlainTextEdit*>(field)->toPlainText();
}

void clickSelBox(SelBoxPanel* panel) {
    // Clicks half the panel's height in from its left and top edges, where the tests toggle the
    // panel's first box.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(panel->height() / 2, panel->height() / 2));
}

class DocumentationDialogs : public ::testing::Test {
protected:
    // Each test starts in German with the sunny palette, so text comparisons and layouts do not
    // depend on an earlier test.
    void SetUp() override {
        SetCurrentLang(kLangGerman);
        SetDisplayColors(kLayoutSunny, true);  // the program's palette, as at start-up
    }

    // Each call builds a fresh dialog on the temporary home, the scripted file dialogs and the
    // system clock.
    std::unique_ptr<TMessProtokollEingabe> documentationDialog() {
        return std::make_unique<TMessProtokollEingabe>(nullptr, home.root(), dialogs, clock);
    }

    TemporaryHome home;
    SystemClock clock;
    ScriptedFileDialogs dialogs;
    ScriptedUserInterface messages;
};

// ---------------------------------------------------------------------------------------------
// Documentation dialog

struct FieldCase {
    // Object name of the control the text is typed into.
    const char* control;
    // Getter of TDaten that reads the field back after GetData.
    std::string (TDaten::*get)() const;
    const char* typed;
    const char* stored;  // the record text
};

// Multi-line fields store line breaks as CR LF. mHinweise always ends with CR LF, so two lines
// become "Einlass 17:30\r\nZugabe 22:50\r\n", while mVAOrt gets none; mPAInfo typed with a final
// line break ends in a single CR LF.
const FieldCase kFieldCases[] = {
    {"edVAName", &TDaten::GetVeranstaltung, "Sommerfest", "Sommerfest"},
    {"edVeranstalter", &TDaten::GetVeranstalter, "Stadt Musterhausen", "Stadt Musterhausen"},
    {"mVAOrt", &TDaten::GetLocationText, "Marktplatz\nBühne Nord", "Marktplatz\r\nBühne Nord"},
    {"edVAAnschrift", &TDaten::GetAdresse, "Am Markt 1", "Am Markt 1"},
    {"edVAPLZ", &TDaten::GetPLZ, "12345", "12345"},
    {"edVAOrt", &TDaten::GetORT, "Musterhausen", "Musterhausen"},
    {"edVAZeit", &TDaten::GetZeitraum, "18:00 - 23:00", "18:00 - 23:00"},
    {"mHinweise", &TDaten::GetHinweisText, "Einlass 17:30\nZugabe 22:50",
     "Einlass 17:30\r\nZugabe 22:50\r\n"},
    {"edMessFA", &TDaten::GetMessFirma, "Pegelbüro GmbH", "Pegelbüro GmbH"},
    {"edUnterzeichnung", &TDaten::GetUnterzeichner, "A. Prüfer", "A. Prüfer"},
    {"edPATel", &TDaten::GetPAKontakt, "0123 456789", "0123 456789"},
    {"edPATeam", &TDaten::GetPATeam, "Tontechnik Team", "Tontechnik Team"},
    // An Enter after the last line adds no empty line.
    {"mPAInfo", &TDaten::GetPAText, "2 x Line-Array\nSubs in Bühnenmitte\n",
     "2 x Line-Array\r\nSubs in Bühnenmitte\r\n"},
};

TEST_F(DocumentationDialogs, EveryFieldWritesItsRecordTextAndReadsItBack) {
    auto dialog = documentationDialog();
    // All fields are typed before one GetData, so each must land in its own record field and not
    // overwrite another.
    for (const FieldCase& c : kFieldCases) {
        type(child<QWidget>(*dialog, c.control), QString::fromUtf8(c.typed));
    }
    TDaten record(clock);
    dialog->GetData(record);
    for (const FieldCase& c : kFieldCases) {
        EXPECT_EQ((record.*c.get)(), c.stored) << c.control;
    }

    // Read back into a fresh dialog and written again: nothing grows or shrinks.
    auto again = documentationDialog();
    again->SetData(record);
    TDaten second(clock);
    again->GetData(second);
    for (const FieldCase& c : kFieldCases) {
        // Each field shows the typed text without one final line break; only mPAInfo was typed
        // with one.
        EXPECT_EQ(shown(child<QWidget>(*again, c.control)),
                  QString::fromUtf8(c.typed).chopped(QString::fromUtf8(c.typed).endsWith('\n') ? 1 : 0))
            << c.control;
        EXPECT_EQ((second.*c.get)(), c.stored) << c.control;
    }
    EXPECT_EQ(again->GetHinweisText(), "Einlass 17:30\r\nZugabe 22:50\r\n");
    EXPECT_EQ(again->GetVAOrtText(), "Marktplatz\r\nBühne Nord");
    // An empty PA text reads back empty, with no CR LF appended.
    again->SetPaText("");
    EXPECT_EQ(again->GetPAText(), "");
}

TEST_F(DocumentationDialogs, ResetEmptiesOnlyTheTabShown) {
    auto dialog = documentationDialog();
    for (const FieldCase& c : kFieldCases) {
        type(child<QWidget>(*dialog, c.control), QStringLiteral("x"));
    }
    dialog->showTab(TMessProtokollEingabe::kTabPA);
    // Reset on the PA tab empties the five PA fields and leaves the fields of the event tab as
    // typed.
    QTest::mouseClick(child<QPushButton>(*dialog, "pbClear"), Qt::LeftButton);
    for (const char* cleared : {"edMessFA", "edUnterzeichnung", "edPATel", "edPATeam", "mPAInfo"}) {
        EXPECT_EQ(shown(child<QWidget>(*dialog, cleared)), QString()) << cleared;
    }
    EXPECT_EQ(shown(child<QWidget>(*dialog, "edVeranstalter")), QStringLiteral("x"));
    EXPECT_EQ(shown(child<QWidget>(*dialog, "mHinweise")), QStringLiteral("x"));
    dialog->showTab(TMessProtokollEingabe::kTabImport);
    // On the import tab there is nothing to reset, so the button is hidden.
    EXPECT_TRUE(child<QPushButton>(*dialog, "pbClear")->isHidden());
}

TEST_F(DocumentationDialogs, ImportTakesTheChosenGroupOverAndAsksForThePasswordOfAProtectedFile) {
    TDaten source(clock);
    source.SetVeranstaltung("Altes Fest");
    source.SetVeranstalter("Verein");
    source.SetLocationText("Halle 2");
    source.SetPLZ("54321");
    source.SetORT("Anderswo");
    source.SetMessFirma("Messfirma");
    source.SetPAText("PA alt\r\n");
    const std::filesystem::path plain = home.root() / "alt.DZM";  // letter case of the extension ignored
    const std::filesystem::path locked = home.root() / "geheim.dzm";
    // The plain file is saved without a password and the locked one with "geheim".
    ASSERT_TRUE(SaveToFile(source, plain.string(), ""));
    ASSERT_TRUE(SaveToFile(source, locked.string(), "geheim"));

    auto dialog = documentationDialog();
    // Typed beforehand so the test can see which import groups overwrite the event fields.
    type(child<QWidget>(*dialog, "edVeranstalter"), QStringLiteral("bleibt"));
    dialog->showTab(TMessProtokollEingabe::kTabImport);
    auto* import = child<QPushButton>(*dialog, "pbImport");
    auto* kind = child<QComboBox>(*dialog, "cbImportArt");

    // A folder yields a fixed preview text and hides the import button.
    dialog->selectImportFile(QString::fromStdString(home.root().string()));  // a folder
    EXPECT_EQ(dialog->previewText(), QString::fromStdString(GetText(667)));
    EXPECT_TRUE(import->isHidden());

    dialog->selectImportFile(QString::fromStdString(plain.string()));
    EXPECT_FALSE(import->isHidden());
    // With the group selected at first the preview lists file name, event, a start line and ends
    // with the PA text, without the event address.
    EXPECT_TRUE(dialog->previewText().startsWith(QStringLiteral("alt.DZM\nAltes Fest\nStart: ")));
    EXPECT_TRUE(dialog->previewText().endsWith(QStringLiteral("\n\nPA alt")));
    EXPECT_FALSE(dialog->previewText().contains(QStringLiteral("54321")));
    kind->setCurrentIndex(TMessProtokollEingabe::kImportEvent);
    // The event group shows the location and then postcode and town on one line, and no PA text.
    EXPECT_TRUE(dialog->previewText().contains(QStringLiteral("Halle 2\n54321 Anderswo\n\n")));
    EXPECT_FALSE(dialog->previewText().contains(QStringLiteral("PA alt")));

    kind->setCurrentIndex(TMessProtokollEingabe::kImportPA);
    // Importing the PA group switches to the PA tab and fills its fields, leaving the event fields
    // untouched.
    QTest::mouseClick(import, Qt::LeftButton);
    EXPECT_EQ(dialog->currentTab(), TMessProtokollEingabe::kTabPA);
    EXPECT_EQ(shown(child<QWidget>(*dialog, "edMessFA")), QStringLiteral("Messfirma"));
    EXPECT_EQ(shown(child<QWidget>(*dialog, "edVeranstalter")), QStringLiteral("bleibt"));

    dialog->selectImportFile(QString::fromStdString(locked.string()));
    // A protected file is previewed without a prompt: its name followed by a fixed text.
    EXPECT_EQ(dialog->previewText(), QStringLiteral("geheim.dzm\n") + QString::fromStdString(GetText(1000)));
    EXPECT_TRUE(dialogs.passwordPrompts().empty());  // the preview never asks
    kind->setCurrentIndex(TMessProtokollEingabe::kImportAll);
    QTest::mouseClick(import, Qt::LeftButton);  // prompt cancelled: nothing imported
    ASSERT_EQ(dialogs.passwordPrompts().size(), 1u);
    EXPECT_EQ(shown(child<QWidget>(*dialog, "edVeranstalter")), QStringLiteral("bleibt"));
    // With a password queued, the second click opens the file and imports all groups, replacing
    // "bleibt" and switching to the event tab.
    dialogs.addPassword(std::string("geheim"));
    QTest::mouseClick(import, Qt::LeftButton);
    EXPECT_EQ(shown(child<QWidget>(*dialog, "edVeranstalter")), QStringLiteral("Verein"));
    EXPECT_EQ(shown(child<QWidget>(*dialog, "mVAOrt")), QStringLiteral("Halle 2"));
    EXPECT_EQ(dialog->currentTab(), TMessProtokollEingabe::kTabEvent);
}

// ---------------------------------------------------------------------------------------------
// End-of-measurement dialog

class EndDialog : public DocumentationDialogs {
protected:
    // The policy is built from allowed, forced and minimum length; whether a check is required is
    // set before the dialog is shown.
    std::unique_ptr<TEndOfMeasurement> open(bool allowed, bool forced, int pwLength, bool checkRequired) {
        auto dialog = std::make_unique<TEndOfMeasurement>(
            nullptr, FilePasswordPolicy(allowed, forced, pwLength), messages);
        dialog->SetForceKal(checkRequired);
        dialog->show();
        return dialog;
    }
};

TEST_F(EndDialog, DoneIsShownOnlyWhileTheRunMayBeFinished) {
    struct Case {
        const char* what;
        bool forced;
        int pwLength;
        bool checkRequired;
        bool skipTicked;
        const char* password;
        const char* repetition;
        bool done;
    };
    const Case cases[] = {
        {"nothing required", false, 0, false, false, "", "", true},
        {"forced, four characters", true, 0, false, false, "abcd", "abcd", false},
        {"forced, five characters, repetition in upper case", true, 0, false, false, "abcde", "ABCDE", true},
        {"repetition differs", false, 0, false, false, "abcdef", "abcdeg", false},
        {"minimum length 6 refuses five", false, 6, false, false, "abcde", "abcde", false},
        {"check required, not skipped", false, 0, true, false, "", "", false},
        {"check required, skipped", false, 0, true, true, "", "", true},
        {"check skipped but password too short", true, 0, true, true, "abc", "abc", false},
    };
    // Every case allows passwords and gets a fresh dialog. Done shows only when the password rules
    // hold (forced refuses four characters and accepts five, the repetition is compared without
    // regard to case, minimum length 6 refuses five) and a required check is skipped; the last
    // case shows both conditions must hold.
    for (const Case& c : cases) {
        auto dialog = open(true, c.forced, c.pwLength, c.checkRequired);
        child<QLineEdit>(*dialog, "edPW")->setText(QString::fromLatin1(c.password));
        child<QLineEdit>(*dialog, "edPW2")->setText(QString::fromLatin1(c.repetition));
        auto* noCal = child<SelBoxPanel>(*dialog, "pbNoCal");
        EXPECT_EQ(noCal->isVisible(), c.checkRequired) << c.what;
        if (c.skipTicked) {
            clickSelBox(noCal);
        }
        EXPECT_EQ(child<QPushButton>(*dialog, "pbDone")->isVisible(), c.done) << c.what;
        // GetPW returns the first field as typed, even while Done is hidden.
        EXPECT_EQ(dialog->GetPW(), c.password) << c.what;
    }
}

TEST_F(EndDialog, PasswordFieldsFollowTheSettings) {
    // With passwords not allowed, all password controls are hidden and Done shows despite forced
    // and a minimum of 8.
    auto hidden = open(false, true, 8, false);
    for (const char* name : {"Label1", "edPW", "labelPW2", "edPW2", "pbShowPW"}) {
        EXPECT_FALSE(child<QWidget>(*hidden, name)->isVisible()) << name;
    }
    EXPECT_TRUE(child<QPushButton>(*hidden, "pbDone")->isVisible());

    auto forced = open(true, true, 0, false);
    EXPECT_EQ(child<QLabel>(*forced, "Label1")->text(), QString::fromStdString(GetText(1005)));
    auto* pw = child<QLineEdit>(*forced, "edPW");
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    // The show box switches both fields between hidden and plain echo.
    clickSelBox(child<SelBoxPanel>(*forced, "pbShowPW"));
    EXPECT_EQ(pw->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(child<QLineEdit>(*forced, "edPW2")->echoMode(), QLineEdit::Normal);
    clickSelBox(child<SelBoxPanel>(*forced, "pbShowPW"));
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    // Two clicks leave the box unselected again.
    EXPECT_FALSE(child<SelBoxPanel>(*forced, "pbShowPW")->box(0).GetIsSelected());

    // Enter in the first field moves to the repetition and is not typed.
    pw->setFocus();
    QTest::keyClicks(pw, QStringLiteral("abcde"));
    QTest::keyClick(pw, Qt::Key_Return);
    EXPECT_EQ(forced->focusWidget(), child<QLineEdit>(*forced, "edPW2"));
    EXPECT_EQ(pw->text(), QStringLiteral("abcde"));
}

TEST_F(EndDialog, SkippingARequiredCheckIsConfirmedBeforeTheFinish) {
    auto dialog = open(true, false, 0, true);
    QSignalSpy finish(dialog.get(), &TEndOfMeasurement::finishRequested);
    clickSelBox(child<SelBoxPanel>(*dialog, "pbNoCal"));
    // The answer is queued before the click, since the question is asked during it; the test
    // checks the question's text and left button by their ids.
    messages.addAnswer(MessageButton::Right);  // "Abbruch"
    QTest::mouseClick(child<QPushButton>(*dialog, "pbDone"), Qt::LeftButton);
    ASSERT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(messages.asked()[0].text, GetText(162));
    EXPECT_EQ(messages.asked()[0].leftId, 1143);
    EXPECT_EQ(finish.count(), 0);
    EXPECT_TRUE(dialog->isVisible());  // closing never closes it directly

    // Closing the window goes through the same confirmation; confirmed, it emits finishRequested
    // once, and the dialog stays visible for its owner to close.
    messages.addAnswer(MessageButton::Left);  // "Funktionsprüfung überspringen"
    dialog->close();
    EXPECT_EQ(finish.count(), 1);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(EndDialog, AMadeCheckIsShownAndAnImplausibleOneIgnored) {
    auto dialog = open(true, false, 0, true);
    QSignalSpy check(dialog.get(), &TEndOfMeasurement::checkRequested);
    auto* kal = child<QPushButton>(*dialog, "pbKal");
    // The first click on pbKal asks for a check and sets the info text.
    QTest::mouseClick(kal, Qt::LeftButton);
    EXPECT_EQ(check.count(), 1);
    auto* info = child<QLabel>(*dialog, "pbInfo");
    EXPECT_EQ(info->text(), QString::fromStdString(GetText(65)));

    const TDateTime at = encodeDateTime({2026, 5, 12, 23, 10, 5, 0});
    dialog->SetKalDone(-55.0, at);  // no check of this chain
    dialog->SetKalDone(0.3, 0.0);   // no date
    EXPECT_FALSE(child<QPushButton>(*dialog, "pbDone")->isVisible());

    // A plausible deviation with a date is taken: Done shows, the skip box hides, and the info
    // shows the time and the deviation without sign to one decimal with a decimal comma, so -0.34
    // reads "0,3".
    dialog->SetKalDone(-0.34, at);
    EXPECT_TRUE(child<QPushButton>(*dialog, "pbDone")->isVisible());
    EXPECT_FALSE(child<SelBoxPanel>(*dialog, "pbNoCal")->isVisible());
    EXPECT_EQ(info->text(), QStringLiteral("Funktionsprüfung nach der Messung: 23:10:05\n"
                                           "Die Funktionsprüfung ergab eine Abweichung von 0,3 dB"));
    QTest::mouseClick(kal, Qt::LeftButton);
    EXPECT_EQ(check.count(), 1);  // made: no second check
}

// ---------------------------------------------------------------------------------------------
// Notes editor and password prompt

TEST_F(DocumentationDialogs, NotesEditorReportsOkCancelAndChanges) {
    THinweise editor(nullptr);
    QSignalSpy finished(&editor, &THinweise::finished);
    // SetTheHints is not counted as a change, and GetTheHints drops the final CR LF:
    // "Einlass\r\nEnde\r\n" reads back as "Einlass\r\nEnde".
    editor.SetTheHints("Einlass\r\nEnde\r\n");
    EXPECT_FALSE(editor.IsChanged());
    EXPECT_EQ(editor.GetTheHints(), "Einlass\r\nEnde");
    editor.show();
    auto* memo = child<QPlainTextEdit>(editor, "mHinweise");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);  // a new line in the memo, not OK
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(editor.IsChanged());

    // OK emits finished(true); closing by the frame and Escape each emit finished(false), and none
    // of the three hides the window.
    QTest::mouseClick(child<QPushButton>(editor, "pbOk"), Qt::LeftButton);
    editor.close();  // by the frame: Cancel, and the window stays for its owner to free
    QTest::keyClick(&editor, Qt::Key_Escape);
    ASSERT_EQ(finished.count(), 3);
    EXPECT_EQ(finished[0][0].toBool(), true);
    EXPECT_EQ(finished[1][0].toBool(), false);
    EXPECT_EQ(finished[2][0].toBool(), false);
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(DocumentationDialogs, PasswordPromptNamesTheFileAndHidesThePassword) {
    TAskPW prompt(nullptr);
    prompt.SetFileName(QStringLiteral("/tmp/konzert/Abend.dzm"));
    // The message names only the file, not its folder.
    EXPECT_EQ(child<QLabel>(prompt, "pbInfo")->text(),
              QStringLiteral("Die Datei Abend.dzm ist passwortgeschützt. Bitte geben Sie das Passwort ein"));
    auto* pw = child<QLineEdit>(prompt, "edPW");
    EXPECT_EQ(pw->text(), QString());
    EXPECT_EQ(pw->echoMode(), QLineEdit::Password);
    prompt.show();
    // Ticking the box shows the password in plain text.
    clickSelBox(child<SelBoxPanel>(prompt, "pbCheckUsePW"));
    EXPECT_EQ(pw->echoMode(), QLineEdit::Normal);
    QTest::keyClicks(pw, QStringLiteral("geheim"));
    // Return in the password field accepts the prompt.
    QTest::keyClick(pw, Qt::Key_Return);
    EXPECT_EQ(prompt.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.GetPW(), QStringLiteral("geheim"));
}

// ---------------------------------------------------------------------------------------------
// Layout

// Every visible label and button of `dialog` gets at least the size it needs.
void expectNothingCutOff(QWidget& dialog, const char* what) {
    // Hidden widgets and anything but labels and buttons are skipped. A word-wrapped label only
    // needs the height its text takes at its current width; every other widget needs its
    // minimumSizeHint. The dialog itself must fit 1366x768.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&dialog) || !(qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))) {
            continue;
        }
        const auto* label = qobject_cast<QLabel*>(w);
        const QSize needed = label != nullptr && label->wordWrap()
                                 ? QSize(1, label->heightForWidth(label->width()))
                                 : w->minimumSizeHint();
        EXPECT_GE(w->width(), needed.width()) << what << " " << w->objectName().toStdString();
        EXPECT_GE(w->height(), needed.height()) << what << " " << w->objectName().toStdString();
    }
    EXPECT_LE(dialog.width(), 1366) << what;
    EXPECT_LE(dialog.height(), 768) << what;
}

using test::saveShot;

TEST_F(DocumentationDialogs, DialogsFitIn1366x768InBothLanguages) {
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        const std::string suffix = lang == kLangGerman ? "-de" : "-en";
        auto dialog = documentationDialog();
        for (const FieldCase& c : kFieldCases) {
            type(child<QWidget>(*dialog, c.control), QString::fromUtf8(c.typed));
        }
        TDaten other(clock);
        other.SetVeranstaltung("Frühlingsfest");
        other.SetPAText("4 x Topteil\r\n2 x Sub\r\n");
        const std::filesystem::path file = home.root() / "Fruehling.dzm";
        ASSERT_TRUE(SaveToFile(other, file.string(), ""));
        // An import file is selected so that the import tab shows a filled preview when it is
        // measured.
        dialog->selectImportFile(QString::fromStdString(file.string()));
        dialog->show();
        for (const int tab : {TMessProtokollEingabe::kTabEvent, TMessProtokollEingabe::kTabPA,
                              TMessProtokollEingabe::kTabImport}) {
            dialog->showTab(tab);
            // Lets pending layout requests run, so sizes are measured after the tab switch.
            QApplication::processEvents();
            expectNothingCutOff(*dialog, "documentation dialog");
            saveShot(*dialog, "documentation-tab" + std::to_string(tab) + suffix);
        }

        // Passwords allowed and forced plus a required check show the end dialog with all of its
        // rows.
        TEndOfMeasurement end(nullptr, FilePasswordPolicy(true, true, 0), messages);
        end.SetForceKal(true);
        end.show();
        QApplication::processEvents();
        expectNothingCutOff(end, "end dialog");
        saveShot(end, "end-of-measurement" + suffix);

        TAskPW prompt(nullptr);
        prompt.SetFileName(QString::fromStdString(file.string()));
        prompt.show();
        QApplication::processEvents();
        expectNothingCutOff(prompt, "password prompt");
        saveShot(prompt, "password-prompt" + suffix);
    }
}

}  // namespace
}  // namespace dezimo
