// A storm of random keys through the real main loop: nothing may crash,
// the tape stays within its store and at rest holds at most 179 lines, and
// what Esc saves reads back as the same tape.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "console/VirtualConsole.h"
#include "shell/MainLoop.h"
#include "shell/StartUp.h"
#include "shell/StateFile.h"
#include "tape/TapeStore.h"

namespace quillpad {
namespace {

std::vector<KeyCode> StormKeys() {
  std::vector<KeyCode> keys;
  for (char c : std::string("0123456789.EeDd+-*xX/=CcMmRrAa \t\b\r")) keys.push_back(KeyCode::Char(c));
  keys.push_back(KeyCode::Char(Key::Divide));
  for (int n = 2; n <= 10; ++n) keys.push_back(FKey(n));
  for (int n = 2; n <= 10; ++n) keys.push_back(ShiftFKey(n));
  for (int n = 1; n <= 10; ++n) keys.push_back(CtrlFKey(n));
  for (unsigned char scan : {Key::Home, Key::Up, Key::PageUp, Key::Left, Key::Right, Key::End, Key::Down,
                             Key::PageDown, Key::Insert, Key::Delete}) {
    keys.push_back(KeyCode::Extended(scan));
  }
  return keys;
}

TEST(KeyStorm, HundredThousandRandomKeys) {
  VirtualConsole vc;
  vc.AddFile("C:\\CALC\\CALC.DAT", "0\r\n0\r\n1.5\r\n-2\r\n1D+200\r\n0\r\n0\r\n1E-200\r\n");
  CalcState state{vc};
  PrepareCalculator(state);

  const std::vector<KeyCode> keys = StormKeys();
  std::mt19937 random(20261220);
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
  for (int i = 0; i < 100000; ++i) {
    const KeyCode key = keys[pick(random)];
    vc.PushKey(key);
    // The space bar's screen saver drops two keys, ends on the next, then
    // drops three more.
    if (key == KeyCode::Char(Key::Space)) {
      for (int k = 0; k < 6; ++k) vc.PushKey(KeyCode::Char('A'));
    }
    MainLoopPass(state);
    ASSERT_EQ(vc.PendingKeys(), 0u) << "key " << i;
    ASSERT_LE(state.Tape.LineCount, TapeStore::Slots) << "key " << i;
    ASSERT_LE(state.EntryBuffer.size(), 18u) << "key " << i;
  }
  // At rest (the next pass has trimmed) the tape holds at most 179 lines.
  MainLoopPass(state);
  EXPECT_LE(state.Tape.LineCount, TapeKeptLines);
  EXPECT_GT(state.Tape.LineCount, 0);

  const TapeStore before = state.Tape;
  vc.PushKey(KeyCode::Char(Key::Esc));
  EXPECT_THROW(MainLoopPass(state), ProgramExit);
  CalcState reloaded{vc};
  PrepareCalculator(reloaded);
  ASSERT_EQ(reloaded.Tape.LineCount, before.LineCount);
  for (int i = 1; i <= before.LineCount; ++i) {
    std::string original = before.Lines[i];
    if (original.size() > 20) original = original.substr(original.size() - 20);
    EXPECT_EQ(reloaded.Tape.Lines[i], MendTapeLine(original)) << "line " << i;
  }
}

}  // namespace
}  // namespace quillpad
