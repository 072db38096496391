// The terminal console: set-up and restore through ncursesw, the cell
// model's changes sent by the terminal writer, key input through curses,
// the waits in poll(), the clock and the exec hand-off. Its writes and
// its signal handlers have files of their own.
#define NCURSES_WIDECHAR 1
#include "terminal/TerminalConsole.h"

#include <curses.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <term.h>
#include <unistd.h>
// term.h names terminfo's numbers as macros; these two are ordinary words here.
#undef lines
#undef columns

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Cp437.h"
#include "platform/DiskFiles.h"
#include "platform/DosPath.h"
#include "platform/EndRequest.h"
#include "platform/EscapedText.h"
#include "platform/Failure.h"
#include "platform/GlyphFallbacks.h"
#include "terminal/BlinkClock.h"
#include "terminal/ConsoleKeymap.h"
#include "terminal/CursesKeys.h"
#include "terminal/TerminalOutput.h"
#include "terminal/TerminalSequences.h"
#include "terminal/TerminalSignals.h"

namespace quillpad {

namespace {

// A terminal that hung up, or whose input reads as ended, has nobody
// typing at it any more: that asks the program to end, as SIGHUP does.
bool TerminalGone(short revents) {
  int waiting = 0;
  return (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ||
         ((revents & POLLIN) != 0 && ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0);
}

enum class Woken { Input, Timeout, Signal };

// Sleeps in ppoll() until the terminal has input, timeout passes (to the
// nanosecond, not rounded to milliseconds) or a signal comes. A terminal
// found gone requests the end and counts as the signal.
Woken SleepOnTerminal(const timespec& timeout) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const int ready = ppoll(&input, 1, &timeout, nullptr);
  if (ready == 0) return Woken::Timeout;
  if (ready < 0) return Woken::Signal;
  if (TerminalGone(input.revents)) {
    RequestEnd(SIGHUP);
    return Woken::Signal;
  }
  return Woken::Input;
}

// True when the terminal has input within timeoutMs.
bool InputWithin(int timeoutMs) {
  return SleepOnTerminal(timespec{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L}) == Woken::Input;
}

// The wall clock, read precisely (the coarse clock behind time() lags it by
// up to a scheduler tick, which would show the second before).
timespec RealTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

std::tm LocalTimeNow() {
  const timespec now = RealTimeNow();
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  return local;
}

// Seconds as a wait, rounded up to the microsecond so that a wait for a
// deadline never ends a hair before it.
timespec SecondsAsWait(double seconds) {
  if (seconds <= 0) return timespec{0, 0};
  const auto micros = static_cast<long long>(std::ceil(seconds * 1e6));
  return timespec{static_cast<time_t>(micros / 1000000), static_cast<long>(micros % 1000000) * 1000L};
}

double WaitSeconds(const timespec& wait) { return static_cast<double>(wait.tv_sec) + wait.tv_nsec / 1e9; }

// The terminal's UTF-8 needs a UTF-8 character type; numbers never depend
// on the locale, so LC_NUMERIC stays "C".
void SetUpLocale() {
  std::setlocale(LC_ALL, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || std::strcmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  std::setlocale(LC_NUMERIC, "C");
}

// Curses reads the keys from this pad: a pad is never refreshed by a
// read, so curses itself never writes to the screen the writer keeps.
WINDOW* inputPad = nullptr;

// The terminal type as a message can name it, control bytes escaped.
std::string PrintableTerminalType() {
  const char* term = std::getenv("TERM");
  return EscapedText(term ? term : "");
}

// Refuses, before anything is written, a terminal type that terminfo does
// not know or whose cursor cannot be moved to a cell (no cup: TERM=dumb).
void RefuseUnusableTerminal() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
    throw std::runtime_error("QUILLPAD can not use the terminal type \"" + PrintableTerminalType() +
                             "\": terminfo does not describe it.");
  }
  const bool addressable = !TerminfoString("cup").empty();
  TERMINAL* probed = cur_term;
  set_curterm(nullptr);
  del_curterm(probed);
  if (!addressable) {
    throw std::runtime_error(
        "QUILLPAD can not use the terminal type \"" + PrintableTerminalType() +
        "\": it needs a terminal that can move its cursor to any cell (cup in terminfo).");
  }
}

// Terminals of the xterm family that report the mouse as xterm does and
// take DECSCUSR cursor shapes though their terminfo entries name neither:
// kitty, foot and rxvt-unicode.
bool KnownXtermLike(std::string_view name) {
  return name.starts_with("xterm-kitty") || name == "foot" || name.starts_with("foot-") ||
         name.starts_with("rxvt-unicode");
}

// The 80 x 25 screen's cursor in the terminal's 0-based cells.
int ClampRow(int row) { return std::clamp(row, 1, ScreenRows) - 1; }
int ClampColumn(int column) { return std::clamp(column, 1, ScreenColumns) - 1; }

// The Unicode characters the Linux console's font has glyphs for, from the
// font's Unicode map; none where the map can not be read.
std::vector<char32_t> ConsoleFontGlyphs() {
  // Asked with no room first, the console says how many entries there are.
  unimapdesc map{0, nullptr};
  if (ioctl(STDOUT_FILENO, GIO_UNIMAP, &map) != 0 && errno != ENOMEM) return {};
  if (map.entry_ct == 0) return {};
  std::vector<unipair> pairs(map.entry_ct);
  map.entries = pairs.data();
  if (ioctl(STDOUT_FILENO, GIO_UNIMAP, &map) != 0) return {};
  std::vector<char32_t> glyphs;
  glyphs.reserve(map.entry_ct);
  for (std::size_t i = 0; i < map.entry_ct && i < pairs.size(); ++i) glyphs.push_back(pairs[i].unicode);
  return glyphs;
}

// The writer's capabilities: terminfo's, with the colours the environment
// asks for (COLORTERM, QUILLPAD_COLORS, NO_COLOR); on the Linux console the
// fallbacks of the glyphs its font lacks, and blinking drawn by the writer
// where the console shows it as a bright background.
TerminalCapabilities WriterCapabilities(bool linuxConsole) {
  TerminalCapabilities caps = CapabilitiesOfTerminal();
  ColourSources sources = ColourSourcesOfTerminal();
  sources.ColorTerm = std::getenv("COLORTERM");
  sources.QuillpadColors = std::getenv("QUILLPAD_COLORS");
  sources.NoColor = std::getenv("NO_COLOR");
  caps.Colours = ChooseColours(sources);
  if (linuxConsole && IsVirtualConsole(STDOUT_FILENO)) {
    caps.GlyphFallbacks = GlyphFallbacks(ConsoleFontGlyphs());
    caps.BlinkByRedraw = BlinkShownAsBright(ConsoleDrivers("/sys/class/vtconsole"));
  }
  return caps;
}

// Starts curses on the terminal in raw mode, without echo; it reads the
// keys (from the input pad) and never writes the screen.
void StartCurses() {
  set_escdelay(25);
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    throw std::runtime_error("QUILLPAD can not use the terminal type \"" + PrintableTerminalType() + "\".");
  }
  raw();
  noecho();
  nonl();
  if (inputPad == nullptr) inputPad = newpad(1, 1);
  if (inputPad == nullptr) throw std::runtime_error("QUILLPAD can not set up the terminal's input.");
  keypad(inputPad, TRUE);
  nodelay(inputPad, TRUE);
}

