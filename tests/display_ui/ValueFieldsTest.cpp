// The main value fields as widgets: colours by layout and state, values that always fit their
// field, repainting only what changed, clicks that explain a field and change its kind, the
// loudest-location clicks, relabelling on a language change and the bringing to front.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <algorithm>

#include "GuiTestSupport.h"
#include "common/CommandSink.h"
#include "display/MainWindowCaptions.h"
#include "display/ui/BringToFront.h"
#include "display/ui/InfoWindowHost.h"
#include "display/ui/MainWindowLabels.h"
#include "display/ui/TSelectDisplay.h"
#include "display/ui/TitleStrip.h"
#include "display/ui/UiScale.h"
#include "display/ui/ValueFieldPainter.h"
#include "display/ui/ValueFields.h"
#include "tests/display/FieldFixture.h"

namespace dezimo {
namespace {

using test::dinLikeInputs;

// Short name for ToColor, so palette entries compare directly with pixel colours.
QColor rgb(Rgb colour) {
    return ToColor(colour);
}

// The bounding box of the pixels of exactly one colour.
QRect pixelsOf(const QImage& image, const QColor& colour) {
    // The empty QRect grows by union with each matching 1 by 1 rect; if no pixel matches it stays
    // empty, which callers test with isEmpty.
    QRect box;
    // rgb() carries full alpha, so only fully opaque pixels of that colour match; blended edge
    // pixels are not counted.
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == wanted) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

// Same exact-match rule as pixelsOf, counting the pixels instead of bounding them.
int countPixels(const QImage& image, const QColor& colour) {
    int count = 0;
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == wanted ? 1 : 0;
        }
    }
    return count;
}

FieldStyle styleFor(int layout, QSize size) {
    FieldStyle style;
    style.layoutId = layout;
    style.colours = PaletteOf(layout);
    // Digits get half the field height, for example 100 for a 200 high field; captions and
    // previews use fixed sizes.
    style.digitFont = ProgramFont(size.height() / 2);
    style.captionFont = ProgramFont(16);
    style.previewFont = ProgramFont(14);
    return style;
}

TEST_F(GuiTest, FieldColoursFollowLayoutAndState) {
    const QSize size(400, 200);
    FieldView view;
    // A value with unit and caption, so digits, unit and caption are all drawn.
    view.kind = 2;
    view.empty = false;
    view.mainText = "96,8";
    view.unitText = " dB";
    view.caption = "LAeq30min (Raster)";
    struct Case {
        int layout;
        int drawnState;
        Rgb fill;
        Rgb digits;
    };
    const LayoutPalette& sunny = kSunnyPalette;
    const LayoutPalette& dark = kDarkPalette;
    // Each case names the fill expected just inside the field's left edge and the one colour the
    // digits must use.
    const Case cases[] = {
        // Sunny: the field takes the state colour, digits black; state 0 is grey.
        {kLayoutSunny, 0, sunny.stateZero, sunny.digitsOnState},
        {kLayoutSunny, 1, sunny.stateNormal, sunny.digitsOnState},
        {kLayoutSunny, 2, sunny.stateWarning, sunny.digitsOnState},
        {kLayoutSunny, 3, sunny.stateLimit, sunny.digitsOnState},
        // Dark: the field stays dark, the digits take the state colour; state 0 light grey.
        {kLayoutDark, 0, dark.neutralField, dark.stateZero},
        {kLayoutDark, 1, dark.neutralField, dark.stateNormal},
        {kLayoutDark, 2, dark.neutralField, dark.stateWarning},
        {kLayoutDark, 3, dark.neutralField, dark.stateLimit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " state " << c.drawnState);
        view.drawnState = c.drawnState;
        const QImage image = PaintValueField(view, size, 1.0, styleFor(c.layout, size)).toImage();
        // (4, 100) is just inside the left edge at mid-height of the 400 by 200 picture, where
        // only the fill is expected.
        EXPECT_EQ(image.pixelColor(4, 100), rgb(c.fill));
        EXPECT_EQ(image.pixelColor(0, 0), rgb(PaletteOf(c.layout).background));  // outside the rounded corner
        // More than 500 pixels in the exact digit colour show the value was drawn in that colour.
        EXPECT_GT(countPixels(image, rgb(c.digits)), 500);
    }
    // A field without a value is the neutral field only.
    view.empty = true;
    for (const int layout : {kLayoutSunny, kLayoutDark}) {
        const QImage image = PaintValueField(view, size, 1.0, styleFor(layout, size)).toImage();
        const QColor neutral = rgb(PaletteOf(layout).neutralField);
        EXPECT_EQ(image.pixelColor(200, 100), neutral);
        // All but at most 200 pixels, room for the rounded corners, are the neutral colour: 400 *
        // 200 - 200 = 79800.
        EXPECT_GT(countPixels(image, neutral), 400 * 200 - 200);
    }
}

