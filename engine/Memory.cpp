// The memory register M: store, recall and exchange, and the recall of a
// value into the display that the constant registers share.
#include "engine/Memory.h"

#include <string>
#include <utility>

#include "engine/Entry.h"
#include "numbers/NumberText.h"
#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

const std::string MemoryMark = "  M";
const std::string BlankLine(20, ' ');

}  // namespace

void StoreInMemory(CalcState& state) {
  // With nothing typed, XRegister and the text are rebuilt from the display; a typed entry keeps
  // its text and goes to the tape as it stands.
  if (state.EntryLength == 0) {
    TakeDisplay(state);
    state.XRegister = RoundToEightPlaces(state.XRegister);
    state.EntryBuffer = RightAligned17(ShortNumberText(state.XRegister));
  }
  state.MemoryRegister = state.XRegister;
  state.Accumulator = state.XRegister;
  state.Operand = state.XRegister;
  AddTapeLine(state, state.EntryBuffer + MemoryMark);
  // Set before the blank line is added, so the view line is the one marked M.
  state.Tape.TapeViewLine = state.Tape.LineCount;
  AddTapeLine(state, BlankLine);
  RedrawTapeAtEnd(state);
  NoticeMemoryChanged(state);
}

void RecallMemory(CalcState& state) { RecallValue(state, state.MemoryRegister); }

void RecallValue(CalcState& state, double value) {
  state.XRegister = RoundToEightPlaces(value);
  state.EntryBuffer = RightAligned17(ShortNumberText(value));
  // A length above zero makes the recalled value count as an entry, so a following store or
  // exchange uses it instead of taking the display again.
  state.EntryLength = static_cast<int16_t>(state.EntryBuffer.size());
  Put(state.console, Layout::DisplayValue, WithMark(state.EntryBuffer, state.PendingOp));
}

void ExchangeWithMemory(CalcState& state) {
  // This must precede the swap, or M would receive whatever XRegister last held.
  if (state.EntryLength == 0) TakeDisplay(state);
  std::swap(state.XRegister, state.MemoryRegister);
  // After the swap M holds the former display number: with 5 shown and 3 in M, the tape line reads
  // 5 and the new entry is 3.
  state.EntryBuffer = ShortNumberText(state.MemoryRegister);
  NoticeMemoryChanged(state);
  AddTapeLine(state, FullLayoutLine(state.EntryBuffer, MemoryMark));
  state.Tape.TapeViewLine = state.Tape.LineCount;
  AddTapeLine(state, BlankLine);
  RedrawTapeAtEnd(state);
  // The former M counts as typed.
  state.EntryBuffer = ShortNumberText(state.XRegister);
  state.EntryLength = static_cast<int16_t>(state.EntryBuffer.size());
  ShowEntryAsTyped(state);
}

}  // namespace quillpad
