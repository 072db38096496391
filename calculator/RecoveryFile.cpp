// The recovery file: a header line naming the process that wrote it, then
// exactly the lines CALC.DAT would hold.
#include "calculator/RecoveryFile.h"

#include <cstdlib>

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
  if (!WriteStateFile(state, RecoveryPath(state), PassOver, file)) return false;
  keeping.Written = lines;
  keeping.RecoveryFileWritten = true;
  return true;
}

void RemoveRecoveryFile(CalcState& state) {
  RunStep(PassOver, [&] { state.platform.files.DeleteFile(RecoveryPath(state)); });
  state.Keeping.RecoveryFileWritten = false;
}

bool RecoverState(CalcState& state) {
  Console& console = state.console;
  CalcState recovered{console, state.platform};
  recovered.ErrorHandler = state.ErrorHandler;
  Failure failure{0};
  std::string header;
  if (!LoadStateFile(recovered, RecoveryPath(state), failure, HeaderWord, &header)) return false;
  const long writer = std::strtol(header.c_str() + std::string_view(HeaderWord).size(), nullptr, 10);
  // A recovery file of a calculator that still runs is not taken. This
  // program's own number is that of a run that is over: the hand-off keeps
  // the process number, and the tape lock keeps any other run out.
  if (writer != state.platform.processes.ProcessId() && !state.platform.processes.ProcessGone(writer)) return false;
  TakeStoredState(state, recovered);
  return true;
}

}  // namespace quillpad