class ValueFieldsTest : public GuiTest {
protected:
    // The parent widget is shown and the fields get the default 900 by 800 layout before any test
    // runs.
    ValueFieldsTest() {
        m_left.show();
        place(QSize(900, 800));
    }

    void place(QSize size) {
        m_left.resize(size);
        // The upper area takes two thirds of the height: at 800, pbTop gets 533 and pbMitte 267.
        const int upper = size.height() * 2 / 3;
        m_fields.pbTop()->setGeometry(0, 0, size.width(), upper);
        m_fields.pbMitte()->setGeometry(0, upper, size.width(), size.height() - upper);
    }

    // As the display selection dialog's answers set them.
    void assign(const std::array<int, 4>& kinds) {
        for (int field = 1; field <= 4; ++field) {
            // kinds[0] goes to field 1 and so on, each packed as field * 65536 + kind; field 2
            // with kind 3 gives 131075.
            m_fields.ApplyDisplaySelection(field * 65536 + kinds[static_cast<std::size_t>(field - 1)]);
        }
    }

    DisplaySettings m_settings;
    QWidget m_left;
    // Declared after m_settings and m_left because members are built in declaration order and
    // ValueFields is built from both.
    ValueFields m_fields{m_settings, &m_left};
};

TEST_F(ValueFieldsTest, ValuesAlwaysFitTheirFields) {
    // The widest texts of the catalogue in red (limit) digits, the clock in its grey, at many
    // window sizes, with 0 to 2 decimals, regular and bold.
    FieldInputs in = dinLikeInputs();
    in.levels.leq = 199.94;  // "199,9"; kind 8 "-100,9"; kind 3 "> 1000 %"
    in.levels.peak = 199.94;
    in.now = test::eveningAt(23, 58, 58);
    // Two assignments of four kinds each, putting the long texts named above into different
    // fields.
    const std::array<std::array<int, 4>, 2> assignments{{{2, 3, 8, 201}, {16, 11, 3, 202}}};
    const QSize sizes[] = {{300, 300},  {420, 380},   {640, 500}, {900, 800},
                           {1280, 700}, {1900, 1100}, {700, 1300}};
    // 2 weights, 3 decimal counts, 7 sizes, 2 assignments and 4 fields give 336 pictures checked.
    for (const bool bold : {false, true}) {
        m_fields.SetBoldValues(bold);
        for (const int decimals : {0, 1, 2}) {
            in.decimals = decimals;
            for (const QSize size : sizes) {
                place(size);
                for (const auto& kinds : assignments) {
                    assign(kinds);
                    m_fields.UpdateLevelDisplays(in);
                    for (int field = 1; field <= 4; ++field) {
                        const FieldView& view = m_fields.fieldView(field);
                        SCOPED_TRACE(testing::Message()
                                     << size.width() << "x" << size.height() << " decimals " << decimals
                                     << " bold " << bold << " field " << field << " '" << view.mainText
                                     << "'");
                        const QImage image = m_fields.fieldPicture(field).toImage();
                        ASSERT_FALSE(image.isNull());
                        // The dark palette is expected; limit fields draw their digits in
                        // stateLimit and all others in stateZero, so one exact colour finds them.
                        const Rgb digitColour =
                            view.drawnState == 3 ? kDarkPalette.stateLimit : kDarkPalette.stateZero;
                        const QRect digits = pixelsOf(image, rgb(digitColour));
                        ASSERT_FALSE(digits.isEmpty());
                        const int w = image.width();
                        // The digits keep at least a hundredth of the width clear on each side, 3
                        // pixels at width 300, and at least one pixel at top and bottom.
                        EXPECT_GE(digits.left(), w / 100);
                        EXPECT_LE(digits.right(), w - w / 100);
                        EXPECT_GE(digits.top(), 1);
                        EXPECT_LT(digits.bottom(), image.height() - 1);
                    }
                }
            }
        }
    }
}

