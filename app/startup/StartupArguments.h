#pragma once
// The command line of the desktop program `dezimo`:
//
//   dezimo [FILE] [--quit-after-ms=N] [--welcome-ms=N] [--screenshot=PNG]
//
// FILE: with exactly one file argument, a measurement file (".dzm", any case) becomes
// `FileToOpen` (opened after start-up) and a preset file (".dzo", any case) `PresetToLoad`;
// another extension, or more than one file argument, opens nothing. Paths are made absolute
// against the working folder and normalised.
//
// Options for tests and demonstrations: --quit-after-ms ends the program after N ms through
// the ordinary close path (as if the session ended, so nothing asks), --welcome-ms shortens the
// welcome window (default 15000 ms), --screenshot saves a picture of the screen when
// --quit-after-ms ends the program. Every other argument starting with "-" is an error (Qt's
// own options such as -platform are taken out by Qt before).
//
// Pure function; any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"

namespace dezimo {

inline constexpr int kDefaultWelcomeMs = 15000;

struct StartupArguments {
    std::optional<std::filesystem::path> FileToOpen;
    std::optional<std::filesystem::path> PresetToLoad;
    std::optional<int> quitAfterMs;
    int welcomeMs = kDefaultWelcomeMs;
    std::optional<std::filesystem::path> screenshot;
};

// `args` without the program name.
Result<StartupArguments> classifyArguments(const std::vector<std::string>& args,
                                           const std::filesystem::path& workingFolder);

// The usage text for --help and errors.
const char* startupUsage();

}  // namespace dezimo
