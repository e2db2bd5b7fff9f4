#pragma once
// Texts that come from files (the documentation texts and messages of a measurement file, the
// names of presets and their files) made harmless before dezimo-cli prints them. Such a text
// could otherwise drive the terminal: set the window title, clear the screen, move the cursor
// or start fake lines. Every control character is shown as \xNN (its hex code): the C0 controls
// except the tab (so also ESC, which opens every escape sequence, and CR and LF), DEL and the C1
// controls U+0080..U+009F; so are bytes that are no UTF-8, which a terminal might take for C1
// controls. Everything else stays as it is, ordinary UTF-8 text included; a tab only moves to
// the next tab stop and is kept. The texts are escaped wherever the output goes (a terminal, a
// pipe or a file that is shown later), so every reader sees the same.

#include <string>
#include <string_view>

namespace dezimo::cli {

std::string printableText(std::string_view text);

// A text of the text table, whose line breaks are CR LF, on one line: each line break (and the
// empty lines it makes) becomes one blank.
std::string singleLineText(std::string_view text);

}  // namespace dezimo::cli
