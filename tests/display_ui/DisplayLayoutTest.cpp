// Applying a colour layout: when it happens, and what the standard controls get.

#include <QMenuBar>
#include <QSignalSpy>

#include "GuiTestSupport.h"

namespace dezimo {
namespace {

class DisplayLayoutTest : public GuiTest {};

// Runs SetDisplayColors over a table of ids and force flags. Each row starts from the layout the
// previous row left, so reordering the rows changes which rows apply. For example, the plain Sunny
// row applies only because Dark is active before it, and the last row is a no-op only because
// Sunny is already active.
TEST_F(DisplayLayoutTest, AppliesOnChangeOrWhenForced) {
    // The spy keeps counting across the whole loop, so each step measures its own emissions as a
    // difference from the count taken before the call.
    QSignalSpy changed(&DisplayLayout::instance(), &DisplayLayout::changed);
    // layoutId and force are passed in; applied is the expected return value and the expected
    // number of changed emissions; currentAfter is the layout expected to be active afterwards.
    struct Step {
        int layoutId;
        bool force;
        bool applied;
        int currentAfter;
    };
    // Starts in Dark (fixture).
    const Step steps[] = {
        {kLayoutDark, false, false, kLayoutDark},   // already in force
        {kLayoutDark, true, true, kLayoutDark},     // the menu re-applies the active layout
        {kLayoutSunny, false, true, kLayoutSunny},  // a change applies
        {7, false, true, kLayoutSunny},             // unknown id: re-applies the current one
        {-1, true, true, kLayoutSunny},
        {kLayoutSunny, false, false, kLayoutSunny},
    };
    for (const Step& step : steps) {
        const qsizetype before = changed.count();
        // The id and flag are streamed into the message so a failure names its row.
        EXPECT_EQ(SetDisplayColors(step.layoutId, step.force), step.applied)
            << step.layoutId << "/" << step.force;
        EXPECT_EQ(changed.count() - before, step.applied ? 1 : 0);
        EXPECT_EQ(DisplayLayout::instance().current(), step.currentAfter);
        if (step.applied) {
            // The signal's first argument is the layout now in force, not the id asked for: for
            // the rows with 7 and -1 it carries Sunny.
            EXPECT_EQ(changed.last().at(0).toInt(), step.currentAfter);
        }
    }
    // Compared by address: after the table ends in Sunny, CurrentPalette must hand back the
    // kSunnyPalette object itself, not an equal copy.
    EXPECT_EQ(&CurrentPalette(), &kSunnyPalette);
}

// Checks which palette field feeds each QPalette role, in the application palette and in a menu
// bar.
TEST_F(DisplayLayoutTest, StandardControlsGetTheLayoutColours) {
    struct Case {
        int layoutId;
        const LayoutPalette* colours;
    };
    // The bar is built once, before either layout is applied, so its checks show that a widget
    // that already exists takes each new layout's colours.
    QMenuBar bar;
    // Sunny comes first because the fixture leaves Dark active, and an unforced Dark would then
    // not apply at all.
    for (const Case c : {Case{kLayoutSunny, &kSunnyPalette}, Case{kLayoutDark, &kDarkPalette}}) {
        SetDisplayColors(c.layoutId, false);
        const QPalette palette = QApplication::palette();
        EXPECT_EQ(palette.color(QPalette::Window), ToColor(c.colours->background));
        EXPECT_EQ(palette.color(QPalette::WindowText), ToColor(c.colours->text));
        EXPECT_EQ(palette.color(QPalette::Base), ToColor(c.colours->inputBackground));
        EXPECT_EQ(palette.color(QPalette::Text), ToColor(c.colours->inputText));
        EXPECT_EQ(palette.color(QPalette::Highlight), ToColor(c.colours->accent));
        // The Disabled group gets its own fields: secondaryText for window text and disabledEntry
        // for input text.
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), ToColor(c.colours->secondaryText));
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), ToColor(c.colours->disabledEntry));

        // The menu bar differs from the application palette: its Highlight is the highlight field
        // rather than accent, and its HighlightedText is the plain text colour.
        EXPECT_EQ(bar.palette().color(QPalette::Highlight), ToColor(c.colours->highlight));
        EXPECT_EQ(bar.palette().color(QPalette::HighlightedText), ToColor(c.colours->text));
        EXPECT_EQ(bar.palette().color(QPalette::Window), ToColor(c.colours->background));
    }
}

// ToColor splits 0xRRGGBB into channels: 0x33 gives 51, 0x00 gives 0 and 0x99 gives 153. Alpha is
// 255 unless a second argument sets it, as with 40 here.
TEST_F(DisplayLayoutTest, ColoursConvertChannelForChannel) {
    const QColor colour = ToColor(0x330099);
    EXPECT_EQ(colour.red(), 51);
    EXPECT_EQ(colour.green(), 0);
    EXPECT_EQ(colour.blue(), 153);
    EXPECT_EQ(colour.alpha(), 255);
    EXPECT_EQ(ToColor(0x00B1EB, 40).alpha(), 40);
}

}  // namespace
}  // namespace dezimo
