// Tests of the tape message (Shift+F9): the text line it adds, Esc adding
// nothing, the pending operation surviving, and the idle timer kept off
// while the note is typed.
#include <gtest/gtest.h>

#include <string>

#include "tape/TapeMessage.h"
#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

using namespace scenario;

class TapeMessageTest : public ::testing::Test {
 protected:
  // Queues the keys and runs the message dialog on them.
  void Message(const char* keys) {
    sc.vc.Type(keys);
    TapeMessage(sc.s);
  }

  Scenario sc;
};

TEST_F(TapeMessageTest, AddsTheNoteRightAlignedWithItsMark) {
  Message("Total Space 1 Enter");
  ASSERT_EQ(sc.s.Tape.LineCount, 1);
  EXPECT_EQ(sc.s.Tape.Lines[1], "          Total 1 **");
  // The window shows it unformatted, as a text line.
  const std::string note = "          Total 1 **";
  EXPECT_EQ(TextAt(sc.vc, {Layout::TapeWindow.LastRow(), Layout::TapeWindow.column}, note.size()), note);
}

TEST_F(TapeMessageTest, EnterOnAnEmptyFieldAddsABlankNote) {
  Message("Enter");
  ASSERT_EQ(sc.s.Tape.LineCount, 1);
  EXPECT_EQ(sc.s.Tape.Lines[1], std::string(17, ' ') + " **");
}

TEST_F(TapeMessageTest, SeventeenCharactersFillTheTextColumns) {
  Message("ABCDEFGHIJKLMNOPQRS Enter");
  EXPECT_EQ(sc.s.Tape.Lines[1], "ABCDEFGHIJKLMNOPQ **");
}

TEST_F(TapeMessageTest, AMessageMayHoldADoubleQuote) {
  Message("5\"_bolts Enter");
  EXPECT_EQ(sc.s.Tape.Lines[1], "         5\"_bolts **");
}

TEST_F(TapeMessageTest, EscAndF2AddNothingAndRestoreTheDisplayLine) {
  for (const char* leave : {"Esc", "F2"}) {
    Scenario fresh;
    fresh.Keys("5 +");
    fresh.vc.Type(std::string("note ") + leave);
    TapeMessage(fresh.s);
    EXPECT_EQ(fresh.Tape(), (Lines{"                5   |"})) << leave;
    EXPECT_EQ(fresh.Display(), "             5.00  +") << leave;
    EXPECT_EQ(CellIn(fresh.vc, Layout::DisplayLine).bg, 7) << leave;
  }
}

TEST_F(TapeMessageTest, APendingOperationSurvivesTheMessage) {
  sc.Keys("5 +");
  Message("note Enter");
  EXPECT_EQ(sc.Keys("3 Enter"),
            (Lines{"                5   |", "             note **", "3  +", "                8  =", BlankLine}));
  EXPECT_EQ(sc.s.Accumulator, 8);
}

TEST_F(TapeMessageTest, TheNoteIsTypedOnTheDisplayLineWithTheTimerOff) {
  sc.vc.SetInterval(60, [] {});
  sc.vc.TimerOn();
  sc.vc.Type("ab");
  EXPECT_THROW(TapeMessage(sc.s), ScriptEnded);
  EXPECT_FALSE(sc.vc.Timer().IsOn());
  EXPECT_EQ(RegionText(sc.vc, Layout::DisplayValue), "ab" + std::string(15, ' '));
  EXPECT_EQ(sc.vc.At(Layout::DisplayValue.row, Layout::DisplayValue.LastColumn()).bg, 5);
  EXPECT_EQ(sc.vc.At(Layout::DisplayValue.row, Layout::DisplayValue.LastColumn()).fg, 15);

  sc.vc.Type("Enter");
  TapeMessage(sc.s);
  EXPECT_TRUE(sc.vc.Timer().IsOn());
}

}  // namespace
}  // namespace quillpad
