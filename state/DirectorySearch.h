// The install-directory search that both programs share: the fixed list of
// candidate directories and the step that moves on to the next one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/CalcFolder.h"
#include "platform/Failure.h"
#include "terminal/Console.h"

namespace quillpad {

inline constexpr const char* NotFoundMessage =
    "Can not find QUILLPAD files, they must be in a QUILLPAD directory.";

// Attempts 1 to 22, tried in this order after the initial C:\CALC\.
extern const std::array<const char*, 23> InstallDirCandidates;  // [0] unused

// What the terminal shows after the search gave up: the message, then on
// the lines below it where the search began (C:\CALC\ and the Linux folder
// that is that drive folder below driveRoot) and how to set QUILLPAD up.
std::string NotFoundText(const std::string& driveRoot);

// The message for a program file that could not be started: what it is
// ("the help viewer"), its DOS path and the failure's cause, then on the
// line below the Linux file that stands for it below driveRoot (control
// bytes escaped).
std::string StartFailedText(std::string_view what, const std::string& dosPath, const Failure& failure,
                            const std::string& driveRoot);

// Adds 1 to attempt; for 1..22 sets installDir to that candidate and
// returns (the caller retries the failed step). At 23 clears the screen,
// writes the message and ends the program (throws ProgramExit with
// NotFoundText for this machine's drive root, status 1).
void DirectorySearchStep(Console& console, std::string& installDir, int16_t& attempt);

}  // namespace quillpad