// What the terminal's keys send, beyond what terminfo says.
KeyboardLayout LayoutOfKeyboard() {
  // Terminals whose F13 is ESC[25~ (Linux console, rxvt) send F11-F20 for
  // Shift+F1..F10.
  const bool shiftedFunctionKeysAreF11 = TerminfoString("kf13") == "\x1b[25~";
  // xterm announces itself in XTERM_VERSION and mlterm in MLTERM; only
  // there, and not in tmux or screen started from them, are U+00B0 ..
  // U+00B9 their Alt+digit.
  const char* metaTerminal = std::getenv("XTERM_VERSION");
  if (metaTerminal == nullptr) metaTerminal = std::getenv("MLTERM");
  KeyboardLayout layout{shiftedFunctionKeysAreF11,
                        XtermMetaDigits(metaTerminal, std::getenv("TMUX"), std::getenv("STY"))};
  // On a Linux virtual console its own keymap says what the F keys send.
  if (std::optional<ConsoleKeymap> keymap = ReadConsoleKeymap(STDIN_FILENO)) {
    layout.consoleKeys = BuildConsoleKeyTable(*keymap);
  }
  return layout;
}

}  // namespace

TerminalConsole::TerminalConsole() {
  // Our handlers go in before curses starts, so that curses keeps its hands
  // off SIGINT and SIGTERM (it installs its own only where none is set).
  InstallSignalHandlers();
  SetUpLocale();
  KeepModesBefore();
  RefuseUnusableTerminal();
  StartCurses();
  active_ = true;
  ChooseSequences();
  writer_ = TerminalWriter(WriterCapabilities(linuxConsole_));
  OpenTerminalOutput();
  KeepProgramModes();
  PrepareGivingBack();
  WriteToTerminal(hideCursor_);
  decoder_ = KeyDecoder(LayoutOfKeyboard());
  decoder_.ReadShiftStateWith([] { return ReadConsoleShiftState(STDIN_FILENO); });
  CheckSize();
  // The answer comes when it comes: FetchInput takes it (a terminal that
  // does not answer sees nothing more of the protocol).
  if (keyboardQuery_) WriteToTerminal(KeyboardQuery);
}

