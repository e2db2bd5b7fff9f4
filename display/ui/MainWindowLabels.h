#pragma once
// Relabelling the main window on a change of language (Ctrl+D, Ctrl+E, the language menu, and
// the forced relabelling after the settings were applied). User-interface thread.

class QWidget;

namespace dezimo {

// Gives every menu and action of `window` named in the main-window caption table
// (MainWindowCaptions.h, matched by object name) its text in the current language, and the
// value fields inside `window` their captions and hints.
void ApplyMainWindowCaptions(QWidget* window);

// `SetGuiLabels`: without force a request for the language in force does nothing and returns
// false; otherwise the language becomes `lang`, the current layout is applied again (forced),
// and `window` is relabelled (ApplyMainWindowCaptions). An invalid language changes nothing.
bool SetGuiLabels(QWidget* window, int lang, bool force);

}  // namespace dezimo
