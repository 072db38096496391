// The key table, in the order in which keys are compared.
#include "shell/KeyDispatcher.h"

#include <functional>
#include <vector>

#include "engine/Entry.h"
#include "engine/Functions.h"
#include "engine/LinearFit.h"
#include "engine/Loan.h"
#include "engine/Memory.h"
#include "screen/ConstantRegisters.h"
#include "screen/DecimalSelector.h"
#include "screen/ScreenSaver.h"
#include "shell/StartUp.h"
#include "tape/TapeExport.h"
#include "tape/TapeMessage.h"
#include "tape/TapePrint.h"
#include "tape/TapeStore.h"
#include "tape/TapeWindow.h"

namespace quillpad {

namespace {

using Handler = std::function<void(CalcState&, const KeyCode&)>;

// One row of the table: any one of keys sets off handler. The handler is given the key as well, so
// that one function can serve several keys.
struct KeyTableEntry {
  std::vector<KeyCode> keys;
  Handler handler;
};

KeyCode Ext(unsigned char scan) { return KeyCode::Extended(scan); }

// Upper and lower case are different codes and nothing folds them, so a letter command lists both,
// as in "Ss". The cast keeps characters above 127 from turning negative.
std::vector<KeyCode> Chars(std::string_view characters) {
  std::vector<KeyCode> keys;
  for (char c : characters) keys.push_back(KeyCode::Char(static_cast<unsigned char>(c)));
  return keys;
}

// Fits an operation that needs only the state to the Handler signature by dropping the key. The
// operation is a template argument, so each one gets a plain function of its own that the table
// can hold.
template <void (*Operation)(CalcState&)>
void Run(CalcState& state, const KeyCode&) {
  Operation(state);
}

// The register number is the distance from Ctrl+F1: that key gives 0 + 1 = 1 and Ctrl+F6 gives 5 +
// 1 = 6. This needs the six scan codes to be consecutive, and the table must send only those keys
// here.
void Recall(CalcState& state, const KeyCode& key) { RecallConstant(state, key.Scan() - Key::CtrlF1 + 1); }
void Type(CalcState& state, const KeyCode& key) { EnterCharacter(state, static_cast<char>(key.Character())); }
// Whatever is not '+' subtracts, so only '+' and '-' may be routed here.
void AddOrSubtract(CalcState& state, const KeyCode& key) {
  AddOrSubtractKey(state, key.Character() == '+' ? AddOp : SubtractOp);
}
void MultiplyOrDivide(CalcState& state, const KeyCode& key) {
  const unsigned char c = key.Character();
  // The two division characters are named and the rest multiply, which covers '*', 'X' and 'x'. A
  // new division character must be added here as well as to the table, or it would multiply.
  MultiplyOrDivideKey(state, (c == '/' || c == Key::Divide) ? DivideOp : MultiplyOp);
}

// The table is built once, on the first key, and then reused. Clicks arrive as the same key codes,
// so a legend's key acts only if it has a row here. The first match wins: a key entered twice
// would only reach its earlier row.
const std::vector<KeyTableEntry>& KeyTable() {
  static const std::vector<KeyTableEntry> table = {
      {{FKey(1)}, Run<HelpKey>},                     // 1 help: save, hand over
      {{ShiftFKey(1)}, Run<ExportTape>},             // 2
      {{CtrlFKey(1)}, Recall},                       // 3
      {{FKey(2)}, Run<ClearTape>},                   // 4
      {{ShiftFKey(2)}, Run<ExchangeWithMemory>},     // 5
      {{CtrlFKey(2)}, Recall},                       // 6
      {{FKey(3)}, Run<PrintTape>},                   // 7
      {{ShiftFKey(3)}, Run<LinearFit>},              // 8
      {{CtrlFKey(3)}, Recall},                       // 9
      {{FKey(4)}, Run<ChangeSign>},                  // 10
      {{ShiftFKey(4)}, Run<ReciprocalKey>},          // 11
      {{CtrlFKey(4)}, Recall},                       // 12
      {{FKey(5)}, Run<SquareRootKey>},               // 13
      {{ShiftFKey(5)}, Run<SquareKey>},              // 14
      {{CtrlFKey(5)}, Recall},                       // 15
      {{ShiftFKey(6)}, Run<PowerKey>},               // 16
      {{FKey(6)}, Run<SineKey>},                     // 17
      {{CtrlFKey(6)}, Recall},                       // 18
      {{FKey(7)}, Run<CosineKey>},                   // 19
      {{ShiftFKey(7)}, Run<LoanPayment>},            // 20
      {{ShiftFKey(8)}, Run<LoanBalance>},            // 21
      {{FKey(8)}, Run<TangentKey>},                  // 22
      {{FKey(9)}, Run<CommonLogKey>},                // 23
      {{ShiftFKey(9)}, Run<TapeMessage>},            // 24
      {{FKey(10)}, Run<NaturalLogKey>},              // 25
      {{ShiftFKey(10)}, Run<PiKey>},                 // 26
      {{CtrlFKey(10)}, Run<EditConstantRegisters>},  // 27
      {{Ext(Key::End)}, Run<ScrollEnd>},             // 28
      {{Ext(Key::Home)}, Run<ScrollHome>},           // 29
      {{KeyCode::Char(Key::Space)}, Run<ScreenSaverKey>},  // 30
      {Chars("Ss"), Run<EditSaverDelay>},            // 31
      {Chars("1234567890"), Type},                   // 32
      {Chars(".EeDd"), Type},                        // 33
      {Chars("Mm"), Run<StoreInMemory>},             // 34
      {Chars("Rr"), Run<RecallMemory>},              // 35
      {Chars("Cc"), Run<ClearCalculation>},          // 36
      {Chars("+"), AddOrSubtract},                   // 37
      {Chars("-"), AddOrSubtract},                   // 38
      {Chars("*Xx"), MultiplyOrDivide},              // 39
      {{KeyCode::Char('/'), KeyCode::Char(Key::Divide)}, MultiplyOrDivide},  // 40
      {{Ext(Key::Down)}, Run<ScrollDown>},           // 41
      {{Ext(Key::PageUp)}, Run<ScrollPageUp>},       // 42
      {{Ext(Key::PageDown)}, Run<ScrollPageDown>},   // 43
      {{Ext(Key::Up)}, Run<ScrollUp>},               // 44
      {{Ext(Key::Left)}, Run<MoreDecimalPlaces>},    // 45
      {{Ext(Key::Right)}, Run<FewerDecimalPlaces>},  // 46
      {{KeyCode::Char(Key::Enter), KeyCode::Char('=')}, Run<Equals>},  // 47
      {{KeyCode::Char(Key::Backspace)}, Run<DeleteLastCharacter>},     // 48
  };
  return table;
}

}  // namespace

// Runs the handler of the first row that lists the key, before returning to the caller. A key with
// no row, such as Esc, changes nothing.
void KeyDispatcher(CalcState& state, const KeyCode& key) {
  // KeyOfMouse gives an empty code for a press outside the click targets; it ends here without a
  // search.
  if (key.Empty()) return;
  for (const KeyTableEntry& entry : KeyTable()) {
    for (const KeyCode& candidate : entry.keys) {
      if (candidate == key) {
        // For 'x' the search ends at row 39, on its third candidate, and MultiplyOrDivide gets 'x'
        // and picks MultiplyOp. Returning at once keeps one key from setting off two handlers.
        entry.handler(state, key);
        return;
      }
    }
  }
}

}  // namespace quillpad
