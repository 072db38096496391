// VirtualConsole: the complete in-memory console for tests, with in-memory
// stand-ins for the platform's services beside it. A cell grid, a queue of
// scripted keys, a virtual clock that tests set and advance; an in-memory
// drive tree for text files, a recording printer that can be told to fail,
// processes and tape locks that tests arrange, and a StartProgram that
// records the program and ends the run. Services() hands the four services
// on as the programs' code takes them.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Failure.h"
#include "platform/Platform.h"
#include "terminal/Console.h"

namespace quillpad {

// Thrown by WaitForInput when the key script is used up and the allowed
// idle time has passed: the scenario is over.
struct ScriptEnded {};

class VirtualConsole : public Console,
                       public TextFiles,
                       public Printer,
                       public Processes,
                       public ProgramStarter {
 public:
  VirtualConsole();

  // This console's files, printer, processes and program starter.
  Platform Services() { return Platform{*this, *this, *this, *this}; }

  // --- Keys ---
  void PushKey(const KeyCode& key) { keys_.push_back(key); }
  // Where keys come from once the queue is empty (an empty KeyCode: none).
  void SetKeySource(std::function<KeyCode()> source) { keySource_ = std::move(source); }
  // Keys in the notation of the key table, separated by blanks:
  // "5 + 3 Enter", "F1", "Shift+F4", "Ctrl+F10", "Up", "PgDn", "Esc",
  // "Space", "Backspace", "Tab", "Ins", "Del", "Home", "End"; any other
  // word is typed character by character ("12.5" is four keys). "÷" is 246.
  void Type(std::string_view script);
  std::size_t PendingKeys() const { return keys_.size(); }
  // How many virtual seconds WaitForInput may let pass, from now on and
  // after each key, once the keys are used up before it ends the scenario
  // with ScriptEnded (default 0).
  void SetIdleAllowance(double seconds) {
    idleAllowance_ = seconds;
    idleUsed_ = 0;
  }

  // --- Clock: local date and time, advanced only by tests and waits ---
  void SetDateTime(int year, int month, int day, int hour, int minute, double second);
  void Advance(double seconds);

  // --- Drive tree (DOS paths) ---
  void AddFile(std::string_view dosPath, std::string contents);
  void AddDirectory(std::string_view dosPath);
  bool HasFile(std::string_view dosPath) const;
  std::string FileContents(std::string_view dosPath) const;
  // The next CommitReplace / BeginReplace / OpenSource fails with kind
  // once (with reason, when given); a commit only for the file at onlyPath
  // when one is given.
  void FailNextCommit(int kind, std::string reason = {}, std::string_view onlyPath = {}) {
    failCommit_ = Failure{kind, std::move(reason)};
    failCommitKey_ = onlyPath.empty() ? std::string() : Key(onlyPath);
  }
  void FailNextOpen(int kind, std::string reason = {}) { failOpen_ = Failure{kind, std::move(reason)}; }

  // --- Processes and the tape lock ---
  // Another calculator (process holder) holds the tape lock on dosFolder.
  void HoldTapeLockElsewhere(std::string_view dosFolder, long holder) {
    foreignLocks_[dosFolder.empty() ? "." : Key(dosFolder)] = holder;
  }
  // The folders this run locked.
  const std::set<std::string>& LockedFolders() const { return ownLocks_; }
  static constexpr long OwnProcessId = 4242;

  // --- Printer ---
  const std::string& PrinterBytes() const { return printed_; }
  // Every printer output fails with kind until cleared with 0.
  void SetPrinterFailure(int kind) { printerFailure_ = kind; }

  // The terminal goes away (as on SIGHUP): from now on PollKey answers Esc.
  void HangUp() { hungUp_ = true; }
  // Signal number asks the program to end: from now on PollKey answers Esc.
  void RequestEnd(int signalNumber) {
    hungUp_ = true;
    endSignal_ = signalNumber;
  }

  // --- What happened ---
  const std::vector<std::string>& StartedPrograms() const { return started_; }
  int Beeps() const { return beeps_; }
  std::string RowText(int row) const { return screen_.RowText(row); }
  const Cell& At(int row, int column) const { return screen_.At(row, column); }
  // The 25 rows as text, each row's trailing blanks kept.
  std::string ScreenText() const;

  // --- Console ---
  void Beep() override { ++beeps_; }
  bool EndRequested() const override { return hungUp_; }
  int EndSignal() const override { return endSignal_; }
  KeyCode PollKey() override;
  void WaitForInput(double maxSeconds = -1) override;
  float TimeOfDaySeconds() override;
  std::string CurrentDateText() override;
  std::string CurrentTimeText() override;
  double MonotonicSeconds() override { return monotonic_; }
  void PrinterWrite(std::string_view text) override;
  void PrinterEndLine() override;
  void PrinterFormFeed() override;
  void StartProgram(std::string_view dosPath) override;
  void DeleteFile(std::string_view dosPath) override;
  TapeLock LockTape(std::string_view dosFolder) override;
  // Removes the files of the folder whose names start with "." and end in ".TMP".
  void RemoveStaleTemporaries(std::string_view dosFolder) override;
  long ProcessId() override { return OwnProcessId; }

 protected:
  // The in-memory drive tree has no links: Links changes nothing.
  std::unique_ptr<ByteSource> OpenSource(std::string_view dosPath, Links links) override;
  void BeginReplace(std::string_view dosPath, Links links) override;
  void CommitReplace(const std::string& contents) override;
  void AbortReplace() override;

 private:
  std::string Key(std::string_view dosPath) const;
  void CheckDirectory(const std::string& key) const;

  std::deque<KeyCode> keys_;
  std::function<KeyCode()> keySource_;
  double idleAllowance_ = 0;
  double idleUsed_ = 0;
  // Local time as days since 1970-01-01 and seconds into the day.
  long days_ = 0;
  double secondOfDay_ = 0;
  double monotonic_ = 1000.0;
  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  std::string replacing_;
  Failure failCommit_{0};
  std::string failCommitKey_;
  Failure failOpen_{0};
  std::map<std::string, long> foreignLocks_;
  std::set<std::string> ownLocks_;
  int endSignal_ = 0;
  std::string printed_;
  int printerFailure_ = 0;
  std::vector<std::string> started_;
  int beeps_ = 0;
  bool hungUp_ = false;
};

}  // namespace quillpad
