// Tests of the loan payment and loan balance dialogues and of the dialogue
// steps they share: the tape lines of both worked examples, the prompt key
// rules, cancelling at each question, the zero-divisor failure, the timer.
#include "engine/Loan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

using namespace scenario;

const std::string CostLabel = "     Cost of Loan **";
const std::string InterestLabel = "   Total Interest **";
const std::string PaymentLabel = "Equal Payments of **";
const std::string DivisionErrorLine = "  * Error ÷ 0 *    =";

// The main screen with the error handler installed; a dialogue runs with
// its keys queued, the tape lines it added come back.
struct LoanDialogue : Scenario {
  Lines Run(void (*dialogue)(CalcState&), std::string_view keys) {
    const int before = s.Tape.LineCount;
    vc.Type(keys);
    dialogue(s);
    const Lines tape = Tape();
    return Lines(tape.begin() + before, tape.end());
  }
  // The dialogue with keys that do not end it: the state mid-question.
  void RunUnfinished(void (*dialogue)(CalcState&), std::string_view keys) {
    vc.Type(keys);
    EXPECT_THROW(dialogue(s), ScriptEnded);
  }
  std::string CommandBar() const { return RegionText(vc, Layout::CommandBar); }
};

const std::string CancelBar = " <Esc> to cancel" + std::string(64, ' ');

TEST(LoanPayment, WorkedExampleWritesThirteenLinesAndLeavesThePayment) {
  LoanDialogue d;
  EXPECT_EQ(d.Run(LoanPayment, "10000 Enter 12 Enter 12 Enter"),
            (Lines{"      Loan Amount **", "10000   |", "Annual Interest % **", "12   |",
                   "Number of Periods **", "12   |", CostLabel, "    10661.8546414  =", InterestLabel,
                   "      661.8546414  =", PaymentLabel, "     888.48788678  =", BlankLine}));
  EXPECT_EQ(d.s.XRegister, 888.48788678);
  EXPECT_EQ(d.s.Accumulator, 888.48788678);
  EXPECT_EQ(d.s.Operand, 0);
  EXPECT_EQ(d.s.ChainLength, 0);
  EXPECT_EQ(d.s.PendingOp, Operator::None);
  EXPECT_EQ(d.s.Tape.TapeViewLine, d.s.Tape.LineCount);
  EXPECT_EQ(d.Display(), "           888.49   |");
  EXPECT_NE(d.CommandBar().find("<Esc> = Quit"), std::string::npos);
}

// Payment, annual rate, total periods, calc. period; interest paid, balance.
struct BalanceCase {
  const char* keys;
  std::string interestLine;
  std::string balanceLine;
  double balance;
};

class LoanBalanceResults : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(LoanBalanceResults, InterestPaidAndBalance) {
  const BalanceCase& c = GetParam();
  LoanDialogue d;
  const Lines lines = d.Run(LoanBalance, c.keys);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ((Lines{lines[0], lines[2], lines[4], lines[6]}),
            (Lines{"          Payment **", "Annual Interest % **", "    Total Periods **",
                   "     Calc. Period **"}));
  EXPECT_EQ(Tail(lines, 5), (Lines{"    Interest Paid **", c.interestLine, "  Balance of Loan **",
                                   c.balanceLine, BlankLine}));
  EXPECT_EQ(d.s.Accumulator, c.balance);
  EXPECT_EQ(d.s.XRegister, c.balance);
}

