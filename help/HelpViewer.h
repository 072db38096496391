// The help viewer program QP-HELP: the status bar, the help index with its
// highlight and arrow-key loop, the help pages and the hand-back to the
// calculator with its own search for the calculator's program file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/CalcFolder.h"
#include "platform/ProgramStarter.h"
#include "state/DirectorySearch.h"
#include "terminal/Console.h"
#include "terminal/KeyCode.h"

namespace quillpad {

// All the help viewer knows; it starts afresh on every start of the program.
struct HelpViewerState {
  std::string InstallDir = InitialInstallDir;
  int16_t DirSearchAttempt = 0;
  int16_t SelectedTopic = 1;  // 1 to 26; unchanged while a page is shown
  KeyCode LastKey;            // the key the index loop read last
};

// Runs the whole help viewer: status bar, index, pages. Never returns; ends
// by starting the calculator in its place or by throwing ProgramExit. A
// click on a topic of the index highlights it and opens its page, as the
// arrows and Enter do; a click on a page returns to the index, as Enter.
[[noreturn]] void RunHelpViewer(Console& console, ProgramStarter& programs);

// The status bar in the banner's colours with "QUILLPAD" in the middle;
// painted once at start.
void DrawStatusBar(Console& console);

// The whole help index with the selected topic highlighted.
void DrawHelpIndex(Console& console, const HelpViewerState& state);

// One step of the index loop for key: the arrows move the highlight (Up and
// Down through the topics in number order, wrapping from 26 to 1; Left and
// Right to the other column of the same row); other keys change nothing.
void MoveSelection(Console& console, HelpViewerState& state, const KeyCode& key);

// The framed page of topic (1 to 26), without its loop.
void DrawHelpPage(Console& console, int topic);

// Draws the selected topic's page and waits: Enter (or a click on the page)
// redraws the index and returns, Esc starts the calculator.
void ShowHelpPage(Console& console, ProgramStarter& programs, HelpViewerState& state);

// Starts InstallDir + "QUILLPAD.EXE" in place of the help viewer; a file not
// found moves the directory search on. Never returns.
[[noreturn]] void StartCalculator(Console& console, ProgramStarter& programs, HelpViewerState& state);

}  // namespace quillpad
