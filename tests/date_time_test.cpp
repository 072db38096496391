// The date and time banner of the status bar, for both programs' styles.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/VirtualConsole.h"
#include "tests/Scenario.h"
#include "platform/IdleTimer.h"
#include "widgets/DateTime.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

struct BannerCase {
  int year, month, day, hour, minute, second;
  BannerStyle style;
  const char* date;  // written from Layout::BannerDate
  const char* time;  // written from Layout::BannerTime
};

class DateTimeBanner : public ::testing::TestWithParam<BannerCase> {};

// The status bar is filled with '~' in 2 on 5 first, so that the test sees exactly
// which cells the banner wrote and which it left alone.
TEST_P(DateTimeBanner, WritesOnlyItsTwoTextsInWhiteOnRed) {
  const BannerCase& c = GetParam();
  VirtualConsole vc;
  vc.SetDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
  vc.SetColours(2, 5);
  const Layout::Region& bar = Layout::StatusBar;
  vc.MoveCursor(bar.row, bar.column, true);
  vc.WriteText(std::string(static_cast<std::size_t>(bar.width), '~'));

  ShowDateTime(vc, c.style);

  const int dateColumn = Layout::BannerDate.column, timeColumn = Layout::BannerTime.column;
  std::string expected(static_cast<std::size_t>(bar.width), '~');
  std::string date = c.date, time = c.time;
  expected.replace(static_cast<std::size_t>(dateColumn - bar.column), date.size(), date);
  expected.replace(static_cast<std::size_t>(timeColumn - bar.column), time.size(), time);
  EXPECT_EQ(scenario::RegionText(vc, bar), expected);
  for (int column = bar.column; column <= bar.LastColumn(); ++column) {
    bool written = (column >= dateColumn && column < dateColumn + static_cast<int>(date.size())) ||
                   (column >= timeColumn && column < timeColumn + static_cast<int>(time.size()));
    const Cell& cell = vc.At(bar.row, column);
    EXPECT_EQ(cell.fg, written ? 15 : 2) << "column " << column;
    EXPECT_EQ(cell.bg, written ? 4 : 5) << "column " << column;
  }
  EXPECT_EQ(vc.Screen().Foreground(), 1);
  EXPECT_EQ(vc.Screen().Background(), 7);
  EXPECT_FALSE(vc.Screen().Cursor().visible);
}

constexpr BannerStyle Calc = BannerStyle::Calculator;
constexpr BannerStyle Help = BannerStyle::HelpViewer;

INSTANTIATE_TEST_SUITE_P(
    Examples, DateTimeBanner,
    ::testing::Values(BannerCase{2024, 3, 5, 0, 5, 9, Calc, "March 5, 2024", "12:05:09 am"},
                      BannerCase{2024, 12, 25, 9, 30, 0, Calc, "December 25, 2024      ", " 9:30:00 am"},
                      BannerCase{2024, 5, 10, 12, 0, 0, Calc, "May 10, 2024      ", "12:00:00 pm"},
                      BannerCase{2024, 7, 1, 13, 15, 42, Calc, "July 1, 2024", " 1:15:42 pm"},
                      BannerCase{2024, 9, 30, 22, 1, 0, Calc, "September 30, 2024      ", " 10:01:00 pm"},
                      // The help viewer writes no blanks after a two-digit day.
                      BannerCase{2024, 12, 25, 9, 30, 0, Help, "December 25, 2024", " 9:30:00 am"},
                      BannerCase{2024, 3, 5, 0, 5, 9, Help, "March 5, 2024", "12:05:09 am"},
                      // Round the clock: midnight, 1 am, 10 and 11 am, noon, 1 pm, 11 pm.
                      BannerCase{2024, 4, 1, 0, 0, 0, Calc, "April 1, 2024", "12:00:00 am"},
                      BannerCase{2024, 4, 1, 1, 0, 0, Calc, "April 1, 2024", " 1:00:00 am"},
                      BannerCase{2024, 2, 9, 10, 59, 59, Calc, "February 9, 2024", "10:59:59 am"},
                      BannerCase{2024, 1, 10, 11, 0, 1, Help, "January 10, 2024", "11:00:01 am"},
                      BannerCase{2024, 6, 15, 12, 30, 0, Help, "June 15, 2024", "12:30:00 pm"},
                      BannerCase{2024, 8, 31, 13, 0, 0, Calc, "August 31, 2024      ", " 1:00:00 pm"},
                      BannerCase{2024, 10, 3, 21, 59, 59, Calc, "October 3, 2024", " 9:59:59 pm"},
                      BannerCase{2024, 11, 20, 23, 59, 59, Help, "November 20, 2024", " 11:59:59 pm"}));

// A shorter time written over a longer one leaves the longer one's last
// character in column 79 until the status bar is painted again.
TEST(DateTimeBannerTest, MidnightLeavesColumn79OfTheLateEveningTime) {
  VirtualConsole vc;
  vc.SetDateTime(2024, 3, 5, 23, 59, 59);
  ShowDateTime(vc);
  EXPECT_EQ(scenario::TextAt(vc, Layout::BannerTime, 12), " 11:59:59 pm");
  vc.Advance(1);
  ShowDateTime(vc);
  EXPECT_EQ(scenario::RegionStart(vc, Layout::StatusBar, 20), " March 6, 2024      ");
  EXPECT_EQ(scenario::TextAt(vc, Layout::BannerTime, 12), "12:00:00 amm");
}

// The waits for the banner end at the true start of the wall clock's next
// second: from any moment within a second, and a full second from the very
// start of one.
TEST(BannerSecond, TheWaitEndsAtTheNextSecondsStart) {
  struct Case {
    long nanoseconds;  // into the second 1700000000
    long waitNanoseconds;
  };
  const Case cases[] = {
      {0, 1000000000L},              // the exact start: the whole second
      {400000, 999600000L},          // .000 (0.4 ms in)
      {1000000, 999000000L},         // .001
      {999000000, 1000000L},         // .999
      {999999999, 1L},               // the last nanosecond
  };
  for (const Case& c : cases) {
    const timespec now{1700000000, c.nanoseconds};
    const timespec next = NextSecondStart(now);
    EXPECT_EQ(next.tv_sec, 1700000001);
    EXPECT_EQ(next.tv_nsec, 0);
    const timespec wait = TimeUntil(now, next);
    EXPECT_EQ(wait.tv_sec * 1000000000L + wait.tv_nsec, c.waitNanoseconds) << c.nanoseconds;
  }
}

// Woken a hair before the second, the rest is slept; at or after it, nothing
// is left to wait (the second is shown at once).
TEST(BannerSecond, WhatIsLeftAfterAWake) {
  const timespec second{1700000001, 0};
  struct Case {
    timespec now;
    long leftNanoseconds;
  };
  const Case cases[] = {
      {{1700000000, 999700000}, 300000},  // 0.3 ms early
      {{1700000000, 999999999}, 1},
      {{1700000001, 0}, 0},               // on the second
      {{1700000001, 1500000}, 0},         // after it
      {{1700000005, 0}, 0},               // the clock moved on by seconds
  };
  for (const Case& c : cases) {
    const timespec left = TimeUntil(c.now, second);
    EXPECT_EQ(left.tv_sec * 1000000000L + left.tv_nsec, c.leftNanoseconds) << c.now.tv_sec << "." << c.now.tv_nsec;
  }
}

}  // namespace
}  // namespace quillpad
