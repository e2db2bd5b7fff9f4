#pragma once
// `TdzpOptionen`: the options dialog (caption "Optionen Dezimo PRO", modal, stays on top). It
// shows its pages as tabs over a copy of the settings (`OptionsValues`): every page is filled
// from the copy when the dialog is built; OK (also Enter) has every page write its controls back
// into the copy, which the caller then takes over; Cancel (also Escape) has every page undo what
// it changed outside the copy, and the copy goes unused.
//
// User-interface thread.

#include <QDialog>
#include <QPoint>
#include <optional>
#include <vector>

#include "app/ui/options/OptionsPage.h"

class QPushButton;
class QTabWidget;

namespace dezimo {

class TdzpOptionen final : public QDialog {
    Q_OBJECT
public:
    // The dialog becomes the parent of `pages`, shown as tabs in their order.
    TdzpOptionen(QWidget* mainWindow, const std::vector<OptionsPage*>& pages, OptionsValues values);

    // The tab shown; an index that names no tab shows the first.
    void showTab(int index);
    int currentTab() const;
    int tabCount() const;
    // Where the dialog opens: centred over the main window without `at`; with it, its top-left
    // corner at `at`, where a negative coordinate puts the right (x) or bottom (y) edge at its
    // absolute value. Either way the dialog is then moved fully onto the screen.
    void placeAt(std::optional<QPoint> at);

    // The copy of the settings; after OK with every page's controls written into it.
    const OptionsValues& values() const { return m_values; }

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::vector<OptionsPage*> m_pages;
    OptionsValues m_values;
    QTabWidget* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace dezimo