void TerminalConsole::ChooseSequences() {
  const char* type = std::getenv("TERM");
  const std::string_view term = type != nullptr ? type : "";
  linuxConsole_ = term.starts_with("linux");
  ownScreen_ = !TerminfoString("smcup").empty();
  cursorShapeFormat_ = TerminfoString("Ss");
  hideCursor_ = TerminfoString("civis");
  showCursor_ = TerminfoString("cnorm");
  bell_ = TerminfoString("bel");
  // Mouse reporting where terminfo has the mouse key or xterm's mouse
  // switch; the cursor shape where it has Ss (or on the Linux console, in
  // its own form); both on the xterm-like terminals known to have them.
  const bool xtermLike = KnownXtermLike(term);
  mouseReports_ = !TerminfoString("kmous").empty() || !TerminfoString("XM").empty() || xtermLike;
  cursorShapes_ = linuxConsole_ || !cursorShapeFormat_.empty() || xtermLike;
  // The keyboard protocol's query goes only where an unknown sequence
  // cannot show: a terminal that moves its cursor with ANSI CSI sequences
  // (cup starts with ESC [) and reports the mouse as xterm does; never the
  // Linux console.
  keyboardQuery_ = !linuxConsole_ && mouseReports_ && TerminfoString("cup").starts_with("\x1b[");
  enterText_ = TerminfoString("smcup") + TerminfoString("smkx");
}

void TerminalConsole::PrepareGivingBack() {
  std::string clearing;
  if (!ownScreen_) {
    // No screen of its own to leave: the calculator's screen is cleared in
    // white on black, then the terminal gets its plain attributes.
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    TerminalWriter clearer = writer_;
    clearing = clearer.Message({}, rows, columns) + clearer.PlainAttributes();
  }
  std::string modes = showCursor_ + TerminfoString("rmkx") + TerminfoString("rmcup");
  if (cursorShapes_) modes += CursorShapeText(0);
  leaveText_ = clearing + modes;

  ClearGivingBackText();
  if (mouseReports_) AddGivingBackText(MouseOff);
  AddGivingBackText(TerminfoString("sgr0"));
  // A clear too long for the text (blanks written one by one over a large
  // terminal) is left out; the modes always go in.
  AddGivingBackText(clearing);
  AddGivingBackText(modes);
  AddGivingBackText("\r\n");
  ArmEmergencyRestore();
}