INSTANTIATE_TEST_SUITE_P(
    Loans, LoanBalanceResults,
    ::testing::Values(BalanceCase{"888.48788678 Enter 12 Enter 12 Enter 6 Enter",
                                  "      480.1379665  =", "    5149.21064578  =", 5149.21064578},
                      BalanceCase{"888.48788678 Enter 12 Enter 12 Enter 12 Enter",
                                  "      661.8546414  =", "                0  =", 0},
                      // No payment made yet: the balance is the present value of all of
                      // them (of the rounded payment, so just below the 10000 lent).
                      BalanceCase{"888.48788678 Enter 12 Enter 12 Enter 0 Enter",
                                  "                0  =", "    9999.99999996  =", 9999.99999996},
                      // At 0 % no interest is paid and (n - k) payments are still owed.
                      BalanceCase{"100 Enter 0 Enter 12 Enter 4 Enter",
                                  "                0  =", "              800  =", 800},
                      // Beyond the last period the balance goes below 0.
                      BalanceCase{"100 Enter 0 Enter 12 Enter 14 Enter",
                                  "                0  =", "             -200  =", -200}));

TEST(LoanBalance, EnterAloneContinuesWithThePaymentJustFound) {
  LoanDialogue d;
  d.Run(LoanPayment, "10000 Enter 12 Enter 12 Enter");
  const Lines lines = d.Run(LoanBalance, "Enter 12 Enter 12 Enter 6 Enter");
  EXPECT_EQ(lines[1], " 888.48788678   |");
  EXPECT_EQ(lines[9], "      480.1379665  =");
  EXPECT_EQ(lines[11], "    5149.21064578  =");
}

TEST(LoanPayment, EnterAloneTakesTheCurrentResultAndDropsATypedNumber) {
  LoanDialogue d;
  d.Keys("5 + 3 Enter 7");
  const Lines lines = d.Run(LoanPayment, "Enter Esc Enter");
  EXPECT_EQ(lines, (Lines{"      Loan Amount **", " 8   |", "Annual Interest % **"}));
}

TEST(LoanPayment, TheFirstQuestionShowsTheCurrentResult) {
  LoanDialogue d;
  d.Keys("5 + 3 Enter 7");
  d.RunUnfinished(LoanPayment, "");
  EXPECT_EQ(d.Display(), "             8.00   |");
  EXPECT_EQ(d.CommandBar(), CancelBar);
}

TEST(LoanPayment, ANumberAtTheEntryLimitRefusesDigitsAtTheFirstQuestion) {
  LoanDialogue d;
  d.s.XRegister = 9999999999;
  d.s.Accumulator = 5;
  const Lines lines = d.Run(LoanPayment, "7 Enter 12 Enter 12 Enter");
  EXPECT_EQ(lines[1], " 5   |");
}

// The answer text the keys leave at the first question.
struct PromptKeysCase {
  const char* keys;
  const char* entryLine;
};

class PromptKeys : public ::testing::TestWithParam<PromptKeysCase> {};

TEST_P(PromptKeys, AnswerText) {
  LoanDialogue d;
  const Lines lines = d.Run(LoanPayment, std::string(GetParam().keys) + " Enter Esc Enter");
  EXPECT_EQ(lines[1], GetParam().entryLine);
}

INSTANTIATE_TEST_SUITE_P(Loans, PromptKeys,
                         ::testing::Values(
                             // 16 characters at most.
                             PromptKeysCase{"1.234567890123456789", "1.23456789012345   |"},
                             // No digit once the value has reached the entry limit: 12345678905 is
                             // taken because 1234567890 was below it.
                             PromptKeysCase{"123456789056", "12345678905   |"},
                             PromptKeysCase{"99999999999", "9999999999   |"},
                             PromptKeysCase{"125 Backspace", "12   |"},
                             PromptKeysCase{"12 Backspace Backspace 7", "7   |"},
                             PromptKeysCase{"F4 5", "-5   |"}, PromptKeysCase{"5 F4", "-5   |"},
                             PromptKeysCase{"5 F4 F4", "5   |"},
                             // Every other key is ignored, lower-case c and the operators too.
                             PromptKeysCase{"4 c + x Up F2 2", "42   |"}));

TEST(LoanPayment, TheAnswerIsEchoedEndingInColumn46WithTheTimerOff) {
  LoanDialogue d;
  d.vc.SetInterval(60, [] {});
  d.vc.TimerOn();
  d.RunUnfinished(LoanPayment, "10000 Enter 12 Backspace 3");
  EXPECT_EQ(d.Display(), std::string(15, ' ') + "13   |");
  EXPECT_EQ(d.s.XRegister, 13);
  EXPECT_FALSE(d.vc.Timer().IsOn());
}

