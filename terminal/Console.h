// The console contract beneath both programs: the 80 x 25 text screen, the
// keyboard, the clock and calendar, the random source, the idle timer, text
// files on DOS paths, the printer and the start of another program.
// TerminalConsole realises it on a real terminal, VirtualConsole in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/IdleTimer.h"
#include "platform/TapeLock.h"
#include "platform/TextFile.h"
#include "terminal/KeyCode.h"
#include "terminal/ScreenBuffer.h"

namespace quillpad {

class Console {
 public:
  virtual ~Console() = default;

  // --- Screen (never fails) ---
  // Every cell becomes a blank in the current colours; cursor to (1, 1).
  void ClearScreen() { screen_.ClearScreen(); }
  // Foreground 0-31 (16 + n blinks), background 0-7.
  void SetColours(int fg, int bg) { screen_.SetColours(fg, bg); }
  void MoveCursor(int row, int column) { screen_.MoveCursor(row, column); }
  void MoveCursor(int row, int column, bool visible);
  // Also sets the shape: start and stop scan line (9-10 normal, 10-1 insert).
  void MoveCursor(int row, int column, bool visible, int startLine, int stopLine);
  // Code page 437 text from the cursor to the right; no wrap, no scroll.
  void WriteText(std::string_view text) { screen_.WriteText(text); }
  // A short tone.
  virtual void Beep() = 0;
  const ScreenBuffer& Screen() const { return screen_; }

  // --- Keyboard ---
  // The oldest waiting key, or the empty KeyCode at once.
  virtual KeyCode PollKey() = 0;
  // Sleeps until a key is waiting, the clock's second changes, the idle
  // timer falls due, or (when given) maxSeconds have passed. Waiting loops
  // call it after an empty poll, so that nothing spins.
  virtual void WaitForInput(double maxSeconds = -1) = 0;
  // True once the terminal went away or the program was asked to end
  // (SIGHUP, SIGTERM); PollKey then answers Esc.
  virtual bool HangupRequested() const { return false; }
  // The number of the signal that asked the program to end, or 0.
  virtual int EndSignal() const { return 0; }

  // --- Clock and calendar ---
  // Seconds since local midnight, with fractions.
  virtual float TimeOfDaySeconds() = 0;
  // mm-dd-yyyy
  virtual std::string CurrentDateText() = 0;
  // hh:mm:ss, 24-hour
  virtual std::string CurrentTimeText() = 0;
  // A clock that never goes back, for the idle timer.
  virtual double MonotonicSeconds() = 0;

  // --- Random source ---
  void SeedRandom(float seed);
  // 0 <= r < 1
  float NextRandom();

  // --- Idle timer (handler runs at CheckEvents) ---
  void SetInterval(int seconds, IdleTimer::Handler handler);
  void TimerOn() { timer_.TimerOn(MonotonicSeconds()); }
  void TimerOff() { timer_.TimerOff(); }
  void ClearInterval() { timer_.ClearInterval(); }
  // The event check: runs a due idle-timer handler.
  void CheckEvents() { timer_.CheckEvents(MonotonicSeconds()); }
  const IdleTimer& Timer() const { return timer_; }

  // --- Text files (one open at a time; failures throw Failure) ---
  void OpenForReading(std::string_view dosPath, Links links = Links::Follow);
  // Replaces the file when it is closed; until then the old one stays whole.
  void OpenForWriting(std::string_view dosPath, Links links = Links::Follow);
  void CloseFile();
  // Closes whatever is open without writing it (the end after an error).
  void AbandonFile();
  bool FileOpen() const { return mode_ != FileMode::None; }
  // The text, then 13, 10.
  void WriteLine(std::string_view text);
  // A double quote, the text, a double quote, then 13, 10.
  void WriteRecord(std::string_view text);
  // One record of the current line (see TextReader), then the next line.
  std::string ReadRecord();
  bool AtEndOfFile();
  // Removes the file at dosPath; a file that is not there is no failure.
  // Throws Failure.
  virtual void DeleteFile(std::string_view dosPath) = 0;

  // --- The tape's lock and the files beside CALC.DAT ---
  // Takes the lock on the tape kept in the folder dosFolder for the rest of
  // the run, the hand-off to the other program and back included. A lock
  // this run already holds counts as taken; a lock left by a process that
  // is gone is taken over.
  virtual TapeLock LockTape(std::string_view dosFolder) = 0;
  // Removes from dosFolder the temporary files of saves that were cut short
  // by the end of their process.
  virtual void RemoveStaleTemporaries(std::string_view dosFolder) = 0;
  // This program's process number (the hand-off keeps it).
  virtual long ProcessId() = 0;

  // --- Printer (failures throw the printer ErrorKinds) ---
  virtual void PrinterWrite(std::string_view text) = 0;
  virtual void PrinterEndLine() = 0;
  virtual void PrinterFormFeed() = 0;

  // --- Program hand-off ---
  // Ends this program and starts the program file at dosPath in its place.
  // Returns only by throwing: Failure when the start failed.
  virtual void StartProgram(std::string_view dosPath) = 0;

 protected:
  // The file system behind the text files, by DOS path: the bytes of the
  // file, a piece at a time. Throws Failure when it cannot be opened.
  virtual std::unique_ptr<ByteSource> OpenSource(std::string_view dosPath, Links links) = 0;
  // Checks that the file can be replaced (and prepares it); throws Failure.
  virtual void BeginReplace(std::string_view dosPath, Links links) = 0;
  // Replaces the file with contents atomically; throws Failure.
  virtual void CommitReplace(const std::string& contents) = 0;
  virtual void AbortReplace() = 0;

  ScreenBuffer screen_;

 private:
  enum class FileMode { None, Reading, Writing };
  FileMode mode_ = FileMode::None;
  TextReader reader_;
  std::string writeBuffer_;
  IdleTimer timer_;
  uint32_t randomState_ = 0x50000u;
};

}  // namespace quillpad
