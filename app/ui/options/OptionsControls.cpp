/*
 * Builds the shared controls of the options pages. A one-box `SelBoxPanel` serves as a round check
 * box, and every helper here uses its box 0. A group box hands its vertical layout back to the
 * caller. A `QComboBox` keeps each stored value as item data, so loading and storing go by value
 * and not by position.
 */
#include "app/ui/options/OptionsControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"

namespace dezimo {

SelBoxPanel* NewRoundCheck(const char* name, int textId, QWidget* parent) {
    // The panel is sized for the parent's screen scale, and the helpers below read and write only
    // this single box.
    auto* check = new SelBoxPanel(1, ScreenScale(parent), parent);
    check->setObjectName(QString::fromLatin1(name));
    check->box(0).SetLabel(textId);
    return check;
}

bool IsTicked(const SelBoxPanel* check) {
    return check->box(0).GetIsSelected();
}

void SetTicked(SelBoxPanel* check, bool ticked) {
    TSelBox& box = check->box(0);
    // The box's current enabled state is passed back unchanged, so only the tick moves; the panel
    // repaints only when `SetStatus` returns true.
    if (box.SetStatus(ticked, box.GetIsEnabled())) {
        check->update();
    }
}

void SetCheckEnabled(SelBoxPanel* check, bool enabled) {
    if (check->box(0).SetEnable(enabled)) {
        check->update();
    }
}

QGroupBox* NewGroup(const char* name, int titleId, QWidget* parent, QVBoxLayout** contents) {
    auto* group = new QGroupBox(UiText(titleId), parent);
    group->setObjectName(QString::fromLatin1(name));
    *contents = new QVBoxLayout(group);
    return group;
}

QComboBox* NewValueList(const char* name, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    return list;
}

void AddChoice(QComboBox* list, const QString& text, const QVariant& value) {
    list->addItem(text, value);
}

void SelectValue(QComboBox* list, const QVariant& value, int fallbackIndex) {
    // `findData` gives -1 when no entry holds the value, e.g. a stored interval of 45 s selects
    // `fallbackIndex`.
    const int index = list->findData(value);
    list->setCurrentIndex(index >= 0 ? index : fallbackIndex);
}

int SelectedInt(const QComboBox* list) {
    return list->currentData().toInt();
}

}  // namespace dezimo
