// A storm of random keys through the real calculator: every key of the key
// table and many that are not, dialogs included, Esc and F1 now and then
// (each ends the run; the calculator is then started again from what it
// saved). Nothing may crash, the tape stays within its store and at rest
// holds at most 179 lines, and what is saved reads back as the same tape.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "calculator/MainLoop.h"
#include "calculator/StartUp.h"
#include "calculator/StateFile.h"
#include "tape/TapeLines.h"
#include "tests/support/VirtualConsole.h"

namespace quillpad {
namespace {

std::vector<KeyCode> StormKeys() {
  std::vector<KeyCode> keys;
  for (char c : std::string("0123456789.EeDd+-*xX/=CcMmRrAaSs \t\b\r")) keys.push_back(KeyCode::Char(c));
  keys.push_back(KeyCode::Char(Key::Divide));
  for (int n = 1; n <= 10; ++n) keys.push_back(FKey(n));
  for (int n = 1; n <= 10; ++n) keys.push_back(ShiftFKey(n));
  for (int n = 1; n <= 10; ++n) keys.push_back(CtrlFKey(n));
  for (unsigned char scan : {Key::Home, Key::Up, Key::PageUp, Key::Left, Key::Right, Key::End, Key::Down,
                             Key::PageDown, Key::Insert, Key::Delete}) {
    keys.push_back(KeyCode::Extended(scan));
  }
  return keys;
}

// The tape as CALC.DAT gives it back.
std::vector<std::string> Stored(const TapeStore& tape) {
  std::vector<std::string> lines;
  for (int i = 1; i <= tape.LineCount; ++i) {
    std::string line = tape.Lines[i];
    if (line.size() > 20) line = line.substr(line.size() - 20);
    lines.push_back(MendTapeLine(line));
  }
  return lines;
}

TEST(KeyStorm, HundredThousandRandomKeys) {
  constexpr int Storm = 100000;
  VirtualConsole vc;
  vc.AddFile("C:\\CALC\\CALC.DAT", "0\r\n0\r\n1.5\r\n-2\r\n1D+200\r\n0\r\n0\r\n1E-200\r\n");
  const std::vector<KeyCode> keys = StormKeys();
  std::mt19937 random(20261220);
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
  std::uniform_int_distribution<int> rare(0, 499);
  int produced = 0;
  vc.SetKeySource([&]() -> KeyCode {
    if (produced >= Storm) return KeyCode();
    ++produced;
    return rare(random) == 0 ? KeyCode::Char(Key::Esc) : keys[pick(random)];
  });

  int runs = 0;
  bool stormOver = false;
  while (!stormOver) {
    ++runs;
    CalcState state{vc, vc.Services()};
    PrepareCalculator(state);
    try {
      for (;;) {
        if (!MainLoopPass(state)) {
          if (produced >= Storm) {
            stormOver = true;
            break;
          }
        }
        ASSERT_LE(state.Tape.LineCount, TapeStore::Slots) << "key " << produced;
        ASSERT_LE(state.EntryBuffer.size(), 18u) << "key " << produced;
      }
    } catch (const ScriptEnded&) {
      stormOver = true;  // the keys ran out while a dialog waited for more
    } catch (const ProgramExit&) {
      // Esc or F1 saved the state: it must read back as it was.
      CalcState reloaded{vc, vc.Services()};
      PrepareCalculator(reloaded);
      ASSERT_EQ(Stored(reloaded.Tape), Stored(state.Tape)) << "key " << produced;
      EXPECT_EQ(reloaded.MemoryRegister, state.MemoryRegister);
      continue;
    }
    // At rest (the next pass trims) the tape holds at most 179 lines.
    TrimTape(state);
    EXPECT_LE(state.Tape.LineCount, TapeKeptLines);
  }
  EXPECT_EQ(produced, Storm);
  EXPECT_GT(runs, 10);  // the storm went through many saves and starts
}

}  // namespace
}  // namespace quillpad
