// Tests of the decimal display selector: the seven places with their sample
// and mask, Left and Right with their limits, and the repaint that
// reformats the tape window and the display line.
#include <gtest/gtest.h>

#include <string>

#include "screen/DecimalSelector.h"
#include "screen/MainScreen.h"
#include "state/CalcState.h"
#include "tape/TapeLines.h"
#include "tests/support/VirtualConsole.h"
#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

TEST(DecimalPlacesTest, EachPlacesHasItsSampleAndMask) {
  VirtualConsole vc;
  CalcState state{vc, vc.Services()};
  const char* const forms[7][2] = {
      {"      .", "#################"}, {"     .0", "###############.#"},
      {"    .00", "##############.##"}, {"   .000", "#############.###"},
      {"  .0000", "############.####"}, {" .00000", "###########.#####"},
      {".000000", "##########.######"},
  };
  for (int places = 0; places <= 6; ++places) {
    SCOPED_TRACE(places);
    SetDecimalPlaces(state, places);
    EXPECT_EQ(state.DecimalPlaces, places);
    EXPECT_EQ(state.DecimalSample, forms[places][0]);
    EXPECT_EQ(state.DisplayMask, forms[places][1]);
  }
}

class DecimalSelectorTest : public ::testing::Test {
 protected:
  DecimalSelectorTest() {
    vc.SetColours(1, 0);
    vc.ClearScreen();
    AddTapeLine(state, "1234.5678  +");
    AddTapeLine(state, FullLayoutLine(" 2.5", "  ="));
    AddTapeLine(state, std::string(20, ' '));
    state.Tape.TapeViewLine = 3;
    state.Accumulator = 2.5;
    DrawMainScreen(state);
  }

  // The seven cells of the decimal panel's sample.
  std::string Sample() const {
    const Layout::Point at = Layout::DecimalSample;
    return scenario::RegionText(vc, Layout::Region{at.row, at.column, 7});
  }
  // Row n (from 1) of the tape window.
  std::string TapeRow(int n) const { return scenario::RegionRow(vc, Layout::TapeWindow, n - 1); }
  std::string DisplayLine() const { return scenario::RegionText(vc, Layout::DisplayLine); }

  VirtualConsole vc;
  CalcState state{vc, vc.Services()};
};

TEST_F(DecimalSelectorTest, LeftAddsPlacesUpToSix) {
  const char* const samples[] = {"   .000", "  .0000", " .00000", ".000000"};
  for (const char* sample : samples) {
    MoreDecimalPlaces(state);
    EXPECT_EQ(Sample(), sample);
  }
  EXPECT_EQ(state.DecimalPlaces, 6);
  EXPECT_EQ(state.DisplayMask, "##########.######");
  const std::string before = vc.ScreenText();
  state.EntryLength = 2;
  MoreDecimalPlaces(state);
  EXPECT_EQ(state.DecimalPlaces, 6);
  EXPECT_EQ(vc.ScreenText(), before);
  EXPECT_EQ(state.EntryLength, 2);  // nothing was redrawn
}

TEST_F(DecimalSelectorTest, RightRemovesPlacesDownToZero) {
  FewerDecimalPlaces(state);
  FewerDecimalPlaces(state);
  EXPECT_EQ(state.DecimalPlaces, 0);
  EXPECT_EQ(Sample(), "      .");
  EXPECT_EQ(state.DisplayMask, "#################");
  EXPECT_EQ(TapeRow(6), "             1235  + ");  // no decimal point
  const std::string before = vc.ScreenText();
  FewerDecimalPlaces(state);
  EXPECT_EQ(state.DecimalPlaces, 0);
  EXPECT_EQ(vc.ScreenText(), before);
}

TEST_F(DecimalSelectorTest, ChangingPlacesReformatsWhatIsShown) {
  EXPECT_EQ(TapeRow(6), "          1234.57  + ");
  EXPECT_EQ(TapeRow(7), "             2.50  = ");
  EXPECT_EQ(DisplayLine(), "             2.50    ");
  MoreDecimalPlaces(state);
  EXPECT_EQ(TapeRow(6), "         1234.568  + ");
  EXPECT_EQ(TapeRow(7), "            2.500  = ");
  EXPECT_EQ(DisplayLine(), "            2.500    ");
  // The stored lines keep their texts.
  EXPECT_EQ(TapeLine(state, 1), "1234.5678  +");
  EXPECT_EQ(state.Tape.LineCount, 3);
  // The sample is in 0 on 7, and the colours end in 1 on 7.
  EXPECT_EQ(scenario::CellAt(vc, Layout::DecimalSample).fg, 0);
  EXPECT_EQ(vc.At(Layout::DecimalArrow.row, Layout::DecimalArrow.column - 1).bg, 7);
  EXPECT_EQ(vc.Screen().Foreground(), 1);
  EXPECT_EQ(vc.Screen().Background(), 7);
}

// Through the key table, as the user presses them: Left adds a place,
// Right takes one away.
TEST(DecimalKeys, LeftAddsAndRightRemovesAPlace) {
  scenario::Scenario sc;
  sc.Keys("Left");
  EXPECT_EQ(sc.s.DecimalPlaces, 3);
  EXPECT_EQ(sc.Display(), "            0.000   |");
  sc.Keys("Right Right Right");
  EXPECT_EQ(sc.s.DecimalPlaces, 0);
  EXPECT_EQ(sc.Display(), "                0   |");
}

TEST_F(DecimalSelectorTest, RepaintKeepsTheScrollPosition) {
  for (int i = 4; i <= 30; ++i) AddTapeLine(state, FullLayoutLine(std::to_string(i), "  +"));
  state.Tape.TapeViewLine = 10;
  state.EntryLength = 3;
  FewerDecimalPlaces(state);
  EXPECT_EQ(state.Tape.TapeViewLine, 10);
  EXPECT_EQ(TapeRow(8), "             10.0  + ");
  EXPECT_EQ(TapeRow(2), "              4.0  + ");
  EXPECT_EQ(TapeRow(1), std::string(21, ' '));  // line 3, the blank line
  EXPECT_EQ(state.EntryLength, 0);
}

}  // namespace
}  // namespace quillpad