TEST_F(ValueFieldsTest, RepaintsOnlyWhatChanged) {
    assign({2, 1, 16, 12});
    FieldInputs in = dinLikeInputs();
    m_fields.UpdateLevelDisplays(in);
    // paintedPictures counts pictures painted so far; the test compares only its growth from this
    // baseline.
    const int first = m_fields.paintedPictures();
    m_fields.UpdateLevelDisplays(in);
    EXPECT_EQ(m_fields.paintedPictures(), first);  // nothing changed: nothing painted

    in.levels.leqShort = 96.0;  // field 2 only
    m_fields.UpdateLevelDisplays(in);
    // Only the field showing leqShort is repainted: one picture.
    EXPECT_EQ(m_fields.paintedPictures(), first + 1);
    in.levels.leqShort = 96.01;  // shows the same "96,0"
    m_fields.UpdateLevelDisplays(in);
    // 96.01 gives the same shown text as 96.0, so no picture is painted.
    EXPECT_EQ(m_fields.paintedPictures(), first + 1);

    // A blinking field: its two phases are painted once and then alternate.
    in.blinkMode = 0x10;
    in.levels.leqShort = 100.0;
    for (int update = 0; update < 12; ++update) {
        m_fields.UpdateLevelDisplays(in);
    }
    // Twelve updates add only two pictures, the two blink phases, which are then reused as the
    // field alternates.
    EXPECT_EQ(m_fields.paintedPictures(), first + 3);

    // Language and layout changes repaint everything.
    SetCurrentLang(kLangGerman);
    m_fields.Refresh();
    SetDisplayColors(kLayoutSunny, true);
    // At least four more pictures, one per field, after the language and layout changes.
    EXPECT_GE(m_fields.paintedPictures(), first + 3 + 4);
}

TEST_F(ValueFieldsTest, ClickExplainsTheFieldAndTheSelectionChangesIt) {
    CommandQueue sink;
    InfoWindowHost host(&m_left, &sink);
    m_fields.SetInfoWindowHost(&host);
    m_fields.SetCommandSink(&sink);
    assign({2, 1, 16, 12});
    m_fields.UpdateLevelDisplays(dinLikeInputs());

    QWidget* top = m_fields.pbTop();
    // A quarter of pbTop's height down lands on field 1, the upper field.
    QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(top->width() / 2, top->height() / 4));
    ASSERT_NE(host.current(), nullptr);
    EXPECT_EQ(host.current()->titleStrip()->title(), "Display in the upper field");
    // fieldToChange holds the field the next display selection applies to.
    EXPECT_EQ(m_fields.fieldToChange(), 1);
    // Between the fields nothing is addressed.
    QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(top->width() / 2, top->height() / 2));
    EXPECT_EQ(m_fields.fieldToChange(), 1);

    QWidget* middle = m_fields.pbMitte();
    // Three quarters across pbMitte is field 4, the lower right one; a quarter across is field 3.
    QTest::mouseClick(middle, Qt::LeftButton, {}, QPoint(middle->width() * 3 / 4, middle->height() / 2));
    EXPECT_EQ(m_fields.fieldToChange(), 4);
    EXPECT_EQ(host.current()->titleStrip()->title(), "Display in the lower right field");
    // "Anzeige ändern" answers with action 3; the main window then opens the selection.
    QTest::mousePress(host.current(), Qt::LeftButton, {}, host.current()->rightButtonRect().center());
    // The info window answers through the same sink, as a kCommandInfoWindow command.
    const std::vector<Command> answers = sink.drain();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].code, kCommandInfoWindow);
    EXPECT_EQ(answers[0].arg, kInfoActionSelectDisplay);
    host.CloseInfoWindow();

    // The dialog opens on kind 12, the kind of the remembered field 4.
    m_fields.OpenDisplaySelection();
    TSelectDisplay* dialog = m_fields.selectionDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetCurrentId(), 12);
    EXPECT_EQ(dialog->RowText(23), "RMS A Fast (125 ms)");
    QTest::keyClick(dialog, Qt::Key_End);  // "No display"
    QTest::keyClick(dialog, Qt::Key_Return);
    const std::vector<Command> selection = sink.drain();
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].code, kCommandDisplaySelection);
    // Field 4 with kind 0: 4 * 65536 + 0 = 262144.
    EXPECT_EQ(selection[0].arg, 4 * 65536 + 0);
    // Applying the answer drops the dialog, stores kind 0 in both the model and the settings, and
    // leaves field 4 empty.
    EXPECT_TRUE(m_fields.ApplyDisplaySelection(selection[0].arg));
    EXPECT_EQ(m_fields.selectionDialog(), nullptr);
    EXPECT_EQ(m_fields.model().KindOf(4), 0);
    EXPECT_EQ(m_settings.fieldBottomRight, 0);
    EXPECT_TRUE(m_fields.fieldView(4).empty);

    // Cancel changes nothing; an unknown kind is refused.
    EXPECT_FALSE(m_fields.ApplyDisplaySelection(-1));
    // Kind 99 is refused, so field 2 keeps its kind 1.
    EXPECT_FALSE(m_fields.ApplyDisplaySelection(2 * 65536 + 99));
    EXPECT_EQ(m_settings.fieldMiddle, 1);

    // Without the "ShowInfo" option a click only remembers the field.
    m_settings.showInfo = false;
    // With showInfo off, a click a quarter across pbMitte records field 3 but opens no info
    // window.
    QTest::mouseClick(middle, Qt::LeftButton, {}, QPoint(middle->width() / 4, middle->height() / 2));
    EXPECT_EQ(m_fields.fieldToChange(), 3);
    EXPECT_EQ(host.current(), nullptr);
}

