// Renders the display subsystem's windows in both colour layouts and both languages to PNG files,
// for looking at them: dezimo_display_gallery [output folder] [--screen]
// Default folder: /tmp/dezimo-gallery. With --screen the windows are shown and taken from the
// screen (use under Xvfb: translucency and window flags as the X server shows them); otherwise
// each window is rendered off-screen with QWidget::grab.

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>

#include "common/CommandSink.h"
#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/DrawnButton.h"
#include "display/ui/InfoWindowHost.h"
#include "display/ui/LayoutMenu.h"
#include "display/ui/PaintArea.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/TSelectDisplay.h"
#include "display/ui/TTMessage.h"
#include "display/ui/UiScale.h"
#include "display/ui/ValueFields.h"
#include "display/ui/VectorIcons.h"
#include "texts/TextTable.h"

using namespace dezimo;

namespace {

// Both are set from the command line in main before anything is rendered.
QString g_folder = QStringLiteral("/tmp/dezimo-gallery");
bool g_fromScreen = false;

// Runs a nested event loop for `ms` milliseconds so pending paints and window-system events are
// handled before the screen is grabbed.
void waitForPaint(int ms = 150) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void save(QWidget* widget, const QString& name) {
    QPixmap pixmap;
    if (g_fromScreen) {
        widget->show();
        widget->raise();
        waitForPaint();
        // Grabs the screen area at the widget's position, so the capture includes whatever the
        // window system draws there.
        pixmap = widget->screen()->grabWindow(0, widget->x(), widget->y(), widget->width(), widget->height());
    } else {
        pixmap = widget->grab();
    }
    const QString path = g_folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A failed write is reported, and the remaining images are still written.
    if (!pixmap.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
    // Hidden in both modes, so only one window is up at a time.
    widget->hide();
}

// Names the layout and the language, so each of the four combinations gets its own set of files.
QString suffix() {
    return QStringLiteral("-%1-%2").arg(
        DisplayLayout::instance().current() == kLayoutSunny ? "sunny" : "dark",
        CurrentLang() == kLangGerman ? "de" : "en");
}

void renderMessages() {
    TTMessage question;
    question.MyMessage(UiText(1183), UiText(1185) + QStringLiteral("\r\n\r\n") + UiText(1184), UiText(1054),
                       UiText(19), UiText(403));
    question.move(40, 40);
    save(&question, QStringLiteral("message-three") + suffix());

    TTMessage single;
    single.MyMessage(UiText(101), UiText(62), QString(), QString(), UiText(1054));
    single.move(40, 40);
    save(&single, QStringLiteral("message-one") + suffix());

    // A long path without spaces needs breaks inside a word.
    TTMessage path;
    path.MyMessage(UiText(101),
                   QStringLiteral("/home/veranstaltung/Dokumente/Dezimo_2026/Messungen/2026-07-18_Open_Air_"
                                  "Hauptbuehne_Abendprogramm_Messung_003.dzm\r\n") +
                       UiText(62),
                   UiText(1054), QString(), UiText(403));
    path.move(40, 40);
    save(&path, QStringLiteral("message-path") + suffix());
}

void renderInfoWindows(QWidget* owner) {
    // Receives the actions of the info windows' buttons.
    CommandQueue sink;
    InfoWindowHost host(owner, &sink);
    TinfoWindow* info = host.ShowInfoWindow(60, 60, UiText(140) + QStringLiteral("\r\n\r\n") + UiText(146),
                                            InfoAnchor::TopLeft, 0, UiText(92), kInfoActionSelectDisplay,
                                            UiText(19), kInfoActionClose, 0, UiText(94));
    save(info, QStringLiteral("info") + suffix());

    QString longText;
    // Eighty lines are taller than the window can be, so this capture shows the scrolling form.
    for (int line = 1; line <= 80; ++line) {
        longText += QStringLiteral("%1: %2\r\n").arg(line).arg(UiText(62));
    }
    info = host.ShowInfoWindow(60, 60, longText, InfoAnchor::TopLeft, 0, QString(), 0, UiText(19),
                               kInfoActionClose, 0, UiText(101));
    save(info, QStringLiteral("info-scrolling") + suffix());
    host.CloseInfoWindow();
}

void renderControls() {
    const double sf = ScreenScale();
    QWidget panel;
    panel.setAutoFillBackground(true);
    panel.resize(ScaledPx(520, sf), ScaledPx(230, sf));
    const ButtonState states[] = {ButtonState::Rest, ButtonState::Hover, ButtonState::Pressed};
    auto* buttons = new PaintArea(&panel);
    buttons->setGeometry(0, 0, panel.width(), ScaledPx(60, sf));
    // Captures by reference. The panel, the states and sf stay alive until save has grabbed the
    // panel.
    buttons->onPaint = [&](QPainter& painter) {
        painter.fillRect(buttons->rect(), ToColor(CurrentPalette().background));
        int x = ScaledPx(12, sf);
        for (const ButtonState state : states) {
            const QRect area(x, ScaledPx(12, sf), ScaledPx(110, sf), ButtonHeight(sf));
            PaintButtonFace(painter, area, UiText(1054), state, CurrentPalette(), sf, DialogFont(sf));
            x += area.width() + ScaledPx(12, sf);
        }
        const QPixmap eye = RecolouredIcon(VectorIcon::Eye, ToColor(CurrentPalette().text), ScaledPx(24, sf));
        painter.drawPixmap(x, ScaledPx(16, sf), eye);
    };
    auto* boxes = new SelBoxPanel(4, sf, &panel);
    boxes->setGeometry(ScaledPx(12, sf), ScaledPx(64, sf), panel.width() - ScaledPx(24, sf),
                       ScaledPx(150, sf));
    const int labels[] = {1174, 1173, 1175, 1186};
    for (int row = 0; row < 4; ++row) {
        boxes->box(row).SetLabel(labels[row]);
    }
    // The four rows cover all combinations of the two status flags.
    boxes->box(0).SetStatus(true, true);
    boxes->box(1).SetStatus(false, true);
    boxes->box(2).SetStatus(true, false);
    boxes->box(3).SetStatus(false, false);
    save(&panel, QStringLiteral("controls") + suffix());
}

void renderSelectDisplay() {
    DisplayKindTexts texts;
    texts.explanation = [](int kind) {
        return QStringLiteral("%1\r\n\r\n%2").arg(UiText(411)).arg(UiText(kind == 14 ? 158 : 140));
    };
    // The explanation lambda returns one text for kind 14 and another for every other kind.
    TSelectDisplay dialog(texts);
    dialog.SetCurrentId(14, 2);
    dialog.move(40, 40);
    save(&dialog, QStringLiteral("select-display") + suffix());
}

void renderMainWindowMenu() {
    QMainWindow window;
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Layout"));
    window.menuBar()->addMenu(QStringLiteral("Optionen"));
    LayoutMenu layoutMenu(&window, menu);
    window.resize(420, 240);
    window.move(40, 40);
    // Labels the menu in the current language before the window and then the open menu are saved.
    layoutMenu.Relabel();
    save(&window, QStringLiteral("menubar") + suffix());
    menu->move(40, 70);
    save(menu, QStringLiteral("layout-menu") + suffix());
}

// A measurement in its 12th minute of a 30 min grid with one decimal: Leq in the warning range,
// the short Leq over the limit, the peak normal.
FieldInputs runningMeasurement() {
    FieldInputs in;
    in.regulation[kFieldSlotLeq] = {1, 1800, 2, 99.0, 99.05, 95.05};
    in.regulation[kFieldSlotLeqShort] = {1, 10, 1, 99.0, 99.05, 95.05};
    in.regulation[kFieldSlotPeak] = {2, 2, 2, 135.0, 135.05, 130.05};
    in.measuring = true;
    in.decimals = 1;
    // The separator follows the language, so each language shows its own number format.
    in.decimalSeparator = CurrentLang() == kLangGerman ? ',' : '.';
    in.calibrated = true;
    in.calibrationLevel = 120.0;
    in.now = encodeDateTime({2026, 7, 18, 22, 41, 7, 0});
    FieldLevels& l = in.levels;
    l.leq = 96.84;
    l.leqFactor = 0.41;
    l.leqShort = 101.26;
    l.leqShortBlocks = 80;
    l.expectedLeq = 97.9;
    l.expectedLeqShort = 99.7;
    l.peak = 128.4;
    l.maxPeak = 133.2;
    l.maxPeakTime = encodeDateTime({2026, 7, 18, 22, 35, 12, 0});
    l.rmsFast = 0.3;
    l.rmsSlow = 0.25;
    return in;
}

void renderValueFields(const char* name, const std::array<int, 4>& kinds, const FieldInputs& in, QSize size,
                       int updates = 1) {
    DisplaySettings settings;
    settings.fieldTop = kinds[0];
    settings.fieldMiddle = kinds[1];
    settings.fieldBottomLeft = kinds[2];
    settings.fieldBottomRight = kinds[3];
    QWidget left;
    left.resize(size);
    ValueFields fields(settings, &left);
    // The upper area gets two thirds of the height: 800 gives 533 above and 267 below.
    const int upperHeight = size.height() * 2 / 3;
    fields.pbTop()->setGeometry(0, 0, size.width(), upperHeight);
    fields.pbMitte()->setGeometry(0, upperHeight, size.width(), size.height() - upperHeight);
    // Each update advances the blink counter, so `updates` selects the blink phase that is
    // captured.
    for (int i = 0; i < updates; ++i) {
        fields.UpdateLevelDisplays(in);
    }
    save(&left, QString::fromLatin1(name) + suffix());
}

void renderAllValueFields() {
    const FieldInputs in = runningMeasurement();
    renderValueFields("fields", {2, 1, 16, 8}, in, QSize(900, 800));
    renderValueFields("fields-small", {2, 1, 16, 8}, in, QSize(420, 380));
    FieldInputs preview = in;
    preview.leqColorMode = 3;
    preview.blinkMode = 0x12;  // from 1 dB below the limit, exceedances blink
    preview.levels.leqShort = 98.2;
    renderValueFields("fields-preview", {3, 1, 201, 0}, preview, QSize(900, 800));
    // Four updates: the blinking fields are in their dark phase.
    renderValueFields("fields-preview-blink", {3, 1, 201, 0}, preview, QSize(900, 800), 4);
    FieldInputs idle = in;
    idle.measuring = false;
    idle.calibrated = false;
    renderValueFields("fields-idle", {2, 13, 16, 15}, idle, QSize(900, 800));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A fixed widget style, so the images do not depend on the platform's default style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // --screen switches to screen capture; any other argument is the output folder, and the last
    // one wins.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--screen")) {
            g_fromScreen = true;
        } else {
            g_folder = arg;
        }
    }
    // Creates the folder and any missing parents.
    QDir().mkpath(g_folder);

    // Parent of the info windows for every pass.
    QWidget owner;
    owner.resize(1200, 800);
    // Every window is rendered for both languages in both layouts.
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        for (const int layout : {kLayoutSunny, kLayoutDark}) {
            SetDisplayColors(layout, true);
            renderMessages();
            renderInfoWindows(&owner);
            renderControls();
            renderSelectDisplay();
            renderMainWindowMenu();
            renderAllValueFields();
        }
    }
    std::printf("written to %s\n", qPrintable(g_folder));
    return 0;
}
