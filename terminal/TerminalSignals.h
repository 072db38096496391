// The signals the terminal console answers, and what their handlers keep
// to give the terminal back without curses. An end signal requests the end
// (the program saves as after Esc); a fault, std::terminate and a stop put
// the terminal back at once with async-signal-safe calls only; a continue
// takes the program's terminal modes again.
#pragma once

#include <csignal>
#include <string_view>

namespace quillpad {

// The signals that ask the program to end: the named ones and the
// real-time ones.
sigset_t EndSignals();

// Handlers for every signal whose default action ends the process, for
// the stop and the continue, and for std::terminate. Handlers (unlike
// ignored signals) go back to the default at an exec, so nothing of this
// passes on to the next program. End signals held back over an exec
// hand-off are delivered here, once the handlers are in place. Installed
// before curses starts, so that curses leaves SIGINT, SIGTERM and SIGTSTP
// to them.
void InstallSignalHandlers();

// Keeps the terminal modes of standard input as they are before the
// program changes them, and puts them back.
void KeepModesBefore();
void PutModesBefore();

// Keeps the terminal modes the program runs in, and puts them back (after
// a stop the handlers do so themselves).
void KeepProgramModes();
void PutProgramModes();

// The bytes that give the terminal back: emptied, then filled piece by
// piece. A piece that no longer fits (the text holds 255 bytes) is left
// out, so the short ones that follow still go in.
void ClearGivingBackText();
void AddGivingBackText(std::string_view piece);

// While armed, a fault, std::terminate and a stop write the giving-back
// bytes (the keyboard protocol's pop first while it is pushed) and put
// the modes from before back. Armed once the text is complete.
void ArmEmergencyRestore();
void DisarmEmergencyRestore();

// Tells the handlers whether the keyboard protocol is pushed.
void NoteKeyboardPushed(bool pushed);

// What stops and continues left for the console since it last asked: the
// process went on after a stop (the terminal is to be taken again and
// repainted), and whether the terminal had been given back before it.
struct Continuation {
  bool continued = false;
  bool gaveBack = false;
};
Continuation TakeContinuation();

}  // namespace quillpad
