// The Layout menu and the window arrangement it controls.

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include "GuiTestSupport.h"
#include "display/ui/LayoutMenu.h"
#include "display/ui/LayoutSettings.h"
#include "display/ui/UiScale.h"
#include "settings/SettingsStore.h"

namespace dezimo {
namespace {

// Builds a shown main window with a Layout menu and hands both to LayoutMenu. m_layout is declared
// last, so it is destroyed before the window it refers to.
class LayoutMenuTest : public GuiTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so Dark and English are in force before the menu is built.
        GuiTest::SetUp();
        m_menu = m_window.menuBar()->addMenu(QStringLiteral("Layout"));
        m_layout = std::make_unique<LayoutMenu>(&m_window, m_menu);
        m_window.resize(800, 600);
        // The window is shown so that menu bar visibility checks reflect what LayoutMenu did.
        m_window.show();
    }

    QMainWindow m_window;
    QMenu* m_menu = nullptr;
    std::unique_ptr<LayoutMenu> m_layout;
};

// The two layout items tick exclusively. Triggering the active one applies it again, so two
// triggers of mDLMod_D give two changed emissions.
TEST_F(LayoutMenuTest, LayoutItemsApplyAndAreTicked) {
    QSignalSpy changed(&DisplayLayout::instance(), &DisplayLayout::changed);
    m_layout->mDLMod_D->trigger();
    EXPECT_EQ(DisplayLayout::instance().current(), kLayoutSunny);
    EXPECT_TRUE(m_layout->mDLMod_D->isChecked());
    EXPECT_FALSE(m_layout->mDlMod_N->isChecked());
    m_layout->mDLMod_D->trigger();  // the active layout is applied again
    EXPECT_EQ(changed.count(), 2);
    m_layout->mDlMod_N->trigger();
    EXPECT_EQ(DisplayLayout::instance().current(), kLayoutDark);
    EXPECT_TRUE(m_layout->mDlMod_N->isChecked());
    EXPECT_FALSE(m_layout->mDLMod_D->isChecked());
}

TEST_F(LayoutMenuTest, CaptionsComeFromTheTextTable) {
    SetCurrentLang(kLangGerman);
    // The captions are expected to follow the language in force at the last aboutToShow, checked
    // against text table entries in that language.
    emit m_menu->aboutToShow();
    EXPECT_EQ(m_layout->mmLBoldLabel->text(), UiText(1186));
    EXPECT_EQ(m_layout->mDLMod_D->text(), QString::fromStdString(GetTextLang(1174, kLangGerman)));
    SetCurrentLang(kLangEnglish);
    emit m_menu->aboutToShow();
    EXPECT_EQ(m_layout->mDlMod_N->text(), QString::fromStdString(GetTextLang(1173, kLangEnglish)));
}

// Each toggle flips its arrangement field and tick and emits the new value: hiding and then
// showing the menu bar gives false, then true.
TEST_F(LayoutMenuTest, MenuBarAndBoldValuesToggle) {
    QSignalSpy menuShown(m_layout.get(), &LayoutMenu::menuShownChanged);
    QSignalSpy bold(m_layout.get(), &LayoutMenu::boldValuesChanged);
    m_layout->mmLHideMenu->trigger();
    EXPECT_FALSE(m_window.menuBar()->isVisible());
    EXPECT_TRUE(m_layout->mmLHideMenu->isChecked());
    EXPECT_FALSE(m_layout->arrangement().menuShown);
    m_layout->mmLHideMenu->trigger();
    EXPECT_TRUE(m_window.menuBar()->isVisible());
    EXPECT_FALSE(m_layout->mmLHideMenu->isChecked());
    ASSERT_EQ(menuShown.count(), 2);
    EXPECT_FALSE(menuShown.at(0).at(0).toBool());
    EXPECT_TRUE(menuShown.at(1).at(0).toBool());

    m_layout->mmLBoldLabel->trigger();
    EXPECT_TRUE(m_layout->arrangement().boldValues);
    EXPECT_TRUE(m_layout->mmLBoldLabel->isChecked());
    ASSERT_EQ(bold.count(), 1);
    EXPECT_TRUE(bold.at(0).at(0).toBool());
}

TEST_F(LayoutMenuTest, FullScreenDropsTheBorderAndMaximises) {
    // Full screen is entered from a maximised window to show that leaving it does not keep the
    // maximised state.
    m_window.showMaximized();
    m_layout->mmFullSize->trigger();
    EXPECT_TRUE(m_window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(m_window.windowState().testFlag(Qt::WindowMaximized));
    // Changing window flags hides a Qt widget, so the window must be shown again after the frame
    // is dropped or restored.
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_TRUE(m_layout->mmFullSize->isChecked());

    // Leaving restores the frame and un-maximises, even though the window was maximised before
    // full screen.
    m_layout->mmFullSize->trigger();
    EXPECT_FALSE(m_window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(m_window.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_FALSE(m_layout->arrangement().fullScreen);
}

TEST_F(LayoutMenuTest, RestoreAppliesAStoredArrangement) {
    // Restore applies all three fields in one call, and arrangement() must read back what was
    // restored.
    m_layout->Restore({.fullScreen = true, .menuShown = false, .boldValues = true});
    EXPECT_TRUE(m_window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(m_window.menuBar()->isVisible());
    EXPECT_TRUE(m_layout->mmLBoldLabel->isChecked());
    const WindowArrangement saved = m_layout->arrangement();
    EXPECT_TRUE(saved.fullScreen);
    EXPECT_FALSE(saved.menuShown);
    EXPECT_TRUE(saved.boldValues);
}

TEST(LayoutSettings, FirstStartIsDarkWithMenuAndNormalValues) {
    // The path does not exist, so loadSettings falls back to defaults for every value checked.
    const SettingsStore empty("/nonexistent/Dezimo2026.conf");
    const DezimoSettings settings = loadSettings(empty, "/tmp");
    EXPECT_EQ(settings.display.displayLayout, kLayoutDark);
    const WindowArrangement arrangement = ArrangementFromSettings(settings);
    EXPECT_FALSE(arrangement.fullScreen);
    EXPECT_TRUE(arrangement.menuShown);
    EXPECT_FALSE(arrangement.boldValues);
}

TEST(LayoutSettings, ArrangementAndLayoutReachTheirStoredValues) {
    DezimoSettings settings = defaultSettings("/tmp");
    StoreArrangementInSettings({.fullScreen = true, .menuShown = false, .boldValues = true}, kLayoutSunny,
                               settings);
    SettingsStore store("/nonexistent/Dezimo2026.conf");
    storeSettings(settings, store);
    // Each key is read with a default opposite to the expected value, so a key that was never
    // written fails the check.
    EXPECT_TRUE(store.readBool("IsMaxi", false));
    EXPECT_FALSE(store.readBool("ShowMenu", true));
    EXPECT_TRUE(store.readBool("BoldLabel", false));
    EXPECT_EQ(store.readInteger("DisplayLayout", -1), kLayoutSunny);

    // Before any layout was applied the stored one stays.
    StoreArrangementInSettings({}, -1, settings);
    EXPECT_EQ(settings.display.displayLayout, kLayoutSunny);
    // A default-built arrangement still has the menu bar shown.
    EXPECT_TRUE(ArrangementFromSettings(settings).menuShown);
}

}  // namespace
}  // namespace dezimo
