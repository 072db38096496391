// Golden screens of every dialog: the calculator starts on the virtual
// console from a known CALC.DAT, the keys that open the dialog are typed,
// and the screen as it stands when they are used up is compared with its
// file in tests/golden/ (GENERATE=1 rewrites the files).
#include <gtest/gtest.h>

#include <string>

#include "ScreenGolden.h"
#include "calculator/MainLoop.h"
#include "calculator/StartUp.h"
#include "tests/support/VirtualConsole.h"

namespace quillpad {
namespace {

const char* const DatPath = "C:\\CALC\\CALC.DAT";

// No screen-saver delay, 7 in M, 1.5 in the first constant register, and
// the tape of 5 + 3 Enter.
const std::string KnownCalcDat =
    "0\r\n7\r\n1.5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
    "\"                5   \"\r\n\"3  +\"\r\n\"                8  =\"\r\n\"                    \"\r\n";

struct DialogCase {
  const char* name;
  // What goes wrong before the calculator starts (nothing when null).
  void (*prepare)(VirtualConsole&);
  const char* keys;
  const char* golden;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

const DialogCase Dialogs[] = {
    {"TapeMessage", nullptr, "Shift+F9 Paid", "dialog_tape_message.txt"},
    {"ExportName", nullptr, "Shift+F1", "dialog_export_name.txt"},
    {"ConstantEditor", nullptr, "Ctrl+F10", "dialog_constant_editor.txt"},
    {"SaverDelay", nullptr, "S", "dialog_saver_delay.txt"},
    {"LoanPayment", nullptr, "Shift+F7", "dialog_loan_payment.txt"},
    {"LoanBalance", nullptr, "Shift+F8", "dialog_loan_balance.txt"},
    {"LinearFit", nullptr, "Shift+F3", "dialog_linear_fit.txt"},
    {"PrinterBox", [](VirtualConsole& vc) { vc.SetPrinterFailure(ErrorKind::DeviceUnavailable); }, "F3",
     "dialog_printer.txt"},
    {"SaveFailure", [](VirtualConsole& vc) { vc.FailNextCommit(ErrorKind::DiskFull, "disk full", DatPath); },
     "Esc", "dialog_save_failure.txt"},
    {"UnreadableCalcDat",
     [](VirtualConsole& vc) { vc.FailNextOpen(ErrorKind::PermissionDenied, "Permission denied"); }, "",
     "dialog_unreadable_calc_dat.txt"},
    {"ScreenSaver", nullptr, "Space", "dialog_screen_saver.txt"},
};

class DialogGolden : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogGolden, ScreenMatchesItsGoldenFile) {
  const DialogCase& c = GetParam();
  VirtualConsole vc;
  vc.AddFile(DatPath, KnownCalcDat);
  if (c.prepare != nullptr) c.prepare(vc);
  vc.Type(c.keys);
  CalcState state{vc, vc.Services()};
  try {
    PrepareCalculator(state);
    MainLoop(state);
  } catch (const ScriptEnded&) {
  } catch (const ProgramExit& exit) {
    FAIL() << "the calculator ended: " << exit.message;
  }
  EXPECT_TRUE(golden::MatchesGolden(vc.Screen(), std::string(QUILLPAD_SOURCE_DIR "/tests/golden/") + c.golden));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogGolden, ::testing::ValuesIn(Dialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillpad
