/*
 * Builds the options dialog from the caller's pages and a copy of the settings, filling each page
 * from that copy before it becomes a tab. OK has each page write its controls back into the copy
 * before the dialog closes. Cancel has each page discard its changes, and the copy goes unused.
 * `placeAt` decides where the dialog opens, and Enter and Escape are routed to the two buttons.
 * The size scales with the main window's screen factor.
 */
#include "app/ui/options/TdzpOptionen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "display/ui/ScreenPlacement.h"
#include "display/ui/UiScale.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

// Scaled by the screen factor in the constructor: at a factor of 1.25 the dialog is 1350 x 750.
constexpr int kWidth = 1080;  // every tab caption in one row on a 1366 x 768 screen
constexpr int kHeight = 600;

QPushButton* newButton(const char* name, int textId, QWidget* parent) {
    auto* button = new QPushButton(UiText(textId), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

TdzpOptionen::TdzpOptionen(QWidget* mainWindow, const std::vector<OptionsPage*>& pages, OptionsValues values)
    : QDialog(mainWindow), m_pages(pages), m_values(std::move(values)) {
    setObjectName(QStringLiteral("dzpOptionen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // One factor, taken from the main window's screen, scales both the font and the size.
    const double sf = ScreenScale(mainWindow);
    setFont(DialogFont(sf));
    setWindowTitle(UiText(kTextOptionsCaption));
    resize(static_cast<int>(kWidth * sf), static_cast<int>(kHeight * sf));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    // Each page loads from the copy before it becomes a tab, so it opens already showing the
    // settings.
    for (OptionsPage* page : m_pages) {
        page->Load(m_values);
        m_tabs->addTab(page, page->Title());
    }
    m_cancel = newButton("pbCancel", kTextCancel, this);
    // Keeps Cancel from becoming the default button when it gets focus, so Enter stays with OK.
    m_cancel->setAutoDefault(false);
    m_ok = newButton("pbOk", kTextOk, this);
    m_ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives all extra height to the tabs and keeps the button row at its natural
    // height.
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TdzpOptionen::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TdzpOptionen::reject);
}

void TdzpOptionen::showTab(int index) {
    // Any out-of-range index falls back to the first tab: with 5 tabs, both 7 and -1 show tab 0.
    m_tabs->setCurrentIndex(index >= 0 && index < m_tabs->count() ? index : 0);
}

int TdzpOptionen::currentTab() const {
    return m_tabs->currentIndex();
}

int TdzpOptionen::tabCount() const {
    return m_tabs->count();
}

void TdzpOptionen::placeAt(std::optional<QPoint> at) {
    if (!at) {
        PlaceCentredOver(this, parentWidget());
        return;
    }
    // Example with a 1080-wide dialog and at = (-1500, 100): the frame starts at x = 1500, then
    // moveRight puts its right edge at 1500, so its left edge is 421.
    QRect frame(QPoint(std::abs(at->x()), std::abs(at->y())), size());
    if (at->x() < 0) {
        frame.moveRight(-at->x());
    }
    if (at->y() < 0) {
        frame.moveBottom(-at->y());
    }
    const QRect workArea = WorkAreaNear(frame.center());
    // Without a work area near the frame's centre, the computed frame is used unchanged.
    move((workArea.isEmpty() ? frame : MoveFullyOnScreen(frame, workArea)).topLeft());
}

void TdzpOptionen::accept() {
    for (const OptionsPage* page : m_pages) {
        // The pages write into m_values before QDialog::accept, so `values()` is complete when
        // exec returns.
        page->Store(m_values);
    }
    QDialog::accept();
}

void TdzpOptionen::reject() {
    for (OptionsPage* page : m_pages) {
        // Each page undoes its outside changes before the dialog reports rejection.
        page->Discard();
    }
    QDialog::reject();
}

void TdzpOptionen::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape show their button pressed before it acts.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Only Escape and Enter without modifiers are taken here; every other key, with or without
        // modifiers, goes to QDialog's own handling.
        m_cancel->animateClick();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        m_ok->animateClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace dezimo
