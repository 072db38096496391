// The parts of the console contract that both consoles share: cursor forms,
// the random source and the idle timer.
#include "terminal/Console.h"

#include <cstring>

namespace quillpad {

void Console::MoveCursor(int row, int column, bool visible) {
  screen_.MoveCursor(row, column);
  screen_.SetCursorVisible(visible);
}

void Console::MoveCursor(int row, int column, bool visible, int startLine, int stopLine) {
  MoveCursor(row, column, visible);
  screen_.SetCursorShape(startLine, stopLine);
}

void Console::SeedRandom(float seed) {
  uint32_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  randomState_ = (bits ^ (bits >> 16)) & 0xFFFFFFu;
}

float Console::NextRandom() {
  // A 24-bit linear congruential generator, as desk-top BASICs had.
  randomState_ = (randomState_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  return static_cast<float>(randomState_) / static_cast<float>(1u << 24);
}

void Console::SetInterval(int seconds, IdleTimer::Handler handler) {
  timer_.SetInterval(seconds, std::move(handler), MonotonicSeconds());
}

}  // namespace quillpad
