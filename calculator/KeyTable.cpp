// The key table, in the order in which keys are compared. A mouse key goes
// through the same table as the key that the clicked place of the screen
// shows.
#include "calculator/KeyTable.h"

#include <functional>
#include <vector>

#include "engine/Entry.h"
#include "engine/Functions.h"
#include "engine/LinearFit.h"
#include "engine/Loan.h"
#include "engine/Memory.h"
#include "engine/QuickKeys.h"
#include "screen/ConstantRegisters.h"
#include "screen/DecimalSelector.h"
#include "screen/ScreenKeys.h"
#include "screen/ScreenSaver.h"
#include "calculator/StartUp.h"
#include "tape/TapeExport.h"
#include "tape/TapeMessage.h"
#include "tape/TapePrint.h"
#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"

namespace quillpad {

namespace {

using Handler = std::function<void(CalcState&, const KeyCode&)>;

// Maps keys to the calculator's operations. DispatchKey turns a mouse key into the key shown at
// that place, EntryFor searches the table from the front, and the handler of the first match runs
// with the state and that key. Small adapters give operations of different shapes the one Handler
// signature. A key without an entry does nothing.
struct KeyTableEntry {
  std::vector<KeyCode> keys;
  Handler handler;
};

KeyCode Ext(unsigned char scan) { return KeyCode::Extended(scan); }

// Makes one key per character with no case folding, so a letter needs both its forms in the
// string, as in "Mm".
std::vector<KeyCode> Chars(std::string_view characters) {
  std::vector<KeyCode> keys;
  for (char c : characters) keys.push_back(KeyCode::Char(static_cast<unsigned char>(c)));
  return keys;
}

// Fits an operation that needs only the state to the Handler signature by dropping the key.
template <void (*Operation)(CalcState&)>
void Run(CalcState& state, const KeyCode&) {
  Operation(state);
}

// Counts registers from 1 by scan code: Ctrl+F1 gives 1 and Ctrl+F3 gives 3. This relies on
// consecutive scan codes for the keys that use it, Ctrl+F1 to Ctrl+F6.
void Recall(CalcState& state, const KeyCode& key) { RecallConstant(state, key.Scan() - Key::CtrlF1 + 1); }
void Type(CalcState& state, const KeyCode& key) { EnterCharacter(state, static_cast<char>(key.Character())); }
void AddOrSubtract(CalcState& state, const KeyCode& key) {
  // Everything but '+' subtracts, so only the plus and minus rows may use this handler.
  AddOrSubtractKey(state, key.Character() == '+' ? Operator::Add : Operator::Subtract);
}
void MultiplyOrDivide(CalcState& state, const KeyCode& key) {
  const unsigned char c = key.Character();
  // Both division characters are tested here; whatever else the table sends, '*', 'X' or 'x',
  // multiplies. A new division key must be added here as well as in its row.
  MultiplyOrDivideKey(state, (c == '/' || c == Key::Divide) ? Operator::Divide : Operator::Multiply);
}

const std::vector<KeyTableEntry>& KeyTable() {
  // Built once, on the first call, and constant afterwards, so the entry pointers that EntryFor
  // returns stay valid. A key listed in two rows would only ever reach the earlier one.
  static const std::vector<KeyTableEntry> table = {
      {{FKey(1)}, Run<HelpKey>},
      {{ShiftFKey(1)}, Run<ExportTape>},
      {{CtrlFKey(1)}, Recall},
      {{FKey(2)}, Run<ClearTape>},
      {{ShiftFKey(2)}, Run<ExchangeWithMemory>},
      {{CtrlFKey(2)}, Recall},
      {{FKey(3)}, Run<PrintTape>},
      {{ShiftFKey(3)}, Run<LinearFit>},
      {{CtrlFKey(3)}, Recall},
      {{FKey(4)}, Run<ChangeSign>},
      {{ShiftFKey(4)}, Run<ReciprocalKey>},
      {{CtrlFKey(4)}, Recall},
      {{FKey(5)}, Run<SquareRootKey>},
      {{ShiftFKey(5)}, Run<SquareKey>},
      {{CtrlFKey(5)}, Recall},
      {{ShiftFKey(6)}, Run<PowerKey>},
      {{FKey(6)}, Run<SineKey>},
      {{CtrlFKey(6)}, Recall},
      {{FKey(7)}, Run<CosineKey>},
      {{ShiftFKey(7)}, Run<LoanPayment>},
      {{ShiftFKey(8)}, Run<LoanBalance>},
      {{FKey(8)}, Run<TangentKey>},
      {{FKey(9)}, Run<CommonLogKey>},
      {{ShiftFKey(9)}, Run<TapeMessage>},
      {{FKey(10)}, Run<NaturalLogKey>},
      {{ShiftFKey(10)}, Run<PiKey>},
      {{CtrlFKey(10)}, Run<EditConstantRegisters>},
      {{Ext(Key::End)}, Run<ScrollEnd>},
      {{Ext(Key::Home)}, Run<ScrollHome>},
      {{KeyCode::Char(Key::Space)}, Run<ScreenSaverKey>},
      {Chars("Ss"), Run<EditSaverDelay>},
      {Chars("1234567890"), Type},
      {Chars(".EeDd"), Type},
      {Chars("Mm"), Run<StoreInMemory>},
      {Chars("Rr"), Run<RecallMemory>},
      {Chars("Cc"), Run<ClearCalculation>},
      {Chars("+"), AddOrSubtract},
      {Chars("-"), AddOrSubtract},
      {Chars("*Xx"), MultiplyOrDivide},
      {{KeyCode::Char('/'), KeyCode::Char(Key::Divide)}, MultiplyOrDivide},
      {{Ext(Key::Down)}, Run<ScrollDown>},
      {{Ext(Key::PageUp)}, Run<ScrollPageUp>},
      {{Ext(Key::PageDown)}, Run<ScrollPageDown>},
      {{Ext(Key::Up)}, Run<ScrollUp>},
      {{Ext(Key::Left)}, Run<MoreDecimalPlaces>},
      {{Ext(Key::Right)}, Run<FewerDecimalPlaces>},
      {{KeyCode::Char(Key::Enter), KeyCode::Char('=')}, Run<Equals>},
      {{KeyCode::Char(Key::Backspace)}, Run<DeleteLastCharacter>},
  };
  return table;
}

// The entry of the key table for key, or none.
const KeyTableEntry* EntryFor(const KeyCode& key) {
  if (key.Empty()) return nullptr;
  for (const KeyTableEntry& entry : KeyTable()) {
    for (const KeyCode& candidate : entry.keys) {
      if (candidate == key) return &entry;
    }
  }
  return nullptr;
}

}  // namespace

void DispatchKey(CalcState& state, const KeyCode& key) {
  // The handler gets the translated key, not the mouse key, because Recall and Type read the scan
  // code or character from it.
  const KeyCode shown = key.IsMouse() ? KeyOfMouse(key.Mouse()) : key;
  if (const KeyTableEntry* entry = EntryFor(shown)) entry->handler(state, shown);
}

// Looks the key up as it is: unlike DispatchKey, it does not translate a mouse key first.
bool InKeyTable(const KeyCode& key) { return EntryFor(key) != nullptr; }

}  // namespace quillpad
