// Range check shared by every arithmetic step.
#include "state/CalcState.h"

#include <cmath>

namespace quillpad {

// Stops infinite or undefined results by throwing a Failure before a caller can store them, and
// passes change notices to the screen through pointers that may be null.
double CheckedResult(double value) {
  if (std::isinf(value)) throw Failure{ErrorKind::Overflow};
  if (std::isnan(value)) throw Failure{ErrorKind::IllegalArgument};
  return value;
}

void NoticeMemoryChanged(CalcState& state) {
  if (state.Notices.MemoryChanged != nullptr) state.Notices.MemoryChanged(state);
}

void NoticeDialogueEnded(CalcState& state) {
  if (state.Notices.DialogueEnded != nullptr) state.Notices.DialogueEnded(state);
}

}  // namespace quillpad
