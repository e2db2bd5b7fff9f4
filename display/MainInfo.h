#pragma once
// What a main value field shows for a display kind: its value text, unit and state
// (GetMainInfo), its caption (GetDisplayLabel), its explanation (GetDisplayInfo), and whether it
// carries the progress bar of the averaging window or the preview indicator. Texts come in the
// current language. Pure functions of a FieldInputs copy, any thread.

#include <string>

#include "display/FieldInputs.h"

namespace dezimo {

struct TMainInfo {
    std::string mainText = "---";  // the digits, "---" without a value, empty for kind 0
    std::string unitText;
    int brushId = 0;         // the level state 0..5 (LevelState.h)
    double roughVal = -1.0;  // the value that decided the state, dB; -1 when none
};

// Value, unit and state of a kind. Kinds that need a running measurement (`in.measuring`) show
// "---" without a state otherwise.
TMainInfo GetMainInfo(int kind, const FieldInputs& in);

// The caption of a field showing `kind`.
std::string GetDisplayLabel(int kind, const FieldInputs& in);

// The explanation of a kind (shown when a field is clicked and in the display selection dialog);
// paragraphs are separated by one blank line (CR LF CR LF).
std::string GetDisplayInfo(int kind, const FieldInputs& in);

// True when the kind's field draws the progress bar of the Leq window: kinds 2 and 3 while a
// measurement runs, the window is not full yet and the option ("showProgress") is on.
bool ShowsProgressBar(int kind, bool showProgressOption, const FieldInputs& in);

// The kind whose caption the preview indicator names (4 or 5), or 0 when the field has none: in
// colour modes 2 and 3 the expected Leq colours kinds 2, 3 and 8 whenever the regulation has
// fixed intervals or the window is not full yet.
int PreviewIndicatorKind(int kind, const FieldInputs& in);

// The Leq slot of the regulation averages over fixed clock-aligned intervals.
bool HasFixedIntervals(const FieldInputs& in);

}  // namespace dezimo
