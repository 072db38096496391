// Tests of the two-point linear fit: the tape lines of the worked examples,
// two points with the same X, cancelling at each question, long results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/LinearFit.h"
#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

using namespace scenario;

const std::string Heading = "** Linear Fit **";
const std::string FitLabel = "       Y = mX + b **";

// The main screen with the error handler installed; the fit runs with its
// keys queued, the tape lines it added come back.
struct Fit : Scenario {
  Lines Run(std::string_view keys) {
    const int before = s.Tape.LineCount;
    vc.Type(keys);
    LinearFit(s);
    const Lines tape = Tape();
    return Lines(tape.begin() + before, tape.end());
  }
};

// The four answers as typed; the lines from the blank line on.
struct FitCase {
  const char* keys;
  Lines results;
  double intercept;
};

class FitResults : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitResults, SlopeAndIntercept) {
  const FitCase& c = GetParam();
  Fit f;
  f.Keys("5 + 3");  // a chain in progress is ended by the fit
  const Lines lines = f.Run(c.keys);
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(lines[0], Heading);
  EXPECT_EQ(lines[1], " 1st X data point **");
  EXPECT_EQ(lines[3], " 1st Y data point **");
  EXPECT_EQ(lines[5], " 2nd X data point **");
  EXPECT_EQ(lines[7], " 2nd Y data point **");
  EXPECT_EQ(Lines(lines.begin() + 9, lines.end()), c.results);
  EXPECT_EQ(f.s.XRegister, c.intercept);
  EXPECT_EQ(f.s.Accumulator, c.intercept);
  EXPECT_EQ(f.s.Operand, 0);
  EXPECT_EQ(f.s.ChainLength, 0);
  EXPECT_EQ(f.s.PendingOp, Operator::None);
  EXPECT_NE(RegionText(f.vc, Layout::CommandBar).find("<Esc> = Quit"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    LinearFit, FitResults,
    ::testing::Values(
        // 14 lines in all.
        FitCase{"1 Enter 3 Enter 3 Enter 7 Enter",
                {BlankLine, FitLabel, "                2  m", "                1  b", BlankLine},
                1},
        FitCase{"0 Enter 0 Enter 3 Enter 1 Enter",
                {BlankLine, FitLabel, "        .33333333  m", "                0  b", BlankLine},
                0},
        // b is computed from the rounded m: 2 - 0.66666667 x 1.
        FitCase{"1 Enter 2 Enter 4 Enter 4 Enter",
                {BlankLine, FitLabel, "        .66666667  m", "       1.33333333  b", BlankLine},
                1.33333333},
        // Long value texts are shortened to 17 characters, sign included.
        FitCase{"0 Enter 0 Enter 3 Enter 1000000000 F4 Enter",
                {BlankLine, FitLabel, "-333333333.333333  m", "                0  b", BlankLine},
                0},
        // The same X twice: the slope divides by zero, the error line
        // replaces the label, m is 0 and b is y1. 15 lines in all.
        FitCase{"2 Enter 5 Enter 2 Enter 9 Enter",
                {BlankLine, "  * Error ÷ 0 *    =", BlankLine, "                0  m", "                5  b",
                 BlankLine},
                5},
        // The same point twice is the same division by zero.
        FitCase{"2 Enter 5 Enter 2 Enter 5 Enter",
                {BlankLine, "  * Error ÷ 0 *    =", BlankLine, "                0  m", "                5  b",
                 BlankLine},
                5}));

TEST(LinearFit, EnterAloneTakesTheZeroTheDisplayLineShows) {
  Fit f;
  f.Keys("4 + 4 Enter");
  const Lines lines = f.Run("Enter 3 Enter 2 Enter Enter");
  EXPECT_EQ(lines[2], " 0   |");
  EXPECT_EQ(lines[8], " 0   |");
  EXPECT_EQ(lines[11], "             -1.5  m");
  EXPECT_EQ(lines[12], "                3  b");
}

// The keys; the lines left on the tape. XRegister and Accumulator are 0.
struct FitCancelCase {
  const char* keys;
  Lines lines;
};

class FitCancel : public ::testing::TestWithParam<FitCancelCase> {};

TEST_P(FitCancel, LeavesTheHeadingAndTheLinesSoFar) {
  Fit f;
  f.Keys("5 + 3 Enter 7");
  EXPECT_EQ(f.Run(GetParam().keys), GetParam().lines);
  EXPECT_EQ(f.s.XRegister, 0);
  EXPECT_EQ(f.s.Accumulator, 0);
  EXPECT_EQ(f.Display(), "             0.00   |");
  EXPECT_NE(RegionText(f.vc, Layout::CommandBar).find("<Esc> = Quit"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    LinearFit, FitCancel,
    ::testing::Values(FitCancelCase{"Esc Enter", {Heading, " 1st X data point **"}},
                      FitCancelCase{"1 Enter 6 C Enter",
                                    {Heading, " 1st X data point **", "1   |", " 1st Y data point **"}},
                      FitCancelCase{"1 Enter 2 Enter Esc Enter",
                                    {Heading, " 1st X data point **", "1   |", " 1st Y data point **",
                                     "2   |", " 2nd X data point **"}},
                      FitCancelCase{"1 Enter 2 Enter 3 Enter 4 Esc Enter",
                                    {Heading, " 1st X data point **", "1   |", " 1st Y data point **",
                                     "2   |", " 2nd X data point **", "3   |", " 2nd Y data point **"}}));

}  // namespace
}  // namespace quillpad
