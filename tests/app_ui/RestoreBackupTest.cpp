// The restore dialog: what it shows for a chosen folder, and the restore it starts.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeView>

#include "app/ui/TRestoreBackup.h"
#include "data/BackupFiles.h"
#include "settings/TemporaryHome.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// The same dialog is pointed first at an empty folder and then at a folder holding a saved
// recording, and the second one is then restored to a file.
TEST(RestoreDialog, ShowsWhyAFolderCannotBeRestoredAndRestoresOneThatCan) {
    SetCurrentLang(kLangGerman);
    test::TemporaryHome home;
    const std::filesystem::path backup = home.root() / "Backup_2026_03_07_0001";
    const std::filesystem::path empty = home.root() / "leer";
    // The empty folder is created on disk, so InitDir is given a folder that exists but holds no
    // recording.
    std::filesystem::create_directories(empty);
    VirtualClock clock(1'773'000'000'000, 3'600'000);
    {
        // The record lives only in this block, so it is destroyed before the dialog reads the
        // folder it wrote.
        TDaten record(clock);
        record.SetVeranstaltung("Stadtfest");
        ASSERT_TRUE(record.StartMessung(backup).ok());
        record.AddWert(TSaveIT6{1, 0, clock.NowCorrected(), 3, 120.0, 95.0, 90.0});
        // The save has to succeed, because the dialog's info text below is built from what this
        // folder holds.
        ASSERT_TRUE(record.SecSave(true).ok());
    }
    ScriptedUserInterface messages;
    const LocaleDateTimeFormatter dates("%d.%m.%Y", "%H:%M:%S");
    TRestoreBackup dialog(nullptr, clock, messages, dates, home.root(), home.root());
    auto* info = dialog.findChild<QLabel*>(QStringLiteral("pbInfo"));
    ASSERT_NE(info, nullptr);

    dialog.InitDir(empty);
    // For a folder with nothing to restore, the start control stays hidden and the label shows
    // text 817 of the German table.
    EXPECT_FALSE(dialog.startVisible());
    EXPECT_EQ(info->text().toStdString(), GetText(817));

    dialog.InitDir(backup);
    EXPECT_TRUE(dialog.startVisible());
    // Only the start of the text is compared: the event name set above, a blank line, then the
    // German label for the start of the measurement.
    EXPECT_TRUE(info->text().startsWith(QStringLiteral("Stadtfest\n\nBeginn der Messung: ")));

    const std::filesystem::path target = home.root() / "wiederhergestellt.dzm";
    ASSERT_TRUE(dialog.restoreTo(target));
    EXPECT_EQ(dialog.GetRestoreFile(), target);
    EXPECT_TRUE(std::filesystem::exists(target));
    // The restore asks the user exactly one message, with caption 812, and the message text names
    // the target path.
    ASSERT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(messages.asked()[0].captionId, 812);
    EXPECT_NE(messages.asked()[0].text.find(target.string()), std::string::npos);
}

}  // namespace
}  // namespace dezimo