TEST_F(ValueFieldsTest, LoudestLocationClicksResetTheRmsMaxima) {
    std::vector<std::pair<bool, bool>> resets;
    // Records each reset request as the pair (leq, peak).
    m_fields.onResetRmsMaxima = [&](bool leq, bool peak) { resets.emplace_back(leq, peak); };
    FieldInputs in = dinLikeInputs();
    m_fields.UpdateLevelDisplays(in);
    QWidget* top = m_fields.pbTop();
    QWidget* middle = m_fields.pbMitte();

    // Outside the search clicks reset nothing.
    QTest::mouseClick(middle, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(middle, Qt::LeftButton, {}, QPoint(middle->width() / 4, middle->height() / 2));
    EXPECT_TRUE(resets.empty());

    m_fields.SetFindPeak(true);
    // In search mode fields 3 and 4 show the loudest-location kinds 102 and 103 instead of their
    // chosen kinds.
    EXPECT_EQ(m_fields.fieldView(3).kind, 102);
    EXPECT_EQ(m_fields.fieldView(4).kind, 103);
    // A left click on field 3 resets only the LEQ maximum, one on field 4 only the peak; a right
    // click in the middle area resets both.
    QTest::mouseClick(middle, Qt::LeftButton, {}, QPoint(middle->width() / 4, middle->height() / 2));
    QTest::mouseClick(middle, Qt::LeftButton, {}, QPoint(middle->width() * 3 / 4, middle->height() / 2));
    QTest::mouseClick(middle, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(top, Qt::RightButton, {}, QPoint(10, 10));  // measuring: the upper area does not reset
    in.measuring = false;
    // With measuring off, the same right click in the upper area now resets both.
    m_fields.UpdateLevelDisplays(in);
    QTest::mouseClick(top, Qt::RightButton, {}, QPoint(10, 10));
    const std::vector<std::pair<bool, bool>> expected{
        {true, false}, {false, true}, {true, true}, {true, true}};
    EXPECT_EQ(resets, expected);
    m_fields.SetFindPeak(false);
    // Leaving search mode gives field 3 its kind 3 back.
    EXPECT_EQ(m_fields.fieldView(3).kind, 3);
}

TEST_F(GuiTest, LanguageSwitchRelabelsMenusActionsAndValueFields) {
    QMainWindow window;
    // Menu texts start as "?", so any real text afterwards comes from the relabelling; the object
    // names choose the captions.
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("?"));
    file->setObjectName(QStringLiteral("Datei1"));
    QAction* exit = file->addAction(QStringLiteral("?"));
    exit->setObjectName(QStringLiteral("Beenden1"));
    QAction* calibrations = file->addAction(QStringLiteral("?"));
    calibrations->setObjectName(QStringLiteral("miShowCalList"));
    // Two items share one caption id (miImmi1, miImmi2): both are relabelled.
    QAction* immi1 = file->addAction(QStringLiteral("?"));
    immi1->setObjectName(QStringLiteral("miImmi1"));
    QAction* immi2 = file->addAction(QStringLiteral("?"));
    immi2->setObjectName(QStringLiteral("miImmi2"));
    auto* left = new QWidget(&window);
    window.setCentralWidget(left);
    DisplaySettings settings;
    auto* fields = new ValueFields(settings, left);
    fields->pbTop()->setGeometry(0, 0, 600, 400);
    fields->UpdateLevelDisplays(dinLikeInputs());

    // Forcing German relabels menus, actions, field captions and tooltips, and returns true.
    ASSERT_TRUE(SetGuiLabels(&window, kLangGerman, true));
    EXPECT_EQ(file->title(), "Dezimo");
    EXPECT_EQ(exit->text(), "Beenden");
    EXPECT_EQ(immi2->text(), "Daten Immissionsort");
    EXPECT_EQ(fields->fieldView(1).caption, "LAeq30min (Raster), Aktuell: 40%");
    EXPECT_EQ(fields->pbTop()->toolTip(), "Für Infos und Einstellung klicken");
    EXPECT_EQ(fields->pbMitte()->toolTip(), "Für Infos auf die Anzeige klicken");

    // The language in force again, not forced: nothing is relabelled.
    exit->setText(QStringLiteral("marker"));
    // The same language without force returns false and leaves texts alone, as the marker shows.
    EXPECT_FALSE(SetGuiLabels(&window, kLangGerman, false));
    EXPECT_EQ(exit->text(), "marker");
    // The unknown language id 7 fails and German stays in force.
    EXPECT_FALSE(SetGuiLabels(&window, 7, true));  // no such language
    EXPECT_EQ(CurrentLang(), kLangGerman);

    // A language other than the one in force is applied even without force.
    ASSERT_TRUE(SetGuiLabels(&window, kLangEnglish, false));
    EXPECT_EQ(exit->text(), "Exit");
    // A caption's own ampersand is kept visible, not taken as a shortcut mark.
    EXPECT_EQ(calibrations->text(), "Calibration && Verification");
    EXPECT_EQ(immi1->text(), "Place of relevant immission");
    EXPECT_EQ(fields->fieldView(1).caption, "LAeq30min (Fixed), Current: 40%");
    EXPECT_EQ(fields->pbTop()->toolTip(), "Click for info and selection");
}

TEST_F(GuiTest, BringingToFrontFollowsTheMode) {
    QWidget window;
    window.resize(300, 200);
    window.show();
    struct Case {
        int aeMode;
        Qt::WindowStates before;
        bool maximised;
        bool minimised;
    };
    // Mode 0 leaves a minimised window minimised, 1 and 2 restore it, 3 and 4 maximise it; under
    // mode 1 a window minimised from maximised comes back maximised.
    const Case cases[] = {
        {0, Qt::WindowMinimized, false, true},   // off: stays in the task bar
        {1, Qt::WindowMinimized, false, false},  // restored
        {2, Qt::WindowMinimized, false, false},  // to the front
        {3, Qt::WindowMinimized, true, false},   // maximised
        {4, Qt::WindowNoState, true, false},
        {1, Qt::WindowMaximized | Qt::WindowMinimized, true, false},  // restored as it was
    };
    for (const Case& c : cases) {
        // Each case sets its own starting state, so no case depends on the one before.
        window.setWindowState(c.before);
        BringWindowForward(&window, c.aeMode);
        EXPECT_EQ(window.windowState().testFlag(Qt::WindowMaximized), c.maximised) << c.aeMode;
        EXPECT_EQ(window.windowState().testFlag(Qt::WindowMinimized), c.minimised) << c.aeMode;
    }
}

}  // namespace
}  // namespace dezimo
