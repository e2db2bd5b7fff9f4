/*
 * Relabels the main window from the caption table: each entry's object name selects menus and
 * actions, which get the entry's text in the current language. The value fields then relabel
 * themselves. SetGuiLabels changes the language first and relabels only when that succeeds.
 */
#include "display/ui/MainWindowLabels.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include "display/MainWindowCaptions.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"
#include "display/ui/ValueFields.h"

namespace dezimo {
namespace {

// Menu texts treat '&' as the mark of a shortcut letter; a text's own '&' ("Calibration &
// Verification") is doubled so that it shows.
QString menuText(int textId) {
    QString text = UiText(textId);
    // Without doubling, the '&' would be taken as a shortcut mark and vanish from the menu.
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return text;
}

}  // namespace

void ApplyMainWindowCaptions(QWidget* window) {
    if (window == nullptr) {
        return;
    }
    for (const MenuCaption& caption : kMainWindowCaptions) {
        // The name is built from data and size, so it need not end in a null character.
        const QString name =
            QString::fromLatin1(caption.objectName.data(), static_cast<qsizetype>(caption.objectName.size()));
        const QString text = menuText(caption.textId);
        // findChildren searches the whole tree by name, so every menu or action with that name is
        // relabelled.
        for (QMenu* menu : window->findChildren<QMenu*>(name)) {
            menu->setTitle(text);
        }
        for (QAction* action : window->findChildren<QAction*>(name)) {
            action->setText(text);
        }
    }
    for (ValueFields* fields : window->findChildren<ValueFields*>()) {
        fields->Relabel();
    }
}

bool SetGuiLabels(QWidget* window, int lang, bool force) {
    // When the language is not changed, the colours and captions are left as they are.
    if (!SetGuiLanguage(lang, force)) {
        return false;
    }
    // The display colours are applied again with force before the relabelling.
    SetDisplayColors(-1, true);
    ApplyMainWindowCaptions(window);
    return true;
}

}  // namespace dezimo
