// Drawn blinking: the phases on the clock, the wake-up of a wait only while
// something blinks, and which console drivers show blinking as a bright
// background.
#include "terminal/BlinkClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillpad {
namespace {

TEST(BlinkClock, HalfSecondPhasesShownThenHidden) {
  struct Case {
    double Seconds;
    bool Shown;
    double WakeAt;
  };
  const std::vector<Case> cases = {
      {0.0, true, 0.5},        {0.25, true, 0.5},       {0.4999, true, 0.5},  {0.5, false, 1.0},
      {0.75, false, 1.0},      {1.0, true, 1.5},        {1.2, true, 1.5},     {1.5, false, 2.0},
      {12345.5, false, 12346}, {12346.1, true, 12346.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BlinkShownAt(c.Seconds), c.Shown) << c.Seconds;
    const double wake = BlinkWakeAt(true, c.Seconds);
    EXPECT_DOUBLE_EQ(wake, c.WakeAt) << c.Seconds;
    // The wake-up is in the future and starts the other phase.
    EXPECT_GT(wake, c.Seconds);
    EXPECT_NE(BlinkShownAt(wake), c.Shown) << c.Seconds;
  }
}

TEST(BlinkClock, NoWakeUpWhileNothingBlinks) {
  for (double seconds : {0.0, 0.5, 7.3}) EXPECT_LT(BlinkWakeAt(false, seconds), 0) << seconds;
}

// Waking at each wake-up and asking again gives one wake-up per phase: the
// wait never spins.
TEST(BlinkClock, OneWakeUpPerPhase) {
  double now = 100.2;
  int wakeUps = 0;
  for (double next = BlinkWakeAt(true, now); next <= 110.2; next = BlinkWakeAt(true, now)) {
    EXPECT_NEAR(next - now, wakeUps == 0 ? 0.3 : BlinkPhaseSeconds, 1e-9);
    now = next;
    ++wakeUps;
  }
  EXPECT_EQ(wakeUps, 20);
}

TEST(BlinkClock, OnlyTheFrameBufferConsoleShowsBlinkingAsBright) {
  struct Case {
    const char* Name;
    std::vector<ConsoleDriver> Drivers;
    bool Bright;
  };
  const std::vector<Case> cases = {
      {"frame buffer", {{"(S) dummy device", false}, {"(M) frame buffer device", true}}, true},
      {"VGA text", {{"(S) VGA+", true}}, false},
      {"VGA text with a frame buffer unbound", {{"(S) VGA+", true}, {"(M) frame buffer device", false}}, false},
      {"VGA and frame buffer bound", {{"(S) VGA+", true}, {"(S) frame buffer device", true}}, false},
      {"dummy only (no console)", {{"(S) dummy device", true}}, false},
      {"none found", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(BlinkShownAsBright(c.Drivers), c.Bright) << c.Name;
}

}  // namespace
}  // namespace quillpad