TerminalConsole::~TerminalConsole() { Restore(); }

void TerminalConsole::Restore() {
  if (!active_) return;
  SendMouseMode(false);
  SendKeyboardMode(false);
  std::string plain = writer_.PlainAttributes();
  if (ownScreen_) {
    // The cursor to the bottom-left corner first, as curses leaves it, for
    // a terminal whose screen of its own is the same screen after all.
    int rows = 0;
    int columns = 0;
    getmaxyx(stdscr, rows, columns);
    if (rows > 0) plain += writer_.MoveCursor(rows - 1, 0) + "\r";
  }
  WriteToTerminal(plain);
  writer_.Forget();
  active_ = false;
  // The terminal is given back with the program's own bounded writes, not
  // curses's (those wait for ever on a terminal that does not read).
  WriteToTerminal(leaveText_);
  shownShape_ = 0;
  PutModesBefore();
  DisarmEmergencyRestore();
}

void TerminalConsole::TakeTerminalAgain(bool wasGivenBack) {
  PutProgramModes();
  if (wasGivenBack) {
    WriteToTerminal(enterText_);
    keyboardOn_ = false;
  }
  // Mouse reporting is switched on again in any case: whoever had the
  // terminal meanwhile may have switched it off.
  mouseOn_ = false;
  shownShape_ = -1;
  shownVisible_ = false;
  writer_.Forget();
  CheckSize();
}

void TerminalConsole::ShowCursor(bool visible) { WriteToTerminal(visible ? showCursor_ : hideCursor_); }

void TerminalConsole::SendKeyboardMode(bool on) {
  if (!keyboardAvailable_ || on == keyboardOn_) return;
  WriteToTerminal(on ? KeyboardPush : KeyboardPop);
  keyboardOn_ = on;
  NoteKeyboardPushed(on);
}

void TerminalConsole::Present() {
  if (!active_) return;
  if (const Continuation after = TakeContinuation(); after.continued) TakeTerminalAgain(after.gaveBack);
  const uint32_t dirty = screen_.TakeDirtyRows();
  if (tooSmall_) return;  // the model goes on; the screen is repainted when it fits again
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  const CursorState& cursor = screen_.Cursor();
  const bool cursorChanged = forceCursor_ || screen_.CursorChanged();
  // Showing the cursor may reset its shape (the Linux console's cnorm
  // does), so the shape is sent again whenever the cursor reappears.
  const bool reappears = cursor.visible && (!shownVisible_ || forceCursor_);
  // A cursor that goes is hidden before the cells change, one that comes
  // is shown once they have.
  if (cursorChanged && !cursor.visible) ShowCursor(false);
  writer_.SetCursorCell(cursor.visible, ClampRow(cursor.row), ClampColumn(cursor.column));
  writer_.SetBlinkPhase(BlinkShownAt(MonotonicSeconds()));
  std::string bytes = writer_.Update(screen_, dirty, rows, columns);
  // A hidden cursor stays where the last change left it.
  if (cursor.visible && (cursorChanged || !bytes.empty())) {
    bytes += writer_.MoveCursor(ClampRow(cursor.row), ClampColumn(cursor.column));
  }
  WriteToTerminal(bytes);
  if (cursorChanged && cursor.visible) ShowCursor(true);
  if (cursor.visible) {
    // Scan lines 9-10 are the thin normal cursor (underline); a cursor that
    // starts below its end or covers more lines is the insert block.
    const bool block = cursor.startLine > cursor.stopLine || cursor.stopLine - cursor.startLine >= 3;
    const int shape = block ? 2 : 4;
    if (shape != shownShape_ || reappears) SendCursorShape(shape);
  }
  shownVisible_ = cursor.visible;
  screen_.MarkCursorShown();
  forceCursor_ = false;
}

