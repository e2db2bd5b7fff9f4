#pragma once
// One tab of the options dialog `TdzpOptionen`. The dialog edits a copy of the settings
// (`OptionsValues`); each page fills its controls from that copy when the dialog opens and writes
// them back when the user confirms with OK. Cancel leaves the copy unused, so nothing changes;
// a page that changes something outside the copy while it is open (a live preview on the
// lighting node) undoes it in `Discard`.
//
// User-interface thread.

#include <QString>
#include <QWidget>

#include "settings/DezimoSettings.h"

namespace dezimo {

// The values the options dialog edits: the settings model and the three options that live in the
// event data record (saved to Default.dzm on OK).
struct OptionsValues {
    DezimoSettings settings;
    int valueIntervalSeconds = 60;   // value interval of the record and the graph
    int minCorrectionSplDb = -60;    // minimum level of a correction measurement (-40, -60, -80)
    bool correctionWithMusic = false;
};

class OptionsPage : public QWidget {
public:
    using QWidget::QWidget;

    // The tab's caption in the current language.
    virtual QString Title() const = 0;
    // Fills the controls (the dialog opens).
    virtual void Load(const OptionsValues& values) = 0;
    // Writes the controls back (OK).
    virtual void Store(OptionsValues& values) const = 0;
    // Undoes what the page changed outside the values while open (Cancel).
    virtual void Discard() {}
};

}  // namespace dezimo
