// TerminalConsole: the console on a real terminal. It keeps the 80 x 25 cell
// model and sends only what changed (through the terminal writer, with the
// terminal's terminfo capabilities); curses sets the terminal up and reads
// the keys, which the console decodes into PC key codes (and its mouse
// reports into mouse keys); the console gives the terminal back with its
// own writes, which never wait past an end request; it sleeps in poll()
// while waiting.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Failure.h"
#include "platform/Platform.h"
#include "platform/PrinterPort.h"
#include "terminal/Console.h"
#include "terminal/KeyDecoder.h"
#include "terminal/TerminalWriter.h"

namespace quillpad {

class TerminalConsole : public Console, public ProgramStarter {
 public:
  // Takes the terminal over for full-screen use (throws std::runtime_error
  // when the terminal type cannot be used).
  TerminalConsole();
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;
  // Gives the terminal back.
  ~TerminalConsole() override;

  // Gives the terminal back in its normal state: cooked mode, the usual
  // cursor. Safe to call more than once.
  void Restore();

  void Beep() override;
  // Shows the screen's changes, then takes the oldest key without waiting.
  KeyCode PollKey() override;
  // Shows the screen's changes, then sleeps until input, the next second of
  // the clock, the idle timer's deadline, maxSeconds or a signal.
  void WaitForInput(double maxSeconds = -1) override;
  // True once a signal asked the program to end (SIGHUP, SIGTERM, SIGINT,
  // SIGQUIT, SIGUSR1, the real-time signals, ...) or the terminal went away.
  bool EndRequested() const override;
  // That signal's number; SIGHUP when the terminal went away; else 0.
  int EndSignal() const override;

  // Local time of day in seconds since midnight, with the fraction.
  float TimeOfDaySeconds() override;
  // Today's local date, mm-dd-yyyy.
  std::string CurrentDateText() override;
  // The local time, hh:mm:ss.
  std::string CurrentTimeText() override;
  // Seconds of a clock that never goes back (the idle timer's).
  double MonotonicSeconds() override;

  // Replaces this program with the program file at dosPath (execv). A
  // missing or unusable file throws its Failure, with the cause in words
  // ("not found", "not executable", "not a program"), the screen
  // untouched; after an end request the run ends instead (ProgramExit).
  void StartProgram(std::string_view dosPath) override;

 private:
  // Chooses the sequences the terminal gets from its terminfo entry and
  // its name: the cursor's, the bell, mouse reporting, cursor shapes, the
  // keyboard protocol's query and the way into full-screen use.
  void ChooseSequences();
  // Works out the bytes that give the terminal back, for Restore and for
  // the signal handlers, and arms the handlers with them.
  void PrepareGivingBack();
  // Sends the changed cells and the cursor to the terminal.
  void Present();
  // Follows the terminal's size: the plain message when it is too small,
  // else a full repaint from the cell model.
  void CheckSize();
  // Sends the terminal's cursor shape: 4 underline, 2 block, 0 default.
  void SendCursorShape(int shape);
  // Switches the terminal's mouse reporting on or off (when it is not so
  // already): on while the program's screen is shown, off while the
  // too-small message stands and whenever the terminal is given back.
  void SendMouseMode(bool on);
  // Switches the kitty keyboard protocol's disambiguated keys on (push) or
  // off (pop) where the terminal answered its query, at the same places as
  // the mouse reporting.
  void SendKeyboardMode(bool on);
  // The sequence of a cursor shape (as SendCursorShape takes it) on this
  // terminal.
  std::string CursorShapeText(int shape) const;
  // Hides or shows the terminal's cursor.
  void ShowCursor(bool visible);
  // Takes the terminal again after another program or the shell had it
  // (a failed hand-off, a stop): the program's modes and, where it had
  // been given back, its full screen and keypad; everything repainted.
  void TakeTerminalAgain(bool wasGivenBack);
  // Reads what the terminal has sent into the key decoder.
  void FetchInput();

  bool active_ = false;
  bool linuxConsole_ = false;
  bool tooSmall_ = false;
  bool forceCursor_ = true;
  bool shownVisible_ = false;
  int shownShape_ = -1;
  bool mouseOn_ = false;
  // What the terminal has, from terminfo (and the terminal's name): mouse
  // reporting, DECSCUSR cursor shapes, a parser safe for the keyboard
  // protocol's query; and whether it answered that query.
  bool mouseReports_ = false;
  bool cursorShapes_ = false;
  bool keyboardQuery_ = false;
  bool keyboardAvailable_ = false;
  bool keyboardOn_ = false;
  // The terminal's strings for the cursor, the bell, taking the terminal
  // (full screen, keypad) and giving it back.
  // The terminal has a screen of its own for full-screen use (smcup).
  bool ownScreen_ = false;
  // terminfo's cursor shape sequence (Ss), empty where it has none.
  std::string cursorShapeFormat_;
  std::string hideCursor_;
  std::string showCursor_;
  std::string bell_;
  std::string enterText_;
  std::string leaveText_;
  // What the terminal shows, and the bytes that change it.
  TerminalWriter writer_;
  KeyDecoder decoder_;
};

// What a program does with the terminal and the platform's services.
using TerminalProgram = std::function<void(Console&, const Platform&)>;

// Runs program on the terminal: sets the terminal up, runs the program
// with the real files, processes, the printer on printerPort and the
// terminal console as the starter of the other program, and restores the
// terminal however it ends. A ProgramExit's message is
// then shown on the normal terminal. Returns the process exit status: the
// ProgramExit's, or 128 + N after an ordinary end that signal N asked for
// (the terminal gone counts as SIGHUP). Where standard input or output is
// not a terminal, says so on standard error, naming programName, and
// returns 1 at once.
int RunOnTerminal(std::string_view programName, std::unique_ptr<PrinterPort> printerPort,
                  const TerminalProgram& program);

}  // namespace quillpad
