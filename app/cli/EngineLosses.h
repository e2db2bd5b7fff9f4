#pragma once
// The warning dezimo-cli prints when the level calculator fell behind its input: samples it
// never measured (more than the 15 s input ring behind) or notifications it could not post.
// Either means the printed and saved levels miss part of the input.

#include <cstdint>

namespace dezimo {

// Prints one line per kind of loss on standard error, prefixed by `command`; nothing when both
// counts are 0.
void warnOfEngineLosses(const char* command, std::uint64_t lostSamples, std::uint64_t droppedPosts);

}  // namespace dezimo
