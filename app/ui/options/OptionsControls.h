#pragma once
// The building blocks of the options pages: round check boxes (one `SelBoxPanel` row each),
// titled groups, and drop-down lists whose entries carry the stored value they stand for. The
// drop-down lists and entry boxes take the layout's input colours from the application palette.
// User-interface thread.

#include <QString>
#include <QVariant>

class QComboBox;
class QGroupBox;
class QVBoxLayout;
class QWidget;

namespace dezimo {

class SelBoxPanel;

// A round check box labelled with text `textId`, not ticked.
SelBoxPanel* NewRoundCheck(const char* name, int textId, QWidget* parent);
bool IsTicked(const SelBoxPanel* check);
// Ticks or clears the box whether it is enabled or not, and repaints it.
void SetTicked(SelBoxPanel* check, bool ticked);
// Enables or disables the box, keeping its tick, and repaints it.
void SetCheckEnabled(SelBoxPanel* check, bool enabled);

// A group box titled with text `titleId`; its contents go into `contents` (a vertical layout).
QGroupBox* NewGroup(const char* name, int titleId, QWidget* parent, QVBoxLayout** contents);

QComboBox* NewValueList(const char* name, QWidget* parent);
void AddChoice(QComboBox* list, const QString& text, const QVariant& value);
// Selects the entry of `value`; an entry that holds no such value selects `fallbackIndex`.
void SelectValue(QComboBox* list, const QVariant& value, int fallbackIndex);
int SelectedInt(const QComboBox* list);

}  // namespace dezimo