void TerminalConsole::SendMouseMode(bool on) {
  if (on == mouseOn_) return;
  mouseOn_ = on;
  if (mouseReports_) WriteToTerminal(on ? MouseOn : MouseOff);
}

void TerminalConsole::SendCursorShape(int shape) {
  shownShape_ = shape;
  if (cursorShapes_) WriteToTerminal(CursorShapeText(shape));
}

std::string TerminalConsole::CursorShapeText(int shape) const {
  if (linuxConsole_) return shape == 2 ? "\x1b[?6c" : shape == 4 ? "\x1b[?2c" : "\x1b[?0c";
  if (!cursorShapeFormat_.empty() && shape != 0) {
    if (const char* filled = tiparm(cursorShapeFormat_.c_str(), shape); filled != nullptr) return filled;
  }
  return "\x1b[" + std::to_string(shape) + " q";
}

void TerminalConsole::CheckSize() {
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  forceCursor_ = true;
  if (rows < ScreenRows || columns < ScreenColumns) {
    tooSmall_ = true;
    ShowCursor(false);
    const std::string message = "QUILLPAD needs a terminal of at least 80 x 25; this one is " +
                                std::to_string(columns) + " x " + std::to_string(rows) +
                                ". Make it larger to go on; no other key acts until then. Esc saves and quits.";
    // Wrapped at blanks to the width there is, in white on black.
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < message.size() && static_cast<int>(lines.size()) < rows && columns > 0) {
      std::size_t take = std::min<std::size_t>(columns, message.size() - at);
      if (at + take < message.size()) {
        std::size_t blank = message.rfind(' ', at + take);
        if (blank != std::string::npos && blank > at) take = blank - at;
      }
      lines.push_back(message.substr(at, take));
      at += take;
      while (at < message.size() && message[at] == ' ') ++at;
    }
    // Nothing on the message can be clicked, and its one key is Esc as
    // the terminal sends it without the keyboard protocol: both are off
    // before the message shows, so a key read after it is seen is plain.
    SendMouseMode(false);
    SendKeyboardMode(false);
    WriteToTerminal(writer_.Message(lines, rows, columns));
    return;
  }
  tooSmall_ = false;
  // Repainted whole at the next Present.
  writer_.Forget();
  SendMouseMode(true);
  SendKeyboardMode(true);
}

void TerminalConsole::Beep() {
  if (active_) WriteToTerminal(bell_);
}

void TerminalConsole::FetchInput() {
  if (!active_) return;
  for (;;) {
    if (decoder_.HasKey() && !decoder_.Pending()) return;
    wint_t character = 0;
    const int got = wget_wch(inputPad, &character);
    if (got == ERR) {
      if (!decoder_.Pending()) return;
      // curses waited its escape delay after the ESC already, so a lone
      // ESC is the Esc key now; a sequence that came in pieces gets a
      // little longer to finish.
      if (decoder_.InsideSequence() && InputWithin(50)) continue;
      decoder_.InputPaused();
      continue;
    }
    if (got == KEY_CODE_YES) {
      const int code = static_cast<int>(character);
      if (code == KEY_RESIZE) {
        CheckSize();
        Present();
        continue;
      }
      PushCursesKey(decoder_, code, CursesBoundString);
      continue;
    }
    decoder_.PushCharacter(static_cast<char32_t>(character));
    if (decoder_.TakeKeyboardProtocolAnswer() && keyboardQuery_ && !keyboardAvailable_) {
      keyboardAvailable_ = true;
      if (!tooSmall_) SendKeyboardMode(true);
    }
  }
}

