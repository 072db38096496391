// Recalling a constant register.
#include "screen/ConstantRegisters.h"

#include <string>

#include "engine/Entry.h"

namespace quillpad {

void RecallConstant(CalcState& state, int n) {
  if (n < 1 || n > 6) return;
  const double value = state.ConstantRegisters[n];
  state.XRegister = RoundToEightPlaces(value);
  std::string text = std::string(20, ' ') + ShortNumberText(value);
  state.EntryBuffer = text.substr(text.size() - 17);
  state.EntryLength = 17;
  state.console.MoveCursor(13, 30);
  state.console.WriteText(state.EntryBuffer + state.PendingOp);
}

}  // namespace quillpad
