// Tests of the field editor: the keys that leave the field and what they do
// to fieldIndex and how the field was left, the editing keys, the two modes, the width
// limit, the field's colours and cursor, and waiting without spinning.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/support/VirtualConsole.h"
#include "tests/Scenario.h"
#include "widgets/FieldEditor.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

class FieldEditorTest : public ::testing::Test {
 protected:
  // Runs the editor on the queued keys; false when the keys ran out while
  // it was still editing (the text and the screen then show that moment).
  bool Edit(const char* keys) {
    vc.Type(keys);
    try {
      result = EditField(vc, Field(), kind, index, text);
      return true;
    } catch (const ScriptEnded&) {
      return false;
    }
  }

  // The field the editor is given.
  Layout::Region Field() const { return {row, column, width}; }

  VirtualConsole vc;
  int16_t index = 3;
  int row = 5;
  int column = 10;
  int width = 8;
  FieldKind kind = FieldKind::General;
  FieldExit result = FieldExit::Move;
  std::string text;
};

struct EditCase {
  const char* initial;
  int width;
  FieldKind kind;
  const char* keys;
  const char* text;
  int16_t index;  // out; 3 on entry
  FieldExit result;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << '"' << c.initial << "\" + \"" << c.keys << '"'; }

class FieldEditorKeys : public FieldEditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FieldEditorKeys, TextIndexAndResult) {
  const EditCase& c = GetParam();
  text = c.initial;
  width = c.width;
  kind = c.kind;
  ASSERT_TRUE(Edit(c.keys));
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(index, c.index);
  EXPECT_EQ(result, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    LeavingTheField, FieldEditorKeys,
    ::testing::Values(EditCase{"", 8, FieldKind::General, "Enter", "", 4, FieldExit::Move},
                      EditCase{"", 8, FieldKind::General, "Tab", "", 4, FieldExit::Move},
                      EditCase{"", 8, FieldKind::General, "Down", "", 4, FieldExit::Move},
                      EditCase{"", 8, FieldKind::General, "Up", "", 2, FieldExit::Move},
                      EditCase{"", 8, FieldKind::General, "Left", "", 2, FieldExit::Move},
                      // Right walks over blank cells to one past the last, then leaves.
                      EditCase{"ab", 3, FieldKind::General, "Right Right Right Right", "ab", 4, FieldExit::Move},
                      // Esc and F2 keep what was typed and leave fieldIndex alone.
                      EditCase{"", 8, FieldKind::General, "ab Esc", "ab", 3, FieldExit::Esc},
                      EditCase{"", 8, FieldKind::General, "ab F2", "ab", 3, FieldExit::F2}));

INSTANTIATE_TEST_SUITE_P(
    EditingKeys, FieldEditorKeys,
    ::testing::Values(
        // Overwrite mode is the start; Ins switches to insert.
        EditCase{"abc", 8, FieldKind::General, "X Enter", "Xbc", 4, FieldExit::Move},
        EditCase{"abc", 8, FieldKind::General, "Ins X Enter", "Xabc", 4, FieldExit::Move},
        EditCase{"abc", 8, FieldKind::General, "End Home X Enter", "Xbc", 4, FieldExit::Move},
        // Typed past the end of the text, a character lands right after it.
        EditCase{"ab", 8, FieldKind::General, "Right Right Right c Enter", "abc", 4, FieldExit::Move},
        EditCase{"ab", 8, FieldKind::General, "Backspace Enter", "ab", 4, FieldExit::Move},
        EditCase{"ab", 8, FieldKind::General, "Right Backspace Enter", "b", 4, FieldExit::Move},
        EditCase{"abc", 8, FieldKind::General, "End Backspace Backspace Enter", "a", 4, FieldExit::Move},
        EditCase{"abc", 8, FieldKind::General, "Right Right Right Right Right Backspace Enter", "ab", 4, FieldExit::Move},
        EditCase{"abc", 8, FieldKind::General, "Del Enter", "bc", 4, FieldExit::Move},
        EditCase{"abc", 8, FieldKind::General, "End Del Enter", "abc", 4, FieldExit::Move},
        // The cursor past the end of an empty text: Backspace has nothing to take.
        EditCase{"", 8, FieldKind::General, "Right Right Backspace x Enter", "x", 4, FieldExit::Move},
        // ÷ and the other keys outside 32-126 are not typed.
        EditCase{"", 8, FieldKind::General, "a ÷ PgUp F5 b Enter", "ab", 4, FieldExit::Move}));

INSTANTIATE_TEST_SUITE_P(
    ModesAndWidth, FieldEditorKeys,
    ::testing::Values(
        EditCase{"", 8, FieldKind::Numeric, "a+E-./19x Enter", "-./19", 4, FieldExit::Move},
        // A full field takes nothing more, in either mode.
        EditCase{"", 17, FieldKind::General, "ABCDEFGHIJKLMNOPQR Enter", "ABCDEFGHIJKLMNOPQ", 4, FieldExit::Move},
        EditCase{"", 17, FieldKind::General, "ABCDEFGHIJKLMNOPQ Home Right Ins R Enter", "ABCDEFGHIJKLMNOPQ", 4,
                 FieldExit::Move},
        EditCase{"", 17, FieldKind::General, "ABCDEFGHIJKLMNOPQ Ins R Enter", "ABCDEFGHIJKLMNOPQ", 4, FieldExit::Move},
        EditCase{"ABCDEFGHIJKLMNOPQ", 17, FieldKind::General, "Right Z Enter", "AZCDEFGHIJKLMNOPQ", 4, FieldExit::Move},
        // A text longer than the field is kept whole and can only shrink.
        EditCase{"abcdef", 3, FieldKind::General, "End x Enter", "abcdef", 4, FieldExit::Move},
        EditCase{"abcdef", 3, FieldKind::General, "End Backspace Enter", "abcde", 4, FieldExit::Move}));

TEST_F(FieldEditorTest, DrawsTheFieldAndTheCursorShapes) {
  text = "ab";
  ASSERT_FALSE(Edit("Right"));
  const Layout::Region field = Field();
  for (int c = field.column; c <= field.LastColumn(); ++c) {
    EXPECT_EQ(vc.At(field.row, c).fg, 15);
    EXPECT_EQ(vc.At(field.row, c).bg, 5);
  }
  // The field and the cell after it.
  EXPECT_EQ(scenario::RegionText(vc, {field.row, field.column, field.width + 1}), "ab       ");
  EXPECT_NE(scenario::CellIn(vc, field, 0, field.width).bg, 5);
  CursorState cursor = vc.Screen().Cursor();
  EXPECT_EQ(cursor.row, field.row);
  EXPECT_EQ(cursor.column, field.column + 1);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.startLine, 9);
  EXPECT_EQ(cursor.stopLine, 10);