KeyCode TerminalConsole::PollKey() {
  if (EndRequested()) return KeyCode::Char(Key::Esc);
  Present();
  FetchInput();
  if (EndRequested()) return KeyCode::Char(Key::Esc);
  // While the screen cannot be shown no key may act unseen (F2 would clear
  // the tape): only Esc, which saves and quits, gets through.
  while (tooSmall_ && decoder_.HasKey()) {
    const KeyCode key = decoder_.TakeKey();
    if (key == KeyCode::Char(Key::Esc)) return key;
  }
  return decoder_.TakeKey();
}

void TerminalConsole::WaitForInput(double maxSeconds) {
  if (EndRequested() || !active_) return;
  Present();
  FetchInput();
  if (decoder_.HasKey() || EndRequested()) return;

  // Until the true start of the wall clock's next second (the banner shows
  // seconds, read afterwards from the same clock) ...
  timespec now = RealTimeNow();
  timespec nextSecond = NextSecondStart(now);
  // ... or the idle timer's deadline, or the caller's limit (monotonic).
  double limit = Timer().Deadline();
  if (maxSeconds >= 0) {
    const double until = MonotonicSeconds() + maxSeconds;
    limit = limit < 0 ? until : std::min(limit, until);
  }
  for (;;) {
    timespec wait = TimeUntil(now, nextSecond);
    // A wall clock set back by more than the second waited for: the next
    // second from where it stands now.
    if (WaitSeconds(wait) > 1.0) {
      nextSecond = NextSecondStart(now);
      wait = TimeUntil(now, nextSecond);
    }
    bool forSecond = true;
    if (limit >= 0 && limit - MonotonicSeconds() < WaitSeconds(wait)) {
      wait = SecondsAsWait(limit - MonotonicSeconds());
      forSecond = false;
    }
    // While blinking cells are drawn by phases, the wait wakes for the
    // next phase too, redraws them and sleeps on.
    const double blinkAt = BlinkWakeAt(writer_.Blinking(), MonotonicSeconds());
    const bool forBlink = blinkAt >= 0 && blinkAt - MonotonicSeconds() < WaitSeconds(wait);
    if (forBlink) wait = SecondsAsWait(blinkAt - MonotonicSeconds());
    // Input or a signal ends the wait early: the caller looks at what it
    // changed. A terminal found gone requests the end, so the next PollKey
    // answers Esc.
    const Woken woken = SleepOnTerminal(wait);
    if (woken == Woken::Timeout && forBlink) {
      Present();
      now = RealTimeNow();
      continue;
    }
    if (woken != Woken::Timeout || !forSecond) return;
    // Woken a hair before the second (the wall clock was adjusted): the
    // rest is slept, so that the banner never shows the second gone by.
    now = RealTimeNow();
    const timespec left = TimeUntil(now, nextSecond);
    if (left.tv_sec == 0 && left.tv_nsec == 0) return;
  }
}

bool TerminalConsole::EndRequested() const { return quillpad::EndRequested(); }

int TerminalConsole::EndSignal() const { return EndSignalNumber(); }

float TerminalConsole::TimeOfDaySeconds() {
  const timespec now = RealTimeNow();
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
  return static_cast<float>(std::min(seconds, 86399.99));
}

std::string TerminalConsole::CurrentDateText() {
  const std::tm local = LocalTimeNow();
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  return text;
}

std::string TerminalConsole::CurrentTimeText() {
  const std::tm local = LocalTimeNow();
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, std::min(local.tm_sec, 59));
  return text;
}

double TerminalConsole::MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