TEST(LoanPayment, TheNextQuestionWaitsWithZeroShown) {
  LoanDialogue d;
  d.Keys("5 + 3 Enter");
  d.RunUnfinished(LoanPayment, "10000 Enter");
  EXPECT_EQ(d.Display(), "             0.00   |");
  EXPECT_EQ(d.s.XRegister, 0);
  EXPECT_EQ(d.s.Accumulator, 0);
}

TEST(LoanPayment, TheClockKeepsRunningWhileAQuestionWaits) {
  LoanDialogue d;
  d.vc.SetDateTime(2024, 7, 1, 13, 15, 42);
  d.vc.SetIdleAllowance(3);
  d.RunUnfinished(LoanPayment, "");
  EXPECT_EQ(TextAt(d.vc, Layout::BannerTime, 11), " 1:15:45 pm");
}

TEST(LoanPayment, TheTimerIsOnAgainAfterACompletedDialogue) {
  LoanDialogue d;
  d.vc.SetInterval(60, [] {});
  d.vc.TimerOn();
  d.Run(LoanPayment, "10000 Enter 12 Enter 12 Enter");
  EXPECT_TRUE(d.vc.Timer().IsOn());
}

// Cancelling: the keys, the lines left on the tape, XRegister and
// Accumulator afterwards (the state before the dialogue is 5 + 3 Enter 7:
// XRegister 7, Accumulator 8).
struct CancelCase {
  void (*dialogue)(CalcState&);
  const char* keys;
  Lines lines;
  bool answerTaken;
};

class Cancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(Cancel, LeavesTheLinesSoFarAndNothingElse) {
  const CancelCase& c = GetParam();
  LoanDialogue d;
  d.vc.SetInterval(60, [] {});
  d.Keys("5 + 3 Enter 7");
  d.vc.TimerOn();
  EXPECT_EQ(d.Run(c.dialogue, c.keys), c.lines);
  EXPECT_EQ(d.s.XRegister, c.answerTaken ? 0 : 7);
  EXPECT_EQ(d.s.Accumulator, c.answerTaken ? 0 : 8);
  EXPECT_EQ(d.s.EntryLength, 0);
  EXPECT_FALSE(d.vc.Timer().IsOn());
  EXPECT_NE(d.CommandBar().find("<Esc> = Quit"), std::string::npos);
  // The display line shows the current result, not the dropped answer.
  EXPECT_EQ(d.Display(), c.answerTaken ? "             0.00   |" : "             8.00   |");
}

INSTANTIATE_TEST_SUITE_P(Loans, Cancel,
                         ::testing::Values(
                             // The typed 7 is dropped, XRegister keeps it as before the dialogue.
                             CancelCase{LoanPayment, "Esc Enter", {"      Loan Amount **"}, false},
                             CancelCase{LoanPayment, "C Enter", {"      Loan Amount **"}, false},
                             // Esc shows nothing at once; what is typed after it is dropped too.
                             CancelCase{LoanPayment, "Esc 55 Enter", {"      Loan Amount **"}, false},
                             CancelCase{LoanPayment,
                                        "1000 Enter 1 C 2 Enter",
                                        {"      Loan Amount **", "1000   |", "Annual Interest % **"},
                                        true},
                             CancelCase{LoanPayment,
                                        "1000 Enter 12 Enter 6 Esc Enter",
                                        {"      Loan Amount **", "1000   |", "Annual Interest % **", "12   |",
                                         "Number of Periods **"},
                                        true},
                             CancelCase{LoanBalance, "Esc Enter", {"          Payment **"}, false},
                             CancelCase{LoanBalance,
                                        "100 Enter Esc Enter",
                                        {"          Payment **", "100   |", "Annual Interest % **"},
                                        true},
                             CancelCase{LoanBalance,
                                        "100 Enter 12 Enter Esc Enter",
                                        {"          Payment **", "100   |", "Annual Interest % **", "12   |",
                                         "    Total Periods **"},
                                        true},
                             CancelCase{LoanBalance,
                                        "100 Enter 12 Enter 12 Enter 3 Esc Enter",
                                        {"          Payment **", "100   |", "Annual Interest % **", "12   |",
                                         "    Total Periods **", "12   |", "     Calc. Period **"},
                                        true}));

