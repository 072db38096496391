// The recovery file: a header line naming the process that wrote it, then
// exactly the lines CALC.DAT would hold. It is the program's own file: a
// symbolic link in its place is never read nor written through.
#include "calculator/RecoveryFile.h"

#include "calculator/StateFile.h"

namespace quillpad {

namespace {

constexpr const char* HeaderWord = "QUILLPAD RECOVERY ";
// Seconds between two writes of the recovery file.
constexpr double WriteInterval = 1.0;

std::string RecoveryPath(const CalcState& state) { return state.InstallDir + RecoveryFileName; }

// Failures of the recovery file are passed over: it is a safety net, and
// the next change tries again.
const FailureHandlerFn PassOver = [](const Failure&) { return StepAnswer::Skip; };

}  // namespace

void NoteChange(CalcState& state) { state.Keeping.ChangePending = true; }

void KeepRecoveryFile(CalcState& state, bool idle) {
  CalcState::Safekeeping& keeping = state.Keeping;
  if (!keeping.ChangePending) return;
  const double now = state.console.MonotonicSeconds();
  if (now < keeping.NextWrite + (idle ? 0.0 : WriteInterval)) return;
  keeping.ChangePending = false;
  const std::vector<std::string> lines = StateFileLines(state);
  if (lines == keeping.Written) return;  // nothing stored has changed
  keeping.NextWrite = now + WriteInterval;
  WriteRecoveryFile(state, lines);
}

double RecoveryWaitSeconds(CalcState& state) {
  if (!state.Keeping.ChangePending) return -1;
  const double wait = state.Keeping.NextWrite - state.console.MonotonicSeconds();
  return wait > 0 ? wait : 0;
}

bool WriteRecoveryFile(CalcState& state, const std::vector<std::string>& lines) {
  CalcState::Safekeeping& keeping = state.Keeping;
  if (lines == keeping.Written) return keeping.RecoveryFileWritten;
  std::vector<std::string> file;
  file.reserve(lines.size() + 1);
  file.push_back(HeaderWord + std::to_string(state.platform.processes.ProcessId()));
  file.insert(file.end(), lines.begin(), lines.end());
  if (!WriteStateFile(state, RecoveryPath(state), PassOver, file, Links::NeverFollow)) return false;
  keeping.Written = lines;
  keeping.RecoveryFileWritten = true;
  return true;
}

void RemoveRecoveryFile(CalcState& state) {
  RunStep(PassOver, [&] { state.platform.files.DeleteFile(RecoveryPath(state)); });
  state.Keeping.RecoveryFileWritten = false;
}

bool RecoverState(CalcState& state) {
  Failure failure{0};
  // The process number in the header decides nothing: numbers start again
  // after a reboot, so the crashed run's number may well belong to a living
  // process now. The tape lock, taken before this, says that no other run
  // of this tape is alive: the file is from a run that is over, or from
  // this one across the hand-off to the help viewer and back.
  // The state changes only once the whole file has been read.
  return LoadStateFile(state, RecoveryPath(state), failure, HeaderWord, Links::NeverFollow);
}

}  // namespace quillpad
