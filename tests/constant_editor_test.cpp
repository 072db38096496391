// Tests of the constant-register editor (Ctrl+F10): every way out of a field
// stores it, the wrap from 6 to 1 and from 1 to 6, F2 re-showing the stored
// value, the leading-part reading of odd texts, and the screen around it.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "screen/ConstantRegisters.h"
#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

using namespace scenario;

class ConstantEditorTest : public ::testing::Test {
 protected:
  // Queues the keys and runs the editor on them.
  void Edit(const char* keys) {
    sc.vc.Type(keys);
    EditConstantRegisters(sc.s);
  }
  // The 12 value columns of register n's row.
  std::string Field(int n) const {
    return scenario::RegionRow(sc.vc, Layout::ConstantFields, n - 1);
  }

  Scenario sc;
};

struct ConstantCase {
  std::array<double, 7> before;
  const char* keys;
  std::array<double, 7> after;
};

void PrintTo(const ConstantCase& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class ConstantEdits : public ConstantEditorTest, public ::testing::WithParamInterface<ConstantCase> {};

TEST_P(ConstantEdits, StoresTheRegisters) {
  const ConstantCase& c = GetParam();
  sc.s.ConstantRegisters = c.before;
  Edit(c.keys);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(sc.s.ConstantRegisters[n], c.after[n]) << "C" << n;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ConstantEdits,
    ::testing::Values(
        // Esc at once stores C1 from its own text; the others are untouched.
        ConstantCase{{0, 2.5, 7, 0, 0, 0, 0}, "Esc", {0, 2.5, 7, 0, 0, 0, 0}},
        ConstantCase{{0, 0, 0, 0, 0, 0, 0}, "Up 9 Esc", {0, 0, 0, 0, 0, 0, 9}},
        ConstantCase{{0, 0, 0, 0, 0, 0, 0}, "Up Down 7 Esc", {0, 7, 0, 0, 0, 0, 0}},
        ConstantCase{{0, 0, 0, 0, 0, 0, 0}, "Up Tab 7 Esc", {0, 7, 0, 0, 0, 0, 0}},
        ConstantCase{{0, 0, 0, 0, 0, 0, 0}, "Left 4 Esc", {0, 0, 0, 0, 0, 0, 4}},
        // Right one past the 12th cell goes on to the next register.
        ConstantCase{{0, 0, 0, 0, 0, 0, 0},
                     "Right Right Right Right Right Right Right Right Right Right Right Right Right 3 Esc",
                     {0, 0, 3, 0, 0, 0, 0}},
        // Keys typed ahead reach each field in turn, and 6 wraps round to 1.
        ConstantCase{{0, 0, 0, 0, 0, 0, 0},
                     "1 Enter 2 Enter 3 Enter 4 Enter 5 Enter 6 Enter 7 Esc",
                     {0, 7, 2, 3, 4, 5, 6}},
        // Every way out stores the field: Enter, F2 and Esc alike.
        ConstantCase{{0, 5, 5, 0, 0, 0, 0}, "Del Enter Del F2 Esc", {0, 0, 0, 0, 0, 0, 0}}));

INSTANTIATE_TEST_SUITE_P(
    Texts, ConstantEdits,
    ::testing::Values(ConstantCase{{0, 0, 0, 0, 0, 0, 0}, "1/2 Esc", {0, 1, 0, 0, 0, 0, 0}},
                      ConstantCase{{0, 0, 0, 0, 0, 0, 0}, "1.5.2 Esc", {0, 1.5, 0, 0, 0, 0, 0}},
                      ConstantCase{{0, 9, 0, 0, 0, 0, 0}, "- Esc", {0, 0, 0, 0, 0, 0, 0}},
                      ConstantCase{{0, 0, 0, 0, 0, 0, 0}, "-12.5 Esc", {0, -12.5, 0, 0, 0, 0, 0}},
                      // Only "-", ".", "/" and digits can be typed.
                      ConstantCase{{0, 0, 0, 0, 0, 0, 0}, "1E3+x Esc", {0, 13, 0, 0, 0, 0, 0}},
                      // Twelve characters at most.
                      ConstantCase{{0, 0, 0, 0, 0, 0, 0}, "1234567890123 Esc", {0, 123456789012, 0, 0, 0, 0, 0}}));

// A register from CALC.DAT whose own text is wider than the field keeps its
// value when the field is merely passed through.
INSTANTIATE_TEST_SUITE_P(
    WideTexts, ConstantEdits,
    ::testing::Values(ConstantCase{{0, 12345678901234, 0, 0, 0, 0, 0}, "Esc", {0, 12345678901234, 0, 0, 0, 0, 0}},
                      ConstantCase{{0, 1.5e20, 0, 0, 0, 0, 0}, "Esc", {0, 1.5e20, 0, 0, 0, 0, 0}},
                      ConstantCase{{0, 1.0 / 3, 0, 0, 0, 0, 0}, "Esc", {0, 1.0 / 3, 0, 0, 0, 0, 0}}));

TEST_F(ConstantEditorTest, ShowsTheTextAsTypedUntilTheEditorEnds) {
  sc.vc.Type("00012 Enter");
  EXPECT_THROW(EditConstantRegisters(sc.s), ScriptEnded);
  const std::string saveBar = " <Esc> to SAVE changes and return to the calculator";
  EXPECT_EQ(RegionStart(sc.vc, Layout::CommandBar, saveBar.size()), saveBar);
  EXPECT_EQ(Field(1), "00012       ");
  EXPECT_EQ(CellIn(sc.vc, Layout::ConstantFields, 0).fg, 11);
  EXPECT_EQ(CellIn(sc.vc, Layout::ConstantFields, 0).bg, 1);
  EXPECT_EQ(Field(2), "0           ");  // the open field, in 15 on 5
  EXPECT_EQ(CellIn(sc.vc, Layout::ConstantFields, 1).bg, 5);
  EXPECT_FALSE(sc.vc.Timer().IsOn());

  sc.vc.Type("Esc");
  EditConstantRegisters(sc.s);
  EXPECT_EQ(Field(1), "12          ");
  const std::string calculatorBar = "<Ctrl+F10> = to change constant registers";
  EXPECT_EQ(TextAt(sc.vc, Layout::CommandBarText, calculatorBar.size()), calculatorBar);
  EXPECT_FALSE(sc.vc.Screen().Cursor().visible);
}

TEST_F(ConstantEditorTest, F2ReopensTheRegisterWithItsStoredForm) {
  sc.vc.Type("00012 F2");
  EXPECT_THROW(EditConstantRegisters(sc.s), ScriptEnded);
  EXPECT_EQ(sc.s.ConstantRegisters[1], 12);
  EXPECT_EQ(Field(1), "12          ");
  EXPECT_EQ(CellIn(sc.vc, Layout::ConstantFields, 0).bg, 5);
}

TEST_F(ConstantEditorTest, TheTimerComesBackOnAndTheRecallUsesTheNewValue) {
  sc.vc.SetInterval(60, [] {});
  sc.vc.TimerOn();
  Edit("Down 2.5 Esc");
  EXPECT_TRUE(sc.vc.Timer().IsOn());
  sc.Keys("Ctrl+F2");
  EXPECT_EQ(sc.s.XRegister, 2.5);
  EXPECT_EQ(sc.Display(), "              2.5   |");
}

TEST_F(ConstantEditorTest, AWideRegisterTextIsCleanedUpAfterwards) {
  // The screen as start-up leaves it: cleared in 1 on 0, then drawn.
  sc.vc.SetColours(1, 0);
  sc.vc.ClearScreen();
  DrawMainScreen(sc.s);
  sc.s.ConstantRegisters[1] = 1.0 / 3;
  const std::string before = sc.vc.ScreenText();
  // Register 1's row from the spill to the decimal panel.
  const Layout::Region spillRow{Layout::ConstantSpill.row, Layout::ConstantSpill.column,
                                Layout::DecimalPanel.column - Layout::ConstantSpill.column};
  const std::string tapeRow = RegionText(sc.vc, spillRow);
  Edit("Esc");
  EXPECT_EQ(RegionText(sc.vc, spillRow), tapeRow);
  EXPECT_EQ(Field(1), ".33333333333");
  EXPECT_EQ(CellIn(sc.vc, Layout::ConstantSpill, 0, 1), (Cell{' ', 1, 0}));
  for (int row = Layout::Screen.row; row <= Layout::Screen.LastRow(); ++row) {
    if (row == spillRow.row) continue;
    EXPECT_EQ(sc.vc.RowText(row), before.substr((row - 1) * 81, 80)) << row;
  }
}

}  // namespace
}  // namespace quillpad
