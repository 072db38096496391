// The dialogue steps on the tape: the cancel bar, the question loop with its
// key rules, the answer and result lines, and the failure-checked formula
// steps that the loan and linear-fit calculations share.
#include "engine/Dialogue.h"

#include <cmath>
#include <string>

#include "engine/Entry.h"
#include "numbers/NumberText.h"
#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"
#include "widgets/DateTime.h"

namespace quillpad {

namespace {

constexpr int MaxAnswerCharacters = 16;
constexpr unsigned char F4Scan = Key::F1 + 3;
const KeyCode CancelKey = KeyCode::Char('C');
const KeyCode EnterKey = KeyCode::Char(Key::Enter);


// "0"-"9" and ".": up to 16 characters while the value typed so far is
// below the entry limit.
void TypeAnswerCharacter(CalcState& state, char c) {
  if (state.EntryLength >= MaxAnswerCharacters || !(state.XRegister < FixedRangeLimit)) return;
  if (state.EntryLength == 0) {
    state.EntryBuffer = std::string(1, c);
    Blank(state.console, Layout::DisplayLine);
  } else {
    state.EntryBuffer += c;
  }
  state.EntryLength = static_cast<int16_t>(state.EntryBuffer.size());
  double value = 0;
  if (RunStep(state, [&] { value = TextToNumber(state.EntryBuffer); })) {
    // Rounded half up to 8 places whatever its size.
    state.XRegister = RoundDecimalHalfUp8(value);
  }
  EchoEntry(state);
}

// Backspace: the last character goes; XRegister stays.
void DeleteAnswerCharacter(CalcState& state) {
  if (state.EntryLength <= 0) return;
  --state.EntryLength;
  state.EntryBuffer.resize(static_cast<std::size_t>(state.EntryLength));
  Blank(state.console, Layout::DisplayEntry);
  EchoEntry(state);
}

// F4: "-" in front of the answer or taken away again; XRegister stays.
void ToggleAnswerSign(CalcState& state) {
  if (state.EntryLength == 0) {
    state.EntryBuffer.assign(1, '-');
  } else if (state.EntryBuffer.front() == '-') {
    state.EntryBuffer.erase(0, 1);
  } else {
    state.EntryBuffer.insert(state.EntryBuffer.begin(), '-');
  }
  state.EntryLength = static_cast<int16_t>(state.EntryBuffer.size());
  Blank(state.console, Layout::DisplayEntry);
  EchoEntry(state);
}

void HandlePromptKey(CalcState& state) {
  const KeyCode& key = state.LastKey;
  if (key.IsChar()) {
    const unsigned char c = key.Character();
    if ((c >= '0' && c <= '9') || c == '.') {
      TypeAnswerCharacter(state, static_cast<char>(c));
    } else if (c == Key::Backspace) {
      DeleteAnswerCharacter(state);
    } else if (c == Key::Esc) {
      state.LastKey = CancelKey;
    }
  } else if (key.IsExtended() && key.Scan() == F4Scan) {
    ToggleAnswerSign(state);
  }
}

}  // namespace

void StartDialogue(CalcState& state) {
  Console& console = state.console;
  Blank(console, ColourRole::CommandBar, Layout::CommandBar);
  Put(console, Layout::CommandBarText, "<Esc> to cancel");
}

void AddLabelLine(CalcState& state, std::string_view label) {
  AddTapeLine(state, std::string(label) + " **");
  RedrawTapeAtEnd(state);
}

bool PromptStep(CalcState& state, std::string_view label) {
  Console& console = state.console;
  bool cancelRequested = false;
  AddLabelLine(state, label);
  // A cancelled question gives the registers back as they were when it was
  // asked, so the dropped answer cannot enter the calculation afterwards.
  const double xBefore = state.XRegister;
  state.EntryLength = 0;
  state.LastKey = KeyCode();
  console.TimerOff();
  while (!(state.LastKey == EnterKey)) {
    state.LastKey = console.PollKey();
    const bool noKey = state.LastKey.Empty();
    HandlePromptKey(state);
    ShowDateTime(console);
    if (state.LastKey == CancelKey) cancelRequested = true;
    // With the terminal gone every poll answers Esc: no Enter will come.
    if (console.EndRequested()) {
      cancelRequested = true;
      break;
    }
    if (noKey) console.WaitForInput();
  }
  if (cancelRequested) {
    state.XRegister = xBefore;
    RedrawTapeAtEnd(state);  // the display line shows the current result again
  }
  return cancelRequested;
}

double TakeAnswer(CalcState& state, AfterAnswer next) {
  if (state.EntryLength == 0) {
    // Nothing typed: Enter takes the value the display line shows.
    state.XRegister = RoundToEightPlaces(state.Accumulator);
    state.EntryBuffer = ShortNumberText(state.XRegister);
  }
  const std::string answer = state.EntryBuffer;
  double value = 0;
  RunStep(state, [&] { value = TextToNumber(answer); });
  state.console.TimerOn();
  AddTapeLine(state, WithMark(answer, Operator::None));
  RedrawTapeAtEnd(state);
  if (next == AfterAnswer::Question) {
    state.XRegister = 0;
    state.Accumulator = 0;
  }
  return value;
}

void AddResultLine(CalcState& state, std::string_view suffix) {
  state.ChainLength = 0;
  state.PendingOp = Operator::None;
  AddTapeLine(state, FullLayoutLine(ShortNumberText(state.XRegister), suffix));
  state.Tape.TapeViewLine = state.Tape.LineCount;
  RedrawTapeAtEnd(state);
}

void WriteResult(CalcState& state, double value, std::string_view suffix) {
  state.XRegister = RoundToEightPlaces(value);
  state.Accumulator = state.XRegister;
  AddResultLine(state, suffix);
}

void EndDialogue(CalcState& state) { NoticeDialogueEnded(state); }

double FormulaValue(CalcState& state, const std::function<double()>& formula) {
  double value = 0;
  RunStep(state, [&] { value = CheckedResult(formula()); });
  return value;
}

double Quotient(double numerator, double divisor) {
  if (divisor == 0) throw Failure{ErrorKind::DivisionByZero};
  return CheckedResult(numerator / divisor);
}

double Power(double base, double exponent) {
  if (base == 0 && exponent < 0) throw Failure{ErrorKind::DivisionByZero};
  return CheckedResult(std::pow(base, exponent));
}

}  // namespace quillpad
