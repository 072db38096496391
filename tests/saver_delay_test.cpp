// Tests of the screen-saver delay box ("S"): the value stored for a typed
// text (sign dropped, cut to 85000, fractions kept), the idle interval it
// arms (half to even, within the timer's range), 0 switching the automatic
// saver off, F2 reopening the field, and the screen around the box.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "screen/ScreenSaver.h"
#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

using namespace scenario;

class SaverDelayTest : public ::testing::Test {
 protected:
  // Queues the keys and runs the delay box on them.
  void Delay(const char* keys) {
    sc.vc.Type(keys);
    EditSaverDelay(sc.s);
  }

  Scenario sc;
};

struct DelayCase {
  float before;
  const char* keys;
  float stored;
  int interval;  // 0: no interval
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.before << " + \"" << c.keys << '"'; }

class DelayValues : public SaverDelayTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayValues, StoredDelayAndIdleInterval) {
  const DelayCase& c = GetParam();
  sc.s.ScreenSaverDelay = c.before;
  Delay(c.keys);
  EXPECT_EQ(sc.s.ScreenSaverDelay, c.stored);
  EXPECT_EQ(sc.vc.Timer().HasInterval(), c.interval != 0);
  EXPECT_EQ(sc.vc.Timer().Interval(), c.interval);
  EXPECT_EQ(sc.vc.Timer().IsOn(), c.interval != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, DelayValues,
    ::testing::Values(DelayCase{0, "30 Enter", 30, 30}, DelayCase{0, "-45 Enter", 45, 45},
                      DelayCase{0, "99999 Enter", 85000, 85000}, DelayCase{0, "2.5 Enter", 2.5f, 2},
                      DelayCase{0, "3.5 Enter", 3.5f, 4}, DelayCase{60, "0 Enter", 0, 0},
                      DelayCase{60, "Del Enter", 0, 0}, DelayCase{60, "- Enter", 0, 0},
                      // Esc does not undo the typing.
                      DelayCase{60, "Del 5 Esc", 5, 5},
                      // A positive delay below one second still runs the timer.
                      DelayCase{0, ".2 Enter", 0.2f, 1},
                      // Digits only at first: E is refused.
                      DelayCase{0, "1E2 Enter", 12, 12},
                      // F2 stores the field and reopens it in the general mode.
                      DelayCase{0, "F2 1E2 Enter", 100, 100},
                      DelayCase{0, "F2 1E999 Enter", 85000, 85000},
                      DelayCase{0, "F2 -1E999 Enter", 85000, 85000}));

TEST(IdleInterval, RoundsHalfToEvenWithinTheTimersRange) {
  EXPECT_EQ(IdleIntervalSeconds(0), 0);
  EXPECT_EQ(IdleIntervalSeconds(-3), 0);
  EXPECT_EQ(IdleIntervalSeconds(0.4f), 1);
  EXPECT_EQ(IdleIntervalSeconds(0.5f), 1);
  EXPECT_EQ(IdleIntervalSeconds(1.5f), 2);
  EXPECT_EQ(IdleIntervalSeconds(2.5f), 2);
  EXPECT_EQ(IdleIntervalSeconds(3.5f), 4);
  EXPECT_EQ(IdleIntervalSeconds(86400.4f), 86400);
  EXPECT_EQ(IdleIntervalSeconds(1e30f), 86400);
}

TEST_F(SaverDelayTest, TheCountdownStartsWhenTheBoxCloses) {
  sc.s.ScreenSaverDelay = 60;
  ArmIdleTimer(sc.s);
  sc.vc.Advance(50);
  sc.vc.Type("Del 30");
  sc.vc.SetIdleAllowance(100);
  // The keys run out while the box is open: virtual time passes, with the
  // timer off and the saver kept away, until the allowance ends the scenario.
  EXPECT_THROW(EditSaverDelay(sc.s), ScriptEnded);
  EXPECT_FALSE(sc.vc.Timer().IsOn());
  EXPECT_EQ(sc.s.ScreenSaverDelay, 60);
  Delay("Del 30 Enter");
  EXPECT_EQ(sc.vc.Timer().Deadline(), sc.vc.MonotonicSeconds() + 30);
}

TEST_F(SaverDelayTest, TheArmedTimerRunsTheScreenSaver) {
  Delay("Del 2 Enter");
  sc.vc.Advance(2);
  sc.vc.Type("5");  // the key that ends the saver
  sc.vc.CheckEvents();
  EXPECT_EQ(sc.vc.PendingKeys(), 0u);
  EXPECT_EQ(sc.s.EntryLength, 0);  // the 5 did not reach the calculator
}

TEST_F(SaverDelayTest, ZeroKeepsTheSaverOffAfterAnyKeys) {
  sc.s.ScreenSaverDelay = 60;
  ArmIdleTimer(sc.s);
  Delay("0 Enter");
  sc.vc.TimerOff();
  sc.vc.TimerOn();
  EXPECT_FALSE(sc.vc.Timer().IsOn());
  EXPECT_EQ(sc.vc.Timer().Deadline(), -1);
}

TEST_F(SaverDelayTest, DrawsTheBoxAndRestoresTheKeypadAfterwards) {
  const std::string before = sc.vc.ScreenText();
  sc.s.ScreenSaverDelay = 2.5f;
  sc.vc.Type("F2");
  EXPECT_THROW(EditSaverDelay(sc.s), ScriptEnded);
  const Layout::Region& box = Layout::DelayBox;
  EXPECT_EQ(RegionRow(sc.vc, box, 0), "\xC9" + std::string(38, '\xCD') + "\xBB");
  EXPECT_EQ(RegionRow(sc.vc, box, 1), "\xBA       Screen Saver  Delay Time       \xBA");
  EXPECT_EQ(RegionRow(sc.vc, box, 3), "\xBA Delay time in seconds: 2.5           \xBA");
  EXPECT_EQ(RegionRow(sc.vc, box, 5), "\xBA Enter < 0 > to disable screen saver  \xBA");
  EXPECT_EQ(RegionRow(sc.vc, box, 6), "\xC8" + std::string(38, '\xCD') + "\xBC");
  EXPECT_EQ(CellIn(sc.vc, box, 1), (Cell{0xBA, 15, 4}));
  EXPECT_EQ(CellIn(sc.vc, Layout::DelayField).bg, 5);  // the reopened field
  EXPECT_EQ(sc.vc.At(Layout::DelayField.row, Layout::DelayField.LastColumn()).bg, 5);

  sc.vc.Type("Enter");
  EditSaverDelay(sc.s);
  // ScreenText's rows are 80 cells and a newline each.
  for (int row = box.row; row <= box.LastRow(); ++row) {
    const Layout::Region boxRow = box.Rows(row, row);
    EXPECT_EQ(RegionText(sc.vc, boxRow),
              before.substr(static_cast<std::size_t>((row - 1) * (Layout::Screen.width + 1) + boxRow.column - 1),
                            static_cast<std::size_t>(boxRow.width)))
        << row;
  }
  EXPECT_FALSE(sc.vc.Screen().Cursor().visible);
}

}  // namespace
}  // namespace quillpad