TEST(CancelledDialogue, AHangupEndsItAtOnce) {
  LoanDialogue d;
  d.vc.HangUp();
  EXPECT_EQ(d.Run(LoanBalance, ""), (Lines{"          Payment **"}));
  EXPECT_NE(d.CommandBar().find("<Esc> = Quit"), std::string::npos);
}

TEST(PeriodAnswers, AreRoundedHalfToEven) {
  for (auto [answer, same] : {std::pair{"2.5", "2"}, {"3.5", "4"}}) {
    LoanDialogue rounded;
    LoanDialogue whole;
    const Lines a = rounded.Run(LoanPayment, std::string("1000 Enter 12 Enter ") + answer + " Enter");
    const Lines b = whole.Run(LoanPayment, std::string("1000 Enter 12 Enter ") + same + " Enter");
    EXPECT_EQ(Tail(a, 7), Tail(b, 7)) << answer;
  }
}

// A zero divisor in the payment formula: both payment steps fail, their
// label lines become the division error line, the payment counts as 0.
class ZeroDivisor : public ::testing::TestWithParam<const char*> {};

TEST_P(ZeroDivisor, WritesTheDivisionErrorLineTwice) {
  LoanDialogue d;
  const Lines lines = d.Run(LoanPayment, GetParam());
  EXPECT_EQ(Tail(lines, 9),
            (Lines{DivisionErrorLine, BlankLine, "                0  =", InterestLabel,
                   "            -1000  =", DivisionErrorLine, BlankLine, "                0  =", BlankLine}));
  EXPECT_EQ(lines.size(), 15u);
  EXPECT_EQ(d.s.Accumulator, 0);
  EXPECT_EQ(d.s.PendingOp, Operator::None);
}

INSTANTIATE_TEST_SUITE_P(Loans, ZeroDivisor,
                         ::testing::Values("1000 Enter 0 Enter 12 Enter",  // a rate of 0
                                           "1000 Enter 12 Enter 0 Enter",  // no periods
                                           // A count beyond 16 bits is an overflow and counts as 0.
                                           "1000 Enter 12 Enter 40000 Enter",
                                           // A rate of -100 % a year per month: 0 to a negative power.
                                           "1000 Enter 1200 F4 Enter 12 Enter"));

TEST(ZeroDivisor, ANothingLoanIsADivisionByZeroToo) {
  LoanDialogue d;
  const Lines lines = d.Run(LoanPayment, "0 Enter 0 Enter 12 Enter");
  EXPECT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[6], DivisionErrorLine);
  EXPECT_EQ(lines[10], "                0  =");
  EXPECT_EQ(lines[11], DivisionErrorLine);
}

TEST(LoanPayment, AnOverflowingPowerInAChainWritesTheOverflowLine) {
  LoanDialogue d;
  d.Keys("5 +");
  // 1 + 8333333.3 raised to 32767 leaves the double range.
  const Lines lines = d.Run(LoanPayment, "1000 Enter 9999999999 Enter 32767 F4 Enter");
  EXPECT_EQ(Lines(lines.begin() + 6, lines.begin() + 10),
            (Lines{CostLabel, "  * Over Flow *    =", BlankLine, "                0  ="}));
  EXPECT_EQ(Tail(lines, 2), (Lines{"                0  =", BlankLine}));
  EXPECT_EQ(d.s.Accumulator, 0);
}

}  // namespace
}  // namespace quillpad
