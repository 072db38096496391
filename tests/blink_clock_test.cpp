// Drawn blinking: the phases on the clock, the wake-up of a wait only while
// something blinks, and which console drivers show blinking as a bright
// background.
#include "terminal/BlinkClock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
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

// The drivers as sysfs lists them: a folder per driver with its name and
// whether it is bound; a folder without a name is no driver.
TEST(BlinkClock, ConsoleDriversReadFromTheirFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / ("vtconsole-" + std::to_string(getpid()));
  fs::remove_all(folder);
  const auto driver = [&](const char* name, const char* text, const char* bind) {
    fs::create_directories(folder / name);
    if (text != nullptr) std::ofstream(folder / name / "name") << text << "\n";
    std::ofstream(folder / name / "bind") << bind << "\n";
  };
  driver("vtcon0", "(S) dummy device", "0");
  driver("vtcon1", "(M) frame buffer device", "1");
  driver("vtcon2", nullptr, "1");
  std::vector<ConsoleDriver> drivers = ConsoleDrivers(folder.string());
  std::sort(drivers.begin(), drivers.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  ASSERT_EQ(drivers.size(), 2u);
  EXPECT_EQ(drivers[0].Name, "(M) frame buffer device");
  EXPECT_TRUE(drivers[0].Bound);
  EXPECT_EQ(drivers[1].Name, "(S) dummy device");
  EXPECT_FALSE(drivers[1].Bound);
  EXPECT_TRUE(BlinkShownAsBright(drivers));
  fs::remove_all(folder);
  EXPECT_TRUE(ConsoleDrivers(folder.string()).empty());
}

}  // namespace
}  // namespace quillpad