namespace {

// Why a program file could not be started, in words, with its kind. An
// ENOENT from execv itself, the file being there, is a script whose
// interpreter is missing: not a program that can start, not a missing file.
Failure StartFailure(int error, const std::string& path, bool fromExec) {
  switch (error) {
    case ENOENT:
      if (fromExec) return Failure{ErrorKindFromErrno(ENOEXEC), "not a program (its interpreter is missing)"};
      return Failure{ErrorKindForPath(error, path), "not found"};
    case ENOTDIR:
      return Failure{ErrorKindForPath(error, path), "not found"};
    case EACCES:
    case EPERM:
      return Failure{ErrorKindFromErrno(error), "not executable"};
    case ENOEXEC:
    case ELIBBAD:
      return Failure{ErrorKindFromErrno(error), "not a program"};
    default:
      return Failure{ErrorKindForPath(error, path), std::strerror(error)};
  }
}

}  // namespace

void TerminalConsole::StartProgram(std::string_view dosPath) {
  const std::string path = MapDosPath(dosPath, DriveRoot());
  // Everything that can be checked is checked before the terminal is let go.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) throw StartFailure(errno, path, false);
  if (!S_ISREG(info.st_mode)) throw Failure{ErrorKind::AccessError, "not a file"};
  if (access(path.c_str(), X_OK) != 0) throw StartFailure(errno, path, false);

  Present();
  // End signals are held back over the hand-off: pending, they pass to the
  // next program (the mask and pending signals survive execv), which serves
  // them once its handlers are in place. An end already requested is not
  // handed on: the run ends here.
  const sigset_t ending = EndSignals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &ending, &before);
  if (EndRequested()) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    throw ProgramExit{};
  }
  // Hand the terminal over in cooked mode. The terminal's input is not
  // flushed: keys typed ahead wait in it for the next program.
  const bool wasActive = active_;
  Restore();
  char* const arguments[] = {const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), arguments);
  const int error = errno;

  // The start failed after all: take the terminal back and repaint; a
  // signal held back meanwhile is served now.
  if (wasActive) {
    active_ = true;
    ArmEmergencyRestore();
    // The terminal is taken back (program modes, the full screen, the
    // keypad); the writer then repaints it whole.
    TakeTerminalAgain(true);
    Present();
  }
  sigprocmask(SIG_SETMASK, &before, nullptr);
  throw StartFailure(error, path, true);
}

int RunOnTerminal(std::string_view programName, std::unique_ptr<PrinterPort> printerPort,
                  const TerminalProgram& program) {
  // Without a terminal on both sides nobody could see the screen or type:
  // say so and end before anything is touched.
  for (auto [fd, side] : {std::pair{STDIN_FILENO, "input"}, std::pair{STDOUT_FILENO, "output"}}) {
    if (!isatty(fd)) {
      WriteAll(STDERR_FILENO,
               std::string(programName) + " needs a terminal: standard " + side + " is not one.\n");
      return 1;
    }
  }
  std::string message;
  std::string complaint;
  int status = 0;
  try {
    DiskFiles files;
    PortPrinter printer(std::move(printerPort));
    SystemProcesses processes;
    TerminalConsole console;
    try {
      program(console, Platform{files, printer, processes, console});
    } catch (const ProgramExit& exit) {
      message = exit.message;
      status = exit.status;
    }
    console.Restore();
  } catch (const ProgramExit& exit) {
    message = exit.message;
    status = exit.status;
  } catch (const Failure& failure) {
    complaint = "QUILLPAD ended after an unexpected error " + std::to_string(failure.kind) + ".";
    status = 1;
  } catch (const std::exception& error) {
    complaint = error.what();
    status = 1;
  } catch (...) {
    complaint = "QUILLPAD ended after an unexpected error.";
    status = 1;
  }
  // An ordinary end (after the save) that a signal asked for says which
  // one; an end through an error keeps its own status.
  if (status == 0 && EndRequested()) status = 128 + EndSignalNumber();
  // The console is gone here, so the terminal is back in its normal state.
  if (!message.empty()) WriteToTerminal(Cp437ToUtf8(message) + "\n");
  if (!complaint.empty()) WriteAll(STDERR_FILENO, complaint + "\n");
  return status;
}

}  // namespace quillpad