  ASSERT_FALSE(Edit("Ins"));
  cursor = vc.Screen().Cursor();
  EXPECT_EQ(cursor.startLine, 10);
  EXPECT_EQ(cursor.stopLine, 1);
  // The status bar shows the date while the field waits.
  EXPECT_NE(scenario::RegionText(vc, Layout::StatusBar).find("March 5, 2024"), std::string::npos);
}

TEST_F(FieldEditorTest, CursorStandsAfterACharacterAppendedPastTheEnd) {
  text = "ab";
  ASSERT_FALSE(Edit("Right Right Right c"));
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(vc.Screen().Cursor().column, Field().column + 3);
  EXPECT_EQ(scenario::RegionStart(vc, Field(), 3), "abc");
}

TEST_F(FieldEditorTest, BackspaceAndDelRedrawTheField) {
  text = "abcd";
  ASSERT_FALSE(Edit("Del End Backspace"));
  EXPECT_EQ(scenario::RegionText(vc, Field()), "bc      ");
  EXPECT_EQ(vc.Screen().Cursor().column, Field().column + 2);
}

TEST_F(FieldEditorTest, HidesTheCursorAtTheTopLeftWhenItReturns) {
  ASSERT_TRUE(Edit("a Enter"));
  const CursorState& cursor = vc.Screen().Cursor();
  EXPECT_EQ(cursor.row, Layout::Home.row);
  EXPECT_EQ(cursor.column, Layout::Home.column);
  EXPECT_FALSE(cursor.visible);
  // The field keeps its last contents in 15 on 5.
  EXPECT_EQ(scenario::CellIn(vc, Field()).ch, 'a');
  EXPECT_EQ(scenario::CellIn(vc, Field()).bg, 5);
}

TEST_F(FieldEditorTest, KeysTypedAheadOfTheLeavingKeyStayWaiting) {
  ASSERT_TRUE(Edit("1 Enter 2 Enter"));
  EXPECT_EQ(text, "1");
  EXPECT_EQ(vc.PendingKeys(), 2u);
}

TEST_F(FieldEditorTest, AHangupEndsTheFieldLikeEsc) {
  text = "12";
  vc.HangUp();
  ASSERT_TRUE(Edit(""));
  EXPECT_EQ(result, FieldExit::Esc);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(text, "12");
}

TEST_F(FieldEditorTest, WaitsForKeysAndKeepsTheClockCurrent) {
  vc.SetDateTime(2024, 3, 5, 9, 30, 0);
  vc.SetIdleAllowance(5);
  // With no key the editor sleeps in WaitForInput; the virtual clock passes
  // five seconds before the scenario ends, and the banner follows it.
  ASSERT_FALSE(Edit(""));
  const std::string bar = scenario::RegionText(vc, Layout::StatusBar);
  EXPECT_NE(bar.find("9:30:05 am"), std::string::npos) << bar;
}

}  // namespace
}  // namespace quillpad
