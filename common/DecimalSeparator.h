#pragma once
// The user's decimal separator for numbers shown in texts ("1,5" in a German locale).

namespace dezimo {

// The decimal point of the user's numeric locale (LC_ALL, else LC_NUMERIC, else LANG). Falls back
// to '.' when none is set or the named locale is not installed. Determined once per process;
// callable from any thread.
char UserDecimalSeparator();

}  // namespace dezimo
